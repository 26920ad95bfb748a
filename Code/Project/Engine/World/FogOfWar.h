// A region's map of what the player has seen: a grid of bytes over the region's ground (x and z),
// 255 where nothing has been seen and lower where the player has been, with a texture that the
// map windows draw. Row r holds the local z band height − 1 − r, so row 0 is the far edge.
// Stored per character in a .fow file. Owned by its region; the explored map is shared with the
// region's fog saving thread and used only under the region's fog lock. Textures are made and
// released on the main thread.
#pragma once

#include "Utility/Math/Vector.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GAME {

class RenderTexture;

class FogOfWar {
public:
    static constexpr int kMinSize = 16;
    static constexpr int kMaxSize = 512;
    static constexpr float kRevealRadius = 30.0f;

    FogOfWar();
    virtual ~FogOfWar();
    FogOfWar(const FogOfWar&) = delete;
    FogOfWar& operator=(const FogOfWar&) = delete;

    /// Sizes the grid to the smallest powers of two (16 to 512) not below the extents, every cell
    /// 255; answers whether a texture exists.
    bool Init(int extentX, int extentZ);
    /// Brightens a circle of 30 units around the region-local position; cells never darken.
    void Reveal(Vec3 local);
    /// True where the cell is above 150, or where the position's cell index falls outside the grid
    /// (the index is linear, so a column past the right edge reads the next row).
    bool IsFogged(Vec3 local) const;
    /// Writes the .fow file, its check word the CRC-32 of the rest, in place of the old one in one
    /// step; a write that fails is logged and leaves the old file.
    void Save(const std::string& path) const;
    /// Takes the file's grid when it is sound (its check word the CRC-32 of the rest, or 1 in files
    /// of earlier builds); otherwise logs the damage and keeps what the map held.
    void Load(const std::string& path);

    /// Replaces the texture with a new width × height one holding the cells; none is made while
    /// the engine has no render device (tool mode, no graphics engine).
    void CreateTexture();
    /// Uploads the cells into the existing texture; the map windows call it before drawing.
    void UpdateTexture();
    RenderTexture* GetTexture() const { return texture_.get(); }
    /// Gives the texture back to the render device (the device was lost, or the map goes away).
    void ReleaseTexture();
    /// Makes the texture again when there are cells.
    void RestoreTexture();

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    float GetScaleX() const { return scaleX_; }
    float GetScaleZ() const { return scaleZ_; }
    /// The cell of column c and row r.
    uint8_t GetCell(int c, int r) const { return cells_[static_cast<size_t>(c + width_ * r)]; }
    const std::vector<uint8_t>& GetCells() const { return cells_; }

private:
    std::unique_ptr<RenderTexture> texture_;
    std::vector<uint8_t> cells_;
    int width_ = 0;
    int height_ = 0;
    float scaleX_ = 0.0f;
    float scaleZ_ = 0.0f;
};

} // namespace GAME
