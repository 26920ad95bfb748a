// The constrained triangulation behind VertexWelder, over the constrained Delaunay triangulation
// of CGAL. Triangles outside the area the segments bound are removed from the hull inwards, and
// the triangles on the right of every directed segment are removed together with all those
// reachable from them without crossing a segment.
#include "Engine/Terrain/VertexWelder.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Constrained_triangulation_plus_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <deque>
#include <limits>

namespace GAME {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
constexpr int32_t kInserted = -1;

/// A vertex's input index; points the triangulation makes where segments cross keep kInserted.
struct PointIndex {
    int32_t index = kInserted;
};

using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<PointIndex, Kernel>;
using FaceBase =
    CGAL::Constrained_triangulation_face_base_2<Kernel, CGAL::Triangulation_face_base_with_info_2<bool, Kernel>>;
using Store = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using Delaunay = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Store, CGAL::Exact_predicates_tag>;
using Triangulation = CGAL::Constrained_triangulation_plus_2<Delaunay>;
using FaceHandle = Triangulation::Face_handle;
using VertexHandle = Triangulation::Vertex_handle;

/// The input point nearest to an inserted one, by squared distance in single precision; the
/// first of equals wins, and with fewer than two points it is point 0.
int32_t NearestInput(const std::vector<std::array<float, 2>>& points, const Kernel::Point_2& p) {
    if (points.size() < 2) {
        return 0;
    }
    const auto px = static_cast<float>(p.x());
    const auto pz = static_cast<float>(p.y());
    int32_t best = 0;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < points.size(); ++i) {
        const float dx = points[i][0] - px;
        const float dz = points[i][1] - pz;
        const float d = dx * dx + dz * dz;
        if (d < bestDistance) {
            bestDistance = d;
            best = static_cast<int32_t>(i);
        }
    }
    return best;
}

} // namespace

std::vector<WeldedTriangle> TriangulateSegments(const std::vector<std::array<float, 2>>& points,
                                                const std::vector<std::pair<int32_t, int32_t>>& segments) {
    Triangulation cdt;
    std::vector<VertexHandle> handles;
    handles.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        VertexHandle v = cdt.insert(Kernel::Point_2(double(points[i][0]), double(points[i][1])));
        v->info().index = static_cast<int32_t>(i);
        handles.push_back(v);
    }
    std::vector<Triangulation::Constraint_id> constraints;
    constraints.reserve(segments.size());
    for (const auto& [from, to] : segments) {
        if (from == to || from < 0 || to < 0 || size_t(from) >= handles.size() || size_t(to) >= handles.size()) {
            continue;
        }
        constraints.push_back(cdt.insert_constraint(handles[size_t(from)], handles[size_t(to)]));
    }

    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) {
        f->info() = false;
    }
    std::deque<FaceHandle> removed;
    auto remove = [&removed](FaceHandle f) {
        if (!f->info()) {
            f->info() = true;
            removed.push_back(f);
        }
    };
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) {
        if (cdt.is_infinite(f)) {
            remove(f);
        }
    }
    // The face on the right of every piece of every directed segment.
    for (const Triangulation::Constraint_id& id : constraints) {
        auto v = cdt.vertices_in_constraint_begin(id);
        const auto end = cdt.vertices_in_constraint_end(id);
        for (auto next = std::next(v); next != end; v = next++) {
            FaceHandle f;
            int i = 0;
            if (!cdt.is_edge(*v, *next, f, i)) {
                continue;
            }
            // A face lies on the left of its edge i run from vertex ccw(i) to vertex cw(i).
            const bool leftOfPiece = f->vertex(Triangulation::ccw(i)) == *v;
            remove(leftOfPiece ? f->neighbor(i) : f);
        }
    }
    while (!removed.empty()) {
        const FaceHandle f = removed.front();
        removed.pop_front();
        for (int i = 0; i < 3; ++i) {
            if (!f->is_constrained(i)) {
                remove(f->neighbor(i));
            }
        }
    }

    std::vector<WeldedTriangle> out;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
        if (f->info()) {
            continue;
        }
        WeldedTriangle t{};
        for (int k = 0; k < 3; ++k) {
            const VertexHandle v = f->vertex(k);
            t[size_t(k)] = v->info().index != kInserted ? v->info().index : NearestInput(points, v->point());
        }
        if (t[0] != t[1] && t[1] != t[2] && t[0] != t[2]) {
            out.push_back(t);
        }
    }
    return out;
}

} // namespace GAME
