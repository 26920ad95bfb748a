// GPU-side storage of the device: the vertex buffer with a CPU copy (static or dynamic), the ring
// vertex and index buffers rewritten every frame, and the static index buffer. Each binds through
// the device's GL state cache. The vertex and static index buffers may be created and filled on
// the resource loader thread; their GL work then waits for the main thread. The rings are made
// and used on the main thread only.
#pragma once

#include "Engine/Graphics/RenderDevice.h"
#include "OpenGLES/GL.h"

#include <cstdint>
#include <vector>

namespace GAME {

struct GLStateCache;

class OpenGLESVertexBuffer final : public RenderVertexBuffer {
public:
    explicit OpenGLESVertexBuffer(GLStateCache& cache);
    ~OpenGLESVertexBuffer() override;
    OpenGLESVertexBuffer(const OpenGLESVertexBuffer&) = delete;
    OpenGLESVertexBuffer& operator=(const OpenGLESVertexBuffer&) = delete;

    bool Initialize(Usage usage, uint32_t size);
    void* Lock() override;
    void* LockRange(uint32_t offset, uint32_t size) override;
    void Unlock() override;
    /// Generates and commits what is pending (main thread); the GL name, 0 before that.
    GLuint GetBufferName();
    void Commit();

    bool HasCpuCopy() const { return !cpu_.empty(); }
    bool IsDirty() const { return dirty_; }
    Usage GetUsage() const { return usage_; }

private:
    void Generate();

    GLStateCache& cache_;
    GLuint name_ = 0;
    std::vector<uint8_t> cpu_;
    uint32_t size_ = 0;
    Usage usage_ = Usage::Static;
    bool generatePending_ = false;
    bool dirty_ = false;
    bool cpuPath_ = false;
    bool mapped_ = false;
    uint32_t lockedOffset_ = 0;
    uint32_t lockedSize_ = 0;
    /// Bytes written through the CPU copy since the last commit: [begin, end).
    uint32_t spanBegin_ = 0;
    uint32_t spanEnd_ = 0;
};

/// A ring of vertex data that may hold up to its capacity. Its GL storage starts smaller and
/// doubles when a single lock needs more, since most frames write far less than the capacity allows.
/// A lock that starts the ring again leaves the ranges locked before it in the old storage, so a
/// draw reads only the range of the last lock; every caller draws from it before locking again.
class OpenGLESDynamicVertexBuffer final : public RenderDynamicVertexBuffer {
public:
    /// GL storage made at the start and after a restore, or the capacity when that is smaller.
    static constexpr int32_t kFirstStorageBytes = 0x100000;

    OpenGLESDynamicVertexBuffer(GLStateCache& cache, int32_t capacity);
    ~OpenGLESDynamicVertexBuffer() override;
    OpenGLESDynamicVertexBuffer(const OpenGLESDynamicVertexBuffer&) = delete;
    OpenGLESDynamicVertexBuffer& operator=(const OpenGLESDynamicVertexBuffer&) = delete;

    int32_t GetCapacity() const override { return capacity_; }
    int32_t GetLockOffset() const override { return lockOffset_; }
    /// Null when more than the capacity is asked, while the ring has no GL storage (before a
    /// restore, after a release) or when GL refuses the mapping.
    void* Lock(int32_t size) override;
    void Unlock() override;
    void ReleaseDeviceObjects() override;
    void RestoreDeviceObjects() override;
    GLuint GetBufferName() const { return name_; }
    int32_t GetStorageBytes() const { return storage_; }

private:
    GLStateCache& cache_;
    GLuint name_ = 0;
    int32_t capacity_ = 0;
    int32_t cursor_ = 0;
    int32_t lockOffset_ = 0;
    int32_t lockSize_ = 0;
    /// Bytes of GL storage the ring now wraps at: at most the capacity.
    int32_t storage_ = 0;
};

/// A ring of indices that may hold up to its capacity. Its GL storage starts smaller and doubles
/// when a single lock needs more, since most frames write far less than the capacity allows.
class OpenGLESDynamicIndexBuffer final : public RenderDynamicIndexBuffer {
public:
    /// GL storage made at the start and after a restore, or the capacity when that is smaller.
    static constexpr uint32_t kFirstStorageBytes = 0x100000;

    OpenGLESDynamicIndexBuffer(GLStateCache& cache, uint32_t capacity, GLenum indexType);
    ~OpenGLESDynamicIndexBuffer() override;
    OpenGLESDynamicIndexBuffer(const OpenGLESDynamicIndexBuffer&) = delete;
    OpenGLESDynamicIndexBuffer& operator=(const OpenGLESDynamicIndexBuffer&) = delete;

    uint32_t GetCapacity() const override { return capacity_; }
    void* Lock(uint32_t count) override;
    void Unlock() override;
    void Bind() override;
    uint32_t GetLockStartIndex() const override { return indexSize_ == 0 ? 0 : lockOffset_ / indexSize_; }
    void ReleaseDeviceObjects() override;
    void Restore() override;
    GLenum GetIndexType() const { return indexType_; }
    uint32_t GetIndexSize() const { return indexSize_; }
    uint32_t GetStorageBytes() const { return storage_; }

private:
    GLStateCache& cache_;
    GLuint name_ = 0;
    uint32_t lockSize_ = 0;
    uint32_t indexSize_ = 4;
    GLenum indexType_ = GL_UNSIGNED_INT;
    uint32_t capacity_ = 0;
    uint32_t cursor_ = 0;
    uint32_t lockOffset_ = 0;
    uint32_t capacityIndices_ = 0;
    /// Bytes of GL storage the ring now wraps at: at most the capacity.
    uint32_t storage_ = 0;
};

class OpenGLESIndexBuffer final : public RenderIndexBuffer {
public:
    explicit OpenGLESIndexBuffer(GLStateCache& cache);
    ~OpenGLESIndexBuffer() override;
    OpenGLESIndexBuffer(const OpenGLESIndexBuffer&) = delete;
    OpenGLESIndexBuffer& operator=(const OpenGLESIndexBuffer&) = delete;

    /// Count indices of 2 or 4 bytes; false for another size or a count below 0.
    bool Initialize(int32_t count, int32_t indexSize);
    void* Lock() override;
    void Unlock() override;
    /// Generates a pending name and uploads pending data (main thread).
    GLuint GetBufferName();
    void Flush();
    int32_t GetIndexSize() const { return indexSize_; }
    GLuint GetName() const { return name_; }

private:
    void GenerateName();

    GLStateCache& cache_;
    GLuint name_ = 0;
    std::vector<uint8_t> cpu_;
    int32_t count_ = 0;
    int32_t indexSize_ = 2;
    uint32_t size_ = 0;
    bool namePending_ = false;
    bool dirty_ = false;
};

} // namespace GAME
