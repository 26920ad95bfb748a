/*
 * Places one shared GraphicsMesh in a scene with its own transform, scale, pose, textures, fades
 * and dissolve effect, and draws it one face set per pass. Update advances the dissolve and writes
 * the animation into pose_; UpdateSkinning turns the pose into the matrices that Render hands to
 * the shader, and refreshes the boxes. UpdateOcclusion marks groups and UpdateGroupFades consumes
 * the marks, after which GetShader, SetPassParameters and Render go by the fades. Meshes, textures
 * and shaders are borrowed from the GraphicsEngine, so a pointer is replaced by unloading the old
 * resource and loading the new one.
 */
#include "Engine/Meshes/GraphicsMeshInstance.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Graphics/RenderDevice.h"
#include "Engine/Physics/PhysicsMesh.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Scene/GraphicsSceneRenderer.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Log.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Parameter names hashed in advance, so that drawing a pass does not hash strings.
struct InstanceNames {
    Md5Digest diffuseColor = HashName("diffuseColor");
    Md5Digest shadowBias = HashName("shadowBias");
    Md5Digest dissolveColor = HashName("dissolveColor");
    Md5Digest dissolveValue = HashName("dissolveValue");
    Md5Digest dissolveTexture = HashName("dissolveTexture");
    Md5Digest transparencyValue = HashName("transparencyValue");
    Md5Digest baseTexture = HashName("baseTexture");
    Md5Digest bumpTexture = HashName("bumpTexture");
    Md5Digest boneMatrix = HashName("boneMatrix");
    Md5Digest objectToWorld = HashName("objectToWorldMatrix");
    Md5Digest objectToScreen = HashName("objectToScreenMatrix");
};

// The static local is built on the first call and shared by all instances afterwards.
const InstanceNames& Names() {
    static const InstanceNames names;
    return names;
}

/// log2 255: a fade of 0.5 gives 1/255.
constexpr float kTransparencyExponent = 7.9943533f;

} // namespace

// There is no mesh yet, so this gives both boxes the placeholder size.
GraphicsMeshInstance::GraphicsMeshInstance() {
    UpdateBoundingBox(false);
}

GraphicsMeshInstance::~GraphicsMeshInstance() {
    skinning_.clear();
    ReleaseMesh();
    // The engine is looked up and not stored, because it may already be gone when an instance is
    // destroyed.
    if (GraphicsEngine* engine = GetGraphicsEngine(); engine != nullptr) {
        engine->UnloadTexture(dissolveTexture_);
        engine->UnloadTexture(baseTexture_);
        engine->UnloadTexture(bumpTexture_);
        engine->UnloadShader(overrideShader_);
    }
}

// Gives the mesh back and clears the pointer, so a second call does nothing. It leaves skinning_
// and the boxes alone; the setters that call it refresh both.
void GraphicsMeshInstance::ReleaseMesh() {
    if (mesh_ != nullptr) {
        if (GraphicsEngine* engine = GetGraphicsEngine(); engine != nullptr) {
            engine->UnloadMesh(mesh_);
        }
        mesh_ = nullptr;
    }
}

// --- Mesh ---

void GraphicsMeshInstance::SetMeshByName(const std::string& fileName) {
    ReleaseMesh();
    GraphicsEngine* engine = GetGraphicsEngine();
    mesh_ = engine != nullptr && !fileName.empty() ? engine->LoadMesh(fileName) : nullptr;
    // The matrices belong to the bone order of the previous mesh. Emptying the list also makes
    // EnsureSkinning compute them anew.
    skinning_.clear();
    UpdateBoundingBox(false);
}

// Loads the mesh again by its file name instead of storing the pointer, so that this instance has
// a load of its own to match the unload in ReleaseMesh. Setting the same mesh again keeps the
// skinning.
void GraphicsMeshInstance::SetMesh(GraphicsMesh* mesh) {
    if (mesh == mesh_) {
        return;
    }
    ReleaseMesh();
    GraphicsEngine* engine = GetGraphicsEngine();
    mesh_ = mesh != nullptr && engine != nullptr ? engine->LoadMesh(mesh->GetFileName()) : nullptr;
    skinning_.clear();
    UpdateBoundingBox(false);
}

// Requests the mesh and, if asked, the two replacement textures. The dissolve texture and the
// override shader are not requested here.
void GraphicsMeshInstance::PreloadResources(bool withTextures) {
    if (mesh_ != nullptr && mesh_->GetLoader() != nullptr) {
        mesh_->GetLoader()->RequestLoad(mesh_, 1, withTextures);
    }
    if (withTextures) {
        for (GraphicsTexture* texture : {baseTexture_, bumpTexture_}) {
            if (texture != nullptr && texture->GetLoader() != nullptr) {
                texture->GetLoader()->RequestLoad(texture, 1, true);
            }
        }
    }
}

// An instance without a mesh is not ready. The override shader and both replacement textures count
// as well, but only when they are set.
bool GraphicsMeshInstance::IsReady() {
    if (mesh_ == nullptr || !mesh_->IsReady()) {
        return false;
    }
    if (overrideShader_ != nullptr && overrideShader_->GetLoadState() != ResourceLoadState::Loaded) {
        return false;
    }
    for (GraphicsTexture* texture : {baseTexture_, bumpTexture_}) {
        if (texture != nullptr && !texture->IsReady()) {
            return false;
        }
    }
    return true;
}

// --- Placement ---

void GraphicsMeshInstance::SetTransform(const Coords& frame) {
    transform_ = frame;
    // The object box does not depend on the transform, so placing it anew is enough.
    PlaceWorldBox();
}

void GraphicsMeshInstance::SetScale(float scale) {
    scale_ = scale;
    // The scale is part of the object box, so that box has to be rebuilt and not just placed.
    UpdateBoundingBox(false);
}

// Rebuilds the object box from one of three sources and then the world box from it. An unloaded
// mesh gets a cube of unloadedExtent_, a mesh lacking bones or hit boxes its stored box, and any
// other mesh the box around its posed hit boxes. force uses the mesh even while its state is not
// Loaded.
void GraphicsMeshInstance::UpdateBoundingBox(bool force) {
    if (mesh_ == nullptr || (!force && mesh_->GetLoadState() != ResourceLoadState::Loaded)) {
        objectBox_ = {{}, {unloadedExtent_, unloadedExtent_, unloadedExtent_}};
    } else if (mesh_->GetNumBones() == 0 || mesh_->GetNumHitBoxes() == 0) {
        objectBox_ = mesh_->GetBoundingBox();
    } else {
        // The union of the boxes around the posed hit boxes.
        objectBox_ = AABB::FromOrientedBox(mesh_->GetHitBox(0, pose_));
        for (uint32_t i = 1; i < mesh_->GetNumHitBoxes(); ++i) {
            objectBox_ = AABB::Union(objectBox_, AABB::FromOrientedBox(mesh_->GetHitBox(i, pose_)));
        }
    }
    // Applies to all three sources, the placeholder too: a half extent of 2 at scale 3 becomes 6.
    objectBox_.center = objectBox_.center * scale_;
    objectBox_.half = objectBox_.half * scale_;
    PlaceWorldBox();
}

void GraphicsMeshInstance::PlaceWorldBox() {
    // Depends on both transform_ and objectBox_, so it must run after a change to either.
    worldBox_ = OrientedBox::FromTransformedAABB(transform_, objectBox_);
}

// --- Look ---

void GraphicsMeshInstance::SetBaseTexture(const std::string& fileName) {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr) {
        return;
    }
    // The old texture is given back before the new name is looked at, so an empty name just
    // removes the replacement and the material's own texture shows again.
    engine->UnloadTexture(baseTexture_);
    baseTexture_ = fileName.empty() ? nullptr : engine->LoadTexture(fileName);
}

void GraphicsMeshInstance::SetBumpTexture(const std::string& fileName) {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr) {
        return;
    }
    // Works like the base texture; SetPassParameters binds it over the value from the material.
    engine->UnloadTexture(bumpTexture_);
    bumpTexture_ = fileName.empty() ? nullptr : engine->LoadTexture(fileName);
}

// The override stands in for the material shaders of all passes. The dissolve uses the same slot:
// StartDissolve overwrites it, and Update empties it when the dissolve ends.
void GraphicsMeshInstance::SetOverrideShader(const std::string& fileName) {
    GraphicsEngine* engine = GetGraphicsEngine();
    if (engine == nullptr) {
        return;
    }
    engine->UnloadShader(overrideShader_);
    overrideShader_ = fileName.empty() ? nullptr : engine->LoadShader(fileName);
}

// --- Dissolve ---

void GraphicsMeshInstance::StartDissolve(int red, int green, int blue, const std::string& texture, float seconds) {
    // Maps 0 to 255 onto 0 to 1, so 51 becomes 0.2.
    dissolveColor_ = {static_cast<float>(red) / 255.0f, static_cast<float>(green) / 255.0f,
                      static_cast<float>(blue) / 255.0f, 1.0f};
    // Whole milliseconds: 1.5 seconds become 1500. A duration that comes out as zero or less
    // finishes on the next Update.
    dissolveDurationMs_ = static_cast<int32_t>(seconds * 1000.0f);
    if (GraphicsEngine* engine = GetGraphicsEngine(); engine != nullptr) {
        engine->UnloadTexture(dissolveTexture_);
        dissolveTexture_ = texture.empty() ? nullptr : engine->LoadTexture(texture);
    }
    // The shader is picked once, from the mesh set at this moment; without a mesh it is the static
    // one.
    const bool skinned = mesh_ != nullptr && mesh_->GetNumBones() > 0;
    SetOverrideShader(skinned ? kDissolveSkinnedShader : kDissolveStaticShader);
}

void GraphicsMeshInstance::StartDissolveOut(int red, int green, int blue, const std::string& texture, float seconds) {
    StartDissolve(red, green, blue, texture, seconds);
    // The value runs from 0 to 1 while dissolving out and from 1 to 0 while dissolving in. One
    // flag is set and the other cleared, so a new dissolve replaces one that is still running.
    dissolvingOut_ = true;
    dissolvingIn_ = false;
    dissolveValue_ = 0.0f;
}

void GraphicsMeshInstance::StartDissolveIn(int red, int green, int blue, const std::string& texture, float seconds) {
    StartDissolve(red, green, blue, texture, seconds);
    dissolvingIn_ = true;
    dissolvingOut_ = false;
    dissolveValue_ = 1.0f;
    // Cleared at the start and not at the end.
    dissolved_ = false;
}

// --- Animation and pose ---

void GraphicsMeshInstance::Update(int elapsedMs, Vec3& rootMotion, bool rootOnly) {
    if (dissolvingOut_ || dissolvingIn_) {
        // The share of the dissolve covered by this step: 100 ms of 500 ms is 0.2, so five such
        // steps complete it. Without a duration the share is 1 and one step is enough.
        const float d =
            dissolveDurationMs_ > 0 ? static_cast<float>(elapsedMs) / static_cast<float>(dissolveDurationMs_) : 1.0f;
        if (dissolvingOut_) {
            dissolveValue_ += d;
            if (dissolveValue_ >= 1.0f) {
                dissolveValue_ = 1.0f;
                // Stays set after the effect is over, until StartDissolveIn clears it.
                dissolved_ = true;
                dissolvingOut_ = false;
                SetOverrideShader({});
            }
        } else {
            dissolveValue_ -= d;
            if (dissolveValue_ <= 0.0f) {
                dissolveValue_ = 0.0f;
                dissolvingIn_ = false;
                SetOverrideShader({});
            }
        }
    }
    if (!channel_.IsActive()) {
        // Zeroed so that the caller does not apply a movement left over from an earlier step.
        rootMotion = {};
        return;
    }
    const Md5Digest rootKey = mesh_ != nullptr ? mesh_->GetRootBoneHash() : Md5Digest{};
    channel_.Update(elapsedMs, rootKey, pose_, rootMotion, rootOnly);
    if (mesh_ != nullptr && !IsNullDigest(rootKey)) {
        // The key is a name hash, so the bone has to be looked up and may not be found; the motion
        // then stays unturned.
        const int32_t root = mesh_->FindBone(rootKey);
        if (root >= 0) {
            rootMotion = mesh_->GetBone(static_cast<uint32_t>(root)).bind.TransformVector(rootMotion);
        }
    }
    rootMotion = rootMotion * scale_;
}

// Takes bone frames in model space and stores each one as its difference from the bind pose. For
// pure shifts along one axis, a parent at 10 and a child at 13 give a local 3, and a bind shift of
// 2 leaves 1 in the pose. Skinning matrices and boxes keep their old values until UpdateSkinning
// runs.
void GraphicsMeshInstance::SetPoseFromModelSpace(const std::vector<Coords>& frames) {
    if (mesh_ == nullptr) {
        return;
    }
    // The list may be shorter than the skeleton; bones past its end keep the pose they have.
    const uint32_t count = std::min<uint32_t>(mesh_->GetNumBones(), static_cast<uint32_t>(frames.size()));
    for (uint32_t b = 0; b < count; ++b) {
        const MeshBone& bone = mesh_->GetBone(b);
        Coords local = frames[b];
        // A root bone, or one whose parent has no frame in the list, is taken as it stands.
        if (bone.parent >= 0 && static_cast<uint32_t>(bone.parent) < frames.size()) {
            local = local * frames[size_t(bone.parent)].Inverse();
        }
        pose_.SetBoneCoords(bone.nameHash, local * bone.bindLocal.Inverse());
    }
}

void GraphicsMeshInstance::SavePose(BinaryWriter& writer) const {
    pose_.Write(writer, 1);
}

bool GraphicsMeshInstance::LoadPose(MemoryReader& reader) {
    // Replaces the pose alone; skinning_ and the boxes follow at the next UpdateSkinning.
    return pose_.Read(reader);
}

bool GraphicsMeshInstance::IsPoseReady() const {
    // With an active channel the pose counts as ready once it holds a bone; without one there is
    // nothing to wait for.
    return !channel_.IsActive() || pose_.GetBoneCount() > 0;
}

// Computes one matrix per bone from the pose. With a wearer whose mesh has bones, the wearer's
// mesh and pose take part as well, so that worn items can follow the body. Meshes without bones
// leave skinning_ empty, which SetPassParameters takes as not skinned.
void GraphicsMeshInstance::UpdateSkinning(GraphicsMeshInstance* wearer, bool force) {
    if (mesh_ == nullptr) {
        return;
    }
    // An unloaded mesh is passed over unless the caller forces it or an animation is active.
    if (!force && mesh_->GetLoadState() != ResourceLoadState::Loaded && !channel_.IsActive()) {
        return;
    }
    const uint32_t bones = mesh_->GetNumBones();
    if (bones == 0) {
        return;
    }
    // The matrix functions fill a list that already has one entry per bone, so it is resized first
    // when the bone count differs.
    if (skinning_.size() != bones) {
        skinning_.assign(bones, SkinningMatrix{});
    }
    if (wearer != nullptr && wearer->GetMesh() != nullptr && wearer->GetMesh()->GetNumBones() > 0) {
        mesh_->ComputeSkinningMatricesFrom(pose_, skinning_, *wearer->GetMesh(), wearer->GetPose());
    } else {
        mesh_->ComputeSkinningMatrices(pose_, skinning_);
    }
    // Hit boxes follow the pose, so the box around them is refreshed along with the matrices.
    UpdateBoundingBox(false);
}

void GraphicsMeshInstance::EnsureSkinning() {
    if (skinning_.empty()) {
        UpdateSkinning(nullptr, true);
    }
}

// --- Fading groups ---

uint32_t GraphicsMeshInstance::UpdateOcclusion(const ConvexVolume& volume) {
    // Marks the transparency groups that have a face set inside the volume, for UpdateGroupFades
    // to use. One touching set marks its whole group. The return value is the number of face sets
    // in the mesh, not the number marked.
    if (mesh_ == nullptr || !mesh_->IsLoaded()) {
        return 0;
    }
    const uint32_t groups = mesh_->GetNumTransparencyGroups();
    // Growing keeps the fades already under way, and new groups start opaque.
    groupFades_.resize(groups, 1.0f);
    occluded_.resize(groups, false);
    const uint32_t sets = mesh_->GetNumFaceSets();
    for (uint32_t s = 0; s < sets; ++s) {
        const MeshFaceSet& set = mesh_->GetFaceSet(s);
        const uint32_t group = set.transparencyGroup;
        // A group already marked needs no further box test, and a group with the reserved name is
        // left out of fading altogether.
        if (group >= groups || occluded_[group] || mesh_->GetTransparencyGroupName(group) == kNoTransparencyGroup) {
            continue;
        }
        // Placed without the scale; an empty volume holds nothing.
        OrientedBox box;
        box.half = set.half;
        box.center = set.center;
        box.Transform(transform_);
        if (volume.IntersectsOrientedBox(box)) {
            occluded_[group] = true;
        }
    }
    return sets;
}

// Moves marked groups toward minimumOpacity and the others back toward 1 by the same step. With a
// step of 0.1 and a minimum of 0.3, a fade of 0.35 stops at 0.3 and does not overshoot.
void GraphicsMeshInstance::UpdateGroupFades(int elapsedMs, float minimumOpacity) {
    const float step = static_cast<float>(elapsedMs) * kFadeRatePerMs;
    for (size_t g = 0; g < groupFades_.size(); ++g) {
        if (g < occluded_.size() && occluded_[g]) {
            groupFades_[g] = std::max(groupFades_[g] - step, minimumOpacity);
        } else {
            groupFades_[g] = std::min(groupFades_[g] + step, 1.0f);
        }
    }
    // A mark lasts for one call. UpdateOcclusion must run again before the next call, or the
    // groups start to fade back in.
    std::fill(occluded_.begin(), occluded_.end(), false);
}

float GraphicsMeshInstance::GetGroupFade(uint32_t group) const {
    // Before the first UpdateOcclusion the list is empty, and all groups count as opaque.
    return group < groupFades_.size() ? groupFades_[group] : 1.0f;
}

float GraphicsMeshInstance::PassFade(int32_t pass) {
    if (mesh_ == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh_->GetNumFaceSets()) {
        return 1.0f;
    }
    return GetGroupFade(mesh_->GetFaceSet(static_cast<uint32_t>(pass)).transparencyGroup);
}

// --- Renderable ---

int32_t GraphicsMeshInstance::GetNumPasses(const Md5Digest& style, int32_t deviceClass) {
    // One pass per face set, so a pass number doubles as a face set index in the methods below.
    return mesh_ != nullptr ? static_cast<int32_t>(mesh_->GetNumFaceSets()) : 0;
}

OrientedBox GraphicsMeshInstance::GetBoundingBox(const Region* region) {
    // The axis-aligned box around the world box, so for a turned mesh it is larger than worldBox_.
    return OrientedBox(AABB::FromOrientedBox(worldBox_));
}

// Falls back to layer 0 when there is no shader or the shader has no pass for the style; FindPass
// shows the latter by an index at or past the pass count.
int32_t GraphicsMeshInstance::GetPassLayer(int32_t pass, const Md5Digest& style, int32_t deviceClass) {
    if (mesh_ == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh_->GetNumFaceSets()) {
        return 0;
    }
    GraphicsShader2* shader = GetShader(pass, style);
    if (shader == nullptr) {
        return 0;
    }
    const uint32_t shaderPass = shader->FindPass(style);
    if (shaderPass >= shader->GetPassCount()) {
        return 0;
    }
    return static_cast<int32_t>(shader->GetPassLayer(shaderPass));
}

// The override wins before the pass number is even looked at. Otherwise the fade chooses: at
// exactly 1 the material's ordinary shader is used, at anything below, such as 0.99, the
// transparent one.
GraphicsShader2* GraphicsMeshInstance::GetShader(int32_t pass, const Md5Digest& style) {
    if (overrideShader_ != nullptr) {
        return overrideShader_;
    }
    if (mesh_ == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh_->GetNumFaceSets()) {
        return nullptr;
    }
    const MeshFaceSet& set = mesh_->GetFaceSet(static_cast<uint32_t>(pass));
    const MeshMaterial& material = mesh_->GetMaterial(set.material);
    return GetGroupFade(set.transparencyGroup) < 1.0f ? material.transparentShader : material.shader;
}

void* GraphicsMeshInstance::GetPassData(int32_t pass, const Md5Digest& style) {
    // The replacement texture comes first, so a pass reports the texture that SetPassParameters
    // will bind.
    if (baseTexture_ != nullptr) {
        return baseTexture_;
    }
    if (mesh_ == nullptr || pass < 0 || static_cast<uint32_t>(pass) >= mesh_->GetNumFaceSets()) {
        return nullptr;
    }
    const MeshMaterial& material = mesh_->GetMaterial(mesh_->GetFaceSet(static_cast<uint32_t>(pass)).material);
    for (const MeshMaterialParameter& parameter : material.parameters) {
        if (parameter.type == ShaderValueType::DeviceTexture && parameter.nameHash == Names().baseTexture) {
            return parameter.texture;
        }
    }
    return nullptr;
}

float GraphicsMeshInstance::GetSortValue(int32_t pass, const Md5Digest& style, const Coords& regionTransform) {
    return PassFade(pass);
}

// Updates the entry with this name or adds one, so a name occurs once in the list and setting it
// again may also switch it between float and vector.
void GraphicsMeshInstance::SetOwnerParameter(const Md5Digest& name, const std::array<float, 4>& value, bool isVector) {
    for (OwnerParameter& parameter : ownerParameters_) {
        if (parameter.name == name) {
            parameter.value = value;
            parameter.isVector = isVector;
            return;
        }
    }
    ownerParameters_.push_back(OwnerParameter{name, value, isVector});
}

void GraphicsMeshInstance::SetShaderFloat(const Md5Digest& name, float value) {
    SetOwnerParameter(name, {value, 0.0f, 0.0f, 0.0f}, false);
}

void GraphicsMeshInstance::SetShaderVector(const Md5Digest& name, const std::array<float, 4>& value) {
    SetOwnerParameter(name, value, true);
}

// A value set as a float comes back in the first component with zeros behind it. When the name is
// not found, value is left untouched.
bool GraphicsMeshInstance::GetShaderParameter(const Md5Digest& name, std::array<float, 4>& value) const {
    for (const OwnerParameter& parameter : ownerParameters_) {
        if (parameter.name == name) {
            value = parameter.value;
            return true;
        }
    }
    return false;
}

// Sets the shader values for one pass from general to specific: the material first, then the
// owner's values, then the instance's own, so a later step overrides an earlier one of the same
// name. The caller must have checked that there is a mesh.
void GraphicsMeshInstance::SetPassParameters(GraphicsShader2& shader, uint32_t material, int32_t pass) {
    const InstanceNames& names = Names();
    mesh_->ApplyMaterialParameters(shader, material);
    for (const OwnerParameter& parameter : ownerParameters_) {
        if (parameter.isVector) {
            shader.SetFloat4(parameter.name, 0, parameter.value);
        } else {
            shader.SetFloat(parameter.name, 0, parameter.value[0]);
        }
    }
    // The color is halved, so a component of 1 reaches the shader as 0.5; the alpha is passed as
    // it is.
    shader.SetFloat4(names.diffuseColor, 0, {0.5f * color_[0], 0.5f * color_[1], 0.5f * color_[2], diffuseAlpha_});
    shader.SetFloat(names.shadowBias, 0, shadowBias_);
    if (dissolveTexture_ != nullptr) {
        shader.SetFloat3(names.dissolveColor, 0, dissolveColor_[0], dissolveColor_[1], dissolveColor_[2]);
        shader.SetFloat(names.dissolveValue, 0, dissolveValue_);
        shader.SetTexture(names.dissolveTexture, 0, dissolveTexture_->GetCurrentFrame());
    }
    const float f = PassFade(pass);
    // The power makes opacity drop faster than the fade: 1 stays 1 and 0 stays 0, while 0.5 falls
    // to about 0.004. The third component still carries the plain fade.
    const float t = std::pow(f, kTransparencyExponent);
    shader.SetFloat4(names.transparencyValue, 0, {t, t, f, t});
    if (baseTexture_ != nullptr) {
        shader.SetTexture(names.baseTexture, 0, baseTexture_->GetCurrentFrame());
    }
    if (bumpTexture_ != nullptr) {
        shader.SetTexture(names.bumpTexture, 0, bumpTexture_->GetCurrentFrame());
    }
    if (mesh_->GetNumBones() > 0 && !skinning_.empty() && pass >= 0 &&
        static_cast<uint32_t>(pass) < mesh_->GetNumFaceSets()) {
        const std::vector<uint32_t>& palette = mesh_->GetFaceSet(static_cast<uint32_t>(pass)).palette;
        // The shader's matrix slots follow the palette of the face set, not the skeleton: a
        // palette of {4, 7} puts bone 4 in slot 0 and bone 7 in slot 1.
        for (size_t i = 0; i < palette.size(); ++i) {
            if (palette[i] < skinning_.size()) {
                shader.SetMatrix4x3(names.boneMatrix, static_cast<uint32_t>(i), skinning_[palette[i]]);
            }
        }
    }
}

void GraphicsMeshInstance::GetPassRange(int32_t pass, uint32_t& startIndex, uint32_t& count) {
    const MeshFaceSet& set = mesh_->GetFaceSet(static_cast<uint32_t>(pass));
    // The start counts indices but the count is in triangles, as DrawIndexedPrimitive is called
    // below: first face 10 with 4 faces gives 30 and 4. The pass number is not checked here.
    startIndex = set.firstFace * 3;
    count = set.faceCount;
}

// Draws one face set with the shader chosen in the item. All checks come before the first change
// to the device or the shader, so an early return leaves both as they were.
void GraphicsMeshInstance::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                                  GraphicsSceneRenderer& renderer) {
    if (mesh_ == nullptr || item.shader == nullptr) {
        return;
    }
    const int32_t pass = static_cast<int32_t>(item.pass);
    MeshDrawInfo info;
    mesh_->GetDrawInfo(info);
    if (pass < 0 || static_cast<uint32_t>(pass) >= info.faceSets->size()) {
        return;
    }
    const MeshFaceSet& set = (*info.faceSets)[size_t(pass)];
    // The comparison with exactly 0 works because UpdateGroupFades clamps to its minimum: with a
    // minimum of 0 a fade ends precisely there.
    if (set.transparencyGroup < groupFades_.size() && groupFades_[set.transparencyGroup] == 0.0f) {
        return;
    }
    // A mesh that loaded as Partial may lack a buffer, so each one is tested.
    if (info.vertexDeclaration == nullptr || info.indexBuffer == nullptr || info.vertexBuffer == nullptr) {
        return;
    }
    Coords placement = transform_;
    // Scaling the three axis rows sizes the mesh around its own origin and leaves its position as
    // it is.
    placement.row0 = placement.row0 * scale_;
    placement.row1 = placement.row1 * scale_;
    placement.row2 = placement.row2 * scale_;
    // The mesh is placed within its region first, and the region transform is applied after that.
    const Matrix4 objectToWorld = CoordsToMatrix(placement * item.regionTransform);
    const Matrix4 objectToScreen = Multiply(renderer.GetViewProjection(), objectToWorld);

    RenderDevice* device = canvas.GetDevice();
    if (device == nullptr) {
        return;
    }
    device->SetIndices(info.indexBuffer);
    device->SetStreamSource(0, info.vertexBuffer, 0, info.vertexDeclaration->GetStride());
    device->SetVertexDeclaration(info.vertexDeclaration);

    GraphicsShader2& shader = *item.shader;
    const InstanceNames& names = Names();
    // The shader may be shared with other objects, so the values set below are put on its stack
    // and taken off after the draw. A return added between the two calls would leave them there.
    shader.PushParameters();
    shader.SetMatrix4x4(names.objectToWorld, 0, MatrixRows(objectToWorld));
    shader.SetMatrix4x4(names.objectToScreen, 0, MatrixRows(objectToScreen));
    SetPassParameters(shader, set.material, pass);
    shader.BeginPass(mesh_->GetFileName());
    uint32_t start = 0;
    uint32_t count = 0;
    GetPassRange(pass, start, count);
    device->DrawIndexedPrimitive(PrimitiveType::TriangleList, static_cast<int32_t>(start),
                                 static_cast<int32_t>(info.vertexCount), static_cast<int32_t>(count), 0,
                                 mesh_->GetFileName());
    shader.PopParameters();
}

void GraphicsMeshInstance::DumpDebugInfo() {
    Log(LogLevel::Information, "GraphicsMeshInstance:");
    if (mesh_ != nullptr) {
        mesh_->DumpDebugInfo();
    } else {
        Log(LogLevel::Information, "   mesh: NULL");
    }
    Log(LogLevel::Information, "   object space bounding box:");
    Log(LogLevel::Information, "       origin: (%f, %f, %f)", objectBox_.center.x, objectBox_.center.y,
        objectBox_.center.z);
    Log(LogLevel::Information, "       extents: (%f, %f, %f)", objectBox_.half.x, objectBox_.half.y, objectBox_.half.z);
    Log(LogLevel::Information, "   region space bounding box:");
    Log(LogLevel::Information, "       origin: (%f, %f, %f)", worldBox_.center.x, worldBox_.center.y,
        worldBox_.center.z);
    Log(LogLevel::Information, "       extents: (%f, %f, %f)", worldBox_.half.x, worldBox_.half.y, worldBox_.half.z);
}

// --- Picking ---

void GraphicsMeshInstance::RayCast(const Ray& ray, MeshRayHit& hit, bool hitBoxes) {
    // Set before anything else, so that each early return reports no hit. The ray does not pass
    // through transform_, so the caller has to give it in the instance's own space.
    hit.distance = kNoHit;
    if (mesh_ == nullptr) {
        return;
    }
    if (PhysicsMesh* collision = mesh_->GetPhysicsMesh()) {
        // The collision mesh is unscaled: the ray is scaled into it, which keeps its distances.
        const float scale = scale_ > 0.0f ? scale_ : 1.0f;
        // With a scale of 2, a ray from 10 with direction 1 becomes 5 with direction 0.5. It meets
        // a surface at 10 in the mesh at distance 10, and the scaled ray's point 10 * 2 = 20
        // equals 10 + 1 * 10.
        PhysicsRayHit found;
        collision->RayCast(Ray{ray.origin * (1.0f / scale), ray.direction * (1.0f / scale)}, found,
                           PhysicsMesh::kNoExclusion);
        hit.distance = found.distance;
        if (found.distance < kNoHit) {
            hit.point = found.point * scale;
            hit.detail = static_cast<uint32_t>(found.surfaceKind);
        }
        // A collision mesh settles the question even on a miss; hit boxes are for meshes without
        // one.
        return;
    }
    if (!hitBoxes) {
        return;
    }
    const uint32_t boxes = mesh_->GetNumHitBoxes();
    if (boxes > 0) {
        for (uint32_t i = 0; i < boxes; ++i) {
            OrientedBox box = mesh_->GetHitBox(i, pose_);
            box.center = box.center * scale_;
            box.half = box.half * scale_;
            // Keeps the nearest box, since distance starts at kNoHit.
            hit.distance = std::min(hit.distance, box.IntersectRay(ray));
        }
    } else {
        hit.distance = OrientedBox(mesh_->GetBoundingBox()).IntersectRay(ray);
    }
    if (hit.distance < kNoHit) {
        hit.point = ray.origin + ray.direction * hit.distance;
        // Boxes have no surface kind, so the detail is 0.
        hit.detail = 0;
    }
}

} // namespace GAME
