// Playing by touch in the real program, on the sample valley: the stick walks the hero, the hero
// aims by itself at the brigand that comes near, a thumb held on the attack button strikes it, also
// while the other thumb is on the stick, and the blows rise as numbers over it; the name label of a
// cap lying on the grass is tapped and the hero picks the cap up; a pinch and the mouse wheel zoom
// the camera; and no order of pinching, aiming and opening the pause menu leaves the stick or the
// taps dead. The same is played with the mouse: the left button is a finger, the right one the
// stick. Every SDL event goes through the program's own input path; pictures of 4:3 and 16:9
// screens go to the screenshot folder.
#include "Tests/Play/Hud/HudPlay.h"

#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/Portal.h"
#include "Engine/World/Region.h"
#include "Game/Skills/SkillManager.h"
#include "Main/Hud/InGameUIPicking.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Utility/Time/Clocks.h"

namespace GAME::Testing {
namespace {

TEST_P(HudPlay, TheStickWalksTheAttackButtonStrikesTheTargetAndALabelTapPicksUp) {
    Picture("hud_start");

    // The stick: a thumb in the lower left, pushed to the right, walks the hero.
    const WorldVec3 start = Hero()->GetPosition();
    const Vec2 stick = StickCentre();
    Finger(SDL_FINGERDOWN, 1, stick.x, stick.y);
    Step();
    Finger(SDL_FINGERMOTION, 1, stick.x + 60.0f, stick.y);
    Steps(45);
    EXPECT_GT(DistanceToHero(start), 2.0f) << "the hero walks while the stick is pushed";
    Finger(SDL_FINGERUP, 1, stick.x + 60.0f, stick.y);
    Steps(45);
    const WorldVec3 stopped = Hero()->GetPosition();
    Steps(15);
    EXPECT_LT(DistanceToHero(stopped), 0.5f) << "the hero stops when the thumb is lifted";

    // The hero takes up a sword.
    auto* sword = ObjectManager::Instance().CreateObjectFromFile<Item>(kSword);
    ASSERT_NE(sword, nullptr);
    ASSERT_TRUE(Brain()->TakeItem(sword->GetObjectId()));
    Steps(2);

    // A brigand set down close by becomes the automatic target: highlighted, the controller's
    // enemy, and the action pad shows the attack. Something chosen just before (the supply chest
    // by the walk's end) is held for the three seconds of the retarget hold first.
    auto* brigand = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
    ASSERT_NE(brigand, nullptr);
    ASSERT_TRUE(world_->AddEntity(brigand, WorldCoords(NearHero(2.0f, 0.0f)), true));
    const uint32_t brigandId = brigand->GetObjectId();
    ASSERT_TRUE(Until([&] { return ui_->GetHighlight().GetId() == brigandId; }, 150)) << "the brigand is aimed at";
    EXPECT_EQ(Brain()->GetEnemyTarget(), brigandId);
    EXPECT_EQ(ui_->GetPadMode(), InGameUI::PadMode::Attack);

    // A thumb on the attack button and the other on the stick: the hero strikes the brigand, and
    // the blows rise over it as numbers.
    const Vec2 attack = AttackButtonCentre();
    Finger(SDL_FINGERDOWN, 1, stick.x, stick.y);
    Finger(SDL_FINGERDOWN, 2, attack.x, attack.y);
    Step();
    EXPECT_TRUE(ui_->IsStationaryAttack()) << "the attack button is held";
    bool struck = false;
    bool numbers = false;
    const float life = brigand->GetLife();
    bool pictured = false;
    for (int i = 0; i < 150 && !(struck && numbers); ++i) {
        Finger(SDL_FINGERMOTION, 2, attack.x, attack.y);
        Step();
        auto* target = ObjectManager::Instance().GetObject<Monster>(brigandId);
        struck = struck || target == nullptr || target->GetLife() < life;
        const bool shown = ui_->GetFloatingText().GetGroups().count(brigandId) != 0;
        numbers = numbers || shown;
        if (shown && !pictured) {
            Picture("hud_damage");
            pictured = true;
        }
    }
    EXPECT_TRUE(struck) << "holding the attack button strikes the target";
    EXPECT_TRUE(numbers) << "the blows show as floating numbers";
    Finger(SDL_FINGERUP, 2, attack.x, attack.y);
    Finger(SDL_FINGERUP, 1, stick.x, stick.y);
    Step();
    EXPECT_FALSE(ui_->IsStationaryAttack()) << "lifting the thumb releases the attack button";
    if (auto* target = ObjectManager::Instance().GetObject<Monster>(brigandId)) {
        ObjectManager::Instance().DestroyObject(target, __FILE__, __LINE__);
    }
    Steps(10);

    // A cap on the grass gets a name label; a tap on the label sends the hero to pick it up.
    auto* cap = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    ASSERT_NE(cap, nullptr);
    ASSERT_TRUE(world_->AddEntity(cap, WorldCoords(NearHero(-3.0f, 1.0f)), true));
    const uint32_t capId = cap->GetObjectId();
    const UIWorldDescManager& labels = ui_->GetGroundLabels();
    auto capLabel = [&]() -> const UIWorldDescManager::Label* {
        for (const auto& label : labels.GetLabels()) {
            if (label.objectId == capId) {
                return &label;
            }
        }
        return nullptr;
    };
    ASSERT_TRUE(Until([&] { return capLabel() != nullptr; }, 60)) << "the cap has a name label";
    EXPECT_EQ(capLabel()->text, L"Leather Cap");
    Picture("hud_label");
    const Rect rect = capLabel()->rect;
    const IntRect viewport = ui_->GetViewport();
    const float x = static_cast<float>(viewport.x) + rect.x + rect.width / 2.0f;
    const float y = static_cast<float>(viewport.y) + rect.y + rect.height / 2.0f;
    Finger(SDL_FINGERDOWN, 3, x, y);
    Step();
    Finger(SDL_FINGERUP, 3, x, y);
    ASSERT_TRUE(Until(
        [&] {
            const auto* item = ObjectManager::Instance().GetObject<Item>(capId);
            return item != nullptr && !item->IsInWorld();
        },
        200))
        << "the hero picks the tapped item up";
}

TEST_P(HudPlay, APinchAndTheWheelZoomAndNothingLeavesInputStuck) {
    // Two fingers moving apart in the middle of the screen zoom in; the zoom ends with them.
    const float cx = static_cast<float>(width_) / 2.0f;
    const float cy = static_cast<float>(height_) / 2.0f;
    const float before = ZoomTarget();
    Finger(SDL_FINGERDOWN, 4, cx - 40.0f, cy - 30.0f);
    Finger(SDL_FINGERDOWN, 5, cx + 40.0f, cy + 30.0f);
    Step();
    for (int i = 1; i <= 10; ++i) {
        Finger(SDL_FINGERMOTION, 4, cx - 40.0f - 10.0f * i, cy - 30.0f - 6.0f * i);
        Finger(SDL_FINGERMOTION, 5, cx + 40.0f + 10.0f * i, cy + 30.0f + 6.0f * i);
        Step();
    }
    EXPECT_LT(ZoomTarget(), before) << "spreading the fingers zooms in";
    EXPECT_TRUE(std::isfinite(ZoomTarget()));
    // The pause menu opens in the middle of the pinch, and the fingers lift while it is open: the
    // zoom still ends, and once the menu is closed the stick and the taps work again.
    EXPECT_TRUE(ui_->IsPinchActive());
    ui_->GetPlayerHud()->OpenExitWindow();
    ASSERT_TRUE(ui_->GetPlayerHud()->GetExitWindow().IsOpen());
    Step();
    Finger(SDL_FINGERUP, 4, cx - 140.0f, cy - 90.0f);
    Finger(SDL_FINGERUP, 5, cx + 140.0f, cy + 90.0f);
    Steps(2);
    EXPECT_FALSE(ui_->IsPinchActive()) << "the end of a pinch ends the zoom";
    Picture("hud_pause");
    ui_->GetPlayerHud()->HandleCancel();
    Steps(2);
    EXPECT_FALSE(ui_->GetPlayerHud()->GetExitWindow().IsOpen());

    // Level fingers: the separation on one axis is 0, which must give no infinite zoom.
    Finger(SDL_FINGERDOWN, 6, cx - 50.0f, cy);
    Finger(SDL_FINGERDOWN, 7, cx + 50.0f, cy);
    Step();
    for (int i = 1; i <= 5; ++i) {
        Finger(SDL_FINGERMOTION, 6, cx - 50.0f + 5.0f * i, cy);
        Finger(SDL_FINGERMOTION, 7, cx + 50.0f - 5.0f * i, cy);
        Step();
    }
    EXPECT_TRUE(std::isfinite(ZoomTarget()));
    Finger(SDL_FINGERUP, 6, cx, cy);
    Finger(SDL_FINGERUP, 7, cx, cy);
    Steps(2);

    // The wheel zooms as the pinch does: down farther, up nearer.
    const float wheelBefore = ZoomTarget();
    Wheel(-1);
    Wheel(-1);
    Steps(2);
    const float wheeledOut = ZoomTarget();
    EXPECT_GT(wheeledOut, wheelBefore) << "the wheel down zooms out";
    Wheel(1);
    Steps(2);
    EXPECT_LT(ZoomTarget(), wheeledOut) << "the wheel up zooms in";

    // After all that the mouse's stick (the right button) still walks the hero, also while the
    // mouse rests over the HUD's portrait panel: its hover, which comes every frame, must not
    // count as a touch the HUD took.
    const WorldVec3 start = Hero()->GetPosition();
    const int overX = static_cast<int>(60.0f * static_cast<float>(width_) / 1024.0f);
    const int overY = static_cast<int>(40.0f * static_cast<float>(height_) / 768.0f);
    Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, overX, overY);
    Step();
    for (int i = 0; i < 60; ++i) {
        MouseMotion(SDL_BUTTON_RMASK, overX, overY);
        Step();
    }
    EXPECT_FALSE(ui_->IsHudConsumed()) << "the mouse's hover over the HUD leaves the stick free";
    Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, overX, overY);
    Step();
    EXPECT_GT(DistanceToHero(start), 2.0f) << "the stick is not stuck after pinching and the pause menu";
    Picture("hud_after_zoom");
}

TEST_P(HudPlay, ALevelUpLeadsFromThePortraitThroughTheCharacterSheetToTheSkillsWindow) {
    UIPlayerHud& hud = *ui_->GetPlayerHud();
    const Vec2 scale{static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f};
    const float s = std::min(scale.x, scale.y);
    // The middle of a button on the screen, drawn from the origin at the scale.
    const auto middle = [](const UIButton& button, Vec2 origin, float u) {
        const Vec2 at = button.GetPosition(kButtonPlacedPosition);
        const Rect rect = button.GetRect();
        const Vec2 point{origin.x + (at.x + rect.width / 2.0f) * u, origin.y + (at.y + rect.height / 2.0f) * u};
        EXPECT_TRUE(button.ContainsPoint(point, kButtonPlacedPosition, origin, {u, u}));
        return point;
    };
    const auto tap = [&](Vec2 at) {
        Finger(SDL_FINGERDOWN, 8, at.x, at.y);
        Step();
        Finger(SDL_FINGERUP, 8, at.x, at.y);
        Step();
    };

    // The hero reaches its second level: the points it brings light the mark over the portrait,
    // and the level allows the first mastery.
    Player* hero = Hero();
    hero->AddExperience(hero->GetNextLevelExperience() - hero->GetExperience(), true);
    ASSERT_TRUE(Until([&] { return hud.IsLevelUpShown(); }, 30));
    EXPECT_EQ(hero->GetLevel(), 2);
    EXPECT_GT(hero->GetSkillManager().GetMasteriesAllowed(), 0u);
    Picture("hud_level_up");

    // A tap on the mark opens the character sheet, whose skills button opens the skills window.
    tap(middle(hud.GetLevelUpButton(), {0.0f, 0.0f}, s));
    UIWindowCharacterMarket& sheet = hud.GetCharacterWindow();
    ASSERT_TRUE(sheet.IsOpen()) << "the mark over the portrait opens the character sheet";
    EXPECT_TRUE(sheet.IsCharacterMode());
    Steps(2);
    UIButtonStatic& skillsButton = sheet.GetCharacterPane().GetSkillButton();
    ASSERT_FALSE(skillsButton.IsHidden()) << "a hero that may learn a mastery is shown the way to its skills";
    tap(middle(skillsButton, sheet.ContentOrigin({0.0f, 0.0f}), sheet.ContentScale(scale)));
    UIWindowSkills& skills = hud.GetSkillsWindow();
    ASSERT_TRUE(skills.IsOpen()) << "the sheet's skills button opens the skills window";
    EXPECT_FALSE(sheet.IsOpen()) << "in place of the sheet";
    EXPECT_FALSE(gEngine->GetGraphicsEngine()->IsRenderingEnabled()) << "the world is not drawn behind it";
    Steps(2);
    EXPECT_TRUE(hud.GetHotSlot(0).IsLocked()) << "and the hot slots rest while it is open";
    Picture("hud_skills_window");

    // The back key closes it; the world shows again and the hot slots wake.
    SDL_Event key{};
    for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
        key.type = type;
        key.key.windowID = WindowId();
        key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        key.key.keysym.sym = SDLK_ESCAPE;
        play_.Push(key);
        Step();
    }
    EXPECT_FALSE(skills.IsOpen()) << "the back key closes the skills window";
    EXPECT_FALSE(hud.GetExitWindow().IsOpen()) << "and only that";
    EXPECT_TRUE(gEngine->GetGraphicsEngine()->IsRenderingEnabled());
    Steps(2);
    EXPECT_FALSE(hud.GetHotSlot(0).IsLocked());
}

INSTANTIATE_TEST_SUITE_P(Screens, HudPlay, ::testing::Values(Screen{1024, 768}, Screen{1920, 1080}),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

} // namespace
} // namespace GAME::Testing

namespace GAME::Testing {
namespace {

TEST_F(HudPlayBase, PinchesWithLevelFingersZoomFinitelyAndAnyEndOfAPinchEndsTheZoom) {
    const float cx = static_cast<float>(width_) / 2.0f;
    const float cy = static_cast<float>(height_) / 2.0f;
    const ScreenScale scale{static_cast<float>(width_) / 1024.0f, static_cast<float>(height_) / 768.0f};
    auto pinch = [&](float dx, float dy, int32_t kind, int32_t ended) {
        InputDevice::TwoFingerEvent event;
        event.kind = kind;
        event.ended = ended;
        event.firstX = cx - 30.0f;
        event.firstY = cy;
        event.secondX = cx + 30.0f;
        event.secondY = cy;
        event.spreadX = dx;
        event.spreadY = dy;
        return ui_->HandlePinchGesture(event, scale);
    };
    const float before = ZoomTarget();
    // Fingers exactly level: the stored vertical separation is 0 and gives no ratio.
    pinch(0.10f, 0.0f, TwoFingerKind::kPinch, 0);
    EXPECT_TRUE(ui_->IsPinchActive());
    pinch(0.05f, 0.0f, TwoFingerKind::kPinch, 0);
    EXPECT_TRUE(std::isfinite(ZoomTarget()));
    EXPECT_GT(ZoomTarget(), before) << "the fingers closing on the one axis with a separation zoom out";
    // Both separations 0: only the new one is stored.
    pinch(0.0f, 0.0f, TwoFingerKind::kPinch, 0);
    const float stored = ZoomTarget();
    pinch(0.0f, 0.0f, TwoFingerKind::kPinch, 0);
    EXPECT_EQ(ZoomTarget(), stored);
    EXPECT_TRUE(std::isfinite(ZoomTarget()));
    // The closing record of a gesture ends the zoom, whatever its kind.
    pinch(0.0f, 0.0f, TwoFingerKind::kUndecided, 1);
    EXPECT_FALSE(ui_->IsPinchActive());
    Step();
    EXPECT_TRUE(std::isfinite(gGameEngine->GetCamera()->GetDistance()));
}

// The pause key (space by default) stops the game's clocks and dims the screen; pressed again it
// lets the game go on.
TEST_F(HudPlayBase, ThePauseKeyStopsTheGameAndASecondPressResumesIt) {
    ASSERT_FALSE(IsGameTimePaused());
    steps_.Key(SDL_SCANCODE_SPACE);
    EXPECT_TRUE(IsGameTimePaused());
    EXPECT_TRUE(IsGameplayTimePaused());
    EXPECT_GT(ui_->GetPlayerHud()->GetDimTarget(), 0.0f) << "the pause display shows";
    Steps(30);
    Picture("hud_paused_by_key");
    steps_.Key(SDL_SCANCODE_SPACE);
    EXPECT_FALSE(IsGameTimePaused());
    EXPECT_FALSE(IsGameplayTimePaused());
    EXPECT_EQ(ui_->GetPlayerHud()->GetDimTarget(), 0.0f);
}

TEST_F(HudPlayBase, AnEnemyAtTheHerosOwnPointIsInSightAndTheEarlierOfTwoEqualCandidatesWins) {
    auto* near = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
    auto* left = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
    auto* right = ObjectManager::Instance().CreateObjectFromFile<Monster>(kBrigand);
    ASSERT_TRUE(near != nullptr && left != nullptr && right != nullptr);
    ASSERT_TRUE(world_->AddEntity(near, Hero()->GetCoords(), true));
    ASSERT_TRUE(world_->AddEntity(left, WorldCoords(NearHero(-2.0f, 6.0f)), true));
    ASSERT_TRUE(world_->AddEntity(right, WorldCoords(NearHero(2.0f, 6.0f)), true));
    Step();

    InGameUIActorCapture capture;
    capture.SetTeam(Hero()->GetTeam());
    WorldVec3 above = NearHero(0.0f, 6.0f);
    above.TranslateLocal(Vec3(0.0f, 20.0f, 0.0f));
    capture.SetRay(above, Vec3(0.0f, -1.0f, 0.0f));
    capture.SetRawCandidatesForTest({near});
    capture.Collect();
    ASSERT_EQ(capture.GetEnemies().size(), 1u) << "an enemy at distance 0 is not blocked";

    // The ray comes straight down between the two: both lie at the same distance from it.
    const WorldRay ray{above, Vec3(0.0f, -1.0f, 0.0f)};
    EXPECT_EQ(FindNearestToRay(ray, {left, right}), left);
    EXPECT_EQ(FindNearestToRay(ray, {right, left}), right);
    EXPECT_EQ(FindNearestToRay(ray, {}), nullptr);
}

TEST_F(HudPlayBase, ARayThatMissesKeepsTheNearestHitThroughThePortalsInView) {
    // Two portals stand over the hero, in view and turned away from the camera: the first leads to
    // a point above the ground round the hero, the second to a point far beyond the valley. A ray
    // pointing down far out in the void hits nothing by itself; carried through the first portal
    // it hits the ground, carried through the second it misses again, and that later miss must not
    // undo the hit.
    GameCamera* camera = gGameEngine->GetCamera();
    Region* region = camera->GetRegion();
    ASSERT_NE(region, nullptr);
    const Vec3 eye = region->ToLocalCoords(camera->GetWorldPosition().GetOrigin());
    const Vec3 hero = region->ToLocalCoords(Hero()->GetPosition());
    // The square's front is the side its normal points to: the camera must stand behind it.
    std::vector<Portal::Triangle> square = {
        {Vec3{0, -5, -5}, Vec3{0, 5, 5}, Vec3{0, 5, -5}},
        {Vec3{0, -5, -5}, Vec3{0, -5, 5}, Vec3{0, 5, 5}},
    };
    if (eye.x < hero.x) {
        for (Portal::Triangle& triangle : square) {
            std::swap(triangle[1], triangle[2]);
        }
    }
    const Vec3 farOut{20000.0f, 0.0f, 0.0f};
    const auto place = [&](Vec3 at) {
        Portal* portal = region->AddPortal();
        portal->SetGeometry(square);
        portal->SetPlacement(Coords::FromTranslation(at));
        return portal;
    };
    Portal* toGround = place(hero);
    Portal* toNowhere = place(hero);
    Portal* groundEnd = place(hero - farOut);
    Portal* nowhereEnd = place(hero + farOut * 0.5f);
    toGround->SetTargetRegionId(region->GetId());
    toGround->SetTargetPortalId(groundEnd->GetId());
    toNowhere->SetTargetRegionId(region->GetId());
    toNowhere->SetTargetPortalId(nowhereEnd->GetId());
    ASSERT_FALSE(toGround->IsInFront(eye));

    const WorldRay ray{WorldVec3(region, eye + farOut), Vec3{0.0f, -1.0f, 0.0f}};
    WorldRayHit direct;
    world_->CastRay(ray, direct, 0, false);
    ASSERT_FALSE(std::isfinite(direct.distance)) << "out in the void the ray meets nothing";
    WorldRayHit hit;
    ui_->CastRayThroughPortals(ray, hit);
    EXPECT_TRUE(std::isfinite(hit.distance)) << "the hit through the first portal stays";
    const Vec3 ground = region->ToLocalCoords(hit.position);
    EXPECT_NEAR(ground.x, eye.x, 0.01f);
    EXPECT_NEAR(ground.z, eye.z, 0.01f);
    EXPECT_LT(ground.y, eye.y);

    for (Portal* portal : {toGround, toNowhere, groundEnd, nowhereEnd}) {
        region->RemovePortal(portal);
    }
}

TEST_F(HudPlayBase, ThePortraitShowsTheHerosCurrentFigureAfterTheCharacterSheet) {
    UIPlayerHud& hud = *ui_->GetPlayerHud();
    ASSERT_NE(Hero()->GetPreviewActor(), nullptr);
    EXPECT_EQ(hud.GetPortrait().GetActor(), Hero()->GetPreviewActor());
    // Changing the hero's looks on the sheet builds its preview anew; the portrait follows it.
    hud.OpenCharacterWindow();
    Hero()->RebuildPreview();
    Step();
    hud.CloseMainWindows();
    ASSERT_NE(Hero()->GetPreviewActor(), nullptr);
    EXPECT_EQ(hud.GetPortrait().GetActor(), Hero()->GetPreviewActor());
    EXPECT_EQ(hud.GetPortrait().GetRegion(), Hero()->GetPreviewRegion());
    Steps(2);
    Picture("hud_portrait");
}

TEST_F(HudPlayBase, TwoItemsAtOneSpotStackTheirLabelsAndFilteredItemsShowOnlyWhenTargeted) {
    auto* first = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    auto* second = ObjectManager::Instance().CreateObjectFromFile<Item>(kCap);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    const WorldVec3 spot = NearHero(-2.0f, 2.0f);
    ASSERT_TRUE(world_->AddEntity(first, WorldCoords(spot), true));
    ASSERT_TRUE(world_->AddEntity(second, WorldCoords(spot), true));
    Steps(3);
    UIWorldDescManager& labels = ui_->GetGroundLabels();
    labels.BuildLabelsFor({first, second});
    ASSERT_EQ(labels.GetLabels().size(), 2u);
    const Rect a = labels.GetLabels()[0].rect;
    const Rect b = labels.GetLabels()[1].rect;
    const float sy = static_cast<float>(height_) / 768.0f;
    EXPECT_EQ(b.x, a.x);
    EXPECT_FLOAT_EQ(b.y, a.y - a.height - 4.0f * sy) << "the second label sits above the first";
    EXPECT_TRUE(first->IsHighlighted() && second->IsHighlighted());
    labels.ClearLabels();
    EXPECT_FALSE(first->IsHighlighted());

    // With the option of common items off, the cap (a common item) gets no label unless it is
    // the object aimed at.
    GameOptions& options = gEngine->GetOptions();
    const bool common = options.GetBool(OptionBool::kItemCommonFilter);
    options.SetBool(OptionBool::kItemCommonFilter, false);
    EXPECT_TRUE(labels.IsFilteredOut(first));
    labels.Select(first->GetObjectId());
    labels.BuildLabelsFor({first, second});
    ASSERT_EQ(labels.GetLabels().size(), 1u);
    EXPECT_EQ(labels.GetLabels()[0].objectId, first->GetObjectId());
    EXPECT_TRUE(labels.GetLabels()[0].selected);
    options.SetBool(OptionBool::kItemCommonFilter, common);
    labels.ClearLabels();
}

} // namespace
} // namespace GAME::Testing
