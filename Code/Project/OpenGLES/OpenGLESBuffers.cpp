/*
 * Manages GL vertex and index buffers in two ways. The vertex and index buffers with an Initialize
 * start from a CPU copy, which lets another thread fill them; the GL name and the upload wait for
 * a call on the main thread, at the latest GetBufferName. The two dynamic rings give out
 * successive mapped ranges of one GL buffer and must be restored before their first Lock. All bind
 * through the shared GLStateCache, so wherever a name is created or deleted the cache's record is
 * corrected too.
 */
#include "OpenGLES/OpenGLESBuffers.h"

#include "OpenGLES/GLStateCache.h"
#include "Utility/Threads/Thread.h"

#include <algorithm>
#include <cstdio>

namespace GAME {

// --- OpenGLESVertexBuffer ---

OpenGLESVertexBuffer::OpenGLESVertexBuffer(GLStateCache& cache) : cache_(cache) {}

// GL may give a deleted name to a later buffer. If the cache still recorded it, the bind of the
// new buffer would be skipped as already done.
OpenGLESVertexBuffer::~OpenGLESVertexBuffer() {
    if (name_ != 0) {
        if (cache_.last_bindarraybuffer == name_) {
            cache_.last_bindarraybuffer = GLStateCache::kUnknown;
        }
        glDeleteBuffers(1, &name_);
    }
}

bool OpenGLESVertexBuffer::Initialize(Usage usage, uint32_t size) {
    usage_ = usage;
    size_ = size;
    generatePending_ = true;
    Generate();
    return true;
}

// Can be called repeatedly: off the main thread it only provides the CPU copy and stays pending,
// and the first call on the main thread creates the GL name.
void OpenGLESVertexBuffer::Generate() {
    if (!generatePending_) {
        return;
    }
    // Every buffer keeps a CPU copy until its data has gone to GL, whatever thread made it.
    const bool hadCopy = !cpu_.empty();
    if (!hadCopy) {
        cpu_.assign(size_, 0);
    }
    if (!Thread::IsMainThread()) {
        return;
    }
    glGenBuffers(1, &name_);
    if (usage_ == Usage::Dynamic) {
        // Binds directly instead of through BindArrayBuffer, because the new name may equal a
        // stale record and the bind would then be skipped.
        cache_.last_bindarraybuffer = name_;
        glBindBuffer(GL_ARRAY_BUFFER, name_);
        // An existing copy may already hold data written on another thread, so it goes up whole
        // and nothing stays dirty. A copy made just now is all zeros, and only storage is
        // reserved.
        glBufferData(GL_ARRAY_BUFFER, size_, hadCopy ? cpu_.data() : nullptr, GL_DYNAMIC_DRAW);
        dirty_ = false;
        spanBegin_ = spanEnd_ = 0;
    } else if (cache_.last_bindarraybuffer == name_) {
        cache_.last_bindarraybuffer = GLStateCache::kUnknown;
    }
    generatePending_ = false;
}

void* OpenGLESVertexBuffer::Lock() {
    return LockRange(0, size_);
}

void* OpenGLESVertexBuffer::LockRange(uint32_t offset, uint32_t size) {
    Generate();
    // Subtracting avoids overflow in offset + size: in a buffer of 100 bytes, offset 80 with size
    // 30 fails as 30 > 20.
    if (offset > size_ || size > size_ - offset) {
        return nullptr;
    }
    lockedOffset_ = offset;
    lockedSize_ = size;
    if (usage_ == Usage::Dynamic && Thread::IsMainThread() && !generatePending_) {
        cache_.BindArrayBuffer(name_);
        // Unsynchronized mapping does not wait for draws that still read the range, so the caller
        // must avoid ranges in use. Invalidation drops the old contents, so the whole range has to
        // be written.
        void* mapping = glMapBufferRange(GL_ARRAY_BUFFER, offset, size,
                                         GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
        cpuPath_ = false;
        mapped_ = mapping != nullptr;
        return mapping;
    }
    if (cpu_.empty()) {
        // A static buffer sends its contents once and then has nothing to write into.
        return nullptr;
    }
    if (usage_ == Usage::Dynamic) {
        cpuPath_ = true;
        // Equal ends mean an empty span. Further locks widen it: 0 to 16 and then 64 to 80 gives 0
        // to 80, sent in one upload.
        if (spanBegin_ == spanEnd_) {
            spanBegin_ = offset;
            spanEnd_ = offset + size;
        } else {
            spanBegin_ = std::min(spanBegin_, offset);
            spanEnd_ = std::max(spanEnd_, offset + size);
        }
    }
    return cpu_.data() + offset;
}

// A dynamic buffer is committed at once; off the main thread Commit returns early and the dirty
// mark waits. A static buffer waits for a later Commit, since its CPU copy is given up there.
void OpenGLESVertexBuffer::Unlock() {
    dirty_ = true;
    if (usage_ == Usage::Dynamic) {
        Commit();
    }
}

void OpenGLESVertexBuffer::Commit() {
    if (!Thread::IsMainThread() || !dirty_ || generatePending_) {
        return;
    }
    cache_.BindArrayBuffer(name_);
    if (usage_ == Usage::Dynamic) {
        // Unmapping comes first, as GL refuses glBufferSubData on a mapped buffer.
        if (mapped_) {
            glUnmapBuffer(GL_ARRAY_BUFFER);
            mapped_ = false;
        }
        if (cpuPath_ && spanEnd_ > spanBegin_) {
            glBufferSubData(GL_ARRAY_BUFFER, spanBegin_, spanEnd_ - spanBegin_, cpu_.data() + spanBegin_);
        }
        cpuPath_ = false;
        spanBegin_ = spanEnd_ = 0;
    } else {
        glBufferData(GL_ARRAY_BUFFER, size_, cpu_.data(), GL_STATIC_DRAW);
        cpu_.clear();
        cpu_.shrink_to_fit();
    }
    dirty_ = false;
}

// The order matters: Commit does nothing while the name is still pending.
GLuint OpenGLESVertexBuffer::GetBufferName() {
    Generate();
    Commit();
    return name_;
}

// --- OpenGLESDynamicVertexBuffer ---

OpenGLESDynamicVertexBuffer::OpenGLESDynamicVertexBuffer(GLStateCache& cache, int32_t capacity)
    : cache_(cache), capacity_(std::max(capacity, 0)) {}

OpenGLESDynamicVertexBuffer::~OpenGLESDynamicVertexBuffer() {
    ReleaseDeviceObjects();
}

// Returns null for a negative size, one above the capacity, or before RestoreDeviceObjects has
// made the buffer. The range starts at the cursor left by the previous lock.
void* OpenGLESDynamicVertexBuffer::Lock(int32_t size) {
    if (size < 0 || size > capacity_ || name_ == 0) {
        return nullptr;
    }
    int32_t start = cursor_;
    cache_.BindArrayBuffer(name_);
    // With 1000 bytes of storage and the cursor at 900, a lock of 200 exceeds the 100 left: it
    // gets fresh storage, starts at 0 and leaves the cursor at 200.
    if (size > storage_ - cursor_) {
        // As the index ring: the ring starts again on fresh storage, so a range a draw already
        // handed over still reads is never written, and storage grows only when one lock needs
        // more.
        while (storage_ < size) {
            // Doubles in 64 bits so that the product cannot overflow before the cap. The loop ends
            // because size is at most the capacity.
            storage_ = static_cast<int32_t>(std::min<int64_t>(capacity_, int64_t{storage_} * 2));
        }
        glBufferData(GL_ARRAY_BUFFER, storage_, nullptr, GL_DYNAMIC_DRAW);
        start = 0;
    }
    cursor_ = start + size;
    lockOffset_ = start;
    lockSize_ = size;
    void* mapping = glMapBufferRange(GL_ARRAY_BUFFER, start, size,
                                     GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (mapping == nullptr) {
        // Marks the lock as failed, so Unlock does not unmap a buffer that was never mapped.
        lockSize_ = 0;
    }
    return mapping;
}

void OpenGLESDynamicVertexBuffer::Unlock() {
    if (lockSize_ >= 1) {
        cache_.BindArrayBuffer(name_);
        // GL_FALSE means the contents were lost while mapped; this is only logged.
        if (glUnmapBuffer(GL_ARRAY_BUFFER) == GL_FALSE) {
            std::fputs("WARNING: OUT OF GRAPHIC MEMORY\n", stdout);
        }
    }
    lockSize_ = 0;
}

void OpenGLESDynamicVertexBuffer::ReleaseDeviceObjects() {
    if (name_ != 0) {
        if (cache_.last_bindarraybuffer == name_) {
            cache_.last_bindarraybuffer = GLStateCache::kUnknown;
        }
        glDeleteBuffers(1, &name_);
        // With the name at 0 a second release does nothing, and Lock refuses until the buffer is
        // restored.
        name_ = 0;
    }
    lockSize_ = 0;
}

// Overwrites name_, so an existing buffer must be released first. Storage starts small and grows
// in Lock.
void OpenGLESDynamicVertexBuffer::RestoreDeviceObjects() {
    glGenBuffers(1, &name_);
    cache_.last_bindarraybuffer = name_;
    glBindBuffer(GL_ARRAY_BUFFER, name_);
    storage_ = std::min(capacity_, kFirstStorageBytes);
    glBufferData(GL_ARRAY_BUFFER, storage_, nullptr, GL_DYNAMIC_DRAW);
    cursor_ = 0;
    lockOffset_ = 0;
}

// --- OpenGLESDynamicIndexBuffer ---

OpenGLESDynamicIndexBuffer::OpenGLESDynamicIndexBuffer(GLStateCache& cache, uint32_t capacity, GLenum indexType)
    : cache_(cache), indexSize_(indexType == GL_UNSIGNED_SHORT ? 2 : 4), indexType_(indexType), capacity_(capacity) {
    // Rounds down to whole indices: 10 bytes hold two 4-byte indices. Any type other than
    // GL_UNSIGNED_SHORT counts as 4 bytes.
    capacityIndices_ = capacity_ / indexSize_;
}

OpenGLESDynamicIndexBuffer::~OpenGLESDynamicIndexBuffer() {
    ReleaseDeviceObjects();
}

// Counts in indices, while the cursor and storage are in bytes. The check against capacityIndices_
// also keeps size within the capacity.
void* OpenGLESDynamicIndexBuffer::Lock(uint32_t count) {
    if (count > capacityIndices_ || name_ == 0) {
        return nullptr;
    }
    const uint32_t size = count * indexSize_;
    uint32_t start = cursor_;
    if (size > storage_ || cursor_ + size > storage_) {
        // The ring starts again on fresh storage, so a range still to be read by a draw already
        // handed over is never written, and storage grows only when one lock needs more.
        while (storage_ < size) {
            storage_ = std::min(capacity_, storage_ * 2);
        }
        cache_.BindElementBuffer(name_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, storage_, nullptr, GL_DYNAMIC_DRAW);
        start = 0;
    }
    cursor_ = start + size;
    lockOffset_ = start;
    lockSize_ = size;
    // Needed when the storage was not renewed; after a renewal the cache already has the name and
    // makes no GL call.
    cache_.BindElementBuffer(name_);
    void* mapping = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, start, size,
                                     GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (mapping == nullptr) {
        lockSize_ = 0;
    }
    return mapping;
}

void OpenGLESDynamicIndexBuffer::Unlock() {
    if (lockSize_ >= 1) {
        cache_.BindElementBuffer(name_);
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    }
    lockSize_ = 0;
}

void OpenGLESDynamicIndexBuffer::Bind() {
    cache_.BindElementBuffer(name_);
}

void OpenGLESDynamicIndexBuffer::ReleaseDeviceObjects() {
    if (name_ != 0) {
        if (cache_.last_bindelementarraybuffer == name_) {
            cache_.last_bindelementarraybuffer = GLStateCache::kUnknown;
        }
        glDeleteBuffers(1, &name_);
        name_ = 0;
    }
    lockSize_ = 0;
}

void OpenGLESDynamicIndexBuffer::Restore() {
    glGenBuffers(1, &name_);
    cache_.last_bindelementarraybuffer = name_;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, name_);
    storage_ = std::min(capacity_, kFirstStorageBytes);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, storage_, nullptr, GL_DYNAMIC_DRAW);
    cursor_ = 0;
    lockOffset_ = 0;
}

// --- OpenGLESIndexBuffer ---

OpenGLESIndexBuffer::OpenGLESIndexBuffer(GLStateCache& cache) : cache_(cache) {}

OpenGLESIndexBuffer::~OpenGLESIndexBuffer() {
    if (name_ != 0) {
        if (cache_.last_bindelementarraybuffer == name_) {
            cache_.last_bindelementarraybuffer = GLStateCache::kUnknown;
        }
        glDeleteBuffers(1, &name_);
    }
}

// Off the main thread only the CPU copy is made; the name follows at the first Lock or
// GetBufferName on the main thread.
bool OpenGLESIndexBuffer::Initialize(int32_t count, int32_t indexSize) {
    if (count < 0 || (indexSize != 2 && indexSize != 4)) {
        return false;
    }
    count_ = count;
    indexSize_ = indexSize;
    size_ = static_cast<uint32_t>(count) * static_cast<uint32_t>(indexSize);
    cpu_.assign(size_, 0);
    namePending_ = true;
    if (Thread::IsMainThread()) {
        GenerateName();
    }
    return true;
}

void OpenGLESIndexBuffer::GenerateName() {
    glGenBuffers(1, &name_);
    if (cache_.last_bindelementarraybuffer == name_) {
        cache_.last_bindelementarraybuffer = GLStateCache::kUnknown;
    }
    namePending_ = false;
}

// Gives the whole copy, or null once Flush has sent it and freed it, so the buffer is filled
// before its first use.
void* OpenGLESIndexBuffer::Lock() {
    if (namePending_ && Thread::IsMainThread()) {
        GenerateName();
    }
    return cpu_.empty() ? nullptr : cpu_.data();
}

void OpenGLESIndexBuffer::Unlock() {
    dirty_ = true;
}

GLuint OpenGLESIndexBuffer::GetBufferName() {
    if (namePending_ && Thread::IsMainThread()) {
        GenerateName();
    }
    Flush();
    return name_;
}

void OpenGLESIndexBuffer::Flush() {
    if (!Thread::IsMainThread() || !dirty_ || name_ == 0) {
        return;
    }
    cache_.BindElementBuffer(name_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, size_, cpu_.data(), GL_STATIC_DRAW);
    // Leaves no element buffer bound, so the caller must bind the name that GetBufferName returns
    // before drawing.
    cache_.BindElementBuffer(0);
    cpu_.clear();
    cpu_.shrink_to_fit();
    dirty_ = false;
}

} // namespace GAME
