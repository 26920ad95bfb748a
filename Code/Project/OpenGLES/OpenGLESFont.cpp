/*
 * Draws and measures single-line text from glyphs that FreeType rasterises into one single-channel
 * atlas the first time a code is needed. Initialize must succeed first: it opens the face and
 * creates the atlas, shaders and vertex declaration. A string then becomes a list of character
 * codes, missing glyphs are packed into the atlas, and Draw walks a pen along the codes,
 * collecting one quad per visible glyph (two in bold) for a single draw call. Glyph metrics are
 * stored in pixels at kPixelSize and scaled only while drawing, so one atlas serves all sizes and
 * styles.
 */
#include "OpenGLES/OpenGLESFont.h"

#include "Engine/Graphics/ShaderSource.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "Utility/Format.h"
#include "Utility/Log.h"
#include "Utility/ScratchVector.h"

#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>
#include <mutex>

namespace GAME {

namespace {

/// The one FreeType library, opened on first use and never closed, and the lock that lets the
/// loader thread open faces while the main thread rasterises.
std::mutex gFreeTypeMutex;
FT_Library gFreeType = nullptr;

/// The quads of the string being drawn: six vertices of x, y, z, u, v. Main thread only.
std::vector<float>& QuadBuffer() {
    // The buffer is shared by all fonts and keeps its capacity between strings. The first
    // reservation holds 256 quads of 30 floats, and longer strings simply grow it.
    static std::vector<float> buffer = [] {
        std::vector<float> b;
        b.reserve(256 * 30);
        return b;
    }();
    return buffer;
}

void Report(const std::string& text) {
    SDL_Log("%s", text.c_str());
    LogToChannel(LogLevel::Error, "OpenGLES", "%s", text);
}

/// The character codes of the text, into a list the caller borrows: every text drawn passes
/// through here, so none of them allocates once the lists have grown.
void Codes(std::string_view text, std::vector<uint32_t>& codes) {
    codes.reserve(text.size());
    for (char c : text) {
        // Going through uint8_t keeps bytes above 127 from being sign-extended: 0xE9 becomes 233,
        // not 0xFFFFFFE9. Each byte counts as one character, so multi-byte encodings are not
        // decoded. Codes are appended, so the list must arrive empty.
        codes.push_back(static_cast<uint8_t>(c));
    }
}

void Codes(std::wstring_view text, std::vector<uint32_t>& codes) {
    codes.reserve(text.size());
    for (wchar_t c : text) {
        codes.push_back(static_cast<uint32_t>(c));
    }
}

// Line breaks are drawn as spaces, since Draw has no notion of a second line; "\r\n" therefore
// takes the room of two spaces.
uint32_t AsDrawn(uint32_t code) {
    return code == '\r' || code == '\n' ? ' ' : code;
}

} // namespace

// A plain holder that does not close its handle; the font's destructor does that, under the
// FreeType lock.
struct OpenGLESFont::Face {
    FT_Face face = nullptr;
};

OpenGLESFont::OpenGLESFont() = default;

// The device has to outlive the font, because its objects are handed back here. The face is closed
// in the body, while data_ still exists: FreeType reads a memory face from that buffer for as long
// as the face is open.
OpenGLESFont::~OpenGLESFont() {
    if (device_ != nullptr) {
        device_->DestroyTexture(atlas_);
        device_->DestroyVertexShader(vertexShader_);
        device_->DestroyPixelShader(pixelShader_);
        device_->DestroyVertexDeclaration(declaration_);
    }
    if (face_ != nullptr && face_->face != nullptr) {
        std::lock_guard lock(gFreeTypeMutex);
        FT_Done_Face(face_->face);
    }
}

// Works once per font: an open face makes a second call return false. If the library or the face
// cannot be opened, face_ and device_ stay null, so Draw returns 0 and the call may be repeated.
// The lock covers only the FreeType part and is released before the device creates anything.
bool OpenGLESFont::Initialize(OpenGLESDevice* device, std::string_view name, std::span<const uint8_t> data) {
    if (device == nullptr || name.empty() || face_ != nullptr) {
        return false;
    }
    {
        std::lock_guard lock(gFreeTypeMutex);
        if (gFreeType == nullptr && FT_Init_FreeType(&gFreeType) != 0) {
            // Back to null, so the next font to be initialised tries to open the library again.
            gFreeType = nullptr;
            Report("Could not init freetype library");
            return false;
        }
        // FreeType does not copy the bytes it is given, so the face is opened on the font's own
        // copy, and data_ must not change afterwards.
        data_.assign(data.begin(), data.end());
        auto face = std::make_unique<Face>();
        if (data_.empty() ||
            FT_New_Memory_Face(gFreeType, data_.data(), static_cast<FT_Long>(data_.size()), 0, &face->face) != 0) {
            Report("Could not open font");
            return false;
        }
        // A width of 0 means the same as the height.
        FT_Set_Pixel_Sizes(face->face, 0, kPixelSize);
        face_ = std::move(face);
    }
    name_ = name;
    device_ = device;
    atlas_ = device->CreateTexture(kAtlasSize, kAtlasSize, TextureFormat::R8, false);
    const std::vector<std::string> noDefines;
    vertexShader_ = device->CreateVertexShader({}, kDeviceShaderFamily, kDeviceFontVertexProgram.name, noDefines);
    pixelShader_ = device->CreatePixelShader({}, kDeviceShaderFamily, kDeviceFontPixelProgram.name, noDefines);
    // Three floats and two floats make 20 bytes, the stride Draw passes along with its vertices.
    const std::array<VertexElement, 2> elements{{{0, VertexUsage::Position, VertexElementType::Float3},
                                                 {0, VertexUsage::TexCoord0, VertexElementType::Float2}}};
    declaration_ = device->CreateVertexDeclaration(elements);
    return atlas_ != nullptr;
}

// Null for a code that was not loaded or whose loading failed; Draw skips such a character.
const OpenGLESFont::Glyph* OpenGLESFont::FindGlyph(uint32_t code) const {
    const auto found = glyphs_.find(code);
    return found != glyphs_.end() ? &found->second : nullptr;
}

void OpenGLESFont::LoadGlyphs(std::string_view text) {
    ScratchVector<uint32_t> codes;
    Codes(text, *codes);
    LoadCodes(*codes);
}

void OpenGLESFont::LoadGlyphs(std::wstring_view text) {
    ScratchVector<uint32_t> codes;
    Codes(text, *codes);
    LoadCodes(*codes);
}

// Adds the codes that glyphs_ does not hold yet. A failure ends the whole call: glyphs added
// before it stay usable, while the codes after it wait for a later call.
void OpenGLESFont::LoadCodes(const std::vector<uint32_t>& codes) {
    if (face_ == nullptr || atlas_ == nullptr) {
        return;
    }
    if (!atlasCleared_) {
        // A font opened on the loader thread still waits for its atlas storage: it is made
        // here, all zero, before the first cell replaces a part of it.
        int32_t pitch = 0;
        atlas_->Lock(pitch);
        atlas_->Unlock();
        atlasCleared_ = true;
    }
    std::lock_guard lock(gFreeTypeMutex);
    for (uint32_t code : codes) {
        if (glyphs_.contains(code)) {
            continue;
        }
        if (FT_Load_Char(face_->face, code, FT_LOAD_RENDER) != 0) {
            Report(Format("Loading character %c failed!", static_cast<wchar_t>(code)));
            return;
        }
        // Room is tested for a full cell, not for the glyph's own width, because the whole
        // kPixelSize square is locked and cleared below.
        if (cursorX_ + kPixelSize > kAtlasSize) {
            cursorX_ = 0;
            cursorY_ += kPixelSize;
        }
        if (cursorY_ + kPixelSize > kAtlasSize) {
            // The atlas is full: no cell is written outside it, and the glyph stays missing.
            Report(Format("Font atlas of %s is full", name_));
            return;
        }
        // The slot belongs to the face and is overwritten by the next load, so bitmap and metrics
        // are both used up within this pass.
        const FT_GlyphSlot slot = face_->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        int32_t pitch = 0;
        uint8_t* cell = atlas_->LockRect(pitch, cursorX_, cursorY_, kPixelSize, kPixelSize);
        std::memset(cell, 0, static_cast<size_t>(kPixelSize * kPixelSize));
        const int32_t rows = std::min<int32_t>(static_cast<int32_t>(bitmap.rows), kPixelSize);
        const int32_t columns = std::min<int32_t>(static_cast<int32_t>(bitmap.width), kPixelSize);
        for (int32_t row = 0; row < rows; ++row) {
            // The bitmap's rows are bitmap.pitch bytes apart, which may differ from its width,
            // while the cell's rows follow each other every kPixelSize bytes.
            std::memcpy(cell + row * kPixelSize, bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch,
                        static_cast<size_t>(columns));
        }
        atlas_->Unlock();
        Glyph glyph{};
        // FreeType gives advances in 64ths of a pixel; the shift keeps whole pixels, so 650
        // becomes 10.
        glyph.advanceX = static_cast<float>(slot->advance.x >> 6);
        glyph.advanceY = static_cast<float>(slot->advance.y >> 6);
        glyph.width = static_cast<float>(bitmap.width);
        glyph.height = static_cast<float>(bitmap.rows);
        glyph.left = static_cast<float>(slot->bitmap_left);
        glyph.top = static_cast<float>(slot->bitmap_top);
        glyph.u = static_cast<float>(cursorX_) / kAtlasSize;
        glyph.v = static_cast<float>(cursorY_) / kAtlasSize;
        glyphs_.emplace(code, glyph);
        // The cursor moves by the ink width, so the next cell overlaps only the empty part of this
        // one. A glyph 20 wide at column 100 puts the next at 124, leaving 120 to 123 blank
        // between them.
        cursorX_ += static_cast<int32_t>(bitmap.width) + 4;
    }
}

// Returns the width in whole pixels, the fraction dropped; measuring walks the same pen without
// building quads. The box gives the start position, and its size is only checked for being
// negative: text neither wraps nor is clipped to it. Bold and italic do not change the returned
// width.
int32_t OpenGLESFont::Draw(const std::vector<uint32_t>& input, const RenderRectF& box, uint32_t flags, uint32_t color,
                           float scale, int32_t style) {
    if (box.width < 0.0f || box.height < 0.0f || device_ == nullptr) {
        return 0;
    }
    // A second scratch list, borrowed while DrawText still holds the one behind input.
    ScratchVector<uint32_t> drawn;
    std::vector<uint32_t>& codes = *drawn;
    codes.reserve(input.size());
    for (uint32_t code : input) {
        codes.push_back(AsDrawn(code));
    }
    LoadCodes(codes);
    const bool measureOnly = (flags & kMeasureOnly) != 0;
    const RenderRect viewport = device_->GetViewport();
    const float w = static_cast<float>(viewport.width);
    const float h = static_cast<float>(viewport.height);
    std::vector<float>& quads = QuadBuffer();
    quads.clear();
    float penX = box.x;
    float penY = box.y + 2.0f;
    // The face has no bold or italic of its own: italic leans each glyph about its baseline, and
    // bold lays a second copy a pixel or so to the right of the first.
    const float slant = (style & kStyleItalic) != 0 ? kItalicSlant : 0.0f;
    const bool bold = (style & kStyleBold) != 0;
    const float boldOffset = std::max(1.0f, kBoldOffset * scale);
    for (size_t i = 0; i < codes.size(); ++i) {
        const Glyph* g = FindGlyph(codes[i]);
        if (g == nullptr) {
            continue;
        }
        const bool last = i + 1 == codes.size();
        if (!measureOnly && g->width * scale != 0.0f && g->height * scale != 0.0f) {
            const float x0 = penX + g->left * scale;
            const float y0 = penY + (ascent_ - g->top) * scale;
            const float x1 = x0 + g->width * scale;
            const float y1 = y0 + g->height * scale;
            const float baseline = penY + ascent_ * scale;
            // Points on the baseline stay put, and those above and below it shift in opposite
            // directions. With a slant of 0.2, an edge 20 pixels above the baseline moves by 4.
            const float leanTop = (baseline - y0) * slant;
            const float leanBottom = (baseline - y1) * slant;
            // Pixels become clip coordinates, with y flipped because pixel rows count downwards.
            // In an 800 by 600 viewport, x = 200 gives -0.5 and y = 150 gives 0.5.
            const float cy0 = 1.0f - 2.0f * y0 / h;
            const float cy1 = 1.0f - 2.0f * y1 / h;
            const float u0 = g->u;
            const float v0 = g->v;
            const float u1 = g->u + g->width / kAtlasSize;
            const float v1 = g->v + g->height / kAtlasSize;
            for (int copy = 0; copy < (bold ? 2 : 1); ++copy) {
                const float shift = copy == 0 ? 0.0f : boldOffset;
                const float tx0 = 2.0f * (x0 + leanTop + shift) / w - 1.0f;
                const float tx1 = 2.0f * (x1 + leanTop + shift) / w - 1.0f;
                const float bx0 = 2.0f * (x0 + leanBottom + shift) / w - 1.0f;
                const float bx1 = 2.0f * (x1 + leanBottom + shift) / w - 1.0f;
                const std::array<float, 30> quad{tx0, cy0, 0, u0, v0, bx0, cy1, 0, u0, v1, tx1, cy0, 0, u1, v0,
                                                 tx1, cy0, 0, u1, v0, bx0, cy1, 0, u0, v1, bx1, cy1, 0, u1, v1};
                quads.insert(quads.end(), quad.begin(), quad.end());
            }
        }
        penY += g->advanceY * scale;
        // The last character ends at its bitmap, so that a measured text is as wide as its ink;
        // one without a bitmap (a space) still takes its advance, or a colour run that ends in a
        // space would run into the next one.
        const bool endsAtBitmap = last && g->width != 0.0f;
        // Characters sit two unscaled pixels closer than their advance. At scale 0.5, two glyphs
        // with advance 22 and width 18 move the pen by 10 and then 9, so the text measures 19.
        penX += endsAtBitmap ? g->width * scale : (g->advanceX - 2.0f) * scale;
    }
    if (!quads.empty()) {
        device_->SetCullMode(CullMode::None);
        device_->SetVertexDeclaration(declaration_.get());
        device_->SetVertexShader(vertexShader_.get());
        device_->SetPixelShader(pixelShader_.get());
        device_->SetDepthWriteEnable(1);
        device_->SetDepthFunc(CompareFunc::Always);
        device_->SetAlphaFunc(CompareFunc::Always);
        device_->SetAlphaRef(0.0f);
        device_->SetSrcBlend(BlendFactor::SrcAlpha);
        device_->SetDestBlend(BlendFactor::InvSrcAlpha);
        device_->ResetShaderConstants();
        // The colour is packed as ARGB with alpha in the top byte: 0x80FF0000 is red at about half
        // opacity.
        const std::array<float, 4> rgba{
            static_cast<float>((color >> 16) & 0xff) / 255.0f, static_cast<float>((color >> 8) & 0xff) / 255.0f,
            static_cast<float>(color & 0xff) / 255.0f, static_cast<float>((color >> 24) & 0xff) / 255.0f};
        device_->SetPixelShaderConstants(0, rgba.data(), "color", 1, ConstantKind::Float4Array);
        device_->SetTexture(0, atlas_.get(), true);
        // Each quad is 30 floats and two triangles, so 90 floats make 6 triangles.
        device_->DrawPrimitiveUP(PrimitiveType::TriangleList, static_cast<int32_t>(quads.size() / 30) * 2, quads.data(),
                                 20);
        // Only the shaders are unset; the cull, depth, alpha, blend, declaration and texture
        // settings stay as made above, so whatever draws next must set its own.
        device_->SetVertexShader(nullptr);
        device_->SetPixelShader(nullptr);
    }
    return static_cast<int32_t>(penX - box.x);
}

int32_t OpenGLESFont::DrawText(std::string_view text, const RenderRectF& box, uint32_t flags, uint32_t color,
                               float size, int32_t style, uint8_t /*textByte*/) {
    ScratchVector<uint32_t> codes;
    Codes(text, *codes);
    // Narrow text is scaled as if one pixel smaller than the wide overload would scale it: size 25
    // gives 24 / kPixelSize here and 25 / kPixelSize there. A size of 1 draws nothing and returns
    // 0.
    return Draw(*codes, box, flags, color, (size - 1.0f) / kPixelSize, style);
}

int32_t OpenGLESFont::DrawText(std::wstring_view text, const RenderRectF& box, uint32_t flags, uint32_t color,
                               float size, int32_t style, uint8_t /*textByte*/) {
    ScratchVector<uint32_t> codes;
    Codes(text, *codes);
    return Draw(*codes, box, flags, color, size / kPixelSize, style);
}

} // namespace GAME
