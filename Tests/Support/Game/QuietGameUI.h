// A game interface that answers everything the rules may ask of the HUD and shows nothing: saves
// succeed, no dialog is open. Tests derive from it and override only what they watch. Main thread
// only.
#pragma once

#include "Game/Rules/GameUIInterface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace GAME::Testing {

class QuietGameUI : public GameUIInterface {
public:
    void AddStatusIcon(uint32_t) override {}
    void RemoveStatusIcon(uint32_t) override {}
    void OpenNpcDialogWindow(uint32_t, uint32_t, Speakable*) override {}
    void OpenEndGameDialogWindow(Speakable*) override {}
    void CloseDialogWindow(Speakable*) override {}
    bool IsDialogWindowShown() const override { return false; }
    bool IsDialogWindowFrom(const Speakable*) const override { return false; }
    void DetachDialogSource() override {}
    void GiveSourceToDialogWindow(std::unique_ptr<Speakable>) override {}
    bool OpenSkillReclaim(uint32_t) override { return false; }
    void ShowTextBanner(const std::wstring&, const std::array<float, 4>&, float, float) override {}
    void QueueVideo(const char*, bool) override {}
    void ShowSplashScreen(const std::string&, int32_t) override {}
    bool SaveCharacter() override { return true; }
    bool SaveCharacterForDifficulty(int32_t) override { return true; }
    bool SaveQuests(bool) override { return true; }
    bool SaveCharacterAndQuests() override { return true; }
    void RequestLeaveGame() override {}
    void RequestSinglePlayerMenu() override {}
    void PushGameViewpoint() override {}
    void ResetPlayerToStart() override {}
    void RenderHintPage(const LoadingHintPage&, GraphicsCanvas&, float, float) override {}
};

} // namespace GAME::Testing
