// The column of small status portraits on the HUD: one for each pet of the local player whose
// record asks for one, then one for each other member of the local player's party. A portrait
// shows a frame, an icon that turns red for half a second when its character loses life and grey
// when it is dead, the health and mana bars, the name, a player's level and an icon per buff that
// affects the character. A tap on a pet's portrait toggles its banner; a long press opens a menu of
// actions on the pet or player; a release on a portrait while a hot-slot skill waits for its target
// uses the skill on that character.
// UIStatusManager is owned by the player HUD, which loads it from the record its "hudStatusManager"
// key names and updates, draws and offers it pointer events every frame; it alone creates and
// deletes the portraits (UIStatusWidget), each of which owns its open menu. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIDropMenu.h"
#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class Character;
class UIPlayerHud;
class UIStatusManager;

class UIStatusWidget : public UIWidgetWindow, public UIDropMenuListener {
public:
    static constexpr const char* kRecord = "Records/InGameUI/HUDStatus/HUDStatus.dbr";
    static constexpr const char* kPlayerIcon = "InGameUI/HudPartyPlayerIcon01.tex";
    static constexpr const char* kPlayerDeadIcon = "InGameUI/HudPartyGrayPlayerIcon01.tex";
    static constexpr const char* kPlayerHurtIcon = "InGameUI/HudPartyRedPlayerIcon01.tex";
    static constexpr const char* kMenuTitleStyle = "Records/UI/FontStyles/DropTitleA.dbr";
    static constexpr const char* kMenuClassStyle = "Records/UI/FontStyles/DropTitleB.dbr";
    static constexpr int32_t kHurtMs = 500;
    /// A finger held longer than this opens the menu.
    static constexpr int32_t kLongPressMs = 200;
    static constexpr float kBuffIconSize = 20.0f;
    /// The message type of the portraits' refusals.
    static constexpr int32_t kMessageType = 12;

    /// Reads the portrait record.
    UIStatusWidget(UIStatusManager* manager, UIPlayerHud* hud, bool isPet);
    ~UIStatusWidget() override;

    /// The portrait reads its record when it is made.
    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    /// Describes the buff under the finger.
    void GetRolloverText(RolloverContent& content) override;
    void OnItemSelected(const std::string& tag) override;
    /// The menu closed from inside its own pointer handler: it is deleted once that has returned.
    void OnMenuClosed() override;
    /// The open menu, if any, above every portrait.
    void RenderMenu(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha);

    /// A pet's portrait takes its two icons from the monster's record.
    void SetTarget(uint32_t objectId);
    /// Opens the menu at the point (relative to the portrait), closing any other portrait's menu.
    void OpenMenu(Vec2 position);
    /// Deletes the open menu, if any.
    void CloseMenu();

    uint32_t GetTarget() const { return targetId_; }
    bool IsPet() const { return isPet_; }
    bool IsDead() const { return isDead_; }
    bool IsHighlighted() const { return highlighted_; }
    int32_t GetHurtTimer() const { return hurtTimerMs_; }
    bool HasOpenMenu() const { return menu_ != nullptr; }
    UIDropMenu* GetMenu() const { return menu_.get(); }
    const Rect& GetHealthFill() const { return healthFill_; }
    const Rect& GetManaFill() const { return manaFill_; }
    const Rect& GetHealthBacking() const { return healthBacking_; }
    const Rect& GetManaBacking() const { return manaBacking_; }
    const Rect& GetHitRect() const { return hitRect_; }
    const std::wstring& GetNameText() const { return nameText_.GetText(); }
    const std::wstring& GetLevelText() const { return levelText_.GetText(); }
    size_t GetBuffCount() const { return buffEntries_.size(); }
    /// The fill's share of its backing: value / maximum held to 0..1; 0 when either is 0 or a
    /// figure is not a number.
    static float BarFraction(float value, float maximum);

private:
    struct BuffEntry {
        Rect rect{};
        uint32_t skillId = 0;
    };
    void RebuildBuffs(Character& character);
    void ResetBars(const Rect& health, const Rect& mana);
    void ApplyFigures(float life, float maxLife, float mana, float maxMana);
    void SetName(const std::wstring& name);
    bool HandleTargeting(const InputDevice::PointerEvent& event, bool& consumed);

    bool isPet_ = false;
    bool isDead_ = false;
    float sizeFactor_ = 1.0f;
    uint32_t targetId_ = 0;
    UIStatusManager* manager_ = nullptr;
    UIBitmap playerBackground_;
    UIBitmap petBackground_;
    UIBitmap petHighlight_;
    Vec2 highlightOffset_{0.0f, 0.0f};
    UIBitmap petHurtIcon_;
    UIBitmap petIcon_;
    UIBitmap playerIcon_;
    UIBitmap playerDeadIcon_;
    UIBitmap playerHurtIcon_;
    bool highlighted_ = false;
    std::unique_ptr<UIDropMenu> menu_;
    /// A menu that closed itself, kept until its handler has returned.
    std::unique_ptr<UIDropMenu> closedMenu_;
    int32_t hurtTimerMs_ = 0;
    Vec2 buffOrigin_{0.0f, 0.0f};
    float buffSeparation_ = 0.0f;
    float lastLife_ = 0.0f;
    UITextString levelText_;
    UITextString nameText_;
    Rect playerHealthBar_{};
    Rect playerManaBar_{};
    Rect petHealthBar_{};
    Rect petManaBar_{};
    Rect healthBacking_{};
    Rect manaBacking_{};
    Rect healthFill_{};
    Rect manaFill_{};
    Rect hitRect_{};
    Vec2 lastScale_{1.0f, 1.0f};
    std::vector<std::unique_ptr<UIBitmap>> buffIcons_;
    std::vector<BuffEntry> buffEntries_;
    int32_t hoveredBuff_ = -1;
    UIPlayerHud* hud_ = nullptr;
};

class UIStatusManager : public UIWidgetWindow {
public:
    static constexpr float kDefaultOriginY = 120.0f;
    static constexpr float kDefaultDistance = 48.0f;

    UIStatusManager() = default;
    ~UIStatusManager() override;

    void SetPlayerHud(UIPlayerHud* hud) { hud_ = hud; }
    UIPlayerHud* GetPlayerHud() const { return hud_; }

    /// Reads the panel origin and the step between portraits.
    void LoadFromRecord(const std::string& recordName) override;
    /// Party portraits, then pet portraits, each list while shown; then the open menus.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Party portraits first, then pets, shown or not.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    /// Keeps the portraits in step with the pets and the party, places and updates them.
    void Update(uint32_t elapsedMs) override;

    void TogglePets() { showPets_ = !showPets_; }
    void ToggleParty() { showParty_ = !showParty_; }
    /// Deletes the open menu of every portrait.
    void CloseMenus();

    const std::vector<std::unique_ptr<UIStatusWidget>>& GetPetWidgets() const { return pets_; }
    const std::vector<std::unique_ptr<UIStatusWidget>>& GetPartyWidgets() const { return party_; }
    bool IsShowingPets() const { return showPets_; }
    bool IsShowingParty() const { return showParty_; }
    Vec2 GetPanelOrigin() const { return panelOrigin_; }
    float GetPanelDistance() const { return panelDistance_; }

private:
    void RefreshPets();
    void RefreshParty();

    std::vector<std::unique_ptr<UIStatusWidget>> pets_;
    std::vector<std::unique_ptr<UIStatusWidget>> party_;
    Vec2 panelOrigin_{0.0f, kDefaultOriginY};
    float panelDistance_ = kDefaultDistance;
    bool showPets_ = true;
    bool showParty_ = true;
    UIPlayerHud* hud_ = nullptr;
};

} // namespace GAME
