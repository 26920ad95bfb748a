// Debug shapes any code may ask to have drawn this frame: texts in the world, boxes, spheres,
// convex volumes, lines and arrows. The process-wide manager queues them as commands and draws
// and discards all of them when a view renders it (the world view, the detail map), through one
// primitive drawer on that view's canvas, camera and viewport. Shapes are given relative to a
// region and are shifted into the view's region. Main thread only (the instance is created
// under a lock).
#pragma once

#include "Engine/Graphics/Camera.h"
#include "Utility/Math/Geometry.h"
#include "Utility/Math/Rect.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class GraphicsFont;
class GraphicsPrimitiveDrawer;
class GraphicsShader2;
class Region;
class RenderVertexDeclaration;

using DebugColor = std::array<float, 4>;

/// One queued shape.
class DebugRenderCommand {
public:
    DebugRenderCommand(Region* region, const DebugColor& colour) : region_(region), colour_(colour) {}
    virtual ~DebugRenderCommand() = default;
    virtual void Render(GraphicsPrimitiveDrawer& drawer) = 0;

protected:
    void ApplyColour(GraphicsPrimitiveDrawer& drawer) const;

    Region* region_;
    DebugColor colour_;
};

class DebugRenderText3D final : public DebugRenderCommand {
public:
    DebugRenderText3D(GraphicsFont* font, int32_t size, std::string text, const DebugColor& colour, Region* region,
                      Vec3 position);
    void Render(GraphicsPrimitiveDrawer& drawer) override;

private:
    GraphicsFont* font_;
    int32_t size_;
    std::string text_;
    Vec3 position_;
};

class DebugRenderBox final : public DebugRenderCommand {
public:
    DebugRenderBox(Region* region, const OrientedBox& box, const DebugColor& colour)
        : DebugRenderCommand(region, colour), box_(box) {}
    void Render(GraphicsPrimitiveDrawer& drawer) override;

private:
    OrientedBox box_;
};

class DebugRenderSphere final : public DebugRenderCommand {
public:
    DebugRenderSphere(Region* region, const Sphere& sphere, const DebugColor& colour)
        : DebugRenderCommand(region, colour), sphere_(sphere) {}
    void Render(GraphicsPrimitiveDrawer& drawer) override;

private:
    Sphere sphere_;
};

class DebugRenderFrustum final : public DebugRenderCommand {
public:
    DebugRenderFrustum(Region* region, std::vector<Plane> planes, const DebugColor& colour)
        : DebugRenderCommand(region, colour), planes_(std::move(planes)) {}
    void Render(GraphicsPrimitiveDrawer& drawer) override;
    /// The outline each plane leaves inside all the others (one polygon per plane, maybe empty).
    static std::vector<std::vector<Vec3>> Outlines(const std::vector<Plane>& planes);

private:
    std::vector<Plane> planes_;
};

class DebugRenderLine final : public DebugRenderCommand {
public:
    DebugRenderLine(GraphicsShader2* shader, Region* region, Vec3 start, Vec3 end, const DebugColor& colour)
        : DebugRenderCommand(region, colour), shader_(shader), start_(start), end_(end) {}
    void Render(GraphicsPrimitiveDrawer& drawer) override;

private:
    GraphicsShader2* shader_;
    Vec3 start_;
    Vec3 end_;
};

class DebugRenderArrow final : public DebugRenderCommand {
public:
    DebugRenderArrow(Region* region, Vec3 tail, Vec3 tip, const DebugColor& colour)
        : DebugRenderCommand(region, colour), tail_(tail), tip_(tip) {}
    void Render(GraphicsPrimitiveDrawer& drawer) override;

private:
    Vec3 tail_;
    Vec3 tip_;
};

class DebugRenderManager {
public:
    static constexpr int32_t kTextSize = 16;

    static DebugRenderManager& Instance();
    /// Deletes the instance (engine teardown); the next Instance makes a fresh one.
    static void DestroyInstance();
    virtual ~DebugRenderManager();

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    void SetFont(GraphicsFont* font) { font_ = font; }

    void AddText3D(const std::string& text, Region* region, Vec3 position, const DebugColor& colour);
    void AddBox(Region* region, const OrientedBox& box, const DebugColor& colour);
    void AddOrientedBox(Region* region, const AABB& box, const DebugColor& colour);
    void AddSphere(Region* region, const Sphere& sphere, const DebugColor& colour);
    void AddFrustum(Region* region, const std::vector<Plane>& planes, const DebugColor& colour);
    void AddLine(Region* region, Vec3 start, Vec3 end, const DebugColor& colour, GraphicsShader2* shader);
    void AddArrow(Region* region, Vec3 tail, Vec3 tip, const DebugColor& colour);
    /// Called by the terrain's render interface; draws nothing.
    void AddText(const std::string& text, Vec3 position, const DebugColor& colour) {}

    /// Draws and empties the queue.
    void Render(GraphicsCanvas& canvas, Region* region, const Camera& camera, const IntRect& viewport);
    size_t GetQueueLength() const { return queue_.size(); }

private:
    DebugRenderManager();

    bool enabled_ = true;
    GraphicsFont* font_ = nullptr;
    int32_t textSize_ = kTextSize;
    std::unique_ptr<RenderVertexDeclaration> declaration_;
    std::vector<std::unique_ptr<DebugRenderCommand>> queue_;
};

} // namespace GAME
