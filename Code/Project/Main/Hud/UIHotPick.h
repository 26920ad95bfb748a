// One entry of the hot-slot selection list: an icon with a name beside it, standing for a skill
// option, a potion option or the empty choice that clears a slot. The selection window creates
// the picks when it opens, lays them out, highlights the one under the finger and hands the chosen
// pick's option to the hot slot. A pick owns its option. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIText.h"

#include <memory>
#include <string>

namespace GAME {

class HotSlotOption;

class UIHotPick : public UIWidget {
public:
    /// The empty choice keeps at most this many characters of its picture name.
    static constexpr size_t kMaxBitmapName = 127;

    /// Null is the empty choice.
    explicit UIHotPick(std::unique_ptr<HotSlotOption> option);
    ~UIHotPick() override;

    /// Reads the name text's keys from the pick template record; nothing for an empty name.
    void LoadFromRecord(const std::string& recordName) override;
    /// Takes the option's picture and name and grows to fit the name.
    void Prepare();
    /// The icon, the name, and a green veil while highlighted.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// True over the pick's rectangle; the pick then becomes the rollover source.
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void GetRolloverText(RolloverContent& content) override;
    Rect GetRect() const override { return rect_; }

    void SetHighlighted(bool highlighted) { highlighted_ = highlighted; }
    bool IsHighlighted() const { return highlighted_; }
    void SetWidth(float width) { rect_.width = width; }
    void SetScreenPosition(Vec2 position) { screenPosition_ = position; }
    Vec2 GetScreenPosition() const { return screenPosition_; }
    const HotSlotOption* GetOption() const { return option_.get(); }
    const UIBitmap& GetIcon() const { return icon_; }
    const UITextString& GetName() const { return name_; }

    /// The picture of the empty choice, shared by every pick.
    static void SetEmptySlotBitmap(const std::string& name);
    static const std::string& GetEmptySlotBitmap();

private:
    std::unique_ptr<HotSlotOption> option_;
    Rect rect_{0.0f, 0.0f, 32.0f, 32.0f};
    Vec2 screenPosition_{0.0f, 0.0f};
    UIBitmap icon_;
    UITextString name_;
    bool highlighted_ = false;
};

} // namespace GAME
