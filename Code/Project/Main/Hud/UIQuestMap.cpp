/*
 * Places quest markers over a map picture and keeps their icons, objective texts and conversation
 * packs in step with quest events. A map-marker event that changes something sends a
 * GameEvent_UpdatedQuestUI notice and leaves a pending selection, which the marker's next Update
 * carries out through Select. Select works across the whole map: it resets the window's tabs,
 * returns the other markers to their normal picture, records itself in the map and restarts the
 * dialog tab. Drawing and pointer handling use the same scaled positions and skip a marker that is
 * hidden or whose quest has not started.
 */
#include "Main/Hud/UIQuestMap.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Quests/DialogPak.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Main/Hud/UIWindowQuest.h"

namespace GAME {

namespace {

// An empty tag gives an empty text without asking the localisation manager.
std::wstring TextOfTag(const std::string& tag) {
    return tag.empty() ? std::wstring() : LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

} // namespace

// --- Marker ---

UIQuestMapMarker::UIQuestMapMarker(UIQuestMap* map) : map_(map) {
    visible_ = false;
    // Both pointers aim at bitmaps inside this same object, so a marker must keep its address. The
    // map holds each marker by unique_ptr, which lets its vector grow without moving them.
    normal_ = &active_;
    shown_ = &active_;
    buttons_.AddButton(&overlay_, this);
    updateHandler_.SetOwner(this);
    dialogTabHandler_.SetOwner(this);
}

UIQuestMapMarker::~UIQuestMapMarker() {
    // The map keeps a raw pointer to the selected marker, so a marker that dies while selected
    // must clear it or the map would hand out a dangling pointer.
    if (map_ != nullptr && map_->GetSelectedMarker() == this) {
        map_->SetSelectedMarker(nullptr);
    }
}

void UIQuestMapMarker::LoadFromRecord(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    descriptionTag_ = table.GetString("markerDescriptionTag", "");
    recordName_ = recordName;
    position_ = {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))};
    active_.LoadFromRecord(table.GetString("markerBitmapActive", ""));
    completed_.LoadFromRecord(table.GetString("markerBitmapCompleted", ""));
    selected_.LoadFromRecord(table.GetString("markerBitmapSelected", ""));
    overlay_.LoadFromRecord(table.GetString("markerButtonOverlay", ""));
    const std::string questFile = table.GetString("questFile", "");
    // Without a quest file the key keeps its default value, which FindQuest reads as no quest;
    // such a marker is neither drawn nor selectable.
    questKey_ = questFile.empty() ? QuestKey{} : Quest::IdOfFileName(questFile);
    const std::string pakFile = table.GetString("dialogPakFile", "");
    if (!pakFile.empty()) {
        dialogPak_ = NpcDialogPak::Create(pakFile);
    }
}

// The quest is looked up on each call and may be absent from the repository, so callers have to
// handle null.
Quest* UIQuestMapMarker::FindQuest() const {
    if (questKey_ == QuestKey{}) {
        return nullptr;
    }
    return QuestRepository::Get().FindQuest(questKey_);
}

bool UIQuestMapMarker::IsQuestActive() const {
    const Quest* quest = FindQuest();
    return quest != nullptr && quest->IsStarted();
}

// The origin is already in screen units and only the marker's own offset is scaled: origin (100,
// 50), offset (40, 20) and scale 2 give (180, 90).
Vec2 UIQuestMapMarker::Position(Vec2 origin, Vec2 scale) const {
    return {origin.x + position_.x * scale.x, origin.y + position_.y * scale.y};
}

void UIQuestMapMarker::Update(uint32_t /*elapsedMs*/) {
    // The normal picture is worked out again on each update, but shown_ is left alone: a change to
    // the completed picture reaches the screen when ShowNormalBitmap next runs.
    normal_ = &active_;
    if (const Quest* quest = FindQuest(); quest != nullptr && quest->IsComplete()) {
        normal_ = &completed_;
    }
    if (pendingSelection_) {
        Select();
        // The request is spent even when Select turned it down because the quest has not started.
        pendingSelection_ = false;
    }
}

void UIQuestMapMarker::Select() {
    if (!IsQuestActive()) {
        return;
    }
    shown_ = &selected_;
    // Selecting the current marker again ends here, so its tabs are not reset and its dialog does
    // not restart. Without a map only the picture changes.
    if (map_ == nullptr || map_->GetSelectedMarker() == this) {
        return;
    }
    UIWindowQuest* window = map_->GetOwnerWindow();
    if (window != nullptr) {
        window->ResetTabs();
    }
    for (const std::unique_ptr<UIQuestMapMarker>& other : map_->GetMarkers()) {
        if (other.get() != this) {
            other->ShowNormalBitmap();
        }
    }
    // The map must know the new selection before the dialog tab restarts, so that a lookup of the
    // selected marker from there finds this one and not the previous one.
    map_->SetSelectedMarker(this);
    if (window != nullptr) {
        window->RestartDialogTab();
    }
}

void UIQuestMapMarker::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (!visible_ || shown_ == nullptr || !IsQuestActive()) {
        return;
    }
    const Vec2 at = Position(origin, scale);
    shown_->Render(canvas, at, scale, 1.0f);
    overlay_.Render(canvas, at, scale, 1.0f);
}

bool UIQuestMapMarker::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                          Vec2 scale) {
    if (!visible_ || shown_ == nullptr || !IsQuestActive()) {
        return false;
    }
    const Vec2 at = Position(origin, scale);
    // The touch area follows the picture shown now, so it can change size when the marker goes
    // from its normal to its selected bitmap.
    if (!RectContainsPoint(ScreenRect(shown_->GetRect(), at, {0.0f, 0.0f}, scale), {event.x, event.y})) {
        return false;
    }
    // The marker enters itself first; the button group gets the same pointer afterwards, so
    // whatever it writes there replaces the marker.
    if (hitWidget != nullptr) {
        *hitWidget = this;
    }
    buttons_.HandlePointerEvent(event, at, hitWidget, scale);
    return true;
}

void UIQuestMapMarker::OnButtonEvent(int32_t kind, UIButton* /*button*/) {
    if (kind == ButtonEventKind::kPressed && visible_) {
        Select();
    }
}

std::wstring UIQuestMapMarker::GetDescriptionText() const {
    return TextOfTag(descriptionTag_);
}

std::wstring UIQuestMapMarker::GetObjectiveText() const {
    return TextOfTag(objectiveTag_);
}

Dialog* UIQuestMapMarker::GetDialog() const {
    return dialogPak_ != nullptr ? dialogPak_->GetCurrentDialog() : nullptr;
}

void UIQuestMapMarker::SetObjectiveTag(const std::string& tag) {
    // The objectives are hidden, not deleted, so FindBulletPoint still finds them by tag
    // afterwards.
    for (const std::unique_ptr<UIQuestBulletPoint>& point : bulletPoints_) {
        point->SetShown(false);
    }
    objectiveTag_ = tag;
    visible_ = true;
    GameEvent_UpdatedQuestUI notice;
    notice.entryId = questKey_;
    notice.flags = {false, false, false, false};
    EventManager::Instance()->SendEvent(notice, "GameEvent_UpdatedQuestUI");
}

UIQuestBulletPoint* UIQuestMapMarker::FindBulletPoint(const std::string& tag) const {
    for (const std::unique_ptr<UIQuestBulletPoint>& point : bulletPoints_) {
        if (point->GetTitleTag() == tag) {
            return point.get();
        }
    }
    return nullptr;
}

void UIQuestMapMarker::OnUpdateMapMarker(const GameEvent_UpdateMapMarker& event) {
    if (!(event.questId == questKey_)) {
        return;
    }
    visible_ = true;
    bool changed = false;
    const std::string& descriptionTag = event.text1;
    const std::string& bulletTag = event.text2;
    const bool complete = event.values[0] != 0;
    const bool sound = event.values[1] != 0;
    const bool live = event.values[2] != 0;
    // An empty description tag keeps the objective text as it is, so an event can update a single
    // objective without resending the text.
    if (!descriptionTag.empty()) {
        objectiveTag_ = descriptionTag;
        changed = true;
    }
    if (!bulletTag.empty()) {
        if (UIQuestBulletPoint* existing = FindBulletPoint(bulletTag)) {
            // Completion goes one way: an event with values[0] = 0 for a known objective does not
            // uncheck it. An unknown objective is added, and checked at once if the event says it
            // is complete.
            if (complete) {
                existing->SetChecked();
                changed = true;
            }
        } else {
            auto point = std::make_unique<UIQuestBulletPoint>(bulletTag, "", "", 0, 0, 0, 0);
            if (complete) {
                point->SetChecked();
            }
            bulletPoints_.push_back(std::move(point));
            changed = true;
        }
    }
    bool cleared = false;
    // Two empty tags are the signal to wipe the marker's objective data. This destroys the bullet
    // points, so pointers from FindBulletPoint or GetBulletPoints do not outlive it.
    if (descriptionTag.empty() && bulletTag.empty()) {
        objectiveTag_.clear();
        bulletPoints_.clear();
        cleared = true;
    } else if (!changed) {
        // Repeating an unfinished objective that is already listed ends here: no notice goes out
        // and no selection is queued, though the marker has become visible.
        return;
    }
    GameEvent_UpdatedQuestUI notice;
    notice.entryId = questKey_;
    notice.flags = {sound, live, false, cleared};
    EventManager::Instance()->SendEvent(notice, "GameEvent_UpdatedQuestUI");
    // Only the flag is set here; the selection itself, with its effects on the window and the
    // other markers, happens in the next Update.
    pendingSelection_ = true;
}

void UIQuestMapMarker::OnUpdateDialogTab(const GameEvent_UpdateDialogTab& event) {
    if (!(event.questId == questKey_) || event.text.empty()) {
        return;
    }
    Dialog* old = GetDialog();
    if (old != nullptr) {
        old->Stop();
    }
    // The old pack is moved aside instead of being overwritten, so it lives until the function
    // returns and is still there when the dialog tab is told to forget its line.
    std::unique_ptr<NpcDialogPak> replaced = std::move(dialogPak_);
    dialogPak_ = NpcDialogPak::Create(event.text);
    // The dialog tab must not keep playing a line whose pack goes away.
    if (replaced != nullptr && map_ != nullptr && map_->GetOwnerWindow() != nullptr) {
        map_->GetOwnerWindow()->GetDialogTab().ForgetDialog(old);
    }
}

void UIQuestMapMarker::ReleaseResources() {
    active_.ReleaseTexture();
    completed_.ReleaseTexture();
    selected_.ReleaseTexture();
}

void UIQuestMapMarker::LoadResources() {
    active_.ReloadTexture();
    completed_.ReloadTexture();
    selected_.ReloadTexture();
}

// --- Map ---

UIQuestMap::UIQuestMap() = default;

UIQuestMap::~UIQuestMap() {
    // Clearing the selection first means that no dying marker finds itself selected, and the
    // markers go while the map they point back to still exists.
    selected_ = nullptr;
    markers_.clear();
}

void UIQuestMap::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    bitmap_.LoadFromRecord(table.GetString("mapBitmap", ""));
    position_ = {static_cast<float>(table.GetInt("positionX", 0)), static_cast<float>(table.GetInt("positionY", 0))};
    std::vector<std::string> names;
    table.GetStringArray("mapMarkers", names);
    for (const std::string& name : names) {
        auto marker = std::make_unique<UIQuestMapMarker>(this);
        marker->LoadFromRecord(name);
        markers_.push_back(std::move(marker));
    }
}

void UIQuestMap::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    // The markers receive this point as their origin, so their record positions are relative to
    // the map's corner and move with it.
    const Vec2 at{origin.x + position_.x * scale.x, origin.y + position_.y * scale.y};
    bitmap_.Render(canvas, at, scale, 1.0f);
    for (const std::unique_ptr<UIQuestMapMarker>& marker : markers_) {
        marker->Render(canvas, at, scale, 1.0f);
    }
}

bool UIQuestMap::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                    Vec2 scale) {
    const Vec2 at{origin.x + position_.x * scale.x, origin.y + position_.y * scale.y};
    const bool onMap = RectContainsPoint(ScreenRect(bitmap_.GetRect(), at, {0.0f, 0.0f}, scale), {event.x, event.y});
    // The map enters itself before the markers are asked, so a marker under the pointer replaces
    // it. Where markers overlap, the later one has the last word, matching the drawing order.
    if (onMap && hitWidget != nullptr) {
        *hitWidget = this;
    }
    for (const std::unique_ptr<UIQuestMapMarker>& marker : markers_) {
        marker->HandlePointerEvent(event, at, hitWidget, scale);
    }
    return onMap;
}

void UIQuestMap::Update(uint32_t elapsedMs) {
    for (const std::unique_ptr<UIQuestMapMarker>& marker : markers_) {
        marker->Update(elapsedMs);
    }
}

// The first match in record order wins if several markers share a quest.
UIQuestMapMarker* UIQuestMap::FindMarkerForQuest(const QuestKey& key) const {
    for (const std::unique_ptr<UIQuestMapMarker>& marker : markers_) {
        if (marker->GetQuestKey() == key) {
            return marker.get();
        }
    }
    return nullptr;
}

void UIQuestMap::ReleaseResources() {
    bitmap_.ReleaseTexture();
    for (const std::unique_ptr<UIQuestMapMarker>& marker : markers_) {
        marker->ReleaseResources();
    }
}

void UIQuestMap::LoadResources() {
    bitmap_.ReloadTexture();
    for (const std::unique_ptr<UIQuestMapMarker>& marker : markers_) {
        marker->LoadResources();
    }
}

} // namespace GAME
