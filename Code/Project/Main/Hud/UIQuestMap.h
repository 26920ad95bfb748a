// The painted map of one part of the world in the quest book, with a marker for each quest told
// there. A marker stays hidden until the quest's scripts first update it; then it shows an icon
// for the quest's state (active, completed, selected), keeps the quest's current objective text
// and its objectives, and holds the conversation pack that the quest log's dialog tab plays.
// Tapping a marker selects its quest in the quest window. Quests reach their markers only through
// the named events "GameEvent_UpdateMapMarker" and "GameEvent_UpdateDialogTab". The quest window
// owns the three maps; a map owns its markers. Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Main/Hud/UIQuestBulletPoint.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UITextButtons.h"

#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Dialog;
class NpcDialogPak;
class Quest;
class UIQuestMap;
class UIWindowQuest;

/// A quest's key: the digest of its normalised file name, as the quest repository keys quests.
using QuestKey = UniqueId;

class UIQuestMapMarker : public UIWidget, public UIButtonListener {
public:
    explicit UIQuestMapMarker(UIQuestMap* map);
    ~UIQuestMapMarker() override;

    /// Reads "markerDescriptionTag", "positionX", "positionY", the three bitmap records, the
    /// overlay button, "questFile" and "dialogPakFile".
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// A press selects the marker's quest.
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    void OnUpdateMapMarker(const GameEvent_UpdateMapMarker& event);
    void OnUpdateDialogTab(const GameEvent_UpdateDialogTab& event);

    std::wstring GetDescriptionText() const;
    std::string GetDescriptionTag() const { return descriptionTag_; }
    std::wstring GetObjectiveText() const;
    const std::string& GetObjectiveTag() const { return objectiveTag_; }
    std::wstring GetButtonText() const { return overlay_.GetText(); }
    const std::vector<std::unique_ptr<UIQuestBulletPoint>>& GetBulletPoints() const { return bulletPoints_; }
    /// The current line of the conversation pack, or null.
    Dialog* GetDialog() const;
    /// Hides every objective, takes the tag as the objective text and shows the marker.
    void SetObjectiveTag(const std::string& tag);
    /// Makes this the map's selected marker when its quest is active.
    void Select();
    UIQuestBulletPoint* FindBulletPoint(const std::string& tag) const;

    const QuestKey& GetQuestKey() const { return questKey_; }
    const std::string& GetRecordName() const { return recordName_; }
    bool IsPendingSelection() const { return pendingSelection_; }
    /// The bitmap drawn now; the one the marker returns to when another is selected.
    const UIBitmap* GetShownBitmap() const { return shown_; }
    const UIBitmap* GetNormalBitmap() const { return normal_; }
    UIBitmapSingle& GetActiveBitmap() { return active_; }
    UIBitmapSingle& GetCompletedBitmap() { return completed_; }
    UIBitmapSingle& GetSelectedBitmap() { return selected_; }
    void ShowNormalBitmap() { shown_ = normal_; }
    void ReleaseResources() override;
    void LoadResources() override;

private:
    /// The quest of the key when the repository holds it.
    Quest* FindQuest() const;
    /// The quest exists and has started.
    bool IsQuestActive() const;
    Vec2 Position(Vec2 origin, Vec2 scale) const;

    QuestKey questKey_;
    std::string recordName_;
    std::string descriptionTag_;
    std::string objectiveTag_;
    Vec2 position_{0.0f, 0.0f};
    UIBitmap* normal_ = nullptr;
    UIBitmap* shown_ = nullptr;
    UIBitmapSingle active_;
    UIBitmapSingle completed_;
    UIBitmapSingle selected_;
    UIButtonCtrlMomentary buttons_;
    UIButtonHiddenText overlay_;
    UIQuestMap* map_ = nullptr;
    bool pendingSelection_ = false;
    std::unique_ptr<NpcDialogPak> dialogPak_;
    std::vector<std::unique_ptr<UIQuestBulletPoint>> bulletPoints_;
    UpdateMapMarkerHandler<UIQuestMapMarker> updateHandler_;
    UpdateDialogTabHandler<UIQuestMapMarker> dialogTabHandler_;
};

class UIQuestMap : public UIWidget {
public:
    UIQuestMap();
    ~UIQuestMap() override;

    /// Reads "mapBitmap", "positionX", "positionY" and the "mapMarkers" list.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Every marker hears the event; the map answers whether the point lies on its picture.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    void ReleaseResources() override;
    void LoadResources() override;

    UIQuestMapMarker* GetSelectedMarker() const { return selected_; }
    void SetSelectedMarker(UIQuestMapMarker* marker) { selected_ = marker; }
    void SetOwnerWindow(UIWindowQuest* window) { window_ = window; }
    UIWindowQuest* GetOwnerWindow() const { return window_; }
    bool HasMarkerForQuest(const QuestKey& key) const { return FindMarkerForQuest(key) != nullptr; }
    UIQuestMapMarker* FindMarkerForQuest(const QuestKey& key) const;
    const std::vector<std::unique_ptr<UIQuestMapMarker>>& GetMarkers() const { return markers_; }
    UIBitmapSingle& GetMapBitmap() { return bitmap_; }
    Vec2 GetPosition() const { return position_; }

private:
    Vec2 position_{0.0f, 0.0f};
    UIBitmapSingle bitmap_;
    UIQuestMapMarker* selected_ = nullptr;
    std::vector<std::unique_ptr<UIQuestMapMarker>> markers_;
    UIWindowQuest* window_ = nullptr;
};

} // namespace GAME
