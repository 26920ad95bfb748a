// The trigger actions that set the scene: music and ambience, a sound, screen fades and shakes,
// the time of day, teleporting the player and a debug banner. They save no state, are never
// replayed, and act only on the machine where their trigger fires. Main thread only.
#pragma once

#include "Game/Quests/TriggerAction.h"

#include <cstdint>
#include <string>

namespace GAME {

/// The three playlist kinds: one record name handed to the jukebox.
class PlaylistAction : public TriggerAction {
public:
    PlaylistAction(uint32_t id, const char* typeName, const char* descriptionStem)
        : TriggerAction(id), typeName_(typeName), stem_(descriptionStem) {}
    const char* GetTypeName() const override { return typeName_; }
    const std::string& BuildDescription() override;
    bool IsDeferredDuringConversation() const override { return true; }
    void StreamKindDefinition(IOStream& stream) override;

protected:
    std::string playlist_;

private:
    const char* typeName_;
    const char* stem_;
};

class Action_LoadAmbientPlaylist : public PlaylistAction {
public:
    explicit Action_LoadAmbientPlaylist(uint32_t id)
        : PlaylistAction(id, "Action_LoadAmbientPlaylist", "Load Ambient Playlist ") {}
    void Execute(uint32_t target, bool isReplay) override;
};

class Action_LoadMusicPlaylist : public PlaylistAction {
public:
    explicit Action_LoadMusicPlaylist(uint32_t id)
        : PlaylistAction(id, "Action_LoadMusicPlaylist", "Load Music Playlist ") {}
    void Execute(uint32_t target, bool isReplay) override;
};

class Action_LoadEventMusic : public PlaylistAction {
public:
    explicit Action_LoadEventMusic(uint32_t id) : PlaylistAction(id, "Action_LoadEventMusic", "Play Music Event ") {}
    void Execute(uint32_t target, bool isReplay) override;
};

class Action_FadeInMusic : public TriggerActionOf<"Action_FadeInMusic", ActionTraits::Deferred> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream&) override {}
};

class Action_FadeOutMusic : public TriggerActionOf<"Action_FadeOutMusic", ActionTraits::Deferred> {
public:
    static constexpr int32_t kFadeMs = 5000;
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream&) override {}
};

class Action_FadeOutEventMusic : public TriggerActionOf<"Action_FadeOutEventMusic", ActionTraits::Deferred> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    float timeInSecs_ = 0.0f;
};

/// Plays one sound of a sound pack in 2D. The action keeps the pack it made until it plays again
/// or goes with its quest.
class Action_PlaySoundEffect : public TriggerActionOf<"Action_PlaySoundEffect", ActionTraits::Deferred> {
public:
    using TriggerActionOf::TriggerActionOf;
    ~Action_PlaySoundEffect() override;
    const std::string& BuildDescription() override;
    /// Plays one sound of the pack in 2D when the target is a character.
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    void ReleasePak();

    std::string soundEffect_;
    uint32_t pakId_ = 0;
};

class Action_ScreenFade : public TriggerActionOf<"Action_ScreenFade", ActionTraits::Deferred> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    float fadeInOutInSecs_ = 0.0f;
    float blackoutInSecs_ = 0.0f;
};

class Action_ScreenShake : public TriggerActionOf<"Action_ScreenShake", ActionTraits::None> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    int32_t duration_ = 0;
    int32_t amplitude_ = 0;
};

class Action_SetTimeOfDay : public TriggerActionOf<"Action_SetTimeOfDay", ActionTraits::None> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    float timeOfDay_ = 0.0f;
    /// Read from the definition; the clock keeps running either way.
    int32_t enableTimeProgression_ = 1;
};

class Action_TeleportPlayer : public TriggerActionOf<"Action_TeleportPlayer", ActionTraits::Deferred> {
public:
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    float z_ = 0.0f;
    int32_t regionId_ = -1;
};

class Action_DebugText : public TriggerActionOf<"Action_DebugText", ActionTraits::None> {
public:
    static constexpr size_t kMaxLength = 1023;
    using TriggerActionOf::TriggerActionOf;
    const std::string& BuildDescription() override;
    void Execute(uint32_t target, bool isReplay) override;
    void StreamKindDefinition(IOStream& stream) override;

private:
    std::string debugText_;
};

} // namespace GAME
