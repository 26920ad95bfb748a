/*
 * Builds and takes down the screen the menu tests run on, and makes the input events they send.
 * The built data and settings are served before the game engine is created, because its rules come
 * from those records. Taking down runs the other way, with the device last.
 */
#include "MenuFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Game/Rules/GameEngine.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/Engine/OptionsFile.h"

#include <filesystem>
#include <vector>

namespace GAME::Testing {

void MenuScreen::SetUp() {
    EngineOnDevice::SetUp();
    ASSERT_TRUE(UseBuiltData(folder_, archive_, BuiltTexts::kLeftOut));
    ASSERT_TRUE(folder_.AddSource(BuiltData() / "Settings", false));
    CreateGameEngine();
}

void MenuScreen::TearDown() {
    DestroyGameEngine();
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The archive belongs to the fixture, so the depot lets go of it before the manager is
    // deleted.
    ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    ObjectManager::DeleteInstance();
    EngineOnDevice::TearDown();
}

void OptionsMenuScreen::SetUp() {
    // The options are read when first asked for, which may be while the rules are made.
    UseOptionsFileIn(engine_, folder_);
    MenuScreen::SetUp();
}

std::string OptionsMenuScreen::OptionsText() const {
    return OptionsTextIn(folder_);
}

// The position is already in pixels and only the size is scaled: x 100, width 50 and scale 2 give
// 150.
std::pair<float, float> MenuScreen::Middle(const MenuComponent& component, const ScreenScale& scale) {
    const Rect r = component.GetRect();
    return {r.x + r.width * scale[0] / 2.0f, r.y + r.height * scale[1] / 2.0f};
}

InputDevice::PointerEvent Pointer(int32_t kind, float x, float y) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    return event;
}

InputDevice::ButtonEvent KeyPress(int32_t code, const std::wstring& text, bool released) {
    InputDevice::ButtonEvent event;
    event.keyCode = code;
    event.released = released ? 1 : 0;
    event.text = text;
    return event;
}

} // namespace GAME::Testing
