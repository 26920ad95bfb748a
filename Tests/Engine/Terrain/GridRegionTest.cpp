// Grid-built levels: the piece set's wall-piece matching, the grid arrays, and a grid region read
// from hand-assembled level bytes, with its cells placed, hit by rays and boxes, a doorway cell's
// portal taking its stored ids, and the level written back. Also the grid entrance, the ground
// piece that keeps a portal in its region while it is placed.
#include "Engine/Level/GridRegion.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Grid.h"
#include "Engine/Level/GridSystem.h"
#include "Engine/Level/Level.h"
#include "Engine/Level/SectorMap.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/TableDepot.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/Terrain/GridEntrance.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/Engine/ProcessEngine.h"
#include "Tests/Support/GameFolder.h"
#include "Tests/Support/GridPieces.h"
#include "Tests/Support/LogCapture.h"
#include "Tools/ContentBuilder/World/GridWriter.h"
#include "Tools/ContentBuilder/World/SectorSource.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Bytes/MemoryReader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace GAME {
namespace {

using Testing::Bytes;
using Testing::FloatBits;
using Testing::GridBody;
using Testing::GridLevel;
using Testing::PieceMesh;

constexpr const char* kCrypt = "records\\crypt.dbr";

// Provides a crypt record with cells of 2 x 3 x 2 and two loadable features, a slab and a doorway
// with a portal. The levels are declared after the regions, engine and archive they refer to, so
// they are destroyed before them even if TearDown does not clear them.
class GridLevelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from a new object manager, so records and objects of an earlier test cannot
        // answer for this one's archive.
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        folder_.Write("meshes/slab.msh", PieceMesh(false));
        folder_.Write("meshes/door.msh", PieceMesh(true));
        Testing::ArzBuilder arz;
        // Only five wall pieces are named, and their mesh files are not written: the tests compare
        // the names of the chosen pieces and do not need their shapes. The three feature names end
        // in an empty one, to see it dropped.
        arz.Add(kCrypt, Testing::RecordBytes()
                            .Entry(2, arz.Str("Class"), {arz.Str("GridSystem")})
                            .Entry(1, arz.Str("cellSpacingX"), {FloatBits(2.0f)})
                            .Entry(1, arz.Str("cellSpacingY"), {FloatBits(3.0f)})
                            .Entry(1, arz.Str("cellSpacingZ"), {FloatBits(2.0f)})
                            .Entry(1, arz.Str("minWallOpacity"), {FloatBits(0.25f)})
                            .Entry(2, arz.Str("wallPieceBaseN"), {arz.Str("meshes/base_n.msh")})
                            .Entry(2, arz.Str("wallPieceMidN"), {arz.Str("meshes/mid_n.msh")})
                            .Entry(2, arz.Str("wallPieceMidF"), {arz.Str("meshes/mid_f.msh")})
                            .Entry(2, arz.Str("wallPieceMidI"), {arz.Str("meshes/mid_i.msh")})
                            .Entry(2, arz.Str("wallPieceMidO"), {arz.Str("meshes/mid_o.msh")})
                            .Entry(2, arz.Str("feature"),
                                   {arz.Str("meshes/slab.msh"), arz.Str("meshes/door.msh"), arz.Str("")}));
        arz.Add("records\\door.dbr", Testing::RecordBytes()
                                         .Entry(2, arz.Str("Class"), {arz.Str("GridEntrance")})
                                         .Entry(2, arz.Str("mesh"), {arz.Str("meshes/door.msh")}));
        arz.Add("records\\slab.dbr", Testing::RecordBytes()
                                         .Entry(2, arz.Str("Class"), {arz.Str("GridEntrance")})
                                         .Entry(2, arz.Str("mesh"), {arz.Str("meshes/slab.msh")}));
        // Without any keys but its class, this record shows the defaults of a grid system. The
        // next one has a class that is no grid system and must be refused where a piece set is
        // asked for.
        arz.Add("records\\bare.dbr", Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("GridSystem")}));
        arz.Add("records\\other.dbr", Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Object")}));
        ASSERT_TRUE(archive_.Load(arz.Build(), false));
        ObjectManager::Instance().GetTableDepot().SetArchive(&archive_);
    }
    // Unloading takes the levels' portals out of their regions and must come before the levels are
    // deleted. A test that unloads a level itself also removes it from levels_, so that it is not
    // unloaded a second time here.
    void TearDown() override {
        for (auto& level : levels_) {
            level->Unload(false);
        }
        levels_.clear();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::DeleteInstance();
    }
    // Reads and finishes a level, and keeps it for TearDown. The returned reference stays valid
    // when levels_ grows, because the vector moves only the owning pointers. The check is an
    // EXPECT since a function that returns a value cannot use ASSERT.
    Level& ReadLevel(Region& region, const Bytes& bytes) {
        levels_.push_back(std::make_unique<Level>(&region));
        Level& level = *levels_.back();
        EXPECT_TRUE(level.Read(bytes.data.data(), static_cast<uint32_t>(bytes.Size()), false));
        level.PostLoad(false);
        return level;
    }
    // Gives the file name of the cell's piece, or an empty string if the cell, its instance or the
    // mesh is missing, so a comparison fails instead of crashing.
    std::string MeshName(const GridRegion::Cell* cell) const {
        return cell != nullptr && cell->GetMeshInstance() != nullptr && cell->GetMeshInstance()->GetMesh() != nullptr
                   ? cell->GetMeshInstance()->GetMesh()->GetFileName()
                   : "";
    }

    Testing::ProcessEngine processEngine_;
    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
    DatabaseArchive archive_;
    Region region_{AABB{{8, 0, 8}, {8, 20, 8}}};
    // A second region for levels read back from written bytes, whose portals would otherwise mix
    // with those of the first.
    Region otherRegion_{AABB{{8, 0, 8}, {8, 20, 8}}};
    std::vector<std::unique_ptr<Level>> levels_;
};

/// Two cells along x on one floor: a slab at a quarter turn, then a doorway.
Bytes TwoCellPayload(bool withUnknownChunk, bool withEntrance) {
    // The lattice has 2n + 1 points along x and z and one layer for each floor: (2 x 2 + 1) x 1 x
    // (2 x 1 + 1) = 15.
    const std::vector<int8_t> lattice(15, 0);
    // Pairs of feature number and quarter turns, with numbers counted from 1: {1, 1} is the slab
    // turned once, {2, 0} the doorway unturned.
    const std::vector<int8_t> features = {1, 1, 2, 0};
    Bytes payload;
    payload.I32(2).Chunk(1, GridBody(kCrypt, 2, 1, 1, lattice, features).data);
    if (withUnknownChunk) {
        // It stands between the two known chunks, so the reader must step over exactly its five
        // bytes to find the entrances.
        payload.Chunk(7, {9, 9, 9, 9, 9});
    }
    if (withEntrance) {
        Bytes entrances;
        // The count, then for each record twelve id words and the three cell coordinates, 60 bytes
        // in all.
        entrances.U32(3);
        // Ids as words 0 to 3; the region id in stored order; then the cell.
        entrances.U32(11).U32(12).U32(13).U32(14).U32(21).U32(22).U32(23).U32(24).U32(31).U32(32).U32(33).U32(34);
        entrances.I32(1).I32(0).I32(0);
        // Outside the grid, and on a cell without a portal: both ignored.
        entrances.U32(5).U32(5).U32(5).U32(5).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
        // The cells along x are 0 and 1, so 2 is just past the end.
        entrances.I32(2).I32(0).I32(0);
        entrances.U32(6).U32(6).U32(6).U32(6).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
        entrances.I32(0).I32(0).I32(0);
        payload.Chunk(2, entrances.data);
    }
    return payload;
}

TEST(GridTest, ResizingMovesFloorsUpAndKeepsColumns) {
    const auto filled = [] {
        Grid<int> grid;
        grid.Resize(2, 2, 2, 0);
        for (int z = 0; z < 2; ++z) {
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < 2; ++x) {
                    // The value spells out its own place, so a moved cell can be recognised: (1,
                    // 1, 1) holds 100 + 10 + 1 + 1 = 112. The added 1 keeps cell (0, 0, 0) apart
                    // from the fill value 0.
                    grid.At(x, y, z) = 100 * x + 10 * y + z + 1;
                }
            }
        }
        return grid;
    };
    Grid<int> grid = filled();
    Grid<int> taller = filled();
    // A new floor enters at the bottom and the old ones move up by one: what was at y 0 is found
    // at y 1, and y 0 holds the fill value.
    ASSERT_TRUE(taller.Resize(2, 3, 2, -1));
    for (int z = 0; z < 2; ++z) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(taller.At(x, 0, z), -1);
            EXPECT_EQ(taller.At(x, 1, z), 100 * x + z + 1);
            EXPECT_EQ(taller.At(x, 2, z), 100 * x + 10 + z + 1);
        }
    }
    // Shrinking drops the top floor and does not undo the growth: the filled floor stays at y 0,
    // and y 1 keeps the original ground floor, whose (1, 0, 1) is 100 + 0 + 1 + 1 = 102.
    ASSERT_TRUE(taller.Resize(2, 2, 2, -1));
    EXPECT_EQ(taller.At(1, 0, 1), -1);
    EXPECT_EQ(taller.At(1, 1, 1), 102);

    // With the number of floors unchanged, the cells keep their coordinates although the sides
    // grow; only the new cells take the fill value.
    ASSERT_TRUE(grid.Resize(3, 2, 3, 7));
    EXPECT_EQ(grid.At(1, 1, 1), 112);
    EXPECT_EQ(grid.At(2, 0, 0), 7);
    EXPECT_EQ(grid.At(0, 0, 2), 7);

    // A refused size empties the grid instead of leaving the old contents in place.
    EXPECT_FALSE(grid.Resize(-1, 2, 2, 0));
    EXPECT_EQ(grid.GetSizeX(), 0);
    // 2^14 cubed is 2^42 cells, more than a 32-bit count holds; the next product, about 2^93, is
    // too large even for 64 bits.
    EXPECT_FALSE(grid.Resize(1 << 14, 1 << 14, 1 << 14, 0));
    EXPECT_FALSE(grid.Resize(INT32_MAX, INT32_MAX, INT32_MAX, 0));
    // One side of zero makes the product zero, so this is an accepted, empty grid however large
    // the other side is.
    EXPECT_TRUE(grid.Resize(INT32_MAX, 0, 2, 0));
    EXPECT_TRUE(grid.IsEmpty());
}

TEST_F(GridLevelTest, WallPiecesMatchUnderTheQuarterTurnThatFits) {
    GridSystem* system = ObjectManager::Instance().CreateObjectFromFile<GridSystem>(kCrypt);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetCellSpacing(), (Vec3{2, 3, 2}));
    EXPECT_FLOAT_EQ(system->GetMinWallOpacity(), 0.25f);
    // The empty feature name loads nothing and is dropped.
    ASSERT_EQ(system->GetNumFeatures(), 2);
    EXPECT_EQ(std::string(system->GetFeature(1)->GetFileName()), "meshes/door.msh");
    EXPECT_EQ(system->GetFeature(2), nullptr);
    // The table has fifteen patterns whether or not the record names meshes for them; the bare
    // record below has as many.
    ASSERT_EQ(system->GetWallPieces().size(), 15u);

    struct Case {
        const char* corners;
        const char* edges;
        bool base;
        const char* mesh;
        int rotation;
    };
    // The flag chooses between the base and the mid form of a pattern. A single set corner is
    // mid_f's pattern wherever it stands, and only the turn differs: 3 for the second corner, 1
    // for the fourth. An edge given as x or 2 does not count as a wall, so four set corners with
    // edges of 2 give mid_o and not mid_n.
    const Case cases[] = {
        {"1111", "1111", true, "meshes/base_n.msh", 0}, {"1111", "1111", false, "meshes/mid_n.msh", 0},
        {"0100", "xxxx", false, "meshes/mid_f.msh", 3}, {"0001", "xxxx", false, "meshes/mid_f.msh", 1},
        {"0000", "xxxx", false, "meshes/mid_i.msh", 0}, {"1111", "2222", false, "meshes/mid_o.msh", 0},
    };
    for (const Case& c : cases) {
        // Starting at -1 shows that the call writes the turn even when it is 0.
        int rotation = -1;
        GraphicsMesh* mesh = system->FindWallPiece(c.corners, c.edges, c.base, rotation);
        ASSERT_NE(mesh, nullptr) << c.corners << " " << c.edges;
        EXPECT_EQ(std::string(mesh->GetFileName()), c.mesh) << c.corners << " " << c.edges;
        EXPECT_EQ(rotation, c.rotation) << c.corners << " " << c.edges;
    }
    // Pattern 0x11 is no piece's under any turn.
    int rotation = -1;
    EXPECT_EQ(system->FindWallPiece("1000", "1000", false, rotation), nullptr);
    // A failed search also writes the turn, as 0, so the null result and not the turn tells that
    // nothing fits.
    EXPECT_EQ(rotation, 0);

    GridSystem* bare = ObjectManager::Instance().CreateObjectFromFile<GridSystem>("records\\bare.dbr");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetWallPieces().size(), 15u);
    EXPECT_EQ(bare->GetCellSpacing(), (Vec3{8, 8, 8}));
    // Here the pattern does match, but its piece names no mesh. The caller gets null in both
    // cases.
    EXPECT_EQ(bare->FindWallPiece("1111", "1111", true, rotation), nullptr);
    ObjectManager::Instance().DestroyObject(system);
    ObjectManager::Instance().DestroyObject(bare);
}

TEST_F(GridLevelTest, CellsChooseWallPiecesFromTheLatticeAroundThem) {
    GridRegion grid(&region_);
    grid.SetGridSystem(kCrypt);
    // Setting the size already builds the cells: the lattice is filled with 0, and no corners set
    // means mid_i.
    grid.SetSize(1, 1, 1);
    EXPECT_EQ(MeshName(grid.GetCell(0, 0, 0)), "meshes/mid_i.msh");

    // Sets the four corners of cell (0, 0, 0), going round it. Corners lie on even lattice
    // coordinates, edges have one odd coordinate, and the centre has both odd, here (1, 1).
    const auto setCorners = [&](int8_t c0, int8_t c1, int8_t c2, int8_t c3) {
        grid.SetLatticeValue(0, 0, 0, c0);
        grid.SetLatticeValue(2, 0, 0, c1);
        grid.SetLatticeValue(2, 0, 2, c2);
        grid.SetLatticeValue(0, 0, 2, c3);
    };
    setCorners(1, 1, 1, 1);
    // The edges in the same order round the cell, each between two neighbouring corners.
    for (auto [i, k] : {std::pair{1, 0}, {2, 1}, {1, 2}, {0, 1}}) {
        grid.SetLatticeValue(i, 0, k, 1);
    }
    grid.BuildCell(0, 0, 0);
    EXPECT_EQ(MeshName(grid.GetCell(0, 0, 0)), "meshes/mid_n.msh");
    // The centre point chooses the form: any value but 0, such as this 5, asks for the base piece
    // instead of the mid piece.
    grid.SetLatticeValue(1, 0, 1, 5);
    grid.BuildCell(0, 0, 0);
    EXPECT_EQ(MeshName(grid.GetCell(0, 0, 0)), "meshes/base_n.msh");

    // Edges between differing or empty corners do not count, whatever they hold.
    grid.SetLatticeValue(1, 0, 1, 0);
    // The four edges still hold 1 from before. Only corner 1 is set, so each edge touches an empty
    // corner and is left out, and the cell reads as 0100 with edges xxxx: mid_f at turn 3.
    setCorners(0, 1, 0, 0);
    grid.BuildCell(0, 0, 0);
    EXPECT_EQ(MeshName(grid.GetCell(0, 0, 0)), "meshes/mid_f.msh");
    EXPECT_EQ(grid.GetCell(0, 0, 0)->GetRotation(), 3);

    // The piece that fits (pattern 145 at a quarter turn) names no mesh: the cell stays empty.
    grid.SetLatticeValue(1, 0, 0, 1);
    // Corners 0 and 1 now agree, so the edge between them counts, while the other three edges each
    // touch an empty corner and do not.
    setCorners(1, 1, 0, 0);
    grid.BuildCell(0, 0, 0);
    EXPECT_EQ(grid.GetCell(0, 0, 0)->GetMeshInstance(), nullptr);
}

TEST_F(GridLevelTest, AGridLevelPlacesItsCellsAndAnswersRaysAndBoxes) {
    // The second pass has the unknown chunk in the payload, and it must change none of the
    // results.
    for (bool unknown : {false, true}) {
        // Each pass has its own region, so the portal count starts at 0. The region ends with the
        // pass, which is why the level is removed from levels_ at the bottom of the loop.
        Region region{AABB{{8, 0, 8}, {8, 20, 8}}};
        Level& level = ReadLevel(region, GridLevel(TwoCellPayload(unknown, false)));
        GridRegion* grid = level.GetGridRegion();
        ASSERT_NE(grid, nullptr);
        ASSERT_TRUE(level.HasGridRegion());
        EXPECT_EQ(grid->GetSizeX(), 2);
        EXPECT_EQ(grid->GetCellSpacing(), (Vec3{2, 3, 2}));
        EXPECT_FLOAT_EQ(grid->GetMinWallOpacity(), 0.25f);

        const GridRegion::Cell* slab = grid->GetCell(0, 0, 0);
        EXPECT_EQ(MeshName(slab), "meshes/slab.msh");
        EXPECT_EQ(slab->GetRotation(), 1);
        // A piece is placed at the middle of its cell in x and z and at the floor in y: (0 + 0.5)
        // x 2 = 1 here, (1 + 0.5) x 2 = 3 for the doorway.
        EXPECT_EQ(slab->GetMeshInstance()->GetTransform().t, (Vec3{1, 0, 1}));
        // A quarter turn about y takes the mesh's x axis onto -z or +z.
        const Vec3 x = slab->GetMeshInstance()->GetTransform().TransformVector({1, 0, 0});
        EXPECT_NEAR(x.x, 0.0f, 1e-5f);
        EXPECT_NEAR(std::abs(x.z), 1.0f, 1e-5f);
        EXPECT_EQ(MeshName(grid->GetCell(1, 0, 0)), "meshes/door.msh");
        EXPECT_EQ(grid->GetCell(1, 0, 0)->GetMeshInstance()->GetTransform().t, (Vec3{3, 0, 1}));

        // Both collision floors lie inside the nominal box of 2 x 1 x 1 cells.
        const AABB bounds = level.GetBounds();
        EXPECT_EQ(bounds.center, (Vec3{2, 1.5f, 1}));
        EXPECT_EQ(bounds.half, (Vec3{2, 1.5f, 1}));

        RayHit hit;
        // x 3.5 lies in the doorway's cell, which runs from 2 to 4. The collision floor there is
        // at 0.5, so the ray from 5 travels 4.5.
        level.CastRay(Ray{{3.5f, 5, 1.5f}, {0, -1, 0}}, hit, 0, true);
        EXPECT_FLOAT_EQ(hit.distance, 4.5f);
        EXPECT_EQ(hit.point, (Vec3{3.5f, 0.5f, 1.5f}));
        EXPECT_EQ(hit.detail, 3u);
        RayHit miss;
        // A value no hit would give, to show that a miss leaves the point as it was.
        miss.point = {7, 7, 7};
        level.CastRay(Ray{{9, 5, 1}, {0, -1, 0}}, miss, 0, true);
        EXPECT_EQ(miss.distance, kNoHit);
        EXPECT_EQ(miss.point, (Vec3{7, 7, 7}));

        // A box resting on the first floor, given relative to a reference point of (1, 0, 1).
        Contact contacts[16];
        // The box spans y 0.3 to 0.9 and so reaches 0.2 into the floor at 0.5.
        const OrientedBox box(AABB{{0, 0.6f, 0}, {0.3f, 0.3f, 0.3f}});
        const int n = level.CollideBox(nullptr, box, contacts, 16, WorldVec3(&region, {1, 0, 1}), 0, 0);
        ASSERT_GT(n, 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(contacts[i].point.y, 0.5f, 1e-4f);
            // Allows 0 to 0.6, which fits contacts given relative to the reference point like the
            // box itself. In region coordinates they would lie near x 1, from 0.7 to 1.3, and
            // fail.
            EXPECT_NEAR(std::abs(contacts[i].point.x), 0.3f, 0.30001f);
            // The grid is ground and no entity, so its contacts have no owner.
            EXPECT_EQ(contacts[i].owner, nullptr);
        }
        const OrientedBox far(AABB{{20, 0.6f, 0}, {0.3f, 0.3f, 0.3f}});
        EXPECT_EQ(level.CollideBox(nullptr, far, contacts, 16, WorldVec3(&region, {1, 0, 1}), 0, 0), 0);

        std::vector<GraphicsMeshInstance*> found;
        // The box covers x 2.5 to 3.5, inside the second cell, so the slab's piece must not be
        // found.
        grid->GetMeshesInBox(AABB{{3, 0, 1}, {0.5f, 0.5f, 0.5f}}, found);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], grid->GetCell(1, 0, 0)->GetMeshInstance());
        found.clear();
        // No volumes contain nothing; an empty list of volumes does not mean the whole grid.
        grid->GetMeshesInVolumes(found, nullptr, 0);
        EXPECT_TRUE(found.empty());

        // The doorway's portal lives in the region while the level does.
        ASSERT_EQ(region.GetNumPortals(), 1);
        EXPECT_EQ(region.GetPortal(0), grid->GetCell(1, 0, 0)->GetPortal());
        EXPECT_EQ(region.GetPortal(0)->GetPlacement().t, (Vec3{3, 0, 1}));
        EXPECT_EQ(region.GetPortal(0)->GetPolygon().size(), 2u);
        // Unloading alone must take the portal out of the region, while the level object still
        // exists.
        level.Unload(false);
        EXPECT_EQ(region.GetNumPortals(), 0);
        levels_.pop_back();
    }
}

TEST_F(GridLevelTest, EntrancesNameThePortalsAndAreWrittenBack) {
    Level& level = ReadLevel(region_, GridLevel(TwoCellPayload(true, true)));
    GridRegion* grid = level.GetGridRegion();
    ASSERT_NE(grid, nullptr);
    // The records stay listed as they were read, including the two that could not be applied to a
    // portal.
    ASSERT_EQ(grid->GetEntranceRecords().size(), 3u);
    Portal* portal = grid->GetCell(1, 0, 0)->GetPortal();
    ASSERT_NE(portal, nullptr);
    // The twelve words divide into three ids of four: the portal's own, the portal it leads to,
    // and that portal's region.
    EXPECT_EQ(portal->GetId(), UniqueId(11, 12, 13, 14));
    EXPECT_EQ(portal->GetTargetPortalId(), UniqueId(21, 22, 23, 24));
    EXPECT_EQ(portal->GetTargetRegionId(), Guid(31, 32, 33, 34));

    BinaryWriter writer(1024);
    ASSERT_TRUE(level.WriteTo(writer, false));
    Bytes written;
    written.data.assign(writer.GetData(), writer.GetData() + writer.GetSize());
    // Read into the other region, since region_ still holds the first level's portal with the same
    // id.
    Level& copy = ReadLevel(otherRegion_, written);
    GridRegion* again = copy.GetGridRegion();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetGridSystemName(), kCrypt);
    EXPECT_EQ(again->GetSizeX(), 2);
    EXPECT_EQ(again->GetSizeY(), 1);
    EXPECT_EQ(again->GetSizeZ(), 1);
    EXPECT_EQ(again->GetFeatureCell(0, 0, 0), (GridRegion::FeatureCell{1, 1}));
    EXPECT_EQ(again->GetFeatureCell(1, 0, 0), (GridRegion::FeatureCell{2, 0}));
    // The doorway's record is written from its portal; the record on the slab, which has no
    // portal to apply it to, is kept as it was read; the one outside the grid is dropped.
    ASSERT_EQ(again->GetEntranceRecords().size(), 2u);
    EXPECT_EQ(again->GetEntranceRecords()[0].x, 0);
    EXPECT_EQ(again->GetEntranceRecords()[0].portalId, UniqueId(6, 6, 6, 6));
    EXPECT_EQ(again->GetEntranceRecords()[1].x, 1);
    ASSERT_EQ(otherRegion_.GetNumPortals(), 1);
    EXPECT_EQ(otherRegion_.GetPortal(0)->GetId(), UniqueId(11, 12, 13, 14));
    EXPECT_EQ(otherRegion_.GetPortal(0)->GetTargetRegionId(), Guid(31, 32, 33, 34));
}

TEST_F(GridLevelTest, WritingWithoutDoorwaysGivesTheGridChunkAloneAndReadsBackTheSame) {
    GridRegion grid(&region_);
    grid.SetGridSystem(kCrypt);
    grid.SetSize(2, 2, 1);
    // The last point of the 5 x 2 x 3 lattice, with a negative value: this checks the order of the
    // indices and that the bytes keep their sign.
    grid.SetLatticeValue(4, 1, 2, -3);
    grid.SetLatticeValue(1, 0, 1, 1);
    grid.SetFeatureCell(1, 1, 0, {1, 3});
    BinaryWriter writer(256);
    grid.Write(writer);
    const std::string name = kCrypt;
    // Format, chunk header, name, sizes, 5 x 2 x 3 lattice bytes, 2 x 2 x 2 x 1 feature bytes.
    ASSERT_EQ(writer.GetSize(), 4u + 8u + 4u + name.size() + 12u + 30u + 8u);
    MemoryReader reader(writer.GetData(), writer.GetSize());
    EXPECT_EQ(reader.ReadInt32(), 2);
    EXPECT_EQ(reader.ReadInt32(), 1);
    // The chunk's length leaves out the format word and the chunk's own header, 4 + 8 = 12 bytes.
    EXPECT_EQ(reader.ReadUInt32(), writer.GetSize() - 12u);

    MemoryReader back(writer.GetData(), writer.GetSize());
    GridRegion copy(&otherRegion_);
    ASSERT_TRUE(copy.Read(back));
    EXPECT_EQ(copy.GetLatticeValue(4, 1, 2), -3);
    EXPECT_EQ(copy.GetLatticeValue(1, 0, 1), 1);
    EXPECT_EQ(copy.GetLatticeValue(1, 1, 1), 0);
    EXPECT_EQ(copy.GetFeatureCell(1, 1, 0), (GridRegion::FeatureCell{1, 3}));
    // Reading rebuilds the cells from the arrays, so the piece is there without a call to
    // BuildCell.
    EXPECT_EQ(MeshName(copy.GetCell(1, 1, 0)), "meshes/slab.msh");
    EXPECT_TRUE(copy.GetEntranceRecords().empty());
}

TEST_F(GridLevelTest, DamagedOrForeignPayloadsLeaveAnEmptyGround) {
    // Format 1: a grid body alone; the doorway keeps the id it made.
    {
        Bytes payload;
        payload.I32(1).Raw(GridBody(kCrypt, 2, 1, 1, std::vector<int8_t>(15, 0), {1, 1, 2, 0}).data);
        Region region{AABB{{8, 0, 8}, {8, 20, 8}}};
        Level& level = ReadLevel(region, GridLevel(payload));
        ASSERT_EQ(region.GetNumPortals(), 1);
        // Format 1 brings no entrances, so nothing replaces the id the portal was made with.
        EXPECT_FALSE(region.GetPortal(0)->GetId().IsNull());
        level.Unload(false);
        levels_.pop_back();
    }
    GridRegion grid(&region_);
    // The payloads are read one after another into the same grid, so each check also shows what a
    // read leaves behind for the next.
    const auto read = [&](const Bytes& payload) {
        MemoryReader reader(payload.data.data(), payload.Size());
        return grid.Read(reader);
    };
    // Each refusal names what was refused.
    Testing::LogCapture log;
    Bytes unknownFormat;
    unknownFormat.I32(3).I32(0);
    // An unknown format fails the read. The sizes refused below do not: the read returns true and
    // leaves a grid without cells.
    EXPECT_FALSE(read(unknownFormat));
    EXPECT_TRUE(log.Contains("Unknown grid region format 3")) << log.ErrorLines();

    // Sizes the data cannot hold are refused before anything is allocated.
    Bytes huge;
    huge.I32(1).Str(kCrypt).I32(100000).I32(100000).I32(100000);
    EXPECT_TRUE(read(huge));
    EXPECT_EQ(grid.GetSizeX(), 0);
    EXPECT_TRUE(log.Contains("Grid region of 100000 x 100000 x 100000 cells does not fit its data"))
        << log.ErrorLines();
    grid.SetSize(-2, 1, 1);
    EXPECT_EQ(grid.GetSizeX(), 0);
    EXPECT_TRUE(log.Contains("Grid region size -2 x 1 x 1 refused")) << log.ErrorLines();
    // Sides whose products overflow, or a huge side over no floor, are refused likewise.
    for (auto [x, y, z] : {std::tuple{1 << 25, 1 << 20, 1 << 25}, std::tuple{1 << 30, 0, 1 << 30}}) {
        Bytes wide;
        wide.I32(1).Str(kCrypt).I32(x).I32(y).I32(z);
        EXPECT_TRUE(read(wide));
        EXPECT_EQ(grid.GetSizeX(), 0);
    }

    // A name that runs past the end reads as empty: no piece set, no meshes, spacing 1.
    Bytes longName;
    // The name claims 1000 bytes where only 17 follow its length.
    longName.I32(1).U32(1000).I32(1).I32(1).I32(1);
    longName.data.resize(longName.data.size() + 5, 0);
    EXPECT_TRUE(read(longName));
    EXPECT_EQ(grid.GetGridSystem(), nullptr);
    EXPECT_EQ(grid.GetCellSpacing(), (Vec3{1, 1, 1}));

    // A record of another class is no piece set either.
    grid.SetGridSystem("records\\other.dbr");
    EXPECT_EQ(grid.GetGridSystem(), nullptr);
    EXPECT_FLOAT_EQ(grid.GetMinWallOpacity(), 0.0f);
}

TEST_F(GridLevelTest, AGridEntranceKeepsAPortalWhilePlaced) {
    // Kept in levels_ so that TearDown unloads it, though it is made empty and not read from
    // bytes.
    Level& level = *levels_.emplace_back(std::make_unique<Level>(&region_));
    level.CreateEmpty(8, 8);
    ObjectManager& objects = ObjectManager::Instance();

    // Without exactly one portal shape there is no portal.
    auto* slab = objects.CreateObjectFromFile<GridEntrance>("records\\slab.dbr");
    ASSERT_NE(slab, nullptr);
    // The slab's mesh has no portal shape. The entity is still added to the level, only without a
    // portal.
    ASSERT_TRUE(level.AddEntity(slab, Coords::FromTranslation({2, 0, 2})));
    EXPECT_EQ(slab->GetPortal(), nullptr);
    EXPECT_EQ(region_.GetNumPortals(), 0);

    // A placed entrance with no stored id keeps the portal's own and writes it back.
    auto* door = objects.CreateObjectFromFile<GridEntrance>("records\\door.dbr");
    ASSERT_NE(door, nullptr);
    ASSERT_TRUE(level.AddEntity(door, Coords::FromTranslation({4, 0, 5})));
    ASSERT_NE(door->GetPortal(), nullptr);
    ASSERT_EQ(region_.GetNumPortals(), 1);
    EXPECT_EQ(region_.GetPortal(0), door->GetPortal());
    EXPECT_EQ(door->GetPortal()->GetPlacement().t, (Vec3{4, 0, 5}));
    EXPECT_EQ(door->GetPortal()->GetPolygon().size(), 2u);
    // The portal makes its own id, which differs from run to run, so it is read here to compare
    // with the written words.
    const UniqueId own = door->GetPortal()->GetId();
    EXPECT_FALSE(own.IsNull());
    BinaryWriter written(64);
    door->WriteLevelData(written);
    // Twelve words of 4 bytes: the portal's id, then the target portal and the target region.
    ASSERT_EQ(written.GetSize(), 48u);
    MemoryReader words(written.GetData(), written.GetSize());
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(words.ReadUInt32(), own.GetWord(w));
    }

    level.MoveEntity(door, Coords::FromTranslation({6, 0, 1}));
    EXPECT_EQ(door->GetPortal()->GetPlacement().t, (Vec3{6, 0, 1}));

    // Level data names the portal and its other side; placing again builds a new portal from it.
    level.RemoveEntity(door);
    EXPECT_EQ(door->GetPortal(), nullptr);
    EXPECT_EQ(region_.GetNumPortals(), 0);
    Bytes data;
    data.U32(1).U32(2).U32(3).U32(4).U32(5).U32(6).U32(7).U32(8).U32(9).U32(10).U32(11).U32(12);
    MemoryReader reader(data.data.data(), data.Size());
    // Read while the entrance is in no level: the ids are only stored, and placing it applies them
    // to the new portal.
    door->ReadLevelData(reader);
    ASSERT_TRUE(level.AddEntity(door, Coords::FromTranslation({1, 0, 1})));
    ASSERT_EQ(region_.GetNumPortals(), 1);
    Portal* portal = door->GetPortal();
    EXPECT_EQ(portal->GetId(), UniqueId(1, 2, 3, 4));
    EXPECT_EQ(portal->GetTargetPortalId(), UniqueId(5, 6, 7, 8));
    EXPECT_EQ(portal->GetTargetRegionId(), Guid(9, 10, 11, 12));
    EXPECT_EQ(region_.FindPortal(UniqueId(1, 2, 3, 4)), portal);

    // Out of its level, with no portal, it writes back the link it was read with.
    level.RemoveEntity(door);
    BinaryWriter kept(64);
    door->WriteLevelData(kept);
    ASSERT_EQ(kept.GetSize(), 48u);
    MemoryReader keptWords(kept.GetData(), kept.GetSize());
    for (uint32_t w = 1; w <= 12; ++w) {
        EXPECT_EQ(keptWords.ReadUInt32(), w);
    }

    // Both entrances are out of the level before they are handed over for destruction, so the
    // level keeps no pointer to them.
    level.RemoveEntity(slab);
    objects.DestroyObject(door);
    objects.DestroyObject(slab);
}

TEST_F(GridLevelTest, TheBuildersGridDescriptionLaysOutWallsAndFeatures) {
    const std::string text = "grid records\\crypt.dbr 3 1 2  # a crypt of two rows\n"
                             "room 0 0 3 2\n"
                             "open 1 0 x\n"
                             "open 3 0\n"
                             "base 1 1\n"
                             "feature 2 1 2 turn 5\n";
    std::vector<uint8_t> bytes;
    SourceError error;
    ASSERT_TRUE(WriteGridLevel(text, bytes, error)) << error.ToString();
    Bytes file;
    file.data = bytes;
    Level& level = ReadLevel(region_, file);
    GridRegion* grid = level.GetGridRegion();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetGridSystemName(), kCrypt);
    ASSERT_EQ(grid->GetSizeX(), 3);
    ASSERT_EQ(grid->GetSizeZ(), 2);
    // The walls stand on the room's border; the two opened edges are gaps in it.
    struct Point {
        int i;
        int k;
        int8_t value;
    };
    // The lattice is 7 x 5 points. Besides the border and its two gaps, the list takes in an inner
    // corner (2, 2) and an ordinary centre (1, 1), both 0, and the base cell's centre (3, 3),
    // which is 1.
    for (const Point& p : {Point{0, 0, 1}, Point{1, 0, 1}, Point{2, 0, 1}, Point{3, 0, 0}, Point{4, 0, 1},
                           Point{6, 0, 1}, Point{6, 1, 0}, Point{6, 2, 1}, Point{6, 4, 1}, Point{0, 3, 1},
                           Point{2, 2, 0}, Point{3, 3, 1}, Point{1, 1, 0}}) {
        EXPECT_EQ(grid->GetLatticeValue(p.i, 0, p.k), p.value) << p.i << " " << p.k;
    }
    // Turn 5 is a full turn and one quarter, so it is stored as 1.
    EXPECT_EQ(grid->GetFeatureCell(2, 0, 1), (GridRegion::FeatureCell{2, 1}));
    EXPECT_EQ(MeshName(grid->GetCell(2, 0, 1)), "meshes/door.msh");
    EXPECT_EQ(region_.GetNumPortals(), 1);

    // A named gate takes the link the map gives it; the doorway's portal carries it once loaded.
    const PortalLink link{UniqueId(1, 2, 3, 4), UniqueId(5, 6, 7, 8), Guid(9, 10, 11, 12)};
    std::vector<uint8_t> linked;
    // The gate finds its link by name and gives it to the doorway in cell (2, 1). A link that no
    // gate asks for, such as Elsewhere, is no error.
    ASSERT_TRUE(WriteGridLevel(text + "gate 2 1 Stair\n", {{"Stair", link}, {"Elsewhere", {}}}, nullptr, linked, error))
        << error.ToString();
    Bytes linkedFile;
    linkedFile.data = linked;
    ReadLevel(otherRegion_, linkedFile);
    ASSERT_EQ(otherRegion_.GetNumPortals(), 1);
    EXPECT_EQ(otherRegion_.GetPortal(0)->GetId(), link.portal);
    EXPECT_EQ(otherRegion_.GetPortal(0)->GetTargetPortalId(), link.targetPortal);
    EXPECT_EQ(otherRegion_.GetPortal(0)->GetTargetRegionId(), link.targetRegion);

    // Sectors paint the floor plan's one-unit cells (here six by four) as on outdoor ground: the
    // gloom over the two eastern cells of the grid, the title over all of it.
    std::vector<uint8_t> painted;
    ASSERT_TRUE(WriteGridLevel(text + "sector fog Gloom 4 0 2 4\nsector title Crypt\n", painted, error))
        << error.ToString();
    // The floor plan is 3 x 2 = 6 units by 2 x 2 = 4, which is the extent of this region.
    Region paintedRegion(AABB{{3, 0, 2}, {3, 3, 2}});
    Level paintedLevel(&paintedRegion);
    ASSERT_TRUE(paintedLevel.Read(painted.data(), static_cast<uint32_t>(painted.size()), false));
    const SectorMap& sectors = paintedLevel.GetSectorMap();
    const int fog = static_cast<int>(SectorKind::Fog);
    const int title = static_cast<int>(SectorKind::Name);
    // The fog starts at 4 0 and is 2 by 4, so (4, 0) and (5, 3) are its first and last units and
    // (3, 3) lies just west of it. The title names no rectangle and so covers the whole plan.
    EXPECT_EQ(sectors.GetSectorId(fog, 4, 0), SectorId(SectorKind::Fog, "Gloom"));
    EXPECT_EQ(sectors.GetSectorId(fog, 5, 3), SectorId(SectorKind::Fog, "Gloom"));
    EXPECT_TRUE(sectors.GetSectorId(fog, 3, 3).IsNull());
    EXPECT_TRUE(sectors.GetSectorId(fog, 0, 0).IsNull());
    EXPECT_EQ(sectors.GetSectorId(title, 0, 0), SectorId(SectorKind::Name, "Crypt"));
    EXPECT_EQ(sectors.GetSectorId(title, 5, 3), SectorId(SectorKind::Name, "Crypt"));

    struct Bad {
        const char* text;
        int line;
    };
    // Lines count from 1 and blank ones count too, so the second grid line in the sixth case is at
    // 3. With a grid of 2 x 1 x 2, the last valid cell is 1 along x and z, the only floor is 0,
    // and an entity at x 4.5 is past the 4 units of ground. A gate name used twice is reported at
    // its second use.
    for (const Bad& bad :
         {Bad{"room 0 0 1 1\n", 1}, Bad{"grid records\\crypt.dbr 2 1 2\nwall 0 0 1 1\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\nroom 0 0 3 1\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\nfeature 2 0 1\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\nfeature 1 0 1 floor 1\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\n\ngrid records\\crypt.dbr 2 1 2\n", 3},
          Bad{"grid records\\crypt.dbr 0 1 2\n", 1}, Bad{"grid records\\crypt.dbr 2 1 2\nstairs 0 0\n", 2},
          Bad{"grid records\\other.dbr 2 1 2\n", 1}, Bad{"grid records\\crypt.dbr 2 1 2\ngate 2 0 Out\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\ngate 0 0 Out\ngate 1 0 Out\n", 3},
          Bad{"grid records\\crypt.dbr 2 1 2\nentity records\\door.dbr 4.5 1\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\nentity records\\other.dbr 1 1\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\nsector mist Gloom\n", 2},
          Bad{"grid records\\crypt.dbr 2 1 2\nsector fog Gloom 0 0 0 2\n", 2}}) {
        SourceError fault;
        std::vector<uint8_t> refused;
        EXPECT_FALSE(WriteGridLevel(bad.text, refused, fault)) << bad.text;
        EXPECT_EQ(fault.line, bad.line) << bad.text << fault.ToString();
        // A refused description gives no partial level.
        EXPECT_TRUE(refused.empty());
    }
}

TEST_F(GridLevelTest, APortalMadeOnTheLoadingThreadIsListedOnlyOnceWhole) {
    // Every cell a doorway: the level read on a loading thread adds thirty-six portals while the
    // main thread keeps reading the region's list.
    std::string text = "grid records\\crypt.dbr 6 1 6\n";
    for (int x = 0; x < 6; ++x) {
        for (int z = 0; z < 6; ++z) {
            text += "feature " + std::to_string(x) + " " + std::to_string(z) + " 2\n";
        }
    }
    std::vector<uint8_t> bytes;
    SourceError error;
    ASSERT_TRUE(WriteGridLevel(text, bytes, error)) << error.ToString();
    Level level(&region_);
    std::atomic<bool> done{false};
    // A plain bool is enough: the loader writes it before it sets done, and the main thread reads
    // it only after the join.
    bool read = false;
    std::thread loader([&] {
        read = level.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false);
        done = true;
    });
    int halfMade = 0;
    while (!done) {
        for (int i = 0; i < region_.GetNumPortals(); ++i) {
            // The index is checked against a list that grows meanwhile, so the pointer is tested
            // before use. A portal without a polygon would be one listed before its shape was set.
            if (const Portal* portal = region_.GetPortal(i); portal != nullptr && portal->GetPolygon().empty()) {
                ++halfMade;
            }
        }
        for (const Portal* portal : region_.GetPortals()) {
            halfMade += portal->GetPolygon().empty() ? 1 : 0;
        }
    }
    loader.join();
    ASSERT_TRUE(read);
    EXPECT_EQ(halfMade, 0) << "a portal was listed before it had its shape";
    // Read alone lists the portals, 6 x 6 = 36 of them; PostLoad has not been called.
    EXPECT_EQ(region_.GetNumPortals(), 36);
    EXPECT_EQ(region_.GetPortals().size(), 36u);
    EXPECT_EQ(region_.GetPortal(36), nullptr) << "an index past the list";
    EXPECT_EQ(region_.GetPortal(-1), nullptr);
}

} // namespace
} // namespace GAME
