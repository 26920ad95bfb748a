/*
 * Holds a mesh's tables and device buffers, answers queries about them and prepares them for
 * drawing. Materials, face sets, bones and vertex data are filled while the mesh loads;
 * SetMaterialShader must come before AddTextureParameter, and LinkBones before FitBonePalettes,
 * because each second step reads what the first one wrote. Most queries call Touch first, so
 * asking an unloaded mesh loads it, while the const ones and IsReady read the present state.
 * ReleaseData undoes a load completely, giving back every texture and shader taken from the
 * graphics engine, and the destructor goes through it too.
 */
#include "Engine/Meshes/GraphicsMesh.h"

#include "Engine/Files/FileSystem.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Utility/Log.h"

#include <algorithm>

namespace GAME {

void MeshDescription::Clear() {
    attachPoints.Clear();
    attachNames.clear();
    entityNames.clear();
    rigidBodies.clear();
    joints.clear();
    emitterBones.clear();
    text.clear();
}

GraphicsMesh::GraphicsMesh(BaseResourceManager* manager, std::string name) : Resource(manager, std::move(name)) {}

// A virtual call inside a destructor resolves to this class's own ReleaseData, so the textures and
// shaders go back to the engine even if nobody released the mesh earlier.
GraphicsMesh::~GraphicsMesh() {
    ReleaseData();
}

// Null when there is no graphics engine, so callers have to test the result before use.
RenderDevice* GraphicsMesh::Device() const {
    GraphicsEngine* engine = GetGraphicsEngine();
    return engine != nullptr ? engine->GetRenderDevice() : nullptr;
}

// Gives a box two units wide around the origin, the same as the members' initial values.
// ReleaseData instead leaves half extents of zero.
void GraphicsMesh::ResetBox() {
    boxCenter_ = {};
    boxHalf_ = {1.0f, 1.0f, 1.0f};
}

void GraphicsMesh::ReleaseData() {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine != nullptr) {
        // One unload per entry: AddTextureParameter pushes an entry for each successful load, so a
        // texture used by two parameters is listed twice and released twice.
        for (GraphicsTexture* texture : textures_) {
            engine->UnloadTexture(texture);
        }
        for (MeshMaterial& material : materials_) {
            // Both slots are unloaded separately because SetMaterialShader loads each one
            // separately, even when they name the same shader.
            engine->UnloadShader(material.shader);
            engine->UnloadShader(material.transparentShader);
        }
    }
    // The lists must be emptied once their entries are unloaded, otherwise a second ReleaseData,
    // such as the destructor's, would unload them again.
    textures_.clear();
    materials_.clear();
    if (RenderDevice* device = Device(); device != nullptr) {
        if (vertexBuffer_ != nullptr) {
            device->DestroyVertexBuffer(vertexBuffer_);
        }
        if (vertexDeclaration_ != nullptr) {
            device->DestroyVertexDeclaration(vertexDeclaration_);
        }
        if (indexBuffer_ != nullptr) {
            device->DestroyIndexBuffer(indexBuffer_);
        }
        if (blendedFaceBuffer_ != nullptr) {
            device->DestroyIndexBuffer(blendedFaceBuffer_);
        }
    }
    // These resets run with or without a device, so the members end up null in either case and the
    // next load starts from nothing.
    vertexBuffer_.reset();
    vertexDeclaration_.reset();
    indexBuffer_.reset();
    blendedFaceBuffer_.reset();
    vertexUsages_.clear();
    vertexStride_ = 0;
    vertexCount_ = 0;
    faceCount_ = 0;
    blendedFaceCount_ = 0;
    faceSets_.clear();
    transparencyGroups_.clear();
    hitBoxes_.clear();
    bones_.clear();
    boneTable_.Clear();
    rootBoneHash_ = {};
    boxCenter_ = {};
    boxHalf_ = {};
    physicsMesh_.reset();
    outlines_.clear();
    triangleSets_.clear();
    description_.Clear();
}

void GraphicsMesh::RequestDependencies() {
    // Without a loader nothing is queued, and the shaders and textures keep whatever load state
    // they have.
    ResourceLoader* loader = GetLoader();
    if (loader == nullptr) {
        return;
    }
    for (GraphicsTexture* texture : textures_) {
        loader->RequestLoad(texture, 1, true);
    }
    for (MeshMaterial& material : materials_) {
        if (material.shader != nullptr) {
            loader->RequestLoad(material.shader, 1, true);
        }
        if (material.transparentShader != nullptr) {
            loader->RequestLoad(material.transparentShader, 1, true);
        }
    }
}

// The T goes before the last dot: "Skin.ssh" becomes "SkinT.ssh", and "a.b.ssh" becomes
// "a.bT.ssh". A name without a dot gives an empty string, which SetMaterialShader takes to mean
// that there is no variant to look for.
std::string GraphicsMesh::TransparentShaderName(std::string_view shaderName) {
    const size_t dot = shaderName.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    std::string name(shaderName.substr(0, dot));
    name += 'T';
    name += shaderName.substr(dot);
    return name;
}

void GraphicsMesh::SetMaterialShader(MeshMaterial& material, const std::string& shaderName) {
    // Stored before the engine test, so the material keeps its shader name even when no shader can
    // be loaded.
    material.shaderName = shaderName;
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr) {
        return;
    }
    material.shader = engine->LoadShader(shaderName);
    const std::string variant = TransparentShaderName(shaderName);
    FileSystem* files = GetFileSystem();
    // The variant is optional. When its file does not exist, the ordinary shader is loaded a
    // second time into the transparent slot, so that slot has its own load to match its own unload
    // in ReleaseData.
    if (!variant.empty() && files != nullptr && files->FileExists(variant)) {
        material.transparentShader = engine->LoadShader(variant);
    } else {
        material.transparentShader = engine->LoadShader(shaderName);
    }
}

bool GraphicsMesh::AddTextureParameter(MeshMaterial& material, MeshMaterialParameter& parameter,
                                       const std::string& name, const std::string& fileName) {
    (void)name;
    // Needs the material's shaders in place already. A texture that neither shader declares is
    // never loaded, so it costs no memory and does not hold up IsReady.
    const bool declared =
        (material.shader != nullptr && material.shader->HasParameter(parameter.nameHash)) ||
        (material.transparentShader != nullptr && material.transparentShader->HasParameter(parameter.nameHash));
    GraphicsEngine* engine = GetGraphicsEngine();
    if (!declared || engine == nullptr) {
        return false;
    }
    parameter.texture = engine->LoadTexture(fileName);
    if (parameter.texture == nullptr) {
        return false;
    }
    // Recorded only after a successful load: this list drives the unloading, the dependency
    // requests and the readiness test, and the last of these dereferences its entries without a
    // null check.
    textures_.push_back(parameter.texture);
    return true;
}

// Works in four steps: clear the parents, assign them from the child ranges while checking those,
// order the bones from the roots down, then compute bind frames and heights. An empty table
// succeeds. On failure the bones may be left partly linked, so the result must not be used.
bool GraphicsMesh::LinkBones(std::vector<MeshBone>& bones) {
    const int32_t count = static_cast<int32_t>(bones.size());
    for (MeshBone& bone : bones) {
        bone.parent = -1;
    }
    for (int32_t k = 0; k < count; ++k) {
        const MeshBone& bone = bones[size_t(k)];
        if (bone.childCount < 0) {
            return false;
        }
        // A bone without children may carry any first-child value. The later loops run over an
        // empty range for it, so the value is never used as an index.
        if (bone.childCount == 0) {
            continue;
        }
        // Compared by subtraction so that a huge child count cannot overflow the sum. With 5 bones
        // and first child 3, a count of 2 passes (2 > 5 - 3 is false) and a count of 3 is refused.
        if (bone.firstChild < 0 || bone.firstChild > count || bone.childCount > count - bone.firstChild) {
            return false;
        }
        for (int32_t c = bone.firstChild; c < bone.firstChild + bone.childCount; ++c) {
            MeshBone& child = bones[size_t(c)];
            // Refuses a second parent, and a bone that lists itself as its child.
            if (child.parent != -1 || c == k) {
                return false;
            }
            child.parent = k;
        }
    }
    // Every bone has one parent at most; a bone that no root reaches lies on a cycle.
    std::vector<int32_t> order;
    order.reserve(bones.size());
    for (int32_t k = 0; k < count; ++k) {
        if (bones[size_t(k)].parent < 0) {
            order.push_back(k);
        }
    }
    // The list grows while it is walked, giving a breadth-first order. It is indexed rather than
    // iterated because push_back may move its storage.
    for (size_t i = 0; i < order.size(); ++i) {
        const MeshBone& bone = bones[size_t(order[i])];
        for (int32_t c = bone.firstChild; c < bone.firstChild + bone.childCount; ++c) {
            order.push_back(c);
        }
    }
    // Two bones that are each other's child both have a parent, so neither is a root: the order
    // stays empty, 0 differs from 2, and the table is refused.
    if (order.size() != bones.size()) {
        return false;
    }
    // Parents come before their children in `order`: bind frames forwards, heights backwards.
    for (int32_t k : order) {
        MeshBone& bone = bones[size_t(k)];
        bone.height = 0;
        // The parent's bind is already final here. The local frame stands on the left and the
        // parent's on the right; swapping them would give a different frame.
        bone.bind = bone.parent < 0 ? bone.bindLocal : bone.bindLocal * bones[size_t(bone.parent)].bind;
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const MeshBone& bone = bones[size_t(*it)];
        if (bone.parent >= 0) {
            MeshBone& parent = bones[size_t(bone.parent)];
            // Height is the longest way down to a leaf. In a chain A, B, C with C the leaf, the
            // heights are 2, 1 and 0. FitBonePalettes uses them to merge leaves first.
            parent.height = std::max(parent.height, bone.height + 1);
        }
    }
    return true;
}

// Adds up element sizes to find each offset. Codes 0, 5, 6 put the weights at 12 and the palette
// at 12 + 16 = 28, ending at 32, so a stride of 32 is accepted and 31 is not. If a code occurs
// twice, the last one counts.
std::optional<uint32_t> GraphicsMesh::PaletteOffset(const std::vector<uint32_t>& usages, uint32_t stride) {
    uint32_t offset = 0;
    std::optional<uint32_t> palette;
    std::optional<uint32_t> weights;
    for (uint32_t usage : usages) {
        if (usage == 6) {
            palette = offset;
        } else if (usage == 5) {
            weights = offset;
        }
        offset += usage <= 3 ? 12 : (usage == 5 ? 16 : (usage == 6 || usage == 14 ? 4 : 8));
    }
    // The four palette bytes must fit inside the vertex, not only start there.
    if (!palette || !weights || *weights >= stride || uint64_t(*palette) + 4 > stride) {
        return std::nullopt;
    }
    return palette;
}

// Needs the usages, stride, face sets and linked bones to be set already. Vertices without palette
// bytes or weights are left alone, and without an engine the limit is 27 bones.
void GraphicsMesh::FitBonePalettes(std::vector<uint8_t>& vertexData, const std::vector<uint16_t>& indices) {
    const std::optional<uint32_t> offset = PaletteOffset(vertexUsages_, vertexStride_);
    if (!offset) {
        return;
    }
    GraphicsEngine* engine = GetGraphicsEngine();
    const auto limit = static_cast<uint32_t>(engine != nullptr ? engine->GetMaxSkinningBones() : 27);
    FitBonePalettes(faceSets_, bones_, limit, vertexData, vertexStride_, *offset, indices);
}

// For each oversized set, picks bones to merge into their parents, builds the shorter palette,
// resolves every old position to a new one, then rewrites the vertex bytes. Every palette entry
// must be a valid index into the bone table, since it is used here unchecked.
void GraphicsMesh::FitBonePalettes(std::vector<MeshFaceSet>& sets, const std::vector<MeshBone>& bones, uint32_t limit,
                                   std::span<uint8_t> vertices, uint32_t stride, uint32_t paletteOffset,
                                   std::span<const uint16_t> indices) {
    const bool needed =
        std::any_of(sets.begin(), sets.end(), [&](const MeshFaceSet& set) { return set.palette.size() > limit; });
    if (!needed || stride == 0) {
        return;
    }
    // One entry per old palette position, so a vertex byte indexes the table directly. A target
    // equal to the bone itself means that the bone stays.
    struct Entry {
        uint8_t bone;
        uint8_t target;
        uint8_t newIndex;
    };
    constexpr uint8_t kUnassigned = 255;
    const size_t vertexCount = vertices.size() / stride;
    // Holds the last set that rewrote each vertex. Triangles share vertices, and a second rewrite
    // for the same set would send already new positions through the table of old ones.
    std::vector<uint32_t> rewrittenFor(vertexCount, UINT32_MAX);
    for (uint32_t s = 0; s < sets.size(); ++s) {
        MeshFaceSet& set = sets[s];
        const size_t n = set.palette.size();
        if (n <= limit) {
            continue;
        }
        std::vector<Entry> table(n);
        for (size_t k = 0; k < n; ++k) {
            table[k] = {static_cast<uint8_t>(set.palette[k]), static_cast<uint8_t>(set.palette[k]), kUnassigned};
        }
        // Looks at the original palette, including bones already merged, so a parent that is
        // itself merged later still counts as present.
        auto inPalette = [&](int32_t bone) {
            return std::any_of(table.begin(), table.end(), [&](const Entry& e) { return e.bone == bone; });
        };
        size_t excess = n - limit;
        for (int32_t height = 0; height <= 2 && excess > 0; ++height) {
            for (size_t k = 0; k < n && excess > 0; ++k) {
                const MeshBone& bone = bones[set.palette[k]];
                // A root has no parent to merge into, and a parent outside the palette would leave
                // the merged bone without a new position.
                if (bone.height == height && bone.parent >= 0 && inPalette(bone.parent)) {
                    // With limit 2 and palette 0, 1, 2 forming a chain whose leaf is 2, the excess
                    // is 1. Bone 2 is retargeted to bone 1, the new palette is 0, 1, and vertex
                    // bytes of 2 become 1.
                    table[k].target = static_cast<uint8_t>(bone.parent);
                    --excess;
                }
            }
        }
        // Surviving bones are numbered first, in their old relative order, because merged entries
        // can only take over a number that already exists.
        set.palette.clear();
        for (Entry& entry : table) {
            if (entry.target == entry.bone) {
                entry.newIndex = static_cast<uint8_t>(set.palette.size());
                set.palette.push_back(entry.bone);
            }
        }
        // A bone merged into a parent that was merged in turn finds its place in a later pass.
        for (int pass = 0; pass < 10; ++pass) {
            bool unassigned = false;
            for (Entry& entry : table) {
                if (entry.newIndex != kUnassigned) {
                    continue;
                }
                // With limit 1 and palette 2, 1, 0 of the same chain, the first pass reaches bone
                // 2 before bone 1 has a number. Bone 1 then takes position 0 from bone 0, and bone
                // 2 gets it in the second pass.
                for (const Entry& other : table) {
                    if (other.newIndex != kUnassigned && other.bone == entry.target) {
                        entry.newIndex = other.newIndex;
                        break;
                    }
                }
                unassigned = unassigned || entry.newIndex == kUnassigned;
            }
            if (!unassigned) {
                break;
            }
        }
        // Faces are triangles, so the set's index range is its face range times three.
        const size_t end = size_t(set.firstFace + set.faceCount) * 3;
        for (size_t i = size_t(set.firstFace) * 3; i < end && i < indices.size(); ++i) {
            const uint16_t vertex = indices[i];
            if (vertex >= vertexCount || rewrittenFor[vertex] == s) {
                continue;
            }
            rewrittenFor[vertex] = s;
            uint8_t* bytes = vertices.data() + size_t(vertex) * stride + paletteOffset;
            for (int b = 0; b < 4; ++b) {
                const uint8_t x = bytes[b] < n ? bytes[b] : 0;
                bytes[b] = table[x].newIndex == kUnassigned ? 0 : table[x].newIndex;
            }
        }
    }
}

uint32_t GraphicsMesh::GetNumBones() {
    Touch();
    return static_cast<uint32_t>(bones_.size());
}

const MeshBone& GraphicsMesh::GetBone(uint32_t index) {
    Touch();
    // The at call throws std::out_of_range for a bad index, as do the other getters here that
    // return one element by reference.
    return bones_.at(index);
}

int32_t GraphicsMesh::FindBone(const Md5Digest& nameHash) {
    Touch();
    const int32_t* found = boneTable_.Find(nameHash);
    return found != nullptr ? *found : -1;
}

const Md5Digest& GraphicsMesh::GetRootBoneHash() {
    Touch();
    return rootBoneHash_;
}

uint32_t GraphicsMesh::GetNumHitBoxes() {
    Touch();
    return static_cast<uint32_t>(hitBoxes_.size());
}

uint32_t GraphicsMesh::GetNumFaceSets() {
    Touch();
    return static_cast<uint32_t>(faceSets_.size());
}

const MeshFaceSet& GraphicsMesh::GetFaceSet(uint32_t index) {
    Touch();
    return faceSets_.at(index);
}

const MeshMaterial& GraphicsMesh::GetMaterial(uint32_t index) {
    Touch();
    return materials_.at(index);
}

uint32_t GraphicsMesh::GetNumTransparencyGroups() {
    Touch();
    return static_cast<uint32_t>(transparencyGroups_.size());
}

const std::string& GraphicsMesh::GetTransparencyGroupName(uint32_t index) {
    Touch();
    return transparencyGroups_.at(index);
}

AABB GraphicsMesh::GetBoundingBox() {
    Touch();
    return {boxCenter_, boxHalf_};
}

// Only the half extents are filled in; the mesh's real box centre is left out, unlike in
// GetBoundingBox.
OrientedBox GraphicsMesh::GetLocalBox() const {
    OrientedBox box;
    box.half = boxHalf_;
    return box;
}

PhysicsMesh* GraphicsMesh::GetPhysicsMesh() {
    Touch();
    return physicsMesh_.get();
}

uint32_t GraphicsMesh::GetNumOutlines() {
    Touch();
    return static_cast<uint32_t>(outlines_.size());
}

const std::vector<MeshOutlinePoint>& GraphicsMesh::GetOutline(uint32_t index) {
    Touch();
    return outlines_.at(index);
}

uint32_t GraphicsMesh::GetNumTriangleSets() {
    Touch();
    return static_cast<uint32_t>(triangleSets_.size());
}

const std::vector<MeshTriangle>& GraphicsMesh::GetTriangleSet(uint32_t index) {
    Touch();
    return triangleSets_.at(index);
}

const MeshDescription& GraphicsMesh::GetDescription() {
    Touch();
    return description_;
}

bool GraphicsMesh::HasRigidBodies() {
    Touch();
    return !description_.rigidBodies.empty();
}

bool GraphicsMesh::GetCreateEntity(uint32_t index, std::string& entityName, std::string& attachName) const {
    if (index >= description_.attachNames.size() || index >= description_.entityNames.size()) {
        return false;
    }
    entityName = description_.entityNames[index];
    attachName = description_.attachNames[index];
    return true;
}

const AttachPoint* GraphicsMesh::FindAttachPoint(const Md5Digest& nameHash) const {
    return description_.attachPoints.Find(nameHash);
}

// The pointers handed out still belong to the mesh, so they must not be kept past a ReleaseData,
// which destroys the buffers and empties the face sets.
void GraphicsMesh::GetDrawInfo(MeshDrawInfo& out) {
    Touch();
    out.faceCount = faceCount_;
    out.vertexCount = vertexCount_;
    out.boneCount = static_cast<uint32_t>(bones_.size());
    out.vertexBuffer = vertexBuffer_.get();
    out.vertexDeclaration = vertexDeclaration_.get();
    out.indexBuffer = indexBuffer_.get();
    out.faceSets = &faceSets_;
}

void GraphicsMesh::ApplyMaterialParameters(GraphicsShader2& shader, uint32_t materialIndex) {
    Touch();
    if (materialIndex >= materials_.size()) {
        return;
    }
    for (const MeshMaterialParameter& parameter : materials_[materialIndex].parameters) {
        const auto& f = parameter.floats;
        switch (static_cast<uint32_t>(parameter.type)) {
        case 7:
            // A parameter without a texture is skipped, so this call leaves the shader's texture
            // for that name as it was.
            if (parameter.texture != nullptr) {
                shader.SetTexture(parameter.nameHash, 0, parameter.texture->GetCurrentFrame());
            }
            break;
        case 8:
            shader.SetFloat2(parameter.nameHash, 0, f[0], f[1]);
            break;
        case 9:
        case 12:
            shader.SetFloat3(parameter.nameHash, 0, f[0], f[1], f[2]);
            break;
        case 10:
            shader.SetFloat(parameter.nameHash, 0, f[0]);
            break;
        case 11:
        case 13:
            shader.SetFloat4(parameter.nameHash, 0, {f[0], f[1], f[2], f[3]});
            break;
        // Other types, such as the integers and matrices, are not passed to the shader.
        default:
            break;
        }
    }
}

// Draws with the mesh's ordinary vertex buffer but a separate index buffer. Material values are
// not set here, so the caller has to apply them itself.
void GraphicsMesh::DrawBlendedFaces(RenderDevice& device, GraphicsShader2& shader) {
    Touch();
    if (vertexBuffer_ == nullptr || vertexDeclaration_ == nullptr || blendedFaceBuffer_ == nullptr ||
        blendedFaceCount_ == 0) {
        return;
    }
    device.SetIndices(blendedFaceBuffer_.get());
    device.SetStreamSource(0, vertexBuffer_.get(), 0, vertexDeclaration_->GetStride());
    device.SetVertexDeclaration(vertexDeclaration_.get());
    shader.BeginPass(GetFileName());
    device.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, static_cast<int32_t>(vertexCount_),
                                static_cast<int32_t>(blendedFaceCount_), 0, GetFileName());
}

bool GraphicsMesh::IsReady() {
    // Reads the state instead of calling Touch, so polling each frame does not itself start a
    // load. Use is marked as soon as the mesh is loaded, even while its shaders or textures are
    // still pending.
    if (GetLoadState() != ResourceLoadState::Loaded) {
        return false;
    }
    MarkUsed();
    for (MeshMaterial& material : materials_) {
        if ((material.shader != nullptr && material.shader->GetLoadState() != ResourceLoadState::Loaded) ||
            (material.transparentShader != nullptr &&
             material.transparentShader->GetLoadState() != ResourceLoadState::Loaded)) {
            return false;
        }
    }
    return std::all_of(textures_.begin(), textures_.end(),
                       [](GraphicsTexture* texture) { return texture->GetLoadState() == ResourceLoadState::Loaded; });
}

// Reads the members directly without Touch, so a released mesh shows zero counts and null pointers
// instead of being loaded for the dump.
void GraphicsMesh::DumpDebugInfo() const {
    Resource::DumpDebugInfo();
    Log(LogLevel::Information, "   numVerts: %u", vertexCount_);
    Log(LogLevel::Information, "   numFaces: %u", faceCount_);
    Log(LogLevel::Information, "   numFaceSets: %u", static_cast<uint32_t>(faceSets_.size()));
    Log(LogLevel::Information, "   numBlendedFaces: %u", blendedFaceCount_);
    Log(LogLevel::Information, "   bounds origin: (%f, %f, %f)", boxCenter_.x, boxCenter_.y, boxCenter_.z);
    Log(LogLevel::Information, "   bounds extents: (%f, %f, %f)", boxHalf_.x, boxHalf_.y, boxHalf_.z);
    Log(LogLevel::Information, "   vertexBuffer: %p", static_cast<const void*>(vertexBuffer_.get()));
    Log(LogLevel::Information, "   indexBuffer: %p", static_cast<const void*>(indexBuffer_.get()));
    Log(LogLevel::Information, "   physicsMesh: %p", static_cast<const void*>(physicsMesh_.get()));
}

} // namespace GAME
