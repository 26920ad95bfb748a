// What non-player characters and merchants say. A Dialog is one spoken line: a text tag for the
// conversation window and an optional speech sound. An NpcDialogPak holds a character's default
// line, up to four lines said in random order without repetition and an irritation line; a
// MerchantDialogPak a greeting and three groups of up to five lines (long greeting, short
// greeting, goodbye). The owner (the character, or the end-of-game activity) creates the pack
// from a record, asks it to play, updates it every frame and deletes it. Main thread only.
#pragma once

#include "Engine/Sound/SoundDescriptor.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

/// Told with 0 when a line has ended.
using DialogFinishedCallback = std::function<void(int)>;

class Speakable {
public:
    virtual ~Speakable() = default;
    virtual void Update(int elapsedMs) = 0;
    /// Starts speaking; a pack first chooses the line.
    virtual void Play(DialogFinishedCallback finished) = 0;
    virtual void Stop() = 0;
    virtual void SetVolumeScale(float scale) = 0;
    virtual std::wstring GetText() const = 0;
    /// Milliseconds of the spoken sound; -1 when unknown.
    virtual int32_t GetPlayLength() const = 0;
    virtual bool IsPlaying() const = 0;
};

class Dialog : public Speakable {
public:
    static constexpr int32_t kDisplayTimeMs = 5000;

    Dialog(std::string textTag, std::string soundFile, float volume);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    void Update(int elapsedMs) override;
    void Play(DialogFinishedCallback finished) override;
    void Stop() override;
    void SetVolumeScale(float scale) override;
    std::wstring GetText() const override;
    int32_t GetPlayLength() const override { return playLength_; }
    bool IsPlaying() const override { return playing_; }

    /// Not played, length unknown, the full display time again.
    void Reset();
    bool WasPlayed() const { return played_; }
    void SetPlayed(bool played) { played_ = played; }
    const std::string& GetTextTag() const { return textTag_; }
    const std::string& GetSoundFile() const { return soundFile_; }
    int32_t GetDisplayTimeLeft() const { return displayTimeLeft_; }

private:
    void Ended();

    std::string textTag_;
    std::string soundFile_;
    int32_t playLength_ = -1;
    int32_t displayTimeLeft_ = kDisplayTimeMs;
    SoundDescriptor sound_;
    bool soundLoaded_ = false;
    bool playing_ = false;
    bool played_ = false;
    float volume_;
    float baseVolume_;
    DialogFinishedCallback finished_;
};

class DialogPak : public Speakable {
public:
    virtual void AddDialog(std::unique_ptr<Dialog> line) = 0;
    virtual void SetIrritationRoundTrips(int32_t count) = 0;
    virtual void Reset() = 0;
    /// Where the pack hears that its line ended.
    virtual void OnDialogFinished() = 0;
    virtual void Load(const std::string& recordName) = 0;
    virtual void ResetIrritation() = 0;
    virtual bool IsIrritated() const = 0;
    /// Seconds the owner uses to choose between a long and a short greeting.
    virtual int32_t GetShortGreetingTimerTime() const = 0;
    /// Beyond this distance from an irritated pack's owner, the local player calms it down.
    virtual float GetResetDistance() const = 0;
};

class NpcDialogPak : public DialogPak {
public:
    /// Null when no such record exists.
    static std::unique_ptr<NpcDialogPak> Create(const std::string& recordName);

    NpcDialogPak();
    ~NpcDialogPak() override;

    void Update(int elapsedMs) override;
    void Play(DialogFinishedCallback finished) override;
    void Stop() override;
    void SetVolumeScale(float scale) override;
    std::wstring GetText() const override;
    int32_t GetPlayLength() const override;
    bool IsPlaying() const override;
    void AddDialog(std::unique_ptr<Dialog> line) override;
    void SetIrritationRoundTrips(int32_t count) override;
    void Reset() override;
    void OnDialogFinished() override;
    void Load(const std::string& recordName) override;
    void ResetIrritation() override;
    bool IsIrritated() const override { return irritated_; }
    int32_t GetShortGreetingTimerTime() const override { return shortGreetingTimerTime_; }
    float GetResetDistance() const override { return resetDistance_; }

    /// The default line, else the first listed line, else null.
    Dialog* GetCurrentDialog() const;
    /// The line being spoken, or null.
    Dialog* GetSpeakingDialog() const { return current_; }
    Dialog* GetIrritationDialog() const { return irritation_.get(); }
    size_t GetLineCount() const { return lines_.size(); }

private:
    std::unique_ptr<Dialog> default_;
    std::vector<std::unique_ptr<Dialog>> lines_;
    std::unique_ptr<Dialog> irritation_;
    Dialog* current_ = nullptr;
    int32_t irritationCountdown_ = -1;
    int32_t irritationRoundTrips_ = -1;
    DialogFinishedCallback callersCallback_;
    bool irritated_ = false;
    int32_t shortGreetingTimerTime_ = 10;
    float resetDistance_ = 10.0f;
};

class MerchantDialogPak : public DialogPak {
public:
    enum Kind : uint32_t { kGreeting = 0, kLongGreeting = 1, kShortGreeting = 2, kGoodbye = 3 };
    static constexpr int kGroupSize = 5;

    static std::unique_ptr<MerchantDialogPak> Create(const std::string& recordName);

    MerchantDialogPak();
    ~MerchantDialogPak() override;

    void Update(int elapsedMs) override;
    void Play(DialogFinishedCallback finished) override;
    void Stop() override;
    void SetVolumeScale(float scale) override;
    std::wstring GetText() const override;
    /// Always 0.
    int32_t GetPlayLength() const override { return 0; }
    bool IsPlaying() const override;
    void AddDialog(std::unique_ptr<Dialog> line) override;
    void SetIrritationRoundTrips(int32_t count) override;
    void Reset() override;
    void OnDialogFinished() override;
    void Load(const std::string& recordName) override;
    void ResetIrritation() override;
    bool IsIrritated() const override { return false; }
    int32_t GetShortGreetingTimerTime() const override { return shortGreetingTimerTime_; }
    float GetResetDistance() const override { return resetDistance_; }

    /// Chosen by the owner before Play.
    void SetKind(uint32_t kind) { kind_ = kind; }
    uint32_t GetKind() const { return kind_; }
    Dialog* GetSpeakingDialog() const { return current_; }
    /// Slots 1 to 15; null for an empty slot or one outside.
    Dialog* GetSlot(int slot) const;

private:
    /// Picks an unplayed line of the group starting at the slot index; null for an empty group.
    Dialog* PickFromGroup(size_t first);

    std::unique_ptr<Dialog> greeting_;
    std::array<std::unique_ptr<Dialog>, 3 * kGroupSize> slots_;
    Dialog* current_ = nullptr;
    DialogFinishedCallback callersCallback_;
    int32_t shortGreetingTimerTime_ = 10;
    float resetDistance_ = 10.0f;
    uint32_t kind_ = kGreeting;
};

} // namespace GAME
