// A text skin: named rectangles on textures, read from a ".uis" file such as "DropBoxSkin.uis".
// Drop boxes and scroll bars each own one and draw their frames from its areas ("DropBoxTL",
// "DropBoxTM", ... "DropBoxBR" make a drop box's nine-part frame). A skin is read whole when it is
// made and not changed afterwards. Main thread.
//
// A skin file is a sequence of blocks
//     Area { name = "DropBoxTL"  bitmap = "UI/Skins/DropBox.tex"  region = (0, 0, 32, 16) }
// where the separator after each key is not checked, and blanks and comments may stand anywhere.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace GAME {

class GraphicsTexture;

/// How skins take and give back their textures. The graphics engine, which lies above this
/// layer, hands them in when it starts and takes them back when it ends; without them an area
/// holds no texture.
struct SkinTextureCallbacks {
    GraphicsTexture* (*load)(const std::string& fileName) = nullptr;
    void (*unload)(GraphicsTexture* texture) = nullptr;
};
void SetSkinTextureCallbacks(const SkinTextureCallbacks& callbacks);

/// One named rectangle of a skin.
struct SkinArea {
    /// File name of the texture the rectangle lies on.
    std::string bitmap;
    /// That texture, held for the life of the skin (null without the graphics engine).
    GraphicsTexture* texture = nullptr;
    /// Source rectangle in pixels of that texture; all 0 when the block gives no valid region.
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class InterfaceSkin {
public:
    /// An empty skin.
    InterfaceSkin() = default;
    /// Creates the skin and reads `fileName` through the game's file system.
    explicit InterfaceSkin(std::string_view fileName);
    virtual ~InterfaceSkin();

    InterfaceSkin(const InterfaceSkin&) = delete;
    InterfaceSkin& operator=(const InterfaceSkin&) = delete;

    /// Reads a skin file into the areas. False when the file cannot be opened, its bytes cannot be
    /// read, or an "Area" is not followed by "{" (the areas read before stay); an empty file is
    /// read successfully.
    bool Load(std::string_view fileName);

    /// The area of that name, or null.
    const SkinArea* GetArea(std::string_view name) const;

    size_t GetAreaCount() const { return areas_.size(); }

private:
    bool ReadText(std::string_view text);

    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::unique_ptr<SkinArea>, NameHash, std::equal_to<>> areas_;
};

} // namespace GAME
