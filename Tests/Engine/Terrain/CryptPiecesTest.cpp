// The crypt's piece set as the content builder writes it: the grid-system record every grid level
// starts from, its wall pieces for each pattern of the table, and a small room laid out from a
// description, whose walls stand where the lattice puts them and stop rays and boxes there.
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/GridRegion.h"
#include "Engine/Level/GridSystem.h"
#include "Engine/Level/Level.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Resources/ResourceLoader.h"
#include "Engine/World/Region.h"
#include "Tests/Support/BuiltData.h"
#include "Tests/Support/GameFolder.h"
#include "Tools/ContentBuilder/World/GridWriter.h"
#include "Tools/ContentBuilder/World/SourceLines.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

class CryptPiecesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ObjectManager::DeleteInstance();
        ASSERT_TRUE(engine_.Initialize(nullptr, RenderSettings{}, &loader_));
        ASSERT_TRUE(Testing::UseBuiltData(folder_, archive_, Testing::BuiltTexts::kLeftOut));
    }
    void TearDown() override {
        if (level_ != nullptr) {
            level_->Unload(false);
        }
        level_.reset();
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        ObjectManager::Instance().GetTableDepot().SetArchive(nullptr);
        ObjectManager::DeleteInstance();
    }

    Testing::GameFolder folder_;
    ResourceLoader loader_;
    GraphicsEngine engine_;
    DatabaseArchive archive_;
    Region region_{AABB{{6, 2, 4}, {6, 4, 4}}};
    std::unique_ptr<Level> level_;
};

TEST_F(CryptPiecesTest, EveryPatternOfTheTableHasBothPiecesWithACollisionMesh) {
    // A grid region starts from the crypt's record, which must be there.
    GridRegion grid(&region_);
    const GridSystem* crypt = grid.GetGridSystem();
    ASSERT_NE(crypt, nullptr);
    EXPECT_EQ(crypt->GetCellSpacing(), (Vec3{4, 4, 4}));
    EXPECT_FLOAT_EQ(crypt->GetMinWallOpacity(), 0.25f);
    ASSERT_EQ(crypt->GetNumFeatures(), 2);
    EXPECT_EQ(crypt->GetFeature(0)->GetNumTriangleSets(), 1u) << "the doorway carries its opening";
    EXPECT_EQ(crypt->GetFeature(1)->GetNumTriangleSets(), 0u);
    // Each pattern spelled in the order of the corners and edges, as the grid region asks.
    for (unsigned pattern : {145u, 179u, 245u, 247u, 160u, 128u, 192u, 224u, 0u, 177u, 241u, 209u, 243u, 255u, 240u}) {
        std::string corners;
        std::string edges;
        for (int bit = 7; bit >= 4; --bit) {
            corners += (pattern >> bit & 1) != 0 ? '1' : '0';
        }
        for (int bit = 3; bit >= 0; --bit) {
            edges += (pattern >> bit & 1) != 0 ? '1' : '0';
        }
        for (bool base : {false, true}) {
            int rotation = -1;
            GraphicsMesh* piece = crypt->FindWallPiece(corners, edges, base, rotation);
            ASSERT_NE(piece, nullptr) << pattern;
            EXPECT_EQ(rotation, 0) << pattern;
            piece->Touch();
            EXPECT_NE(piece->GetPhysicsMesh(), nullptr) << piece->GetFileName();
        }
    }
}

TEST_F(CryptPiecesTest, ARoomsWallsStopRaysWhereTheDescriptionPutsThem) {
    // Three cells by two, walled round, with a gap in the south wall of the middle cell and the
    // low form of the walls in the east cells.
    constexpr const char* kRoom = "grid records/underground/egypt/egyptcrypt.dbr 3 1 2\n"
                                  "room 0 0 3 2\n"
                                  "open 1 0 x\n"
                                  "base 2 0\n"
                                  "base 2 1\n";
    std::vector<uint8_t> bytes;
    SourceError error;
    ASSERT_TRUE(WriteGridLevel(kRoom, bytes, error)) << error.ToString();
    level_ = std::make_unique<Level>(&region_);
    ASSERT_TRUE(level_->Read(bytes.data(), static_cast<uint32_t>(bytes.size()), false));
    level_->PostLoad(false);
    GridRegion* grid = level_->GetGridRegion();
    ASSERT_NE(grid, nullptr);
    for (int x = 0; x < 3; ++x) {
        for (int z = 0; z < 2; ++z) {
            ASSERT_NE(grid->GetCell(x, 0, z)->GetMeshInstance(), nullptr) << x << " " << z;
        }
    }
    // From inside the room: the walls' inner faces are 0.3 inside its border. The rays keep off
    // the lines between cells.
    struct Case {
        Vec3 origin;
        Vec3 direction;
        float distance;
    };
    const Vec3 middle{6, 1, 3};
    for (const Case& c :
         {Case{middle, {-1, 0, 0}, 5.7f}, Case{middle, {0, 0, 1}, 4.7f}, Case{middle, {0, 0, -1}, kNoHit},
          Case{{2, 1, 3}, {0, 0, -1}, 2.7f}, Case{{10, 1, 3}, {1, 0, 0}, 1.7f}, Case{{10, 1, 5}, {0, 0, 1}, 2.7f},
          Case{{10, 2, 3}, {1, 0, 0}, kNoHit}, Case{{10, 2, 5}, {0, 0, 1}, kNoHit},
          Case{{6, 5, 3}, {0, -1, 0}, 5.0f}}) {
        RayHit hit;
        grid->CastRay(Ray{c.origin, c.direction}, hit, 0);
        SCOPED_TRACE(testing::Message() << c.origin.x << " " << c.origin.y << " " << c.origin.z << " towards "
                                        << c.direction.x << " " << c.direction.z);
        if (c.distance == kNoHit) {
            EXPECT_EQ(hit.distance, kNoHit);
        } else {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        }
    }
    // A box pressed into the west wall meets it; one in the middle of the floor's air does not.
    Contact contacts[8];
    EXPECT_GT(grid->CollideBox(OrientedBox(AABB{{0.3f, 1, 3}, {0.2f, 0.5f, 0.2f}}), contacts, 8, 0), 0);
    EXPECT_EQ(grid->CollideBox(OrientedBox(AABB{{6, 1, 3}, {0.2f, 0.5f, 0.2f}}), contacts, 8, 0), 0);
}

} // namespace
} // namespace GAME
