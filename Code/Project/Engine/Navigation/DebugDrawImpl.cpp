/*
 * Collects the vertices of one primitive and draws them when it ends. begin empties the lists, the
 * vertex overloads all lead to the one that transforms and stores, and end sends the lists to the
 * drawer as lines or triangles.
 */
#include "Engine/Navigation/DebugDrawImpl.h"

#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"

namespace GAME {

void duDebugDrawImpl::begin(duDebugDrawPrimitives primitive, float) {
    primitive_ = primitive;
    positions_.clear();
    colours_.clear();
}

void duDebugDrawImpl::vertex(const float* position, unsigned int colour) {
    vertex(position[0], position[1], position[2], colour);
}

void duDebugDrawImpl::vertex(float x, float y, float z, unsigned int colour) {
    positions_.push_back(transform_.row0 * x + transform_.row1 * y + transform_.row2 * z + transform_.t);
    // The library packs red into the lowest byte; it is drawn as a grey level.
    const float grey = static_cast<float>(colour & 0xFFu) / 255.0f;
    // A colour of 0x80 gives 128 / 255, about 0.5, in all three channels; alpha is fixed at 1.
    colours_.push_back({grey, grey, grey, 1.0f});
}

void duDebugDrawImpl::vertex(const float* position, unsigned int colour, const float*) {
    vertex(position[0], position[1], position[2], colour);
}

void duDebugDrawImpl::vertex(float x, float y, float z, unsigned int colour, float, float) {
    vertex(x, y, z, colour);
}

void duDebugDrawImpl::DrawGroups(size_t group) {
    const bool lines = group == 2;
    drawer_->Begin(lines);
    size_t sinceFlush = 0;
    // Vertices left over from an incomplete last group are not drawn.
    for (size_t first = 0; first + group <= positions_.size(); first += group) {
        const std::array<float, 4>& c = colours_[first];
        drawer_->SetColor(c[0], c[1], c[2], c[3]);
        for (size_t k = first; k < first + group; ++k) {
            drawer_->AddVertex(positions_[k].x, positions_[k].y, positions_[k].z);
        }
        sinceFlush += group;
        // Tested between groups, so no line or triangle is split; a batch closes at 902 vertices
        // for lines and 903 for triangles. The last batch is left open for end to close.
        if (sinceFlush > kBatchVertices) {
            drawer_->End();
            drawer_->Flush();
            drawer_->Begin(lines);
            sinceFlush = 0;
        }
    }
}

void duDebugDrawImpl::end() {
    if (drawer_ == nullptr) {
        return;
    }
    if (primitive_ == DU_DRAW_LINES) {
        DrawGroups(2);
    } else if (primitive_ == DU_DRAW_TRIS) {
        DrawGroups(3);
    }
    drawer_->End();
    drawer_->Flush();
}

} // namespace GAME
