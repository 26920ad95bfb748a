// The widget tests' screen: a graphics engine over the real device in a hidden window of a
// phone-like or desktop size, textures of known sizes and colours written as DDS files into the
// test's game folder, a real font under the default font name and font-style records in a
// hand-built record database.
#pragma once

#include "Engine/Records/DatabaseArchive.h"
#include "Main/Widgets/UILayout.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/Engine/EngineOnDevice.h"

#include <array>
#include <cstdint>
#include <string>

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

} // namespace GAME::Testing
