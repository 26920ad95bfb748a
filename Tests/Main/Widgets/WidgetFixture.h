// The widget tests' screen: a graphics engine over the real device in a hidden window of a
// phone-like or desktop size, the engine of the process (made bare, as it stands before its
// start-up), textures of known sizes and colours written as DDS files into the test's game
// folder, a real font under the default font name and font-style records in a hand-built
// record database.
#pragma once

#include "Engine/Records/DatabaseArchive.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UIHost.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UITextButtons.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/Engine/EngineOnDevice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

/// An uncompressed 32-bit DDS of one colour.
std::string SolidDds(int width, int height, std::array<uint8_t, 4> rgba);

using Pixel = std::array<uint8_t, 4>;

/// The entries of one hand-built record.
class RecordMaker {
public:
    explicit RecordMaker(ArzBuilder& arz) : arz_(arz) {}
    RecordMaker& Int(const std::string& key, int32_t value) {
        bytes.Entry(0, arz_.Str(key), {static_cast<uint32_t>(value)});
        return *this;
    }
    RecordMaker& Float(const std::string& key, float value) {
        bytes.Entry(1, arz_.Str(key), {FloatBits(value)});
        return *this;
    }
    RecordMaker& Text(const std::string& key, const std::string& value) {
        bytes.Entry(2, arz_.Str(key), {arz_.Str(value)});
        return *this;
    }
    RecordMaker& Bool(const std::string& key, bool value) {
        bytes.Entry(3, arz_.Str(key), {value ? 1u : 0u});
        return *this;
    }
    /// A frame's eight border textures: one texture at the four corners, one along the four sides.
    RecordMaker& BorderTextures(const std::string& corner, const std::string& edge) {
        for (const char* key : {"upperLeftTexture", "upperRightTexture", "lowerLeftTexture", "lowerRightTexture"}) {
            Text(key, corner);
        }
        for (const char* key : {"leftTexture", "rightTexture", "topTexture", "bottomTexture"}) {
            Text(key, edge);
        }
        return *this;
    }

    RecordBytes bytes;

private:
    ArzBuilder& arz_;
};

class WidgetScreen : public EngineOnDevice {
protected:
    WidgetScreen(int width, int height) : EngineOnDevice(width, height) {}

    RecordMaker Record() { return RecordMaker(arz_); }
    /// Stores a record under its path ("Records/UI/Name.dbr").
    void AddRecord(const std::string& path, const RecordMaker& record);
    /// Writes the font and sets up the records the test adds to `arz_` (call after adding them).
    void OpenRecords();
    void TearDown() override;

    /// Writes a solid texture "UI/<name>.dds" and answers its texture name.
    std::string Texture(const std::string& name, int width, int height, std::array<uint8_t, 4> rgba) const;
    Pixel At(int x, int y) const { return context_.Pixel(x, y); }
    Vec2 Scale() const { return CurrentScreenScale(); }
    void ClearScreen();

    ArzBuilder arz_;
    DatabaseArchive archive_;
};

/// The widget screen over the sample game as the content builder wrote it, with its English
/// texts, at the width and height of the test's parameter.
class BuiltSkinScreen : public WidgetScreen, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    BuiltSkinScreen() : WidgetScreen(GetParam().first, GetParam().second) {}
    void SetUp() override;
    void TearDown() override;

    /// A picture's name with the screen size in it.
    std::string Sized(const std::string& name) const;
};

/// A widget host that draws the panel behind pop-up menus with the skin's framed box.
struct SheetHost : UIHost {
    void BeginTextEntry() override {}
    void EndTextEntry() override {}
    int32_t GetCursorType() const override { return 1; }
    void SetCursorType(int32_t /*type*/) override {}
    void DrawPanel(GraphicsCanvas& canvas, Vec2 scale, const Rect& rect, float alpha) override;
    UIStretchyBitmapBorders frame;
};

/// A pointer event of the kind at a point of the screen, in pixels.
InputDevice::PointerEvent Touch(int32_t kind, Vec2 at, int64_t finger = 0);

/// A caption in the skin's small style, from the top left of its rectangle.
void DrawCaption(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, const Rect& rect, const wchar_t* text);

/// The skin's push button in its four looks (resting, pressed, under the finger, out of use) in a
/// row from the first position, each named by a caption the gap below it; drawn, in that order.
std::vector<std::unique_ptr<UIButtonStaticText>> DrawButtonLooks(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale,
                                                                 Vec2 first, float step, float captionGap,
                                                                 float captionHeight);

} // namespace GAME::Testing
