/*
 * Turns a DDS picture or a TEX container into device textures and hands out the one to draw.
 * GetLoadSize fixes the reduction level, then Load makes the frames and reports their memory to
 * the manager, and OnLoadFailed may add an engine placeholder. The list frames_ is what gets
 * shown, while ownedFrames_ holds those this object must destroy and count. Drawing accessors
 * touch the resource and then need the Loaded state; sizes can come from the file's header before
 * that.
 */
#include "Engine/Graphics/GraphicsTexture.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Graphics/DdsFormat.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Utility/Format.h"
#include "Utility/Time/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace GAME {

namespace {

constexpr uint32_t kHeaderProbeSize = 256;

// Copies the bytes because a length field can sit at any offset: a first frame of 101 bytes puts
// the next length at 8 + 4 + 101 = 113. The value is taken in the machine's own byte order.
int32_t ReadInt32(const uint8_t* p) {
    uint32_t value = 0;
    std::memcpy(&value, p, 4);
    return static_cast<int32_t>(value);
}

} // namespace

GraphicsTexture::GraphicsTexture(BaseResourceManager* manager, std::string name)
    : Resource(manager, std::move(name)), engine_(GetGraphicsEngine()) {}

// ReleaseData reaches the engine's device and the manager, so both must outlive the texture.
GraphicsTexture::~GraphicsTexture() {
    ReleaseData();
}

uint32_t GraphicsTexture::GetLoadSize(File* file) {
    // Kept for AddImageFrame, which passes it to the device, so this has to run before Load for
    // the reduction to apply.
    reductionLevel_ = engine_ != nullptr ? engine_->GetTextureReduction(GetFileName()) : 0;
    if (file == nullptr) {
        return 0;
    }
    const uint32_t size = file->GetSize();
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (size <= kHeaderProbeSize || reductionLevel_ <= 0 || device == nullptr) {
        return size;
    }
    // The device reads every level of the first frame whatever the reduction, so the whole file
    // is mapped.
    return size;
}

ResourceLoadResult GraphicsTexture::AddImageFrame(const uint8_t* bytes, size_t count) {
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    if (device == nullptr) {
        return ResourceLoadResult::InvalidData;
    }
    std::unique_ptr<RenderTexture> texture = device->CreateTextureFromImage({bytes, count}, reductionLevel_);
    if (texture == nullptr) {
        // The two results lead OnLoadFailed to different placeholders: grey for exhausted memory,
        // checker for a picture the device refused.
        return device->WasTextureMemoryExhausted() ? ResourceLoadResult::OutOfMemory : ResourceLoadResult::InvalidData;
    }
    // The plain pointer is taken before the move, which leaves the local one empty. Both lists
    // keep the same order, with owned frames first.
    frames_.push_back(texture.get());
    ownedFrames_.push_back(std::move(texture));
    return ResourceLoadResult::Success;
}

ResourceLoadResult GraphicsTexture::Load(const uint8_t* bytes, uint32_t count) {
    const ResourceLoadResult result = LoadFrames(bytes, count);
    // The frames made so far stay whatever the result, so they count towards the manager's budget.
    ReportMemory(GetMemorySize());
    return result;
}

// Swaps the old figure for the new one, so repeated calls never count twice: with 300 reported and
// 200 now, the manager loses 300 and gains 200. Without a manager 0 is recorded, as nothing was
// added that could later be subtracted.
void GraphicsTexture::ReportMemory(uint32_t bytes) {
    BaseResourceManager* manager = GetManager();
    if (manager != nullptr) {
        manager->SubtractMemoryUsed(reportedBytes_);
        manager->AddMemoryUsed(bytes);
    }
    reportedBytes_ = manager != nullptr ? bytes : 0;
}

ResourceLoadResult GraphicsTexture::LoadFrames(const uint8_t* bytes, uint32_t count) {
    framesPerSecond_ = kDefaultFramesPerSecond;
    frames_.clear();
    ownedFrames_.clear();
    if (bytes == nullptr || count < 4) {
        return ResourceLoadResult::InvalidData;
    }
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    const bool lost = device == nullptr || device->IsRenderingSuspended();
    if (std::memcmp(bytes, Dds::kMagic.data(), Dds::kMagic.size()) == 0) {
        // A suspended device gives Failed rather than InvalidData, so that OnLoadFailed adds no
        // placeholder for a file that may be fine.
        if (lost) {
            return ResourceLoadResult::Failed;
        }
        return AddImageFrame(bytes, count);
    }
    // Eight bytes cover the magic, the version and the rate. A container of exactly that size
    // loads with success and has no frames, so the accessors then return null.
    if (count < 8 || std::memcmp(bytes, kTexMagic.data(), kTexMagic.size()) != 0) {
        return ResourceLoadResult::InvalidData;
    }
    if (lost) {
        return ResourceLoadResult::Failed;
    }
    framesPerSecond_ = static_cast<float>(ReadInt32(bytes + 4));
    size_t cursor = 8;
    while (cursor < count) {
        if (count - cursor < 4) {
            // Too few bytes for another frame length: the frames read so far stand.
            break;
        }
        const int32_t length = ReadInt32(bytes + cursor);
        if (length < 0) {
            return ResourceLoadResult::InvalidData;
        }
        const ResourceLoadResult result = AddImageFrame(bytes + cursor + 4, count - cursor - 4);
        if (result != ResourceLoadResult::Success) {
            // Frames made before the bad one stay in both lists; KeepsDataOfFailedLoad tells the
            // resource code so.
            return result;
        }
        // Steps over the length field and the picture: from 8, a length of 100 leads to 8 + 4 +
        // 100 = 112.
        cursor += 4 + static_cast<size_t>(length);
    }
    return ResourceLoadResult::Success;
}

void GraphicsTexture::OnLoadFailed() {
    if (engine_ == nullptr) {
        return;
    }
    switch (GetLoadResult()) {
    case ResourceLoadResult::Failed:
        return;
    case ResourceLoadResult::OutOfMemory:
        if (RenderTexture* grey = engine_->GetGreyTexture()) {
            // Goes into frames_ only, since the engine owns the placeholder: ReleaseData must not
            // destroy it and GetMemorySize must not count it. After a partly read container it
            // becomes one more frame behind the good ones.
            frames_.push_back(grey);
        }
        return;
    default:
        if (RenderTexture* checker = engine_->GetCheckerTexture()) {
            frames_.push_back(checker);
        }
        return;
    }
}

// Frames go back through the device while it exists; otherwise clearing the list deletes them. The
// plain pointers must go as well, or they would dangle. The header's size is kept, so GetSize can
// still answer from it after an unload.
void GraphicsTexture::ReleaseData() {
    RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
    for (std::unique_ptr<RenderTexture>& texture : ownedFrames_) {
        if (device != nullptr) {
            device->DestroyTexture(texture);
        }
    }
    ownedFrames_.clear();
    frames_.clear();
    ReportMemory(0);
}

uint32_t GraphicsTexture::GetMemorySize() const {
    auto* self = const_cast<GraphicsTexture*>(this);
    // The lock guards the frame list while it is summed; the cast is needed because Lock is not
    // const.
    self->Lock();
    uint32_t bytes = 0;
    for (const std::unique_ptr<RenderTexture>& texture : ownedFrames_) {
        bytes += texture->GetDeviceSize();
    }
    self->Unlock();
    return bytes;
}

std::string GraphicsTexture::GetMemoryText() const {
    // Adding 512 rounds to the nearest kilobyte: 1535 bytes give 1 and 1536 give 2.
    return Format("%u kb", (GetMemorySize() + 512) / 1024);
}

size_t GraphicsTexture::FrameIndexAt(int32_t gameTimeMs, float framesPerSecond, size_t frameCount) {
    // Written as a negated comparison so that a NaN rate also gives frame 0. The count check
    // prevents a modulo by zero.
    if (frameCount == 0 || !(framesPerSecond > 0.0f)) {
        return 0;
    }
    // At 500 ms and 15 frames per second this is trunc(7.5) = 7, which in a loop of 4 frames shows
    // index 3.
    const double frame = std::trunc(static_cast<double>(static_cast<float>(gameTimeMs) * framesPerSecond) * 0.001);
    return static_cast<size_t>(static_cast<uint64_t>(frame) % frameCount);
}

RenderTexture* GraphicsTexture::CurrentFrameUntouched() const {
    if (frames_.empty()) {
        return nullptr;
    }
    if (frames_.size() == 1) {
        return frames_.front();
    }
    return frames_[FrameIndexAt(GameTimer::CurrentTime(), framesPerSecond_, frames_.size())];
}

RenderTexture* GraphicsTexture::GetCurrentFrame() {
    Touch();
    // The state is read after Touch, so a load that finishes inside that call already counts.
    return GetLoadState() == ResourceLoadState::Loaded ? CurrentFrameUntouched() : nullptr;
}

bool GraphicsTexture::HeaderSize(int32_t& width, int32_t& height) {
    if (headerState_ == 0) {
        // Set before the attempt, so a failure is remembered too and the file is opened at most
        // once for this object.
        headerState_ = -1;
        RenderDevice* device = engine_ != nullptr ? engine_->GetRenderDevice() : nullptr;
        FileSystem* files = GetFileSystem();
        std::unique_ptr<File> file =
            device != nullptr && !device->IsRenderingSuspended() && files != nullptr && GetFileName()[0] != '\0'
                ? files->OpenFile(GetFileName(), 0)
                : nullptr;
        if (file != nullptr) {
            const uint32_t size = file->GetSize();
            // A plain picture starts at once; a container's first frame follows its magic, version,
            // rate and the frame's length.
            constexpr uint32_t kTexFrameStart = 12;
            const uint32_t probe = std::min<uint32_t>(size, kTexFrameStart + Dds::kHeaderSize);
            // A plain picture needs only its header here, while a container needs the full probe,
            // which the second branch below checks.
            const uint8_t* bytes = probe >= Dds::kHeaderSize ? file->Map(0, probe) : nullptr;
            const uint8_t* picture = nullptr;
            uint32_t pictureLength = 0;
            if (bytes != nullptr && std::memcmp(bytes, Dds::kMagic.data(), Dds::kMagic.size()) == 0) {
                picture = bytes;
                pictureLength = size;
            } else if (bytes != nullptr && probe == kTexFrameStart + Dds::kHeaderSize &&
                       std::memcmp(bytes, kTexMagic.data(), kTexMagic.size()) == 0 &&
                       ReadInt32(bytes + 8) >= static_cast<int32_t>(Dds::kHeaderSize) &&
                       std::memcmp(bytes + kTexFrameStart, Dds::kMagic.data(), 3) == 0) {
                // The load offers a frame all the bytes after its length, as here.
                picture = bytes + kTexFrameStart;
                pictureLength = size - kTexFrameStart;
            }
            // The device answers only for a picture it would take, so that one it would refuse
            // loads now and tells the placeholder's size, as it did before it was drawn.
            if (picture != nullptr &&
                static_cast<uint32_t>(ReadInt32(picture + Dds::kOffsetHeaderSize)) == Dds::kHeaderSizeField &&
                device->ReadImageSize({picture, Dds::kHeaderSize}, pictureLength, headerWidth_, headerHeight_) &&
                headerWidth_ > 0 && headerHeight_ > 0) {
                headerState_ = 1;
            }
            files->CloseFile(file);
        }
    }
    width = headerWidth_;
    height = headerHeight_;
    return headerState_ == 1;
}

std::array<int32_t, 2> GraphicsTexture::GetSize() {
    if (GetLoadState() != ResourceLoadState::Loaded) {
        int32_t width = 0;
        int32_t height = 0;
        if (HeaderSize(width, height)) {
            // Keeps the texture in use without Touch, which would start the load that the header's
            // answer avoids.
            MarkUsed();
            return {width, height};
        }
    }
    RenderTexture* frame = GetCurrentFrame();
    if (frame == nullptr) {
        return {0, 0};
    }
    return {frame->GetWidth(), frame->GetHeight()};
}

int32_t GraphicsTexture::GetWidth() {
    return GetSize()[0];
}

int32_t GraphicsTexture::GetHeight() {
    return GetSize()[1];
}

// Unlike GetSize this never uses the header: it asks for the load and gives an empty rectangle
// until a frame exists.
std::array<float, 4> GraphicsTexture::GetRect() {
    RenderTexture* frame = GetCurrentFrame();
    if (frame == nullptr) {
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
    return {0.0f, 0.0f, static_cast<float>(frame->GetWidth()), static_cast<float>(frame->GetHeight())};
}

// A placeholder counts as a frame, so a texture that failed to load can still answer 1.
size_t GraphicsTexture::GetFrameCount() {
    Touch();
    return GetLoadState() == ResourceLoadState::Loaded ? frames_.size() : 0;
}

RenderTexture* GraphicsTexture::GetFrame(size_t index) {
    Touch();
    if (GetLoadState() != ResourceLoadState::Loaded || index >= frames_.size()) {
        return nullptr;
    }
    return frames_[index];
}

bool GraphicsTexture::IsReady() {
    if (GetLoadState() != ResourceLoadState::Loaded) {
        return false;
    }
    MarkUsed();
    return true;
}

} // namespace GAME
