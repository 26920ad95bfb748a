// What the tests reach for by name in the sample game the content builder writes: the records of
// its people, creatures, items and skills, and the files of its quests; and which error lines of
// the log a game of it is expected to write. Main thread only.
#pragma once

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Objects/Object.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Tests/Support/LogCapture.h"
#include "Utility/Strings/Paths.h"

#include <string>

namespace GAME::Testing {

// The elder's errand in the village: the wolf of the fields and the fang it leaves, and the healer
// who pays for it.
inline constexpr const char* kElder = "Records/Quests/ElderFang/Elder.dbr";
inline constexpr const char* kHealer = "Records/Quests/ElderFang/Healer.dbr";
inline constexpr const char* kWolf = "Records/Quests/ElderFang/Wolf.dbr";
inline constexpr const char* kFang = "Records/Quests/ElderFang/WolfFang.dbr";
inline constexpr const char* kQuestFile = "Quests/Valley/ElderFang.qst";
/// The waystone at the end of the fields, where a fallen hero wakes once it has passed it.
inline constexpr const char* kWaystone = "Records/World/Shrines/RespawnShrine.dbr";
/// The elder's second errand, against the raiders of the ruined camp.
inline constexpr const char* kCampQuestFile = "Quests/Valley/RaiderCamp.qst";
/// The valley's last foe, whom its last quest brings down behind the fort, and the old gate his
/// fall opens, through which the game ends.
inline constexpr const char* kRaiderLord = "Records/Creatures/RaiderLord/RaiderLord.dbr";
inline constexpr const char* kEndGate = "Records/World/EndGate/EndGate.dbr";

// The hero's first skills.
inline constexpr const char* kHeavyBlow = "Records/Creature/PC/HeavyBlow.dbr";
inline constexpr const char* kBattleFury = "Records/Creature/PC/BattleFury.dbr";

// Things to carry.
inline constexpr const char* kSword = "Records/Items/Weapons/ShortSword.dbr";
inline constexpr const char* kCap = "Records/Items/Armor/LeatherCap.dbr";
inline constexpr const char* kRing = "Records/Items/Armor/CopperRing.dbr";
inline constexpr const char* kHealthPotion = "Records/Items/Potions/HealthPotion.dbr";
inline constexpr const char* kManaPotion = "Records/Items/Potions/ManaPotion.dbr";
/// The relic, not the quest's fang.
inline constexpr const char* kFangRelic = "Records/Items/Relics/WolfFang.dbr";

// The raiders and their camp.
inline constexpr const char* kBrigand = "Records/Creatures/Camp/Brigand.dbr";
/// A proxy of three raiders of mixed kinds.
inline constexpr const char* kWatch = "Records/Creatures/Camp/RaiderWatch.dbr";
/// A proxy of the champion.
inline constexpr const char* kStandard = "Records/Creatures/Camp/ChampionStandard.dbr";

/// Whether the object was made from the record, however either name is written.
inline bool NameIs(const Object& object, const char* record) {
    return GetNormalizedPath(object.GetObjectNameString()) == GetNormalizedPath(record);
}

/// The quest of the running game read from the file; null when it has none.
inline Quest* QuestOfFile(const std::string& file) {
    QuestRepository& quests = QuestRepository::Get();
    for (int i = 0; i < quests.GetQuestCount(); ++i) {
        if (quests.GetQuest(i)->GetFileName() == file) {
            return quests.GetQuest(i);
        }
    }
    return nullptr;
}

/// Finishes the quest of the file as the game's own command to complete one at once does, as
/// though the hero had done it on the way.
inline void FinishQuest(const char* file) {
    GameEvent_CompleteQuestNow event;
    event.questFile = file;
    event.flag1 = 1;
    event.flag2 = 1;
    EventManager::Instance()->SendEvent(event, "GameEvent_CompleteQuestNow");
}

/// The error lines of the log, one a line: the sample game is expected to load without any.
inline std::string UnexpectedErrorLines(const LogCapture& log) {
    std::string out;
    for (const auto& line : log.Lines()) {
        if (line.level == LogLevel::Error) {
            out += line.text + "\n";
        }
    }
    return out;
}

} // namespace GAME::Testing
