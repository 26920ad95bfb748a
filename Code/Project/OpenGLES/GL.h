// The one include of the graphics library's headers, with the extension values the device names.
#pragma once

#include <GLES3/gl3.h>
// The extension header needs the core header's definitions first.
#include <GLES2/gl2ext.h>

namespace GAME {

/// Tightly packed uploads: the unpack alignment is 1 while one lives, then restored.
class ScopedUnpackAlignment {
public:
    ScopedUnpackAlignment() {
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &previous_);
        if (previous_ != 1) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        }
    }
    ~ScopedUnpackAlignment() {
        if (previous_ != 1) {
            glPixelStorei(GL_UNPACK_ALIGNMENT, previous_);
        }
    }
    ScopedUnpackAlignment(const ScopedUnpackAlignment&) = delete;
    ScopedUnpackAlignment& operator=(const ScopedUnpackAlignment&) = delete;

private:
    GLint previous_ = 4;
};

} // namespace GAME
