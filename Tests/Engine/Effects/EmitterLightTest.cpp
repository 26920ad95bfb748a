/*
 * Steps a light-enabled emitter on a game clock and checks the light it makes. Time reaches the
 * emitter through the clock, so the clock is advanced before Update, and MarkDrawn is called so
 * that the step counts as seen. Update also takes the definition and widens the bounds passed in
 * by reference.
 */
#include "EffectTestSupport.h"
#include "Engine/Effects/EffectData.h"
#include "Engine/Effects/Emitter.h"
#include "Engine/Scene/LightKinds.h"

#include <gtest/gtest.h>

namespace GAME {
namespace {

TEST(EmitterLightTest, FadesInOverTwoSecondsByTheLightCurvesAndIsDisabledWhenSwitchedOff) {
    Testing::GameClock clock;
    EmitterDefinition definition;
    definition.flags[static_cast<int>(EmitterFlag::LightEnabled)] = true;
    definition.flags[static_cast<int>(EmitterFlag::LightCastsShadows)] = true;
    Emitter emitter(definition);
    AABB bounds;
    for (int i = 0; i < 5; ++i) {
        clock.Advance(100);
        emitter.MarkDrawn();
        emitter.Update(WorldCoords(), bounds, definition);
    }
    ASSERT_NE(emitter.GetLight(), nullptr);
    EXPECT_TRUE(emitter.GetLight()->IsEnabled());
    EXPECT_TRUE(emitter.GetLight()->GetCastsShadows());
    // Five steps of 100 ms make 0.5 s, a quarter of the two-second fade. The colour channels
    // follow it: 0.5 * 0.25 = 0.125, while alpha stays at 1.
    EXPECT_FLOAT_EQ(emitter.GetLightFade(), 0.25f);
    const auto& color = emitter.GetLight()->GetColor();
    EXPECT_FLOAT_EQ(color[0], 0.125f);
    EXPECT_FLOAT_EQ(color[1], 0.125f);
    EXPECT_FLOAT_EQ(color[2], 0.125f);
    EXPECT_FLOAT_EQ(color[3], 1.0f);
    EXPECT_FLOAT_EQ(emitter.GetLight()->GetRadius(), 5.0f);
    // The bounds reach at least the light's radius.
    EXPECT_GE(bounds.half.x, 5.0f);

    EmitterDefinition dark = definition;
    dark.flags[static_cast<int>(EmitterFlag::LightEnabled)] = false;
    clock.Advance(100);
    emitter.MarkDrawn();
    emitter.Update(WorldCoords(), bounds, dark);
    // Switching off keeps the light object and just disables it, so the pointer must still be
    // valid here.
    ASSERT_NE(emitter.GetLight(), nullptr);
    EXPECT_FALSE(emitter.GetLight()->IsEnabled());
}

TEST(EmitterLightTest, NoLightUnlessTheDefinitionAsks) {
    Testing::GameClock clock;
    const EmitterDefinition definition;
    Emitter emitter(definition);
    AABB bounds;
    clock.Advance(100);
    emitter.Update(WorldCoords(), bounds, definition);
    EXPECT_EQ(emitter.GetLight(), nullptr);
}

} // namespace
} // namespace GAME
