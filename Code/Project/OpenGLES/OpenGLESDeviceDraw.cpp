// The device's draws: indexed draws from buffers, draws from memory and the screen draws with
// the built-in programs and declarations.
#include "OpenGLES/OpenGLESBuffers.h"
#include "OpenGLES/OpenGLESDevice.h"
#include "OpenGLES/OpenGLESShader.h"
#include "OpenGLES/OpenGLESTexture.h"

#include <cstdio>

namespace GAME {

namespace {

// Indexed by the numeric value of PrimitiveType, so the order must follow that enum. Both draw
// calls refuse codes above 5 before they get here.
constexpr std::array<GLenum, 6> kPrimitives{GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN,
                                            GL_LINES,     GL_LINE_STRIP,     GL_POINTS};

struct ElementFormat {
    GLint components;
    GLenum type;
};

// Gives the plain layout of an element; the indexed draw then adjusts colours and blend indices by
// their usage. A value outside the enum falls through to zero components, which GL doesn't accept.
ElementFormat FormatOf(VertexElementType type) {
    switch (type) {
    case VertexElementType::Float1:
        return {1, GL_FLOAT};
    case VertexElementType::Float2:
        return {2, GL_FLOAT};
    case VertexElementType::Float3:
        return {3, GL_FLOAT};
    case VertexElementType::Float4:
        return {4, GL_FLOAT};
    case VertexElementType::UByte4:
        return {4, GL_UNSIGNED_BYTE};
    }
    return {0, 0};
}

/// Vertices of a draw from memory of n primitives. Callers of these pass the vertex count itself
/// for points, lines and line strips.
int32_t VertexCountFromMemory(PrimitiveType type, int32_t n) {
    // Two triangles of a list need 6 vertices, but 4 as a fan, since each triangle after the first
    // adds one vertex. A batch of four line vertices passes 4 and gets 4 back.
    switch (type) {
    case PrimitiveType::TriangleList:
        return 3 * n;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return n + 2;
    default:
        return n;
    }
}

/// Indices of an indexed draw of n primitives. Indexed draws are always given a primitive count,
/// lines included (the primitive drawer hands over vertices / 2 for a line batch).
int32_t IndexCount(PrimitiveType type, int32_t n) {
    // Ten triangles in a strip take 12 indices, five separate lines take 10, and a line strip of
    // five takes 6.
    switch (type) {
    case PrimitiveType::TriangleList:
        return 3 * n;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return n + 2;
    case PrimitiveType::LineList:
        return 2 * n;
    case PrimitiveType::LineStrip:
        return n + 1;
    case PrimitiveType::PointList:
        return n;
    }
    // Reached just for a value outside the enum, as every enumerator returns above.
    return n;
}

// A draw matches a row when both its index count and its mesh name agree. A row with skip set
// suppresses the draw; otherwise the mesh is drawn with polygon offset on.
struct SceneryCase {
    int32_t indexCount;
    std::string_view mesh;
    bool skip;
};
// The counts are three per triangle, so 36 stands for 12 triangles. Names are compared exactly,
// letter case and backslashes included. In single primitive mode the count is cut to 3, so no row
// matches.
constexpr std::array<SceneryCase, 4> kScenery{{
    {36, "SceneryGreece\\Structure\\Building\\Town\\SetDress\\Trough01.msh", true},
    {282, "SceneryEgypt\\Structure\\Building\\Town\\Walls\\EgyptTownWall_HighCorner01.msh", false},
    {12975, "SceneryGreece\\Structure\\Infrastructure\\Bridges\\BridgeTileWoodBroken01.msh", false},
    {13164, "SceneryGreece\\Structure\\Infrastructure\\Bridges\\BridgeTileWood01.msh", false},
}};

bool gSceneryOffsetSet = false;

} // namespace

// Call it after all elements of a draw have gone through EnableAttribute, which has already
// switched on the arrays that are needed. What remains is to switch off those left from earlier
// draws, as GL would go on fetching from their old pointers. With locations 0 to 2 enabled and 0
// and 1 used, the difference is bit 2, and location 2 is disabled.
void OpenGLESDevice::UpdateAttributeMask(uint32_t used) {
    const uint32_t changed = used ^ enabledAttributes_;
    for (GLuint location = 0; location < 16; ++location) {
        const uint32_t bit = 1u << location;
        if ((changed & bit) != 0 && (enabledAttributes_ & bit) != 0) {
            glDisableVertexAttribArray(location);
        }
    }
    enabledAttributes_ = used;
}

GLint OpenGLESDevice::EnableAttribute(OpenGLESProgram* program, GLuint glProgram, const VertexElement& element,
                                      uint32_t& used) {
    // The program is asked by usage, not by the element's position in the list. An element the
    // shader doesn't read gives -1, and the caller still has to step over its bytes.
    const GLint location = program != nullptr && glProgram != 0
                               ? program->GetAttribLocation(glProgram, static_cast<int>(element.usage))
                               : -1;
    // The masks and the loop in UpdateAttributeMask cover 16 locations, so a higher one could
    // never be switched off again.
    if (location < 0 || location >= 16) {
        return -1;
    }
    const uint32_t bit = 1u << location;
    if ((enabledAttributes_ & bit) == 0) {
        glEnableVertexAttribArray(static_cast<GLuint>(location));
        enabledAttributes_ |= bit;
    }
    // Marked even when the array was already on; otherwise UpdateAttributeMask would take it for a
    // leftover and disable it.
    used |= bit;
    return location;
}

void OpenGLESDevice::CountDraw() {
    ++drawCount_;
    // Tested for equality after the increment, so the limit state is applied by the one draw that
    // reaches the limit and not by those after it.
    if (drawCount_ == maxDrawCount_) {
        // The draw limit of the render debugger: what follows is drawn no more.
        const RenderStateBlock saved = newState_;
        ResetRenderStates();
        SetPixelShader(overridePixelShader_);
        SetDepthBias(-0.0001f);
        SetFillMode(1);
        // Applied at once, because the caller's block is put back on the next line and the limit
        // values would otherwise never reach GL.
        ApplyState();
        newState_ = saved;
        // GL now holds the limit state while the pending block is the caller's again, so the next
        // ApplyState must not take the two for equal.
        newState_.dirty = true;
    }
}

bool OpenGLESDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t startIndex, int32_t, int32_t primitiveCount,
                                          int32_t baseVertex, std::string_view meshName) {
    const auto code = static_cast<uint32_t>(type);
    // The cast to unsigned turns a negative type into a large number, so one comparison covers
    // both ends. A call refused here or just below leaves GL and the draw count alone.
    if (code > 5 || newState_.declaration == nullptr) {
        return false;
    }
    if (newState_.indexBuffer == nullptr && newState_.dynamicIndexBuffer == nullptr) {
        return false;
    }
    // Has to come before the program is asked for, because the pending shaders decide which
    // program is current.
    ApplyState();
    int32_t n = primitiveCount;
    if (singlePrimitiveMode_ && n > 1) {
        n = 1;
    }
    // Without a linked program (a stage that did not compile or link) nothing is drawn.
    if (n >= 1 && DrawAllowed() && CurrentGLProgram() != 0) {
        const bool dynamic = newState_.dynamicStreams[0].buffer != nullptr;
        // Running byte positions, one per stream. Each element moves its stream on by its own
        // size: after a Float3 at 0, the next element of that stream starts at 12.
        std::array<int32_t, 5> offsets{};
        for (size_t s = 0; s < 5; ++s) {
            offsets[s] = dynamic ? newState_.dynamicStreams[s].offset : newState_.streams[s].offset;
        }
        OpenGLESProgram* program = lastState_.program.get();
        const GLuint glProgram = CurrentGLProgram();
        uint32_t used = 0;
        for (const VertexElement& element : *newState_.declaration) {
            // A negative stream number becomes a huge one here, so the range check below drops it
            // too.
            const auto stream = static_cast<size_t>(element.stream);
            if (stream >= 5) {
                continue;
            }
            GLuint name = 0;
            int32_t stride = 0;
            if (newState_.streams[stream].buffer != nullptr) {
                name = newState_.streams[stream].buffer->GetBufferName();
                stride = newState_.streams[stream].stride;
            } else if (newState_.dynamicStreams[stream].buffer != nullptr) {
                name = newState_.dynamicStreams[stream].buffer->GetBufferName();
                stride = newState_.dynamicStreams[stream].stride;
            }
            // glVertexAttribPointer records the buffer bound at the time of the call, so the
            // element's buffer must be bound first. Elements that share a buffer cost one bind
            // thanks to the cache.
            cache_.BindArrayBuffer(name);
            if (const GLint location = EnableAttribute(program, glProgram, element, used); location >= 0) {
                const ElementFormat format = FormatOf(element.type);
                // Colour bytes are scaled, so 255 reaches the shader as 1.0. Other byte elements
                // keep their numeric value.
                const bool normalised =
                    element.usage == VertexUsage::VertexColor && element.type == VertexElementType::UByte4;
                // Blend indices are read as signed bytes, so 0 to 127 arrive unchanged and higher
                // values would turn negative.
                const GLenum glType = element.usage == VertexUsage::BlendIndices ? GL_BYTE : format.type;
                // ES 3.0 has no indexed draw that takes a base vertex, so it is folded into the
                // pointer. With base vertex 100, stride 32 and an element at 12, the offset is
                // 3212. The product is formed in intptr_t, so on 64-bit targets it can't overflow
                // 32 bits.
                const intptr_t offset = offsets[stream] + intptr_t{baseVertex} * stride;
                glVertexAttribPointer(static_cast<GLuint>(location), format.components, glType,
                                      normalised ? GL_TRUE : GL_FALSE, stride, reinterpret_cast<const void*>(offset));
            }
            // Done even when the program has no such attribute; otherwise every later element of
            // the stream would be read from the wrong place.
            offsets[stream] += VertexElementSize(element.type);
        }
        UpdateAttributeMask(used);
        // Takes n after the cut for single primitive mode, so a list then draws 3 indices.
        const int32_t count = IndexCount(type, n);
        GLenum indexType = GL_UNSIGNED_SHORT;
        int32_t indexSize = 2;
        if (newState_.indexBuffer != nullptr) {
            const GLuint name = newState_.indexBuffer->GetBufferName();
            cache_.BindElementBuffer(name);
            indexSize = newState_.indexBuffer->GetIndexSize();
        } else {
            newState_.dynamicIndexBuffer->Bind();
            indexSize = static_cast<int32_t>(newState_.dynamicIndexBuffer->GetIndexSize());
        }
        indexType = indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT;
        // With an element buffer bound, GL reads this argument as a byte offset into it. Start
        // index 300 with 2-byte indices gives 600.
        const auto* indices = reinterpret_cast<const void*>(intptr_t{startIndex} * indexSize);
        bool skip = false;
        bool offsetFill = false;
        // The table holds triangle lists, so other types and unnamed meshes pass without a search.
        if (AreGeometryHacksEnabled() && type == PrimitiveType::TriangleList && !meshName.empty()) {
            for (const SceneryCase& scenery : kScenery) {
                if (scenery.indexCount == count && scenery.mesh == meshName) {
                    skip = scenery.skip;
                    offsetFill = !scenery.skip;
                }
            }
        }
        if (offsetFill) {
            glEnable(GL_POLYGON_OFFSET_FILL);
            if (!gSceneryOffsetSet) {
                // Positive values push the filled surface away from the viewer, so under a
                // less-than test it gives way to another surface in the same plane.
                glPolygonOffset(1.0f, 1.0f);
                gSceneryOffsetSet = true;
            }
            glDrawElements(kPrimitives[code], count, indexType, indices);
            glDisable(GL_POLYGON_OFFSET_FILL);
        } else if (!skip) {
            glDrawElements(kPrimitives[code], count, indexType, indices);
        }
        // A draw that the scenery table suppresses is counted here as well.
        primitiveCount_ += static_cast<uint32_t>(n);
        // Leaves no array buffer bound, as GL would take a pointer to plain memory for an offset
        // into a bound buffer.
        if (cache_.last_bindarraybuffer != 0) {
            cache_.BindArrayBuffer(0);
        }
    }
    // Outside the condition, so a draw that was held back still takes its number.
    CountDraw();
    return true;
}

bool OpenGLESDevice::DrawPrimitiveUP(PrimitiveType type, int32_t count, const void* vertices, int32_t stride) {
    const auto code = static_cast<uint32_t>(type);
    if (newState_.declaration == nullptr || code > 5) {
        return false;
    }
    if (type == PrimitiveType::PointList) {
        std::fputs("rendering points...\n", stdout);
    }
    ApplyState();
    // An empty draw still applies the pending state and succeeds, but it isn't counted and so
    // can't reach the draw limit.
    if (count == 0) {
        return true;
    }
    if (DrawAllowed() && vertices != nullptr && CurrentGLProgram() != 0) {
        // The attribute pointers below are addresses in the caller's memory, which GL accepts as
        // such just while buffer 0 is bound.
        if (cache_.last_bindarraybuffer != 0) {
            cache_.BindArrayBuffer(0);
        }
        OpenGLESProgram* program = lastState_.program.get();
        const GLuint glProgram = CurrentGLProgram();
        const auto* pointer = static_cast<const uint8_t*>(vertices);
        uint32_t used = 0;
        for (const VertexElement& element : *newState_.declaration) {
            if (const GLint location = EnableAttribute(program, glProgram, element, used); location >= 0) {
                const ElementFormat format = FormatOf(element.type);
                glVertexAttribPointer(static_cast<GLuint>(location), format.components, format.type, GL_FALSE, stride,
                                      pointer);
            }
            // Advances for every element, read by the program or not, so the declaration must
            // describe the caller's vertex without gaps up to the last element used.
            pointer += VertexElementSize(element.type);
        }
        UpdateAttributeMask(used);
        // GL reads the caller's memory during this call, so the vertices must stay valid until
        // here and may be released after it.
        glDrawArrays(kPrimitives[code], 0, VertexCountFromMemory(type, count));
        primitiveCount_ += static_cast<uint32_t>(count);
    }
    CountDraw();
    return true;
}

void OpenGLESDevice::DrawScreen(std::span<const ScreenVertex> vertices, int declaration, BuiltInProgram vertexProgram,
                                BuiltInProgram pixelProgram) {
    // Remembered up front because the calls below change the pending shader. A caller with a
    // vertex shader of its own keeps both its shaders; the built-in programs named in the
    // arguments are then ignored.
    const bool install = newState_.vertexShader == nullptr;
    // Not put back afterwards: the built-in declaration stays pending, so a later draw with
    // another vertex layout has to set its own.
    SetVertexDeclaration(builtInDeclarations_[static_cast<size_t>(declaration)].get());
    if (install) {
        SetVertexShader(builtInPrograms_[vertexProgram].get());
        SetPixelShader(builtInPrograms_[pixelProgram].get());
    }
    // A fan of n points has n - 2 triangles, and VertexCountFromMemory adds the two back: a quad
    // passes 2 and draws 4 vertices.
    DrawPrimitiveUP(PrimitiveType::TriangleFan, static_cast<int32_t>(vertices.size()) - 2, vertices.data(),
                    sizeof(ScreenVertex));
    if (install) {
        // Back to null, so that the next screen draw again sees no shader and installs the pair it
        // needs. A pixel shader the caller had set without a vertex shader is cleared as well.
        SetVertexShader(nullptr);
        SetPixelShader(nullptr);
    }
}

void OpenGLESDevice::DrawTexturedQuad(const RenderRectF& source, const RenderRectF& destination,
                                      const RenderColor& color, bool flip, float depth) {
    const float w = static_cast<float>(viewport_.width);
    const float h = static_cast<float>(viewport_.height);
    // Maps pixels to clip space: in a viewport 800 wide, 0 gives -1, 400 gives 0 and 800 gives 1.
    // The vertical one is mirrored, because pixels count downwards while clip space points up.
    auto clipX = [&](float px) { return 2.0f * px / w - 1.0f; };
    auto clipY = [&](float py) { return 1.0f - 2.0f * py / h; };
    auto v = [&](float tv) { return flip ? 1.0f - tv : tv; };
    // Depth 1 lands at clip z 0 and depth 0 at -1, the near plane.
    const float z = depth - 1.0f;
    const float x0 = destination.x;
    const float y0 = destination.y;
    const float x1 = destination.x + destination.width;
    const float y1 = destination.y + destination.height;
    const float u0 = source.x;
    const float u1 = source.x + source.width;
    const float v0 = v(source.y);
    const float v1 = v(source.y + source.height);
    // Corners run round the rectangle from the top left, so the fan makes triangles 0-1-2 and
    // 0-2-3. Both coordinate pairs are the same, so a second texture is sampled at the same place
    // as the first.
    const std::array<ScreenVertex, 4> quad{{
        {clipX(x0), clipY(y0), z, color.r, color.g, color.b, color.a, u0, v0, u0, v0},
        {clipX(x1), clipY(y0), z, color.r, color.g, color.b, color.a, u1, v0, u1, v0},
        {clipX(x1), clipY(y1), z, color.r, color.g, color.b, color.a, u1, v1, u1, v1},
        {clipX(x0), clipY(y1), z, color.r, color.g, color.b, color.a, u0, v1, u0, v1},
    }};
    // Stage 0 decides first: without a texture there, the quad is drawn in plain colour even if
    // stage 1 holds one.
    const bool texture0 = newState_.textures[0] != nullptr;
    const bool texture1 = newState_.textures[1] != nullptr;
    if (!texture0) {
        DrawScreen(quad, 0, kPositionColorVS, kPositionColorPS);
    } else if (texture1) {
        if (newState_.rgb) {
            std::fputs("RLE: shader used...???\n", stdout);
            DrawScreen(quad, 2, kPositionColorTex2VS, kPositionColorTex2PS);
        } else {
            // The two bound textures are colour planes here, which the pixel program has to
            // combine into RGB.
            DrawScreen(quad, 2, kYCbCrVS, kYCbCrPS);
        }
    } else if (newState_.rgb) {
        DrawScreen(quad, 1, kPositionColorTex1VS, kPositionColorTex1PS);
    } else {
        std::fputs("RLE: shader used...???\n", stdout);
        DrawScreen(quad, 1, kYCbCrVS, kYCbCrPS);
    }
}

void OpenGLESDevice::DrawRect(const RenderRectF& destination, const RenderColor& color, float depth) {
    const float w = static_cast<float>(viewport_.width);
    const float h = static_cast<float>(viewport_.height);
    // Shifted by half a pixel against DrawTexturedQuad: in a viewport 800 wide, 0.5 gives exactly
    // -1 and 0 gives -1.00125. The same rectangle passed to both draws therefore doesn't land on
    // quite the same edges.
    auto clipX = [&](float px) { return 2.0f * (px - 0.5f) / w - 1.0f; };
    auto clipY = [&](float py) { return 1.0f - 2.0f * (py - 0.5f) / h; };
    const float x0 = destination.x;
    const float y0 = destination.y;
    const float x1 = destination.x + destination.width;
    const float y1 = destination.y + destination.height;
    // The depth is used directly as clip z, so it must lie between -1 and 1 to be visible. The
    // texture coordinates are filler to complete the vertex.
    const std::array<ScreenVertex, 4> quad{{
        {clipX(x0), clipY(y0), depth, color.r, color.g, color.b, color.a, 0, 0, 0, 0},
        {clipX(x1), clipY(y0), depth, color.r, color.g, color.b, color.a, 0, 0, 0, 0},
        {clipX(x1), clipY(y1), depth, color.r, color.g, color.b, color.a, 0, 0, 0, 0},
        {clipX(x0), clipY(y1), depth, color.r, color.g, color.b, color.a, 0, 0, 0, 0},
    }};
    // Bound textures play no part in the choice of program, so they needn't be unbound first.
    DrawScreen(quad, 0, kPositionColorVS, kPositionColorPS);
}

void OpenGLESDevice::DrawPolygon(std::span<const Vec2> points, const RenderColor& color) {
    // Fewer than three points enclose no area and would give DrawScreen a triangle count of zero
    // or less.
    if (points.size() < 3) {
        return;
    }
    const float w = static_cast<float>(viewport_.width);
    const float h = static_cast<float>(viewport_.height);
    std::vector<ScreenVertex> vertices;
    vertices.reserve(points.size());
    for (const Vec2& p : points) {
        // Uses the half-pixel shift of DrawRect, so outlines and rectangles given in the same
        // pixels line up. Clip z is fixed at 0, midway between the near and far planes.
        vertices.push_back({2.0f * (p.x - 0.5f) / w - 1.0f, 1.0f - 2.0f * (p.y - 0.5f) / h, 0.0f, color.r, color.g,
                            color.b, color.a, 0, 0, 0, 0});
    }
    DrawScreen(vertices, 0, kPositionColorVS, kPositionColorPS);
}

void OpenGLESDevice::DrawTexturedPolygon(std::span<const Vec2> points, std::span<const Vec2> texCoords,
                                         const RenderColor& color) {
    // Each point needs its own coordinate pair, so too few of them draws nothing; surplus pairs
    // are ignored.
    if (points.size() < 3 || texCoords.size() < points.size()) {
        return;
    }
    const float w = static_cast<float>(viewport_.width);
    const float h = static_cast<float>(viewport_.height);
    std::vector<ScreenVertex> vertices;
    vertices.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const float u = texCoords[i].x;
        // The vertical coordinate is always mirrored, so 0.25 becomes 0.75. DrawTexturedQuad
        // leaves this to its flip argument.
        const float v = 1.0f - texCoords[i].y;
        vertices.push_back({2.0f * (points[i].x - 0.5f) / w - 1.0f, 1.0f - 2.0f * (points[i].y - 0.5f) / h, 0.0f,
                            color.r, color.g, color.b, color.a, u, v, u, v});
    }
    // Chooses by the bound textures alone. The rgb flag isn't consulted, so textures are taken as
    // RGB here and YCbCr planes must go through DrawTexturedQuad.
    if (newState_.textures[0] == nullptr) {
        DrawScreen(vertices, 0, kPositionColorVS, kPositionColorPS);
    } else if (newState_.textures[1] != nullptr) {
        DrawScreen(vertices, 2, kPositionColorTex2VS, kPositionColorTex2PS);
    } else {
        DrawScreen(vertices, 1, kPositionColorTex1VS, kPositionColorTex1PS);
    }
}

} // namespace GAME
