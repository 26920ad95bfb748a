#include "MenuFixture.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace GAME::Testing {

namespace {

std::filesystem::path BuiltData() {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    return std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "data";
}

} // namespace

void MenuScreen::SetUp() {
    EngineOnDevice::SetUp();
    ASSERT_TRUE(folder_.AddSource(BuiltData() / "Resource", true)) << "build the content target first";
    ASSERT_TRUE(folder_.AddSource(BuiltData() / "Settings", false));
    std::ifstream in(BuiltData() / "Database" / "database.arz", std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(archive_.Load(bytes, false));
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
}

void MenuScreen::TearDown() {
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    ObjectManager::DeleteInstance();
    EngineOnDevice::TearDown();
}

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
