/*
 * Draws a panel for one actor: a framed name and, below it, a strip with the level and the life
 * and mana bars. SetTarget stores the actor's id, BuildText sizes name and frame from its text,
 * Update advances the fade and refreshes the text, and Render draws the result. The actor is
 * looked up by id at each use, so no pointer to it is held between frames. Frame and name are
 * drawn into a surface that later frames reuse until redraw_ is set, while the strip is drawn anew
 * in each Render. The fade fields are shared, and CurrentAlpha turns them into an opacity.
 */
#include "Main/Hud/UIActorDescription.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/NpcMerchant.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameConstants.h"
#include "Main/Widgets/UILayout.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// 8-bit RGBA without depth for the cached name image.
constexpr int32_t kSurfaceColourFormat = 2;
constexpr int32_t kSurfaceDepthFormat = 0;
constexpr uint32_t kFlipVertically = 0x1;

void Piece(UIBitmap& bitmap, const char* texture) {
    bitmap.SetBitmap(texture);
}

float Width(const UIBitmap& bitmap) {
    return bitmap.GetRect().width;
}

} // namespace

UIActorDescription::UIActorDescription()
    : health_(kBarLength, "UI/UI_GenericSmallBox_Health.tex", "UI/UI_GenericSmallBox_HealthEmpty.tex"),
      mana_(kBarLength, "UI/UI_GenericSmallBox_Mana.tex", "UI/UI_GenericSmallBox_ManaEmpty.tex") {
    frame_.SetTextures(UIStretchyBitmapBorders::kGenericBox);
    name_.SetStyle(kNameStyle);
    name_.SetWordWrap(true);
    name_.SetCentered(true, false);
    level_.SetStyle(kLevelStyle);
    level_.SetWordWrap(false);
    level_.SetCentered(true, false);
    level_.SetWidth(kLevelWidth, false);
    level_.SetBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    Piece(bevelRight_, "UI/UI_GenericBox_BevelR.tex");
    Piece(bevelLeft_, "UI/UI_GenericBox_Bevel.tex");
    Piece(levelLeft_, "UI/UI_GenericBox_Level.tex");
    Piece(levelRight_, "UI/UI_GenericBox_Level.tex");
    Piece(fillerLeft_, "UI/UI_GenericBox_FillerLeft.tex");
    Piece(fillerRight_, "UI/UI_GenericBox_FillerRight.tex");
    Piece(smallLeft_, "UI/UI_GenericSmallBox_Left.tex");
    smallMiddle_.SetBitmap("UI/UI_GenericSmallBox_Middle.tex");
    smallMiddle_.SetFlexWidth(kMiddleWidth);
    Piece(smallRight_, "UI/UI_GenericSmallBox_Right.tex");
    // The name starts where the frame's upper left corner piece ends, so the frame needs its
    // textures before this size is read.
    const Rect corner = frame_.GetUpperLeftBitmap().GetRect();
    name_.SetPosition({corner.width, corner.height});
}

UIActorDescription::~UIActorDescription() = default;

void UIActorDescription::ReleaseSurface(GraphicsCanvas& canvas) {
    canvas.DestroySurface(surface_);
    // Makes the next Render that has an actor draw the frame and name into a new surface.
    redraw_ = true;
}

void UIActorDescription::LoadBackgroundColor(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    const CanvasColor colour{table.GetFloat("backgroundColorRed", 0.0f), table.GetFloat("backgroundColorGreen", 0.0f),
                             table.GetFloat("backgroundColorBlue", 0.0f), table.GetFloat("backgroundColorAlpha", 0.0f)};
    name_.SetBackgroundColor(colour);
    // Kept apart from the colour because Render sets the background alpha again when it draws the
    // name image.
    backgroundAlpha_ = colour[3];
}

// The strip's unscaled width. The six bitmap widths are summed before the fraction is dropped, and
// the stretched middle counts with its fixed width. BuildText uses the result as the least panel
// width; HitTest and Render centre the strip with it.
int32_t UIActorDescription::StripWidth() const {
    return static_cast<int32_t>(Width(bevelLeft_) + Width(bevelRight_) + Width(levelLeft_) + Width(levelRight_) +
                                Width(smallLeft_) + Width(smallRight_)) +
           kMiddleWidth;
}

Actor* UIActorDescription::FindActor() const {
    return target_ != 0 ? ObjectManager::Instance().GetObject<Actor>(target_) : nullptr;
}

float UIActorDescription::Ratio(float value, float maximum) {
    // Written as a negated comparison so that a NaN maximum gives 0 as well as a zero or negative
    // one. A value of 30 out of 120 gives 0.25, and 150 out of 120 is held at 1.
    if (!(maximum > 0.0f)) {
        return 0.0f;
    }
    return std::clamp(value / maximum, 0.0f, 1.0f);
}

// Players show their name and, if there is one, their class after " ~ "; merchants show their
// title; other actors show their display name. The order of the casts decides which text wins.
std::wstring UIActorDescription::NameText(const Actor& actor) {
    LocalizationManager& texts = LocalizationManager::Instance();
    std::wstring text;
    const auto* character = dynamic_cast<const Character*>(&actor);
    if (const auto* player = dynamic_cast<const Player*>(&actor)) {
        text = player->GetPlayerName();
        if (const std::wstring title = player->GetClassName(); !title.empty()) {
            text += L" ~ " + title;
        }
    } else if (const auto* merchant = dynamic_cast<const NpcMerchant*>(&actor)) {
        text = merchant->GetTitle();
    } else {
        text = actor.GetDisplayName(false);
    }
    // Characters other than players get their races appended after a "^n" code, joined by " - ",
    // so two races read "A - B". An actor that is no character, or has no races, gets no addition.
    if (character != nullptr && dynamic_cast<const Player*>(&actor) == nullptr &&
        !character->GetRacialProfiles().empty()) {
        text += L"^n^b";
        bool first = true;
        for (const std::string& race : character->GetRacialProfiles()) {
            if (!first) {
                text += L" - ";
            }
            first = false;
            text += texts.Format("SimpleStringFormat", std::string(GetRaceTag(race)));
        }
    }
    return text;
}

void UIActorDescription::BuildText() {
    const Actor* actor = FindActor();
    if (actor == nullptr) {
        return;
    }
    const std::wstring text = NameText(*actor);
    std::vector<std::wstring> lines;
    // Wrapped against the screen width only to learn the line count and the widest line; name_
    // receives the unwrapped text and wraps it itself.
    WrapTextWithStyle(text, lines, name_.GetStyleName(), static_cast<int32_t>(CurrentScreenSize().x), -1, true);
    // Starting from the strip's width keeps a short name from making the panel narrower than the
    // strip below it: a strip of 200 and a widest line of 180 give 200.
    int32_t width = StripWidth();
    for (const std::wstring& line : lines) {
        width = std::max(width, name_.MeasureString(line));
    }
    name_.SetText(text);
    name_.SetWidth(width + 2, false);
    // At least one line is counted, so the panel keeps its height when wrapping yields nothing.
    // Two lines at font size 16 ask for a height of 33.
    const int32_t count = std::max<int32_t>(1, static_cast<int32_t>(lines.size()));
    name_.SetHeight(name_.GetFontSize() * count + 1, true);
    frame_.SetRect({0.0f, 0.0f, static_cast<float>(name_.GetWidth() - 1), static_cast<float>(name_.GetHeight() - 1)});
    if (const auto* character = dynamic_cast<const Character*>(actor)) {
        level_.SetText(std::to_wstring(character->GetLevel()));
    }
}

// Restarts the clock with an end opacity of 0, which is the value CurrentAlpha falls back to once
// the time has run out.
void UIActorDescription::StartFadeOut() {
    baseOpacity_ = 0.0f;
    fadeOutDirection_ = true;
    fadeIn_ = false;
    elapsed_ = 0;
    fadeOut_ = true;
}

// A non-zero id shows the panel at full opacity at once and cancels a running fade. An id of 0
// starts the fade-out and keeps the target, so the actor stays visible while fading; a second 0
// during that fade clears the target immediately.
void UIActorDescription::SetTarget(uint32_t objectId) {
    if (objectId != 0 || fadeOut_) {
        baseOpacity_ = 1.0f;
        fadeIn_ = false;
        fadeOut_ = false;
        fadeOutDirection_ = true;
        target_ = objectId;
        // Only a change of target discards the cached image; naming the same actor again reuses
        // it.
        if (objectId != lastTarget_) {
            redraw_ = true;
        }
        lastTarget_ = objectId;
        BuildText();
        return;
    }
    StartFadeOut();
}

void UIActorDescription::SetFading(bool out) {
    // Asking for the current direction again must not reset the clock, or a call in each frame
    // would hold the fade at its start.
    if (out == fadeOutDirection_) {
        return;
    }
    fadeOutDirection_ = out;
    fadeIn_ = false;
    fadeOut_ = false;
    elapsed_ = 0;
    (out ? fadeOut_ : fadeIn_) = true;
}

void UIActorDescription::Update(int32_t elapsedMs) {
    elapsed_ += elapsedMs;
    if (elapsed_ >= fadeDuration_) {
        // The target is dropped only when a fade-out has run its time, after which FindActor finds
        // nothing and the panel is no longer drawn.
        if (fadeOut_) {
            target_ = 0;
        }
        fadeIn_ = false;
        fadeOut_ = false;
    }
    if (FindActor() == nullptr) {
        return;
    }
    // Each update starts a fade-out unless one is running, so the panel stays up only while
    // SetTarget keeps being called with the actor's id.
    if (!fadeOut_) {
        StartFadeOut();
    }
    BuildText();
}

float UIActorDescription::CurrentAlpha(bool* blended) const {
    // Blending depends on the direction as well as on a running fade, so a panel at full opacity
    // can still be drawn blended.
    bool blend = fadeOutDirection_;
    float alpha = baseOpacity_;
    // The first test guards the division below. Past the duration the opacity is baseOpacity_
    // itself.
    if (fadeDuration_ != 0 && elapsed_ < fadeDuration_) {
        const float t = static_cast<float>(elapsed_) / static_cast<float>(fadeDuration_);
        if (fadeIn_) {
            alpha = baseOpacity_ + (1.0f - baseOpacity_) * t;
            blend = true;
        } else if (fadeOut_) {
            // Runs from 1 down to baseOpacity_: with a base of 0, a quarter of the time gives
            // 0.75.
            alpha = 1.0f - (1.0f - baseOpacity_) * t;
            blend = true;
        }
    }
    if (blended != nullptr) {
        *blended = blend;
    }
    return alpha;
}

Vec2 UIActorDescription::BarRatios() const {
    const Actor* actor = FindActor();
    const auto* character = dynamic_cast<const Character*>(actor);
    // Covers both a missing actor and one that is no character, since a cast of null gives null.
    if (character == nullptr) {
        return {0.0f, 0.0f};
    }
    // A mirage image shows the life and mana of the character it copies, while that one exists.
    if (const auto* monster = dynamic_cast<const Monster*>(character); monster != nullptr) {
        if (const auto* source = ObjectManager::Instance().GetObject<Character>(monster->GetHealthDisplaySource())) {
            character = source;
        }
    }
    return {Ratio(character->GetLife(), character->GetMaxLife()), Ratio(character->GetMana(), character->GetMaxMana())};
}

bool UIActorDescription::HitTest(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale) const {
    const Rect outer = frame_.GetOuterRect();
    const float fw = outer.width;
    const float fh = outer.height;
    // The position is the middle of the panel's top edge, so half the scaled width is taken off to
    // reach the left side.
    const float x0 = position.x - fw * scale.x / 2.0f;
    const Rect panel{x0, position.y, fw * scale.x, fh * scale.y};
    const Vec2 point{event.x, event.y};
    if (RectContainsPoint(panel, point)) {
        return true;
    }
    if (nameOnly_) {
        return false;
    }
    // Both halves are cut to whole units before scaling, as in Render: a frame 301 wide with a
    // strip of 200 starts the strip at 150 - 100 = 50.
    const float stripX = static_cast<float>(static_cast<int32_t>(fw) / 2 - StripWidth() / 2);
    const Rect strip{x0 + stripX * scale.x, position.y + fh * scale.y, static_cast<float>(StripWidth()) * scale.x,
                     levelLeft_.GetRect().height * scale.y};
    return RectContainsPoint(strip, point);
}

// Empty without an actor. The vertical scale serves both axes, as in Render: an outer frame of 200
// x 40 at scale 0.5 and position (300, 100) gives left 250, width 100 and height 20, plus half the
// strip's height unless only the name is shown.
Rect UIActorDescription::GetScreenRect(Vec2 position, Vec2 scale) const {
    if (FindActor() == nullptr) {
        return {};
    }
    const Rect outer = frame_.GetOuterRect();
    const float s = scale.y;
    float height = outer.height * s;
    if (!nameOnly_) {
        height += levelLeft_.GetRect().height * s;
    }
    return {position.x - outer.width * s / 2.0f, position.y, outer.width * s, height};
}

void UIActorDescription::Render(GraphicsCanvas& canvas, Vec2 position, Vec2 scale) {
    const Actor* actor = FindActor();
    if (actor == nullptr) {
        return;
    }
    const float s = scale.y;
    const Vec2 uniform{s, s};
    const Rect outer = frame_.GetOuterRect();
    const float fw = outer.width;
    const float fh = outer.height;
    const float W = fw * s;
    const float H = fh * s;
    const float x0 = position.x - W / 2.0f;
    bool blended = false;
    const float alpha = CurrentAlpha(&blended);
    const CanvasColor tint{1.0f, 1.0f, 1.0f, blended ? alpha : 1.0f};
    // Without blending, One and Zero replace the pixels behind the panel instead of mixing with
    // them.
    const BlendFactor source = blended ? BlendFactor::SrcAlpha : BlendFactor::One;
    const BlendFactor destination = blended ? BlendFactor::InvSrcAlpha : BlendFactor::Zero;

    // Rounded up so that the surface holds the last partial pixel; 100.2 needs 101.
    const auto w = static_cast<int32_t>(std::ceil(W));
    const auto h = static_cast<int32_t>(std::ceil(H));
    if (w <= 0 || h <= 0) {
        return;
    }
    if (redraw_ || surface_ == nullptr) {
        // A surface of another size is dropped first, while one that still fits is drawn into
        // again.
        if (surface_ != nullptr &&
            (surface_->GetColorTexture() == nullptr || surface_->GetColorTexture()->GetWidth() != w ||
             surface_->GetColorTexture()->GetHeight() != h)) {
            canvas.DestroySurface(surface_);
        }
        if (surface_ == nullptr) {
            surface_ = canvas.CreateSurface(w, h, kSurfaceColourFormat, kSurfaceDepthFormat);
        }
        if (surface_ == nullptr || surface_->GetColorTexture() == nullptr) {
            // redraw_ stays set, so the next Render tries again; until a surface exists the strip
            // is not drawn either.
            return;
        }
        // Target, origin and viewport are saved because the drawing below replaces all three, and
        // the rest of the frame needs them back.
        RenderSurface* previous = canvas.GetRenderTarget();
        const Vec2 previousOrigin = canvas.GetOrigin();
        const IntRect viewport = canvas.GetViewport();
        canvas.SetRenderTarget(surface_.get());
        canvas.SetViewport({0, 0, w, h});
        canvas.SetOrigin(0.0f, 0.0f);
        canvas.SetClearColor({0.0f, 0.0f, 0.0f, 0.0f});
        canvas.Clear(0x1);
        frame_.Render(canvas, {0.0f, 0.0f}, uniform, 1.0f);
        // The image is made at full text opacity because the fade is applied through the tint when
        // it is put on screen. One cached image can thus serve every step of a fade.
        name_.SetTextAlpha(1.0f);
        name_.SetBackgroundAlpha(backgroundAlpha_);
        name_.RenderAt(canvas, uniform, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, 0.0f, 0.0f);
        canvas.SetViewport(viewport);
        canvas.SetRenderTarget(previous);
        canvas.SetOrigin(previousOrigin.x, previousOrigin.y);
        redraw_ = false;
    }
    // A target's rows run from the bottom up: drawn flipped to stand upright.
    canvas.DrawTexturedRect({x0, position.y, W, H}, {0.0f, 0.0f, W, H}, surface_->GetColorTexture(), source,
                            destination, tint, false, kFlipVertically);
    if (nameOnly_) {
        return;
    }

    auto draw = [&](UIBitmap& piece, Vec2 at) {
        if (blended) {
            piece.RenderBlended(canvas, at, source, destination, tint, uniform);
        } else {
            piece.Render(canvas, at, uniform, 1.0f);
        }
    };
    float xs = x0 + s * static_cast<float>(static_cast<int32_t>(fw) / 2 - StripWidth() / 2);
    // One unit higher than the frame's outer bottom edge, so the strip overlaps it.
    const float ys = position.y + (fh - 1.0f) * s;
    float levelLeftX = 0.0f;
    float smallLeftX = 0.0f;
    float levelRightX = 0.0f;
    // Drawn from left to right, each piece starting where the one before it ended. Three of the
    // positions are kept for the bars, the level and the fillers, so this loop must run before
    // them.
    for (UIBitmap* piece : std::initializer_list<UIBitmap*>{&bevelLeft_, &levelLeft_, &smallLeft_, &smallMiddle_,
                                                            &smallRight_, &levelRight_, &bevelRight_}) {
        if (piece == &levelLeft_) {
            levelLeftX = xs;
        } else if (piece == &smallLeft_) {
            smallLeftX = xs;
        } else if (piece == &levelRight_) {
            levelRightX = xs;
        }
        draw(*piece, {xs, ys});
        // The middle advances by the width it was stretched to, in step with StripWidth.
        const float width = piece == &smallMiddle_ ? static_cast<float>(kMiddleWidth) : Width(*piece);
        xs += width * s;
    }

    const bool player = dynamic_cast<const Player*>(actor) != nullptr;
    // Only players and monsters have their bars filled; other actors show the bare strip.
    if (player || dynamic_cast<const Monster*>(actor) != nullptr) {
        const Vec2 ratios = BarRatios();
        health_.SetProgress(ratios.x);
        mana_.SetProgress(ratios.y);
        const Vec2 healthAt{smallLeftX + s, ys + s};
        // The mana bar sits directly below the health bar, offset by that bar's scaled height.
        const Vec2 manaAt{healthAt.x, healthAt.y + static_cast<float>(health_.GetHeight()) * s};
        if (blended) {
            health_.RenderBlended(canvas, source, destination, tint, uniform, healthAt);
            mana_.RenderBlended(canvas, source, destination, tint, uniform, manaAt);
        } else {
            health_.Render(canvas, uniform, healthAt);
            mana_.Render(canvas, uniform, manaAt);
        }
    }
    const bool showLevel = player || TheEngine().GetOptions().GetBool(OptionBool::kShowMonsterLevelOnRollover);
    if (showLevel) {
        // The inset depends on the number of characters in the level text.
        const float inset = LevelInset(level_.GetText().size());
        level_.SetTextAlpha(blended ? alpha : 1.0f);
        level_.RenderAt(canvas, uniform, source, destination, levelLeftX + inset * s, ys + s);
    } else {
        // Covers the left level box when no number is shown; the right box gets its filler in
        // either case.
        draw(fillerLeft_, {levelLeftX + 3.0f * s, ys + s});
    }
    draw(fillerRight_, {levelRightX + 3.0f * s, ys + s});
}

} // namespace GAME
