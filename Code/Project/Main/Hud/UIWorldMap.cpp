/*
 * Builds and runs a window of four map pictures with zone panels over them, tabs to switch between
 * them and a close button. LoadFromRecord has to come first, since it creates the panels the rest
 * works on. While the window is open, each Update rebuilds the panels' destinations from the
 * player's teleport points and the open portals, notes which lands count as reached, and then
 * sizes the panels. Drawing and touch use what the last Update left. The per-land lists own the
 * panels, and an index of plain pointers finds them by zone name. currentAct_ picks the land that
 * is drawn and gets pointer events.
 */
#include "Main/Hud/UIWorldMap.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/ZoneManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/GameUtility.h"
#include "Game/Rules/PartyManager.h"

#include <algorithm>

namespace GAME {

namespace {

/// A position as the panels keep it: region offset plus the position inside, truncated per axis.
ZoneDestination PlaceAt(const WorldVec3& at) {
    // The position must have a region; the callers make sure of that before they get here. The
    // cast drops the fraction toward zero: offset 100 with local 40.7 gives 140, while offset -100
    // with local 40.7 gives -59.
    ZoneDestination place;
    const IntVec3& offset = at.GetRegion()->GetOffset();
    const Vec3& local = at.GetRegionPosition();
    place.x = static_cast<int32_t>(static_cast<float>(offset.x) + local.x);
    place.y = static_cast<int32_t>(static_cast<float>(offset.y) + local.y);
    place.z = static_cast<int32_t>(static_cast<float>(offset.z) + local.z);
    return place;
}

/// The zone info of a region, or null for no region or a zone the manager does not know.
const ZoneInfo* ZoneOf(const Region* region) {
    // The region's map name serves as the zone's key, both here and in FindZoneWidget.
    return region != nullptr ? ZoneManager::Get()->FindZone(region->GetMapName()) : nullptr;
}

/// A map index that names one of the four lands; any other is treated as an unknown zone.
bool IsAct(int32_t index) {
    // The index goes straight into arrays of kActCount entries, so it has to pass here first: 0 to
    // 3 pass, -1 and 4 do not.
    return index >= 0 && index < UIWorldMap::kActCount;
}

} // namespace

// A row's position is the land index shared by the per-land arrays, the zone lists and
// ZoneInfo::mapIndex, so the rows cannot be reordered on their own. Row 0 has a null token, which
// is why the loops that show or hide tabs start at 1.
const std::array<UIWorldMap::ActKeys, UIWorldMap::kActCount> UIWorldMap::kActKeys{{
    {"GreeceMapImage", "GreeceBitmap", "GreeceButton", "GreeceTextActive", "GreeceTextUnactive", nullptr},
    {"EgyptMapImage", "EgyptBitmap", "EgyptButton", "EgyptTextActive", "EgyptTextUnactive", "MapUnlockEgypt"},
    {"OrientMapImage", "OrientBitmap", "OrientButton", "OrientTextActive", "OrientTextUnactive", "MapUnlockOrient"},
    {"RidoridMapImage", "RidoridBitmap", "RidoridButton", "RidoridTextActive", "RidoridTextUnactive",
     "MapUnlockRidorid"},
}};

UIWorldMap::UIWorldMap() {
    deathHandler_.SetOwner(this);
    EnableEdgePan();
}

UIWorldMap::~UIWorldMap() {
    // Detaches the handler while the window's members still exist; they are destroyed after this
    // body has run.
    deathHandler_.SetOwner(nullptr);
}

void UIWorldMap::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& table = objects.LoadTable(recordName);
    LoadLayout(table);

    // These names, and the picture location read below, must be in place before CreateZoneWidgets
    // runs, because it builds the map pictures from them.
    for (size_t act = 0; act < kActCount; ++act) {
        mapImageNames_[act] = table.GetString(kActKeys[act].mapImage, "");
    }
    backgroundName_ = table.GetString("BackgroundImage", "");
    background_.SetBitmap(backgroundName_);
    mapImageX_ = static_cast<float>(table.GetInt("MapImageLocationX", 0));
    mapImageY_ = static_cast<float>(table.GetInt("MapImageLocationY", 0));

    for (size_t act = 0; act < kActCount; ++act) {
        tabPictures_[act].LoadFromRecord(table.GetString(kActKeys[act].bitmap, ""));
    }
    for (size_t act = 0; act < kActCount; ++act) {
        tabButtons_[act].LoadFromRecord(table.GetString(kActKeys[act].button, ""));
    }
    for (size_t act = 0; act < kActCount; ++act) {
        tabTextsActive_[act].LoadFromRecord(table.GetString(kActKeys[act].textActive, ""));
    }
    for (size_t act = 0; act < kActCount; ++act) {
        tabTextsUnactive_[act].LoadFromRecord(table.GetString(kActKeys[act].textUnactive, ""));
    }
    closeButton_.LoadFromRecord(table.GetString("CloseButton", ""));
    destinationTitle_.LoadFromRecord(table.GetString("destinationTitle", ""));
    windowTitle_.LoadFromRecord(table.GetString("WindowTitle", ""));
    destinationCenterX_ = static_cast<float>(table.GetInt("destinationCenterX", 0));
    destinationCenterY_ = static_cast<float>(table.GetInt("destinationCenterY", 0));
    destinationStyle_ = table.GetString("destinationStyle", "");

    for (UIButtonStatic& tab : tabButtons_) {
        tabGroup_.AddButton(&tab, this);
    }
    closeGroup_.AddButton(&closeButton_, this);
    // Agrees with currentAct_, which starts at 0, so that the selected tab and the drawn land
    // match from the beginning.
    tabGroup_.ActivateButton(&tabButtons_[0], false);

    CreateZoneWidgets();
    // Lands 1 to 3 start hidden and stay so until an Update finds them reached. Land 0 is left out
    // here and in Update, so its tab is never hidden.
    for (size_t act = 1; act < kActCount; ++act) {
        ShowActTab(act, false);
    }
    CreateSidePanels(GetPosition().x);
    // Setting up the pictures is finished, so their textures are given up again; LoadResources
    // brings them back.
    ReleaseResources();
}

void UIWorldMap::CreateZoneWidgets() {
    ZoneManager* zones = ZoneManager::Get();
    for (size_t act = 0; act < kActCount; ++act) {
        auto picture = std::make_unique<UIBitmap>();
        picture->SetBitmap(mapImageNames_[act]);
        picture->SetPosition({mapImageX_, mapImageY_}, true);
        picture->SetScaleExempt(true, RectPart::kPosition);
        mapImages_[act] = std::move(picture);
        for (const std::string& name : zones->GetZoneList(static_cast<int>(act))) {
            // A zone named twice, within one land or by two, keeps a single panel in the first
            // land that lists it. A second panel would replace the first in zoneIndex_, and the
            // first would then never receive destinations.
            if (zoneIndex_.contains(name)) {
                continue;
            }
            auto panel = std::make_unique<UIZoneWidget>();
            panel->LoadFromRecord(name);
            panel->SetOwnerWindow(this);
            // The pointer is taken before the move, after which the local is null. It stays valid
            // while the vector grows, because growth moves the unique_ptr and not the panel it
            // owns.
            zoneIndex_[name] = panel.get();
            zoneLists_[act].push_back(std::move(panel));
        }
    }
}

void UIWorldMap::ShowActTab(size_t act, bool shown) {
    tabPictures_[act].SetVisible(shown);
    // The button is disabled as well as hidden, so both states change together and a shown tab is
    // always enabled again.
    tabButtons_[act].SetDisabled(!shown, false);
    tabButtons_[act].SetHidden(!shown);
    tabTextsActive_[act].SetVisible(shown);
    tabTextsUnactive_[act].SetVisible(shown);
}

bool UIWorldMap::IsActTabShown(int32_t act) const {
    const auto index = static_cast<size_t>(act);
    return tabPictures_[index].IsVisible() && !tabButtons_[index].IsHidden();
}

UIZoneWidget* UIWorldMap::FindZoneWidget(const std::string& zoneRecordName) const {
    const auto found = zoneIndex_.find(zoneRecordName);
    return found == zoneIndex_.end() ? nullptr : found->second;
}

void UIWorldMap::LoadResources() {
    background_.SetBitmap(backgroundName_);
    background_.ReloadTexture();
    for (size_t act = 0; act < kActCount; ++act) {
        tabPictures_[act].ReloadTexture();
        tabButtons_[act].LoadResources();
        // The pictures are null until CreateZoneWidgets has run, so both this and ReleaseResources
        // can be called on a window that was never loaded.
        if (mapImages_[act] != nullptr) {
            mapImages_[act]->ReloadTexture();
        }
        for (const auto& panel : zoneLists_[act]) {
            panel->ReloadTextures();
        }
    }
}

void UIWorldMap::ReleaseResources() {
    background_.ReleaseTexture();
    for (size_t act = 0; act < kActCount; ++act) {
        tabPictures_[act].ReleaseTexture();
        tabButtons_[act].ReleaseResources();
        if (mapImages_[act] != nullptr) {
            mapImages_[act]->ReleaseTexture();
        }
        for (const auto& panel : zoneLists_[act]) {
            panel->ReleaseTextures();
        }
    }
}

void UIWorldMap::SetOpen(bool open) {
    // The base takes the new state first in either direction. What follows matters for opening
    // only, and without a local player or a known zone the land shown last time stays.
    UIWidgetWindow::SetOpen(open);
    if (!open) {
        return;
    }
    Player* player = TheGameEngine().GetLocalPlayer();
    if (player == nullptr) {
        return;
    }
    const ZoneInfo* zone = ZoneOf(player->GetCoords().GetOrigin().GetRegion());
    // A zone whose map index names no land is treated as unknown, and the land shown stays.
    if (zone == nullptr || !IsAct(zone->mapIndex)) {
        return;
    }
    currentAct_ = zone->mapIndex;
    UIButtonStatic& tab = tabButtons_[static_cast<size_t>(currentAct_)];
    // ShowActTab leaves the tab of an unreached land disabled, yet the player may already be
    // standing in that land. The tab is therefore enabled before the group selects it.
    tab.SetDisabled(false, false);
    tabGroup_.ActivateButton(&tab, false);
}

void UIWorldMap::Update(uint32_t elapsedMs) {
    if (!IsOpen()) {
        return;
    }
    Player* player = TheGameEngine().GetLocalPlayer();
    // actReached_ still holds the result of the previous Update here, since RefreshDestinations
    // runs further down. A land reached through a stone thus gets its tab one Update later, while
    // an unlock token counts at once.
    for (size_t act = 1; act < kActCount; ++act) {
        const bool reached =
            actReached_[act] || (player != nullptr && player->HasTriggerToken(kActKeys[act].unlockToken));
        ShowActTab(act, reached);
    }
    // Cleared before LayoutPanels, whose panels write the text again if the pointer is on one of
    // their icons. Destinations also come before the layout, as the panel widths and icon rows
    // depend on them.
    hoveredText_.clear();
    RefreshDestinations();
    LayoutPanels(elapsedMs);
    tabGroup_.Update(elapsedMs);
    closeGroup_.Update(elapsedMs);
}

// Gives all panels of one land the same width, that of the widest plus the margin. The window
// location is a panel's top right corner: with a widest panel of 150 the width is 160, and a
// corner at x 500 puts the left edge at 340.
void UIWorldMap::LayoutPanels(uint32_t elapsedMs) {
    for (const auto& panels : zoneLists_) {
        if (panels.empty()) {
            continue;
        }
        float widest = 0.0f;
        for (const auto& panel : panels) {
            widest = std::max(widest, panel->GetPanelWidth());
        }
        const float width = kPanelWidthMargin + widest;
        for (const auto& panel : panels) {
            const Vec2 corner = panel->GetWindowLocation();
            const float x = corner.x - width;
            panel->SetPanelLayout(width, x, corner.y, x + panel->GetIconHorizontalDistance());
            // The panel's Update must follow SetPanelLayout, because it places the icon rows from
            // the new position and width.
            panel->Update(elapsedMs);
        }
    }
}

// Rebuilds every panel's list from nothing, so a portal that has closed or a party member who has
// left drops out by itself. Stones are added before portals, and UIZoneWidget relies on that
// order: a tap on the panel beside its icons travels to the first entry.
void UIWorldMap::RefreshDestinations() {
    for (const auto& panels : zoneLists_) {
        for (const auto& panel : panels) {
            panel->SetCurrent(false);
            panel->GetDestinations().clear();
        }
    }
    ZoneManager* zones = ZoneManager::Get();
    GameEngine& rules = TheGameEngine();
    Player* player = rules.GetLocalPlayer();
    World* world = TheEngine().GetWorld();
    if (player != nullptr) {
        if (const Region* here = player->GetCoords().GetOrigin().GetRegion();
            here != nullptr && zones->FindZone(here->GetMapName()) != nullptr) {
            if (UIZoneWidget* panel = FindZoneWidget(here->GetMapName())) {
                panel->SetCurrent(true);
            }
        }
        // The shrine flags are reset only when there is a player to refill them from. Without one
        // they keep their last state, and so do the reached lands derived from them.
        for (const auto& panels : zoneLists_) {
            for (const auto& panel : panels) {
                panel->SetHasShrine(false);
            }
        }
        for (const UniqueId& stone : player->GetTeleportPoints(rules.GetDifficulty())) {
            WorldVec3 at;
            if (world == nullptr || !GetGroupMemberPosition(stone, at)) {
                continue;
            }
            const ZoneInfo* zone = ZoneOf(at.GetRegion());
            UIZoneWidget* panel = zone != nullptr ? FindZoneWidget(at.GetRegion()->GetMapName()) : nullptr;
            if (panel == nullptr) {
                continue;
            }
            ZoneDestination place = PlaceAt(at);
            place.own = true;
            // No player owns a stone; -1 tells TravelTo that there is no portal to close
            // afterwards.
            place.owner = -1;
            place.text = LocalizationManager::Instance().Format("SimpleStringFormat", zone->teleportNameTag);
            panel->GetDestinations().push_back(std::move(place));
            panel->SetHasShrine(true);
        }
    }

    const uint32_t localId = rules.GetLocalPlayerId();
    PartyManager* party = rules.GetPartyManager();
    for (const PlayerPortal& portal : rules.GetPortals()) {
        // Without a party manager only the local player's own portal is listed.
        const bool sameParty =
            party != nullptr ? party->AreInSameParty(portal.ownerId, localId) : portal.ownerId == localId;
        const WorldVec3 at = portal.position.GetOrigin();
        if (!sameParty || at.GetRegion() == nullptr || portal.portalId == sourceObjectId_) {
            continue;
        }
        UIZoneWidget* panel = FindZoneWidget(at.GetRegion()->GetMapName());
        if (panel == nullptr) {
            continue;
        }
        ZoneDestination place = PlaceAt(at);
        // This flag means a stone, not the local player: even his own portal has it false and gets
        // the portal icon. The owner field says whose portal it is.
        place.own = false;
        place.owner = static_cast<int32_t>(portal.ownerId);
        // A portal keeps the name of the world's map, which is no text tag: the place is named
        // after the zone it stands in.
        place.text = rules.GetPlayerName(portal.ownerId) + L" - " +
                     LocalizationManager::Instance().Format("SimpleStringFormat", panel->GetZoneNameTag());
        panel->GetDestinations().push_back(std::move(place));
    }

    for (size_t act = 0; act < kActCount; ++act) {
        // A woken stone makes a land reached, and below so does the local player's own portal.
        // Portals of other party members are listed on the panels but unlock no tab.
        actReached_[act] = std::any_of(zoneLists_[act].begin(), zoneLists_[act].end(),
                                       [](const auto& panel) { return panel->HasShrine(); });
    }
    if (rules.HasLocalPortal()) {
        const int32_t act = rules.GetLocalPortalZone();
        if (IsAct(act)) {
            actReached_[static_cast<size_t>(act)] = true;
        }
    }
}

void UIWorldMap::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (!IsOpen()) {
        return;
    }
    UIWidgetWindow::Render(canvas, origin, scale, alpha);
    const Vec2 at = ContentOrigin(origin);
    const float u = ContentScale(scale);
    // One factor for both axes keeps the content in proportion. The pointer code uses the same
    // factor and origin, and the two must stay alike for touches to land on what is drawn.
    const Vec2 s{u, u};
    const auto current = static_cast<size_t>(currentAct_);
    if (mapImages_[current] != nullptr) {
        mapImages_[current]->Render(canvas, at, s, 1.0f);
    }
    for (const auto& panel : zoneLists_[current]) {
        panel->Render(canvas, at, s, 1.0f);
    }
    // Drawn after the map and the panels, so it covers whatever of them reaches under its opaque
    // parts when the content is zoomed or panned. The tabs and the close button come later and
    // stay on top.
    background_.Render(canvas, at, s, 1.0f);
    for (size_t act = 0; act < kActCount; ++act) {
        tabButtons_[act].Render(canvas, at, s, 1.0f);
        tabPictures_[act].Render(canvas, at, s, 1.0f);
        if (act == current) {
            tabTextsActive_[act].Render(canvas, at, s, 1.0f);
        } else {
            tabTextsUnactive_[act].Render(canvas, at, s, 1.0f);
        }
    }
    closeButton_.Render(canvas, at, s, 1.0f);
}

bool UIWorldMap::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                    Vec2 scale) {
    // During a pinch the event is consumed before it reaches a panel, so a finger lifted in the
    // middle of the gesture does not count as a tap on a destination.
    if (!IsOpen() || IsPinchActive()) {
        return IsPinchActive();
    }
    UIWidgetWindow::HandlePointerEvent(event, origin, hitWidget, scale);
    const float u = ContentScale(scale);
    const Vec2 s{u, u};
    const Vec2 at = ContentOrigin(origin);
    // The panels test the finger against their rectangles at the drawing scale, relative to the
    // point the content is drawn from, so a pinched or panned map still answers where it shows.
    const Vec2 offset{-at.x, -at.y};
    for (const auto& panel : zoneLists_[static_cast<size_t>(currentAct_)]) {
        panel->HandlePointerEvent(event, offset, hitWidget, s);
    }
    tabGroup_.HandlePointerEvent(event, at, hitWidget, s);
    closeGroup_.HandlePointerEvent(event, at, hitWidget, s);
    // An open window consumes every pointer event, including those that hit nothing, so none
    // passes through to what lies behind it.
    return true;
}

bool UIWorldMap::HandlePinchGesture(const InputDevice::TwoFingerEvent& gesture) {
    return IsOpen() && UIWidgetWindow::HandlePinchGesture(gesture);
}

bool UIWorldMap::HandleCancel() {
    if (!IsOpen()) {
        return false;
    }
    // Goes through the button group instead of calling SetOpen, so cancelling takes the same way
    // as a tap on the button.
    closeGroup_.ActivateButton(&closeButton_, false);
    return true;
}

// The two kinds of button act at different moments: the close button on release, the tabs on
// press. The close branch returns for every kind, so its events never reach the tab search.
void UIWorldMap::OnButtonEvent(int32_t kind, UIButton* button) {
    if (button == &closeButton_) {
        if (kind == ButtonEventKind::kReleased) {
            SetOpen(false);
        }
        return;
    }
    if (kind != ButtonEventKind::kPressed) {
        return;
    }
    for (size_t act = 0; act < kActCount; ++act) {
        if (button == &tabButtons_[act]) {
            currentAct_ = static_cast<int32_t>(act);
        }
    }
}

void UIWorldMap::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    // An id of 0 is ruled out first, otherwise such an event would close the window whenever the
    // local player's id is 0 too.
    if (event.deadId != 0 && event.deadId == TheGameEngine().GetLocalPlayerId()) {
        SetOpen(false);
    }
}

} // namespace GAME
