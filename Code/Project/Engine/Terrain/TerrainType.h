// One ground material that terrain layers paint: its ground and bump textures, the grass that
// grows on it, its colour on the minimap and its surface code. Made by the object manager from a
// record when a terrain creates a layer, owned by that layer and destroyed with it. Main thread,
// except creation and LoadFromRecord, which may run on the level loading thread.
#pragma once

#include "Engine/Objects/Object.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;

/// Surface codes of the ground (exact, case-sensitive record strings).
enum class SurfaceType : int32_t {
    Unwalkable = 0,
    Grass = 1,
    Dirt = 2,
    Sand = 3,
    Snow = 4,
    Stone = 5,
    Wood = 6,
    Water = 7,
    None = 100,
};

/// The code of a "surfaceType" record string; None for anything else.
SurfaceType SurfaceTypeFromName(const std::string& name);

class TerrainType : public Object {
    GAME_DECLARE_CLASS(TerrainType)
public:
    /// Shader level above which the bump textures are loaded.
    static constexpr int32_t kBumpShaderLevel = 4;

    TerrainType() = default;
    ~TerrainType() override;

    void Load(const LoadTable& record) override;

    /// Ground, bump (above shader level 4) and blade textures, loaded at once.
    void LoadTextures();
    /// Releases the bump textures and loads them again when the shader level allows.
    void RefreshBumpTextures();
    /// Asks the resource loader for every texture, urgently; nothing when not primary.
    void QueueTextureLoads(bool primary);
    /// "baseTexture" and "bumpTexture" on the shader when the type has them.
    void ApplyGroundTextures(GraphicsShader2& shader) const;
    /// "baseTexture" from the blade texture, then "bladeHeight".
    void ApplyGrassParameters(GraphicsShader2& shader) const;
    /// A blade variation for a hash value, by the variation weights.
    uint32_t PickVariation(uint32_t hash) const;
    /// The smallest layer opacity (0..255) that carries a blade.
    uint32_t GetMinimumOpacity() const;

    GraphicsTexture* GetBladeTexture() const { return bladeTexture_; }
    uint32_t GetBladeVariations() const { return bladeVariations_; }
    uint32_t GetBladeSpacing() const { return bladeSpacing_; }
    float GetBladeWidth() const { return bladeWidth_; }
    float GetBladeHeight() const { return bladeHeight_; }
    SurfaceType GetSurfaceType() const { return surfaceType_; }
    const std::array<float, 4>& GetMinimapColor() const { return minimapColor_; }
    const std::vector<GraphicsTexture*>& GetBaseTextures() const { return baseTextures_; }
    const std::vector<GraphicsTexture*>& GetBumpTextures() const { return bumpTextures_; }
    const std::string& GetActorName() const { return actorName_; }

    /// Settable for tests of the grass that run without textures on disk.
    void SetBladeTexture(GraphicsTexture* texture) { bladeTexture_ = texture; }

private:
    void ReleaseBumpTextures();
    void LoadBumpTexture();

    std::array<float, 4> minimapColor_{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<GraphicsTexture*> baseTextures_;
    std::vector<GraphicsTexture*> bumpTextures_;
    std::vector<int32_t> variationWeights_;
    std::vector<float> variationClumpiness_;
    std::vector<float> noiseScale_;
    GraphicsTexture* bladeTexture_ = nullptr;
    int32_t minimumBladeOpacity_ = 0;
    uint32_t bladeSpacing_ = 0;
    uint32_t bladeVariations_ = 1;
    float bladeWidth_ = 1.0f;
    float bladeHeight_ = 1.5f;
    SurfaceType surfaceType_ = SurfaceType::None;
    std::string groundTextureName_;
    std::string bumpMapName_;
    std::string bladeTextureName_;
    std::string actorName_;
};

} // namespace GAME
