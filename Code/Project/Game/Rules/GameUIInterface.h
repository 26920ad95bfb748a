// What the game rules, entities and activities ask of the player's screen without knowing its
// classes: status icons of secondary skills, the conversation window of a non-player character and
// of the end of the game, skill reclaims, text banners, videos and splash screens, saves, leaving
// the game, the single-player menu, the stored viewpoint and the hint page of a black screen. The
// player HUD implements it and the Game registers it with the GameEngine while the in-game
// interface exists; every caller first asks whether one is registered. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class GraphicsCanvas;
class LoadingHintPage;
class Speakable;

class GameUIInterface {
public:
    virtual ~GameUIInterface() = default;

    /// Adds the icon of the skill to the status-effect icons, or refreshes the one shown.
    virtual void AddStatusIcon(uint32_t skillId) = 0;
    virtual void RemoveStatusIcon(uint32_t skillId) = 0;
    /// Closes any conversation window and opens one for the NPC, the player and the conversation,
    /// which stays owned by its caller unless GiveSourceToDialogWindow hands it over.
    virtual void OpenNpcDialogWindow(uint32_t npcId, uint32_t playerId, Speakable* conversation) = 0;
    virtual void OpenEndGameDialogWindow(Speakable* conversation) = 0;
    /// Closes the window when none is given or it shows the given conversation.
    virtual void CloseDialogWindow(Speakable* conversation) = 0;
    virtual bool IsDialogWindowShown() const = 0;
    virtual bool IsDialogWindowFrom(const Speakable* conversation) const = 0;
    /// The window forgets its conversation (its owner is ending).
    virtual void DetachDialogSource() = 0;
    /// The window takes its conversation over and deletes it when it closes. A conversation the
    /// window does not show is deleted at once: its owner has let it go.
    virtual void GiveSourceToDialogWindow(std::unique_ptr<Speakable> source) = 0;
    /// Opens the skill window in reclaim mode for the non-player character; false, with the
    /// message "tagReclaimNoPoints", when the player has no mastery to take points from.
    virtual bool OpenSkillReclaim(uint32_t npcId) = 0;
    /// Shows the text as a banner in the colour (r, g, b, a) at the screen position (x, y): it
    /// fades in over 400 ms, holds for 2300 ms and fades out over 400 ms.
    virtual void ShowTextBanner(const std::wstring& text, const std::array<float, 4>& colour, float x, float y) = 0;
    virtual void QueueVideo(const char* videoName, bool skippable) = 0;
    virtual void ShowSplashScreen(const std::string& pictureName, int32_t value) = 0;
    /// Saves into the current save slot; true on success.
    virtual bool SaveCharacter() = 0;
    /// A save that cannot wait: an item the player carries goes back to him first, and the answer
    /// is true only when the file was written. Without a carried item it is SaveCharacter.
    virtual bool SaveCharacterNow() { return SaveCharacter(); }
    virtual bool SaveCharacterForDifficulty(int32_t difficulty) = 0;
    virtual bool SaveQuests(bool synchronous) = 0;
    /// The character, then on success the quests; true only when both were saved.
    virtual bool SaveCharacterAndQuests() = 0;
    /// The game is left at the in-game interface's next update.
    virtual void RequestLeaveGame() = 0;
    /// The front end shows the single-player menu at its next update.
    virtual void RequestSinglePlayerMenu() = 0;
    /// Hands the Game's stored viewpoint to the world.
    virtual void PushGameViewpoint() = 0;
    /// The local player will come back to life at the game's start position.
    virtual void ResetPlayerToStart() = 0;
    /// Lays the page out at its width and draws it centred on the canvas at the uniform scale and
    /// the opacity (a respawn's or a teleport's black screen).
    virtual void RenderHintPage(const LoadingHintPage& page, GraphicsCanvas& canvas, float scale, float opacity) = 0;
};

} // namespace GAME
