/*
 * Passes its calls on unchanged to one OgvVideoPlayer, which is made in the constructor and kept
 * until destruction.
 */
#include "Engine/Video/VideoPlayer.h"

#include "Engine/Video/OgvVideoPlayer.h"

namespace GAME {

VideoPlayer::VideoPlayer(AudioSystem* audio) : player_(std::make_unique<OgvVideoPlayer>(audio)) {}

// Defined here because unique_ptr needs the complete OgvVideoPlayer type to delete it.
VideoPlayer::~VideoPlayer() = default;

bool VideoPlayer::Open(const std::string& path, bool skippable, bool withSound) {
    return player_->Open(path, skippable, withSound);
}

void VideoPlayer::Update() {
    player_->Update();
}

void VideoPlayer::Render() {
    player_->Render();
}

bool VideoPlayer::IsPlaying() const {
    return player_->IsPlaying();
}

void VideoPlayer::SetPaused(bool paused) {
    player_->SetPaused(paused);
}

} // namespace GAME
