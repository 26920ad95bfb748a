// The device's font: FreeType rasterises each glyph once, at 32 pixels, into one 1024 x 1024
// single-channel atlas, and strings are drawn as textured quads in clip space with the font's own
// two shaders, scaled to the size asked for. The same object measures strings. Created on any
// thread (the face is opened there); drawing and glyph loading run on the main thread. The one
// FreeType library is shared by all fonts and threads under one lock.
#pragma once

#include "Engine/Graphics/RenderDevice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class OpenGLESDevice;

class OpenGLESFont final : public RenderFont {
public:
    static constexpr int32_t kPixelSize = 32;
    static constexpr int32_t kAtlasSize = 1024;
    static constexpr float kAscent = 22.0f;
    /// How far italic leans: pixels to the right for each pixel above the baseline.
    static constexpr float kItalicSlant = 0.2f;
    /// How far the second copy of a bold glyph lies to the right, in glyph pixels at 32.
    static constexpr float kBoldOffset = 1.5f;

    struct Glyph {
        float advanceX;
        float advanceY;
        float width;
        float height;
        float left;
        float top;
        float u;
        float v;
    };

    OpenGLESFont();
    ~OpenGLESFont() override;
    OpenGLESFont(const OpenGLESFont&) = delete;
    OpenGLESFont& operator=(const OpenGLESFont&) = delete;

    /// Opens the font data as face 0 at 32 pixels and makes the atlas, shaders and declaration.
    /// False without a device or name and when already initialised; false with a log line when
    /// FreeType or the data cannot be opened; false when the atlas could not be made.
    bool Initialize(OpenGLESDevice* device, std::string_view name, std::span<const uint8_t> data);
    /// Makes sure every character has a glyph in the atlas (main thread).
    void LoadGlyphs(std::string_view text);
    void LoadGlyphs(std::wstring_view text);

    int32_t DrawText(std::string_view text, const RenderRectF& box, uint32_t flags, uint32_t color, float size,
                     int32_t style = 0, uint8_t textByte = 0) override;
    int32_t DrawText(std::wstring_view text, const RenderRectF& box, uint32_t flags, uint32_t color, float size,
                     int32_t style = 0, uint8_t textByte = 0) override;
    void SetFlag() override { flag_ = true; }
    void ClearFlag() override { flag_ = false; }

    const Glyph* FindGlyph(uint32_t code) const;
    size_t GetGlyphCount() const { return glyphs_.size(); }
    /// The atlas cursor: x and row y in texels.
    void GetCursor(int32_t& x, int32_t& y) const {
        x = cursorX_;
        y = cursorY_;
    }
    void SetCursor(int32_t x, int32_t y) {
        cursorX_ = x;
        cursorY_ = y;
    }
    RenderTexture* GetAtlas() const { return atlas_.get(); }

private:
    struct Face;
    void LoadCodes(const std::vector<uint32_t>& codes);
    int32_t Draw(const std::vector<uint32_t>& codes, const RenderRectF& box, uint32_t flags, uint32_t color,
                 float scale, int32_t style);

    std::string name_;
    OpenGLESDevice* device_ = nullptr;
    bool flag_ = false;
    int32_t cursorX_ = 0;
    int32_t cursorY_ = 0;
    std::unique_ptr<Face> face_;
    std::vector<uint8_t> data_;
    float ascent_ = kAscent;
    std::unique_ptr<RenderTexture> atlas_;
    bool atlasCleared_ = false;
    std::unique_ptr<RenderShader> vertexShader_;
    std::unique_ptr<RenderShader> pixelShader_;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
    std::map<uint32_t, Glyph> glyphs_;
};

} // namespace GAME
