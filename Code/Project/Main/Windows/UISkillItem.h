// Small widgets that show a skill's icon: UISkillItem centred on a point (no screen draws one of
// its own; it is the base of the next two), UISkillItemUp and UISkillItemDown top-left anchored
// with the normal and the pressed icon, UISkillButtonSlot a static button with the skill's icon inside its frame, and
// UISkillButtonIncrement the skill button of a skill pane, which carries the state flags its pane
// computes and builds the skill's rollover from them.
//
// The skill is held by id; icons are loaded by name and released with the widget. Owned by their
// pane or button. Main thread only.
#pragma once

#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/UIWidget.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class UISkillPane;

class UISkillItem : public UIWidget {
public:
    UISkillItem();
    ~UISkillItem() override = default;

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    virtual void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, BlendFactor source,
                               BlendFactor destination, const std::array<float, 4>& colour);
    /// Loads the icon the skill's profile names, unless the same file is loaded already.
    virtual void RefreshIcon();

    void SetSkill(uint32_t skillId);
    uint32_t GetSkillId() const { return skillId_; }
    UIBitmap& GetIcon() { return icon_; }
    const UIBitmap& GetIcon() const { return icon_; }
    /// Times the icon texture was loaded.
    uint32_t GetIconLoads() const { return iconLoads_; }

protected:
    /// The profile key naming this widget's icon.
    virtual const char* IconKey() const { return "skillUpBitmapName"; }
    void LoadIcon(const std::string& name);
    /// The icon's top-left corner that puts its middle on the point.
    Vec2 CentredOrigin(Vec2 origin, Vec2 scale) const;

    uint32_t skillId_ = 0;
    UIBitmap icon_;
    uint32_t iconLoads_ = 0;
};

class UISkillItemUp : public UISkillItem {
public:
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void RenderBlended(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, BlendFactor source, BlendFactor destination,
                       const std::array<float, 4>& colour) override;
};

class UISkillItemDown : public UISkillItemUp {
protected:
    const char* IconKey() const override { return "skillDownBitmapName"; }
};

class UISkillButtonSlot : public UIButtonStatic {
public:
    static constexpr std::array<float, 4> kFocusDim{0.5f, 0.5f, 0.5f, 1.0f};

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;

    void SetSkill(uint32_t skillId);
    uint32_t GetSkillId() const { return skillId_; }
    Rect GetIconRect() const { return up_.GetIcon().GetRect(); }
    void SetPulseColour(const std::array<float, 4>& colour) { tint_ = colour; }
    void SetTint(bool on) { tintOn_ = on; }
    bool IsTinted() const { return tintOn_; }
    const std::array<float, 4>& GetTintColour() const { return tint_; }
    UISkillItemUp& GetUpIcon() { return up_; }
    UISkillItemDown& GetDownIcon() { return down_; }
    /// Which icon the last drawing showed: 0 up, 1 up dimmed for focus, 2 down.
    int32_t GetLastIconDrawn() const { return lastIcon_; }

protected:
    /// Reads the icon offset and the static-button keys.
    void LoadSlotKeys(const std::string& recordName);

    uint32_t skillId_ = 0;
    UISkillItemUp up_;
    UISkillItemDown down_;
    Vec2 iconOffset_{0.0f, 0.0f};
    std::array<float, 4> tint_{1.0f, 1.0f, 1.0f, 1.0f};
    bool tintOn_ = false;
    int32_t lastIcon_ = -1;
};

class UISkillButtonIncrement : public UISkillButtonSlot {
public:
    static constexpr size_t kFlagCount = 10;

    void LoadFromRecord(const std::string& recordName) override;
    /// Remembers the scale of the drawing for the rollover's rectangle.
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override {
        lastScale_ = scale;
        UISkillButtonSlot::Render(canvas, origin, scale, alpha);
    }
    void GetRolloverText(RolloverContent& content) override;

    void SetOwnerPane(UISkillPane* pane) { pane_ = pane; }
    const std::string& GetSkillName() const { return skillName_; }
    void SetFlag(size_t index, bool value) { flags_[index] = value; }
    bool GetFlag(size_t index) const { return flags_[index]; }
    const std::array<bool, kFlagCount>& GetFlags() const { return flags_; }

private:
    UISkillPane* pane_ = nullptr;
    std::string skillName_;
    std::array<bool, kFlagCount> flags_{};
    Vec2 lastScale_{1.0f, 1.0f};
};

} // namespace GAME
