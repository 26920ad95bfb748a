/*
 * Opens a hidden GLES window, reads its pixels back and packs pixels into a PNG. A step that fails
 * in the constructor leaves SDL's message in error_ and the later handles null, which the
 * destructor checks for. GL counts rows from the bottom and the callers from the top, so the reads
 * turn y over. The PNG is put together in memory, with zlib for packing and checksums, then
 * written in one go.
 */
#include "Tests/Support/GLContext.h"

#include <GLES3/gl3.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

namespace GAME::Testing {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// Called for each loaded object; returning 0 keeps dl_iterate_phdr going. The main program is
// listed with an empty name and is passed over.
int KeepResident(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0') {
        // Opening a loaded library again with this flag only marks it as never to be unloaded;
        // the extra reference is kept on purpose.
        dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
    return 0;
}
#endif

} // namespace

void KeepGLDriverResident() {
#if defined(__SANITIZE_ADDRESS__)
    // The static's initialiser makes the walk happen once, however many contexts are opened; the
    // comma gives it the value true.
    static const bool done = (dl_iterate_phdr(&KeepResident, nullptr), true);
    (void)done;
#endif
}

GLContext::GLContext(int width, int height) : width_(width), height_(height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    // SDL applies these attributes to windows and contexts made afterwards, so they must all be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // The program's window asks for the same: the terrain reads its layers back from the alpha.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    window_ = SDL_CreateWindow("test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) {
        error_ = SDL_GetError();
        return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error_ = SDL_GetError();
        return;
    }
    SDL_GL_MakeCurrent(window_, context_);
    SDL_GL_SetSwapInterval(0);
    // Comes after the context is made, since the driver's libraries are loaded by then and the
    // walk can find them.
    KeepGLDriverResident();
}

GLContext::~GLContext() {
    if (context_ != nullptr) {
        SDL_GL_DeleteContext(context_);
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::array<uint8_t, 4> GLContext::Pixel(int x, int y) const {
    std::array<uint8_t, 4> pixel{};
    // With a height of 256, y = 0 reads GL row 255 and y = 255 reads row 0.
    glReadPixels(x, height_ - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

std::array<uint8_t, 4> GLContext::TargetPixel(int x, int y, int targetHeight) {
    std::array<uint8_t, 4> pixel{};
    glReadPixels(x, targetHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    return pixel;
}

std::vector<uint8_t> GLContext::ReadAll() const {
    // Four bytes a pixel keep each row a multiple of GL's default pack alignment of 4, so rows
    // follow one another without padding.
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> rows(bottomUp.size());
    const size_t row = static_cast<size_t>(width_) * 4;
    for (int y = 0; y < height_; ++y) {
        std::copy_n(&bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row, &rows[static_cast<size_t>(y) * row]);
    }
    return rows;
}

unsigned GLContext::GLError() {
    return glGetError();
}

namespace {

// Appends the high byte first, as PNG wants: 256 becomes 00 00 01 00.
void PutU32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((v >> shift) & 0xff);
    }
}

// The length counts the data alone, while the checksum covers the four type letters as well; an
// empty IEND thus has length 0 but still a checksum.
void Chunk(std::string& out, const char* type, const std::string& data) {
    PutU32(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    PutU32(out, static_cast<uint32_t>(
                    crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

} // namespace

std::string SaveScreenshot(const std::string& name, int width, int height, const std::vector<uint8_t>& rgba) {
    const char* binary = std::getenv("OSKAVARDEN_TEST_BINARY_DIR");
    const std::filesystem::path folder =
        std::filesystem::path(binary != nullptr ? binary : OSKA_TEST_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(folder);
    std::string raw;
    const size_t row = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        // PNG puts a filter byte before each row, 0 for unfiltered; a picture 2 pixels wide gives
        // rows of 1 + 8 = 9 bytes.
        raw += '\0';
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * row]), row);
    }
    // compressBound gives the worst case to allocate; compress then sets packedSize to what it
    // really wrote, and the string is cut to that.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(packedSize);
    std::string header;
    PutU32(header, static_cast<uint32_t>(width));
    PutU32(header, static_cast<uint32_t>(height));
    // The length is given because the literal holds zero bytes, and the string would otherwise end
    // at the first.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", "");
    const std::filesystem::path path = folder / (name + ".png");
    // The unnamed stream closes at the end of this statement, so the file is written out before
    // its path is returned.
    std::ofstream(path, std::ios::binary) << png;
    return path.string();
}

} // namespace GAME::Testing
