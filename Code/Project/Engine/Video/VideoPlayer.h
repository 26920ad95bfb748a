// The game's video player: a thin front over one OgvVideoPlayer, owned by the application, which
// plays the start-up and story videos in place of the normal frame. Main thread only.
#pragma once

#include <memory>
#include <string>

namespace GAME {

class AudioSystem;
class OgvVideoPlayer;

class VideoPlayer {
public:
    /// With the audio output for the videos' sound; null uses the engine's sound manager.
    explicit VideoPlayer(AudioSystem* audio = nullptr);
    virtual ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    bool Open(const std::string& path, bool skippable, bool withSound);
    void Update();
    void Render();
    [[nodiscard]] bool IsPlaying() const;
    void SetPaused(bool paused);

    OgvVideoPlayer& GetPlayer() { return *player_; }

private:
    std::unique_ptr<OgvVideoPlayer> player_;
};

} // namespace GAME
