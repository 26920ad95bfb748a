// What a player does in the real program, as SDL events: fingers and the mouse on the screen, typed
// text and keys, the stick walked toward points of the valley, taps on townsfolk and on the buttons
// of the menus, the HUD and its windows. Places on the screen come from the widgets' own answers to
// the pointer or from the camera's projection; the game's state is only read, to steer and to wait.
// Held by a play test beside its harness, and used on the main thread between frames.
#pragma once

#include "Engine/Core/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Input/SDLInputDevice.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/HotSlotOption.h"
#include "Game/Characters/Npc.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIDialogManager.h"
#include "Main/Hud/UIHotPick.h"
#include "Main/Hud/UIHotSlot.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Hud/UITutorialWindow.h"
#include "Main/Hud/UIWindowExit.h"
#include "Main/Hud/UIWindowHudSlotSelect.h"
#include "Main/Hud/UIWorldDescManager.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuComponent.h"
#include "Main/Menus/MenuList.h"
#include "Main/Menus/MenuManager.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Windows/UIInventory.h"
#include "Main/Windows/UIInventoryPane.h"
#include "Main/Windows/UIWindowCharacterMarket.h"
#include "Tests/Play/PlayHarness.h"
#include "Tests/Play/SampleGame.h"
#include "Tests/Play/ValleyWalks.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace GAME::Testing {

class PlayerSteps {
public:
    static constexpr SDL_FingerID kStickFinger = 1;
    static constexpr SDL_FingerID kTapFinger = 2;
    static constexpr SDL_FingerID kActionFinger = 3;
    /// A cell of a sack's grid, in layout units.
    static constexpr float kCellSize = 40.0f;

    explicit PlayerSteps(PlayHarness& play, SDL_TouchID device = 81) : play_(play), device_(device) {}

    // --- Frames ---

    bool Step() {
        const bool running = play_.RunFrames(1);
        Note("");
        return running;
    }
    /// Runs the count of frames, fewer when the program stops; whether it still runs.
    bool Steps(int frames) {
        for (int i = 0; i < frames; ++i) {
            if (!Step()) {
                return false;
            }
        }
        return true;
    }
    bool Until(const std::function<bool()>& condition, int frames) { return play_.RunUntil(condition, frames); }
    std::string Picture(const std::string& name) { return play_.Screenshot(name); }

    // --- The screen ---

    int Width() const { return gEngine->GetGraphicsEngine()->GetScreenWidth(); }
    int Height() const { return gEngine->GetGraphicsEngine()->GetScreenHeight(); }
    /// The uniform scale of what is laid out in the 1024 x 768 space.
    float Uniform() const {
        return std::min(static_cast<float>(Width()) / 1024.0f, static_cast<float>(Height()) / 768.0f);
    }
    Vec2 ScreenScale() const { return {static_cast<float>(Width()) / 1024.0f, static_cast<float>(Height()) / 768.0f}; }
    uint32_t WindowId() const { return SDL_GetWindowID(gGame->GetSDLWindow()); }

    // --- Fingers, the mouse and the keyboard ---

    void Finger(uint32_t type, SDL_FingerID finger, Vec2 at) {
        std::ostringstream what;
        what << (type == SDL_FINGERDOWN ? "down"
                 : type == SDL_FINGERUP ? "up"
                                        : "move")
             << " " << finger << " at " << at.x << " " << at.y;
        Note(what.str());
        play_.Push(FingerEvent(type, device_, finger, at, Width(), Height(), WindowId()));
    }
    /// A finger put down and lifted at one point, a frame apart, then time enough that the next
    /// tap is not taken for the second of a double tap.
    void Tap(Vec2 at) {
        Finger(SDL_FINGERDOWN, kTapFinger, at);
        Step();
        Finger(SDL_FINGERUP, kTapFinger, at);
        Step();
        Steps(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
    }
    /// A finger put down at one point, moved to another over a few frames and lifted there.
    void Drag(Vec2 from, Vec2 to) {
        Finger(SDL_FINGERDOWN, kTapFinger, from);
        Step();
        for (int i = 1; i <= 6; ++i) {
            const float f = static_cast<float>(i) / 6.0f;
            Finger(SDL_FINGERMOTION, kTapFinger, {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
            Step();
        }
        Finger(SDL_FINGERUP, kTapFinger, to);
        Step();
        Steps(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
    }
    void MouseMotion(Vec2 at) {
        std::ostringstream what;
        what << "mouse to " << at.x << " " << at.y;
        Note(what.str());
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.windowID = WindowId();
        move.motion.x = static_cast<int>(at.x);
        move.motion.y = static_cast<int>(at.y);
        play_.Push(move);
    }
    /// The pointer moved there and the left button pressed and released, as a mouse does.
    void Click(Vec2 at) {
        // A release within the double-tap time of the one before is a double tap, which buttons
        // do not take.
        EXPECT_TRUE(Steps(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1)) << kStillRunning;
        MouseMotion(at);
        EXPECT_TRUE(Step()) << kStillRunning;
        for (const uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event click{};
            click.type = type;
            click.button.windowID = WindowId();
            click.button.button = SDL_BUTTON_LEFT;
            click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            click.button.x = static_cast<int>(at.x);
            click.button.y = static_cast<int>(at.y);
            Note(type == SDL_MOUSEBUTTONDOWN ? "mouse button down" : "mouse button up");
            play_.Push(click);
            EXPECT_TRUE(Step()) << kStillRunning;
        }
        EXPECT_TRUE(Step()) << kStillRunning;
    }
    /// A click on the middle of a menu component as drawn at the scale.
    void Click(const MenuComponent& component, Vec2 scale) {
        const Rect r = component.GetRect();
        Click(Vec2{r.x + r.width * scale.x / 2.0f, r.y + r.height * scale.y / 2.0f});
    }
    /// A press on the first text cell of a row of the menu list.
    void ClickRow(const MenuList& list, int32_t row) {
        const float s = Uniform();
        const Rect& content = list.GetContentRect();
        const float rowHeight = list.GetFontSize() + 4.0f;
        Click(Vec2{content.x + 100.0f * s,
                   content.y + s * (MenuList::kCellInsetY + rowHeight * static_cast<float>(row) + rowHeight / 2.0f)});
    }
    void Type(const std::string& text) {
        for (const char c : text) {
            SDL_Event typed{};
            typed.type = SDL_TEXTINPUT;
            typed.text.windowID = WindowId();
            typed.text.text[0] = c;
            Note(std::string("text ") + c);
            play_.Push(typed);
            EXPECT_TRUE(Step()) << kStillRunning;
        }
    }
    /// A key going down or up (SDL_KEYDOWN or SDL_KEYUP) in the game's window, with the key its
    /// scancode stands for.
    SDL_Event KeyEvent(uint32_t type, SDL_Scancode code) const {
        SDL_Event key{};
        key.type = type;
        key.key.windowID = WindowId();
        key.key.keysym.scancode = code;
        key.key.keysym.sym = SDL_GetKeyFromScancode(code);
        return key;
    }
    /// Presses the key and lets it go, a frame each.
    void Key(SDL_Scancode code) {
        for (const uint32_t type : {SDL_KEYDOWN, SDL_KEYUP}) {
            Note(std::string(type == SDL_KEYDOWN ? "key down " : "key up ") + SDL_GetScancodeName(code));
            play_.Push(KeyEvent(type, code));
            EXPECT_TRUE(Step()) << kStillRunning;
        }
    }

    // --- Buttons ---

    /// The middle of a button as its window hands it the pointer: the mean of the screen points,
    /// on a grid of the step, that it answers to; (-1, -1) when it answers to none.
    static Vec2 ButtonCentre(UIWidget& button, Vec2 origin, Vec2 scale, int step = 4) {
        const int width = gGame->GetScreenRect()[2];
        const int height = gGame->GetScreenRect()[3];
        Vec2 sum{0.0f, 0.0f};
        int hits = 0;
        for (int y = 0; y < height; y += step) {
            for (int x = 0; x < width; x += step) {
                InputDevice::PointerEvent probe;
                probe.kind = PointerKind::kMouseState;
                probe.x = static_cast<float>(x);
                probe.y = static_cast<float>(y);
                if (button.HandlePointerEvent(probe, origin, nullptr, scale)) {
                    sum = {sum.x + probe.x, sum.y + probe.y};
                    ++hits;
                }
            }
        }
        return hits > 0 ? Vec2{sum.x / static_cast<float>(hits), sum.y / static_cast<float>(hits)} : Vec2{-1.0f, -1.0f};
    }
    /// The middle of the HUD's action button, which attacks, talks and picks up.
    Vec2 ActionButtonCentre() {
        if (actionButton_.x < 0.0f) {
            const float m = Uniform();
            actionButton_ = ButtonCentre(Ui()->GetAttackButton(), {0.0f, 0.0f}, {m, m}, 8);
            EXPECT_GE(actionButton_.x, 0.0f) << "the action button lies on the screen";
        }
        return actionButton_;
    }
    /// The middle of a button placed by its record inside a window drawn from the origin at the
    /// uniform scale.
    static Vec2 PlacedMiddle(const UIButton& button, Vec2 origin, float scale) {
        const Vec2 at = button.GetPosition(kButtonPlacedPosition);
        const Rect rect = button.GetRect();
        return {origin.x + (at.x + rect.width / 2.0f) * scale, origin.y + (at.y + rect.height / 2.0f) * scale};
    }
    /// The middle of a layout rectangle of the HUD on the screen.
    Vec2 HudMiddle(const Rect& rect) const {
        const float m = Uniform();
        return {(rect.x + rect.width / 2.0f) * m, (rect.y + rect.height / 2.0f) * m};
    }

    // --- The character and merchant window ---

    UIWindowCharacterMarket& Belongings() const { return Hud().GetCharacterWindow(); }
    /// The middle of a rectangle of the inventory pane (layout units) on the screen, wherever the
    /// window's mode puts the pane.
    Vec2 OnInventoryPane(const Rect& rect) const {
        UIWindowCharacterMarket& window = Belongings();
        const float u = window.ContentScale(ScreenScale());
        const Vec2 pane =
            window.GetInventoryPane().PaneOrigin(window.InventoryOrigin({0.0f, 0.0f}, ScreenScale()), {u, u});
        return {pane.x + (rect.x + rect.width / 2.0f) * u, pane.y + (rect.y + rect.height / 2.0f) * u};
    }
    /// The middle of a cell of the main sack's grid on the screen.
    Vec2 SackCell(int32_t x, int32_t y) const {
        const Rect grid = Belongings().GetInventoryPane().GetGrid(0).GetRect();
        return OnInventoryPane({grid.x + static_cast<float>(x) * kCellSize, grid.y + static_cast<float>(y) * kCellSize,
                                kCellSize, kCellSize});
    }
    /// The middle on the screen of an item the open merchant's shelf offers; none when the shelf
    /// does not show it. The shelf's widgets are made anew with every frame, so the item is looked
    /// up after the last frame before the drag.
    std::optional<Vec2> OnShelf(uint32_t itemId) const {
        UIWindowCharacterMarket& window = Belongings();
        UIMarketPane& market = window.GetMarketPane();
        UIMarketInventory& shelf = market.GetGrid();
        const UIItem* offered = nullptr;
        for (const auto& entry : shelf.GetEntries()) {
            if (entry.widget->GetItemId() == itemId) {
                offered = entry.widget.get();
            }
        }
        if (offered == nullptr) {
            return std::nullopt;
        }
        const float u = window.ContentScale(ScreenScale());
        const Vec2 content = window.ContentOrigin({0.0f, 0.0f});
        const Rect pane = market.GetRect();
        const Rect grid = shelf.GetRect();
        const Rect place = offered->GetRect();
        return Vec2{content.x + (pane.x + grid.x + place.x + place.width / 2.0f) * u,
                    content.y + (pane.y + grid.y + place.y + place.height / 2.0f) * u};
    }
    /// The cell of the main sack that holds the item, (-1, -1) when none does.
    std::pair<int32_t, int32_t> CellOf(uint32_t itemId) const {
        const auto* placements = Brain()->GetInventoryCtrl().GetSackPlacements(0);
        if (placements == nullptr || !placements->contains(itemId)) {
            return {-1, -1};
        }
        const SackRect& rect = placements->at(itemId);
        return {static_cast<int32_t>(rect.x / kCellSize), static_cast<int32_t>(rect.y / kCellSize)};
    }

    // --- Hot slots ---

    /// Holds a finger on the slot until its list opens, then lifts it on the pick of the skill;
    /// whether the list offered it. The function, when given, runs while the list is open (to
    /// take its picture).
    bool ChooseForSlot(UIHotSlot& slot, uint32_t skillId, SDL_FingerID finger = 5,
                       const std::function<void()>& whileOpen = {}) {
        const Vec2 at = HudMiddle(slot.GetButtonRect());
        Finger(SDL_FINGERDOWN, finger, at);
        Step();
        UIWindowHudSlotSelect& list = Hud().GetSlotSelectWindow();
        for (int i = 0; i < 60 && !list.IsOpen(); ++i) {
            Finger(SDL_FINGERMOTION, finger, {at.x + static_cast<float>(i % 2), at.y});
            Step();
        }
        if (!Hud().IsHotSlotSelectionOpenFor(&slot)) {
            ADD_FAILURE() << "a held slot opens its list";
            Finger(SDL_FINGERUP, finger, at);
            Step();
            return false;
        }
        Step(); // drawn once, so that the picks have their places
        if (whileOpen) {
            whileOpen();
        }
        const UIHotPick* chosen = nullptr;
        for (const auto& pick : list.GetPicks()) {
            if (pick->GetOption() != nullptr && pick->GetOption()->GetSkillId() == skillId) {
                chosen = pick.get();
            }
        }
        const float m = Uniform();
        const Vec2 over = chosen == nullptr ? at
                                            : Vec2{chosen->GetScreenPosition().x + chosen->GetRect().width * m / 2.0f,
                                                   chosen->GetScreenPosition().y + chosen->GetRect().height * m / 2.0f};
        Finger(SDL_FINGERMOTION, finger, over);
        Step();
        Finger(SDL_FINGERUP, finger, over);
        Step();
        Steps(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1);
        EXPECT_NE(chosen, nullptr) << "the list offers the skill";
        return chosen != nullptr;
    }

    // --- The hero and the valley ---

    InGameUI* Ui() const { return gGame->GetInGameUI(); }
    UIPlayerHud& Hud() const { return *Ui()->GetPlayerHud(); }
    Player* Hero() const { return gGameEngine != nullptr ? gGameEngine->GetLocalPlayer() : nullptr; }
    ControllerPlayer* Brain() const {
        return ObjectManager::Instance().GetObject<ControllerPlayer>(Hero()->GetControllerId());
    }
    World* TheWorld() const { return gEngine->GetWorld(); }

    /// A point of the world where the camera shows it on the screen, in pixels.
    Vec2 OnScreen(const WorldVec3& at) const {
        return gGameEngine->GetCamera()->ProjectToScreen(at, IntRect{0, 0, Width(), Height()});
    }
    /// A point of the valley in world units, on the ground.
    WorldVec3 InValley(float x, float z) const { return Testing::InValley(*TheWorld(), x, z); }
    /// Where a thing in the world stands, in the valley's world units (x, z).
    Vec2 ValleyPoint(const WorldVec3& at) const { return Testing::ValleyPoint(*TheWorld(), at); }
    float DistanceToHero(const WorldVec3& at) const { return TheWorld()->GetDistance(at, Hero()->GetPosition()); }
    Vec2 StickCentre() const { return Testing::StickCentre(Width(), Height()); }
    /// Walks the hero with the stick through the points (valley x, z) in turn, steering toward the
    /// next one by where it shows on the screen; false when a point was not reached in time, with
    /// what held the hero in WhyNotWalked(). The frames of the count are frames in which the hero
    /// could walk: while the ground about him is still loading (which takes real time, however
    /// slowly the frames run) he stands at its edge as a player's hero would, and those frames are
    /// not counted. A thumb whose push brings him no nearer does what a player's does: it is
    /// lifted and set down anew, and the hero is steered round what stands in his way. With
    /// stopWhenFallen the walk ends, unreached, as soon as the hero falls, and the thumb is lifted
    /// from the stick of the fallen hero.
    bool WalkThrough(const std::vector<Vec2>& points, int framesEach = 400, float near = 1.5f,
                     bool stopWhenFallen = false) {
        walkMiss_.clear();
        bool down = false;
        bool reached = true;
        for (const Vec2& point : points) {
            reached = WalkTo(point, framesEach, near, stopWhenFallen, down);
            if (!reached) {
                break;
            }
        }
        if (down) {
            Finger(SDL_FINGERUP, kStickFinger, StickCentre());
        }
        Steps(10);
        return reached;
    }
    /// What held the hero in the last walk that did not reach its point; empty after one that did.
    const std::string& WhyNotWalked() const { return walkMiss_; }
    /// Whether the level of a region the hero stands in or walks toward is still being read.
    bool GroundLoading(const WorldVec3& toward) const {
        const Region* here = Hero()->GetPosition().GetRegion();
        const Region* there = toward.GetRegion();
        for (const Region* region : {here, there}) {
            if (region != nullptr && (region->IsLoading() || !region->IsLevelLoaded())) {
                return true;
            }
        }
        return false;
    }
    std::vector<Entity*> EntitiesNear(float within) const {
        std::vector<Entity*> found;
        const WorldVec3 at = Hero()->GetPosition();
        TheWorld()->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), within, false, 0);
        return found;
    }
    /// The first object of the record in the world within the distance of the hero that passes
    /// the test.
    template <class T>
    T* Near(const char* record, float within, const std::function<bool(T&)>& test = {}) const {
        for (Entity* entity : EntitiesNear(within)) {
            if (auto* object = dynamic_cast<T*>(entity);
                object != nullptr && NameIs(*object, record) && (!test || test(*object))) {
                return object;
            }
        }
        return nullptr;
    }
    /// The nearest living monster of the record within the distance of the hero, or null.
    Monster* NearestLiving(const char* record, float within) const {
        Monster* nearest = nullptr;
        for (Entity* entity : EntitiesNear(within)) {
            auto* monster = dynamic_cast<Monster*>(entity);
            if (monster != nullptr && NameIs(*monster, record) && monster->GetLifeState() == LifeState::Alive &&
                (nearest == nullptr ||
                 DistanceToHero(monster->GetPosition()) < DistanceToHero(nearest->GetPosition()))) {
                nearest = monster;
            }
        }
        return nearest;
    }
    /// Plays on, for at most the real time, until nothing is loading and at least the count of
    /// monsters of the record stand loaded within the distance of the hero, as a player coming up
    /// to them would find them; whether they came.
    bool UntilMonstersThere(const char* record, int count, float within, std::chrono::seconds limit) {
        return play_.RunUntilDone(
            [&] {
                if (!NothingLoading()) {
                    return false;
                }
                int there = 0;
                for (Entity* entity : EntitiesNear(within)) {
                    if (auto* monster = dynamic_cast<Monster*>(entity);
                        monster != nullptr && NameIs(*monster, record)) {
                        if (!monster->IsLoaded()) {
                            return false;
                        }
                        ++there;
                    }
                }
                return there >= count;
            },
            limit);
    }
    /// Everything that lies loose in the world within the distance of the point.
    std::vector<Item*> LooseItemsNear(const WorldVec3& at, float within) const {
        std::vector<Entity*> found;
        TheWorld()->GetEntitiesInRadius(found, at.GetRegion(), at.GetRegionPosition(), within, false, 0);
        std::vector<Item*> items;
        for (Entity* entity : found) {
            if (auto* item = dynamic_cast<Item*>(entity); item != nullptr && item->IsInWorld()) {
                items.push_back(item);
            }
        }
        return items;
    }
    /// Plays on until everything lying within the distance of the point has come to rest with its
    /// mesh (real time: the loader threads bring the meshes); whether it did within two minutes.
    bool UntilLootAtRest(const WorldVec3& at, float within) {
        return play_.RunUntilDone(
            [&] {
                for (Item* item : LooseItemsNear(at, within)) {
                    if (!item->IsLoaded() || item->HasPhysicsObject()) {
                        return false;
                    }
                }
                return true;
            },
            std::chrono::seconds(120));
    }
    /// Waits, through the loading screen and for at most the real time, until the front end is gone
    /// and the hero stands alive in the world with its controller past its start; whether it did.
    bool UntilInTheValley(std::chrono::seconds limit) {
        if (!play_.RunUntilDone([&] { return Menus() == nullptr; }, limit) || !Game::IsInPlay() || Hero() == nullptr) {
            return false;
        }
        return Until(
            [&] { return Hero()->GetLifeState() == LifeState::Alive && Brain()->GetCurrentStateName() != "Startup"; },
            300);
    }
    /// Talks to a townsperson close by as a player does: once the HUD picks the person as the one
    /// at hand, the action button (which acts while held) starts the talk; a person not picked yet
    /// is tapped on the screen. Waits for the conversation window, or for what else the talk opens.
    bool TalkTo(const char* record, std::function<bool()> opened = {}) {
        if (!opened) {
            opened = [this] { return Hud().IsDialogWindowShown(); };
        }
        Npc* person = Near<Npc>(record, 20.0f);
        if (person == nullptr) {
            ADD_FAILURE() << record << " is not near";
            return false;
        }
        const uint32_t personId = person->GetObjectId();
        Vec2 at = ActionButtonCentre();
        if (Until([&] { return Ui()->GetHighlight().GetId() == personId; }, 60)) {
            Finger(SDL_FINGERDOWN, kActionFinger, at);
            Until(opened, 60);
            Finger(SDL_FINGERUP, kActionFinger, at);
            Step();
        } else {
            WorldVec3 chest = person->GetPosition();
            chest.TranslateLocal(Vec3(0.0f, 1.4f, 0.0f));
            at = OnScreen(chest);
            Tap(at);
        }
        const bool shown = Until(opened, 300);
        if (!shown) {
            ADD_FAILURE() << record << " tapped at " << at.x << " " << at.y << ", "
                          << DistanceToHero(person->GetPosition()) << " away; the hero's state "
                          << Brain()->GetCurrentStateName();
        }
        return shown;
    }
    /// Picks up an item lying in the world as a player does: once the HUD picks it as the thing at
    /// hand the action button takes it; else a tap on its name over the ground sends the hero to
    /// take it; failing both, the hero steps up to it with the stick, facing it, from another side
    /// each time. Whether it was taken from the world.
    bool PickUp(Item& item, int attempts = 4) {
        const uint32_t itemId = item.GetObjectId();
        const auto lying = [&] {
            auto* still = ObjectManager::Instance().GetObject<Item>(itemId);
            return still != nullptr && still->IsInWorld();
        };
        // Its mesh comes from the loader thread, which takes real time however slowly frames run;
        // until it is there the item has no box to be tapped on or to come to rest with.
        play_.RunUntilDone([&] { return !lying() || item.IsLoaded(); }, std::chrono::seconds(120));
        // The HUD offers no item that is still falling or rolling, and labels none.
        Until([&] { return !lying() || !item.HasPhysicsObject(); }, 600);
        const Vec2 at = ActionButtonCentre();
        // The first approach comes from the hero's side; an item that rolled against a chest, a
        // wall or a tree may only be reached from another, so each further one turns a quarter.
        const Vec2 first = ValleyPoint(item.GetCoords().GetOrigin());
        const Vec2 start = ValleyPoint(Hero()->GetPosition());
        float baseX = start.x - first.x;
        float baseZ = start.y - first.y;
        const float baseLength = std::hypot(baseX, baseZ);
        if (baseLength < 0.01f) {
            baseX = 1.0f;
            baseZ = 0.0f;
        } else {
            baseX /= baseLength;
            baseZ /= baseLength;
        }
        for (int attempt = 0; attempt < attempts && lying(); ++attempt) {
            if (Until([&] { return !lying() || Ui()->GetHighlight().GetId() == itemId; }, 60)) {
                Finger(SDL_FINGERDOWN, kActionFinger, at);
                Until([&] { return !lying(); }, 60);
                Finger(SDL_FINGERUP, kActionFinger, at);
                Until([&] { return !lying(); }, 90);
                if (!lying()) {
                    break;
                }
            }
            // Not at hand, or not taken so: a tap on its label, which sends the hero to it by a
            // way the path finder knows, up to where it can be reached.
            if (const Vec2 label = LabelOf(itemId); label.x >= 0.0f) {
                Tap(label);
                if (Until([&] { return !lying(); }, 300)) {
                    break;
                }
            }
            // From a few steps off, toward it, so that the hero faces it when it stops. A point
            // not reached (an obstacle in the way) does not end the approach.
            const Vec2 place = ValleyPoint(item.GetCoords().GetOrigin());
            float dx = baseX;
            float dz = baseZ;
            for (int turn = 0; turn < attempt % 4; ++turn) {
                const float x = dx;
                dx = -dz;
                dz = x;
            }
            const float side = attempt % 2 == 0 ? 1.0f : -1.0f;
            WalkThrough({{place.x + (dx - side * dz) * 2.5f, place.y + (dz + side * dx) * 2.5f}}, 200, 0.5f);
            WalkThrough({{place.x + dx * 0.9f, place.y + dz * 0.9f}}, 200, 0.5f);
        }
        pickUpMiss_.clear();
        if (lying()) {
            std::ostringstream why;
            const Vec2 place = ValleyPoint(item.GetCoords().GetOrigin());
            const Vec2 hero = ValleyPoint(Hero()->GetPosition());
            why << "it still lies at " << place.x << " " << place.y << ", the hero stands at " << hero.x << " "
                << hero.y << ", " << DistanceToHero(item.GetCoords().GetOrigin()) << " away; loaded " << item.IsLoaded()
                << ", falling " << item.HasPhysicsObject() << ", at hand " << (Ui()->GetHighlight().GetId() == itemId)
                << "; the hero's state " << Brain()->GetCurrentStateName() << "; at hand instead " << HighlightName()
                << ", action button held " << Ui()->IsStationaryAttack() << ", HUD took the finger "
                << Ui()->IsHudConsumed() << ", ground labels " << Ui()->AreGroundItemLabelsOn() << ", retarget hold "
                << Ui()->GetRetargetHold() << ", label shown " << (LabelOf(itemId).x >= 0.0f) << ", messages "
                << gGameEngine->GetMessageQueue().GetCount() << ", hot slots aiming "
                << Hero()->GetHotSlotCtrl().IsTargeting() << ", a thing on the finger "
                << (Ui()->GetItemCursor()->GetCursorHandler() != nullptr) << ", pause menu "
                << Hud().GetExitWindow().IsOpen() << PauseMenuSeen()
                << "; the last walk: " << (walkMiss_.empty() ? "reached" : walkMiss_);
            pickUpMiss_ = why.str();
        }
        return !lying();
    }
    /// The point of the label over the object on the screen nearest its middle that a finger can
    /// touch: the HUD is drawn over the labels and takes a finger first, and a label by the top of
    /// the view may lie under its menu button, where the finger opens the pause menu instead.
    /// (-1, -1) while the object has no label shown, or the button covers all of it.
    Vec2 LabelOf(uint32_t objectId) const {
        const float left = static_cast<float>(Ui()->GetViewport().x);
        const float s = Uniform();
        UIButtonHidden& menu = Hud().GetMenuButton();
        for (const UIWorldDescManager::Label& label : Ui()->GetGroundLabels().GetLabels()) {
            if (label.objectId != objectId) {
                continue;
            }
            const Vec2 middle{left + label.rect.x + label.rect.width / 2.0f, label.rect.y + label.rect.height / 2.0f};
            Vec2 best{-1.0f, -1.0f};
            float nearest = std::numeric_limits<float>::max();
            for (float y = label.rect.y + 1.0f; y < label.rect.y + label.rect.height - 1.0f; y += 1.0f) {
                for (float x = left + label.rect.x + 1.0f; x < left + label.rect.x + label.rect.width - 1.0f;
                     x += 1.0f) {
                    const float d = std::hypot(x - middle.x, y - middle.y);
                    if (d < nearest && !menu.ContainsPoint({x, y}, kButtonPlacedPosition, {0.0f, 0.0f}, {s, s})) {
                        nearest = d;
                        best = {x, y};
                    }
                }
            }
            return best;
        }
        return {-1.0f, -1.0f};
    }
    /// The record of what the HUD has at hand, "nothing" when it has nothing.
    std::string HighlightName() const {
        const Object* object = ObjectManager::Instance().GetObject<Object>(Ui()->GetHighlight().GetId());
        return object != nullptr ? object->GetObjectNameString() : std::string("nothing");
    }
    /// What the last PickUp that failed saw of the item and the hero; empty after one that worked.
    const std::string& WhyNotPickedUp() const { return pickUpMiss_; }

    // --- The front end ---

    MenuManager* Menus() const { return gGame->GetMenuManager(); }
    /// From the main menu into the play menu.
    PlayMenu* OpenPlayMenu() {
        EXPECT_TRUE(play_.RunUntilDone([&] { return Menus() != nullptr && Menus()->GetMainMenu() != nullptr; }));
        if (Menus() == nullptr || Menus()->GetMainMenu() == nullptr) {
            return nullptr;
        }
        Click(*Menus()->GetMainMenu()->GetPlayButton(), {Uniform(), Uniform()});
        EXPECT_TRUE(Until([&] { return Menus()->GetPlayMenu() != nullptr; }, 10));
        return Menus()->GetPlayMenu();
    }
    /// A tap on the Close button of the tip window, where the window stands now.
    void TapTipClose() {
        UITutorialWindow& tip = Hud().GetTutorialWindow();
        const float u = std::min(ScreenScale().x, ScreenScale().y);
        const float m = tip.ContentScale({u, u});
        const Vec2 o{std::floor(tip.GetPosition().x), std::floor(tip.GetPosition().y)};
        Tap(ButtonCentre(tip.GetCloseButton(), o, {m, m}));
    }
    /// A tap on a button of the pause menu.
    void TapPauseMenu(UIButton& button) {
        UIWindowExit& menu = Hud().GetExitWindow();
        const float m = menu.ContentScale(ScreenScale());
        ClickOnScreen(ButtonCentre(button, menu.ContentOrigin({0.0f, 0.0f}), {m, m}));
    }
    /// A tap on a button of the HUD's message box.
    void TapMessageBox(UIButton& button) {
        UIDialogManager& box = Hud().GetDialogManager();
        ClickOnScreen(ButtonCentre(button, box.GetDialogPosition(), ScreenScale()));
    }
    /// Escape opens the pause menu and its Save button saves the hero; the notice that says so is
    /// closed with its OK. The function, when given, runs while the pause menu stands and then
    /// while the notice does (to take their pictures), told which. Whether the save was told.
    bool SaveByThePauseMenu(const std::function<void(bool told)>& whileShown = {}) {
        Key(SDL_SCANCODE_ESCAPE);
        UIWindowExit& pause = Hud().GetExitWindow();
        EXPECT_TRUE(pause.IsOpen()) << "the back key opens the pause menu";
        if (!pause.IsOpen()) {
            return false;
        }
        if (whileShown) {
            Steps(10);
            whileShown(false);
        }
        TapPauseMenu(pause.GetSaveButton());
        MessageQueue& queue = gGameEngine->GetMessageQueue();
        EXPECT_TRUE(Until([&] { return queue.GetCount() > 0; }, 10)) << "the save is told";
        if (queue.GetCount() == 0 || queue.GetFirst().type != UIWindowExit::kSavedNoticeType) {
            return false;
        }
        if (whileShown) {
            Steps(15);
            whileShown(true);
        }
        TapMessageBox(Hud().GetDialogManager().GetOkButton());
        return Until([&] { return queue.GetCount() == 0; }, 10);
    }
    /// Escape opens the pause menu; Exit, answered yes, saves and goes back to the main menu. The
    /// function, when given, runs while the question stands (to take its picture).
    bool LeaveByThePauseMenu(const std::function<void()>& whileAsked = {}) {
        if (!Hud().GetExitWindow().IsOpen()) {
            Key(SDL_SCANCODE_ESCAPE);
        }
        EXPECT_TRUE(Hud().GetExitWindow().IsOpen()) << "Escape opens the pause menu";
        TapPauseMenu(Hud().GetExitWindow().GetExitButton());
        MessageQueue& queue = gGameEngine->GetMessageQueue();
        EXPECT_TRUE(Until([&] { return queue.GetCount() > 0; }, 5)) << "leaving is asked first";
        if (queue.GetCount() == 0 || queue.GetFirst().type != UIWindowExit::kExitConfirmType) {
            return false;
        }
        if (whileAsked) {
            whileAsked();
        }
        TapMessageBox(Hud().GetDialogManager().GetYesButton());
        // Saving and taking the world down run on their own threads, in real time.
        return play_.RunUntilDone([&] { return Menus() != nullptr && Menus()->GetMainMenu() != nullptr; },
                                  std::chrono::seconds(120));
    }

private:
    static constexpr const char* kStillRunning = "the program keeps running";
    /// Frames of a push without the hero coming nearer after which the thumb is set down anew.
    static constexpr int kStuckFrames = 30;
    /// How far the hero must come nearer to count as getting on, in world units.
    static constexpr float kProgress = 0.1f;

    /// One stretch of a walk: the stick, held from the stretch before when down, pushed toward
    /// the point until the hero is near it; down tells whether the thumb is on the stick after it.
    bool WalkTo(Vec2 point, int frames, float near, bool stopWhenFallen, bool& down) {
        WorldVec3 target = InValley(point.x, point.y);
        const Vec2 stick = StickCentre();
        const auto started = std::chrono::steady_clock::now();
        float nearest = DistanceToHero(target);
        int counted = 0;
        int stuck = 0;
        int presses = 0;
        int waited = 0;
        WorldVec3 before = Hero()->GetPosition();
        while (DistanceToHero(target) >= near && counted < frames) {
            if (stopWhenFallen && Hero()->GetLifeState() != LifeState::Alive) {
                walkMiss_ = "the hero fell on the way";
                return false;
            }
            if (!down) {
                Finger(SDL_FINGERDOWN, kStickFinger, stick);
                if (!Step()) {
                    return false;
                }
                down = true;
                ++presses;
            }
            // Stuck, the push is turned by an eighth of a circle to one side and then the other, a
            // little longer each way, so that the hero slides round a rock, a tree or a chest.
            const int round = stuck / kStuckFrames;
            const float turn = round == 0 ? 0.0f
                                          : (round % 2 == 1 ? 1.0f : -1.0f) * 0.785f *
                                                static_cast<float>(std::min(2, (round + 1) / 2));
            Finger(SDL_FINGERMOTION, kStickFinger,
                   Turned(StickPushToward(Hero()->GetPosition(), target, stick, Width(), Height()), stick, turn));
            if (!Step()) {
                return false;
            }
            const WorldVec3 now = Hero()->GetPosition();
            const bool moved = TheWorld()->GetDistance(now, before) > 0.01f;
            before = now;
            if (GroundLoading(target)) {
                // The point comes to lie on its ground once the ground is there.
                target = InValley(point.x, point.y);
            }
            if (!moved && GroundLoading(target) &&
                std::chrono::steady_clock::now() - started < std::chrono::minutes(3)) {
                ++waited;
                continue;
            }
            ++counted;
            const float d = DistanceToHero(target);
            if (d < nearest - kProgress) {
                nearest = d;
                stuck = 0;
                continue;
            }
            ++stuck;
            if (stuck % kStuckFrames == 0 && (stuck / kStuckFrames) % 2 == 1) {
                // Lifted, left long enough that setting it down again is no double tap.
                Finger(SDL_FINGERUP, kStickFinger, stick);
                down = false;
                if (!Steps(SDLInputDevice::kDoubleTapMs / PlayHarness::kFrameMilliseconds + 1)) {
                    return false;
                }
            }
        }
        const float left = DistanceToHero(target);
        if (left < near) {
            return true;
        }
        std::ostringstream why;
        const Vec2 at = ValleyPoint(Hero()->GetPosition());
        why << "the stick did not bring the hero to " << point.x << " " << point.y << ": he stands at " << at.x << " "
            << at.y << ", " << left << " away, having come within " << nearest << ", after " << counted
            << " frames and " << waited << " more waiting for the ground, with " << presses
            << " presses of the stick; the hero's state " << Brain()->GetCurrentStateName() << ", HUD took the finger "
            << Ui()->IsHudConsumed() << ", pinch " << Ui()->IsPinchActive() << ", action button held "
            << Ui()->IsStationaryAttack() << ", hot slots aiming " << Hero()->GetHotSlotCtrl().IsTargeting()
            << ", input blocked " << gGameEngine->IsPlayerInputBlocked() << ", messages "
            << gGameEngine->GetMessageQueue().GetCount() << ", pause menu " << Hud().GetExitWindow().IsOpen()
            << PauseMenuSeen() << ", character window " << Belongings().IsOpen() << ", a thing on the finger "
            << (Ui()->GetItemCursor()->GetCursorHandler() != nullptr) << ", ground loading " << GroundLoading(target)
            << ", anything loading " << !NothingLoading();
        walkMiss_ = why.str();
        return false;
    }
    /// The push turned about the stick's middle by the angle (radians, clockwise on the screen).
    static Vec2 Turned(Vec2 push, Vec2 stick, float angle) {
        const float dx = push.x - stick.x;
        const float dy = push.y - stick.y;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        return {stick.x + dx * c - dy * s, stick.y + dx * s + dy * c};
    }

    /// A click at a button's middle, which lies on the screen.
    void ClickOnScreen(Vec2 at) {
        EXPECT_GE(at.x, 0.0f) << "the button lies on the screen";
        Click(at);
    }

    /// Keeps the input the steps gave of late, and notes it when the pause menu is first found
    /// open in play, so that a step held by a pause menu nobody asked for can say what came before.
    void Note(const std::string& input) {
        const bool open = gGame != nullptr && gGame->GetInGameUI() != nullptr && Hud().GetExitWindow().IsOpen();
        if (open && !pauseMenuWasOpen_) {
            std::ostringstream seen;
            seen << " (found open at frame " << gEngine->GetFrameNumber() << " after:";
            for (const std::string& given : recentInput_) {
                seen << " " << given << ";";
            }
            seen << ")";
            pauseMenuSeen_ = seen.str();
        }
        pauseMenuWasOpen_ = open;
        if (input.empty()) {
            return;
        }
        recentInput_.push_back(std::to_string(gEngine != nullptr ? gEngine->GetFrameNumber() : 0u) + " " + input);
        if (recentInput_.size() > kInputKept) {
            recentInput_.erase(recentInput_.begin());
        }
    }
    /// What Note saw when the pause menu was last found open, while it still stands.
    std::string PauseMenuSeen() const { return pauseMenuWasOpen_ ? pauseMenuSeen_ : std::string(); }

    static constexpr size_t kInputKept = 16;

    PlayHarness& play_;
    SDL_TouchID device_;
    Vec2 actionButton_{-1.0f, -1.0f};
    std::string pickUpMiss_;
    std::string walkMiss_;
    std::vector<std::string> recentInput_;
    bool pauseMenuWasOpen_ = false;
    std::string pauseMenuSeen_;
};

} // namespace GAME::Testing
