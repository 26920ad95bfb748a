#include "Engine/Resources/Image.h"

#include <IL/il.h>

#include <limits>
#include <mutex>

namespace GAME {

namespace {

/// The image library keeps its bound image, origin settings and error stack in global state.
std::mutex& LibraryLock() {
    static std::mutex lock;
    return lock;
}

ImageResult ResultFromError(ILenum error) {
    switch (error) {
    case IL_NO_ERROR:
        // The library failed without saying why; that is still a failure.
        return ImageResult::OtherError;
    case IL_OUT_OF_MEMORY:
        return ImageResult::OutOfMemory;
    case IL_FORMAT_NOT_SUPPORTED:
        return ImageResult::FormatNotSupported;
    case IL_ILLEGAL_FILE_VALUE:
    case IL_INVALID_FILE_HEADER:
        return ImageResult::InvalidData;
    case IL_COULD_NOT_OPEN_FILE:
        return ImageResult::CouldNotOpen;
    case IL_FILE_READ_ERROR:
        return ImageResult::ReadError;
    default:
        return ImageResult::OtherError;
    }
}

/// Takes the first error off the library's stack and drops the rest, so that the next decode
/// starts clean.
ILenum TakeError() {
    ILenum first = ilGetError();
    for (int i = 0; i < 64 && ilGetError() != IL_NO_ERROR; ++i) {
    }
    return first;
}

} // namespace

void Image::Clear() {
    width_ = 0;
    height_ = 0;
    format_ = ImagePixelFormat::None;
    bitsPerPixel_ = 0;
    std::vector<uint8_t>().swap(pixels_);
}

ImageResult Image::Decode(const void* bytes, size_t count, int requestedFormat) {
    Clear();
    std::lock_guard guard(LibraryLock());

    ilInit();
    TakeError(); // errors left over from earlier calls are not this decode's
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
    ILuint name = 0;
    ilGenImages(1, &name);
    ilBindImage(name);

    bool ok = bytes != nullptr && count > 0 && count <= std::numeric_limits<ILuint>::max() &&
              ilLoadL(IL_TYPE_UNKNOWN, bytes, static_cast<ILuint>(count)) == IL_TRUE;
    if (ok) {
        const ILint width = ilGetInteger(IL_IMAGE_WIDTH);
        const ILint height = ilGetInteger(IL_IMAGE_HEIGHT);
        const ILint sourceBits = ilGetInteger(IL_IMAGE_BITS_PER_PIXEL);

        int format = requestedFormat;
        if (format == 0) {
            format = sourceBits >= 32 ? 2 : (sourceBits >= 24 ? 1 : 3);
        }
        ILenum libraryFormat = 0; // refused by the library
        uint32_t bits = 0;
        switch (format) {
        case 1:
            libraryFormat = IL_RGB;
            bits = 24;
            break;
        case 2:
            libraryFormat = IL_RGBA;
            bits = 32;
            break;
        case 3:
            libraryFormat = IL_LUMINANCE;
            bits = 8;
            break;
        default:
            break;
        }

        width_ = width > 0 ? static_cast<uint32_t>(width) : 0;
        height_ = height > 0 ? static_cast<uint32_t>(height) : 0;
        format_ = static_cast<ImagePixelFormat>(format);
        bitsPerPixel_ = bits;
        pixels_.resize(static_cast<size_t>(width_) * height_ * (bits / 8));
        ok = width_ > 0 && height_ > 0 && bits > 0 &&
             ilCopyPixels(0, 0, 0, width_, height_, 1, libraryFormat, IL_UNSIGNED_BYTE, pixels_.data()) != 0;
    }

    ImageResult result = ImageResult::Success;
    if (!ok) {
        result = ResultFromError(TakeError());
        Clear();
    }
    ilDeleteImages(1, &name);
    return result;
}

} // namespace GAME
