// The small window that opens while the pointer rests on the armour number of the statistics
// page: the armour of the worn head, torso, arm and leg pieces and the armour skills add, laid out
// in two columns sized from their texts. It handles no input.
//
// A member of the statistics page, which fills, lays out, places and opens it. Main thread only.
#pragma once

#include "Main/Widgets/UIText.h"
#include "Main/Widgets/UIWidgetWindow.h"

#include <array>
#include <cstdint>
#include <string>

namespace GAME {

class UIWindowCombinedArmorRollover : public UIWidgetWindow {
public:
    enum Row : size_t { kHead = 0, kTorso, kArm, kLeg, kBonus, kRowCount };

    UIWindowCombinedArmorRollover();
    ~UIWindowCombinedArmorRollover() override;

    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    /// Counts how long the window has been open.
    void Update(uint32_t elapsedMs) override;

    void SetHeadValue(int32_t value) { SetPartValue(kHead, value); }
    void SetTorsoValue(int32_t value) { SetPartValue(kTorso, value); }
    void SetArmValue(int32_t value) { SetPartValue(kArm, value); }
    void SetLegValue(int32_t value) { SetPartValue(kLeg, value); }
    void SetBonusValue(int32_t value);
    /// Sizes the window from its texts and places them.
    void Layout();

    int32_t GetOpenTimeMs() const { return openTimeMs_; }
    const UITextString& GetNumber(size_t row) const { return numbers_[row]; }
    const UITextStaticString& GetLabel(size_t row) const { return labels_[row]; }
    const UITextStaticString& GetTitle() const { return title_; }
    /// Whether the last Render drew anything.
    bool WasDrawn() const { return drawn_; }

private:
    void SetPartValue(size_t row, int32_t value);

    UITextStaticString title_;
    std::array<UITextStaticString, kRowCount> labels_;
    std::array<UITextString, kRowCount> numbers_;
    std::string unprotectedTag_;
    std::array<float, 4> unprotectedColour_{1.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> bonusColour_{0.0f, 1.0f, 0.0f, 1.0f};
    int32_t minSpacing_ = 0;
    int32_t edgeClearance_ = 0;
    int32_t lineSpacing_ = 0;
    std::string rolloverStyle_;
    int32_t openTimeMs_ = 0;
    bool drawn_ = false;
};

} // namespace GAME
