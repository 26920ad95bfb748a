// The navigation the builder bakes over a grid-built level of the crypt's own piece set: two rooms
// of three by three cells with a gap in the wall between them. Walkers go round the wall through
// the gap, an obstacle standing in their way beyond it is walked round, and with the gap closed
// there is no way into the other room.
#include "Engine/Level/GridRegion.h"
#include "Engine/Navigation/DynamicObstacle.h"
#include "Engine/Navigation/Path.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/World/Region.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Support/ArzFixture.h"
#include "Tools/ContentBuilder/Navigation/NavigationBaker.h"
#include "Tools/ContentBuilder/World/GridWriter.h"
#include "Tools/ContentBuilder/World/MeshWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string_view>

namespace GAME {
namespace {

using Testing::FloatBits;
using Testing::NavigationWorld;

// SetUp turns the piece set's text record into an in-memory archive and parses the piece meshes it
// names. Build then lays walls on a grid, collects the triangles, bakes them and registers the
// result, after which a test can ask for paths and measure them with WalkAlong. PathFinder and the
// object manager's table depot are shared by the whole process and are handed pointers to fixture
// members, so TearDown has to detach both.
constexpr const char* kPieces = "records\\underground\\egypt\\egyptcrypt.dbr";
// World units per cell. The dividing wall at cell corner x 3 is thus at x 12, the doorway spans z
// 4 to 8, and the rooms end at z 12.
constexpr float kSpacing = 4.0f;

// A file that cannot be opened yields an empty string, which the callers check for.
std::string ReadContent(const std::string& relative) {
    std::ifstream in(std::filesystem::path(OSKA_TEST_SOURCE_DIR) / "Content" / relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class CryptNavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world_.Ok());
        // The crypt's piece set as it ships: its record's piece names, and its piece meshes.
        const std::string record = ReadContent("Records/Underground/Egypt.toml");
        ASSERT_FALSE(record.empty());
        Testing::ArzBuilder arz;
        Testing::RecordBytes bytes;
        // Strings are stored as type 2 through arz.Str, floats as type 1 through their raw bits.
        bytes.Entry(2, arz.Str("Class"), {arz.Str("GridSystem")});
        for (const char* axis : {"cellSpacingX", "cellSpacingY", "cellSpacingZ"}) {
            bytes.Entry(1, arz.Str(axis), {FloatBits(kSpacing)});
        }
        // Every line of the form wallPieceName = "mesh".
        const std::string_view text = record;
        // Restarting one character on finds each later occurrence. A match counts only when its
        // whole identifier is followed by exactly the separator, so other mentions of the word are
        // passed over.
        for (size_t at = text.find("wallPiece"); at != std::string_view::npos; at = text.find("wallPiece", at + 1)) {
            size_t end = at;
            while (end < text.size() && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_')) {
                ++end;
            }
            const std::string_view separator = " = \"";
            if (text.substr(end, separator.size()) != separator) {
                continue;
            }
            const size_t meshStart = end + separator.size();
            const size_t meshEnd = text.find('"', meshStart);
            if (meshEnd == std::string_view::npos || meshEnd == meshStart) {
                continue;
            }
            const std::string mesh(text.substr(meshStart, meshEnd - meshStart));
            bytes.Entry(2, arz.Str(std::string(text.substr(at, end - at))), {arz.Str(mesh)});
            ASSERT_TRUE(LoadPiece(mesh));
        }
        // pieces_ is keyed by mesh, so this counts different meshes, not names. It also catches a
        // change in the record's layout that would leave the scan with few matches.
        ASSERT_GE(pieces_.size(), 30u);
        arz.Add(kPieces, bytes);
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    // Drops the last four characters of the name, so "a/wall.msh" is read from
    // Resource/a/wall.mesh. It reports with ADD_FAILURE because ASSERT macros need a function
    // returning void.
    bool LoadPiece(const std::string& mesh) {
        const std::string stem = mesh.substr(0, mesh.size() - 4);
        const std::string text = ReadContent("Resource/" + stem + ".mesh");
        SourceError error;
        MeshSource source;
        if (text.empty() || !ParseMeshSource(text, source, error)) {
            ADD_FAILURE() << mesh << ": " << error.message;
            return false;
        }
        pieces_[mesh] = std::move(source);
        return true;
    }
    // Runs even when an assertion in SetUp has failed, hence the flag. The finder must let go of
    // mesh_ before it is cleared, and the depot of archive_ before the fixture is destroyed.
    void TearDown() override {
        if (registered_) {
            PathFinder::Get().RemoveRecastMesh(&mesh_);
            mesh_.Clear();
        }
        grid_.reset();
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
    }

    /// Rooms at cells x 0..2 and 3..5, z 0..2; the edge from corner (3, 1) to (3, 2) open when asked.
    void Build(bool doorway) {
        grid_ = std::make_unique<GridRegion>(world_.A());
        grid_->SetGridSystem(kPieces);
        grid_->SetSize(6, 1, 3);
        // The lattice has two steps per cell: even indices are corners, odd ones lie between. Both
        // ends are included, so wall(3, 0, 3, 3) sets i = 6 for k = 0 to 6. The loops fill a
        // rectangle, so only straight walls along an axis come out as lines.
        auto wall = [this](int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
            for (int32_t i = 2 * std::min(x0, x1); i <= 2 * std::max(x0, x1); ++i) {
                for (int32_t k = 2 * std::min(z0, z1); k <= 2 * std::max(z0, z1); ++k) {
                    grid_->SetLatticeValue(i, 0, k, 1);
                }
            }
        };
        wall(0, 0, 6, 0);
        wall(0, 3, 6, 3);
        wall(0, 0, 0, 3);
        wall(6, 0, 6, 3);
        wall(3, 0, 3, 3);
        if (doorway) {
            // k = 3 is the middle of the edge between corners k = 2 and k = 4, whose posts stay.
            // This must follow the wall calls, which would set it again.
            grid_->SetLatticeValue(6, 0, 3, 0);
        }
        NavigationBakeInput input;
        input.regions.push_back({world_.A()->GetId(), {0, 0, 0}});
        std::string error;
        ASSERT_TRUE(AddGridTriangles(
            *grid_, ObjectManager::Instance().GetLoadTable(kPieces),
            [this](const std::string& name) {
                const auto found = pieces_.find(name);
                return found != pieces_.end() ? &found->second : nullptr;
            },
            0, input, error))
            << error;
        BinaryWriter writer(1024);
        ASSERT_TRUE(BakeNavigation(input, writer, error)) << error;
        // Reading the baked bytes back puts the stored format under test along with the bake.
        MemoryReader reader(writer.GetData(), writer.GetSize());
        ASSERT_TRUE(mesh_.Read(reader));
        PathFinder::Get().AddRecastMesh(&mesh_);
        registered_ = true;
    }

    // crossingZ stays NaN if the wall is never crossed, and NaN fails both range checks in the
    // tests.
    struct Walk {
        float length = 0.0f;
        float crossingZ = NAN;           ///< z where the walk crosses the wall between the rooms
        float lowestZPastX16 = INFINITY; ///< the nearest the walk comes to z 0 over x 16..18
        Vec3 end;
    };
    static Walk WalkAlong(Path& path) {
        Walk walk;
        WorldVec3 position = path.GetPosition();
        Vec3 direction;
        Vec3 previous = position.GetRegionPosition();
        // A bound of 4000 steps of 0.25, 1000 units, ends the loop even if a path never reports
        // its end.
        for (int step = 0; step < 4000; ++step) {
            const float left = path.Advance(position, direction, 0.25f);
            const Vec3 p = position.GetRegionPosition();
            // Height is ignored: lengths are measured in the ground plane.
            walk.length += std::hypot(p.x - previous.x, p.z - previous.z);
            // Only the first crossing is kept, taken at the first sample past x 12.
            if ((previous.x < 12.0f) != (p.x < 12.0f) && std::isnan(walk.crossingZ)) {
                walk.crossingZ = p.z;
            }
            // The band is 2 wide and a step at most 0.25, so a walk passing through it is sampled
            // several times.
            if (p.x > 16.0f && p.x < 18.0f) {
                walk.lowestZPastX16 = std::min(walk.lowestZPastX16, p.z);
            }
            previous = p;
            // Distance left over means the path has ended. The check comes last so that the final,
            // shorter step is still counted.
            if (left > 0.0f) {
                break;
            }
        }
        walk.end = previous;
        return walk;
    }

    // Declared first and so destroyed last, as grid_ is built on its region.
    NavigationWorld world_;
    DatabaseArchive archive_;
    std::unique_ptr<GridRegion> grid_;
    std::map<std::string, MeshSource> pieces_;
    PathMeshRecast mesh_;
    bool registered_ = false;
};

TEST_F(CryptNavigationTest, APathLeadsThroughTheDoorwayAndRoundAnObstacle) {
    Build(true);
    const WorldVec3 from(world_.A(), {2.0f, 0.0f, 2.0f});
    const WorldVec3 to(world_.A(), {22.0f, 0.0f, 2.0f});
    for (int size = 0; size < 3; ++size) {
        SCOPED_TRACE(size);
        std::unique_ptr<Path> path(PathFinder::Get().FindPath(size, from, to));
        ASSERT_TRUE(path);
        const Walk walk = WalkAlong(*path);
        EXPECT_GT(walk.crossingZ, 4.0f);
        EXPECT_LT(walk.crossingZ, 8.0f);
        EXPECT_NEAR(walk.end.x, 22.0f, 0.1f);
        EXPECT_NEAR(walk.end.z, 2.0f, 0.1f);
        // The doorway's near post keeps the walker a radius above z 4.25: longer than the
        // straight 20.
        EXPECT_GT(walk.length, 20.5f);
        // Crossing at z 4.75, for example, gives 2 * hypot(10, 2.75), about 20.7; a wide detour
        // would exceed 22.
        EXPECT_LT(walk.length, 22.0f);
    }
    // A crate in the second room, across the line from the doorway to the goal.
    OrientedBox crate;
    // Covers x 16 to 18 and z -0.5 to 8.5. It reaches past the wall at z 0, leaving only the far
    // side open.
    crate.center = {17.0f, 1.0f, 4.0f};
    crate.half = {1.0f, 1.0f, 4.5f};
    DynamicObstacle obstacle;
    obstacle.SetBox(world_.A(), crate);
    obstacle.Add();
    ASSERT_TRUE(obstacle.IsRegistered());
    // The search below must see the crate, so the update comes after Add and before FindPath.
    mesh_.Update(0.1f);
    std::unique_ptr<Path> path(PathFinder::Get().FindPath(1, from, to));
    ASSERT_TRUE(path);
    const Walk walk = WalkAlong(*path);
    EXPECT_GT(walk.crossingZ, 4.0f);
    EXPECT_LT(walk.crossingZ, 8.0f);
    EXPECT_NEAR(walk.end.x, 22.0f, 0.1f);
    // Round the crate's far end at z 8.5, back down to the goal.
    EXPECT_GT(walk.lowestZPastX16, 8.5f);
    // Straight lines by way of (16, 8.5) and (18, 8.5) add up to about 15.4 + 2 + 7.6 = 25.
    EXPECT_GT(walk.length, 24.0f);
    obstacle.Remove();
    mesh_.Update(0.1f);
}

TEST_F(CryptNavigationTest, AClosedWallGivesNoWayIntoTheOtherRoom) {
    Build(false);
    std::unique_ptr<Path> path(PathFinder::Get().FindPath(1, WorldVec3(world_.A(), {2.0f, 0.0f, 2.0f}),
                                                          WorldVec3(world_.A(), {22.0f, 0.0f, 2.0f})));
    // No path at all passes too; a path that is returned must stop short of the wall at x 12.
    if (path) {
        const Walk walk = WalkAlong(*path);
        EXPECT_LT(walk.end.x, 12.0f) << "the walk must end in the first room";
    }
}

} // namespace
} // namespace GAME
