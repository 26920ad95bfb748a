// The two appearance layers a character may wear instead of its own look: a vestment, which wins,
// and clothing under it. Each layer is a mesh with an optional base and bump texture; with neither
// layer the character shows the mesh and textures of its own record. Every Character owns one;
// the miscellaneous armour items set and clear the layers as they are equipped and taken off.
// Main thread only.
#pragma once

#include <string>

namespace GAME {

class Character;

class GarmentManager {
public:
    GarmentManager() = default;
    virtual ~GarmentManager() = default;

    /// Stores the clothing layer, then applies the winning layer.
    virtual void SetClothing(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);
    /// Stores the vestment layer (three empty names clear it), then applies the winning layer.
    virtual void SetVestment(Character& character, const std::string& mesh, const std::string& baseTexture,
                             const std::string& bumpTexture);
    /// Shows the vestment when it has a mesh, else the clothing when it has one, else the
    /// record's own look. An empty texture of the winning layer leaves that texture as it was.
    virtual void Apply(Character& character);

    const std::string& GetVestmentMesh() const { return vestment_.mesh; }
    const std::string& GetClothingMesh() const { return clothing_.mesh; }

private:
    struct Layer {
        std::string mesh;
        std::string baseTexture;
        std::string bumpTexture;
    };
    /// Puts a layer with a mesh on the character; false for a layer without one.
    static bool Wear(Character& character, const Layer& layer);

    Layer vestment_;
    Layer clothing_;
};

} // namespace GAME
