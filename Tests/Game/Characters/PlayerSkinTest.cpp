#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Meshes/GraphicsMesh.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Game/Characters/GarmentManager.h"
#include "Tests/Game/Characters/PlayerFixture.h"

namespace GAME::Testing {
namespace {

// A robe replaces the hero's figure and skin while it is worn; taken off, it gives back the tunic
// chosen for him, not the record's skin, and the same holds for a garment that changes the figure only.
TEST_F(PlayerTest, AGarmentTakenOffGivesBackTheChosenTunic) {
    Player* hero = Make("mesh,meshes/hero.msh,\nbaseTexture,tex/plain.tex,\n"
                        "playerTextures,tex/white.tex;tex/tan.tex;tex/blue.tex,\n");
    ASSERT_NE(hero, nullptr);
    const auto skin = [&] {
        const GraphicsTexture* texture = hero->GetMeshInstance()->GetBaseTexture();
        return texture != nullptr ? std::string(texture->GetFileName()) : std::string();
    };
    hero->SetPlayerTexture(2);
    ASSERT_EQ(skin(), "tex/blue.tex");

    GarmentManager& garments = hero->GetGarmentManager();
    garments.SetVestment(*hero, "meshes/robe.msh", "tex/robe.tex", "");
    EXPECT_EQ(skin(), "tex/robe.tex");
    garments.SetVestment(*hero, "", "", "");
    EXPECT_EQ(skin(), "tex/blue.tex") << "the robe taken off";
    EXPECT_EQ(std::string(hero->GetMeshInstance()->GetMesh()->GetFileName()), "meshes/hero.msh");

    garments.SetClothing(*hero, "meshes/smock.msh", "", "");
    EXPECT_EQ(skin(), "tex/blue.tex") << "a garment of a figure only keeps the tunic";
    garments.SetClothing(*hero, "", "", "");
    EXPECT_EQ(skin(), "tex/blue.tex") << "the smock taken off";
}

} // namespace
} // namespace GAME::Testing
