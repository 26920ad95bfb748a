// The world map, the travel window: opened when the local player uses a travel stone or a portal
// of his party, it shows the map picture of one of four lands and over it a panel for each zone of
// that land, listing the stones he has woken in the current difficulty and the open portals of
// his party. Four tabs switch between the lands; the tabs of lands 1 to 3 stay hidden until he has
// reached them. The HUD owns the window, loads it once from
// "Records/InGameUI/TeleportMap/TeleportMap.dbr" and opens it from its handler of
// "GameEvent_ActivateTeleportMenu". Main thread only.
#pragma once

#include "Engine/Core/GameEvents.h"
#include "Main/Hud/UIZoneWidget.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class UIWorldMap : public UIWidgetWindow, public UIButtonListener {
public:
    static constexpr const char* kRecord = "Records/InGameUI/TeleportMap/TeleportMap.dbr";
    static constexpr int32_t kActCount = 4;
    static constexpr float kPanelWidthMargin = 10.0f;

    /// The record keys of one land, formed from its key word.
    struct ActKeys {
        const char* mapImage;
        const char* bitmap;
        const char* button;
        const char* textActive;
        const char* textUnactive;
        /// The trigger token that unlocks the land's tab; null for the first, always open.
        const char* unlockToken;
    };
    static const std::array<ActKeys, kActCount> kActKeys;

    UIWorldMap();
    ~UIWorldMap() override;

    /// Builds the window; an empty name does nothing.
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void LoadResources() override;
    void ReleaseResources() override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// While open, the window base's pinch zoom and pan; while closed, not consumed.
    bool HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) override;
    void Update(uint32_t elapsedMs) override;
    /// While open, clicks the close button and answers true.
    bool HandleCancel() override;
    /// Opening shows the land the local player stands in.
    void SetOpen(bool open) override;
    void OnButtonEvent(int32_t kind, UIButton* button) override;

    /// The shrine or portal the window was opened through; its portal is not offered.
    void SetSourceObjectId(uint32_t id) { sourceObjectId_ = id; }
    uint32_t GetSourceObjectId() const { return sourceObjectId_; }
    void CreateZoneWidgets();
    void RefreshDestinations();

    void OnCreatureDeath(const GameEvent_CreatureDeath& event);

    int32_t GetCurrentAct() const { return currentAct_; }
    bool IsActReached(int32_t act) const { return actReached_[static_cast<size_t>(act)]; }
    /// Whether the act's tab is shown (picture visible, button not hidden).
    bool IsActTabShown(int32_t act) const;
    const std::vector<std::unique_ptr<UIZoneWidget>>& GetZones(int32_t act) const {
        return zoneLists_[static_cast<size_t>(act)];
    }
    UIZoneWidget* FindZoneWidget(const std::string& zoneRecordName) const;
    UIButtonStatic& GetTabButton(int32_t act) { return tabButtons_[static_cast<size_t>(act)]; }
    UIButtonStatic& GetCloseButton() { return closeButton_; }
    void SetHoveredDestinationText(const std::wstring& text) { hoveredText_ = text; }
    const std::wstring& GetHoveredDestinationText() const { return hoveredText_; }

private:
    /// Shows or hides a land's tab picture, button and texts.
    void ShowActTab(size_t act, bool shown);
    void LayoutPanels(uint32_t elapsedMs);

    uint32_t sourceObjectId_ = 0;
    int32_t currentAct_ = 0;
    std::string backgroundName_;
    UIBitmap background_;
    UITextStaticString windowTitle_;
    UIButtonCtrlMomentary closeGroup_;
    UIButtonCtrlRadio tabGroup_;
    std::array<UIBitmapSingle, kActCount> tabPictures_;
    std::array<UIButtonStatic, kActCount> tabButtons_;
    std::array<UITextStaticString, kActCount> tabTextsActive_;
    std::array<UITextStaticString, kActCount> tabTextsUnactive_;
    UITextStaticString destinationTitle_;
    UIButtonStatic closeButton_;
    float mapImageX_ = 0.0f;
    float mapImageY_ = 0.0f;
    float destinationCenterX_ = 0.0f;
    float destinationCenterY_ = 0.0f;
    std::wstring hoveredText_;
    std::string destinationStyle_;
    std::array<std::string, kActCount> mapImageNames_;
    std::array<std::unique_ptr<UIBitmap>, kActCount> mapImages_;
    std::array<bool, kActCount> actReached_{};
    /// Zone record name to its panel, not owning.
    std::map<std::string, UIZoneWidget*> zoneIndex_;
    std::array<std::vector<std::unique_ptr<UIZoneWidget>>, kActCount> zoneLists_;
    CreatureDeathHandler<UIWorldMap> deathHandler_;
};

} // namespace GAME
