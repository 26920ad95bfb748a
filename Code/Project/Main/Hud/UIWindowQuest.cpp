/*
 * Shows the quest book for one region at a time, with a journal page and a log page side by side.
 * Quest events can arrive while the book is closed: their handlers note the region and side to
 * show, queue notice lines and raise sound requests. RestoreView applies the noted view on
 * opening, and Update delivers lines and sounds once no conversation is active. Update, Render and
 * HandlePointerEvent walk the same page lists, chosen by currentRegion_, which must therefore stay
 * a valid index.
 */
#include "Main/Hud/UIWindowQuest.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UISoundPacks.h"

#include <algorithm>

namespace GAME {

namespace {

std::wstring TextOfTag(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

// Builds the numbered record keys, which count from 1: "questMapBitmap" with 2 gives
// "questMapBitmap2".
std::string Numbered(const char* stem, int32_t n) {
    return std::string(stem) + std::to_string(n);
}

bool ConversationOpen() {
    return QuestRepository::Get().IsConversationActive();
}

/// A region of an event (1 to 3) as an index, or -1 for a value outside.
int32_t RegionIndex(int32_t region) {
    return region >= 1 && region <= UIWindowQuest::kRegions ? region - 1 : -1;
}

} // namespace

// A widget is kept once per page, so it is updated, drawn and sent events once per pass. Adding it
// again changes nothing, not even its action. The order of adding is the order of drawing and of
// event handling.
void UIWindowQuest::Page::Add(UIWidget* widget, void (UIWindowQuest::*action)()) {
    const bool known =
        std::any_of(entries.begin(), entries.end(), [&](const PageEntry& e) { return e.widget == widget; });
    if (!known) {
        entries.push_back({widget, action});
    }
}

// Each region has its own map and journal, while the entry, summary and dialog views and the two
// tab buttons are shared by the pages of all regions. Changing currentRegion_ therefore swaps the
// map and the journal and leaves the shared views in place.
UIWindowQuest::UIWindowQuest() : summary_(this), dialog_(this), entry_(this) {
    for (int32_t r = 0; r < kRegions; ++r) {
        const size_t i = size_t(r);
        journalPages_[i].Add(&entry_);
        journalPages_[i].Add(&journals_[i]);
        logPages_[i].Add(&maps_[i]);
        logPages_[i].Add(&summary_);
        logPages_[i].Add(&dialog_);
        // The action passed here is run by OnButtonEvent when the button is released.
        logPages_[i].Add(&summaryButton_, &UIWindowQuest::ShowSummaryTab);
        logPages_[i].Add(&dialogButton_, &UIWindowQuest::ShowDialogTab);
        maps_[i].SetOwnerWindow(this);
        journals_[i].GetTree().SetOwnerWindow(this);
        regionGroup_.AddButton(&regionButtons_[i], this);
        AddResourcePart(regionButtons_[i]);
        AddResourcePart(regionMasks_[i]);
        AddResourcePart(maps_[i]);
    }
    AddResourcePart(closeButton_);
    AddResourcePart(inventoryButton_);
    AddResourcePart(skillButton_);
    AddResourcePart(questIcon_);
    AddResourcePart(characterLevelUp_);
    AddResourcePart(skillLevelUp_);
    AddResourcePart(background_);
    summaryGroup_.AddButton(&summaryButton_, this);
    dialogGroup_.AddButton(&dialogButton_, this);
    closeGroup_.AddButton(&closeButton_, this);
    closeGroup_.AddButton(&inventoryButton_, this);
    closeGroup_.AddButton(&skillButton_, this);
    updateJournalHandler_.SetOwner(this);
    rewardHandler_.SetOwner(this);
    inheritQuestHandler_.SetOwner(this);
    questCompleteHandler_.SetOwner(this);
    updatedQuestUIHandler_.SetOwner(this);
    questUnsolvableHandler_.SetOwner(this);
    showTextBannerHandler_.SetOwner(this);
    questResetHandler_.SetOwner(this);
    // Sets up the first region and the summary tab, and needs regionGroup_ filled beforehand. It
    // also marks the book as showing, which is taken back at once: otherwise RequestSide would
    // treat the closed book as visible and store no pending side.
    RestoreView();
    showing_ = false;
}

// The window owns the three sound packs that LoadFromRecord creates and holds them by id, so they
// have to be destroyed explicitly.
UIWindowQuest::~UIWindowQuest() {
    DestroySoundPak(completeSound_);
    DestroySoundPak(updateSound_);
    DestroySoundPak(unsolvableSound_);
}

UIPlayerHud* UIWindowQuest::Hud() const {
    return hud_;
}

// Works out the zoom that fits the book to the screen and the position that goes with it. The base
// layout is loaded first, because the extent and alignment used below come from the window's own
// fields.
void UIWindowQuest::ReadFit(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    UIWidgetWindow::LoadLayout(table);
    // The book fits itself once more, without the aspect widening of the base: one scale from
    // the smaller of the two ratios, for both axes. A record without extents keeps the unit scale.
    const Vec2 screen = CurrentScreenSize();
    const Vec2 s = CurrentScreenScale();
    const Vec2 extent = defaultExtent_;
    float z = 1.0f;
    if (extent.x > 0.0f && extent.y > 0.0f && s.x > 0.0f && s.y > 0.0f) {
        // With a 1600 x 900 screen, a screen scale of 1 and an extent of 800 x 600, the ratios are
        // 2 and 1.5. The smaller one wins, so the book fills the height and stays within the
        // width.
        z = std::min(screen.x / (extent.x * s.x), screen.y / (extent.y * s.y));
    }
    zoom_ = {z, z};
    // Kept apart from zoom_ because SetOpen has to restore it.
    fitZoom_ = zoom_;
    // The size on screen after both scales: in the example above 800 x 600 becomes 1200 x 900.
    const float m = std::min(s.x, s.y) * z;
    const Vec2 size{extent.x * m, extent.y * m};
    const Vec2 placed{static_cast<float>(table.GetInt("windowDefaultX", 0)),
                      static_cast<float>(table.GetInt("windowDefaultY", 0))};
    float x = placed.x;
    float y = placed.y;
    // For right and bottom alignment the record's offset counts inward from the far edge; for
    // centring it shifts the book from the middle. Any other alignment takes the offset as the
    // position itself. Centred with offset 0, the 1200 wide book on a 1600 wide screen starts at x
    // = 200.
    if (alignX_ == ScreenAlign::kRight) {
        x = screen.x - size.x - placed.x;
    } else if (alignX_ == ScreenAlign::kCenter) {
        x = (screen.x - size.x) * 0.5f + placed.x;
    }
    if (alignY_ == ScreenAlign::kBottom) {
        y = screen.y - size.y - placed.y;
    } else if (alignY_ == ScreenAlign::kCenter) {
        y = (screen.y - size.y) * 0.5f + placed.y;
    }
    // Content is drawn at position x zoom: the position is kept in those units.
    position_ = {x / z, y / z};
    defaultPosition_ = position_;
}

// An empty record name leaves the book unchanged. ReadFit goes first, since the side panels
// created near the end are placed by the content origin.
void UIWindowQuest::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    ReadFit(recordName);
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    // Page rectangles are relative to the book's content and unscaled; Render and
    // HandlePointerEvent apply origin and scale. Keys missing from the record read as 0.
    logRect_ = {static_cast<float>(table.GetInt("questLogRectX", 0)),
                static_cast<float>(table.GetInt("questLogRectY", 0)),
                static_cast<float>(table.GetInt("questLogRectXSize", 0)),
                static_cast<float>(table.GetInt("questLogRectYSize", 0))};
    journalRect_ = {static_cast<float>(table.GetInt("questJournalRectX", 0)),
                    static_cast<float>(table.GetInt("questJournalRectY", 0)),
                    static_cast<float>(table.GetInt("questJournalRectXSize", 0)),
                    static_cast<float>(table.GetInt("questJournalRectYSize", 0))};
    for (int32_t n = 1; n <= kRegions; ++n) {
        const size_t i = size_t(n - 1);
        regionButtons_[i].LoadFromRecord(table.GetString(Numbered("questLocationButton", n), ""));
        regionMasks_[i].LoadFromRecord(table.GetString(Numbered("questLocationMaskBitmap", n), ""));
        activeLabels_[i].LoadFromRecord(table.GetString(Numbered("questLocationButtonTextActive", n), ""));
        inactiveLabels_[i].LoadFromRecord(table.GetString(Numbered("questLocationButtonTextUnactive", n), ""));
        // Regions 2 and 3 start locked and open through UnlockAndSelectRegion when a quest event
        // concerns them. The first region is left as it is.
        if (n >= 2) {
            regionButtons_[i].SetDisabled(true, false);
        }
        maps_[i].LoadFromRecord(table.GetString(Numbered("questMapBitmap", n), ""));
        // The journals of all regions load the same record and differ only in the entries added to
        // them later.
        journals_[i].LoadFromRecord(table.GetString("questJournalTreeWindow", ""));
        logPages_[i].rect = logRect_;
        journalPages_[i].rect = journalRect_;
    }
    closeButton_.LoadFromRecord(table.GetString("questCloseButton", ""));
    inventoryButton_.LoadFromRecord(table.GetString("inventoryButton", ""));
    skillButton_.LoadFromRecord(table.GetString("skillButton", ""));
    questIcon_.LoadFromRecord(table.GetString("questButton", ""));
    characterLevelUp_.LoadFromRecord(table.GetString("characterLvlUpBitmap", ""));
    characterLevelUp_.ScaleSize(0.6f);
    skillLevelUp_.LoadFromRecord(table.GetString("skillLvlUpBitmap", ""));
    skillLevelUp_.ScaleSize(0.6f);
    // Without this key no new pulse is created; Update skips a null pulse_ and leaves pulseColour_
    // alone.
    if (const std::string pulse = table.GetString("lvlUpColorPulse", ""); !pulse.empty()) {
        pulse_ = std::make_unique<ColorPulse>(pulse);
    }
    background_.LoadFromRecord(table.GetString("questWindowBitmap", ""));
    summary_.LoadFromRecord(table.GetString("questLogSummaryTab", ""));
    summaryButton_.LoadFromRecord(table.GetString("questLogSummaryButton", ""));
    dialog_.LoadFromRecord(table.GetString("questLogDialogTab", ""));
    dialogButton_.LoadFromRecord(table.GetString("questLogDialogButton", ""));
    entry_.LoadFromRecord(table.GetString("questJournalEntryTab", ""));
    // Packs from an earlier load are destroyed before their ids are overwritten, as nothing else
    // could find them again.
    DestroySoundPak(completeSound_);
    DestroySoundPak(updateSound_);
    DestroySoundPak(unsolvableSound_);
    completeSound_ = CreateSoundPak(table.GetString("completeQuestSoundPak", ""));
    updateSound_ = CreateSoundPak(table.GetString("updateQuestSoundPak", ""));
    unsolvableSound_ = CreateSoundPak(table.GetString("unsolvableQuestSoundPak", ""));
    completeTextTag_ = table.GetString("questCompleteText", "");
    updateTextTag_ = table.GetString("questUpdateText", "");
    unsolvableTextTag_ = table.GetString("questUnsolvableText", "");
    journalUpdateTextTag_ = table.GetString("journalUpdateText", "");
    unsolvableLogTextTag_ = table.GetString("questUnsolvableLogText", "");
    CreateSidePanels(ContentOrigin({0.0f, 0.0f}).x);
    ReleaseResources();
}

// The journals were not registered with AddResourcePart in the constructor, so their tree nodes
// are loaded here on top of what the base class does.
void UIWindowQuest::LoadResources() {
    UIWidgetWindow::LoadResources();
    for (auto& journal : journals_) {
        journal.GetTree().LoadNodeResources();
    }
}

// Must release the nodes of the same journals that LoadResources loads.
void UIWindowQuest::ReleaseResources() {
    UIWidgetWindow::ReleaseResources();
    for (auto& journal : journals_) {
        journal.GetTree().ReleaseNodeResources();
    }
}

void UIWindowQuest::SetOpen(bool open) {
    UIWidgetWindow::SetOpen(open);
    // Opening resets the pinch zoom to 1; the book keeps the zoom that fits it to the screen.
    zoom_ = fitZoom_;
    pan_ = {0.0f, 0.0f};
    if (open) {
        // Stays set until HandlePointerEvent has processed one event.
        openedSincePointer_ = true;
        RestoreView();
    } else {
        // From here on RequestSide parks its requests for the next opening. A dialog still playing
        // is stopped with the book.
        showing_ = false;
        dialog_.StopDialog();
    }
}

// Tells the HUD that a side window is open, then sets up the parts that depend on the player.
// Without a local player they keep their earlier state.
void UIWindowQuest::OnOpen() {
    if (UIPlayerHud* hud = Hud()) {
        hud->OnSideWindowOpen(true);
    }
    const Player* player = TheGameEngine().GetLocalPlayer();
    if (player == nullptr) {
        return;
    }
    // The skill button is hidden until the player may take a mastery, and the level-up marks show
    // only while points are unspent. These values are read at opening; Update does not follow
    // later changes.
    skillButton_.SetHidden(player->GetMasteriesAllowed() == 0);
    characterLevelUp_.SetVisible(player->GetAttributePoints() != 0);
    skillLevelUp_.SetVisible(player->GetSkillPoints() != 0);
}

void UIWindowQuest::OnClose() {
    if (UIPlayerHud* hud = Hud()) {
        hud->OnSideWindowOpen(false);
    }
}

// Takes over what events asked for while the book was closed. An event for region 2 leaves
// pendingRegion_ at 1: opening makes that the current region and sets the pending value back to
// -1, meaning none. With nothing pending, the last region and side remain. The summary tab is
// shown in either case and the HUD pulse ends, since the player is now looking at the book.
void UIWindowQuest::RestoreView() {
    showing_ = true;
    if (pendingRegion_ >= 0) {
        currentRegion_ = pendingRegion_;
        pendingRegion_ = -1;
    }
    if (pendingSide_ == Side::Journal) {
        activeSide_ = Side::Journal;
    } else if (pendingSide_ == Side::Log) {
        activeSide_ = Side::Log;
    }
    pendingSide_ = Side::None;
    regionGroup_.ActivateButton(&regionButtons_[size_t(currentRegion_)], false);
    summary_.Show();
    dialog_.Hide();
    MarkHudPulse(false);
}

void UIWindowQuest::MarkHudPulse(bool on) {
    if (UIPlayerHud* hud = Hud()) {
        hud->PulseQuestToggle(on);
    }
}

// While the book is showing, the side changes at once. While it is closed the request waits, and
// the log outranks the journal: journal then log gives the log, and log then journal also stays
// with the log.
void UIWindowQuest::RequestSide(Side side) {
    if (showing_) {
        activeSide_ = side;
        pendingSide_ = Side::None;
    } else if (side == Side::Journal) {
        if (pendingSide_ != Side::Log) {
            pendingSide_ = Side::Journal;
        }
    } else {
        pendingSide_ = Side::Log;
    }
}

// Takes an index from 0 to 2, not the region number of an event. Callers have to filter out -1
// first, because the cast would turn it into a huge index.
void UIWindowQuest::UnlockAndSelectRegion(int32_t region) {
    UIButtonStatic& button = regionButtons_[size_t(region)];
    button.SetDisabled(false, false);
    regionGroup_.ActivateButton(&button, false);
}

void UIWindowQuest::MarkHud() {
    MarkHudPulse(true);
}

// Drops a line that is already waiting, so several events with the same text show it once. After
// Update has delivered the queue, the same text can be queued again.
void UIWindowQuest::QueueMessage(const std::wstring& line) {
    if (std::find(pendingMessages_.begin(), pendingMessages_.end(), line) == pendingMessages_.end()) {
        pendingMessages_.push_back(line);
    }
}

// Localizes each tag on its own and joins the two texts with a space.
std::wstring UIWindowQuest::Message(const std::string& tag, const std::string& secondTag) {
    return TextOfTag(tag) + L" " + TextOfTag(secondTag);
}

// Returns the index of the first region whose map has a marker for the quest, or -1 when none has.
// Callers use -1 to tell quests without a marker apart and must test for it before indexing.
int32_t UIWindowQuest::RegionHolding(const QuestKey& key) const {
    for (int32_t r = 0; r < kRegions; ++r) {
        if (maps_[size_t(r)].HasMarkerForQuest(key)) {
            return r;
        }
    }
    return -1;
}

// Raises the flag when the pack exists and is not playing, and never lowers it, so a request made
// earlier survives. The sound itself is started by Update.
void UIWindowQuest::RequestSound(uint32_t soundId, bool& request) const {
    if (const SoundPak* pack = FindSoundPak(soundId); pack != nullptr && !pack->IsPlaying()) {
        request = true;
    }
}

// The comparisons are strict, so the reports start with the 17th, 11th and 15th completed entry of
// the three regions. They are repeated on later completions, because nothing remembers that they
// were sent.
void UIWindowQuest::CheckAchievements() const {
    if (completedEntries_[0] > 16) {
        TheEngine().ReportAchievementProgress(kGreeceAchievement, 100.0f);
    }
    if (completedEntries_[1] > 10) {
        TheEngine().ReportAchievementProgress(kEgyptAchievement, 100.0f);
    }
    if (completedEntries_[2] > 14) {
        TheEngine().ReportAchievementProgress(kOrientAchievement, 100.0f);
    }
}

void UIWindowQuest::OnUpdateJournal(const GameEvent_UpdateJournal& event) {
    // Quest data outside the three regions touches no per-region state; the rest still runs.
    const int32_t r = RegionIndex(event.region);
    // The count goes up before the check, so the entry that crosses a threshold reports at once:
    // 16 becomes 17, which is above 16. A completion outside the three regions counts nowhere but
    // still runs the check.
    if (event.doComplete) {
        if (r >= 0) {
            completedEntries_[size_t(r)] += 1;
        }
        CheckAchievements();
    }
    // Only the pending region is set, so a book that is already open stays on the region the
    // player is reading. The handlers for quest markers move currentRegion_ as well.
    if (r >= 0) {
        pendingRegion_ = r;
        journals_[size_t(r)].GetTree().AddEntry(event);
    }
    MarkHud();
    QuestRepository::Get().AddLoggedQuest(event.questId);
    if (event.playSound) {
        QueueMessage(Message(journalUpdateTextTag_, event.titleTag));
    }
    RequestSide(Side::Journal);
    // A region number below 1 still queues its message but requests no sound.
    if (event.region >= 1 && event.playSound) {
        RequestSound(updateSound_, playUpdate_);
    }
}

// Rewards go to the journal of their region; one for a region outside 1 to 3 is ignored.
void UIWindowQuest::OnReward(const GameEvent_Reward& event) {
    if (const int32_t r = RegionIndex(event.region); r >= 0) {
        journals_[size_t(r)].GetTree().AppendLine(event);
    }
}

// Logs the inherited quest only if one of the maps holds a marker for it.
void UIWindowQuest::OnInheritQuest(const GameEvent_InheritQuest& event) {
    if (RegionHolding(event.questId) >= 0) {
        QuestRepository::Get().AddLoggedQuest(event.questId);
    }
}

void UIWindowQuest::OnQuestComplete(const GameEvent_QuestComplete& event) {
    const bool playSound = event.flag1 != 0;
    const bool showMessage = event.flag2 != 0;
    bool held = false;
    // Searches all maps instead of stopping at the first match, as RegionHolding does. With
    // markers in regions 1 and 3 both are unlocked and both may queue a message, and the book ends
    // on index 2, the last match.
    for (int32_t r = 0; r < kRegions; ++r) {
        UIQuestMapMarker* marker = maps_[size_t(r)].FindMarkerForQuest(event.questId);
        if (marker == nullptr) {
            continue;
        }
        held = true;
        currentRegion_ = pendingRegion_ = r;
        RequestSide(Side::Log);
        UnlockAndSelectRegion(r);
        MarkHud();
        if (showMessage) {
            QueueMessage(TextOfTag(completeTextTag_) + L" " + marker->GetButtonText());
        }
    }
    // Requested once after the loop, and only if some map held the quest.
    if (playSound && held) {
        RequestSound(completeSound_, playComplete_);
    }
}

// The flags stand for sound, message, journal side and refresh, in that order.
void UIWindowQuest::OnUpdatedQuestUI(const GameEvent_UpdatedQuestUI& event) {
    const bool playSound = event.flags[0];
    const bool showMessage = event.flags[1];
    const bool journalSide = event.flags[2];
    const bool refresh = event.flags[3];
    const int32_t r = RegionHolding(event.entryId);
    // With no marker on any map there is no region to show, so the view, the HUD and the messages
    // are left alone and at most the sound is requested.
    if (r < 0) {
        if (playSound) {
            RequestSound(updateSound_, playUpdate_);
        }
        return;
    }
    currentRegion_ = pendingRegion_ = r;
    RequestSide(journalSide ? Side::Journal : Side::Log);
    UnlockAndSelectRegion(r);
    MarkHud();
    // A refresh takes the place of the message: with both flags set, the summary is rebuilt and no
    // line is queued.
    if (refresh) {
        summary_.RefreshLines();
    } else if (showMessage) {
        const UIQuestMapMarker* marker = maps_[size_t(r)].FindMarkerForQuest(event.entryId);
        QueueMessage(TextOfTag(updateTextTag_) + L" " + (marker != nullptr ? marker->GetButtonText() : L""));
    }
    if (playSound) {
        RequestSound(updateSound_, playUpdate_);
    }
}

// Handles quests with and without a map marker differently, but requests the sound in both cases,
// as this event is not asked for a sound flag.
void UIWindowQuest::OnQuestUnsolvable(const GameEvent_QuestUnsolvable& event) {
    const int32_t r = RegionHolding(event.questId);
    if (r < 0) {
        // Without a marker the region is unknown, so each journal is told to mark the quest.
        for (UIQuestJournalListWindow& journal : journals_) {
            journal.GetTree().MarkUnsolvable(event.questId, unsolvableLogTextTag_);
        }
        RequestSound(unsolvableSound_, playUnsolvable_);
        return;
    }
    currentRegion_ = pendingRegion_ = r;
    RequestSide(Side::Log);
    UnlockAndSelectRegion(r);
    MarkHud();
    UIQuestMapMarker* marker = maps_[size_t(r)].FindMarkerForQuest(event.questId);
    QueueMessage(TextOfTag(unsolvableTextTag_) + L" " + (marker != nullptr ? marker->GetButtonText() : L""));
    if (marker != nullptr) {
        // The marker takes the unsolvable text as its objective, in addition to the queued notice.
        marker->SetObjectiveTag(unsolvableLogTextTag_);
    }
    RequestSound(unsolvableSound_, playUnsolvable_);
}

// Queues a notice and nothing more; the region, the side and the HUD pulse are left alone.
void UIWindowQuest::OnShowTextBanner(const GameEvent_ShowTextBanner& event) {
    QueueMessage(TextOfTag("tagReward") + L" " + event.text);
}

void UIWindowQuest::OnQuestReset(const GameEvent_QuestReset& /*event*/) {
    for (UIQuestJournalListWindow& journal : journals_) {
        journal.GetTree().Clear();
    }
}

// Has work to do while the book is closed too, since notices and sounds come from events that
// arrive at any time. An active conversation holds both back, and they collect until it ends.
void UIWindowQuest::Update(uint32_t elapsedMs) {
    const bool conversation = ConversationOpen();
    if (!pendingMessages_.empty() && !conversation) {
        TheGameEngine().AddNotificationLines(1, pendingMessages_, false);
        pendingMessages_.clear();
    }
    if (IsOpen()) {
        // The pages of the current region are both updated, whichever side is active. Widgets of
        // the other regions wait until their region is selected.
        for (const PageEntry& entry : journalPages_[size_t(currentRegion_)].entries) {
            entry.widget->Update(elapsedMs);
        }
        for (const PageEntry& entry : logPages_[size_t(currentRegion_)].entries) {
            entry.widget->Update(elapsedMs);
        }
    }
    if (!conversation) {
        // One sound plays per round: completion comes before update, and update before unsolvable.
        // All three requests are then cleared, so a quest completed together with a journal update
        // plays the completion sound and the update sound is dropped, not delayed.
        uint32_t sound = 0;
        if (playComplete_) {
            sound = completeSound_;
        } else if (playUpdate_) {
            sound = updateSound_;
        } else if (playUnsolvable_) {
            sound = unsolvableSound_;
        }
        if (SoundPak* pack = FindSoundPak(sound)) {
            pack->Play(true, nullptr, 1.0f);
        }
        playComplete_ = playUpdate_ = playUnsolvable_ = false;
    }
    // Runs while the book is closed as well, so the pulse does not restart with each opening.
    if (pulse_ != nullptr) {
        const ColorPulse::Colour& colour = pulse_->Update(static_cast<int32_t>(elapsedMs));
        pulseColour_ = {colour[0], colour[1], colour[2], colour[3]};
    }
}

Vec2 UIWindowQuest::WindowOrigin(Vec2 origin) const {
    return ContentOrigin(origin);
}

float UIWindowQuest::WindowScale(Vec2 scale) const {
    return ContentScale(scale);
}

// Draws back to front: background, pages, region buttons, then the remaining buttons and marks.
// The alpha passed in is ignored.
void UIWindowQuest::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, origin, scale, 1.0f);
    const Vec2 o = WindowOrigin(origin);
    const float s = WindowScale(scale);
    const Vec2 uniform{s, s};
    background_.Render(canvas, o, uniform, 1.0f);
    for (const Page* page : {&journalPages_[size_t(currentRegion_)], &logPages_[size_t(currentRegion_)]}) {
        // The page offset grows with the scale: origin 100, a rectangle x of 40 and a scale of 1.5
        // put the page at 160. HandlePointerEvent must use the same formula or clicks would miss
        // what is drawn.
        const Vec2 at{o.x + page->rect.x * s, o.y + page->rect.y * s};
        for (const PageEntry& entry : page->entries) {
            entry.widget->Render(canvas, at, uniform, 1.0f);
        }
    }
    for (int32_t r = 0; r < kRegions; ++r) {
        const size_t i = size_t(r);
        // A locked region shows its mask without a label. An unlocked one shows its button with
        // the label for the current or for another region.
        if (regionButtons_[i].IsDisabled()) {
            regionMasks_[i].Render(canvas, o, uniform, 1.0f);
        } else {
            regionButtons_[i].Render(canvas, o, uniform, 1.0f);
            (r == currentRegion_ ? activeLabels_[i] : inactiveLabels_[i]).Render(canvas, o, uniform, 1.0f);
        }
    }
    inventoryButton_.Render(canvas, o, uniform, 1.0f);
    skillButton_.Render(canvas, o, uniform, 1.0f);
    questIcon_.Render(canvas, o, uniform, 1.0f);
    // The fourth component of the pulse colour serves as the alpha, which makes the level-up marks
    // fade in and out together.
    characterLevelUp_.Render(canvas, o, uniform, pulseColour_[3]);
    skillLevelUp_.Render(canvas, o, uniform, pulseColour_[3]);
    closeButton_.Render(canvas, o, uniform, 1.0f);
}

bool UIWindowQuest::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                       Vec2 scale) {
    if (!IsOpen() && !openedSincePointer_) {
        return false;
    }
    const Vec2 o = WindowOrigin(origin);
    const float s = WindowScale(scale);
    const Vec2 uniform{s, s};
    bool inside = false;
    // Each page that contains the pointer passes the event to all its widgets. The window names
    // itself as the hit first, and the widgets then receive the same pointer and can replace it.
    for (const Page* page : {&journalPages_[size_t(currentRegion_)], &logPages_[size_t(currentRegion_)]}) {
        const Rect rect{o.x + page->rect.x * s, o.y + page->rect.y * s, page->rect.width * s, page->rect.height * s};
        if (!RectContainsPoint(rect, {event.x, event.y})) {
            continue;
        }
        inside = true;
        if (hitWidget != nullptr) {
            *hitWidget = this;
        }
        const Vec2 at{rect.x, rect.y};
        for (const PageEntry& entry : page->entries) {
            entry.widget->HandlePointerEvent(event, at, hitWidget, uniform);
        }
    }
    ClearRolloverSource();
    // The base window and the button groups see the event only when it lies inside one of the two
    // page rectangles, so those have to cover the buttons that should respond.
    if (inside) {
        UIWidgetWindow::HandlePointerEvent(event, origin, hitWidget, scale);
        pointer_ = {event.x, event.y};
        closeGroup_.HandlePointerEvent(event, o, hitWidget, uniform);
        regionGroup_.HandlePointerEvent(event, o, hitWidget, uniform);
        summaryGroup_.HandlePointerEvent(event, o, hitWidget, uniform);
        dialogGroup_.HandlePointerEvent(event, o, hitWidget, uniform);
    }
    openedSincePointer_ = false;
    // The event counts as taken even when it fell outside both pages.
    return true;
}

bool UIWindowQuest::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

// Goes through the close button and its group, not straight to SetOpen.
bool UIWindowQuest::HandleCancel() {
    return ClickCloseOnCancel(closeGroup_, closeButton_);
}

// Each kind of event has its own buttons: region buttons act on the press, page actions on the
// release, and closing or changing windows waits for the click.
void UIWindowQuest::OnButtonEvent(int32_t kind, UIButton* button) {
    if (kind == ButtonEventKind::kPressed) {
        for (int32_t r = 0; r < kRegions; ++r) {
            if (button != &regionButtons_[size_t(r)]) {
                continue;
            }
            // Moving to another region stops the dialog and goes back to the summary, as both
            // belong to the region being left. Pressing the current region again keeps the open
            // tab.
            if (r != currentRegion_) {
                dialog_.StopDialog();
                summary_.Show();
                dialog_.Hide();
            }
            currentRegion_ = r;
            return;
        }
        return;
    }
    if (kind == ButtonEventKind::kReleased) {
        // Looks the button up among the widgets of the active side's page and runs the action
        // given to Page::Add. Entries added without an action are passed over.
        const Page& page =
            activeSide_ == Side::Journal ? journalPages_[size_t(currentRegion_)] : logPages_[size_t(currentRegion_)];
        for (const PageEntry& entry : page.entries) {
            if (entry.widget == button && entry.action != nullptr) {
                (this->*entry.action)();
            }
        }
        return;
    }
    if (kind == ButtonEventKind::kClicked) {
        if (button == &closeButton_) {
            SetOpen(false);
        } else if (button == &inventoryButton_) {
            // The book closes before the HUD opens the next window; without a HUD it simply
            // closes.
            SetOpen(false);
            if (UIPlayerHud* hud = Hud()) {
                hud->OpenCharacterWindow();
            }
        } else if (button == &skillButton_) {
            SetOpen(false);
            if (UIPlayerHud* hud = Hud()) {
                hud->OpenSkillsWindow();
            }
        }
    }
}

// Summary and dialog share the log page, so showing one always hides the other. ShowDialogTab is
// the reverse.
void UIWindowQuest::ShowSummaryTab() {
    summary_.Show();
    dialog_.Hide();
}

void UIWindowQuest::ShowDialogTab() {
    summary_.Hide();
    dialog_.Show();
}

// Scrolling and playback of the dialog are ended before it is moved to the top. Which of the two
// tabs is visible does not change.
void UIWindowQuest::ResetTabs() {
    summary_.ScrollToTop();
    dialog_.FinishScrolling();
    dialog_.StopDialog();
    dialog_.ScrollToTop();
}

// Hiding and showing again starts a visible dialog afresh. A hidden one is left alone, so this
// call never switches tabs.
void UIWindowQuest::RestartDialogTab() {
    if (dialog_.IsHidden()) {
        return;
    }
    dialog_.Hide();
    dialog_.Show();
}

// This and the getters below answer for the current region alone: after a region change they read
// another map or journal, each with its own selection.
UIQuestMapMarker* UIWindowQuest::GetSelectedMarker() const {
    return maps_[size_t(currentRegion_)].GetSelectedMarker();
}

std::wstring UIWindowQuest::GetSelectedEntryTitle() const {
    return journals_[size_t(currentRegion_)].GetTree().GetSelectedTitle();
}

std::wstring UIWindowQuest::GetSelectedEntryText() const {
    return journals_[size_t(currentRegion_)].GetTree().GetSelectedDescription();
}

std::vector<std::wstring> UIWindowQuest::GetSelectedEntryRewardLines() const {
    return journals_[size_t(currentRegion_)].GetTree().GetSelectedLines();
}

bool UIWindowQuest::IsSelectedEntryRewarded() const {
    return journals_[size_t(currentRegion_)].GetTree().SelectedHasAppendedLines();
}

bool UIWindowQuest::TakeSelectedEntryChanged() {
    return journals_[size_t(currentRegion_)].GetTree().TakeSelectionChanged();
}

} // namespace GAME
