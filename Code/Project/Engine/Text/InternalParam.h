// The placeholders of localised texts and the banks that supply them. A placeholder is "%", the
// kind's modifiers, the conversion character and optionally an argument number in decimal:
//     %s0 tag text     %S0 tag text, first letter capitalised     %1a2 adjective agreeing with
//     argument 1      %+.1f0 float      %+d0 int      %t0 wide text, not translated
// Nouns may begin with a gender marker ("[fs] Lance"), adjectives hold one form per gender
// ("[ms]tall[fs]grande"). Used only inside LocalizationManager::Format, under its lock.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace GAME {

class LocalizationManager;

/// Kind codes of the seven placeholder kinds.
enum class ParamKind : int32_t {
    String = 0,
    CapitalString = 1,
    Adjective = 2,
    CapitalAdjective = 3,
    Float = 4,
    Int = 5,
    Text = 6,
};

/// Grammatical gender and number, as the markers "[ms]" to "[np]" write them.
enum class Gender : int32_t {
    None = -1,
    MasculineSingular = 0, // "[ms]"
    MasculinePlural = 1,   // "[mp]"
    FeminineSingular = 2,  // "[fs]"
    FemininePlural = 3,    // "[fp]"
    NeuterSingular = 4,    // "[ns]"
    NeuterPlural = 5,      // "[np]"
};

/// The gender of a marker at the start of `text`; None for any other text after "[", and when
/// `text` does not begin with "[". `afterBracket` receives the index after the first "]" of the
/// text, 0 when it has none.
Gender ParseGenderMarker(std::wstring_view text, size_t& afterBracket);

/// The argument number after a placeholder: the decimal conversion from `position` (leading
/// blanks and a sign accepted, 0 when there is no number). `position` moves past the digits only
/// when a digit stands at it.
int32_t ReadArgumentNumber(std::wstring_view text, size_t& position);

/// One placeholder of the text being formatted.
class InternalParam {
public:
    virtual ~InternalParam() = default;

    /// Reads the placeholder's modifiers and conversion character from `index` (just after the
    /// "%"); sets the end and answers whether it is well formed.
    virtual bool Parse(std::wstring_view text, size_t index) = 0;
    /// Appends the text that replaces the placeholder to `out`. `manager` answers adjectives'
    /// nouns.
    virtual void GetText(const LocalizationManager& manager, std::wstring& out) const = 0;
    virtual void SetString(std::wstring_view) {}
    virtual void SetFloat(float) {}
    virtual void SetInt(int32_t) {}
    virtual ParamKind GetKind() const = 0;
    virtual Gender GetGender() const { return Gender::None; }
    virtual void Reset() = 0;

    /// Start and end 0, then Reset; called by a bank when it hands the parameter out. Values are
    /// cleared too: a placeholder that no argument binds (a second one of the same number, or a
    /// negative number) must not show what an earlier text left in it.
    void Prepare();

    int32_t GetStart() const { return start_; }
    int32_t GetEnd() const { return end_; }
    int32_t GetArgument() const { return argument_; }
    void SetStart(int32_t start) { start_ = start; }
    void SetEnd(int32_t end) { end_ = end; }
    void SetArgument(int32_t argument) { argument_ = argument; }

protected:
    int32_t start_ = -1;
    int32_t end_ = -1;
    int32_t argument_ = -1;
};

class InternalStringParam : public InternalParam {
public:
    bool Parse(std::wstring_view text, size_t index) override;
    void GetText(const LocalizationManager& manager, std::wstring& out) const override;
    /// Takes the text; a leading gender marker is removed (with the blanks after it) and kept.
    void SetString(std::wstring_view text) override;
    ParamKind GetKind() const override { return ParamKind::String; }
    Gender GetGender() const override { return gender_; }
    void Reset() override;
    virtual wchar_t GetConversionChar() const { return L's'; }

protected:
    std::wstring value_;
    Gender gender_ = Gender::None;
};

class InternalCapitalStringParam : public InternalStringParam {
public:
    void GetText(const LocalizationManager& manager, std::wstring& out) const override;
    ParamKind GetKind() const override { return ParamKind::CapitalString; }
    wchar_t GetConversionChar() const override { return L'S'; }
};

class InternalAdjectiveParam : public InternalParam {
public:
    bool Parse(std::wstring_view text, size_t index) override;
    /// The form that agrees with the noun's gender.
    void GetText(const LocalizationManager& manager, std::wstring& out) const override;
    void SetString(std::wstring_view text) override { value_ = text; }
    ParamKind GetKind() const override { return ParamKind::Adjective; }
    void Reset() override;
    virtual wchar_t GetConversionChar() const { return L'a'; }
    int32_t GetNounArgument() const { return nounArgument_; }

protected:
    int32_t nounArgument_ = -1;
    std::wstring value_;
};

class InternalCapitalAdjectiveParam : public InternalAdjectiveParam {
public:
    void GetText(const LocalizationManager& manager, std::wstring& out) const override;
    ParamKind GetKind() const override { return ParamKind::CapitalAdjective; }
    wchar_t GetConversionChar() const override { return L'A'; }
};

class InternalFloatParam : public InternalParam {
public:
    bool Parse(std::wstring_view text, size_t index) override;
    void GetText(const LocalizationManager& manager, std::wstring& out) const override;
    void SetFloat(float value) override { value_ = value; }
    ParamKind GetKind() const override { return ParamKind::Float; }
    void Reset() override;

private:
    float value_ = 0.0f;
    int32_t precision_ = 3;
    bool plus_ = false;
};

class InternalIntParam : public InternalParam {
public:
    bool Parse(std::wstring_view text, size_t index) override;
    void GetText(const LocalizationManager& manager, std::wstring& out) const override;
    void SetInt(int32_t value) override { value_ = value; }
    ParamKind GetKind() const override { return ParamKind::Int; }
    void Reset() override {
        value_ = 0;
        plus_ = false;
    }

private:
    int32_t value_ = 0;
    bool plus_ = false;
};

class InternalTextParam : public InternalParam {
public:
    bool Parse(std::wstring_view text, size_t index) override;
    void GetText(const LocalizationManager&, std::wstring& out) const override { out += value_; }
    void SetString(std::wstring_view text) override { value_ = text; }
    ParamKind GetKind() const override { return ParamKind::Text; }
    void Reset() override { value_.clear(); }

private:
    std::wstring value_;
};

/// Ready parameters of one kind, recycled by every formatting call so that formatting allocates
/// no parameter objects.
class InternalParamBank {
public:
    static constexpr int kCapacity = 32;
    virtual ~InternalParamBank() = default;
    /// The next free parameter, prepared; null once all 32 are in use in this call.
    virtual InternalParam* Acquire() = 0;
    void ResetUse() { used_ = 0; }

protected:
    int32_t used_ = 0;
};

template <class Param>
class InternalParamBankT final : public InternalParamBank {
public:
    InternalParam* Acquire() override {
        if (used_ >= kCapacity) {
            return nullptr;
        }
        InternalParam* param = &params_[static_cast<size_t>(used_++)];
        param->Prepare();
        return param;
    }

private:
    std::array<Param, kCapacity> params_;
};

} // namespace GAME
