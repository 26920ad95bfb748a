/*
 * Sets up and takes down the screens the widget tests draw on, and holds the drawing helpers they
 * share. A test collects records in `arz_`, and OpenRecords then builds them into `archive_` and
 * hands its address to the object manager's table depot. BuiltSkinScreen fills the same folder and
 * archive from the built game data instead and loads the English texts. Each TearDown releases its
 * own layer first and calls its base last.
 */
#include "WidgetFixture.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Text/LocalizationManager.h"
#include "Main/Widgets/UIText.h"
#include "Tests/Support/BuiltData.h"

#include <cctype>
#include <fstream>
#include <iterator>

namespace GAME::Testing {

namespace {

// Writes the low byte first whatever the byte order of the host, as DDS needs: 0x1000 becomes the
// bytes 00 10 00 00.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

std::string ReadBinary(const char* path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

// The result is 4 bytes of magic, a 124-byte header and 4 bytes a pixel, so a 2x2 texture takes
// 128 + 16 = 144 bytes.
std::string SolidDds(int width, int height, std::array<uint8_t, 4> rgba) {
    std::string s = "DDS ";
    PutU32(s, 124);
    PutU32(s, 0x1 | 0x2 | 0x4 | 0x1000 | 0x8);
    PutU32(s, static_cast<uint32_t>(height));
    PutU32(s, static_cast<uint32_t>(width));
    PutU32(s, static_cast<uint32_t>(width * 4));
    PutU32(s, 0);
    PutU32(s, 0);
    for (int i = 0; i < 11; ++i) {
        PutU32(s, 0);
    }
    PutU32(s, 32);
    PutU32(s, 0x41);
    PutU32(s, 0);
    PutU32(s, 32);
    // The masks put red in bits 16 to 23 and blue in the lowest byte. Stored low byte first, a
    // pixel therefore runs blue, green, red, alpha, and the loop below must keep that order: rgba
    // {255, 0, 0, 255} is written as 0, 0, 255, 255.
    PutU32(s, 0x00ff0000);
    PutU32(s, 0x0000ff00);
    PutU32(s, 0x000000ff);
    PutU32(s, 0xff000000);
    PutU32(s, 0x1000);
    for (int i = 0; i < 4; ++i) {
        PutU32(s, 0);
    }
    for (int i = 0; i < width * height; ++i) {
        s.push_back(static_cast<char>(rgba[2]));
        s.push_back(static_cast<char>(rgba[1]));
        s.push_back(static_cast<char>(rgba[0]));
        s.push_back(static_cast<char>(rgba[3]));
    }
    return s;
}

void WidgetScreen::AddRecord(const std::string& path, const RecordMaker& record) {
    std::string stored = path;
    for (char& c : stored) {
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        c = c == '/' ? '\\' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    arz_.Add(stored, record.bytes);
}

void WidgetScreen::OpenRecords() {
    folder_.Write("fonts/linlibertine_r.fnt",
                  ReadBinary("/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"));
    // On a failed load the assertion leaves this function, and the depot is not given the archive.
    ASSERT_TRUE(archive_.Load(arz_.Build(), false));
    ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
}

void WidgetScreen::TearDown() {
    FontStyleManager::Clear();
    // The depot holds the address of a member of this fixture, so it must let go while the object
    // manager still exists.
    ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    ObjectManager::DeleteInstance();
    EngineOnDevice::TearDown();
}

std::string WidgetScreen::Texture(const std::string& name, int width, int height, std::array<uint8_t, 4> rgba) const {
    folder_.Write("ui/" + name + ".dds", SolidDds(width, height, rgba));
    return "UI/" + name + ".dds";
}

void WidgetScreen::ClearScreen() {
    canvas_->SetClearColor({0.0f, 0.0f, 0.0f, 1.0f});
    canvas_->Clear(ClearFlags::kColor);
}

// A fatal failure here makes the test framework skip the test body but still run TearDown.
void BuiltSkinScreen::SetUp() {
    WidgetScreen::SetUp();
    ASSERT_TRUE(UseBuiltData(folder_, archive_));
    LocalizationManager::Instance().Load("English");
}

void BuiltSkinScreen::TearDown() {
    // Button sounds go to the object manager's deferred deletion, which the engine's frame drains.
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    LocalizationManager::DestroyInstance();
    WidgetScreen::TearDown();
}

// "widgets_sheet" at 1920 by 1080 becomes "widgets_sheet_1920x1080", so the runs at different
// sizes do not overwrite each other's pictures.
std::string BuiltSkinScreen::Sized(const std::string& name) const {
    return name + "_" + std::to_string(GetParam().first) + "x" + std::to_string(GetParam().second);
}

void SheetHost::DrawPanel(GraphicsCanvas& canvas, Vec2 scale, const Rect& rect, float alpha) {
    canvas.FillRect(rect, {0.12f, 0.13f, 0.16f, 0.95f});
    // `rect` is in pixels and the frame in layout units: at scale 1.5 a panel 300 pixels wide
    // gives a frame 200 units wide.
    frame.SetRect({0, 0, rect.width / scale.y, rect.height / scale.y});
    const Rect outer = frame.GetOuterRect();
    // The outer rectangle's offset is scaled back to pixels and added to the panel's corner. Only
    // scale.y is used, so the borders keep their proportions.
    frame.Render(canvas, {rect.x + outer.x * scale.y, rect.y + outer.y * scale.y}, {scale.y, scale.y}, alpha);
}

InputDevice::PointerEvent Touch(int32_t kind, Vec2 at, int64_t finger) {
    InputDevice::PointerEvent event;
    event.kind = kind;
    event.x = at.x;
    event.y = at.y;
    event.fingerId = finger;
    return event;
}

void DrawCaption(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, const Rect& rect, const wchar_t* text) {
    UITextString label;
    label.SetStyle("Records/UI/FontStyles/Small.dbr");
    label.SetRect(rect);
    label.SetTextAlignment(0, 0);
    label.SetText(text);
    label.Render(canvas, origin, scale, 1.0f);
}

std::vector<std::unique_ptr<UIButtonStaticText>> DrawButtonLooks(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale,
                                                                 Vec2 first, float step, float captionGap,
                                                                 float captionHeight) {
    std::vector<std::unique_ptr<UIButtonStaticText>> buttons;
    const wchar_t* looks[] = {L"Resting", L"Pressed", L"Under the finger", L"Out of use"};
    // With first.x 30 and step 130 the buttons stand at x 30, 160, 290 and 420.
    for (int i = 0; i < 4; ++i) {
        const float x = first.x + step * static_cast<float>(i);
        auto button = std::make_unique<UIButtonStaticText>();
        button->LoadFromRecord("Records/UI/Widgets/Button.dbr");
        button->MoveTo({x, first.y});
        DrawCaption(canvas, origin, scale, {x, first.y + captionGap, 200, captionHeight}, looks[i]);
        buttons.push_back(std::move(button));
    }
    // The indices must match the order of `looks`; button 0 stays as loaded and shows the resting
    // look.
    buttons[1]->SetDown(true);
    buttons[2]->SetHighlighted(true);
    buttons[3]->SetDisabled(true, true);
    for (auto& button : buttons) {
        button->Render(canvas, origin, scale, 1.0f);
    }
    return buttons;
}

} // namespace GAME::Testing
