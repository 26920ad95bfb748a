// Maps: each folder below Content/Maps holds a layout (*.layout, described in World/MapWriter.h)
// and the level descriptions of its regions: outdoor ground (*.level, World/LevelWriter.h) or a
// grid-built level (*.grid, World/GridWriter.h). The kind writes every region's level through the
// engine's own level, bakes one navigation mesh over the ground of all outdoor regions, so that
// paths cross region borders, and one over each grid's pieces, which paths enter through its
// gates; it links each gate (a grid entrance or a doorway cell)
// with the gate of the same name in another region, and packs the map file at the path
// the layout gives: "Levels/World/World01.map" becomes entry "world/world01.map" of
// Resource/levels.arc, where the game's file system finds it.
//
// Levels name records (terrain layers, placed entities) that the engine creates while the level is
// read, so this kind runs after the record kind and reads the database it built.
#pragma once

#include "ContentBuilder.h"

namespace GAME {

class MapKind : public ContentKind {
public:
    static constexpr std::string_view kSourceFolder = "Maps";
    static constexpr std::string_view kLayoutExtension = ".layout";
    static constexpr std::string_view kLevelExtension = ".level";
    static constexpr std::string_view kGridExtension = ".grid";
    /// The archive mount the maps are packed below.
    static constexpr std::string_view kMount = "Resource";

    std::string_view GetName() const override { return "maps"; }
    void Build(ContentBuild& build) override;
};

} // namespace GAME
