// A small jointed figure for the rag-doll tests: a mesh file of five bones and two bodies, the
// torso and one arm, joined at the shoulder, laid out field by field.
#pragma once

#include "Tests/Engine/Meshes/MeshFixture.h"
#include "Utility/Math/Matrix.h"

#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

/// A small figure standing at its origin: Root, Body one up, Top one above it, and an arm from a
/// shoulder at (0.5, 1.8, 0) down to a hand at (0.5, 1, 0).
inline std::vector<BoneSpec> FigureBones() {
    auto at = [](Vec3 t) { return Coords::FromTranslation(t); };
    return {{"Root", 1, 1, {}},
            {"Body", 2, 2, at({0, 1, 0})},
            {"Top", 0, 0, at({0, 1, 0})},
            {"Arm", 4, 1, at({0.5f, 0.8f, 0})},
            {"Hand", 0, 0, at({0, -0.8f, 0})}};
}

/// The figure's mesh-space bind positions, by bone.
inline const std::pair<const char*, Vec3> kBindPositions[] = {
    {"Body", {0, 1, 0}}, {"Top", {0, 2, 0}}, {"Arm", {0.5f, 1.8f, 0}}, {"Hand", {0.5f, 1, 0}}};

/// Two bodies, the torso from Body to Top and the arm from the shoulder to the hand, each with its
/// bones' frames in its own, and the given joint blocks (a ball at the shoulder by default).
inline std::string FigureMesh(const std::string& joints = R"(JointDescription { rigidBody0 = "1" rigidBody1 = "0"
  jointType = "ball" })",
                              const std::string& torsoExtra = R"(extents = (0.3, 0.5, 0.2) playFallSound = "true")") {
    Bytes b = Header(11);
    b.Chunk(4, SkinnedVertices()).Chunk(5, Faces(kQuad, {{0, 0, 2, 0, {0, 1, 2}}})).Chunk(6, Bones(FigureBones()));
    b.Chunk(7, Materials(1)).Chunk(10, Bounds({-0.5f, 0, -0.5f}, {1, 2, 0.5f}));
    b.Chunk(3, Text(R"(RigidBodyDescription { parentName = "Body" childName = "Top" collides = "true"
  parentOrigin = (0, -0.5, 0) childOrigin = (0, 0.5, 0) )" +
                    torsoExtra + R"( }
RigidBodyDescription { parentName = "Arm" childName = "Hand" collides = "true" extents = (0.1, 0.4, 0.1)
  parentOrigin = (0, 0.4, 0) childOrigin = (0, -0.4, 0) }
)" + joints));
    return b.AsString();
}

} // namespace GAME::Testing
