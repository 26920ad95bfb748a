// Reading .msh files into a GraphicsMesh. The layout is described in GraphicsMesh.h. Every count
// is checked against the bytes left before anything is allocated, and every index the file holds
// is checked against its table once the whole body is read, since chunks may come in any order.
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/MeshFileFormat.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"

#include <array>
#include <cmath>
#include <cstring>

namespace GAME {

namespace {

// Limits for the counts in the header that ReadGeometryBlock reads; ReadVertices and ReadFaces do
// not use them and go by the bytes left. 65536 vertices are numbered 0 to 65535, which is exactly
// the range of the 16-bit indices.
constexpr uint32_t kGeometryMaxVertices = 65536;
constexpr uint32_t kGeometryMaxFaces = 65536;
// Bounds the fourth header word, which is range checked but not stored in the mesh.
constexpr uint32_t kGeometryMaxFourth = 196608;
constexpr uint32_t kGeometryMaxFaceSets = 1000;
constexpr uint32_t kGeometryMaxBones = 256;
constexpr uint32_t kGeometryMaxHitBoxes = 256;
constexpr uint32_t kGeometryMaxMaterials = 1000;
constexpr uint32_t kGeometryMaxElements = 30;
// Usage codes from the file are compared with this before CreateBuffers casts them to VertexUsage.
constexpr uint32_t kMaxUsageCode = uint32_t(kMeshMaxVertexUsage);

/// A counted string; nothing is stored for a length above the limit or past the end, and the
/// reader then stands after the length word.
std::string ReadCountedString(MemoryReader& reader) {
    const uint32_t length = reader.ReadUInt32();
    if (reader.Failed() || length > GraphicsMesh::kMaxStringLength || length > reader.GetRemaining()) {
        return {};
    }
    return reader.ReadString(length);
}

// Reads a name field of fixed width. The length search stops at the end of the field, so a name
// that fills it with no terminating zero is taken whole.
std::string ReadFixedName(MemoryReader& reader) {
    std::array<char, kMeshFixedNameSize> name{};
    reader.ReadBytes(name.data(), name.size());
    return std::string(name.data(), strnlen(name.data(), name.size()));
}

// Scales a vector to length 1: {3, 0, 4} has length 5 and becomes {0.6, 0, 0.8}. A zero vector
// comes back unchanged instead of being divided by zero; a NaN length fails the comparison and has
// the same outcome.
Vec3 Normalized(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? Vec3{v.x / length, v.y / length, v.z / length} : v;
}

bool IsFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

/// One pass over one file. Holds the vertex and index data on the CPU until the body is read, so
/// that the palette fitting and the index checks see everything before the device gets it.
class MeshFileReader {
public:
    MeshFileReader(GraphicsMesh& mesh, const uint8_t* bytes, uint32_t count) : mesh_(mesh), reader_(bytes, count) {}

    ResourceLoadResult Read();

private:
    bool ReadChunked();
    bool ReadRecords();
    bool ReadGeometryBlock();
    bool ReadVertices();
    bool ReadVertexData(uint32_t elementCount, uint32_t stride, uint32_t vertexCount);
    bool ReadFaces();
    bool ReadIndices(uint32_t faceCount);
    bool ReadFaceSet(bool withGroup);
    bool ReadBones(uint32_t count);
    bool ReadMaterials(uint32_t count);
    bool ReadHitBoxes(uint32_t count, bool dropBad);
    bool ReadOutlines();
    bool ReadBounds();
    bool ReadBlendedFaces();
    bool ReadTriangleSets();
    bool ReadTransparencyGroups();
    bool ReadDescription(std::string_view text);
    /// The collision chunk at the cursor; damaged collision data refuses the whole file.
    bool ReadCollisionMesh(size_t size);
    bool Finish();
    bool CheckIndices() const;
    void CreateBuffers();

    GraphicsMesh& mesh_;
    MemoryReader reader_;
    // Picks the layout in Read, the shape of a face set in ReadFaces and the defaults that Finish
    // fills in.
    uint8_t version_ = 0;
    // FitBonePalettes gets this copy and indices_ before CreateBuffers moves their bytes to the
    // device.
    std::vector<uint8_t> vertexData_;
    std::vector<uint16_t> indices_;
    // A second triangle list over the same vertices, with its own device buffer.
    std::vector<uint16_t> blendedIndices_;
    // Set when a device buffer could not be created. Read then reports Partial, and Load keeps the
    // mesh data instead of releasing it.
    bool partial_ = false;
};

// Checks the magic and version, lets one of three layout readers fill the mesh, then has Finish
// check and upload the result. Version 8 is a bare geometry block, version 9 a list of typed
// records, and the other accepted versions are a list of chunks.
ResourceLoadResult MeshFileReader::Read() {
    if (reader_.GetSize() < 4) {
        return ResourceLoadResult::InvalidData;
    }
    char magic[kMeshFileMagic.size()] = {};
    reader_.ReadBytes(magic, sizeof magic);
    version_ = reader_.ReadUInt8();
    if (std::string_view(magic, sizeof magic) != kMeshFileMagic || version_ < kMeshOldestVersion ||
        version_ > kMeshNewestVersion) {
        return ResourceLoadResult::InvalidData;
    }
    bool ok = false;
    if (version_ == 8) {
        ok = ReadGeometryBlock();
        // Whatever follows the geometry block is description text; a file that ends right after
        // the block simply has none.
        if (ok && !reader_.AtEnd()) {
            ok = ReadDescription(reader_.ReadString(reader_.GetRemaining()));
        }
    } else if (version_ == 9) {
        ok = ReadRecords();
    } else {
        ok = ReadChunked();
    }
    // Failed() is asked again because some readers return values and not a status. Finish must
    // stay last in this condition: it creates device buffers and may run only on a body that was
    // read completely.
    if (!ok || reader_.Failed() || !Finish()) {
        return ResourceLoadResult::InvalidData;
    }
    return partial_ ? ResourceLoadResult::Partial : ResourceLoadResult::Success;
}

// Walks id, size and payload until the end of the data. A repeated Vertices, Faces, Bones,
// HitBoxes or Bounds chunk replaces the earlier one, while materials are added to those already
// there.
bool MeshFileReader::ReadChunked() {
    while (!reader_.AtEnd()) {
        // One to seven trailing bytes cannot hold a chunk header, so they refuse the file;
        // ReadRecords treats such a tail as text instead.
        if (reader_.GetRemaining() < 8) {
            return false;
        }
        const uint32_t id = reader_.ReadUInt32();
        const uint32_t size = reader_.ReadUInt32();
        if (size > reader_.GetRemaining()) {
            return false;
        }
        // Taken after both header words, so that payload + size is the start of the next chunk: a
        // payload at 100 with size 20 leads to 120.
        const uint32_t payload = reader_.GetPosition();
        bool ok = true;
        switch (MeshChunk(id)) {
        case MeshChunk::Text:
            mesh_.description_.text = ReadCountedString(reader_);
            break;
        case MeshChunk::CollisionMesh:
            ok = ReadCollisionMesh(size);
            break;
        case MeshChunk::Description:
            // The text is viewed in place and the cursor does not move. The chunk is passed over
            // by the seek at the end of the loop, as is the collision chunk, so
            // MeshChunkSkipsBySize has to hold for both.
            ok = ReadDescription(std::string_view(reinterpret_cast<const char*>(reader_.GetCursor()), size));
            break;
        case MeshChunk::Vertices:
            ok = ReadVertices();
            break;
        case MeshChunk::Faces:
            ok = ReadFaces();
            break;
        case MeshChunk::Bones:
            // The count is read in the argument. If that read fails, the first test in ReadBones
            // catches it; materials and hit boxes work the same way.
            ok = ReadBones(reader_.ReadUInt32());
            break;
        case MeshChunk::Materials:
            ok = ReadMaterials(reader_.ReadUInt32());
            break;
        case MeshChunk::HitBoxes:
            ok = ReadHitBoxes(reader_.ReadUInt32(), true);
            break;
        case MeshChunk::Outlines:
            ok = ReadOutlines();
            break;
        case MeshChunk::Bounds:
            ok = ReadBounds();
            break;
        case MeshChunk::BlendedFaces:
            ok = ReadBlendedFaces();
            break;
        case MeshChunk::TriangleSets:
            ok = ReadTriangleSets();
            break;
        case MeshChunk::TransparencyGroups:
            ok = ReadTransparencyGroups();
            break;
        // An unknown id is no error by itself.
        default:
            break;
        }
        if (!ok || reader_.Failed()) {
            return false;
        }
        // Skipped and whole-payload chunks move by their size; the others continue where their
        // reader stopped.
        if (MeshChunkSkipsBySize(id)) {
            reader_.Seek(payload + size);
        }
    }
    return true;
}

// Reads typed records and then an optional description that has no header of its own. The
// description is recognised by what cannot be a record: a tail under 8 bytes, or a type word above
// the last known record type.
bool MeshFileReader::ReadRecords() {
    while (!reader_.AtEnd()) {
        if (reader_.GetRemaining() < 8) {
            return ReadDescription(reader_.ReadString(reader_.GetRemaining()));
        }
        const uint32_t start = reader_.GetPosition();
        const uint32_t type = reader_.ReadUInt32();
        const int32_t size = reader_.ReadInt32();
        if (type > uint32_t(MeshRecord::CollisionMesh)) {
            // The two words just read were the first 8 characters of the text, so the cursor goes
            // back before the rest is taken as a description.
            reader_.Seek(start);
            return ReadDescription(reader_.ReadString(reader_.GetRemaining()));
        }
        // A record with no payload is just its header. The size is signed, so a negative value
        // also ends here and the casts to unsigned further down see positive numbers.
        if (size <= 0) {
            continue;
        }
        const uint32_t payload = reader_.GetPosition();
        if (type == uint32_t(MeshRecord::Text)) {
            mesh_.description_.text = ReadCountedString(reader_);
        } else if (type == uint32_t(MeshRecord::Geometry)) {
            if (!ReadGeometryBlock()) {
                return false;
            }
        } else {
            // Text and geometry records are read by their contents; only the collision data is
            // taken by its size.
            if (static_cast<uint32_t>(size) > reader_.GetRemaining() || !ReadCollisionMesh(size)) {
                return false;
            }
            // ReadCollisionMesh works from the cursor's address and leaves the cursor where it
            // was, so the record is stepped over here.
            reader_.Seek(payload + static_cast<uint32_t>(size));
        }
        if (reader_.Failed()) {
            return false;
        }
    }
    return true;
}

// Reads nine header words and then the tables in a fixed order: usages, bounds, vertices, indices,
// face sets, bones, hit boxes, materials. No table has a header of its own, so each one starts
// where the one before it stopped and the order of the calls is the file format.
bool MeshFileReader::ReadGeometryBlock() {
    std::array<uint32_t, 9> header{};
    for (uint32_t& value : header) {
        value = reader_.ReadUInt32();
    }
    const uint32_t vertexCount = header[0];
    const uint32_t faceCount = header[1];
    const uint32_t faceSetCount = header[2];
    const uint32_t boneCount = header[4];
    const uint32_t hitBoxCount = header[5];
    const uint32_t materialCount = header[6];
    const uint32_t elementCount = header[7];
    const uint32_t stride = header[8];
    // All counts are tested before the first allocation. At least one vertex, face, face set and
    // element is required, while bones, hit boxes and materials may be zero.
    if (reader_.Failed() || vertexCount < 1 || vertexCount > kGeometryMaxVertices || faceCount < 1 ||
        faceCount > kGeometryMaxFaces || header[3] > kGeometryMaxFourth || faceSetCount < 1 ||
        faceSetCount > kGeometryMaxFaceSets || boneCount > kGeometryMaxBones || hitBoxCount > kGeometryMaxHitBoxes ||
        materialCount > kGeometryMaxMaterials || elementCount < 1 || elementCount > kGeometryMaxElements) {
        return false;
    }
    std::vector<uint32_t> usages(elementCount);
    for (uint32_t& usage : usages) {
        usage = reader_.ReadUInt32();
        if (usage > kMaxUsageCode) {
            return false;
        }
    }
    mesh_.vertexUsages_ = usages;
    if (!ReadBounds() || !ReadVertexData(elementCount, stride, vertexCount) || !ReadIndices(faceCount)) {
        return false;
    }
    mesh_.faceSets_.reserve(faceSetCount);
    for (uint32_t i = 0; i < faceSetCount; ++i) {
        // Face sets in this layout carry no group or box; Finish gives them group 0 and the box of
        // the whole mesh.
        if (!ReadFaceSet(false)) {
            return false;
        }
    }
    // The calls run left to right in file order and stop at the first failure. Hit boxes with
    // infinite or NaN extents are kept here, unlike in the chunked layout.
    return ReadBones(boneCount) && ReadHitBoxes(hitBoxCount, false) && ReadMaterials(materialCount);
}

bool MeshFileReader::ReadVertices() {
    const uint32_t elementCount = reader_.ReadUInt32();
    const uint32_t stride = reader_.ReadUInt32();
    const uint32_t vertexCount = reader_.ReadUInt32();
    // The product is formed in 64 bits. In 32 bits an element count of 0x40000000 times 4 would
    // wrap to 0, pass the test and lead to a huge allocation.
    if (reader_.Failed() || uint64_t(elementCount) * 4 > reader_.GetRemaining()) {
        return false;
    }
    std::vector<uint32_t> usages(elementCount);
    for (uint32_t& usage : usages) {
        usage = reader_.ReadUInt32();
        if (usage > kMaxUsageCode) {
            Log(LogLevel::Information, "unhandled chunk data");
            return false;
        }
    }
    mesh_.vertexUsages_ = std::move(usages);
    return ReadVertexData(elementCount, stride, vertexCount);
}

bool MeshFileReader::ReadVertexData(uint32_t elementCount, uint32_t stride, uint32_t vertexCount) {
    (void)elementCount;
    // Also widened first: a stride of 65536 with 65536 vertices would wrap to 0 in 32 bits. A
    // stride of 32 with 1000 vertices asks for 32000 bytes.
    const uint64_t bytes = uint64_t(stride) * vertexCount;
    if (bytes > reader_.GetRemaining()) {
        return false;
    }
    mesh_.vertexStride_ = stride;
    // CheckIndices later measures both index lists against this count.
    mesh_.vertexCount_ = vertexCount;
    vertexData_.resize(static_cast<size_t>(bytes));
    return reader_.ReadBytes(vertexData_.data(), vertexData_.size());
}

// Both counts stand in front of the data: the indices of all faces follow first, then the face
// sets. That is why the face set count can be tested against the remaining bytes only after
// ReadIndices has moved past the indices.
bool MeshFileReader::ReadFaces() {
    const uint32_t faceCount = reader_.ReadUInt32();
    const uint32_t faceSetCount = reader_.ReadUInt32();
    if (reader_.Failed() || !ReadIndices(faceCount)) {
        return false;
    }
    // A face set takes at least 16 bytes.
    if (uint64_t(faceSetCount) * 16 > reader_.GetRemaining()) {
        return false;
    }
    mesh_.faceSets_.clear();
    mesh_.faceSets_.reserve(faceSetCount);
    for (uint32_t i = 0; i < faceSetCount; ++i) {
        // The version decides whether the group, center and half extents are present. Without them
        // a set with an empty palette takes 16 bytes, with them 28 more.
        if (!ReadFaceSet(version_ >= kMeshGroupedFaceSetVersion)) {
            return false;
        }
    }
    return true;
}

// Three 16-bit indices make 6 bytes a face, so 12 faces need 72 bytes and give 36 indices. The
// values are not looked at here, since the vertices may come in a later chunk.
bool MeshFileReader::ReadIndices(uint32_t faceCount) {
    if (uint64_t(faceCount) * 6 > reader_.GetRemaining()) {
        return false;
    }
    mesh_.faceCount_ = faceCount;
    indices_.resize(size_t(faceCount) * 3);
    for (uint16_t& index : indices_) {
        index = reader_.ReadUInt16();
    }
    return reader_.Ok();
}

// Reads one set and appends it to the mesh. firstFace and faceCount count triangles, not indices,
// and the palette lists positions in the bone table; CheckIndices tests them all once the tables
// are complete.
bool MeshFileReader::ReadFaceSet(bool withGroup) {
    MeshFaceSet set;
    set.material = reader_.ReadUInt32();
    set.firstFace = reader_.ReadUInt32();
    set.faceCount = reader_.ReadUInt32();
    if (withGroup) {
        set.transparencyGroup = reader_.ReadUInt32();
        set.center = reader_.ReadVec3();
        set.half = reader_.ReadVec3();
    }
    const uint32_t boneCount = reader_.ReadUInt32();
    if (reader_.Failed() || uint64_t(boneCount) * 4 > reader_.GetRemaining()) {
        return false;
    }
    set.palette.resize(boneCount);
    for (uint32_t& bone : set.palette) {
        bone = reader_.ReadUInt32();
    }
    mesh_.faceSets_.push_back(std::move(set));
    return reader_.Ok();
}

// Builds and links the bones in a local vector and moves it into the mesh only when both steps
// succeed, so a refused table does not replace the one the mesh holds.
bool MeshFileReader::ReadBones(uint32_t count) {
    if (reader_.Failed() || uint64_t(count) * kMeshBoneRecordSize > reader_.GetRemaining()) {
        return false;
    }
    std::vector<MeshBone> bones(count);
    for (MeshBone& bone : bones) {
        bone.name = ReadFixedName(reader_);
        bone.nameHash = HashName(bone.name);
        bone.firstChild = reader_.ReadInt32();
        bone.childCount = reader_.ReadInt32();
        bone.bindLocal = reader_.ReadCoords();
    }
    // The file gives each bone a range of children and no parent; a child range that LinkBones
    // does not accept refuses the file.
    if (reader_.Failed() || !GraphicsMesh::LinkBones(bones)) {
        return false;
    }
    mesh_.bones_ = std::move(bones);
    // The table maps a name hash to a position in bones_, so entries for a replaced bone list must
    // go before the new positions are inserted.
    mesh_.boneTable_.Clear();
    for (size_t i = 0; i < mesh_.bones_.size(); ++i) {
        mesh_.boneTable_.Insert(mesh_.bones_[i].nameHash, static_cast<int32_t>(i));
    }
    return true;
}

// Reads materials with their shader names and typed parameters. The type word alone tells how many
// bytes a value takes, so each case must consume its whole value, even one that is not kept, or
// the next parameter would start in the wrong place.
bool MeshFileReader::ReadMaterials(uint32_t count) {
    // A material takes at least its two count words.
    if (reader_.Failed() || uint64_t(count) * 8 > reader_.GetRemaining()) {
        return false;
    }
    for (uint32_t m = 0; m < count; ++m) {
        MeshMaterial material;
        mesh_.SetMaterialShader(material, ReadCountedString(reader_));
        const uint32_t parameterCount = reader_.ReadUInt32();
        // A parameter takes at least 8 bytes, its name length and its type. This bounds the loop
        // below by the size of the file.
        if (reader_.Failed() || uint64_t(parameterCount) * 8 > reader_.GetRemaining()) {
            // The material has already been through SetMaterialShader, so it is handed to the mesh
            // before the refusal; Load then calls ReleaseData with it in the table.
            mesh_.materials_.push_back(std::move(material));
            return false;
        }
        for (uint32_t p = 0; p < parameterCount && reader_.Ok(); ++p) {
            MeshMaterialParameter parameter;
            const std::string name = ReadCountedString(reader_);
            parameter.nameHash = HashName(name);
            const uint32_t type = reader_.ReadUInt32();
            parameter.type = static_cast<ShaderValueType>(type);
            bool keep = true;
            switch (parameter.type) {
            case ShaderValueType::Int:
            case ShaderValueType::Bool:
                parameter.integer = reader_.ReadInt32();
                // The float copy takes the number as stored, before a Bool is reduced to 0 or 1: a
                // stored 5 gives 5.0 here and 1 in integer.
                parameter.floats[0] = static_cast<float>(parameter.integer);
                if (parameter.type == ShaderValueType::Bool) {
                    parameter.integer = parameter.integer != 0 ? 1 : 0;
                }
                break;
            case ShaderValueType::String:
                // The text is read to move the cursor and then dropped; the parameter keeps its
                // name hash and type.
                ReadCountedString(reader_);
                break;
            case ShaderValueType::Matrix4x3:
            case ShaderValueType::Matrix4x4:
                for (uint32_t i = 0; i < (parameter.type == ShaderValueType::Matrix4x3 ? 12u : 16u); ++i) {
                    parameter.floats[i] = reader_.ReadFloat();
                }
                break;
            case ShaderValueType::DeviceTexture:
                // AddTextureParameter decides whether the parameter joins the list.
                keep = mesh_.AddTextureParameter(material, parameter, name, ReadCountedString(reader_));
                break;
            case ShaderValueType::Float2:
            case ShaderValueType::Float3:
            case ShaderValueType::Float:
            case ShaderValueType::Float4: {
                const uint32_t n = ShaderValueFloatCount(parameter.type);
                for (uint32_t i = 0; i < n; ++i) {
                    parameter.floats[i] = reader_.ReadFloat();
                }
                break;
            }
            default:
                // Nothing after the type word is read for a type not listed above, and the
                // parameter is left out.
                keep = false;
                break;
            }
            if (keep) {
                material.parameters.push_back(parameter);
            }
        }
        mesh_.materials_.push_back(std::move(material));
    }
    return reader_.Ok();
}

// Replaces the hit boxes of the mesh. Names survive only as hashes, and the three axes are brought
// to unit length, so the size of a box lies in its half extents alone. dropBad leaves out boxes
// whose half extents are not finite, without refusing the file.
bool MeshFileReader::ReadHitBoxes(uint32_t count, bool dropBad) {
    if (reader_.Failed() || uint64_t(count) * kMeshHitBoxRecordSize > reader_.GetRemaining()) {
        return false;
    }
    mesh_.hitBoxes_.clear();
    mesh_.hitBoxes_.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        MeshHitBox box;
        box.nameHash = HashName(ReadFixedName(reader_));
        box.half = reader_.ReadVec3();
        for (Vec3& axis : box.axis) {
            axis = Normalized(reader_.ReadVec3());
        }
        box.center = reader_.ReadVec3();
        box.bone = reader_.ReadInt32();
        // Tested after the whole record is read, so that skipping a box leaves the cursor at the
        // next one.
        if (dropBad && !IsFinite(box.half)) {
            Log(LogLevel::Detail, "Mesh '%s' has a bad hit box", mesh_.GetFileName());
            continue;
        }
        mesh_.hitBoxes_.push_back(box);
    }
    return reader_.Ok();
}

// Reads closed loops of points, 24 bytes a point for position and up vector, and derives for each
// point a side vector that is not in the file.
bool MeshFileReader::ReadOutlines() {
    const uint32_t loops = reader_.ReadUInt32();
    if (reader_.Failed() || uint64_t(loops) * 4 > reader_.GetRemaining()) {
        return false;
    }
    mesh_.outlines_.clear();
    for (uint32_t l = 0; l < loops; ++l) {
        const uint32_t n = reader_.ReadUInt32();
        if (reader_.Failed() || uint64_t(n) * 24 > reader_.GetRemaining()) {
            return false;
        }
        std::vector<MeshOutlinePoint> loop(n);
        for (MeshOutlinePoint& point : loop) {
            point.position = reader_.ReadVec3();
            point.up = reader_.ReadVec3();
        }
        // A second pass, since a point needs the position of its successor. The neighbours wrap
        // around: with n = 4, point 0 uses points 1 and 3. Adding n before subtracting 1 keeps the
        // unsigned value from wrapping below zero, and an empty loop never reaches the modulo.
        for (uint32_t j = 0; j < n; ++j) {
            const Vec3 next = loop[(j + 1) % n].position;
            const Vec3 previous = loop[(j + n - 1) % n].position;
            // The direction through a point runs from its previous to its next neighbour. In a
            // loop of one or two points both neighbours are the same point, so direction and side
            // are zero vectors.
            const Vec3 d = Normalized(next - previous);
            loop[j].side = Normalized(Cross(d, loop[j].up));
        }
        mesh_.outlines_.push_back(std::move(loop));
    }
    return reader_.Ok();
}

bool MeshFileReader::ReadBounds() {
    const Vec3 minimum = reader_.ReadVec3();
    const Vec3 maximum = reader_.ReadVec3();
    // The file holds two corners and the mesh a center with half extents: -2 to 4 on one axis
    // becomes center 1 and half 3.
    mesh_.boxCenter_ = (minimum + maximum) * 0.5f;
    mesh_.boxHalf_ = (maximum - minimum) * 0.5f;
    return reader_.Ok();
}

bool MeshFileReader::ReadBlendedFaces() {
    const uint32_t n = reader_.ReadUInt32();
    if (reader_.Failed() || uint64_t(n) * 6 > reader_.GetRemaining()) {
        return false;
    }
    mesh_.blendedFaceCount_ = n;
    blendedIndices_.resize(size_t(n) * 3);
    for (uint16_t& index : blendedIndices_) {
        index = reader_.ReadUInt16();
    }
    return reader_.Ok();
}

bool MeshFileReader::ReadTriangleSets() {
    const uint32_t sets = reader_.ReadUInt32();
    if (reader_.Failed() || uint64_t(sets) * 4 > reader_.GetRemaining()) {
        return false;
    }
    mesh_.triangleSets_.clear();
    for (uint32_t s = 0; s < sets; ++s) {
        const uint32_t n = reader_.ReadUInt32();
        // A triangle is three corners of 12 bytes each.
        if (reader_.Failed() || uint64_t(n) * 36 > reader_.GetRemaining()) {
            return false;
        }
        std::vector<MeshTriangle> set(n);
        for (MeshTriangle& triangle : set) {
            for (Vec3& corner : triangle.corners) {
                corner = reader_.ReadVec3();
            }
        }
        mesh_.triangleSets_.push_back(std::move(set));
    }
    return reader_.Ok();
}

bool MeshFileReader::ReadTransparencyGroups() {
    const uint32_t n = reader_.ReadUInt32();
    if (reader_.Failed() || uint64_t(n) * 4 > reader_.GetRemaining()) {
        return false;
    }
    mesh_.transparencyGroups_.clear();
    for (uint32_t i = 0; i < n; ++i) {
        // Face sets refer to groups by position, so a name that ReadCountedString gives up on
        // still takes a slot as an empty string.
        mesh_.transparencyGroups_.push_back(ReadCountedString(reader_));
    }
    return reader_.Ok();
}

// The mesh takes ownership only after the data has loaded, so a damaged chunk leaves its previous
// collision mesh in place until Load releases everything.
bool MeshFileReader::ReadCollisionMesh(size_t size) {
    auto collision = std::make_unique<PhysicsMesh>();
    if (!collision->Load(reader_.GetCursor(), size)) {
        Log(LogLevel::Error, "Mesh %s has a damaged collision mesh.", mesh_.GetFileName());
        return false;
    }
    mesh_.physicsMesh_ = std::move(collision);
    return true;
}

bool MeshFileReader::ReadDescription(std::string_view text) {
    return ParseMeshDescription(text, mesh_.description_);
}

// Tests every reference between the tables: face sets to materials, faces, groups and bones, both
// index lists to vertices, and hit boxes to bones. Later code, such as GetShader in the instance,
// uses a set's material without testing it again.
bool MeshFileReader::CheckIndices() const {
    const uint32_t boneCount = static_cast<uint32_t>(mesh_.bones_.size());
    for (const MeshFaceSet& set : mesh_.faceSets_) {
        // The count is compared with what is left after firstFace, since adding the two could
        // wrap. With 100 faces, a set starting at 90 may hold 10 but not 11. Testing firstFace
        // first keeps the subtraction from going below zero.
        if (set.material >= mesh_.materials_.size() || set.firstFace > mesh_.faceCount_ ||
            set.faceCount > mesh_.faceCount_ - set.firstFace ||
            set.transparencyGroup >= mesh_.transparencyGroups_.size()) {
            return false;
        }
        for (uint32_t bone : set.palette) {
            if (bone >= boneCount) {
                return false;
            }
        }
    }
    for (uint16_t index : indices_) {
        if (index >= mesh_.vertexCount_) {
            return false;
        }
    }
    for (uint16_t index : blendedIndices_) {
        if (index >= mesh_.vertexCount_) {
            return false;
        }
    }
    for (const MeshHitBox& box : mesh_.hitBoxes_) {
        // -1 is allowed and stands for no entry in the bone table.
        if (box.bone < -1 || (box.bone >= 0 && static_cast<uint32_t>(box.bone) >= boneCount)) {
            return false;
        }
    }
    return true;
}

// Fills in what older layouts lack, checks the references and only then creates buffers. The
// defaults come first because CheckIndices also tests the group of each set.
bool MeshFileReader::Finish() {
    // Waits until the body is read because the bounds may come after the face sets.
    if (version_ <= 10) {
        for (MeshFaceSet& set : mesh_.faceSets_) {
            set.center = mesh_.boxCenter_;
            set.half = mesh_.boxHalf_;
            set.transparencyGroup = 0;
        }
    }
    // One unnamed group makes group 0 valid for files that list none.
    if (mesh_.transparencyGroups_.empty()) {
        mesh_.transparencyGroups_.emplace_back();
    }
    if (!CheckIndices()) {
        Log(LogLevel::Error, "Mesh '%s' holds an index outside its table", mesh_.GetFileName());
        return false;
    }
    CreateBuffers();
    // The first bone without a parent is the root. With no bones the hash stays null, and
    // GraphicsMeshInstance::Update then leaves out the turn by the root bone.
    mesh_.rootBoneHash_ = {};
    for (const MeshBone& bone : mesh_.bones_) {
        if (bone.parent < 0) {
            mesh_.rootBoneHash_ = bone.nameHash;
            break;
        }
    }
    return true;
}

// Creates the vertex declaration and up to three buffers. Without a device, or when a vertex or
// index buffer cannot be created, the load goes on and ends as Partial; an empty list needs no
// buffer and does not count as a failure.
void MeshFileReader::CreateBuffers() {
    RenderDevice* device = mesh_.Device();
    if (!mesh_.vertexUsages_.empty() && device != nullptr) {
        std::vector<VertexElement> elements;
        for (uint32_t usage : mesh_.vertexUsages_) {
            // All elements lie in stream 0, and the type of each one follows from its usage; the
            // file stores no types.
            elements.push_back(
                {0, static_cast<VertexUsage>(usage), MeshVertexElementType(static_cast<VertexUsage>(usage))});
        }
        mesh_.vertexDeclaration_ = device->CreateVertexDeclaration(elements);
    }
    if (mesh_.vertexCount_ > 0) {
        mesh_.vertexBuffer_ = device != nullptr ? device->CreateVertexBuffer(RenderVertexBuffer::Usage::Static,
                                                                             static_cast<uint32_t>(vertexData_.size()))
                                                : nullptr;
        if (mesh_.vertexBuffer_ != nullptr) {
            // Must come before the vertex copy just below and before the index buffers are filled,
            // so that they receive the data as it stands after the fitting.
            mesh_.FitBonePalettes(vertexData_, indices_);
            if (void* target = mesh_.vertexBuffer_->Lock(); target != nullptr) {
                std::memcpy(target, vertexData_.data(), vertexData_.size());
            }
            mesh_.vertexBuffer_->Unlock();
        } else {
            partial_ = true;
        }
    }
    // Shared by the ordinary and the blended triangles. The 2 is the size of one index in bytes.
    auto makeIndexBuffer = [&](const std::vector<uint16_t>& indices, std::unique_ptr<RenderIndexBuffer>& buffer) {
        if (indices.empty()) {
            return;
        }
        buffer = device != nullptr ? device->CreateIndexBuffer(static_cast<int32_t>(indices.size()), 2) : nullptr;
        if (buffer == nullptr) {
            partial_ = true;
            return;
        }
        if (void* target = buffer->Lock(); target != nullptr) {
            std::memcpy(target, indices.data(), indices.size() * sizeof(uint16_t));
        }
        buffer->Unlock();
    };
    makeIndexBuffer(indices_, mesh_.indexBuffer_);
    makeIndexBuffer(blendedIndices_, mesh_.blendedFaceBuffer_);
}

// Replaces the content of the mesh. With rendering suspended it returns before anything is
// released, so the old content stays. Invalid data leaves the mesh released, not half filled.
ResourceLoadResult GraphicsMesh::Load(const uint8_t* bytes, uint32_t count) {
    if (RenderDevice* device = Device(); device != nullptr && device->IsRenderingSuspended()) {
        return ResourceLoadResult::Failed;
    }
    ReleaseData();
    description_.Clear();
    ResetBox();
    const ResourceLoadResult result = MeshFileReader(*this, bytes, count).Read();
    if (result == ResourceLoadResult::InvalidData) {
        ReleaseData();
    }
    return result;
}

} // namespace GAME
