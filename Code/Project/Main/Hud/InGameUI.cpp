/*
 * Runs the in-game screen as two passes per frame over shared state. Update advances the timers,
 * the target, the viewport, the view focus, the cursor and the controller message, and carries out
 * a request to leave last of all. Render then reads that state and paints from back to front: the
 * world, what belongs to it, the HUD, the message, the carried item, the fade and the tint. The
 * screen fade is the exception, since its clock advances while it is drawn. The player, its
 * controller and its hot slots are looked up on each use and may be null.
 */
#include "Main/Hud/InGameUI.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/DebugRenderManager.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Level/Level.h"
#include "Engine/Navigation/PathFinder.h"
#include "Engine/Navigation/PathMeshRecast.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Scene/GameCamera.h"
#include "Engine/Scene/WorldView.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Terrain/Terrain.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Rules/Activities/GameActivity.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/UIDialogWindow.h"
#include "Main/Hud/UIWorldDescManager.h"
#include "Main/Widgets/UIBitmap.h"
#include "Main/Widgets/UIButton.h"
#include "Main/Widgets/WidgetCursor.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

constexpr const char* kTitleLeftTexture = "InGameUI/CinematicText01.tex";
constexpr const char* kTitleRightTexture = "InGameUI/CinematicText02.tex";

GraphicsEngine* Graphics() {
    return TheEngine().GetGraphicsEngine();
}

// Without a graphics engine the rectangle is empty, so callers that divide by its size must test
// it first.
IntRect ScreenRect() {
    GraphicsEngine* graphics = Graphics();
    if (graphics == nullptr) {
        return {0, 0, 0, 0};
    }
    return {0, 0, graphics->GetScreenWidth(), graphics->GetScreenHeight()};
}

/// The height a text of this size takes: one line, and one more for every line break it holds.
float TextHeight(const std::wstring& text, float size) {
    if (text.empty()) {
        return 0.0f;
    }
    float height = size;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'\n') {
            height += size + 1.0f;
        } else if (text[i] == L'^' && i + 1 < text.size() && (text[i + 1] == L'n' || text[i + 1] == L'N')) {
            height += size + 1.0f;
            // Steps over the letter of the two-character break, so that it is not examined as text
            // of its own.
            ++i;
        }
    }
    return height;
}

/// Pieces of a message between line breaks ("\n", "^n", "^N"); "^0" also ends a piece.
std::vector<std::wstring> SplitMessagePieces(const std::wstring& text) {
    // Starting with one empty piece keeps back() valid from the first character on, and an empty
    // text still yields one piece. "ab^nc" gives "ab" and "c".
    std::vector<std::wstring> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\n') {
            pieces.emplace_back();
        } else if (c == L'^' && i + 1 < text.size() &&
                   (text[i + 1] == L'n' || text[i + 1] == L'N' || text[i + 1] == L'0')) {
            pieces.emplace_back();
            ++i;
        } else if (pieces.back().size() < 255) {
            pieces.back().push_back(c);
        }
    }
    return pieces;
}

} // namespace

InGameUI::InGameUI(WidgetCursor* cursor) : viewport_(ScreenRect()), cursor_(cursor) {
    messageStyleName_ = TheEngine().GetDebugFontStyleName();
    if (!messageStyleName_.empty()) {
        FontStyleManager::Instance().GetStyle(messageStyleName_);
    }
    itemCursor_.SetOwner(this);
    groundLabels_ = std::make_unique<UIWorldDescManager>(this);

    hud_.SetInGameUI(this);
    hud_.LoadHudLayout();
    // The game may have no player yet. In that case neither the HUD nor the pet manager is given
    // an id here.
    if (Player* player = GetPlayer(); player != nullptr) {
        hud_.SetPlayer(player->GetObjectId());
        pets_.SetPlayerId(player->GetObjectId());
    }

    ObjectManager& objects = ObjectManager::Instance();
    // The table is loaded before it is asked for the label style. A missing entry gives an empty
    // style name.
    objects.LoadTable(kRecordName);
    groundLabels_->SetTextStyle(objects.GetLoadTable(kRecordName).GetString("uiGroundItemRolloverStyle", ""));

    titleLeft_ = std::make_unique<UIBitmap>();
    titleLeft_->SetBitmap(kTitleLeftTexture);
    titleRight_ = std::make_unique<UIBitmap>();
    titleRight_->SetBitmap(kTitleRightTexture);
    description_.LoadBackgroundColor(kDescriptionRecord);
    attackButton_ = std::make_unique<UIButtonHidden>();
    attackButton_->LoadFromRecord(kAttackButtonRecord);

    frameTimer_.Reset();
    frameTimer_.Update(false);
    keyBindings_.Load(TheEngine().GetKeyBindingsFileName());
    // The width test keeps the division from meeting the empty rectangle that ScreenRect returns
    // without a graphics engine. A 2048 by 1536 screen gives a scale of 0.5 on both axes. The
    // destructor sets the scale back to 1, because the input device outlives this object.
    if (InputDevice* input = TheEngine().GetInputDevice(); input != nullptr && viewport_.width > 0) {
        input->SetPointerScale(1024.0f / static_cast<float>(viewport_.width),
                               768.0f / static_cast<float>(viewport_.height));
    }
    // Registers this object as the listener, which is how presses of the invisible button reach
    // OnButtonEvent.
    attackGroup_.AddButton(attackButton_.get(), this);
    floatingTextHandler_.SetOwner(this);
    // The flag starts false, so this one flip turns the labels on and also hands the mode to the
    // label manager, which must already exist.
    ToggleGroundItemLabels();
}

InGameUI::~InGameUI() {
    if (InputDevice* input = TheEngine().GetInputDevice(); input != nullptr) {
        input->SetPointerScale(1.0f, 1.0f);
    }
    highlight_.Clear();
    if (groundLabels_ != nullptr) {
        groundLabels_->ClearLabels();
    }
    // The label manager holds a pointer to this object. Releasing it here destroys it while the
    // other members still live; left to the member order, it would go after the HUD and the other
    // members declared below it.
    groundLabels_.reset();
}

// --- Links ---

Player* InGameUI::GetPlayer() const {
    return gGame != nullptr ? gGame->GetPlayer() : nullptr;
}

ControllerPlayer* InGameUI::GetController() const {
    Player* player = GetPlayer();
    // The controller is found through the id the player holds, so the result can be null even when
    // there is a player.
    return player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId())
                             : nullptr;
}

PlayerHotSlotCtrl* InGameUI::GetHotSlots() const {
    Player* player = GetPlayer();
    return player != nullptr ? &player->GetHotSlotCtrl() : nullptr;
}

bool InGameUI::IsHotSlotTargeting() const {
    const PlayerHotSlotCtrl* slots = GetHotSlots();
    return slots != nullptr && slots->IsTargeting();
}

// --- Cursor ---

int32_t InGameUI::GetCursorType() const {
    return cursor_ != nullptr ? cursor_->GetCursorType() : CursorType::kNone;
}

void InGameUI::SetCursorType(int32_t type, int32_t requiredShape) {
    if (cursor_ == nullptr) {
        return;
    }
    // A required shape of 0 means no condition. SetCursorType(1, 8) therefore changes the cursor
    // only while it shows 8, which lets a caller undo one shape without overwriting another.
    if (requiredShape != 0 && requiredShape != cursor_->GetCursorType()) {
        return;
    }
    cursor_->SetCursorType(type);
}

void InGameUI::ResetCursorType() {
    SetCursorType(CursorType::kNormal, 0);
}

void InGameUI::DrawPanel(GraphicsCanvas& canvas, Vec2 scale, const Rect& rect, float alpha) {
    hud_.DrawBackgroundBox(canvas, scale, rect.x, rect.y, rect.width, rect.height, alpha);
}

void InGameUI::RequestLeaveGame() {
    ResetCursorType();
    // Only the flag is set here. Update makes the actual request at its end, so a caller in the
    // middle of an event or an update does not start the exit itself.
    leaveGameRequested_ = true;
}

void InGameUI::ToggleGroundItemLabels() {
    groundLabelsOn_ = !groundLabelsOn_;
    groundLabels_->SetMode(groundLabelsOn_ ? UIWorldDescManager::kModeFilterBroken : 0);
}

void InGameUI::SetPadMode(PadMode mode) {
    padMode_ = mode;
    // The cast carries the number across unchanged, so PadMode and HudPadMode must keep the same
    // values for the same modes.
    hud_.SetPadMode(static_cast<HudPadMode>(mode));
}

bool InGameUI::IsZoomBlockingWindowOpen() {
    return hud_.GetOptionsWindow().IsOpen() || hud_.GetExitWindow().IsOpen() || hud_.GetTutorialWindow().IsOpen() ||
           hud_.GetQuestWindow().IsOpen() || hud_.GetCharacterWindow().IsOpen() || hud_.GetSkillsWindow().IsOpen() ||
           hud_.GetDetailMap().IsOpen() || hud_.GetWorldMap().IsOpen();
}

// --- Events ---

void InGameUI::OnFloatingText(const GameEvent_FloatingText& event) {
    floatingText_.Add(event.text, event.styleName, event.position, event.objectId);
}

void InGameUI::OnButtonEvent(int32_t kind, UIButton* button) {
    // Buttons are told apart by address, so an event from another button leaves the attack state
    // alone.
    if (button != attackButton_.get()) {
        return;
    }
    if (kind == ButtonEventKind::kPressed) {
        // The flag stays set between the press and the release, or until ReleaseStationaryAttack
        // clears it. The press also stops the text reveal of a dialog window, if there is one.
        stationaryAttack_ = true;
        if (UIDialogWindow* dialog = hud_.GetDialogWindow(); dialog != nullptr) {
            dialog->StopReveal();
        }
    } else if (kind == ButtonEventKind::kReleased) {
        stationaryAttack_ = false;
    }
}

void InGameUI::StartScreenFade(int32_t durationMs, int32_t delayMs, const std::array<float, 4>& colour,
                               bool fadeSound) {
    // A request made during a fade is dropped whole, its colour and delay included; nothing is
    // queued.
    if (fade_.running) {
        return;
    }
    fade_.durationMs = durationMs;
    fade_.delayMs = delayMs;
    fade_.colour = colour;
    fade_.sound = fadeSound;
    fade_.elapsedMs = 0;
    fade_.running = true;
    fade_.secondPhase = false;
}

// --- Update ---

void InGameUI::Update() {
    frameTimer_.Update(false);
    const int32_t dt = frameTimer_.GetDelta();
    // The hold may end slightly below zero, for example 10 - 16 = -6. From then on the test stops
    // the countdown, so readers should compare with zero by order and not by equality.
    if (retargetHoldMs_ > 0) {
        retargetHoldMs_ -= dt;
    }
    Player* player = GetPlayer();
    PlayerHotSlotCtrl* slots = GetHotSlots();
    // A hero who cannot act must not keep a skill waiting for a target, so the pending hot slot is
    // cancelled before targeting runs.
    if (player != nullptr && !player->CanAct() && slots != nullptr && slots->IsTargeting()) {
        slots->CancelPending(true);
    }
    UpdateAutomaticTarget();
    HoldStationaryAttackWithoutStick();

    // Pending texts are dropped before the advance, while the hero cannot act.
    if (player != nullptr && !player->CanAct()) {
        floatingText_.DropPending();
    }
    floatingText_.Advance(dt);

    Rect screen{};
    hud_.GetScreenRect(screen);
    // The HUD decides which part of the screen the world gets. This must be settled before the
    // occluder test below, and the later drawing uses the same rectangle.
    viewport_ = {static_cast<int32_t>(screen.x), static_cast<int32_t>(screen.y), static_cast<int32_t>(screen.width),
                 static_cast<int32_t>(screen.height)};
    if (GameCamera* camera = TheGameEngine().GetCamera(); camera != nullptr && camera->GetRegion() != nullptr) {
        camera->UpdateOccluders(viewport_);
    }
    // Once a frame, after the camera's occlusion test, so that the world drawn next takes this
    // frame's planes.
    UpdateViewFocus();
    UpdateCursorShape();
    UpdateControllerMessage();
    // A negative delta converted to an unsigned number would become an enormous step (-1 turns
    // into 4294967295), so it is raised to 0 first.
    hud_.Update(static_cast<uint32_t>(std::max(dt, 0)));
    description_.Update(dt);
    groundLabels_->Update();
    itemCursor_.Update();
    pets_.PruneSelection();
    // Comes last so that the rest of the update has finished with the game's objects. The flag is
    // cleared before the call, so one request is passed on once; without a game it stays set for a
    // later update.
    if (leaveGameRequested_ && gGame != nullptr) {
        leaveGameRequested_ = false;
        gGame->RequestExitToMenu(nullptr);
    }
}

void InGameUI::UpdateViewFocus() {
    GameCamera* camera = TheGameEngine().GetCamera();
    if (camera == nullptr) {
        return;
    }
    // The narrow volume from the eye to the point it looks at, in which things stand between the
    // camera and the hero.
    viewFocus_.SetClipPlanes(camera->GetOccluderFrustum());
    const WorldVec3 focus = camera->GetTarget();
    viewFocus_.Update(focus);
    World* world = TheEngine().GetWorld();
    // A distance needs a region at both ends and a world to measure through, so it is set only
    // when all three are there.
    if (world != nullptr && focus.GetRegion() != nullptr && camera->GetRegion() != nullptr) {
        viewFocus_.SetDistance(world->GetDistance(camera->GetWorldPosition().GetOrigin(), focus));
    }
}

void InGameUI::UpdateCursorShape() {
    if (cursor_ == nullptr) {
        return;
    }
    // Works on a copy of the shape, which passes through a chain of conditional swaps. With an
    // enemy picked and pets selected, 1 becomes 4 and then 6; once the enemy is gone, 6 becomes 5,
    // and without pets 5 returns to 1. Shapes that no swap names are left as they are.
    int32_t c = cursor_->GetCursorType();
    auto swap = [&c](int32_t from, int32_t to) {
        if (c == from) {
            c = to;
        }
    };
    // The order of these blocks sets the priority, because most swaps start from 1: once a block
    // has replaced 1, later ones that look for it do nothing. A shape released late takes its new
    // form one update later: 9 falls back to 1 after the enemy block has run, and becomes 4 next
    // time.
    if (talkablePicked_) {
        swap(1, 8);
    } else {
        swap(8, 1);
    }
    if (enemyPicked_) {
        swap(1, 4);
        swap(2, 3);
        swap(5, 6);
    } else {
        swap(4, 1);
        swap(3, 2);
        swap(6, 5);
    }
    if (pets_.HasSelection()) {
        swap(1, 5);
        swap(3, 6);
        swap(4, 6);
    } else {
        swap(5, 1);
        swap(6, 4);
    }
    if (merchantPicked_) {
        swap(1, 9);
    } else {
        swap(9, 1);
    }
    if (marketHovered_) {
        swap(1, 10);
    } else {
        swap(10, 1);
    }
    // The cursor is touched only when the chain ended on a different shape.
    if (c != cursor_->GetCursorType()) {
        cursor_->SetCursorType(c);
    }
}

void InGameUI::UpdateControllerMessage() {
    if (ControllerPlayer* controller = GetController(); controller != nullptr) {
        // Text and time are both read before the pop, since the pop removes the message they
        // belong to. At most one message is taken per update.
        const std::string text = controller->GetFrontMessageText();
        const int32_t time = controller->GetFrontMessageValue();
        controller->PopMessage();
        // A new text replaces the one on show at once, along with its remaining time. An empty
        // text leaves the current message running.
        if (!text.empty()) {
            message_.text = text;
            message_.remainingMs = time;
            message_.shown = true;
            message_.timer.Reset();
        }
    }
    if (message_.shown) {
        message_.timer.Update(false);
        message_.remainingMs -= message_.timer.GetDelta();
        // The message goes only when its time falls below zero, so one that lands exactly on 0 is
        // still drawn for that frame.
        if (message_.remainingMs < 0) {
            message_.remainingMs = 0;
            message_.shown = false;
        }
    }
}

// --- Render ---

void InGameUI::Render(GraphicsCanvas& canvas, const ScreenScale& scale) {
    if (TheGameEngine().IsWorldReady()) {
        // While a window covers the world, what belongs to the world (numbers, labels, the name
        // of the thing at hand) would float over the window's bare surroundings.
        descriptionRect_ = {};
        // The HUD's own surfaces (the portrait's scene, the compass's map) are drawn first: drawn
        // after the world, the HUD would have to wait for the whole world to be drawn before it
        // could show them.
        hud_.PrepareSurfaces(canvas, {scale[0], scale[1]});
        // When the world is not drawn, its texts and labels are skipped too, but the HUD and
        // everything below it still appear.
        if (RenderWorld(canvas)) {
            const IntRect whole = canvas.GetViewport();
            // The floating texts are drawn inside the world's viewport. The previous viewport is
            // put back afterwards, because the labels and the HUD are laid out over the whole
            // canvas.
            canvas.SetViewport(viewport_);
            floatingText_.Render(canvas, TheGameEngine().GetCamera(), viewport_, scale[1]);
            canvas.SetViewport(whole);
            groundLabels_->Render(canvas, {scale[0], scale[1]});
            if (gEngine->GetAreaTitleOpacity() > 0.0001f) {
                RenderAreaTitle(canvas, scale);
            }
            // Centred across the world's viewport, 70 scaled units from the top: with a viewport
            // from x 0 to 1920 and a vertical scale of 1.5, the point is (960, 105). The same
            // point and scale must go to both calls below, or the stored rectangle would not match
            // the drawn box.
            const Vec2 descriptionAt{static_cast<float>(viewport_.x) + static_cast<float>(viewport_.width) / 2.0f,
                                     70.0f * scale[1]};
            description_.Render(canvas, descriptionAt, {scale[0], scale[1]});
            descriptionRect_ = description_.GetScreenRect(descriptionAt, {scale[0], scale[1]});
        }
        hud_.Render(canvas, {0.0f, 0.0f}, {scale[0], scale[1]}, 1.0f);
        if (message_.shown) {
            RenderControllerMessage(canvas, scale);
        }
        // The carried item keeps the size it has in the character window's grid.
        const Vec2 windowScale = hud_.GetCharacterWindow().GetZoom();
        itemCursor_.Render(canvas, {scale[0] * windowScale.x, scale[1] * windowScale.y});
        // Drawn after the HUD and the carried item so that it covers them. As the fade's clock
        // advances inside this call, a fade stands still while the world is not ready.
        if (fade_.running) {
            RenderScreenFade(canvas);
        }
        const std::array<float, 4>& tint = TheGameEngine().GetScreenOverlayColour();
        if (tint[3] > 0.0001f) {
            const IntRect screen = ScreenRect();
            canvas.FillRect({0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)}, tint);
        }
    }
    // Outside the readiness test, so activities are drawn even without a world, and above
    // everything else when there is one.
    GameActivityList::Get().Render(canvas, {scale[0], scale[1]});
}

bool InGameUI::RenderWorld(GraphicsCanvas& canvas) {
    GameCamera* camera = TheGameEngine().GetCamera();
    Region* region = camera != nullptr ? camera->GetRegion() : nullptr;
    GraphicsEngine* graphics = Graphics();
    if (region == nullptr || graphics == nullptr || !graphics->GetSwitches().rendering) {
        canvas.Clear(3);
        return false;
    }
    // The view takes the focus weights that UpdateViewFocus prepared during the update, so Update
    // has to run first for them to match the camera.
    WorldView view(&canvas, region, camera->GetCamera(), viewport_, true);
    view.SetRegionFade(&viewFocus_);
    // Trees and walls between the eye and the hero fade while the levels hand in the scene.
    gEngine->SetOccluderFrustum(&camera->GetOccluderFrustum());
    view.Render();
    gEngine->SetOccluderFrustum(nullptr);
    if (PathFinder::Get().IsDebugDrawEnabled()) {
        DrawNavigationMesh(canvas, *region, camera->GetCamera());
    }
    if (gGame != nullptr && gGame->ShowsImpassableCells()) {
        DrawImpassableCells(canvas, *region, camera->GetCamera());
    }
    DebugRenderManager::Instance().Render(canvas, region, camera->GetCamera(), viewport_);
    return true;
}

void InGameUI::DrawNavigationMesh(GraphicsCanvas& canvas, Region& region, const Camera& camera) {
    Level* level = region.GetLoadedLevel(false);
    const PathMeshRecast* mesh = level != nullptr ? level->GetPathMesh() : nullptr;
    GraphicsEngine* graphics = Graphics();
    // The mesh may be absent or still unloaded while the region streams in, and then there is
    // nothing to draw.
    if (mesh == nullptr || !mesh->IsLoaded() || graphics == nullptr) {
        return;
    }
    canvas.SetViewport(viewport_);
    GraphicsPrimitiveDrawer drawer(&canvas);
    drawer.SetView(&region, camera, viewport_);
    drawer.SetShaderPass(graphics->GetBasicShader());
    // Mesh points count in world units from the mesh's lowest corner; the region's offset takes
    // them into its own frame.
    const IntVec3 low = mesh->GetMeshMin();
    const IntVec3& offset = region.GetOffset();
    // The subtraction is done in integers before the conversion to float, which keeps it exact far
    // from the world's origin. A lowest x of 100 in a region at x 64 gives a translation of 36.
    mesh->DebugDrawTileCache(
        Coords::FromTranslation({float(low.x - offset.x), float(low.y - offset.y), float(low.z - offset.z)}), &drawer);
}

void InGameUI::DrawImpassableCells(GraphicsCanvas& canvas, Region& region, const Camera& camera) {
    Level* level = region.GetLoadedLevel(false);
    TerrainBase* ground = level != nullptr ? level->GetTerrain() : nullptr;
    // Run-time ground keeps no impassable cells: only the editable form has them to show.
    if (ground == nullptr || ground->GetKind() != TerrainBase::Kind::Editable) {
        return;
    }
    canvas.SetViewport(viewport_);
    GraphicsPrimitiveDrawer drawer(&canvas);
    drawer.SetView(&region, camera, viewport_);
    // The kind test above is what makes this downcast valid; it must stay ahead of it.
    static_cast<Terrain*>(ground)->DrawImpassableCells(drawer);
}

void InGameUI::RenderAreaTitle(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const float alpha = gEngine->GetAreaTitleOpacity();
    const FontStyle& style = FontStyleManager::Instance().GetStyle(kTitleStyle);
    const float size = static_cast<float>(style.size) * scale[1];
    const std::wstring text = LocalizationManager::Instance().Format("SimpleStringFormat", gEngine->GetAreaTitle());
    const float textHeight = TextHeight(text, size);
    const float textWidth =
        static_cast<float>(GraphicsCanvas::MeasureText(style.font, text, static_cast<int32_t>(size), style.attributes));
    // The distance from the screen's middle to the inner edge of each ornament: half the title
    // plus a gap of 10 scaled units. With a vertical scale of 1.5 and a title 400 wide, it is 15 +
    // 200 = 215.
    const float u = 10.0f * scale[1] + textWidth / 2.0f;
    const int32_t canvasWidth = canvas.GetDeviceWidth();
    const int32_t canvasHeight = canvas.GetDeviceHeight();
    const float halfWidth = static_cast<float>(canvasWidth / 2);
    const float third = static_cast<float>(canvasHeight / 3);
    const CanvasColor white{1.0f, 1.0f, 1.0f, alpha};
    for (UIBitmap* ornament : {titleRight_.get(), titleLeft_.get()}) {
        if (ornament == nullptr || !ornament->HasTexture()) {
            continue;
        }
        const Rect layout = ornament->GetRect();
        const float w = layout.width * scale[0];
        const float h = layout.height * scale[1];
        // The right ornament starts at the gap's edge, while the left one also steps back by its
        // own width so that it ends there. On a canvas 1920 wide with a distance of 215, the right
        // one starts at 1175 and a left one 300 wide at 445.
        const float x = ornament == titleRight_.get() ? halfWidth + u : halfWidth - u - w;
        // The whole picture: the source rectangle is in texels.
        const Rect whole{0.0f, 0.0f, static_cast<float>(ornament->GetTexture()->GetWidth()),
                         static_cast<float>(ornament->GetTexture()->GetHeight())};
        canvas.DrawTexture({x, third - h / 2.0f, w, h}, whole, ornament->GetTexture(), white, false);
    }
    // The vertical scale is passed for both axes so that the letters keep their proportions. It
    // also matches the size the width was measured at, which the centring relies on.
    canvas.RenderStyledText(halfWidth - textWidth / 2.0f, third - textHeight / 2.0f, text, kTitleStyle, 0, 0, alpha,
                            scale[1], scale[1]);
}

void InGameUI::RenderControllerMessage(GraphicsCanvas& canvas, const ScreenScale& scale) {
    const FontStyle& style = FontStyleManager::Instance().GetStyle(messageStyleName_);
    const int32_t size = static_cast<int32_t>(static_cast<float>(style.size) * scale[1]);
    const std::wstring text(message_.text.begin(), message_.text.end());
    int32_t widest = 0;
    // The widest piece stands for the whole block, because measuring the text in one go would add
    // its lines together.
    for (const std::wstring& piece : SplitMessagePieces(text)) {
        widest = std::max(widest, GraphicsCanvas::MeasureText(style.font, piece, size, style.attributes));
    }
    // The left edge that centres the block: a viewport from 0 to 1920 and a widest line of 400
    // give 960 - 200 = 760.
    const float x = static_cast<float>(viewport_.x) + static_cast<float>(viewport_.width) / 2.0f -
                    static_cast<float>(widest) / 2.0f;
    const float y = static_cast<float>(viewport_.height) / 2.0f - 100.0f * scale[1];
    canvas.RenderTextAt({0.0f, 1.0f, 0.0f, 1.0f}, text, style.font, size, 0, 0, style.dropShadow, x, y,
                        style.shadowDistance, style.attributes, style.filter);
}

void InGameUI::RenderScreenFade(GraphicsCanvas& canvas) {
    const int32_t dt = gEngine->GetFrameTime();
    SoundManager* sound = gEngine->GetSoundManager();
    if (!fade_.secondPhase) {
        // soundUp remembers which way the sound was last sent, so each fade call goes out once per
        // leg and not on every frame.
        if (fade_.sound && fade_.soundUp) {
            if (sound != nullptr) {
                sound->FadeOutAll(fade_.durationMs);
            }
            fade_.soundUp = false;
        }
        fade_.elapsedMs += dt;
        // The division below is reached only while the elapsed time is under the duration, so a
        // duration of 0 never becomes a divisor. For 1000 ms, 250 ms elapsed gives an alpha of
        // 0.25.
        if (fade_.elapsedMs >= fade_.durationMs) {
            fade_.secondPhase = true;
        } else {
            fade_.colour[3] = static_cast<float>(fade_.elapsedMs) / static_cast<float>(fade_.durationMs);
        }
    } else if (fade_.delayMs >= 1) {
        fade_.delayMs -= dt;
        // Keeps the clock at zero during the hold, so that the way back starts from its beginning.
        // The colour stays as the first leg left it.
        fade_.elapsedMs = 0;
    } else {
        if (fade_.sound && !fade_.soundUp) {
            if (sound != nullptr) {
                sound->FadeInAll(fade_.durationMs);
            }
            fade_.soundUp = true;
        }
        fade_.elapsedMs += dt;
        if (fade_.elapsedMs >= fade_.durationMs) {
            fade_.running = false;
        } else {
            // The way back mirrors the first leg: 250 of 1000 ms gives an alpha of 0.75.
            fade_.colour[3] = 1.0f - static_cast<float>(fade_.elapsedMs) / static_cast<float>(fade_.durationMs);
        }
    }
    const IntRect screen = ScreenRect();
    // Fills the whole screen, not just the world's viewport. In the frame that ends the fade, the
    // last alpha is still drawn once.
    canvas.FillRect({0.0f, 0.0f, static_cast<float>(screen.width), static_cast<float>(screen.height)}, fade_.colour);
}

} // namespace GAME
