// The rollovers of widgets that are not game objects: the HUD's health, mana and experience
// bars, its buttons, the figures of the character statistics tabs. A description holds the tags
// of a heading line and, in most classes, of a description line below it, plus the figures its
// host last gave it; asked for its rollover it names the rollover style, formats its lines from
// the localised texts and, for a long description, a sample that sets the wrap width to about
// "minCharsBeforeWrapping" characters. Hosts own their descriptions. Main thread only.
#pragma once

#include <cstdint>
#include <string>

namespace GAME {

class InGameUI;
class UIRollOverManager;
struct RolloverContent;

/// The first characters of a long text to measure the wrap width by: up to the space nearest to
/// character n (the forward one on a tie). False when n <= 0 or the text has no more than n
/// characters.
bool CutRolloverSample(const std::wstring& text, int32_t n, std::wstring& sample);

class UIRolloverDescription {
public:
    virtual ~UIRolloverDescription() = default;

    /// Nothing for an empty name; otherwise reads "rolloverStyle" and the heading's tags and style.
    virtual void LoadFromRecord(const std::string& recordName);
    /// Names the rollover style and appends the lines.
    virtual void GetRolloverText(RolloverContent& content);
    virtual void SetInGameUI(InGameUI* inGameUI) { inGameUI_ = inGameUI; }
    /// False until a record was read: such a description has nothing to say.
    bool IsLoaded() const { return loaded_; }

protected:
    /// The heading's text; the base formats Line1FormatTag with Line1Tag.
    virtual std::wstring HeadingText() const;
    void AppendHeading(RolloverContent& content) const;
    /// The manager whose styles give the sample cut its length: the one of the in-game UI's HUD;
    /// without one no sample is made.
    UIRollOverManager* RolloverManager() const;

    InGameUI* inGameUI_ = nullptr;
    std::string line1FormatTag_;
    std::string line1FormatTag2_;
    std::string line1Tag_;
    std::string line1Style_;
    std::string rolloverStyle_;
    bool loaded_ = false;
};

class UIPartOfMaxDescriptionRollover : public UIRolloverDescription {
public:
    void SetValue(float value) { value_ = value; }
    void SetMaximum(float maximum) { maximum_ = maximum; }

protected:
    float value_ = 0.0f;
    float maximum_ = 0.0f;
};

class UIHealthDescriptionRollover : public UIPartOfMaxDescriptionRollover {
protected:
    std::wstring HeadingText() const override;
};

class UIManaDescriptionRollover : public UIPartOfMaxDescriptionRollover {
public:
    void SetThirdValue(float value) { third_ = value; }

protected:
    std::wstring HeadingText() const override;
    float third_ = 0.0f;
};

class UIExperienceDescriptionRollover : public UIPartOfMaxDescriptionRollover {
public:
    void SetAtLevelCap(bool atCap) { atLevelCap_ = atCap; }

protected:
    std::wstring HeadingText() const override;
    bool atLevelCap_ = false;
};

/// A heading and a description line that re-wraps when a sample was cut from it.
class UIHeadingPlusDescriptionRollover : public UIRolloverDescription {
public:
    /// Also reads "Line2Tag" and "Line2Style".
    void LoadFromRecord(const std::string& recordName) override;
    void GetRolloverText(RolloverContent& content) override;

protected:
    std::string line2Tag_;
    std::string line2Style_;
};

class UIButtonWithKeybindingRollover : public UIHeadingPlusDescriptionRollover {
public:
    virtual void SetKeyBindingAction(int32_t action) { action_ = action; }
    int32_t GetKeyBindingAction() const { return action_; }

private:
    int32_t action_ = 0;
};

class UIBaseValueRollover : public UIHeadingPlusDescriptionRollover {
public:
    void SetBase(float base) { base_ = base; }

protected:
    std::wstring HeadingText() const override;
    float base_ = 0.0f;
};

class UIBaseValuePercentageRollover : public UIBaseValueRollover {
protected:
    std::wstring HeadingText() const override;
};

class UIBasePlusBonusRollover : public UIBaseValueRollover {
public:
    void SetBonus(float bonus) { bonus_ = bonus; }

protected:
    std::wstring HeadingText() const override;
    float bonus_ = 0.0f;
};

/// Base and bonus as real numbers, so that the format text chooses decimals and signs.
class UIBasePlusBonusPrecisionRollover : public UIBasePlusBonusRollover {
protected:
    std::wstring HeadingText() const override;
};

class UIBasePlusBonusPercentageRollover : public UIBasePlusBonusPrecisionRollover {};

} // namespace GAME
