// Random bytes as a texture's image, the DDS or PVR file inside a TEX frame (or a plain DDS
// file): decoding it must never crash, hang or allocate without bound; damaged data is refused.
#include "OpenGLES/DDSReader.h"
#include "OpenGLES/OpenGLESTexture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> image(data, size);
    GAME::DDSReader dds;
    std::string error;
    if (dds.load(image, false, error)) {
        for (const GAME::DDSTexture& level0 : dds.GetImages()) {
            for (size_t level = 0; level < level0.GetNumMipMaps(); ++level) {
                (void)level0.GetMipLevel(level).pixels.size();
            }
        }
    }
    GAME::PVRImage pvr;
    if (pvr.Load(image)) {
        for (size_t level = 0; level < pvr.GetLevelCount(); ++level) {
            for (uint32_t face = 0; face < pvr.GetFaceCount(); ++face) {
                (void)pvr.GetImage(level, face).size();
            }
        }
    }
    return 0;
}
