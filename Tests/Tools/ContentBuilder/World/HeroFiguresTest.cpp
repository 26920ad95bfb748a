// The figures of the heroes a player can make, found through the hero records and read from their
// sources as the builder reads them: each wears hair that rides on its head, covering the crown
// and the back of the skull, and each has a steady point at its chest for the camera to look at.
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"

#include <gtest/gtest.h>
#include <toml++/toml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

namespace GAME {
namespace {

const std::filesystem::path kContent = std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content";

struct Extent {
    Vec3 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec3 high{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest(),
              std::numeric_limits<float>::lowest()};
    bool empty = true;

    void Add(const MeshSourceShape& box) {
        empty = false;
        const Vec3 half = box.size * 0.5f;
        low = {std::min(low.x, box.origin.x - half.x), std::min(low.y, box.origin.y - half.y),
               std::min(low.z, box.origin.z - half.z)};
        high = {std::max(high.x, box.origin.x + half.x), std::max(high.y, box.origin.y + half.y),
                std::max(high.z, box.origin.z + half.z)};
    }
};

/// The source of the figure the hero record wears, read; fails the test when it cannot be.
MeshSource FigureOf(const toml::table& heroes, const std::string& hero) {
    const toml::node_view record = heroes[hero];
    std::string mesh = record["mesh"].value_or(std::string());
    if (mesh.empty() && record["_parent"]) {
        mesh = heroes[record["_parent"].value_or(std::string())]["mesh"].value_or(std::string());
    }
    EXPECT_TRUE(mesh.ends_with(".msh")) << hero << " wears " << mesh;
    const std::filesystem::path source = kContent / "Resource" / (mesh.substr(0, mesh.size() - 4) + ".mesh");
    std::ifstream in(source);
    std::stringstream text;
    text << in.rdbuf();
    MeshSource figure;
    SourceError error;
    EXPECT_TRUE(ParseMeshSource(text.str(), figure, error)) << source << ": " << error.ToString();
    return figure;
}

TEST(HeroFigures, EachHeroWearsHairOnItsHeadAndHasAPointAtItsChestForTheCamera) {
    const toml::table heroes = toml::parse_file((kContent / "Records" / "Creature" / "PC.toml").string());
    for (const char* hero : {"FemalePC01", "MalePC01"}) {
        SCOPED_TRACE(hero);
        const MeshSource figure = FigureOf(heroes, hero);
        Extent head;
        Extent hair;
        Extent whole;
        for (const MeshSourceShape& shape : figure.shapes) {
            if (shape.kind != MeshShapeKind::Box) {
                continue;
            }
            whole.Add(shape);
            if (shape.bone == "Head" && shape.material == "skin") {
                head.Add(shape);
            }
            if (shape.material == "hair") {
                EXPECT_EQ(shape.bone, "Head") << "hair that rides on another bone leaves the head when it turns";
                hair.Add(shape);
            }
        }
        ASSERT_FALSE(head.empty) << "a head of skin on the head bone";
        ASSERT_FALSE(hair.empty) << "hair";
        EXPECT_GT(hair.high.y, head.high.y) << "the hair covers the crown";
        EXPECT_LE(hair.low.x, head.low.x) << "from side";
        EXPECT_GE(hair.high.x, head.high.x) << "to side";
        EXPECT_LT(hair.low.z, head.low.z) << "and the back of the head";

        const auto camera = std::find_if(figure.attachPoints.begin(), figure.attachPoints.end(),
                                         [](const MeshSourceAttachPoint& point) { return point.name == "Camera"; });
        ASSERT_NE(camera, figure.attachPoints.end()) << "the point the camera looks at";
        EXPECT_EQ(camera->bone, "") << "fixed to the figure, so the view does not bob with a stride";
        EXPECT_GT(camera->origin.y, 0.4f * whole.high.y) << "above the hips";
        EXPECT_LT(camera->origin.y, 0.65f * whole.high.y) << "below the shoulders";
    }
}

} // namespace
} // namespace GAME
