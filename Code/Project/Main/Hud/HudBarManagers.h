// The small helpers behind the HUD's bars: each of the health, mana and experience helpers
// computes the fill of its bar from the player it names and can draw the bar's figures (current
// and maximum, laid out by a localised format) centred 50 layout units below the bar; the string
// helper draws a text tag's text below a rectangle, or above it when below would leave the screen.
// All four draw through the rollover render-function interface. The HUD owns one of each, gives
// them its font and its player and asks the bar helpers for their fills every update.
// Main thread only.
#pragma once

#include "Main/Widgets/UIRollOverManager.h"

#include <cstdint>
#include <string>

namespace GAME {

class Player;

/// Shared by the three bar helpers: the player whose figures they show.
class HudBarManagerBase : public UIRollOverRenderFunction {
public:
    void SetTargetId(uint32_t id) { targetId_ = id; }
    uint32_t GetTargetId() const { return targetId_; }

protected:
    Player* FindTarget() const;
    /// Draws the text centred 50 layout units below the centre of the rectangle.
    void DrawBelow(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect, const std::wstring& text) const;

    uint32_t targetId_ = 0;
};

/// "LifeDisplayFormat" with the life for display and the maximum life.
class HealthBarManager : public HudBarManagerBase {
public:
    void Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) override;
    /// Life / maximum life; 0 with no player or no maximum.
    float GetFraction() const;
};

/// "ManaDisplayFormat" with the mana, the maximum mana and the reserved mana.
class ManaBarManager : public HudBarManagerBase {
public:
    void Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) override;
    /// Mana / maximum mana; 0 with no player or no maximum.
    float GetFraction() const;
    /// The reserved mana (character attribute 8) / maximum mana, for the reserve bar.
    float GetSecondaryFraction() const;
};

/// "ExperienceDisplayFormat" with the experience and the experience of the next level.
class ExperienceBarManager : public HudBarManagerBase {
public:
    void Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) override;
    /// The progress through the current level; 100 (a full bar) at the level cap.
    float GetFraction() const;
};

/// Draws the text of a tag 50 units below a rectangle's centre, or 50 above when that point
/// leaves the screen rectangle.
class RenderString : public UIRollOverRenderFunction {
public:
    void SetTextTag(const std::string& tag) { tag_ = tag; }
    void Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) override;
    /// Renders the given tag.
    void RenderTag(GraphicsCanvas& canvas, Vec2 origin, const std::string& tag, const Rect& rect) const;

    void SetScreenRect(const Rect& rect) { screen_ = rect; }
    const Rect& GetScreenRect() const { return screen_; }
    /// Where the text of a rectangle goes (before truncation).
    Vec2 TextPoint(Vec2 origin, const Rect& rect) const;

private:
    std::string tag_;
    Rect screen_{};
};

} // namespace GAME
