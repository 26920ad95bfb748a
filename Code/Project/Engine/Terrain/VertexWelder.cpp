/*
 * Collects outline points as numbered vertices and outline edges as pairs of those numbers, then
 * hands both to the triangulation. Points pass through Snap before lookup, so the tolerance must
 * be set before the first point is added. Positions, heights and normals are parallel arrays
 * sharing one index.
 */
#include "Engine/Terrain/VertexWelder.h"

#include "Utility/Log.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace GAME {

size_t VertexWelder::KeyHash::operator()(const Key& key) const {
    // The product and sum in single precision, truncated towards zero; equal keys are then told
    // apart by the coordinates themselves.
    const float mixed = key.first + 123456.0f * key.second;
    // The signed step is needed because converting a negative float straight to an unsigned type
    // is undefined.
    return static_cast<size_t>(static_cast<int64_t>(mixed));
}

VertexWelder::Key VertexWelder::Snap(const OutlinePoint& point) const {
    if (tolerance_ == 0.0) {
        return {point.x, point.z};
    }
    auto snap = [this](float v) {
        // Rounds to the nearest multiple of the step, halves upward: with a step of 0.5, 1.3 gives
        // 3.1, floored to 3, so 1.5.
        const auto steps = static_cast<float>(double(v) / tolerance_ + 0.5);
        return static_cast<float>(double(std::floor(steps)) * tolerance_);
    };
    return {snap(point.x), snap(point.z)};
}

int32_t VertexWelder::AddVertex(const OutlinePoint& point) {
    const Key key = Snap(point);
    if (const auto found = index_.find(key); found != index_.end()) {
        return found->second;
    }
    const auto index = static_cast<int32_t>(positions_.size());
    // The snapped position is stored, not the point's own.
    positions_.push_back({key.first, key.second});
    heights_.push_back(point.height);
    normals_.push_back({point.normalX, point.normalY, point.normalZ});
    index_.emplace(key, index);
    return index;
}

int32_t VertexWelder::FindVertex(const OutlinePoint& point) const {
    const auto found = index_.find(Snap(point));
    return found != index_.end() ? found->second : -1;
}

void VertexWelder::AddSegment(const OutlinePoint& from, const OutlinePoint& to) {
    const int32_t a = AddVertex(from);
    const int32_t b = AddVertex(to);
    segments_.emplace_back(a, b);
}

void VertexWelder::ToggleSegment(const OutlinePoint& first, const OutlinePoint& second) {
    const int32_t a = FindVertex(first);
    const int32_t b = FindVertex(second);
    if (a == -1 || b == -1) {
        return;
    }
    // With ends 2 and 5, a listed (2, 5) is erased; otherwise (5, 2) is appended, which a later
    // call with the ends swapped would erase.
    const auto listed = std::find(segments_.begin(), segments_.end(), std::pair{a, b});
    if (listed != segments_.end()) {
        segments_.erase(listed);
    } else {
        segments_.emplace_back(b, a);
    }
}

std::vector<WeldedTriangle> VertexWelder::Triangulate() {
    if (positions_.empty() || segments_.empty()) {
        return {};
    }
    CriticalSectionLock hold(lock_);
    return TriangulateSegments(positions_, segments_);
}

OutlinePoint VertexWelder::GetVertex(int32_t index) const {
    // The index must come from this welder; the -1 of FindVertex is not valid here.
    const auto i = static_cast<size_t>(index);
    return {positions_[i][0], positions_[i][1], heights_[i], normals_[i][0], normals_[i][1], normals_[i][2]};
}

void TriangleMessage(std::string_view message) {
    constexpr size_t kMaxMessage = 1023;
    Log(LogLevel::Information, "%s", std::string(message.substr(0, kMaxMessage)));
}

} // namespace GAME
