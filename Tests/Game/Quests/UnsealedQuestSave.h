// Quest save files as the game wrote them before its save files carried a seal: the state of the
// test quest "Saved" with its first trigger fired, and the quest list holding that trigger and
// its reward. They must keep loading.
#pragma once

#include "Tests/Game/Quests/QuestFixture.h"

#include <string>

namespace GAME::Testing {

/// One trigger's state, as the quest's step wrote it: whether it had fired, then its one
/// condition and its one action.
inline void UnsealedTriggerState(StreamText& text, bool fired) {
    text.Begin().Bool("hasFired", fired).End();
    text.Begin().Int("conditionCount", 1).Begin().Bool("isSatisfied", false).Str("comments", "").End().End();
    text.Begin().Int("actionCount", 1).Begin().Str("comments", "").End().End();
}

/// The quest's state file: its checksum, then the quest, its one step and the step's two triggers.
inline std::string UnsealedQuestState() {
    StreamText text;
    text.Begin().UInt("crcFile", 0xdb053cc0u);
    text.Begin().Begin().Str("comments", "").Bool("active", true).End();
    text.Begin().Begin().Begin().Str("comments", "").End().Begin();
    UnsealedTriggerState(text, true);
    UnsealedTriggerState(text, false);
    return text.End().End().End().End().End().AsString();
}

/// The quest list: the first trigger of the quest, then its reward, each under the digest of the
/// quest's name.
inline std::string UnsealedQuestList() {
    const std::vector<uint32_t> quest{0x826ffc7du, 0x63faf21bu, 0x08a5f92eu, 0xb7998694u};
    StreamText text;
    text.Begin().Int("numberOfTriggers", 1).Md5("questName", quest);
    text.Int("stepIdx", 0).Int("triggerIdx", 0).UInt("target", 0).End();
    text.Begin().Int("numRewards", 1).Md5("questName", quest).Int("region", 1);
    text.Str("locationTag", "tagLoc").Str("titleTag", "tagTitle");
    return text.WStr("text", L"5 Tag not found: SimpleStringFormat").End().AsString();
}

} // namespace GAME::Testing
