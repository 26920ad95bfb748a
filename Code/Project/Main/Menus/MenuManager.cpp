// The front end's root: menu switching, the menu scene behind the menus, the music and the
// handling of aborted network starts.
#include "Main/Menus/MenuManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Entities/Entity.h"
#include "Engine/Graphics/Camera.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Level/Level.h"
#include "Engine/Network/GameInfo.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Scene/GraphicsNormalRenderer.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/World/LightDescription.h"
#include "Engine/World/Region.h"
#include "Engine/World/RegionLoader.h"
#include "Main/App/Game.h"
#include "Main/Menus/CreditsMenu.h"
#include "Main/Menus/LoadingScreen.h"
#include "Main/Menus/MainMenu.h"
#include "Main/Menus/MenuMusic.h"
#include "Main/Menus/OptionsDialog.h"
#include "Main/Menus/PatchMenu.h"
#include "Main/Menus/PlayMenu.h"
#include "Main/Menus/ServerBrowserInternet.h"
#include "Main/Menus/ServerBrowserLAN.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cmath>

namespace GAME {

// Runs the front end around a single child screen: Update advances the scene, the music and the
// screen, and RenderMenus draws them and then lets SwitchMenu exchange the screen for the one
// nextMenu_ names. ReturnToMainMenu and ReportConnectAbort go through the same nextMenu_, and a
// message waits in pendingMenuMessage_ until a screen that shows it is built. The scene passes
// from sceneLoader_ through sceneLoaded_ to sceneReady_, and no screen is drawn before that last
// flag is set. SwitchMenu also sets the ends of the light blend, which RenderScene evaluates at
// each drawing.
const LightSet MenuManager::kMenuLights{{{0.96f, 0.87f, 0.70f, 1.0f},
                                         {0.43f, 0.45f, 0.49f, 1.0f},
                                         {0.50f, 0.36f, 0.27f, 1.0f},
                                         {0.0f, 0.0f, 0.0f, 1.0f},
                                         {0.0f, 0.0f, 0.0f, 1.0f}}};
// The last two entries colour the point lights. They are black in the menu set, so those lights
// appear only as the blend moves toward this set.
const LightSet MenuManager::kCreditsLights{{{0.15f, 0.20f, 0.40f, 1.0f},
                                            {0.086f, 0.09f, 0.098f, 1.0f},
                                            {0.10f, 0.072f, 0.054f, 1.0f},
                                            {0.70f, 0.70f, 0.80f, 1.0f},
                                            {1.0f, 0.50f, 0.20f, 1.0f}}};

// Blends each channel, alpha included: x = 0 gives blend0 and x = 1 gives blend1. x is not clamped
// here, so the caller keeps it in range. From the credits to the menu lights at 0.5, the first red
// value is 0.15 + (0.96 - 0.15) * 0.5 = 0.555.
LightSet LerpLightSet(const LightSet& blend0, const LightSet& blend1, float x) {
    LightSet out{};
    for (size_t i = 0; i < out.size(); ++i) {
        for (size_t c = 0; c < 4; ++c) {
            out[i][c] = blend0[i][c] + (blend1[i][c] - blend0[i][c]) * x;
        }
    }
    return out;
}

namespace {

GraphicsEngine* Graphics() {
    return GetGraphicsEngine();
}

} // namespace

// Needs gEngine to exist, since the game info is taken from it at once. The scene and the timers
// are set up before the first screen is built, because the switch at the end resets the blend and
// may construct screens that use the scene.
MenuManager::MenuManager() : MenuWindow(nullptr, this), gameInfo_(&gEngine->GetGameInfo()) {
    rect_ = {0.0f, 0.0f, ScreenWidth(), ScreenHeight()};
    SetBorder(kBorder);
    SetTexture(TextureRef::Load(kLogo));
    abortHandler_.SetOwner(this);
    SetUpScene();
    frameTimer_.Reset();
    blendTimer_.Reset();
    ReturnToMainMenu();
}

MenuManager::~MenuManager() {
    // Detached first, so that the handler no longer refers to a manager that is being taken apart.
    abortHandler_.SetOwner(nullptr);
    // The loader was given a raw pointer to the scene's region and so must go before it.
    sceneLoader_.reset();
    if (scene_ != nullptr) {
        // Looked up by id, not through a kept pointer, so an entity that has already gone is
        // simply skipped. It leaves the region before it is destroyed.
        if (Entity* entity = ObjectManager::Instance().GetObject<Entity>(sceneEntityId_); entity != nullptr) {
            scene_->RemoveEntity(entity);
            ObjectManager::Instance().DestroyObject(entity, __FILE__, __LINE__);
        }
    }
    if (music_ != nullptr) {
        music_->Shutdown(100);
        music_.reset();
    }
    // The screens may still hold things in the scene; they go before it.
    DestroyAllChildren();
    scene_.reset();
}

void MenuManager::SetUpScene() {
    camera_ = std::make_unique<Camera>();
    camera_->SetTransform(Coords::LookAt({3.054f, 0.474f, 12.088f}, {1.641f, 1.259f, -0.052f}, {0.0f, 1.0f, 0.0f}));
    // Degrees to radians, then about three quarters of that: 28.842 degrees become 0.5034 and
    // finally about 0.3775 radians, or 21.6 degrees.
    camera_->SetFieldOfView(28.842f * 0.017453292f * 0.75000185f);
    camera_->SetNearDistance(1.0f);
    camera_->SetFarDistance(50.0f);
    AABB box;
    box.center = {0.0f, 0.0f, 0.0f};
    // Half extents: the region reaches from -100 to 100 on each axis.
    box.half = {100.0f, 100.0f, 100.0f};
    scene_ = std::make_unique<Region>(box);
    // If the record yields no entity, the id stays 0 and the region stays empty; the loader still
    // runs over it.
    if (auto* entity = ObjectManager::Instance().CreateObjectFromFile<Entity>(kSceneRecord)) {
        sceneEntityId_ = entity->GetObjectId();
        scene_->AddEntity(entity, WorldCoords(scene_.get(), Coords::Identity()), true);
    }
    sceneLoader_ =
        std::make_unique<RegionLoader>(gEngine->GetResourceLoader(), std::vector<Region*>{scene_.get()}, false);
}

IntRect MenuManager::GetScreenViewport() {
    return {0, 0, static_cast<int32_t>(ScreenWidth()), static_cast<int32_t>(ScreenHeight())};
}

MenuWindow* MenuManager::GetCurrentScreen() const {
    // Also null when the first child is not a MenuWindow.
    return children_.empty() ? nullptr : dynamic_cast<MenuWindow*>(children_.front().get());
}

void MenuManager::SetPendingMessage(const std::string& tag) {
    // Once a switch is asked for, the main menu on display is about to be destroyed and a message
    // handed to it would be lost, so it is kept for the next screen.
    if (mainMenu_ != nullptr && nextMenu_ == MenuId::kNone) {
        mainMenu_->SetPendingMessage(tag);
    } else {
        pendingMenuMessage_ = tag;
    }
}

// Unlike SetNextMenu, this destroys the current screen before it returns, so code running inside
// that screen must not touch its own members afterwards.
void MenuManager::ReturnToMainMenu() {
    nextMenu_ = MenuId::kMain;
    SwitchMenu();
}

void MenuManager::SwitchMenu() {
    if (nextMenu_ == MenuId::kNone) {
        return;
    }
    // The screen pointers below refer to children destroyed here, so they are all cleared before
    // anything can read them. Asking for the menu that is already current goes through here too
    // and rebuilds it.
    DestroyAllChildren();
    currentDialog_ = nullptr;
    mainMenu_ = nullptr;
    playMenu_ = nullptr;
    optionsDialog_ = nullptr;
    creditsMenu_ = nullptr;
    loadingScreen_ = nullptr;
    showScene_ = true;
    // Tested before the ids move on below: here currentMenu_ is still the menu being left and
    // previousMenu_ the one before it.
    if (previousMenu_ == MenuId::kMain && currentMenu_ == MenuId::kCredits && music_ != nullptr) {
        music_->StopCredits();
    }
    // Leaving the loading screen turns sound back on, and the next Update then creates the music
    // again.
    if (currentMenu_ == MenuId::kLoading) {
        soundActive_ = true;
    }
    previousMenu_ = currentMenu_;
    currentMenu_ = nextMenu_;
    // Cleared before the new screen is constructed, so that a switch requested during its
    // construction is kept for the next pass.
    nextMenu_ = MenuId::kNone;
    if (currentMenu_ == MenuId::kCredits) {
        if (music_ != nullptr) {
            music_->StartCredits();
        }
        // Starts from the blend last drawn, not from a fixed end, so that a switch in the middle
        // of a fade causes no jump in the lights.
        blendStart_ = blendCurrent_;
        blendTarget_ = 0.0f;
        blendTimer_.Reset();
        // The pending message waits for the menu the credits lead to.
        creditsMenu_ = Make<CreditsMenu>(this);
        return;
    }
    blendStart_ = blendCurrent_;
    blendTimer_.Reset();
    blendTarget_ = 1.0f;
    // Hands the message over once and empties it, so that later screens do not repeat it.
    auto showPending = [this](MenuWindow* menu) {
        if (!pendingMenuMessage_.empty()) {
            menu->SetPendingMessage(pendingMenuMessage_);
            pendingMenuMessage_.clear();
        }
    };
    switch (currentMenu_) {
    case MenuId::kMain:
        mainMenu_ = Make<MainMenu>(this);
        showPending(mainMenu_);
        break;
    case MenuId::kPlaySingle:
    case MenuId::kPlayMulti:
        playMenu_ = Make<PlayMenu>(this, currentMenu_ == MenuId::kPlaySingle);
        showPending(playMenu_);
        break;
    case MenuId::kOptions:
        optionsDialog_ = Make<OptionsDialog>(this);
        showPending(optionsDialog_);
        break;
    case MenuId::kBrowserLan:
        showPending(Make<ServerBrowserLAN>(this));
        break;
    case MenuId::kBrowserInternet:
        showPending(Make<ServerBrowserInternet>(this));
        break;
    case MenuId::kLoading:
        // The fades are started by track id in the sound manager, then the music object is
        // dropped. With soundActive_ off, Update does not create a new one while loading.
        if (music_ != nullptr) {
            music_->FadeOutAll();
            music_.reset();
        }
        soundActive_ = false;
        showScene_ = false;
        loadingScreen_ = Make<LoadingScreen>(this, *gameInfo_);
        gameInfo_->SetStartTime(SystemTimer::ReadClock());
        break;
    case MenuId::kPatch:
        // The pending message waits for the menu the patch screen goes back to.
        Make<PatchMenu>(this, previousMenu_);
        break;
    default:
        break;
    }
}

void MenuManager::Update() {
    frameTimer_.Update(false);
    const int32_t delta = frameTimer_.GetDelta();
    // The listener follows the menu camera, except while the loading screen has sound switched
    // off.
    if (soundActive_ && camera_ != nullptr) {
        if (SoundManager* sound = gEngine->GetSoundManager(); sound != nullptr) {
            const Coords& frame = camera_->GetTransform();
            sound->SetListenerPosition(WorldVec3(scene_.get(), frame.t));
            sound->SetListenerOrientation(frame.row1, frame.row2);
        }
    }
    if (sceneLoader_ != nullptr) {
        sceneLoader_->Update();
        if (sceneLoader_->IsFinished()) {
            // The scene is a region of the menus' own that never unloads; once its first load is
            // over, what the menus add to it loads by itself.
            sceneLoader_.reset();
            sceneLoaded_ = true;
        }
    }
    if (sceneLoaded_) {
        if (Level* level = scene_->GetLevel(true); level != nullptr && delta > 0) {
            ConvexVolume view;
            view.GetPlanes() = camera_->GetFrustumPlanes(GetScreenViewport());
            level->UpdateEntities(&view, 1, delta);
        }
        Entity* entity = ObjectManager::Instance().GetObject<Entity>(sceneEntityId_);
        // An entity that cannot be found counts as ready, so the menus still appear without their
        // backdrop. This also makes the entity non-null wherever sceneReady_ is false below.
        sceneReady_ = entity == nullptr || entity->IsLoaded();
        if (!sceneReady_ && showScene_) {
            // The readiness test never asks for a load, and the scene is drawn only once it is
            // ready: what the texture budget unloaded while the scene was not drawn would stay
            // unloaded and the menus blank. While the scene is to be shown, what is missing is
            // asked for until it is in.
            entity->PreloadResources(true);
        }
    }
    if (music_ != nullptr) {
        // Music is made on the first update with sound active, both at start-up and after a
        // loading screen.
        music_->Update();
    } else if (soundActive_) {
        music_ = std::make_unique<MenuMusic>();
        music_->Start();
        music_->Update();
    }
    MenuWindow::Update();
}

bool MenuManager::HandleButtonEvent(const InputDevice::ButtonEvent& event) {
    // With input disabled the event reaches no child and is reported as not handled.
    return inputEnabled_ && MenuComponent::HandleButtonEvent(event);
}

bool MenuManager::HandlePointerEvent(const InputDevice::PointerEvent& event, const ScreenScale& scale) {
    return inputEnabled_ && MenuComponent::HandlePointerEvent(event, scale);
}

void MenuManager::RenderScene(GraphicsCanvas& canvas, const ScreenScale& /*scale*/) {
    const float elapsed = static_cast<float>(blendTimer_.GetElapsed());
    // The fade takes 1 / 0.000125 = 8000 ms, whatever the distance between its ends. Going from 1
    // to 0, after 2000 ms x is 1 + 0.25 * (0 - 1) = 0.75. The min holds it at the target
    // afterwards.
    const float x = blendStart_ + std::min(elapsed * kBlendPerMs, 1.0f) * (blendTarget_ - blendStart_);
    blendCurrent_ = x;
    const LightSet colours = LerpLightSet(kCreditsLights, kMenuLights, x);
    const IntRect viewport = GetScreenViewport();
    GraphicsNormalRenderer renderer;
    renderer.SetCamera(scene_.get(), *camera_, viewport, camera_->GetFrustumPlanes(viewport));
    GraphicsEngine* graphics = Graphics();
    // Shadows need a graphics engine, its own shadow switch and the player's option all at once.
    renderer.SetShadowsEnabled(graphics != nullptr && graphics->AreShadowsEnabled() &&
                               gEngine->GetOptions().GetBool(OptionBool::kShadows));
    const Vec3 direction = Vec3{3.675f, 7.223f, 4.852f}.Normalized();
    LightDescription sun;
    sun.SetType(LightDescription::kDirectional);
    sun.SetColor(colours[0][0], colours[0][1], colours[0][2], colours[0][3]);
    sun.SetCastsShadows(true);
    sun.SetCoordinateFrame(
        WorldCoords(scene_.get(), Coords::LookAlong({0.0f, 0.0f, 0.0f}, direction, {0.0f, 1.0f, 0.0f})));
    renderer.AddLight(sun);
    // Pairs an index into the light set with a position, so the entry numbers must match the order
    // of LightSet.
    const std::array<std::pair<size_t, Vec3>, 2> points{{{3, {-0.5f, 2.0f, 3.0f}}, {4, {3.0f, 1.0f, 2.0f}}}};
    for (const auto& [entry, position] : points) {
        LightDescription light;
        light.SetType(LightDescription::kPoint);
        light.SetColor(colours[entry][0], colours[entry][1], colours[entry][2], colours[entry][3]);
        light.SetCastsShadows(false);
        light.SetCoordinateFrame(WorldCoords(scene_.get(), Coords::FromTranslation(position)));
        renderer.AddLight(light);
    }
    renderer.SetSkyAmbientColor(colours[1]);
    renderer.SetGroundAmbientColor(colours[2]);
    renderer.AddRegion(scene_.get(), Coords::Identity());
    renderer.SetRegionTransform(scene_.get(), Coords::Identity());
    renderer.Render(canvas, nullptr);
}

void MenuManager::RenderMenus(GraphicsCanvas& canvas, const ScreenScale& scale) {
    // Until the scene is ready only a cleared canvas is shown, yet the switch and the dialogs
    // below still run.
    if (!sceneReady_) {
        canvas.Clear(1);
    } else if (showScene_) {
        RenderScene(canvas, scale);
        if (border_ != nullptr) {
            border_->Render(canvas, rect_, {scale[0], scale[1]}, -1.0f);
        }
        if (texture_) {
            // The smaller scale serves both directions, so the logo keeps its proportions. A logo
            // 400 pixels wide at scales 1.5 and 1.25 is drawn 500 wide, and on a device 1500 wide
            // it starts at 500.
            const float s = std::min(scale[0], scale[1]);
            const float w = static_cast<float>(texture_.GetWidth()) * s;
            const float h = static_cast<float>(texture_.GetHeight()) * s;
            canvas.DrawTexture(
                {(static_cast<float>(canvas.GetDeviceWidth()) - w) / 2.0f, 0.0f, w, h},
                {0.0f, 0.0f, static_cast<float>(texture_.GetWidth()), static_cast<float>(texture_.GetHeight())},
                texture_.Get(), {1.0f, 1.0f, 1.0f, 1.0f}, false);
        }
        MenuComponent::Render(canvas, scale);
    } else {
        MenuComponent::Render(canvas, scale);
    }
    // Done after drawing, when no screen's Render is still running, since the switch destroys the
    // screen. Dialogs are processed after it and so meet the new screen.
    SwitchMenu();
    ProcessDialogs();
}

// A map named Arena with the file Maps/Arena/World.map gives "Arena ~ World.map". A path without a
// forward slash is used whole.
std::wstring MenuManager::GetCustomMapTitle(const CustomMapEntry& entry) {
    const size_t slash = entry.levelFile.rfind('/');
    const std::string file = slash == std::string::npos ? entry.levelFile : entry.levelFile.substr(slash + 1);
    return Utf8ToWide(entry.mapName + " ~ " + file);
}

void MenuManager::ReportConnectAbort(const GameEvent_NetworkConnectAbort& event) {
    static constexpr std::array<std::pair<std::string_view, const char*>, 7> kReasons{{
        {"Banned", "tagMenuError16"},
        {"Password", "tagMenuError20"},
        {"Version", "tagMenuError32"},
        {"InternetUnavailable", "tagMenuError11"},
        {"InternetTempUnavailable", "tagMenuError12"},
        {"InternetUnknownError", "tagMenuError13"},
        {"NetworkProblem", "tagMenuError14"},
    }};
    // The general message stands unless the reason matches a table entry exactly. It is stored
    // directly because each branch below also asks for a switch, and the menu built next shows it.
    pendingMenuMessage_ = "tagMenuError08";
    for (const auto& [reason, tag] : kReasons) {
        if (event.reason == reason) {
            pendingMenuMessage_ = tag;
        }
    }
    // A rejection takes precedence over the menu name. With the reason Password, a LAN browser (4)
    // as previous menu and the loading screen (8) as current, the message becomes tagMenuError20
    // and the next menu 4.
    if (event.rejected) {
        nextMenu_ = previousMenu_;
    } else if (event.menuName != "Play") {
        // Naming the current menu as the next one rebuilds it, which is how the message reaches
        // the player there.
        nextMenu_ = currentMenu_;
    } else {
        if (gGame != nullptr) {
            gGame->SwitchToSinglePlayer();
        }
        nextMenu_ = MenuId::kPlaySingle;
    }
}

} // namespace GAME
