// The row of small skill icons on the HUD that shows the effects running on the player: its own
// active skills (toggled or timed self buffs, auras) and the buffs others have put on it. The row
// follows the skill system every frame; the game rules can also add or remove an icon through the
// HUD. A touched icon describes its skill. The HUD owns the row. Main thread only.
#pragma once

#include "Main/Widgets/UIButton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class InGameUI;
class UIStatusEffectIcons;

/// One icon: the skill's picture, 30 x 30 units; it leaves the row at the first update in which
/// its effect was not reported again.
class UISkillStatusIcon : public UIButton {
public:
    static constexpr float kSize = 30.0f;

    UISkillStatusIcon(uint32_t skillId, UIStatusEffectIcons& owner);

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    /// Clears the refreshed flag, or takes the icon out of its row (which deletes it).
    void Update(uint32_t elapsedMs) override;
    void GetRolloverText(RolloverContent& content) override;
    /// Status icons never flash.
    bool ShowsFocusHighlight() const override { return false; }

    uint32_t GetSkillId() const { return skillId_; }
    void SetRefreshed() { refreshed_ = true; }
    bool IsRefreshed() const { return refreshed_; }

private:
    uint32_t skillId_;
    bool refreshed_ = true;
    UIStatusEffectIcons& owner_;
};

class UIStatusEffectIcons : public UIWidget {
public:
    /// Reads "activeHudAreaX/Y", "activeHudAreaSizeX/Y" and "iconHorizSpace".
    void LoadFromRecord(const std::string& recordName) override;
    void Update(uint32_t elapsedMs) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    Rect GetRect() const override { return area_; }

    void SetInGameUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    /// The player whose effects are shown (the in-game root's player where one is given).
    void SetPlayer(uint32_t playerId) { playerId_ = playerId; }
    /// Refreshes the skill's icon, or appends one when the skill exists.
    void AddOrRefresh(uint32_t skillId);
    /// Deletes the first icon of the skill.
    void Remove(uint32_t skillId);
    /// Takes the icon out of the row and deletes it.
    void RemoveIcon(const UISkillStatusIcon* icon);
    /// True when the point (screen pixels) lies on an icon.
    bool HitTest(Vec2 point, Vec2 origin, Vec2 scale) const;

    const std::vector<std::unique_ptr<UISkillStatusIcon>>& GetIcons() const { return icons_; }
    int32_t GetIconGap() const { return iconGap_; }

private:
    uint32_t CurrentPlayerId() const;

    std::vector<std::unique_ptr<UISkillStatusIcon>> icons_;
    Rect area_{};
    int32_t iconGap_ = 0;
    InGameUI* inGameUI_ = nullptr;
    uint32_t playerId_ = 0;
    /// Set while the row walks its icons, so that an icon removing itself does not skip the next.
    size_t walkIndex_ = 0;
    bool walking_ = false;
};

} // namespace GAME
