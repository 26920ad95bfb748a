/*
 * Reads the text description of a model and writes it as a binary mesh. ParseMeshSource fills a
 * MeshSource line by line and then checks the names and numbers that tie its parts together.
 * WriteMesh turns shapes into triangles through AddShape, AddPrism and AddPolygon, gathered in one
 * batch per material, and emits the chunks. The vertex, face and collision chunks walk those
 * batches in the same order, which is what makes their indices agree. Bones are renumbered by
 * OrderBones before a written index refers to them. MeshFaces uses the same shape code to give the
 * triangles without writing anything.
 */
#include "Tools/ContentBuilder/World/MeshWriter.h"

#include "Engine/Meshes/MeshFileFormat.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Math/Matrix.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <numbers>

namespace GAME {

namespace {

// The highest index is then 65535, the largest a 16-bit face index holds.
constexpr size_t kMaxVertices = 65536;
// Bounds the cost of one shape: a cylinder of 64 sides takes 64 walls of 4 vertices and two caps
// of 64, 384 vertices in all.
constexpr size_t kMaxShapeSides = 64;

// Also serves as the style handed down to AddPolygon: its colour and bone are copied into the new
// vertices, while position, normal and uv are replaced at each corner.
struct Vertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    uint8_t colour[4] = {255, 255, 255, 255};
    uint8_t bone = 0;
};

/// The triangles of one material while shapes are added.
struct Batch {
    std::vector<Vertex> vertices;
    // Counted from the batch's own first vertex; the writer adds the number of vertices in the
    // batches before it.
    std::vector<uint32_t> indices;
};

Vec3 Sub(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

/// Appends a flat polygon (convex, counter-clockwise seen from outside) as a fan.
void AddPolygon(Batch& batch, const std::vector<Vec3>& corners, const Vertex& style) {
    // Fewer than three corners span no face, so nothing is added.
    if (corners.size() < 3) {
        return;
    }
    // Taken from the first three corners, which therefore must not lie on one line. The
    // counter-clockwise order makes it point outwards: (0,0,0), (1,0,0), (1,0,-1) gives (0,1,0),
    // straight up.
    const Vec3 normal = Cross(Sub(corners[1], corners[0]), Sub(corners[2], corners[0])).Normalized();
    // Planar uv along the two axes the face spans most.
    const float ax = std::fabs(normal.x);
    const float ay = std::fabs(normal.y);
    const float az = std::fabs(normal.z);
    // The batch may already hold other polygons, so the new indices start after their vertices.
    const uint32_t first = static_cast<uint32_t>(batch.vertices.size());
    for (const Vec3& corner : corners) {
        Vertex v = style;
        v.position = corner;
        v.normal = normal;
        // Ties go to the horizontal plane first, then to the x side. The uv is the position
        // itself, so it grows by 1 per unit of length and runs on across faces that lie in one
        // plane. On walls the height is negated, so v grows downwards.
        if (ay >= ax && ay >= az) {
            v.uv = {corner.x, corner.z};
        } else if (ax >= az) {
            v.uv = {corner.z, -corner.y};
        } else {
            v.uv = {corner.x, -corner.y};
        }
        // Corners are not shared between polygons: each face keeps its own normal, and edges stay
        // hard.
        batch.vertices.push_back(v);
    }
    // n corners give n - 2 triangles around the first: five corners give (0,1,2), (0,2,3),
    // (0,3,4). The turning sense of the polygon carries over to its triangles.
    for (uint32_t i = 1; i + 1 < corners.size(); ++i) {
        batch.indices.insert(batch.indices.end(), {first, first + i, first + i + 1});
    }
}

/// A prism from a counter-clockwise outline (seen from above) between two heights, or a pyramid
/// when the top shrinks to the apex.
void AddPrism(Batch& batch, const std::vector<Vec2>& outline, float bottom, float top, const Vertex& style,
              const Vec3* apex) {
    const size_t n = outline.size();
    std::vector<Vec3> lower(n);
    std::vector<Vec3> upper(n);
    for (size_t i = 0; i < n; ++i) {
        // The second coordinate of an outline is the mesh's z; its height comes from the
        // arguments.
        lower[i] = {outline[i].x, bottom, outline[i].y};
        upper[i] = {outline[i].x, top, outline[i].y};
    }
    for (size_t i = 0; i < n; ++i) {
        // Wraps round, so the last wall joins the last point to the first.
        const size_t j = (i + 1) % n;
        if (apex != nullptr) {
            AddPolygon(batch, {lower[i], lower[j], *apex}, style);
        } else {
            // Along the bottom, up and back along the top is counter-clockwise seen from outside,
            // provided the outline is so seen from above. With an apex the wall is a triangle and
            // keeps the same sense.
            AddPolygon(batch, {lower[i], lower[j], upper[j], upper[i]}, style);
        }
    }
    // Seen from below the outline runs the other way.
    AddPolygon(batch, std::vector<Vec3>(lower.rbegin(), lower.rend()), style);
    // A pyramid closes at its apex and has no upper cap.
    if (apex == nullptr) {
        AddPolygon(batch, upper, style);
    }
}

// The height of the centre is not used; callers pass it to AddPrism. Four sides of radius 2 around
// the origin give (2,0), (0,-2), (-2,0), (0,2). A positive angle would turn the outline round, and
// the walls and caps built on it would face inwards.
std::vector<Vec2> Circle(Vec3 centre, float radius, int sides) {
    std::vector<Vec2> outline;
    for (int i = 0; i < sides; ++i) {
        // The turning sense of the outlines: from +x towards -z.
        const float angle = -2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(sides);
        outline.push_back({centre.x + radius * std::cos(angle), centre.z + radius * std::sin(angle)});
    }
    return outline;
}

// The origin means different things by kind: the middle of a box, but the middle of the base for a
// cylinder or a round cone. An extrusion does not use it, as its points and heights are already in
// mesh space.
void AddShape(Batch& batch, const MeshSourceShape& shape, const Vertex& style) {
    switch (shape.kind) {
    case MeshShapeKind::Box: {
        const Vec3 h{shape.size.x * 0.5f, shape.size.y * 0.5f, shape.size.z * 0.5f};
        const Vec3 c = shape.origin;
        // Starts at low x, high z and runs along +x first, the same turning sense as Circle.
        const std::vector<Vec2> outline = {
            {c.x - h.x, c.z + h.z}, {c.x + h.x, c.z + h.z}, {c.x + h.x, c.z - h.z}, {c.x - h.x, c.z - h.z}};
        AddPrism(batch, outline, c.y - h.y, c.y + h.y, style, nullptr);
        break;
    }
    case MeshShapeKind::Cylinder:
        AddPrism(batch, Circle(shape.origin, shape.radius, shape.sides), shape.origin.y, shape.origin.y + shape.height,
                 style, nullptr);
        break;
    case MeshShapeKind::Cone: {
        // The tip stands over the origin even when the cone is given points. Those points are not
        // moved by the origin, so an outline away from it gives a leaning pyramid.
        const Vec3 apex{shape.origin.x, shape.origin.y + shape.height, shape.origin.z};
        AddPrism(batch, shape.outline.empty() ? Circle(shape.origin, shape.radius, shape.sides) : shape.outline,
                 shape.origin.y, apex.y, style, &apex);
        break;
    }
    case MeshShapeKind::Extrusion:
        AddPrism(batch, shape.outline, shape.bottom, shape.top, style, nullptr);
        break;
    }
}

// Clamped before scaling, so values outside 0 to 1 cannot wrap round in the byte. 0.5 becomes
// 127.5 and rounds to 128.
uint8_t ColourByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// The buffer starts as zeros and the last byte is never copied over, so the field ends in a zero
// even when a long name is cut. The unused rest is written as zeros too.
void WriteFixedName(BinaryWriter& writer, const std::string& name) {
    char bytes[kMeshFixedNameSize] = {};
    std::memcpy(bytes, name.data(), std::min<size_t>(name.size(), kMeshFixedNameSize - 1));
    writer.WriteBytes(bytes, sizeof bytes);
}

/// The bones in breadth-first order, so that each bone's children stand together; `order[k]` is
/// the source index of written bone k. False for a missing parent or a cycle.
bool OrderBones(const std::vector<MeshSourceBone>& bones, std::vector<size_t>& order, std::string& error) {
    // The first bone of that name counts.
    auto find = [&](const std::string& name) -> int {
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].name == name) {
                return static_cast<int>(i);
            }
        }
        return -1;
    };
    // Checked up front, because a bone with an unknown parent would never be reached below and
    // would be reported as a cycle.
    for (const MeshSourceBone& bone : bones) {
        if (!bone.parent.empty() && find(bone.parent) < 0) {
            error = "bone '" + bone.name + "' names a missing parent '" + bone.parent + "'";
            return false;
        }
    }
    order.clear();
    for (size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].parent.empty()) {
            order.push_back(i);
        }
    }
    // The list grows while it is walked, which is why this counts by index and reads the size
    // afresh: adding may move the elements. For C (under A), A (under Root), Root and B (under
    // Root) it starts with 2 and ends as 2, 1, 3, 0, that is Root, A, B, C.
    for (size_t k = 0; k < order.size(); ++k) {
        for (size_t i = 0; i < bones.size(); ++i) {
            if (bones[i].parent == bones[order[k]].name) {
                order.push_back(i);
            }
        }
    }
    // The bones of a cycle hang from no root, so the walk never gets to them and the list comes
    // out short.
    if (order.size() != bones.size()) {
        error = "the bones form a cycle";
        return false;
    }
    return true;
}

// The position doubles as the number of the material's batch and as the material number stored in
// a face set. -1 when the name is not declared.
int FindMaterial(const MeshSource& source, const std::string& name) {
    for (size_t i = 0; i < source.materials.size(); ++i) {
        if (source.materials[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// An attach-point name: one word, or the words from one that opens a double quote to one that
/// closes it. Empty (with the fault recorded) when it is missing or the quote is not closed.
std::string AttachName(const SourceLine& line, size_t& next, SourceCursor& cursor) {
    if (next >= line.words.size()) {
        cursor.Fail("the attach point name is missing");
        return {};
    }
    // Moves the caller's position past the words used, so that the keys can be read from there.
    std::string name = line.words[next++];
    if (name.front() != '"') {
        return name;
    }
    name.erase(0, 1);
    // The words "Right and Hand" with their quotes become Right Hand, joined by one space. The
    // test for an empty name comes first because a quote standing alone leaves nothing to take the
    // last character of.
    while (name.empty() || name.back() != '"') {
        if (next >= line.words.size()) {
            cursor.Fail("the attach point name has no closing quote");
            return {};
        }
        name += ' ';
        name += line.words[next++];
    }
    name.pop_back();
    // The name is later written between double quotes in the description text, where a quote
    // inside it would end it early.
    if (name.find('"') != std::string::npos) {
        cursor.Fail("the attach point name holds a quote");
        return {};
    }
    return name;
}

/// The shortest text that reads back as the same float.
std::string FloatText(float value) {
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // The buffer is ample for the shortest form of a float, so the "0" is only a fallback should
    // the conversion report an error.
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

std::string VectorText(Vec3 v) {
    return "( " + FloatText(v.x) + " , " + FloatText(v.y) + " , " + FloatText(v.z) + " )";
}

/// The description text that names the model's attach points, in the order of the source.
std::string AttachPointText(const std::vector<MeshSourceAttachPoint>& points) {
    static const char* const kAxisKeys[3] = {"xAxis", "yAxis", "zAxis"};
    std::string text;
    for (const MeshSourceAttachPoint& point : points) {
        text += "AttachPoint\n{\n";
        text += "    name = \"" + point.name + "\"\n";
        // A point without a bone gets no parent line at all, not an empty one.
        if (!point.bone.empty()) {
            text += "    parent = \"" + point.bone + "\"\n";
        }
        text += "    origin = " + VectorText(point.origin) + "\n";
        for (int i = 0; i < 3; ++i) {
            text += std::string("    ") + kAxisKeys[i] + " = " + VectorText(point.axes[i]) + "\n";
        }
        text += "}\n";
    }
    return text;
}

/// The bind position of the bone in mesh space: the bones carry no turn, so the offsets add up.
Vec3 BindPosition(const std::vector<MeshSourceBone>& bones, const std::string& name) {
    Vec3 sum;
    std::string at = name;
    // Climbs from the bone to its root, adding offsets: an Arm at (0,0.5,0) under a Root at
    // (0,1,0) is bound at (0,1.5,0). The counter ends the climb even if the parents form a loop,
    // so this function does not depend on OrderBones having run.
    for (size_t guard = 0; !at.empty() && guard <= bones.size(); ++guard) {
        const auto found =
            std::find_if(bones.begin(), bones.end(), [&](const MeshSourceBone& bone) { return bone.name == at; });
        if (found == bones.end()) {
            break;
        }
        sum = sum + found->position;
        at = found->parent;
    }
    return sum;
}

/// The description text of the rag-doll bodies and joints. Each body's frame is the parent bone's
/// (without a turn) moved halfway to the child, so the bones sit half the bone's length either side.
std::string RagDollText(const MeshSource& source) {
    std::string text;
    for (const MeshSourceBody& body : source.bodies) {
        const Vec3 parent = BindPosition(source.bones, body.parent);
        const Vec3 child = BindPosition(source.bones, body.child);
        // With the parent bone at (0,1,0) and the child at (0,2,0) the middle is (0,1.5,0), so the
        // origins written below are (0,-0.5,0) and (0,0.5,0).
        const Vec3 middle = (parent + child) * 0.5f;
        text += "RigidBodyDescription\n{\n";
        text += "    parentName = \"" + body.parent + "\"\n";
        text += "    childName = \"" + body.child + "\"\n";
        text += "    parentOrigin = " + VectorText(parent - middle) + "\n";
        text += "    childOrigin = " + VectorText(child - middle) + "\n";
        text += "    extents = " + VectorText(body.extents) + "\n";
        text += "    density = \"" + FloatText(body.density) + "\"\n";
        text += std::string("    collides = \"") + (body.collides ? "true" : "false") + "\"\n";
        text += std::string("    playFallSound = \"") + (body.fallSound ? "true" : "false") + "\"\n";
        for (const std::string& bone : body.fused) {
            text += "    FusedBone\n    {\n";
            text += "        name = \"" + bone + "\"\n";
            // Relative to the body's middle, like the two origins above.
            text += "        origin = " + VectorText(BindPosition(source.bones, bone) - middle) + "\n";
            text += "    }\n";
        }
        text += "}\n";
    }
    for (const MeshSourceJoint& joint : source.joints) {
        text += "JointDescription\n{\n";
        // Bodies are known by their position in the source, counted from 0, so the loop above must
        // write them in that order and leave none out.
        text += "    rigidBody0 = \"" + std::to_string(joint.first) + "\"\n";
        text += "    rigidBody1 = \"" + std::to_string(joint.second) + "\"\n";
        text += "    jointType = \"" + joint.type + "\"\n";
        text += std::string("    jointConnection = \"") + (joint.atChild ? "1" : "0") + "\"\n";
        text += "    jointAxis0 = \"" + joint.axis + "\"\n";
        text += "}\n";
    }
    return text;
}

} // namespace

// Materials must be declared before the shapes that use them. Bones may come later in the text,
// because references to them are checked after the last line. On false the source is left partly
// filled and must not be used.
bool ParseMeshSource(std::string_view text, MeshSource& source, SourceError& error) {
    source = MeshSource{};
    for (const SourceLine& line : SplitSourceLines(text)) {
        // Word 0 is the keyword and is matched below, so reading starts at word 1.
        SourceCursor cursor(line, 1, error);
        const std::string& keyword = line.words[0];
        if (keyword == "skinned") {
            source.skinned = true;
        } else if (keyword == "collision") {
            source.collision = true;
        } else if (keyword == "shader") {
            source.shader = cursor.Word("the shader");
        } else if (keyword == "material") {
            MeshSourceMaterial material;
            material.name = cursor.Word("the material name");
            // Keys come in free order, and a key given again replaces the earlier value.
            while (!cursor.AtEnd() && !cursor.Failed()) {
                const std::string key = cursor.Word("a key");
                if (key == "colour") {
                    for (int i = 0; i < 3; ++i) {
                        material.colour[i] = cursor.Number("the colour");
                    }
                    // The alpha is optional. A number after the three colours can only be the
                    // alpha, while a word is the next key.
                    if (cursor.NextIsNumber()) {
                        material.colour[3] = cursor.Number("the alpha");
                    }
                } else if (key == "texture") {
                    material.texture = cursor.Word("the texture");
                } else if (key == "u") {
                    material.u = cursor.Number("the u");
                } else {
                    cursor.Fail("unknown material key '" + key + "'");
                }
            }
            // Before the push, or the material would find itself. Names must be unique because
            // shapes refer to materials by name.
            if (FindMaterial(source, material.name) >= 0) {
                cursor.Fail("material '" + material.name + "' is declared twice");
            }
            source.materials.push_back(std::move(material));
        } else if (keyword == "bone") {
            MeshSourceBone bone;
            bone.name = cursor.Word("the bone name");
            bone.parent = cursor.Word("the parent bone");
            // The dash stands for no parent. From here on an empty parent marks a root, which is
            // what OrderBones and BindPosition test for.
            if (bone.parent == "-") {
                bone.parent.clear();
            }
            bone.position = cursor.Vector("the bone position");
            // Refused here, because WriteFixedName cuts a name that does not fit its field instead
            // of reporting it.
            if (bone.name.size() > 31) {
                cursor.Fail("bone name '" + bone.name + "' is longer than 31 characters");
            }
            source.bones.push_back(std::move(bone));
        } else if (keyword == "box" || keyword == "cylinder" || keyword == "cone" || keyword == "extrude") {
            MeshSourceShape shape;
            shape.kind = keyword == "box"        ? MeshShapeKind::Box
                         : keyword == "cylinder" ? MeshShapeKind::Cylinder
                         : keyword == "cone"     ? MeshShapeKind::Cone
                                                 : MeshShapeKind::Extrusion;
            shape.material = cursor.Word("the material");
            // Looks at the materials read so far, so the order of the lines matters. An undeclared
            // name also has no batch to go into.
            if (!cursor.Failed() && FindMaterial(source, shape.material) < 0) {
                cursor.Fail("material '" + shape.material + "' is not declared");
            }
            // The keys are not tied to the kind of shape: a radius given to a box is read and then
            // has no effect.
            while (!cursor.AtEnd() && !cursor.Failed()) {
                const std::string key = cursor.Word("a key");
                if (key == "centre" || key == "base") {
                    shape.origin = cursor.Vector("the " + key);
                } else if (key == "size") {
                    shape.size = cursor.Vector("the size");
                } else if (key == "radius") {
                    shape.radius = cursor.Number("the " + key);
                } else if (key == "height") {
                    shape.height = cursor.Number("the " + key);
                } else if (key == "sides") {
                    shape.sides = cursor.Integer("the " + key);
                } else if (key == "bottom") {
                    shape.bottom = cursor.Number("the " + key);
                } else if (key == "top") {
                    shape.top = cursor.Number("the " + key);
                } else if (key == "points") {
                    // Takes pairs of x and z until a word that is not a number, so further keys
                    // may follow the points on the same line.
                    while (cursor.NextIsNumber()) {
                        const float x = cursor.Number("a point");
                        const float z = cursor.Number("a point");
                        shape.outline.push_back({x, z});
                    }
                } else if (key == "bone") {
                    shape.bone = cursor.Word("the bone");
                } else {
                    cursor.Fail("unknown " + keyword + " key '" + key + "'");
                }
            }
            // Applies to all kinds, boxes and extrusions included, so the default number of sides
            // in MeshSourceShape has to lie in this range too.
            if (shape.sides < 3 || static_cast<size_t>(shape.sides) > kMaxShapeSides) {
                cursor.Fail("a shape needs 3 to 64 sides");
            }
            if (shape.kind == MeshShapeKind::Extrusion &&
                (shape.outline.size() < 3 || shape.outline.size() > kMaxShapeSides)) {
                cursor.Fail("an extrusion needs 3 to 64 points");
            }
            // A cone without points is round and is built from its radius and sides, so the limit
            // applies only once points are given.
            if (shape.kind == MeshShapeKind::Cone && !shape.outline.empty() &&
                (shape.outline.size() < 3 || shape.outline.size() > kMaxShapeSides)) {
                cursor.Fail("a cone over points needs 3 to 64 of them");
            }
            if (shape.kind != MeshShapeKind::Extrusion && shape.kind != MeshShapeKind::Cone && !shape.outline.empty()) {
                cursor.Fail("only an extrusion or a cone takes points");
            }
            source.shapes.push_back(std::move(shape));
        } else if (keyword == "portal") {
            std::vector<Vec3> corners;
            if (cursor.Word("the word 'points'") != "points") {
                cursor.Fail("a portal takes points");
            }
            // Corners run to the end of the line; a portal has no other keys.
            while (!cursor.AtEnd() && !cursor.Failed()) {
                corners.push_back(cursor.Vector("a corner"));
            }
            // WriteMesh stores the number of triangles as corners minus two in unsigned
            // arithmetic, so fewer than two corners would wrap to a huge count.
            if (!cursor.Failed() && corners.size() < 3) {
                cursor.Fail("a portal needs 3 points or more");
            }
            source.portals.push_back(std::move(corners));
        } else if (keyword == "body") {
            MeshSourceBody body;
            body.parent = cursor.Word("the parent bone");
            body.child = cursor.Word("the child bone");
            while (!cursor.AtEnd() && !cursor.Failed()) {
                const std::string key = cursor.Word("a key");
                if (key == "extents") {
                    body.extents = cursor.Vector("the extents");
                } else if (key == "density") {
                    body.density = cursor.Number("the density");
                } else if (key == "collides") {
                    // Naming the key is enough to switch it on; like fallsound it takes no value.
                    body.collides = true;
                } else if (key == "fallsound") {
                    body.fallSound = true;
                } else if (key == "fuse") {
                    // May be repeated, adding one more bone each time.
                    body.fused.push_back(cursor.Word("the fused bone"));
                } else {
                    cursor.Fail("unknown body key '" + key + "'");
                }
            }
            source.bodies.push_back(std::move(body));
        } else if (keyword == "joint") {
            MeshSourceJoint joint;
            joint.first = cursor.Integer("the first body");
            joint.second = cursor.Integer("the second body");
            joint.type = cursor.Word("the joint kind");
            // The word goes into the description text as it stands, so a misspelt kind is stopped
            // here.
            if (!cursor.Failed() && joint.type != "ball" && joint.type != "hinge" && joint.type != "fixed" &&
                joint.type != "universal") {
                cursor.Fail("unknown joint kind '" + joint.type + "'");
            }
            while (!cursor.AtEnd() && !cursor.Failed()) {
                const std::string key = cursor.Word("a key");
                if (key == "at") {
                    const std::string where = cursor.Word("'parent' or 'child'");
                    if (where != "parent" && where != "child") {
                        cursor.Fail("a joint sits at 'parent' or 'child'");
                    }
                    joint.atChild = where == "child";
                } else if (key == "axis") {
                    joint.axis = cursor.Word("the axis");
                    if (joint.axis != "x" && joint.axis != "y" && joint.axis != "z") {
                        cursor.Fail("a joint's axis is x, y or z");
                    }
                } else {
                    cursor.Fail("unknown joint key '" + key + "'");
                }
            }
            source.joints.push_back(std::move(joint));
        } else if (keyword == "hitbox") {
            MeshSourceHitBox box;
            // Stands unless the line gives a name of its own.
            box.name = "HitBox";
            while (!cursor.AtEnd() && !cursor.Failed()) {
                const std::string key = cursor.Word("a key");
                if (key == "centre") {
                    box.centre = cursor.Vector("the centre");
                } else if (key == "size") {
                    box.size = cursor.Vector("the size");
                } else if (key == "name") {
                    box.name = cursor.Word("the name");
                } else if (key == "bone") {
                    box.bone = cursor.Word("the bone");
                } else {
                    cursor.Fail("unknown hitbox key '" + key + "'");
                }
            }
            // Same limit as for bones, as both names go through WriteFixedName.
            if (box.name.size() > 31) {
                cursor.Fail("hit box name '" + box.name + "' is longer than 31 characters");
            }
            source.hitBoxes.push_back(std::move(box));
        } else if (keyword == "attach") {
            // The name may span words, so it is read before the cursor takes over.
            size_t next = 1;
            // This cursor only records faults of the name. AttachName reads the words itself and
            // moves the position, from which a second cursor then reads the keys.
            SourceCursor nameCursor(line, 1, error);
            MeshSourceAttachPoint point;
            point.name = AttachName(line, next, nameCursor);
            if (nameCursor.Failed()) {
                return false;
            }
            // A pair of quotes with nothing between them gets this far: the first is erased, the
            // second ends the loop and is dropped, and an empty name is left.
            if (point.name.empty()) {
                nameCursor.Fail("the attach point name is empty");
                return false;
            }
            SourceCursor keys(line, next, error);
            while (!keys.AtEnd() && !keys.Failed()) {
                const std::string key = keys.Word("a key");
                if (key == "bone") {
                    point.bone = keys.Word("the bone");
                } else if (key == "origin") {
                    point.origin = keys.Vector("the origin");
                } else if (key == "xaxis" || key == "yaxis" || key == "zaxis") {
                    // The first letter picks the slot: x gives 0, y gives 1, z gives 2. The
                    // comparison above keeps other letters out.
                    point.axes[key[0] - 'x'] = keys.Vector("the " + key);
                } else {
                    keys.Fail("unknown attach key '" + key + "'");
                }
            }
            if (!keys.Failed() && std::any_of(source.attachPoints.begin(), source.attachPoints.end(),
                                              [&](const MeshSourceAttachPoint& p) { return p.name == point.name; })) {
                keys.Fail("attach point '" + point.name + "' is declared twice");
            }
            // This branch reads its keys with a cursor of its own, so it must return here; the
            // test after the chain asks the line's first cursor.
            if (keys.Failed()) {
                return false;
            }
            source.attachPoints.push_back(std::move(point));
        } else {
            cursor.Fail("unknown keyword '" + keyword + "'");
        }
        if (cursor.Failed()) {
            return false;
        }
    }
    // From here on the checks concern the whole source, so they set a message but no line.
    if (source.skinned && source.collision) {
        error.message = "a skinned model has no collision mesh";
        return false;
    }
    for (const MeshSourceShape& shape : source.shapes) {
        // Without a name boneIndex in WriteMesh would fall back to 0 and bind the shape to the
        // first written bone unnoticed.
        if (source.skinned && shape.bone.empty()) {
            error.message = "a shape of a skinned model names no bone";
            return false;
        }
        // A shape of a model that is not skinned may name a bone too. The name must exist, but it
        // does not reach the vertices.
        if (!shape.bone.empty() && std::none_of(source.bones.begin(), source.bones.end(),
                                                [&](const MeshSourceBone& bone) { return bone.name == shape.bone; })) {
            error.message = "bone '" + shape.bone + "' is not declared";
            return false;
        }
    }
    for (const MeshSourceAttachPoint& point : source.attachPoints) {
        if (!point.bone.empty() && std::none_of(source.bones.begin(), source.bones.end(),
                                                [&](const MeshSourceBone& bone) { return bone.name == point.bone; })) {
            error.message = "bone '" + point.bone + "' of attach point '" + point.name + "' is not declared";
            return false;
        }
    }
    auto declared = [&](const std::string& name) {
        return std::any_of(source.bones.begin(), source.bones.end(),
                           [&](const MeshSourceBone& bone) { return bone.name == name; });
    };
    for (const MeshSourceBody& body : source.bodies) {
        // Pointers into the body, which outlives this list, so that parent, child and fused bones
        // share one check without copying the names.
        std::vector<const std::string*> named{&body.parent, &body.child};
        for (const std::string& bone : body.fused) {
            named.push_back(&bone);
        }
        for (const std::string* bone : named) {
            if (!declared(*bone)) {
                error.message = "bone '" + *bone + "' of a body is not declared";
                return false;
            }
        }
    }
    const auto bodies = static_cast<int>(source.bodies.size());
    for (const MeshSourceJoint& joint : source.joints) {
        // With two bodies the valid numbers are 0 and 1, and a joint of a body with itself is
        // refused. It follows that a source with joints also has bodies, which the test for the
        // description chunk in WriteMesh relies on.
        if (joint.first < 0 || joint.first >= bodies || joint.second < 0 || joint.second >= bodies ||
            joint.first == joint.second) {
            error.message = "a joint must join two of the " + std::to_string(bodies) + " bodies";
            return false;
        }
    }
    for (const MeshSourceHitBox& box : source.hitBoxes) {
        if (!box.bone.empty() && std::none_of(source.bones.begin(), source.bones.end(),
                                              [&](const MeshSourceBone& bone) { return bone.name == box.bone; })) {
            error.message = "bone '" + box.bone + "' is not declared";
            return false;
        }
    }
    return true;
}

// The triangles of the shapes in mesh space, in the order of the source; WriteMesh groups them by
// material instead. Materials are not looked up here, so an undeclared one is no fault.
std::vector<std::array<Vec3, 3>> MeshFaces(const MeshSource& source) {
    std::vector<std::array<Vec3, 3>> faces;
    for (const MeshSourceShape& shape : source.shapes) {
        // A fresh batch for each shape, so its indices start at 0 and need no base.
        Batch batch;
        AddShape(batch, shape, Vertex{});
        for (size_t i = 0; i + 2 < batch.indices.size(); i += 3) {
            faces.push_back({batch.vertices[batch.indices[i]].position, batch.vertices[batch.indices[i + 1]].position,
                             batch.vertices[batch.indices[i + 2]].position});
        }
    }
    return faces;
}

// Every refusal but the last comes before the first write, so a source turned down for its content
// leaves the writer untouched. After a false return from the final check the writer may hold part
// of a mesh.
bool WriteMesh(const MeshSource& source, BinaryWriter& writer, std::string& error) {
    if (source.shapes.empty()) {
        error = "the model has no shapes";
        return false;
    }
    std::vector<size_t> order;
    if (!OrderBones(source.bones, order, error)) {
        return false;
    }
    // Written index of each source bone.
    std::vector<uint32_t> writtenIndex(source.bones.size());
    for (size_t k = 0; k < order.size(); ++k) {
        writtenIndex[order[k]] = static_cast<uint32_t>(k);
    }
    // From a name to the index in the file. An unknown or empty name gives 0, which is also a real
    // bone, so the names have to be checked beforehand as ParseMeshSource does.
    auto boneIndex = [&](const std::string& name) -> uint32_t {
        for (size_t i = 0; i < source.bones.size(); ++i) {
            if (source.bones[i].name == name) {
                return writtenIndex[i];
            }
        }
        return 0;
    };

    // Batch m belongs to material m, including materials no shape uses, whose batches stay empty.
    std::vector<Batch> batches(source.materials.size());
    for (const MeshSourceShape& shape : source.shapes) {
        const int material = FindMaterial(source, shape.material);
        // ParseMeshSource refuses this as well; the test here guards the batch index for a source
        // built some other way.
        if (material < 0) {
            error = "material '" + shape.material + "' is not declared";
            return false;
        }
        // Packed vertex colours are stored blue, green, red, alpha, as the device reads them.
        Vertex style;
        const float* colour = source.materials[material].colour;
        style.colour[0] = ColourByte(colour[2]);
        style.colour[1] = ColourByte(colour[1]);
        style.colour[2] = ColourByte(colour[0]);
        style.colour[3] = ColourByte(colour[3]);
        // The cast can cut an index only in a model with too many bones, and that model is refused
        // further down before anything is written.
        style.bone = source.skinned ? static_cast<uint8_t>(boneIndex(shape.bone)) : 0;
        // Marks where this shape begins, because the batch may already hold earlier shapes of the
        // same material.
        const size_t first = batches[material].vertices.size();
        AddShape(batches[material], shape, style);
        if (const std::optional<float>& u = source.materials[material].u) {
            for (size_t i = first; i < batches[material].vertices.size(); ++i) {
                // A material with a u puts all its vertices in one column of the texture; v keeps
                // the planar value from AddPolygon.
                batches[material].vertices[i].uv.x = *u;
            }
        }
    }

    size_t vertexCount = 0;
    size_t faceCount = 0;
    for (const Batch& batch : batches) {
        vertexCount += batch.vertices.size();
        faceCount += batch.indices.size() / 3;
    }
    // Vertices are not shared between faces, so this is reached sooner than the shapes suggest: a
    // box takes 24, so 2730 boxes (65520) fit and 2731 (65544) do not.
    if (vertexCount > kMaxVertices) {
        error = "the model has " + std::to_string(vertexCount) + " vertices, more than 16-bit indices reach";
        return false;
    }
    // Bone indices are stored in one byte per vertex.
    if (source.skinned && source.bones.size() > 255) {
        error = "a skinned model has at most 255 bones";
        return false;
    }

    // The list declares the layout of a vertex, and the loop that writes the vertices must put out
    // the same fields in the same order. Change both together.
    std::vector<VertexUsage> usages = {VertexUsage::Position, VertexUsage::Normal, VertexUsage::TexCoord0,
                                       VertexUsage::VertexColor};
    if (source.skinned) {
        usages.push_back(VertexUsage::BlendWeights);
        usages.push_back(VertexUsage::BlendIndices);
    }
    // Must equal the bytes written for one vertex below: 12 + 12 + 8 + 4 = 36, and for a skinned
    // one another 16 for the weights and 4 for the indices, 56 in all.
    uint32_t stride = 0;
    for (VertexUsage usage : usages) {
        stride += MeshVertexElementBytes(usage);
    }

    // Starts inside out, so the first vertex sets both corners. They are filled while the vertices
    // are written, so the bounds chunk has to come after that loop.
    Vec3 minimum{1e30f, 1e30f, 1e30f};
    Vec3 maximum{-1e30f, -1e30f, -1e30f};

    writer.WriteBytes(kMeshFileMagic.data(), kMeshFileMagic.size());
    writer.WriteUInt8(kMeshNewestVersion);

    writer.BeginChunk(uint32_t(MeshChunk::Vertices));
    writer.WriteUInt32(static_cast<uint32_t>(usages.size()));
    writer.WriteUInt32(stride);
    writer.WriteUInt32(static_cast<uint32_t>(vertexCount));
    for (VertexUsage usage : usages) {
        writer.WriteUInt32(uint32_t(usage));
    }
    for (const Batch& batch : batches) {
        for (const Vertex& v : batch.vertices) {
            writer.WriteVec3(v.position);
            writer.WriteVec3(v.normal);
            writer.WriteFloat(v.uv.x);
            writer.WriteFloat(v.uv.y);
            writer.WriteBytes(v.colour, 4);
            if (source.skinned) {
                // The full weight lies on the first bone and the other three slots are unused:
                // each vertex moves rigidly with the bone of its shape.
                writer.WriteFloat(1.0f);
                writer.WriteFloat(0.0f);
                writer.WriteFloat(0.0f);
                writer.WriteFloat(0.0f);
                const uint8_t palette[4] = {v.bone, 0, 0, 0};
                writer.WriteBytes(palette, 4);
            }
            minimum = Vec3::Min(minimum, v.position);
            maximum = Vec3::Max(maximum, v.position);
        }
    }
    writer.EndChunk();

    // One face set per material that has faces; a skinned set's palette is every bone, so a
    // vertex's palette byte is its bone's index.
    uint32_t setCount = 0;
    // Must leave out the same batches as the loop that writes the sets, or the count would not
    // match the records.
    for (const Batch& batch : batches) {
        setCount += batch.indices.empty() ? 0 : 1;
    }
    writer.BeginChunk(uint32_t(MeshChunk::Faces));
    writer.WriteUInt32(static_cast<uint32_t>(faceCount));
    writer.WriteUInt32(setCount);
    uint32_t base = 0;
    for (const Batch& batch : batches) {
        for (uint32_t index : batch.indices) {
            // With 24 vertices in the first batch, index 3 of the second becomes 27. The limit on
            // the vertex count keeps the sum within 16 bits.
            writer.WriteUInt16(static_cast<uint16_t>(base + index));
        }
        base += static_cast<uint32_t>(batch.vertices.size());
    }
    uint32_t firstFace = 0;
    for (size_t m = 0; m < batches.size(); ++m) {
        const Batch& batch = batches[m];
        if (batch.indices.empty()) {
            continue;
        }
        Vec3 low{1e30f, 1e30f, 1e30f};
        Vec3 high{-1e30f, -1e30f, -1e30f};
        for (const Vertex& v : batch.vertices) {
            low = Vec3::Min(low, v.position);
            high = Vec3::Max(high, v.position);
        }
        const uint32_t faces = static_cast<uint32_t>(batch.indices.size() / 3);
        // The material's number among all materials, not among the sets: skipped batches still
        // count, because the material chunk lists unused materials too.
        writer.WriteUInt32(static_cast<uint32_t>(m));
        // Counted in triangles, not in indices.
        writer.WriteUInt32(firstFace);
        writer.WriteUInt32(faces);
        writer.WriteUInt32(0);
        // A set's box is stored as centre and half size, unlike the bounds of the whole mesh,
        // which are two corners. From low (2,0,0) and high (6,2,6) come the centre (4,1,3) and the
        // half size (2,1,3).
        writer.WriteVec3({(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f, (low.z + high.z) * 0.5f});
        writer.WriteVec3({(high.x - low.x) * 0.5f, (high.y - low.y) * 0.5f, (high.z - low.z) * 0.5f});
        const uint32_t paletteSize = source.skinned ? static_cast<uint32_t>(source.bones.size()) : 0;
        writer.WriteUInt32(paletteSize);
        for (uint32_t b = 0; b < paletteSize; ++b) {
            writer.WriteUInt32(b);
        }
        firstFace += faces;
    }
    writer.EndChunk();

    if (!source.bones.empty()) {
        writer.BeginChunk(uint32_t(MeshChunk::Bones));
        writer.WriteUInt32(static_cast<uint32_t>(order.size()));
        // Children of written bone k follow one another in breadth-first order.
        for (size_t k = 0; k < order.size(); ++k) {
            const MeshSourceBone& bone = source.bones[order[k]];
            // For the written order Root, A, B, C with C under A, Root gets first child 1 and
            // count 2, A gets 3 and 1, and the leaves B and C get 0 and 0. A first child of 0
            // therefore means something only together with the count.
            int32_t firstChild = 0;
            int32_t childCount = 0;
            for (size_t c = 0; c < order.size(); ++c) {
                if (source.bones[order[c]].parent == bone.name) {
                    if (childCount == 0) {
                        firstChild = static_cast<int32_t>(c);
                    }
                    ++childCount;
                }
            }
            WriteFixedName(writer, bone.name);
            writer.WriteInt32(firstChild);
            writer.WriteInt32(childCount);
            // The offset from the parent, not the place in mesh space, and without a turn.
            // BindPosition rests on the same rule.
            writer.WriteCoords(Coords::FromTranslation(bone.position));
        }
        writer.EndChunk();
    }

    // Skinned vertices follow their bones only through the skinned programs.
    const std::string shader = !source.shader.empty() ? source.shader
                               : source.skinned       ? "Shaders/MaterialSkinned.ssh"
                                                      : "Shaders/Material.ssh";
    writer.BeginChunk(uint32_t(MeshChunk::Materials));
    writer.WriteUInt32(static_cast<uint32_t>(source.materials.size()));
    for (const MeshSourceMaterial& material : source.materials) {
        writer.WriteString(shader);
        // The number of values that follow: the colour alone, or the colour and the texture. It
        // must change along with the writes below.
        writer.WriteUInt32(material.texture.empty() ? 1 : 2);
        writer.WriteString("diffuseColor");
        writer.WriteUInt32(uint32_t(ShaderValueType::Float4));
        // In the order of the source, red first, unlike the packed vertex colours.
        for (float c : material.colour) {
            writer.WriteFloat(c);
        }
        if (!material.texture.empty()) {
            writer.WriteString("baseTexture");
            writer.WriteUInt32(uint32_t(ShaderValueType::DeviceTexture));
            writer.WriteString(material.texture);
        }
    }
    writer.EndChunk();

    if (!source.hitBoxes.empty()) {
        writer.BeginChunk(uint32_t(MeshChunk::HitBoxes));
        writer.WriteUInt32(static_cast<uint32_t>(source.hitBoxes.size()));
        for (const MeshSourceHitBox& box : source.hitBoxes) {
            WriteFixedName(writer, box.name);
            // Half the size, followed by the three axes of a box that is not turned.
            writer.WriteVec3({box.size.x * 0.5f, box.size.y * 0.5f, box.size.z * 0.5f});
            writer.WriteVec3({1.0f, 0.0f, 0.0f});
            writer.WriteVec3({0.0f, 1.0f, 0.0f});
            writer.WriteVec3({0.0f, 0.0f, 1.0f});
            // The reader places a box that follows a bone in that bone's frame: bind frames are
            // translations only, so the centre moves by the bone's place in mesh space.
            Vec3 centre = box.centre;
            // Climbs to the root, taking off one offset at a time: a box at (0,2,0) on a bone
            // bound at (0,1.5,0) is stored at (0,0.5,0). There is no step limit here as there is
            // in BindPosition; the loop ends because OrderBones has already refused cycles.
            for (std::string bone = box.bone; !bone.empty();) {
                const auto found = std::find_if(source.bones.begin(), source.bones.end(),
                                                [&](const MeshSourceBone& b) { return b.name == bone; });
                if (found == source.bones.end()) {
                    break;
                }
                centre = Sub(centre, found->position);
                bone = found->parent;
            }
            writer.WriteVec3(centre);
            // The bone's index in the written order, or -1 for a box that stays in mesh space; 0
            // would mean the first bone.
            writer.WriteInt32(box.bone.empty() ? -1 : static_cast<int32_t>(boneIndex(box.bone)));
        }
        writer.EndChunk();
    }

    writer.BeginChunk(uint32_t(MeshChunk::Bounds));
    writer.WriteVec3(minimum);
    writer.WriteVec3(maximum);
    writer.EndChunk();

    if (source.collision) {
        // A plain triangle soup (the form without a node tree): the game puts one node over it.
        writer.BeginChunk(uint32_t(MeshChunk::CollisionMesh));
        writer.WriteInt32(PhysicsMesh::kSoupVersion);
        writer.WriteInt32(static_cast<int32_t>(faceCount));
        writer.WriteInt32(static_cast<int32_t>(vertexCount));
        // Indices are rebased as in the face chunk, but stored in 32 bits. The positions further
        // down must follow in the same batch order for them to hold.
        int32_t base = 0;
        for (const Batch& batch : batches) {
            for (size_t i = 0; i + 2 < batch.indices.size(); i += 3) {
                for (size_t k = 0; k < 3; ++k) {
                    writer.WriteInt32(base + static_cast<int32_t>(batch.indices[i + k]));
                }
                writer.WriteInt32(0);
            }
            base += static_cast<int32_t>(batch.vertices.size());
        }
        for (const Batch& batch : batches) {
            for (const Vertex& v : batch.vertices) {
                writer.WriteVec3(v.position);
            }
        }
        writer.EndChunk();
    }

    if (!source.portals.empty()) {
        writer.BeginChunk(uint32_t(MeshChunk::TriangleSets));
        writer.WriteUInt32(static_cast<uint32_t>(source.portals.size()));
        for (const std::vector<Vec3>& corners : source.portals) {
            writer.WriteUInt32(static_cast<uint32_t>(corners.size() - 2));
            // A fan as in AddPolygon, but with the points written out in full and no indices: four
            // corners give two triangles, (0,1,2) and (0,2,3).
            for (size_t i = 1; i + 1 < corners.size(); ++i) {
                writer.WriteVec3(corners[0]);
                writer.WriteVec3(corners[i]);
                writer.WriteVec3(corners[i + 1]);
            }
        }
        writer.EndChunk();
    }

    // Joints need no test of their own, since a valid joint joins two bodies.
    if (!source.attachPoints.empty() || !source.bodies.empty()) {
        // Either part may be empty. The text goes out as plain bytes, with no length or closing
        // zero added here.
        const std::string text = AttachPointText(source.attachPoints) + RagDollText(source);
        writer.BeginChunk(uint32_t(MeshChunk::Description));
        writer.WriteBytes(text.data(), text.size());
        writer.EndChunk();
    }

    // Write errors are not checked along the way; this one test at the end stands for all the
    // chunks.
    if (writer.Failed()) {
        error = "the mesh could not be written";
        return false;
    }
    return true;
}

} // namespace GAME
