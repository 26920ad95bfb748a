// The box at the top of the screen that names the actor the player has just picked: a framed
// name panel (with the class title of a player, the merchant type of a merchant or the races of
// other characters) and, for monsters and other players, a strip with small health and mana bars
// and the level (a monster's only while the option to show it is on). It is fully opaque when its target is set and
// fades out over 2.5 seconds, then forgets the target. The frame and the name are drawn once per target into an
// off-screen surface. Owned by the in-game root, which sets the target, updates it and draws it before the HUD. Main
// thread only.
#pragma once

#include "Main/Widgets/UIBarGraph.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UISimpleTextBox.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class Actor;
class GraphicsCanvas;
class RenderSurface;

class UIActorDescription {
public:
    static constexpr const char* kBackgroundRecord = "Records/InGameUI/InGameUI/ActorDescriptionTextBox.dbr";
    static constexpr const char* kNameStyle = "Records/UI/FontStyles/ActorDescriptionName.dbr";
    static constexpr const char* kLevelStyle = "Records/UI/FontStyles/ActorDescriptionLevel.dbr";
    static constexpr int32_t kFadeMs = 2500;
    static constexpr int32_t kMiddleWidth = 100;
    static constexpr int32_t kBarLength = 108;
    static constexpr int32_t kLevelWidth = 14;

    UIActorDescription();
    virtual ~UIActorDescription();
    UIActorDescription(const UIActorDescription&) = delete;
    UIActorDescription& operator=(const UIActorDescription&) = delete;

    /// Reads "backgroundColorRed", "...Green", "...Blue", "...Alpha" of the record.
    void LoadBackgroundColor(const std::string& recordName);
    /// A new target is shown at full opacity. 0 starts the fade of the current one, or forgets it
    /// at once when a fade-out is already running.
    void SetTarget(uint32_t objectId);
    /// Only the name panel is drawn and hit-tested.
    void SetNameOnly(bool on) { nameOnly_ = on; }
    /// Fades towards transparency (true) or back to full opacity (false).
    void SetFading(bool out);
    /// Whether the point of the event lies on the panel or (unless name-only) on the strip.
    bool HitTest(const InputDevice::PointerEvent& event, Vec2 position, Vec2 scale) const;
    /// What a draw at the position covers on the screen (the panel and, unless name-only, the
    /// strip below it), with the scale used as Render uses it; empty while nothing is described.
    Rect GetScreenRect(Vec2 position, Vec2 scale) const;
    void Update(int32_t elapsedMs);
    /// Position is the box's top centre in screen pixels; only scale.y is used, for both axes.
    void Render(GraphicsCanvas& canvas, Vec2 position, Vec2 scale);
    /// Gives the cached surface back (the device is going away).
    void ReleaseSurface(GraphicsCanvas& canvas);

    uint32_t GetTarget() const { return target_; }
    bool IsNameOnly() const { return nameOnly_; }
    /// The opacity the next draw uses, and whether it blends.
    float CurrentAlpha(bool* blended = nullptr) const;
    int32_t GetElapsed() const { return elapsed_; }
    bool IsFadingOut() const { return fadeOut_; }
    bool IsFadingIn() const { return fadeIn_; }
    bool NeedsRedraw() const { return redraw_; }
    int32_t StripWidth() const;
    UISimpleTextBox& GetNameBox() { return name_; }
    UISimpleTextBox& GetLevelBox() { return level_; }
    UIStretchyBitmapBorders& GetFrame() { return frame_; }
    /// The inset of the level text for a number of characters, in layout units.
    static float LevelInset(size_t characters) { return characters == 0 ? 0.0f : 6.0f / float(characters); }
    /// Life or mana over its maximum, 0..1; 0 when the maximum is not positive.
    static float Ratio(float value, float maximum);
    /// The text the name panel shows for an actor.
    static std::wstring NameText(const Actor& actor);
    /// The bars' ratios of the target: health, mana.
    Vec2 BarRatios() const;

private:
    Actor* FindActor() const;
    void BuildText();
    void StartFadeOut();

    UIStretchyBitmapBorders frame_;
    UISimpleTextBox name_;
    UISimpleTextBox level_;
    UIBitmap bevelRight_;
    UIBitmap bevelLeft_;
    UIBitmap levelLeft_;
    UIBitmap levelRight_;
    UIBitmap fillerLeft_;
    UIBitmap fillerRight_;
    UIBitmap smallLeft_;
    UIFlexibleBitmap smallMiddle_;
    UIBitmap smallRight_;
    UIProgressBar health_;
    UIProgressBar mana_;
    uint32_t target_ = 0;
    uint32_t lastTarget_ = 0;
    bool nameOnly_ = false;
    bool fadeOutDirection_ = false;
    bool fadeIn_ = false;
    bool fadeOut_ = false;
    int32_t fadeDuration_ = kFadeMs;
    int32_t elapsed_ = 0;
    float baseOpacity_ = 1.0f;
    float backgroundAlpha_ = 0.0f;
    std::unique_ptr<RenderSurface> surface_;
    bool redraw_ = true;
};

} // namespace GAME
