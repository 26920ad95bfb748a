/*
 * Holds the settings of one kind of ground, the textures they name, and the choice of grass blade
 * variation. Load only reads names and numbers from the record; LoadTextures turns the names into
 * textures through the graphics engine, and the Apply methods put on a shader whatever has been
 * loaded by then. Textures taken from the engine go back to it in the destructor, and bump
 * textures can also be dropped and reloaded on their own.
 */
#include "Engine/Terrain/TerrainType.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Utility/Math/Scalar.h"

namespace GAME {

GAME_REGISTER_CLASS(TerrainType, Object);

namespace {

struct ParameterNames {
    Md5Digest baseTexture = HashName("baseTexture");
    Md5Digest bumpTexture = HashName("bumpTexture");
    Md5Digest bladeHeight = HashName("bladeHeight");
};

// The names are hashed once, on the first call, so setting a parameter during drawing costs no
// hashing.
const ParameterNames& Names() {
    static const ParameterNames names;
    return names;
}

int32_t ShaderLevel() {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr ? graphics->GetShaderModel() : 0;
}

// Null for an empty name or when there is no graphics engine. A texture that does come back is
// owed one UnloadTexture.
GraphicsTexture* LoadTexture(const std::string& name) {
    GraphicsEngine* graphics = GetGraphicsEngine();
    return graphics != nullptr && !name.empty() ? graphics->LoadTexture(name) : nullptr;
}

void UnloadTexture(GraphicsTexture* texture) {
    if (texture == nullptr) {
        return;
    }
    if (GraphicsEngine* graphics = GetGraphicsEngine()) {
        graphics->UnloadTexture(texture);
    }
}

} // namespace

// The match is exact and case-sensitive: "Grass" is found, while "grass" falls through to None, as
// does a record without the field.
SurfaceType SurfaceTypeFromName(const std::string& name) {
    static const std::pair<const char*, SurfaceType> kNames[] = {
        {"Unwalkable", SurfaceType::Unwalkable},
        {"Grass", SurfaceType::Grass},
        {"Dirt", SurfaceType::Dirt},
        {"Sand", SurfaceType::Sand},
        {"Snow", SurfaceType::Snow},
        {"Stone", SurfaceType::Stone},
        {"Wood", SurfaceType::Wood},
        {"Water", SurfaceType::Water},
    };
    for (const auto& [text, code] : kNames) {
        if (name == text) {
            return code;
        }
    }
    return SurfaceType::None;
}

TerrainType::~TerrainType() {
    for (GraphicsTexture* t : baseTextures_) {
        UnloadTexture(t);
    }
    ReleaseBumpTextures();
    UnloadTexture(bladeTexture_);
}

// Textures already held are left alone, and LoadTextures fills only empty slots, so reading a
// record again does not by itself swap them.
void TerrainType::Load(const LoadTable& record) {
    Object::Load(record);
    actorName_ = record.GetString("ActorName", "");
    minimumBladeOpacity_ = record.GetInt("MinimumBladeOpacity", 0);
    record.GetIntArray("VariationProbability", variationWeights_);
    record.GetFloatArray("VariationClumpiness", variationClumpiness_);
    record.GetFloatArray("NoiseScale", noiseScale_);
    bladeWidth_ = record.GetFloat("BladeWidth", 1.0f);
    bladeHeight_ = record.GetFloat("BladeHeight", 1.5f);
    bladeSpacing_ = static_cast<uint32_t>(record.GetInt("BladeSpacing", 0));
    bladeVariations_ = static_cast<uint32_t>(record.GetInt("BladeVariations", 1));
    // Colour channels are stored as 0 to 255 and kept as fractions: 51 becomes 0.2 and 255 becomes
    // 1.
    minimapColor_[0] = static_cast<float>(record.GetInt("minimapRed", 0)) / 255.0f;
    minimapColor_[1] = static_cast<float>(record.GetInt("minimapGreen", 0)) / 255.0f;
    minimapColor_[2] = static_cast<float>(record.GetInt("minimapBlue", 0)) / 255.0f;
    bladeTextureName_ = record.GetString("BladeTextureFileName", "");
    groundTextureName_ = record.GetString("TextureFileName1", "");
    bumpMapName_ = record.GetString("BumpMapFileName1", "");
    surfaceType_ = SurfaceTypeFromName(record.GetString("surfaceType", ""));
}

// Appends without looking at what is there, so both callers here make sure the list is empty
// first. The shader level must be above kBumpShaderLevel; being equal to it is not enough.
void TerrainType::LoadBumpTexture() {
    if (ShaderLevel() > kBumpShaderLevel && !bumpMapName_.empty()) {
        if (GraphicsTexture* t = LoadTexture(bumpMapName_)) {
            bumpTextures_.push_back(t);
        }
    }
}

void TerrainType::ReleaseBumpTextures() {
    for (GraphicsTexture* t : bumpTextures_) {
        UnloadTexture(t);
    }
    bumpTextures_.clear();
}

// Can be called repeatedly: each slot is loaded only while empty, so no texture is taken twice,
// and one that failed to load is tried again.
void TerrainType::LoadTextures() {
    if (!groundTextureName_.empty() && baseTextures_.empty()) {
        if (GraphicsTexture* t = LoadTexture(groundTextureName_)) {
            baseTextures_.push_back(t);
        }
    }
    if (bumpTextures_.empty()) {
        LoadBumpTexture();
    }
    if (!bladeTextureName_.empty() && bladeTexture_ == nullptr) {
        bladeTexture_ = LoadTexture(bladeTextureName_);
    }
}

// Releasing first lets the current shader level decide afresh: if it no longer passes the test,
// the type ends up with no bump texture.
void TerrainType::RefreshBumpTextures() {
    ReleaseBumpTextures();
    LoadBumpTexture();
}

// Asks only for textures already held, so LoadTextures has to come first. A view that is not
// primary requests nothing.
void TerrainType::QueueTextureLoads(bool primary) {
    ResourceLoader* loader = primary ? TheEngine().GetResourceLoader() : nullptr;
    if (loader == nullptr) {
        return;
    }
    for (GraphicsTexture* t : baseTextures_) {
        loader->RequestLoad(t, 1, true);
    }
    for (GraphicsTexture* t : bumpTextures_) {
        loader->RequestLoad(t, 1, true);
    }
    if (bladeTexture_ != nullptr) {
        loader->RequestLoad(bladeTexture_, 1, true);
    }
}

// A missing texture leaves its shader parameter untouched, so the value set before it stays in
// force.
void TerrainType::ApplyGroundTextures(GraphicsShader2& shader) const {
    if (!baseTextures_.empty()) {
        shader.SetTexture(Names().baseTexture, 0, baseTextures_.front()->GetCurrentFrame());
    }
    if (!bumpTextures_.empty()) {
        shader.SetTexture(Names().bumpTexture, 0, bumpTextures_.front()->GetCurrentFrame());
    }
}

// The blade texture uses the same baseTexture parameter as the ground, so a ground draw after
// grass has to set its own again.
void TerrainType::ApplyGrassParameters(GraphicsShader2& shader) const {
    if (bladeTexture_ != nullptr) {
        shader.SetTexture(Names().baseTexture, 0, bladeTexture_->GetCurrentFrame());
    }
    shader.SetFloat(Names().bladeHeight, 0, bladeHeight_);
}

// Maps a hash to a variation, the same one each time for the same hash. With weights 1 and 3 the
// sum is 4: hash 6 leaves 2, which is outside 0 to 1 but inside 1 to 4, so variation 1 is picked;
// hash 4 leaves 0 and picks variation 0.
uint32_t TerrainType::PickVariation(uint32_t hash) const {
    const uint32_t n = bladeVariations_;
    // Weights count only when there is one per variation. Otherwise the choice is even: hash 7
    // with 3 variations gives 1. The test for zero avoids a division by zero.
    if (variationWeights_.size() != n) {
        return n == 0 ? hash : hash % n;
    }
    if (variationWeights_.empty()) {
        return 0;
    }
    // Summed as unsigned because overflow then wraps, where a signed sum would be undefined.
    uint32_t sum = 0;
    for (int32_t w : variationWeights_) {
        sum += static_cast<uint32_t>(w);
    }
    // Two divisors need care below: zero, and -1, since the lowest int32_t divided by -1
    // overflows.
    const auto s = static_cast<int32_t>(sum);
    if (s == 0) {
        return 0;
    }
    // A remainder of the hash read as signed: negative for a negative hash, which picks 0.
    const int32_t a = s == -1 ? 0 : static_cast<int32_t>(hash) % s;
    // 64 bits wide, so the running total cannot overflow while adding 32-bit weights.
    int64_t t = 0;
    for (size_t j = 0; j < variationWeights_.size(); ++j) {
        if (t <= a && a < t + variationWeights_[j]) {
            return static_cast<uint32_t>(j);
        }
        t += variationWeights_[j];
    }
    // Reached by negative remainders: with weights 1 and 3, hash 4294967295 reads as -1, leaves -1
    // and lies in no range.
    return 0;
}

// Turns a percentage into an opacity on the 0 to 255 scale: 20 gives 51 and 100 gives 255.
uint32_t TerrainType::GetMinimumOpacity() const {
    return SaturatingCast<uint32_t>(static_cast<float>(minimumBladeOpacity_) * 2.55f);
}

} // namespace GAME
