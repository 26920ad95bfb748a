// Builds a low-poly model from a short description and writes it as a version 11 mesh file:
// vertices (position, normal, uv, colour and, for a skinned model, weights and palette bytes),
// one face set per material, bones, materials and bounds. Each face is shaded flat, so every
// shape has its own vertices; faces wind counter-clockwise seen from outside. The same
// description always gives the same bytes.
//
// The description (*.mesh under Content/), in the line form of SourceLines.h:
//   skinned                                    the model has bones; every shape names one
//   shader Shaders/Material.ssh                the material shader (the default; a skinned model's
//                                              default is Shaders/MaterialSkinned.ssh)
//   material bark colour 0.45 0.3 0.2 [1]      a material: diffuse colour r g b [a], 0 to 1
//   material cloth colour 1 1 1 texture Textures/Cloth.tex
//   material tunic colour 1 1 1 u 0.75         every vertex of the material on one column of the
//                                              texture (v stays planar, so a dissolve's noise still
//                                              varies over it): a model whose parts read their
//                                              colours from one striped picture, which a skin
//                                              replaces whole
//   bone Root - 0 1 0                          name, parent ('-' for none), bind position
//                                              relative to the parent
//   box bark centre 0 1 0 size 0.4 2 0.4 [bone Root]
//   cylinder bark base 0 0 0 radius 0.2 height 2 [sides 8] [bone Root]
//   cone leaf base 0 1.5 0 radius 1 height 2.5 [sides 8] [bone Root]
//   cone thatch base 0 2.6 0 height 2 points x z x z x z ... [bone Root]
//                                              a pyramid over a convex outline (as an
//                                              extrusion's) in place of the ring of sides: a
//                                              hip roof over a rectangle of walls
//   extrude rock bottom 0 top 0.8 points x z x z x z ... [bone Root]
//                                              a convex outline in x and z, lifted from bottom
//                                              to top, in the turning sense of the square
//                                              -1 1  1 1  1 -1  -1 -1
//   attach "R Hand" [bone RightArm] [origin 0 -0.6 0] [xaxis 1 0 0] [yaxis 0 0 1] [zaxis 0 -1 0]
//                                              a named point where worn or carried things sit;
//                                              the name is one word or a quoted run of words
//                                              (joined by single blanks). Its frame is relative
//                                              to the bone, or to the mesh without one; the
//                                              axes default to the identity, the origin to 0.
//   hitbox centre 0 0.5 0 size 1 1 1 [name Lid] [bone Root]
//                                              a box along the axes that bars paths and takes
//                                              hits, in mesh space; with a bone it moves with it
//   body Spine Head extents 0.26 0.45 0.16 [density 100] [collides] [fallsound] [fuse Hips]
//                                              a rag-doll body between two bones, a box of these
//                                              half extents centred halfway between them, along
//                                              the mesh's axes; it meets the world when it
//                                              collides, and its first landing may sound;
//                                              each 'fuse BONE' makes a further bone follow it
//   joint 1 0 ball [at child] [axis x]         a rag-doll joint between two bodies (their indices
//                                              in order of the lines), ball, hinge, fixed or
//                                              universal, at the first body's parent bone or, with
//                                              'at child', at its child bone; a hinge's axis
//   portal points x y z x y z x y z ...      a doorway's opening: a flat convex polygon,
//                                              written as one portal shape (a fan of triangles
//                                              from the first point); a grid piece or entrance
//                                              with exactly one makes a portal where it stands
//   collision                                  the shapes also form the model's collision mesh,
//                                              which rays, boxes and paths meet (a static model's
//                                              only: a grid piece, a wall)
// Positions are in mesh space; y is up. A shape's bone moves it rigidly (weight 1); attach
// points, rag-doll bodies and joints are written as the mesh's description text.
#pragma once

#include "Utility/Math/Vector.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace GAME {

class BinaryWriter;
struct SourceError;

struct MeshSourceMaterial {
    std::string name;
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    /// Empty for a plain colour.
    std::string texture;
    /// When set, the u texture coordinate of every vertex of the material instead of the planar one.
    std::optional<float> u;
};

struct MeshSourceBone {
    std::string name;
    /// Empty for a root.
    std::string parent;
    Vec3 position;
};

struct MeshSourceHitBox {
    std::string name;
    Vec3 centre;
    /// The full size on each axis.
    Vec3 size{1.0f, 1.0f, 1.0f};
    /// Empty for a box that follows no bone.
    std::string bone;
};

struct MeshSourceAttachPoint {
    std::string name;
    /// Empty for a point fixed to the mesh itself.
    std::string bone;
    Vec3 origin;
    Vec3 axes[3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
};

/// A rag-doll body from one bone to another.
struct MeshSourceBody {
    std::string parent;
    std::string child;
    Vec3 extents{0.1f, 0.1f, 0.1f};
    float density = 100.0f;
    bool collides = false;
    bool fallSound = false;
    /// Further bones that follow the body as they stand to it in the bind pose.
    std::vector<std::string> fused;
};

/// A rag-doll joint between two bodies, by index.
struct MeshSourceJoint {
    int first = 0;
    int second = 0;
    /// "ball", "hinge", "fixed" or "universal".
    std::string type;
    bool atChild = false;
    /// "x", "y" or "z".
    std::string axis = "x";
};

enum class MeshShapeKind { Box, Cylinder, Cone, Extrusion };

struct MeshSourceShape {
    MeshShapeKind kind = MeshShapeKind::Box;
    std::string material;
    /// Box: the centre. Cylinder and cone: the middle of the base.
    Vec3 origin;
    /// Box: the full size on each axis.
    Vec3 size{1.0f, 1.0f, 1.0f};
    float radius = 0.5f;
    float height = 1.0f;
    int sides = 8;
    /// Extrusion: the outline in x and z, and the two heights. Cone: when given, the outline of
    /// its base in place of the ring of sides, the apex standing above the base's middle.
    std::vector<Vec2> outline;
    float bottom = 0.0f;
    float top = 1.0f;
    /// Empty on a static model.
    std::string bone;
};

struct MeshSource {
    bool skinned = false;
    /// The shapes' faces are also written as the collision mesh.
    bool collision = false;
    /// Empty for the default of the model's kind.
    std::string shader;
    std::vector<MeshSourceMaterial> materials;
    std::vector<MeshSourceBone> bones;
    std::vector<MeshSourceShape> shapes;
    std::vector<MeshSourceAttachPoint> attachPoints;
    std::vector<MeshSourceHitBox> hitBoxes;
    /// The portal shapes, each a convex polygon's corners in order.
    std::vector<std::vector<Vec3>> portals;
    std::vector<MeshSourceBody> bodies;
    std::vector<MeshSourceJoint> joints;
};

/// Reads a description; false with the line and reason of the first fault (an unknown keyword,
/// a missing or malformed value, a material or bone that is not declared, a shape without a bone
/// on a skinned model, an attach point without a name or named twice, a hit-box name longer than
/// 31 characters, a joint of an unknown kind or axis, or one that does not join two bodies).
bool ParseMeshSource(std::string_view text, MeshSource& source, SourceError& error);

/// The faces of every shape in mesh space, in the order written, each wound counter-clockwise
/// seen from outside: what the collision mesh holds, and what a level's paths are baked from.
std::vector<std::array<Vec3, 3>> MeshFaces(const MeshSource& source);

/// Writes the mesh file; false with a reason when the model has no shapes, more vertices than
/// 16-bit indices reach, a bone whose parent is missing or a bone cycle.
bool WriteMesh(const MeshSource& source, BinaryWriter& writer, std::string& error);

} // namespace GAME
