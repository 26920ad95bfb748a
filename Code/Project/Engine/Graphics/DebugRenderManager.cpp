/*
 * Collects debug shapes as commands and draws them all in one pass. The Add calls append to the
 * queue while the manager is enabled; Render sets up one primitive drawer for the view, lets each
 * command draw through it in the order added, then empties the queue. Commands keep bare pointers
 * to their region, font or shader, so these must stay alive until the queue is drawn or destroyed.
 * The instance is made on first use and lives until DestroyInstance.
 */
#include "Engine/Graphics/DebugRenderManager.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/World/Region.h"
#include "Utility/Threads/CriticalSection.h"

#include <atomic>
#include <cmath>
#include <numbers>

namespace GAME {

namespace {

// A local static is built on first call, so the lock exists even when Instance is reached during
// static initialisation.
CriticalSection& InstanceLock() {
    static CriticalSection lock;
    return lock;
}

std::unique_ptr<DebugRenderManager>& InstanceSlot() {
    static std::unique_ptr<DebugRenderManager> instance;
    return instance;
}

// The published copy of the pointer owned by InstanceSlot, which lets Instance skip the lock once
// the manager exists.
std::atomic<DebugRenderManager*> gInstance{nullptr};

constexpr float kPi = std::numbers::pi_v<float>;

} // namespace

void DebugRenderCommand::ApplyColour(GraphicsPrimitiveDrawer& drawer) const {
    drawer.SetColor(colour_[0], colour_[1], colour_[2], colour_[3]);
}

DebugRenderText3D::DebugRenderText3D(GraphicsFont* font, int32_t size, std::string text, const DebugColor& colour,
                                     Region* region, Vec3 position)
    : DebugRenderCommand(region, colour), font_(font), size_(size), text_(std::move(text)), position_(position) {}

// Texts are drawn through the canvas and not as primitives, so one without a font or canvas is
// skipped.
void DebugRenderText3D::Render(GraphicsPrimitiveDrawer& drawer) {
    if (font_ == nullptr || drawer.GetCanvas() == nullptr) {
        return;
    }
    Vec3 position = position_;
    // The other shapes hand their region to the drawer, but ProjectToScreen knows nothing of
    // regions, so the shift is done here. Offsets are subtracted before the conversion to float,
    // which keeps precision when both are large. If either region is null, the position is taken
    // as already being in the view's space.
    if (region_ != nullptr && drawer.GetRegion() != nullptr) {
        position = position + IntVec3::Difference(region_->GetOffset(), drawer.GetRegion()->GetOffset()).ToVec3();
    }
    const Vec2 screen = drawer.GetCamera().ProjectToScreen(position, drawer.GetViewport());
    const std::string style = TheEngine().GetDebugFontStyleName();
    // Truncation puts the text on whole pixels.
    drawer.GetCanvas()->RenderStyledString(std::trunc(screen.x), std::trunc(screen.y), text_, style, colour_, 1.0f);
}

void DebugRenderBox::Render(GraphicsPrimitiveDrawer& drawer) {
    ApplyColour(drawer);
    drawer.SetRegion(region_);
    drawer.DrawBox(box_);
}

void DebugRenderSphere::Render(GraphicsPrimitiveDrawer& drawer) {
    ApplyColour(drawer);
    drawer.SetRegion(region_);
    const Vec3 c = sphere_.center;
    const float r = sphere_.radius;
    // A point at polar angle t, measured from +Y, and azimuth a around that axis.
    auto point = [&](float t, float a) {
        return c + r * Vec3(std::sin(t) * std::cos(a), std::cos(t), std::sin(t) * std::sin(a));
    };
    auto add = [&](Vec3 p) { drawer.AddVertex(p.x, p.y, p.z); };
    // Each pass draws one ring of constant height and one line from pole to pole, adding vertices
    // in pairs, one pair per segment. For i = 5 the ring is at polar angle 60 degrees, half a
    // radius above the centre, and the second line is at azimuth 120 degrees. At i = 0 and i = 15
    // the ring shrinks to a pole.
    for (int i = 0; i < 16; ++i) {
        drawer.Begin(true);
        const float polar = static_cast<float>(i) * kPi / 15.0f;
        for (int j = 0; j < 16; ++j) {
            add(point(polar, static_cast<float>(j) * 2.0f * kPi / 15.0f));
            add(point(polar, static_cast<float>(j + 1) * 2.0f * kPi / 15.0f));
        }
        const float azimuth = static_cast<float>(i) * 2.0f * kPi / 15.0f;
        for (int j = 0; j < 16; ++j) {
            add(point(static_cast<float>(j) * kPi / 15.0f, azimuth));
            add(point(static_cast<float>(j + 1) * kPi / 15.0f, azimuth));
        }
    }
}

// Lays a large square on each plane and cuts it by every other plane, so what remains is that
// plane's face of the volume. Normals must be non-zero and point into the volume, as those from
// Camera::GetFrustumPlanes do.
std::vector<std::vector<Vec3>> DebugRenderFrustum::Outlines(const std::vector<Plane>& planes) {
    std::vector<std::vector<Vec3>> outlines;
    for (size_t i = 0; i < planes.size(); ++i) {
        const Plane& plane = planes[i];
        const Vec3 n = plane.normal;
        // Picks the axis with the largest normal component, because the corner's coordinate on it
        // is found by dividing by that component. For (0, 0.6, 0.8) this is z.
        int axis = 0;
        if (std::fabs(n.y) > std::fabs(n[axis])) {
            axis = 1;
        }
        if (std::fabs(n.z) > std::fabs(n[axis])) {
            axis = 2;
        }
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        const int first = std::min(u, v);
        const int second = std::max(u, v);
        std::vector<Vec3> polygon;
        static constexpr float kSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& sign : kSigns) {
            Vec3 p;
            // The corners lie 5000 units out along the other two axes, so a face reaching further
            // is cut off there. The third coordinate solves n.p + d = 0: normal (0, 0, -1) with d
            // = 100 gives z = 100.
            p[first] = 5000.0f * sign[0];
            p[second] = 5000.0f * sign[1];
            p[axis] = -(n[first] * p[first] + n[second] * p[second] + plane.d) / n[axis];
            polygon.push_back(p);
        }
        // Each pass keeps the part of the polygon on the non-negative side of one plane and feeds
        // it to the next; points exactly on the plane stay. An empty polygon ends the loop early.
        for (size_t j = 0; j < planes.size() && !polygon.empty(); ++j) {
            if (j == i) {
                continue;
            }
            const Plane& clip = planes[j];
            std::vector<Vec3> kept;
            for (size_t k = 0; k < polygon.size(); ++k) {
                const Vec3 a = polygon[k];
                const Vec3 b = polygon[(k + 1) % polygon.size()];
                const float da = clip.Distance(a);
                const float db = clip.Distance(b);
                const bool keepA = da >= 0.0f;
                const bool keepB = db >= 0.0f;
                if (keepA) {
                    kept.push_back(a);
                }
                if (keepA != keepB) {
                    const float denominator = da - db;
                    // An edge along the plane has no crossing to add.
                    if (denominator != 0.0f) {
                        // The distance changes linearly along the edge: da = 3 and db = -1 give t
                        // = 0.75, so the crossing lies three quarters of the way from a to b.
                        const float t = da / denominator;
                        kept.push_back(a + t * (b - a));
                    }
                }
            }
            polygon = std::move(kept);
        }
        // Empty outlines are stored too, so the outline at index i always belongs to plane i.
        outlines.push_back(std::move(polygon));
    }
    return outlines;
}

void DebugRenderFrustum::Render(GraphicsPrimitiveDrawer& drawer) {
    if (drawer.GetCanvas() != nullptr) {
        drawer.GetCanvas()->ResetRenderStates();
    }
    for (const std::vector<Vec3>& outline : Outlines(planes_)) {
        if (outline.size() < 2) {
            continue;
        }
        drawer.SetRegion(region_);
        drawer.Begin(true);
        ApplyColour(drawer);
        for (size_t k = 0; k < outline.size(); ++k) {
            const Vec3& a = outline[k];
            // The index wraps round so that the last point joins the first and closes the outline.
            const Vec3& b = outline[(k + 1) % outline.size()];
            drawer.AddVertex(a.x, a.y, a.z);
            drawer.AddVertex(b.x, b.y, b.z);
        }
    }
}

// This shape sets its own shader pass, where the other primitive shapes rely on the one chosen in
// DebugRenderManager::Render. A null shader draws nothing.
void DebugRenderLine::Render(GraphicsPrimitiveDrawer& drawer) {
    if (shader_ == nullptr) {
        return;
    }
    drawer.SetRegion(region_);
    drawer.SetShaderPass(shader_);
    drawer.Begin(true);
    ApplyColour(drawer);
    drawer.AddVertex(start_.x, start_.y, start_.z);
    drawer.AddVertex(end_.x, end_.y, end_.z);
    drawer.End();
}

void DebugRenderArrow::Render(GraphicsPrimitiveDrawer& drawer) {
    drawer.SetRegion(region_);
    drawer.Begin(true);
    ApplyColour(drawer);
    const Vec3 back = tail_ - tip_;
    const float length = back.Length();
    // Tail and tip coincide, so there is no direction to normalise.
    if (length <= 0.0f) {
        return;
    }
    const Vec3 v = back * (1.0f / length);
    const Vec3 c = drawer.GetCamera().GetTransform().row2;
    // Seen within about 0.8 degrees of end on, the cross product below is too close to zero to
    // give a stable direction, so the whole arrow is left out.
    if (std::fabs(Dot(v, c)) > 0.9999f) {
        return;
    }
    // Perpendicular to both the shaft and the viewing direction, so the head opens across the
    // screen. For tail (0, 0, 0), tip (10, 0, 0) and a view along +Z, w is (0, 1, 0) and the barbs
    // end at (8, 1, 0) and (8, -1, 0).
    const Vec3 w = Cross(v, c).Normalized();
    const Vec3 head1 = tip_ + 0.2f * length * v + 0.1f * length * w;
    const Vec3 head2 = tip_ + 0.2f * length * v - 0.1f * length * w;
    auto line = [&](Vec3 a, Vec3 b) {
        drawer.AddVertex(a.x, a.y, a.z);
        drawer.AddVertex(b.x, b.y, b.z);
    };
    line(tail_, tip_);
    line(tip_, head1);
    line(tip_, head2);
}

DebugRenderManager& DebugRenderManager::Instance() {
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the finished object.
    DebugRenderManager* instance = gInstance.load(std::memory_order_acquire);
    if (instance == nullptr) {
        CriticalSectionLock guard(InstanceLock());
        instance = gInstance.load(std::memory_order_relaxed);
        // Checked again because another thread may have made the instance while this one waited
        // for the lock.
        if (instance == nullptr) {
            // The constructor is private, so std::make_unique cannot call it.
            InstanceSlot().reset(new DebugRenderManager());
            instance = InstanceSlot().get();
            gInstance.store(instance, std::memory_order_release);
        }
    }
    return *instance;
}

// Clears the published pointer before deleting, so a later Instance call takes the lock and makes
// a new manager. References obtained earlier dangle from here on.
void DebugRenderManager::DestroyInstance() {
    CriticalSectionLock guard(InstanceLock());
    gInstance.store(nullptr, std::memory_order_release);
    InstanceSlot().reset();
}

// The declaration is made only here, so the render device must exist before the first Instance
// call. It describes a bare position of three floats.
DebugRenderManager::DebugRenderManager() {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine != nullptr && engine->GetRenderDevice() != nullptr) {
        static constexpr VertexElement kPosition[] = {{0, VertexUsage::Position, VertexElementType::Float3}};
        declaration_ = engine->GetRenderDevice()->CreateVertexDeclaration(kPosition);
    }
}

// Shapes still queued are dropped undrawn. The declaration is handed back through the device, so
// teardown belongs before the engine gives up its device.
DebugRenderManager::~DebugRenderManager() {
    queue_.clear();
    GraphicsEngine* engine = GetGraphicsEngine();
    if (declaration_ != nullptr && engine != nullptr && engine->GetRenderDevice() != nullptr) {
        engine->GetRenderDevice()->DestroyVertexDeclaration(declaration_);
    }
}

// The font and size are captured now, so a later SetFont does not affect texts already queued.
// Disabling stops new shapes only; queued ones are still drawn.
void DebugRenderManager::AddText3D(const std::string& text, Region* region, Vec3 position, const DebugColor& colour) {
    if (enabled_) {
        queue_.push_back(std::make_unique<DebugRenderText3D>(font_, textSize_, text, colour, region, position));
    }
}

void DebugRenderManager::AddBox(Region* region, const OrientedBox& box, const DebugColor& colour) {
    if (enabled_) {
        queue_.push_back(std::make_unique<DebugRenderBox>(region, box, colour));
    }
}

// Takes an axis-aligned box and converts it; AddBox does the enabled check.
void DebugRenderManager::AddOrientedBox(Region* region, const AABB& box, const DebugColor& colour) {
    AddBox(region, OrientedBox(box), colour);
}

void DebugRenderManager::AddSphere(Region* region, const Sphere& sphere, const DebugColor& colour) {
    if (enabled_) {
        queue_.push_back(std::make_unique<DebugRenderSphere>(region, sphere, colour));
    }
}

void DebugRenderManager::AddFrustum(Region* region, const std::vector<Plane>& planes, const DebugColor& colour) {
    if (enabled_) {
        queue_.push_back(std::make_unique<DebugRenderFrustum>(region, planes, colour));
    }
}

void DebugRenderManager::AddLine(Region* region, Vec3 start, Vec3 end, const DebugColor& colour,
                                 GraphicsShader2* shader) {
    if (enabled_) {
        queue_.push_back(std::make_unique<DebugRenderLine>(shader, region, start, end, colour));
    }
}

void DebugRenderManager::AddArrow(Region* region, Vec3 tail, Vec3 tip, const DebugColor& colour) {
    if (enabled_) {
        queue_.push_back(std::make_unique<DebugRenderArrow>(region, tail, tip, colour));
    }
}

// The first view to render takes every queued shape, and later ones find the queue empty. An empty
// queue returns before the canvas is touched, so its viewport and depth stay as they were.
void DebugRenderManager::Render(GraphicsCanvas& canvas, Region* region, const Camera& camera, const IntRect& viewport) {
    if (queue_.empty()) {
        return;
    }
    canvas.SetViewport(viewport);
    // Discards the scene's depths so that the shapes are not hidden behind what was drawn before.
    canvas.Clear(ClearFlags::kDepth);
    GraphicsPrimitiveDrawer drawer(&canvas);
    drawer.SetView(region, camera, viewport);
    if (GraphicsEngine* engine = GetGraphicsEngine()) {
        drawer.SetShaderPass(engine->GetBasicShader());
    }
    RenderDevice* device = canvas.GetDevice();
    if (device != nullptr) {
        device->SetFillMode(0); // marks the render state as changed
    }
    // A command must not add shapes while it draws: growing the queue would invalidate this loop.
    for (std::unique_ptr<DebugRenderCommand>& command : queue_) {
        if (device != nullptr) {
            // Bound anew for each command, so none depends on what the previous one left bound.
            device->SetVertexDeclaration(declaration_.get());
        }
        command->Render(drawer);
        command.reset();
    }
    drawer.Flush();
    queue_.clear();
}

} // namespace GAME
