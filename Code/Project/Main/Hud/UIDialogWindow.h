// The speech bubble of a non-player character: the line it says is shown in a framed bubble
// above its head that follows it on screen. The text rises into the bubble in step with the voice
// (or, for a line without voice, at a pace set by its length); when the voice has ended and the
// text is shown the bubble fades out over a second and closes, and walking away fades it early.
// A line without voice, or one whose reveal a touch stopped, stays until the player walks away,
// its speaker goes or the HUD closes it. A touch only stops the automatic reveal so that the text
// can be dragged. The same window, centred near the top and deaf to touches, shows the story text
// at the end of the game. While it speaks the quest system holds back its deferrable actions.
// Created, fed and deleted by the player HUD. Main thread only.
#pragma once

#include "Main/Widgets/UIButtonCtrl.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UIScrollableWindow.h"
#include "Main/Widgets/UIText.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GAME {

class Npc;
class Speakable;
class UIPlayerHud;

class UIDialogWindow : public UIWidget, public UIButtonListener {
public:
    static constexpr float kFadeSeconds = 1.0f;
    /// The bubble never rises above this many layout units from the top.
    static constexpr float kTopMargin = 60.0f;
    /// Layout units left between a kept-clear rectangle and a bubble moved below it.
    static constexpr float kPlateGap = 4.0f;

    /// A conversation between a speaking NPC and the player it talks to.
    UIDialogWindow(uint32_t npcId, uint32_t listenerId, Speakable* speakable, UIPlayerHud* hud);
    /// The story text at the end of the game.
    UIDialogWindow(Speakable* speakable, UIPlayerHud* hud);
    ~UIDialogWindow() override;

    /// "flexibleBorders", "scrollableWindow", "textBox", the background colour, "scrollSpeedScale"
    /// (1 when missing) and "talkDistanceThreshold" (at least 1).
    void LoadFromRecord(const std::string& recordName) override;
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    bool HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                            Vec2 scale) override;
    void Update(uint32_t elapsedMs) override;
    bool HandleButtonEvent(const InputDevice::ButtonEvent& /*event*/) override { return false; }
    virtual UIDialogWindow* GetDialogWindow() { return this; }
    void OnButtonEvent(int32_t /*kind*/, UIButton* /*button*/) override {}

    /// Starts the voice, lays the text out and shows the bubble.
    void Start();
    /// Ends the bubble: stops the voice, ends the conversation, hides. Acts once.
    void Finish();
    void SetText(const std::wstring& text);
    /// Stops the automatic reveal where it is (a touch on the bubble).
    void StopReveal();

    Speakable* GetSpeakable() const { return speakable_; }
    /// Forgets the speakable without touching it (its owner takes it away).
    void DetachSpeakable();
    /// The window deletes the speakable it shows when it finishes or is destroyed.
    void TakeOwnership(std::unique_ptr<Speakable> speakable);
    bool OwnsSpeakable() const { return owned_ != nullptr; }
    void SetNoInput(bool on) { noInput_ = on; }
    bool IsNoInput() const { return noInput_; }
    bool IsShown() const { return IsVisible(); }
    bool IsFading() const { return fading_; }
    bool IsFinished() const { return finished_; }
    bool IsRevealPending() const { return revealPending_; }
    bool IsReadyToClose() const { return readyToClose_; }
    float GetAlpha() const { return alpha_; }
    float GetScrollSpeedScale() const { return scrollSpeedScale_; }
    float GetTalkDistanceThreshold() const { return talkDistance_; }
    float GetStartDistance() const { return startDistance_; }
    Vec2 GetAnchor() const { return anchor_; }
    void SetAnchor(Vec2 anchor) { anchor_ = anchor; }
    uint32_t GetNpcId() const { return npcId_; }
    uint32_t GetListenerId() const { return listenerId_; }
    UIMeasureableTextBox& GetTextBox() { return *text_; }
    UIScrollableWindow& GetScrollWindow() { return scroll_; }
    UIStretchyBitmapBorders& GetFrame() { return frame_; }
    /// A screen rectangle the bubble keeps clear of: the name plate of the thing at hand, which a
    /// speaker high on the screen would otherwise hide under its bubble. Empty keeps nothing clear.
    void SetKeepClear(const Rect& screenRect) { keepClear_ = screenRect; }
    /// The bubble's rectangle on the screen for an origin and scale pair: centred above the anchor,
    /// no higher than the top margin, and below the kept-clear rectangle when it would cover it.
    Rect BubbleRect(Vec2 origin, Vec2 scale) const;

private:
    Npc* FindNpc() const;
    /// Distance between the NPC and the local player.
    float CurrentDistance(const Npc& npc) const;
    void StartFade();
    int32_t LineHeight() const;
    int32_t TotalHeight() const;
    /// The voice length in ms; -1 without voice or speakable.
    int32_t SoundLength() const;

    uint32_t npcId_ = 0;
    uint32_t listenerId_ = 0;
    Speakable* speakable_ = nullptr;
    std::unique_ptr<Speakable> owned_;
    UIMeasureableTextBox* text_ = nullptr;
    UIScrollableWindow scroll_;
    UIStretchyBitmapBorders frame_;
    float fadeDuration_ = kFadeSeconds;
    float fadeTime_ = 0.0f;
    float talkDistance_ = 0.1f;
    float startDistance_ = 1.0f;
    Vec2 anchor_{0.0f, 0.0f};
    CanvasColor background_{0.0f, 0.0f, 0.0f, 1.0f};
    float alpha_ = 1.0f;
    UIPlayerHud* hud_ = nullptr;
    Rect keepClear_;
    bool revealPending_ = false;
    bool readyToClose_ = false;
    float scrollSpeedScale_ = 1.0f;
    bool noInput_ = false;
    bool fading_ = false;
    bool started_ = false;
    bool finished_ = false;
    int32_t lineCount_ = 1;
};

} // namespace GAME
