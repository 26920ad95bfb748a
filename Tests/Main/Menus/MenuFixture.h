// The menu tests' screen: a graphics engine over the real device in a hidden window of a 4:3 or a
// 16:9 size, reading the sample game's built menu art, fonts, skin and records, so that every
// widget has the size of the picture it is drawn with. The engine of the process (made bare) and
// the game rules exist while the menus do, as in the game.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Input/InputDevice.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Main/Menus/MenuComponent.h"
#include "Tests/Support/Engine/EngineOnDevice.h"

#include <string>
#include <utility>

namespace GAME::Testing {

class MenuScreen : public EngineOnDevice, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    MenuScreen() : EngineOnDevice(GetParam().first, GetParam().second) {}
    /// Starts the graphics engine, serves the built game and makes the rules from its records.
    void SetUp() override;
    void TearDown() override;

    ScreenScale Scale() const { return MenuComponent::CurrentScale(); }
    /// The middle of a widget as drawn: its pixel position plus half its scaled size.
    static std::pair<float, float> Middle(const MenuComponent& component, const ScreenScale& scale);

    DatabaseArchive archive_;
};

/// A menu screen whose engine reads the built defaults and an options file of its own in the
/// test's folder, for the screens that read and write the options.
class OptionsMenuScreen : public MenuScreen {
protected:
    void SetUp() override;

    std::string OptionsText() const;

    Engine& engine_ = processEngine_->Get();
};

InputDevice::PointerEvent Pointer(int32_t kind, float x, float y);
InputDevice::ButtonEvent KeyPress(int32_t code, const std::wstring& text = {}, bool released = false);

/// The two screens every menu test runs on.
inline const auto kScreens = ::testing::Values(std::make_pair(1024, 768), std::make_pair(1920, 1080));

} // namespace GAME::Testing
