/*
 * Writes shader set files in memory and builds a small scene on a real device from them. A set is
 * assembled from three shared tables (parameters, programs, values) that refer to one another by
 * index, so their order is part of the data. The fixture writes the sets to disk, loads two of
 * them back and places boxes in a private region, each box paired with an entity that offers it to
 * the scene renderer. Entities and boxes are linked by raw pointers, which makes the order of
 * teardown matter.
 */
#include "Tests/Engine/Scene/SceneFixture.h"

#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Level/Level.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"

#include <cstdlib>
#include <cstring>

namespace GAME::Testing {

// AddBox creates the entity through ObjectManager by the name "SceneBoxEntity", so the class has
// to be registered under that name.
GAME_REGISTER_CLASS(SceneBoxEntity, Entity);

namespace {

// --- The .ssh layout: little-endian words and length-prefixed strings ---

void PutU32(std::string& s, uint32_t v) {
    // Shifting the value, rather than copying its memory, gives the same bytes on any host: 0x0102
    // becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    }
}

// The length is a full word and no terminator follows the text: "shadow" takes 10 bytes, 06 00 00
// 00 and then the six letters.
void PutStr(std::string& s, const std::string& text) {
    PutU32(s, static_cast<uint32_t>(text.size()));
    s += text;
}

// One row of the parameter table. For an array, registers covers the whole array: boneMatrix has
// 24 elements of 3 registers, hence 72.
struct Param {
    const char* name;
    ShaderValueType type;
    uint32_t constant; // the device's constant index, for the program bindings
    uint32_t registers;
    uint32_t elements = 1;
};

// Parameter table of both sets; the programs bind them by index.
const Param kParams[] = {
    {"objectToScreenMatrix", ShaderValueType::Matrix4x4, 1, 4},
    {"objectToWorldMatrix", ShaderValueType::Matrix4x4, 5, 4},
    {"diffuseColor", ShaderValueType::Float4, 27, 1},
    {"skyAmbientColor", ShaderValueType::Float3, 56, 1},
    {"groundAmbientColor", ShaderValueType::Float3, 45, 1},
    {"fogColor", ShaderValueType::Float3, 4, 1},
    {"depthFogParams", ShaderValueType::Float3, 28, 1},
    {"heightFogParams", ShaderValueType::Float3, 55, 1},
    {"cameraOrigin", ShaderValueType::Float3, 66, 1},
    {"lightColor", ShaderValueType::Float3, 19, 1},
    {"lightDirection", ShaderValueType::Float3, 20, 1},
    {"lightPosition", ShaderValueType::Float3, 32, 1},
    {"lightMaxDistance", ShaderValueType::Float, 29, 1},
    {"worldToShadowMatrix", ShaderValueType::Matrix4x4, 14, 4},
    {"shadowTexture", ShaderValueType::DeviceTexture, 0, 0},
    {"boneMatrix", ShaderValueType::Matrix4x3, 33, 72, 24},
};
// Position of shadowTexture in kParams, counted from 0. It has to change if a row is inserted
// above that one, as do the index lists in Programs().
constexpr uint32_t kShadowTextureParam = 14;

// A program as MaterialSet writes it. The entries in bound are positions in kParams, from which
// the constant and register numbers are looked up.
struct Program {
    uint32_t type; // 5 vertex, 6 pixel
    std::string name;
    std::vector<std::string> defines;
    std::vector<uint32_t> bound; // parameter indices
};

// Value table: the programs, then the integers of the render states.
enum Value : uint32_t {
    kBaseVS,
    kShadowVS,
    kAmbientPS,
    kDirAmbientPS,
    kPointAmbientPS,
    kDirPS,
    kPointPS,
    kShadowPS,
    kSkinnedVS,
    kSkinnedShadowVS,
    // The names from here on stand for positions in the value table, not for the numbers stored
    // there: kZero is 10 and kFour is 15, because ten programs come first.
    kZero,
    kOne,
    kThree,
    kSix,
    kEight,
    kFour,
    kValueCount
};

// The order of the returned list must match the first ten names of Value, since passes pick their
// programs by that index. Swapping two rows would silently give passes the wrong program.
std::vector<Program> Programs() {
    const std::vector<uint32_t> vs{0, 1};
    const std::vector<uint32_t> lit{2, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    // The variants with AMBIENT bind the same parameters as the plain lit ones plus the sky and
    // ground ambient colours, indices 3 and 4.
    std::vector<uint32_t> litAmbient = lit;
    litAmbient.push_back(3);
    litAmbient.push_back(4);
    return {
        {5, "BaseVS", {}, vs},
        {5, "WriteShadowVS", {}, {0}},
        {6, "AmbientPS", {}, {2, 3, 4, 5, 6, 7, 8}},
        {6, "LightDiffusePS", {"AMBIENT"}, litAmbient},
        {6, "LightDiffusePS", {"AMBIENT", "POINT"}, litAmbient},
        {6, "LightDiffusePS", {}, lit},
        {6, "LightDiffusePS", {"POINT"}, lit},
        {6, "WriteShadowPS", {}, {}},
        {5, "SkinnedVS", {}, {0, 1, 15}},
        {5, "WriteShadowSkinnedVS", {}, {0, 15}},
    };
}

// One pass of a set. Apart from the name and the shadowTexture flag, the fields are indices into
// the value table, so a raw blend number must not be put here.
struct Pass {
    const char* name;
    uint32_t vs;
    uint32_t ps;
    uint32_t source;      // value index of the blend factor
    uint32_t destination; // value index
    uint32_t depthWrite;  // value index
    bool shadowTexture;
};

// Builds the body first and the file header last, because the header carries the body's length.
// The body holds the parameters, the value table and then the passes, and each list is preceded by
// its count, so a count and its loop must change together.
std::string MaterialSet(const std::vector<Pass>& passes) {
    std::string block;
    PutU32(block, 0);
    PutU32(block, 0);
    PutU32(block, static_cast<uint32_t>(std::size(kParams)));
    for (const Param& p : kParams) {
        PutStr(block, p.name);
        PutU32(block, static_cast<uint32_t>(p.type));
        PutU32(block, p.elements);
        PutU32(block, 0);
        PutU32(block, 0);
        PutU32(block, 0);
        PutU32(block, 0);
    }
    PutU32(block, 1);
    PutU32(block, 0);
    // Covers programs and integers together: 10 + 6 = 16 entries, which the two loops below must
    // produce between them.
    PutU32(block, kValueCount);
    for (const Program& program : Programs()) {
        PutU32(block, program.type);
        PutU32(block, static_cast<uint32_t>(program.bound.size()));
        for (uint32_t index : program.bound) {
            // Writes the device's constant index beside the position in kParams: for SkinnedVS the
            // third binding is 33, 72, 0, 15.
            PutU32(block, kParams[index].constant);
            PutU32(block, kParams[index].registers);
            PutU32(block, 0);
            PutU32(block, index);
        }
        PutU32(block, static_cast<uint32_t>(program.defines.size()));
        for (const std::string& define : program.defines) {
            PutStr(block, define);
        }
        PutStr(block, "Material");
        PutStr(block, "");
        PutStr(block, program.name);
        PutU32(block, 0);
    }
    // Must follow the order of kZero to kFour in Value. The 4 comes last, so it lands at index 15,
    // which is kFour.
    for (uint32_t v : {0u, 1u, 3u, 6u, 8u, 4u}) {
        PutU32(block, 0);
        PutU32(block, v);
    }
    PutU32(block, 2);
    PutU32(block, 0);
    PutU32(block, static_cast<uint32_t>(passes.size()));
    for (const Pass& pass : passes) {
        PutStr(block, pass.name);
        PutU32(block, 0);
        PutU32(block, 1);
        // The last word of each entry is a value table index, except in the shadowTexture entry,
        // where it is a position in kParams. That is how the texture reaches a pass, as no program
        // lists it in bound.
        std::vector<std::array<uint32_t, 4>> entries{
            {1, 0, 1, pass.vs}, {2, 0, 1, pass.ps},         {3, 0, 1, pass.source}, {4, 0, 1, pass.destination},
            {5, 0, 1, kThree},  {9, 0, 1, pass.depthWrite}, {18, 0, 1, kZero},
        };
        if (pass.shadowTexture) {
            entries.push_back({0, 1, 0, kShadowTextureParam});
            entries.push_back({10, 1, 1, kOne}); // clamp
            entries.push_back({11, 1, 1, kOne});
            // Depth textures cannot be filtered: nearest texels, no mip levels.
            entries.push_back({15, 1, 1, kFour});
            entries.push_back({16, 1, 1, kFour});
            entries.push_back({17, 1, 1, kThree});
        }
        // Gives 7 for a plain pass and 13 for one with the shadow texture, which adds six entries.
        PutU32(block, static_cast<uint32_t>(entries.size()));
        for (const auto& e : entries) {
            for (uint32_t v : e) {
                PutU32(block, v);
            }
        }
    }
    std::string file = "SSH";
    file.push_back(4);
    PutStr(file, "GeForce4");
    PutU32(file, static_cast<uint32_t>(block.size()));
    return file + block;
}

// Appends six floats, position before normal. The vertex declaration, the division by 6 and the
// stride of 24 bytes in BoxRenderable depend on this layout.
void PutVertex(std::vector<float>& out, Vec3 p, Vec3 n) {
    out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

} // namespace

// Blend values: kZero holds 0 (factor One), kOne 1 (Zero), kSix 6 (SrcAlpha), kEight 8 (InvSrcAlpha).
std::string OpaqueMaterialSet() {
    // The ambient passes replace the colour (One, Zero) and write depth. The two plain lit passes
    // add to what is there (One, One) and leave depth alone, so further lights can pile up over a
    // first pass.
    return MaterialSet({
        {"ambientLightStyle", kBaseVS, kAmbientPS, kZero, kOne, kOne, false},
        {"dLightDiffuseAmbientStyle", kBaseVS, kDirAmbientPS, kZero, kOne, kOne, true},
        {"pLightDiffuseAmbientStyle", kBaseVS, kPointAmbientPS, kZero, kOne, kOne, false},
        {"dLightDiffuseStyle", kBaseVS, kDirPS, kZero, kZero, kZero, true},
        {"pLightDiffuseStyle", kBaseVS, kPointPS, kZero, kZero, kZero, false},
        {"shadow", kShadowVS, kShadowPS, kZero, kOne, kOne, false},
        {"reflectionStyle", kBaseVS, kAmbientPS, kZero, kOne, kOne, false},
    });
}

// Uses the opaque set's pixel programs and blend states with skinned vertex programs, for shadows
// too, so that a shadow follows the bones. It has no reflectionStyle pass.
std::string SkinnedMaterialSet() {
    return MaterialSet({
        {"ambientLightStyle", kSkinnedVS, kAmbientPS, kZero, kOne, kOne, false},
        {"dLightDiffuseAmbientStyle", kSkinnedVS, kDirAmbientPS, kZero, kOne, kOne, true},
        {"pLightDiffuseAmbientStyle", kSkinnedVS, kPointAmbientPS, kZero, kOne, kOne, false},
        {"dLightDiffuseStyle", kSkinnedVS, kDirPS, kZero, kZero, kZero, true},
        {"pLightDiffuseStyle", kSkinnedVS, kPointPS, kZero, kZero, kZero, false},
        {"shadow", kSkinnedShadowVS, kShadowPS, kZero, kOne, kOne, false},
    });
}

// No pass writes depth, so a transparent surface does not hide what is drawn after it. The ambient
// passes mix by alpha: at 0.25 the result is 0.25 of the new colour and 0.75 of the old. The plain
// lit passes scale by alpha and add.
std::string TransparentMaterialSet() {
    return MaterialSet({
        {"ambientLightStyle", kBaseVS, kAmbientPS, kSix, kEight, kZero, false},
        {"dLightDiffuseAmbientStyle", kBaseVS, kDirAmbientPS, kSix, kEight, kZero, false},
        {"pLightDiffuseAmbientStyle", kBaseVS, kPointAmbientPS, kSix, kEight, kZero, false},
        {"dLightDiffuseStyle", kBaseVS, kDirPS, kSix, kZero, kZero, false},
        {"pLightDiffuseStyle", kBaseVS, kPointPS, kSix, kZero, kZero, false},
    });
}

BoxRenderable::BoxRenderable(RenderDevice& device, GraphicsShader2* shader, Vec3 half, std::array<float, 4> colour,
                             int32_t layer)
    : device_(device), shader_(shader), half_(half), colour_(colour), layer_(layer) {
    // Faces do not share corners, because each needs its own flat normal: 6 faces of 4 vertices
    // make 24 vertices and 36 indices.
    std::vector<float> v;
    std::vector<uint16_t> index;
    for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
            Vec3 n{0, 0, 0};
            (axis == 0 ? n.x : axis == 1 ? n.y : n.z) = sign;
            // Two axes spanning the face, ordered so that the face winds the same way from outside.
            Vec3 u{0, 0, 0};
            // Giving w the sign of the face keeps u x w equal to the outward normal. For axis 0, y
            // x z = +x, and with sign -1, y x -z = -x.
            Vec3 w{0, 0, 0};
            (axis == 0 ? u.y : axis == 1 ? u.z : u.x) = 1.0f;
            (axis == 0 ? w.z : axis == 1 ? w.x : w.y) = sign;
            const Vec3 c{n.x * half.x, n.y * half.y, n.z * half.z};
            const Vec3 du{u.x * half.x, u.y * half.y, u.z * half.z};
            const Vec3 dw{w.x * half.x, w.y * half.y, w.z * half.z};
            // Six floats per vertex, so this is the number of vertices already stored. The second
            // face starts at 4 and gets the triangles 4 5 6 and 4 6 7.
            const auto base = static_cast<uint16_t>(v.size() / 6);
            PutVertex(v, c - du - dw, n);
            PutVertex(v, c + du - dw, n);
            PutVertex(v, c + du + dw, n);
            PutVertex(v, c - du + dw, n);
            index.insert(index.end(),
                         {base, uint16_t(base + 1), uint16_t(base + 2), base, uint16_t(base + 2), uint16_t(base + 3)});
        }
    }
    // The size is in bytes: 144 floats make 576. The index buffer below is sized by count and
    // bytes per index instead, 36 and 2.
    vertices_ = device_.CreateVertexBuffer(RenderVertexBuffer::Usage::Static, static_cast<uint32_t>(v.size() * 4));
    std::memcpy(vertices_->Lock(), v.data(), v.size() * 4);
    vertices_->Unlock();
    indices_ = device_.CreateIndexBuffer(static_cast<int32_t>(index.size()), 2);
    std::memcpy(indices_->Lock(), index.data(), index.size() * 2);
    indices_->Unlock();
    static constexpr VertexElement kLayout[] = {{0, VertexUsage::Position, VertexElementType::Float3},
                                                {0, VertexUsage::Normal, VertexElementType::Float3}};
    declaration_ = device_.CreateVertexDeclaration(kLayout);
}

// The buffers go back through the device they came from, which is held by reference, so a box must
// be destroyed before its device.
BoxRenderable::~BoxRenderable() {
    device_.DestroyVertexBuffer(vertices_);
    device_.DestroyIndexBuffer(indices_);
    device_.DestroyVertexDeclaration(declaration_);
}

void BoxRenderable::Render(const RenderItem& item, const Md5Digest& style, GraphicsCanvas& canvas,
                           GraphicsSceneRenderer& renderer) {
    // Turning record off stops the list from growing but not the drawing.
    if (record) {
        drawn.push_back(style);
    }
    static const Md5Digest kObjectToScreen = HashName("objectToScreenMatrix");
    static const Md5Digest kObjectToWorld = HashName("objectToWorldMatrix");
    static const Md5Digest kDiffuse = HashName("diffuseColor");
    // Just the translation of the region transform is used, so the box stays aligned to the
    // scene's axes. A box at x = 2 in a region placed at x = 10 is drawn at x = 12.
    Matrix4 toScene;
    toScene.m[0][3] = position_.x + item.regionTransform.t.x;
    toScene.m[1][3] = position_.y + item.regionTransform.t.y;
    toScene.m[2][3] = position_.z + item.regionTransform.t.z;
    // Pairs with PopParameters at the end, so this box's matrices and colour do not stay set on a
    // shader that other boxes share.
    item.shader->PushParameters();
    item.shader->SetMatrix4x4(kObjectToScreen, 0, MatrixRows(Multiply(renderer.GetViewProjection(), toScene)));
    item.shader->SetMatrix4x4(kObjectToWorld, 0, MatrixRows(toScene));
    // Half the colour, as mesh instances hand it to the material programs.
    item.shader->SetFloat4(kDiffuse, 0, {0.5f * colour_[0], 0.5f * colour_[1], 0.5f * colour_[2], colour_[3]});
    item.shader->BeginPass("Box");
    device_.SetVertexDeclaration(declaration_.get());
    device_.SetStreamSource(0, vertices_.get(), 0, 24);
    device_.SetIndices(indices_.get());
    // 24 vertices and 12 triangles, matching the buffers filled in the constructor.
    device_.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 24, 12, 0, "");
    item.shader->PopParameters();
}

// Without a box the bounds stay as they were. SetPosition does not call this, so a box moved later
// needs another call for its entity's bounds to follow.
void SceneBoxEntity::UpdateBounds() {
    if (box != nullptr) {
        const OrientedBox b = box->GetBoundingBox(GetRegion());
        SetBounds(AABB{b.center, b.half}, false);
    }
}

// The count rises just when the box is really handed over, so tests can tell whether the entity
// was reached in a mesh pass. The planes are not tested here.
void SceneBoxEntity::CollectRenderables(GraphicsSceneRenderer& scene, const ConvexVolume& planes) {
    if (box != nullptr && scene.HasPassFlags(ScenePass::kMeshes)) {
        ++collected;
        scene.AddRenderable(box, GetRegion());
    }
}

// The paths match the ones SetUp loads except for letter case. The skinned set is written too, but
// SetUp does not load it, so a test that needs it loads it itself.
void SceneOnDevice::WriteStartFiles() {
    folder_.Write("shaders/material.ssh", OpaqueMaterialSet());
    folder_.Write("shaders/materialalpha.ssh", TransparentMaterialSet());
    folder_.Write("shaders/materialskinned.ssh", SkinnedMaterialSet());
}

void SceneOnDevice::SetUp() {
    EngineOnDevice::SetUp();
    // A fatal assertion in the base SetUp ends that function alone, so this one has to check
    // before it touches the engine.
    if (HasFatalFailure()) {
        return;
    }
    opaque_ = engine_->LoadShader("Shaders/Material.ssh");
    transparent_ = engine_->LoadShader("Shaders/MaterialAlpha.ssh");
    ASSERT_NE(opaque_, nullptr);
    ASSERT_NE(opaque_->FindPass(HashName("ambientLightStyle")), GraphicsShader2::kNoPass);
    ASSERT_NE(transparent_->FindPass(HashName("ambientLightStyle")), GraphicsShader2::kNoPass);
    // Drops any manager left by an earlier test, so that this one starts without its objects.
    ObjectManager::DeleteInstance();
    // Centre and half extents: the region runs from -50 to 50 in x and z and from -20 to 20 in y.
    region_ = std::make_unique<Region>(AABB{{0, 0, 0}, {50, 20, 50}});
}

void SceneOnDevice::TearDown() {
    // Entities leave the region while both still exist, and are destroyed before the region and
    // the boxes they point to. Boxes then go before the shaders they use and the device that made
    // their buffers.
    for (SceneBoxEntity* entity : entities_) {
        region_->RemoveEntity(entity);
        ObjectManager::Instance().DestroyObject(entity);
    }
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    ObjectManager::DeleteInstance();
    region_.reset();
    boxes_.clear();
    // GoogleTest runs TearDown even after a fatal failure in SetUp, so the engine and either
    // shader may still be null.
    if (engine_ != nullptr) {
        if (opaque_ != nullptr) {
            engine_->UnloadShader(opaque_);
        }
        if (transparent_ != nullptr) {
            engine_->UnloadShader(transparent_);
        }
    }
    EngineOnDevice::TearDown();
}

BoxRenderable* SceneOnDevice::AddBox(GraphicsShader2* shader, Vec3 position, Vec3 half, std::array<float, 4> colour,
                                     int32_t layer) {
    // The vector holds pointers, so the returned box keeps its address as more are added. The
    // fixture owns it, and callers must not delete it.
    boxes_.push_back(std::make_unique<BoxRenderable>(*engine_->GetRenderDevice(), shader, half, colour, layer));
    BoxRenderable* box = boxes_.back().get();
    box->SetPosition(position);
    auto* entity = static_cast<SceneBoxEntity*>(ObjectManager::Instance().CreateObjectByClassName("SceneBoxEntity"));
    entity->box = box;
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions cannot be used in a
    // function that returns a value.
    EXPECT_TRUE(region_->AddEntity(entity, WorldCoords(region_.get(), Coords::FromTranslation(position)), true));
    // Has to come after box is set, since it does nothing while the pointer is null.
    entity->UpdateBounds();
    entities_.push_back(entity);
    return box;
}

Camera SceneOnDevice::LookingAt(Vec3 eye, Vec3 target) {
    Camera camera;
    // Up is fixed to +y, so eye and target should not lie on one vertical line, where the view
    // direction gives no sideways axis.
    camera.SetTransform(Coords::LookAt(eye, target, {0.0f, 1.0f, 0.0f}));
    camera.SetNearDistance(0.5f);
    // The region's diagonal is about 147 units, so from any eye inside it the far plane lies
    // beyond the opposite corner.
    camera.SetFarDistance(200.0f);
    return camera;
}

} // namespace GAME::Testing
