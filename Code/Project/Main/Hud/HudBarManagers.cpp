/*
 * Turns a player's life, mana and experience into bar fills and centred texts. Each call looks the
 * player up afresh from a stored id, and without a player it draws nothing or returns 0. The
 * figures go through a localised format and then through one drawing helper, which places them
 * around a single point. The fill methods are independent of the drawing, so either can be called
 * without the other.
 */
#include "Main/Hud/HudBarManagers.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Attributes/ExperienceLevelControl.h"
#include "Game/Characters/Player.h"
#include "Main/Widgets/UILayout.h"

#include <cmath>

namespace GAME {

namespace {

// These numbers are passed to GetAttribute as they stand, so they have to agree with the attribute
// numbering of the character.
constexpr int32_t kMaxLifeAttribute = 4;
constexpr int32_t kMaxManaAttribute = 5;
constexpr int32_t kReservedManaAttribute = 8;
/// The texts stand this far below (or above) the centre of their rectangle.
constexpr float kTextDistance = 50.0f;
/// A bar shows anything above 1 as full.
constexpr float kFullBar = 100.0f;

void DrawCentred(GraphicsCanvas& canvas, const FontStyle* style, const CanvasColor& colour, Vec2 point,
                 const std::wstring& text) {
    // Without a font style there is no font or size to draw with, so the text is skipped.
    if (style == nullptr) {
        return;
    }
    // A rectangle of zero size acts as the anchor point. Truncation puts it on whole pixels, so
    // 412.7 becomes 412. The colour's own alpha is ignored below and the text is drawn opaque.
    const Rect point0{std::trunc(point.x), std::trunc(point.y), 0.0f, 0.0f};
    canvas.RenderTextAligned({colour[0], colour[1], colour[2], 1.0f}, text, style->font, style->size, 2, 2,
                             style->dropShadow, point0, style->shadowDistance, style->attributes, style->filter);
}

} // namespace

Player* HudBarManagerBase::FindTarget() const {
    // Id 0 means no player. Looking the id up on each call avoids keeping a pointer that could
    // outlive the player, so callers must test for null.
    return targetId_ == 0 ? nullptr : ObjectManager::Instance().GetObject<Player>(targetId_);
}

void HudBarManagerBase::DrawBelow(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect,
                                  const std::wstring& text) const {
    const Vec2 point{rect.x + rect.width * 0.5f + origin.x, rect.y + kTextDistance + rect.height * 0.5f + origin.y};
    DrawCentred(canvas, fontStyle_, colour_, point, text);
}

void HealthBarManager::Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) {
    const Player* player = FindTarget();
    if (player == nullptr) {
        return;
    }
    // The conversion drops the fraction: a maximum of 250.9 is shown as 250, while GetFraction
    // divides by the full value.
    const auto maximum = static_cast<int32_t>(player->GetAttribute(kMaxLifeAttribute));
    DrawBelow(canvas, origin, rect,
              LocalizationManager::Instance().Format("LifeDisplayFormat", player->GetLifeForDisplay(), maximum));
}

float HealthBarManager::GetFraction() const {
    const Player* player = FindTarget();
    if (player == nullptr) {
        return 0.0f;
    }
    const float maximum = player->GetAttribute(kMaxLifeAttribute);
    // The test for a positive maximum keeps the division from meeting zero. The result is not
    // clamped here.
    return maximum > 0.0f ? player->GetLife() / maximum : 0.0f;
}

void ManaBarManager::Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) {
    const Player* player = FindTarget();
    if (player == nullptr) {
        return;
    }
    DrawBelow(canvas, origin, rect,
              LocalizationManager::Instance().Format("ManaDisplayFormat", player->GetMana(),
                                                     player->GetAttribute(kMaxManaAttribute),
                                                     player->GetAttribute(kReservedManaAttribute)));
}

float ManaBarManager::GetFraction() const {
    const Player* player = FindTarget();
    if (player == nullptr) {
        return 0.0f;
    }
    const float maximum = player->GetAttribute(kMaxManaAttribute);
    return maximum > 0.0f ? player->GetMana() / maximum : 0.0f;
}

float ManaBarManager::GetSecondaryFraction() const {
    const Player* player = FindTarget();
    if (player == nullptr) {
        return 0.0f;
    }
    const float maximum = player->GetAttribute(kMaxManaAttribute);
    // Reserved mana is divided by the same maximum as in GetFraction, so both fills share one
    // scale: 30 reserved of 120 gives 0.25.
    return maximum > 0.0f ? player->GetAttribute(kReservedManaAttribute) / maximum : 0.0f;
}

void ExperienceBarManager::Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) {
    const Player* player = FindTarget();
    if (player == nullptr) {
        return;
    }
    DrawBelow(canvas, origin, rect,
              LocalizationManager::Instance().Format("ExperienceDisplayFormat", player->GetExperience(),
                                                     player->GetNextLevelExperience()));
}

float ExperienceBarManager::GetFraction() const {
    Player* player = FindTarget();
    if (player == nullptr) {
        return 0.0f;
    }
    // At the level cap the method returns before the level bounds are read.
    if (player->GetExperienceControl().IsMaxLevel()) {
        return kFullBar;
    }
    const auto start = static_cast<double>(player->GetLevelStartExperience());
    const auto next = static_cast<double>(player->GetNextLevelExperience());
    const auto experience = static_cast<double>(player->GetExperience());
    // Progress counts from the start of the level, not from zero: with a start of 1000, a next
    // level at 3000 and 1500 experience, the fill is 500 / 2000 = 0.25. Doubles keep the
    // differences of large totals exact where floats would round them. An empty or reversed span
    // gives 0.
    return next - start > 0.0 ? static_cast<float>((experience - start) / (next - start)) : 0.0f;
}

Vec2 RenderString::TextPoint(Vec2 origin, const Rect& rect) const {
    Vec2 point{rect.x + rect.width / 2.0f + origin.x, rect.y + kTextDistance + rect.height / 2.0f + origin.y};
    // Only y changes when the lower point is off the screen, and the upper point is not tested
    // again. With a screen 1080 high, no origin offset and a rectangle at y 1020 of height 40, the
    // lower point is 1090, so the text goes to 990.
    if (!RectContainsPoint(screen_, point)) {
        point.y = rect.y - kTextDistance + rect.height / 2.0f + origin.y;
    }
    return point;
}

void RenderString::Render(GraphicsCanvas& canvas, Vec2 origin, const Rect& rect) {
    RenderTag(canvas, origin, tag_, rect);
}

void RenderString::RenderTag(GraphicsCanvas& canvas, Vec2 origin, const std::string& tag, const Rect& rect) const {
    DrawCentred(canvas, fontStyle_, colour_, TextPoint(origin, rect),
                LocalizationManager::Instance().Format("SimpleStringFormat", tag));
}

} // namespace GAME
