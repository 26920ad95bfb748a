/*
 * Turns quest definition records into calls on the jukebox, the day cycle, the HUD and the event
 * manager. StreamKindDefinition fills an action's fields, and BuildDescription and Execute read
 * them, so an action has to be streamed before either says or does anything useful. Screen fades,
 * shakes and teleports are sent as events for others to carry out; the remaining kinds call their
 * service directly. No Execute here looks at the replay flag, and only the sound effect looks at
 * the target. The sound effect is also the only kind that holds on to an object between runs.
 */
#include "Game/Quests/SceneActions.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Environment/DayNightCycle.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Quests/TriggerMarkup.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUIInterface.h"

#include <array>
#include <cstdio>

namespace GAME {

namespace {

using TriggerMarkup::Bold;
using TriggerMarkup::RecordLabel;

/// Six significant digits, as the editor shows floats.
std::string FloatText(float value) {
    // The longest "%g" text of a finite float, such as "-1.17549e-38", has 12 characters, so 32
    // leave ample room.
    char text[32];
    // 13.5 gives "13.5" and 1234567 gives "1.23457e+06"; trailing zeros are not printed.
    std::snprintf(text, sizeof(text), "%g", static_cast<double>(value));
    return text;
}

Jukebox* TheJukebox() {
    return &TheGameEngine().GetJukebox();
}

/// Seconds as whole milliseconds, the fraction dropped.
int32_t Milliseconds(float seconds) {
    // 2.5 seconds give 2500 and 0.0015 give 1. The product must fit an int32_t, which holds up to
    // about 2,147,483 seconds.
    return static_cast<int32_t>(seconds * 1000.0f);
}

} // namespace

const std::string& PlaylistAction::BuildDescription() {
    // The stem brings its own trailing space, as in "Load Music Playlist ", so the label can
    // follow directly. The text is kept in description_ because a reference is returned; the next
    // call overwrites it.
    description_ = std::string(stem_) + Bold(RecordLabel(playlist_));
    return description_;
}

void PlaylistAction::StreamKindDefinition(IOStream& stream) {
    // The three playlist kinds share this key, so in a definition only the class name tells them
    // apart.
    stream.StreamString("playlist", playlist_);
}

void Action_LoadAmbientPlaylist::Execute(uint32_t, bool) {
    if (Jukebox* jukebox = TheJukebox()) {
        jukebox->LoadAmbientPlaylist(playlist_, false);
    }
}

void Action_LoadMusicPlaylist::Execute(uint32_t, bool) {
    if (Jukebox* jukebox = TheJukebox()) {
        jukebox->LoadMusicPlaylist(playlist_);
    }
}

void Action_LoadEventMusic::Execute(uint32_t, bool) {
    if (Jukebox* jukebox = TheJukebox()) {
        jukebox->PlayEventMusic(playlist_, false);
    }
}

const std::string& Action_FadeInMusic::BuildDescription() {
    description_ = "Fade In Music";
    return description_;
}

void Action_FadeInMusic::Execute(uint32_t, bool) {
    if (Jukebox* jukebox = TheJukebox()) {
        jukebox->FadeIn();
    }
}

const std::string& Action_FadeOutMusic::BuildDescription() {
    description_ = "Fade Out Music";
    return description_;
}

void Action_FadeOutMusic::Execute(uint32_t, bool) {
    if (Jukebox* jukebox = TheJukebox()) {
        // The fade length is a constant, which is why this kind streams nothing; the event music
        // fade below reads its own.
        jukebox->FadeOut(kFadeMs);
    }
}

const std::string& Action_FadeOutEventMusic::BuildDescription() {
    description_ = "Fade Out Event Music";
    return description_;
}

void Action_FadeOutEventMusic::StreamKindDefinition(IOStream& stream) {
    stream.StreamFloat("timeInSecs", timeInSecs_);
}

void Action_FadeOutEventMusic::Execute(uint32_t, bool) {
    if (Jukebox* jukebox = TheJukebox()) {
        // The definition holds seconds while the jukebox is given milliseconds: 1.5 becomes 1500.
        jukebox->FadeOutEventMusic(Milliseconds(timeInSecs_));
    }
}

const std::string& Action_PlaySoundEffect::BuildDescription() {
    description_ = "Play Sound Effect " + Bold(RecordLabel(soundEffect_));
    return description_;
}

void Action_PlaySoundEffect::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("soundEffect", soundEffect_);
}

Action_PlaySoundEffect::~Action_PlaySoundEffect() {
    // The pack is known here only by its id, so it has to be destroyed before that id is lost with
    // the action.
    ReleasePak();
}

void Action_PlaySoundEffect::ReleasePak() {
    // Id 0 means that no pack is held, which makes repeated calls harmless.
    if (pakId_ == 0) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    // Looking the pack up by id instead of keeping a pointer covers the case that it is already
    // gone: the lookup then yields null and nothing is destroyed twice.
    if (Object* pak = objects.GetObject(pakId_)) {
        objects.DestroyObject(pak);
    }
    pakId_ = 0;
}

void Action_PlaySoundEffect::Execute(uint32_t target, bool) {
    if (soundEffect_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    auto* pack = objects.CreateObjectFromFile<SoundPak>(soundEffect_);
    if (pack == nullptr) {
        return;
    }
    // The old pack goes only once the new one exists, so a record that fails to load leaves the
    // earlier pack and its id as they were. The id must be replaced after this call, since
    // ReleasePak destroys whatever pakId_ names.
    ReleasePak();
    pakId_ = pack->GetObjectId();
    // Loaded on the spot: a sound a quest plays once is seldom loaded already.
    if (objects.GetObject<Character>(target) != nullptr) {
        // Only playing depends on the target; for a target that is no character the pack is still
        // loaded and held until the next run.
        pack->Play(true, nullptr, 1.0f);
    }
}

const std::string& Action_ScreenFade::BuildDescription() {
    description_ = "Screen Fade";
    return description_;
}

void Action_ScreenFade::StreamKindDefinition(IOStream& stream) {
    stream.StreamFloat("fadeInOutInSecs", fadeInOutInSecs_);
    stream.StreamFloat("blackoutInSecs", blackoutInSecs_);
}

void Action_ScreenFade::Execute(uint32_t, bool) {
    GameEvent_ScreenFade event;
    // Both times are converted separately: a fade of 0.5 and a blackout of 2 seconds are sent as
    // 500 and 2000.
    event.fadeMs = Milliseconds(fadeInOutInSecs_);
    event.blackOutMs = Milliseconds(blackoutInSecs_);
    event.colour = {0.0f, 0.0f, 0.0f, 1.0f};
    EventManager::Instance()->SendEvent(event, "GameEvent_ScreenFade");
}

const std::string& Action_ScreenShake::BuildDescription() {
    // The duration is already in milliseconds, unlike the float seconds of the screen fade, so
    // Execute passes it on without scaling.
    description_ = "Screen Shake " + Bold(std::to_string(amplitude_)) + " amplitude " + "for " +
                   Bold(std::to_string(duration_)) + "ms";
    return description_;
}

void Action_ScreenShake::StreamKindDefinition(IOStream& stream) {
    stream.StreamInt32("duration", duration_);
    stream.StreamInt32("amplitude", amplitude_);
}

void Action_ScreenShake::Execute(uint32_t, bool) {
    // Both fields start at 0, so an action that was never filled in sends no event. Negative
    // values are not filtered.
    if (duration_ == 0 || amplitude_ == 0) {
        return;
    }
    GameEvent_CameraShake event;
    event.duration = static_cast<float>(duration_);
    event.intensity = static_cast<float>(amplitude_);
    EventManager::Instance()->SendEvent(event, GameEvent_CameraShake::kName);
}

const std::string& Action_SetTimeOfDay::BuildDescription() {
    description_ = "Set Time Of Day to " + Bold(FloatText(timeOfDay_)) + " Hour";
    return description_;
}

void Action_SetTimeOfDay::StreamKindDefinition(IOStream& stream) {
    stream.StreamFloat("timeOfDay", timeOfDay_);
    stream.StreamInt32("enableTimeProgression", enableTimeProgression_);
}

void Action_SetTimeOfDay::Execute(uint32_t, bool) {
    DayNightCycle::Get().SetTimeOfDay(timeOfDay_);
}

const std::string& Action_TeleportPlayer::BuildDescription() {
    // For 1.5, 0 and -20 this reads "Teleport Player to {(1.5,0,-20)}"; the region does not appear
    // in the text.
    description_ = "Teleport Player to {(" + FloatText(x_) + "," + FloatText(y_) + "," + FloatText(z_) + ")}";
    return description_;
}

void Action_TeleportPlayer::StreamKindDefinition(IOStream& stream) {
    stream.StreamFloat("xCoord", x_);
    stream.StreamFloat("yCoord", y_);
    stream.StreamFloat("zCoord", z_);
    stream.StreamInt32("regionId", regionId_);
}

void Action_TeleportPlayer::Execute(uint32_t, bool) {
    GameEvent_TeleportPlayer event;
    event.x = x_;
    event.y = y_;
    event.z = z_;
    // The region is passed on unchecked, including the -1 it starts with.
    event.region = regionId_;
    EventManager::Instance()->SendEvent(event, "GameEvent_TeleportPlayer");
}

const std::string& Action_DebugText::BuildDescription() {
    description_ = "Display Debug Text " + Bold("\"" + debugText_ + "\"");
    return description_;
}

void Action_DebugText::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("debugText", debugText_);
}

void Action_DebugText::Execute(uint32_t, bool) {
    // Outside play (menus) there is no HUD and nothing is shown.
    GameUIInterface* ui = TheGameEngine().GetGameUIInterface();
    if (ui == nullptr) {
        return;
    }
    // Room for kMaxLength characters and a terminator, 1024 in all. The banner text is built from
    // the returned length, not by searching for the terminator.
    std::array<wchar_t, kMaxLength + 1> buffer{};
    const size_t length = NarrowToWide(debugText_, buffer);
    ui->ShowTextBanner(std::wstring(buffer.data(), length), {0.6f, 0.6f, 1.0f, 1.0f}, 100.0f, 100.0f);
}

} // namespace GAME
