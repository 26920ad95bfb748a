/*
 * Loads spoken lines from records, chooses which one to say and follows it to its end. A pack's
 * Play picks a line, keeps a non-owning pointer to it in current_ and gives it a callback bound to
 * the pack. The owner's Update calls then drive that line until its sound stops or its display
 * time runs out. The end travels back from the line to the pack's OnDialogFinished, which clears
 * current_ before it calls the caller's callback. A character's pack ignores Play while a line is
 * current, whereas a merchant's pack cuts the old line off.
 */
#include "Game/Quests/DialogPak.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Utility/Random/CRandom.h"

namespace GAME {

namespace {

/// The engine's sound manager; none on a machine without sound output.
SoundManager* Sounds() {
    return TheEngine().GetSoundManager();
}

/// The record's table, or null when the record does not exist.
const LoadTable* RecordOf(const std::string& recordName) {
    TableDepot& depot = ObjectManager::Instance().GetTableDepot();
    const LoadTable& table = depot.LoadTable(recordName);
    return recordName.empty() || depot.IsMissing(recordName) ? nullptr : &table;
}

/// A line from a text tag and a sound file, or null when both are empty.
std::unique_ptr<Dialog> LineOf(const LoadTable& table, const std::string& tagKey, const std::string& fileKey,
                               const std::string& volumeKey) {
    std::string tag = table.GetString(tagKey.c_str(), "");
    std::string file = table.GetString(fileKey.c_str(), "");
    if (tag.empty() && file.empty()) {
        return nullptr;
    }
    // A record without the volume key gives the line a volume of 0.
    return std::make_unique<Dialog>(std::move(tag), std::move(file), table.GetFloat(volumeKey.c_str(), 0.0f));
}

// The count must not be zero, as it is the divisor; callers draw only from lists that hold at
// least one line.
size_t Draw(size_t count) {
    return static_cast<size_t>(CRand()) % count;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Dialog

Dialog::Dialog(std::string textTag, std::string soundFile, float volume)
    : textTag_(std::move(textTag)), soundFile_(std::move(soundFile)), volume_(volume), baseVolume_(volume) {}

Dialog::~Dialog() {
    if (soundLoaded_) {
        if (SoundManager* sounds = Sounds()) {
            sounds->ReleaseSound(sound_);
        }
    }
}

void Dialog::Reset() {
    played_ = false;
    playLength_ = -1;
    displayTimeLeft_ = kDisplayTimeMs;
}

// While the sound plays, a second call is ignored and its callback dropped. A line shown only as
// text does not count as playing, so calling again restarts its display time and replaces the
// callback.
void Dialog::Play(DialogFinishedCallback finished) {
    if (playing_) {
        return;
    }
    finished_ = std::move(finished);
    playLength_ = -1;
    // A line shown again is shown for its whole time again.
    displayTimeLeft_ = kDisplayTimeMs;
    playing_ = false;
    SoundManager* sounds = Sounds();
    if (!soundFile_.empty() && sounds != nullptr) {
        // The sound of an earlier Play is given back before sound_ is filled again, so that each
        // successful load is matched by one release.
        if (soundLoaded_) {
            sounds->ReleaseSound(sound_);
            soundLoaded_ = false;
        }
        soundLoaded_ = sounds->LoadSound(soundFile_.c_str(), sound_);
        if (soundLoaded_) {
            sound_.volume = volume_;
            sound_.category = static_cast<uint32_t>(SoundCategory::Dialog);
            sounds->Play(sound_, false);
            playLength_ = sounds->PlayLength(sound_.id);
            // A length of -1 leaves the line not playing, so Update ends it by display time, as it
            // does when there is no sound file or loading fails.
            playing_ = playLength_ != -1;
        }
    }
    // Set even when no sound started, so text-only lines also count as said when a pack looks for
    // unplayed ones.
    played_ = true;
}

// A playing line ends when the sound manager no longer plays it, or is gone. Any other line counts
// down its display time: at 100 ms per call, 5000 ms are used up on the 50th call. Without a
// callback no end is reported.
void Dialog::Update(int elapsedMs) {
    bool ended = false;
    if (playing_) {
        const SoundManager* sounds = Sounds();
        ended = sounds == nullptr || !sounds->IsPlaying(sound_);
    } else {
        displayTimeLeft_ -= elapsedMs;
        ended = displayTimeLeft_ <= 0;
    }
    if (ended && finished_) {
        Ended();
    }
}

void Dialog::Ended() {
    playing_ = false;
    // The callback may start another line or delete the pack's current pointer; take it first.
    DialogFinishedCallback finished = finished_;
    finished(0);
}

// Stopping also reports the end, even for a line without sound, and this is how a pack learns that
// it may clear current_. The callback is copied first because it may start this line again and so
// replace finished_ while it runs.
void Dialog::Stop() {
    if (playing_) {
        if (SoundManager* sounds = Sounds()) {
            sounds->FadeOut(sound_.id, 100, 0, false);
        }
    }
    playing_ = false;
    if (finished_) {
        DialogFinishedCallback finished = finished_;
        finished(0);
    }
}

// The scale applies to the base volume, not to the last result, so repeated calls do not add up: a
// base of 0.8 scaled by 0.5 twice gives 0.4 both times. The result is kept for later plays of the
// line.
void Dialog::SetVolumeScale(float scale) {
    volume_ = baseVolume_ * scale;
    if (playing_) {
        if (SoundManager* sounds = Sounds()) {
            sounds->SetVolume(sound_, volume_);
        }
    }
}

std::wstring Dialog::GetText() const {
    return LocalizationManager::Instance().Format("SimpleStringFormat", textTag_);
}

// ---------------------------------------------------------------------------------------------
// NpcDialogPak

NpcDialogPak::NpcDialogPak() = default;
NpcDialogPak::~NpcDialogPak() = default;

std::unique_ptr<NpcDialogPak> NpcDialogPak::Create(const std::string& recordName) {
    if (RecordOf(recordName) == nullptr) {
        return nullptr;
    }
    auto pak = std::make_unique<NpcDialogPak>();
    pak->Load(recordName);
    return pak;
}

// Create has already checked the record, but Load is public and leaves the pack as it was when the
// record is missing.
void NpcDialogPak::Load(const std::string& recordName) {
    const LoadTable* table = RecordOf(recordName);
    if (table == nullptr) {
        return;
    }
    if (auto line = LineOf(*table, "defaultDialogTextTag", "defaultDialogSoundFile", "defaultDialogSoundVolume")) {
        AddDialog(std::move(line));
    }
    if (auto line = LineOf(*table, "irritationDialogTextTag", "irritationDialogSoundFile", "irritationDialogVolume")) {
        irritation_ = std::move(line);
        // The count is read only along with an irritation line; otherwise the countdown keeps its
        // initial -1, which Play takes as no countdown.
        SetIrritationRoundTrips(table->GetInt("irritationRoundTrips", 0));
    }
    // The numbers may have gaps, since a number with neither text nor sound is skipped.
    for (int n = 1; n <= 4; ++n) {
        const std::string number = std::to_string(n);
        if (auto line =
                LineOf(*table, "dialogTextTag" + number, "dialogSoundFile" + number, "dialogSoundVolume" + number)) {
            AddDialog(std::move(line));
        }
    }
    shortGreetingTimerTime_ = table->GetInt("shortGreetingTimerTime", 0);
    resetDistance_ = table->GetFloat("resetDistance", 0.0f);
}

void NpcDialogPak::AddDialog(std::unique_ptr<Dialog> line) {
    if (line == nullptr) {
        return;
    }
    if (default_ == nullptr) {
        default_ = std::move(line);
    } else {
        lines_.push_back(std::move(line));
    }
}

void NpcDialogPak::SetIrritationRoundTrips(int32_t count) {
    irritationRoundTrips_ = count;
    irritationCountdown_ = count;
}

// The default line comes first, then the listed lines in random order, each once per round. While
// a line is current the call does nothing and the new callback is dropped.
void NpcDialogPak::Play(DialogFinishedCallback finished) {
    if (current_ != nullptr) {
        return;
    }
    callersCallback_ = std::move(finished);
    Dialog* chosen = nullptr;
    // The default line is repeated only when the pack has nothing else to say.
    if (default_ != nullptr && (!default_->WasPlayed() || (lines_.empty() && irritation_ == nullptr))) {
        chosen = default_.get();
    } else if (lines_.empty()) {
        chosen = irritation_.get();
    } else {
        std::vector<Dialog*> unplayed;
        for (auto& line : lines_) {
            if (!line->WasPlayed()) {
                unplayed.push_back(line.get());
            }
        }
        // Every listed line has been said, so a round is over: the countdown drops by one and all
        // lines become available again. With three lines and a count of 2, call 1 says the
        // default, calls 2 to 4 and 5 to 7 are two rounds, and call 8 brings the countdown to 0
        // and says the irritation line.
        if (unplayed.empty()) {
            if (irritationCountdown_ != -1) {
                --irritationCountdown_;
            }
            for (auto& line : lines_) {
                line->Reset();
                unplayed.push_back(line.get());
            }
        }
        // The countdown stays at 0 and the listed lines stay unplayed, so later calls choose the
        // irritation line again until Reset or ResetIrritation restores the count. A count of 0
        // brings it right after the default line.
        if (irritationCountdown_ == 0 && irritation_ != nullptr) {
            chosen = irritation_.get();
            irritated_ = true;
        } else {
            chosen = unplayed[Draw(unplayed.size())];
        }
    }
    // With nothing to say, current_ stays null and the callback is not called.
    if (chosen == nullptr) {
        return;
    }
    current_ = chosen;
    current_->Play([this](int) { OnDialogFinished(); });
}

// The pointer is cleared before the caller is told, so the callback may call Play at once. It runs
// from a copy because that Play would overwrite callersCallback_.
void NpcDialogPak::OnDialogFinished() {
    current_ = nullptr;
    if (callersCallback_) {
        DialogFinishedCallback callback = callersCallback_;
        callback(0);
    }
}

void NpcDialogPak::Update(int elapsedMs) {
    if (current_ != nullptr) {
        current_->Update(elapsedMs);
    }
}

// The stopped line calls OnDialogFinished, which clears current_, so nothing is left to clear
// here.
void NpcDialogPak::Stop() {
    if (current_ != nullptr) {
        current_->Stop();
    }
}

// Only the line being spoken is scaled; the pack does not keep the scale for lines started later.
void NpcDialogPak::SetVolumeScale(float scale) {
    if (current_ != nullptr) {
        current_->SetVolumeScale(scale);
    }
}

std::wstring NpcDialogPak::GetText() const {
    return current_ != nullptr ? current_->GetText() : std::wstring();
}

int32_t NpcDialogPak::GetPlayLength() const {
    return current_ != nullptr ? current_->GetPlayLength() : -1;
}

bool NpcDialogPak::IsPlaying() const {
    return current_ != nullptr && current_->IsPlaying();
}

// The next Play starts with the default line again, followed by a full round and the full
// countdown.
void NpcDialogPak::Reset() {
    irritated_ = false;
    if (default_ != nullptr) {
        default_->Reset();
    }
    for (auto& line : lines_) {
        line->Reset();
    }
    irritationCountdown_ = irritationRoundTrips_;
}

void NpcDialogPak::ResetIrritation() {
    irritationCountdown_ = irritationRoundTrips_;
    irritated_ = false;
    // With no listed lines, Play would go on choosing the irritation line once the default was
    // said; marking the default unplayed lets it be said first again.
    if (default_ != nullptr && lines_.empty()) {
        default_->SetPlayed(false);
    }
}

Dialog* NpcDialogPak::GetCurrentDialog() const {
    if (default_ != nullptr) {
        return default_.get();
    }
    return lines_.empty() ? nullptr : lines_.front().get();
}

// ---------------------------------------------------------------------------------------------
// MerchantDialogPak

MerchantDialogPak::MerchantDialogPak() = default;
MerchantDialogPak::~MerchantDialogPak() = default;

std::unique_ptr<MerchantDialogPak> MerchantDialogPak::Create(const std::string& recordName) {
    if (RecordOf(recordName) == nullptr) {
        return nullptr;
    }
    auto pak = std::make_unique<MerchantDialogPak>();
    pak->Load(recordName);
    return pak;
}

void MerchantDialogPak::Load(const std::string& recordName) {
    const LoadTable* table = RecordOf(recordName);
    if (table == nullptr) {
        return;
    }
    greeting_ = LineOf(*table, "globalDialogTextTag1", "globalDialogSoundFile1", "globalDialogSoundVolume1");
    // The order of the names fixes the slot layout that Play relies on: long greetings start at
    // index 0, short ones at 5 and goodbyes at 10. The third short greeting, for instance, goes to
    // 1 * 5 + 2 = index 7.
    static constexpr std::array<const char*, 3> kGroups{"long", "short", "goodbye"};
    for (size_t group = 0; group < kGroups.size(); ++group) {
        const std::string stem = kGroups[group];
        for (int n = 1; n <= kGroupSize; ++n) {
            const std::string number = std::to_string(n);
            slots_[group * kGroupSize + static_cast<size_t>(n - 1)] =
                LineOf(*table, stem + "DialogTextTag" + number, stem + "DialogSoundFile" + number,
                       stem + "DialogSoundVolume" + number);
        }
    }
    shortGreetingTimerTime_ = table->GetInt("shortGreetingTimerTime", 0);
}

// Slots count from 1 while the array counts from 0, so the first short greeting, at index 5, is
// slot 6.
Dialog* MerchantDialogPak::GetSlot(int slot) const {
    return slot >= 1 && slot <= static_cast<int>(slots_.size()) ? slots_[static_cast<size_t>(slot - 1)].get() : nullptr;
}

// The start index must leave room for a whole group within the array. Lines are not repeated until
// all of the group have been said; then the group is reset and any of them may be drawn, including
// the one said last.
Dialog* MerchantDialogPak::PickFromGroup(size_t first) {
    std::vector<Dialog*> choices;
    for (size_t i = first; i < first + kGroupSize; ++i) {
        if (slots_[i] != nullptr && !slots_[i]->WasPlayed()) {
            choices.push_back(slots_[i].get());
        }
    }
    if (choices.empty()) {
        for (size_t i = first; i < first + kGroupSize; ++i) {
            if (slots_[i] != nullptr) {
                slots_[i]->Reset();
                choices.push_back(slots_[i].get());
            }
        }
    }
    return choices.empty() ? nullptr : choices[Draw(choices.size())];
}

void MerchantDialogPak::Play(DialogFinishedCallback finished) {
    // The old line is stopped while its own caller's callback is still stored, so that caller
    // hears of the end and not the new one. Clearing current_ first keeps a callback that calls
    // Play from stopping the same line again.
    if (current_ != nullptr) {
        Dialog* stopping = current_;
        current_ = nullptr;
        stopping->Stop();
    }
    callersCallback_ = std::move(finished);
    Dialog* chosen = nullptr;
    switch (kind_) {
    case kGreeting:
        // A pack without a greeting line of its own falls back on the long greetings.
        chosen = greeting_ != nullptr ? greeting_.get() : PickFromGroup(0);
        break;
    case kLongGreeting:
        chosen = PickFromGroup(0);
        break;
    case kShortGreeting:
        chosen = PickFromGroup(kGroupSize);
        break;
    case kGoodbye:
        chosen = PickFromGroup(2 * kGroupSize);
        break;
    default:
        break;
    }
    if (chosen == nullptr) {
        return;
    }
    current_ = chosen;
    current_->Play([this](int) { OnDialogFinished(); });
}

// As in the character's pack, the line is released and the callback copied first, so that the
// callback can start the next line.
void MerchantDialogPak::OnDialogFinished() {
    current_ = nullptr;
    if (callersCallback_) {
        DialogFinishedCallback callback = callersCallback_;
        callback(0);
    }
}

void MerchantDialogPak::Update(int elapsedMs) {
    if (current_ != nullptr) {
        current_->Update(elapsedMs);
    }
}

void MerchantDialogPak::Stop() {
    if (current_ != nullptr) {
        current_->Stop();
    }
}

void MerchantDialogPak::SetVolumeScale(float scale) {
    if (current_ != nullptr) {
        current_->SetVolumeScale(scale);
    }
}

std::wstring MerchantDialogPak::GetText() const {
    return current_ != nullptr ? current_->GetText() : std::wstring();
}

bool MerchantDialogPak::IsPlaying() const {
    return current_ != nullptr && current_->IsPlaying();
}

// The line passed in is destroyed on return; a merchant's lines come only from Load.
void MerchantDialogPak::AddDialog(std::unique_ptr<Dialog>) {}

void MerchantDialogPak::SetIrritationRoundTrips(int32_t) {}

void MerchantDialogPak::ResetIrritation() {}

// Makes every line available again but leaves current_ and the chosen kind alone, so a line being
// spoken goes on to its end.
void MerchantDialogPak::Reset() {
    if (greeting_ != nullptr) {
        greeting_->Reset();
    }
    for (auto& slot : slots_) {
        if (slot != nullptr) {
            slot->Reset();
        }
    }
}

} // namespace GAME
