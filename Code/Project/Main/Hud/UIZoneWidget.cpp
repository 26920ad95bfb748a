/*
 * Lays out and draws one zone's panel on the world map, with its title, its destination icons and
 * a pointed tail toward the zone's place, and starts the travel when an icon or the panel is
 * tapped. The owning window fills the destinations, calls SetPanelLayout and then Update, which
 * turns the destinations into icon rows. Render and HandlePointerEvent work on those rows.
 * Positions are kept in unscaled layout units and multiplied by the scale only when drawn or
 * tested. The last pointer position and its scale are stored by HandlePointerEvent and shared by
 * the hover tests of Update and Render.
 */
#include "Main/Hud/UIZoneWidget.h"

#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsPrimitiveDrawer.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/UIWorldMap.h"
#include "Main/Widgets/UILayout.h"
#include "Utility/Strings/Strings.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// Each look lists its pieces as left cap, stretched centre and right cap; RenderPanel and
// GetLeftCap rely on that order.
constexpr const char* kNormalTextures[3] = {"InGameUI/TeleportMap/TeleportPanelLC01.tex",
                                            "InGameUI/TeleportMap/TeleportPanelCC01.tex",
                                            "InGameUI/TeleportMap/TeleportPanelRC01.tex"};
constexpr const char* kSelectedTextures[3] = {"InGameUI/TeleportMap/TeleportPanelSelectedLC01.tex",
                                              "InGameUI/TeleportMap/TeleportPanelSelectedCC01.tex",
                                              "InGameUI/TeleportMap/TeleportPanelSelectedRC01.tex"};
constexpr const char* kDisabledTextures[3] = {"InGameUI/TeleportMap/TeleportPanelLCDisable01.tex",
                                              "InGameUI/TeleportMap/TeleportPanelCCDisable01.tex",
                                              "InGameUI/TeleportMap/TeleportPanelRCDisable01.tex"};
constexpr const char* kShrineIcon = "InGameUI/TeleportMap/Icons/TeleportUp01.tex";
constexpr const char* kShrineIconOver = "InGameUI/TeleportMap/Icons/TeleportOver01.tex";
constexpr const char* kPortalIcon = "InGameUI/TeleportMap/Icons/TeleportUpParty01.tex";
constexpr const char* kPortalIconOver = "InGameUI/TeleportMap/Icons/TeleportOverParty01.tex";

std::wstring TagText(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

/// Draws a picture's whole texture stretched into a screen rectangle, white.
void DrawWhole(GraphicsCanvas& canvas, const UIBitmap& picture, const Rect& destination, float alpha) {
    if (!picture.HasTexture()) {
        return;
    }
    const Rect source{0.0f, 0.0f, static_cast<float>(picture.GetTexture()->GetWidth()),
                      static_cast<float>(picture.GetTexture()->GetHeight())};
    canvas.DrawTexture(destination, source, picture.GetTexture(), {1.0f, 1.0f, 1.0f, alpha}, false);
}

} // namespace

UIZoneWidget::UIZoneWidget() = default;

// Gathers all 14 pictures, three looks of three pieces and five icons, so that releasing and
// reloading cannot drift apart. A new picture member has to be added here to take part in both.
// The pointers lead into this widget and are meant for immediate use.
std::vector<UIBitmap*> UIZoneWidget::Pictures() {
    std::vector<UIBitmap*> pictures;
    for (auto* look : {&normal_, &selected_, &disabled_}) {
        for (UIBitmap& piece : *look) {
            pictures.push_back(&piece);
        }
    }
    for (UIBitmap* picture : {&grayShrine_, &shrineIcon_, &shrineIconOver_, &portalIcon_, &portalIconOver_}) {
        pictures.push_back(picture);
    }
    return pictures;
}

void UIZoneWidget::LoadFromRecord(const std::string& zoneRecordName) {
    zoneRecordName_ = zoneRecordName;
    // The common record holds what all panels share, such as spacing, minimum width and title
    // style. The zone's own record adds just the locations and the name.
    LoadCommonRecord();
    const LoadTable& zone = ObjectManager::Instance().LoadTable(zoneRecordName);
    windowLocationX_ = static_cast<float>(zone.GetInt("WindowLocationX", 0));
    windowLocationY_ = static_cast<float>(zone.GetInt("WindowLocationY", 0));
    arrowLocationX_ = static_cast<float>(zone.GetInt("ArrowLocationX", 0));
    arrowLocationY_ = static_cast<float>(zone.GetInt("ArrowLocationY", 0));
    zoneNameTag_ = zone.GetString("ZoneNameTag", "");
}

void UIZoneWidget::LoadCommonRecord() {
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& common = objects.LoadTable(kCommonRecord);
    titleRecordName_ = common.GetString("TitleText", "");
    iconInitialY_ = static_cast<float>(common.GetInt("IconInitialY", 0));
    iconHorizontalDistance_ = static_cast<float>(common.GetInt("IconHorizontalDistance", 0));
    const std::string grayShrine = common.GetString("ImageGrayShrine", "");
    minimumPanelWidth_ = common.GetInt("MinimumPanelWidth", 0);

    for (size_t i = 0; i < 3; ++i) {
        normal_[i].SetBitmap(kNormalTextures[i]);
        selected_[i].SetBitmap(kSelectedTextures[i]);
        disabled_[i].SetBitmap(kDisabledTextures[i]);
    }
    grayShrine_.SetBitmap(grayShrine);
    shrineIcon_.SetBitmap(kShrineIcon);
    shrineIconOver_.SetBitmap(kShrineIconOver);
    portalIcon_.SetBitmap(kPortalIcon);
    portalIconOver_.SetBitmap(kPortalIconOver);

    // Without a title record the style stays empty, and then GetPanelWidth counts no title width
    // and Render draws no title.
    if (!titleRecordName_.empty()) {
        const LoadTable& title = objects.LoadTable(titleRecordName_);
        titleCenterY_ = static_cast<float>(title.GetInt("CenterY", 0));
        titleStyle_ = title.GetString("Style", "");
    }
}

void UIZoneWidget::ReleaseTextures() {
    for (UIBitmap* picture : Pictures()) {
        picture->ReleaseTexture();
    }
}

void UIZoneWidget::ReloadTextures() {
    for (UIBitmap* picture : Pictures()) {
        picture->ReloadTexture();
    }
}

// Takes layout units, before any scale, with x and y as the panel's top left corner. Update has to
// follow, since the icon rows keep their old places until LayoutRows runs again.
void UIZoneWidget::SetPanelLayout(float width, float x, float y, float titleX) {
    panelWidth_ = width;
    panelX_ = x;
    panelY_ = y;
    titleX_ = titleX;
}

float UIZoneWidget::IconWidth() const {
    // The shrine icon sets the size for portal icons as well, and LayoutRows uses this width as
    // the height too, so every icon takes up a square.
    return shrineIcon_.GetRect().width;
}

// The width this panel would like; the owner takes the largest of a land for all its panels. It
// counts rows_, which the last Update laid out, so a destination added since then widens the panel
// one Update later.
float UIZoneWidget::GetPanelWidth() const {
    const auto minimum = static_cast<float>(minimumPanelWidth_);
    if (destinations_.empty() && !current_) {
        return minimum;
    }
    float titleWidth = 0.0f;
    if (!titleStyle_.empty()) {
        const FontStyle& style = FontStyleManager::Instance().GetStyle(titleStyle_);
        titleWidth = static_cast<float>(
            GraphicsCanvas::MeasureText(style.font, TagText(zoneNameTag_), style.size, style.attributes));
    }
    // An odd number of slots keeps the first icon in the middle of the ones beside it.
    size_t slots = rows_.size();
    // Zero rows also become one slot, which leaves room for the grey shrine. With two rows, icons
    // 32 wide and a distance of 8, three slots give 120; a title of 140 then wins over that and
    // over a minimum of 100.
    if (slots % 2 == 0) {
        ++slots;
    }
    const float icons = static_cast<float>(slots) * (IconWidth() + iconHorizontalDistance_);
    return std::max({icons, titleWidth, minimum});
}

const UIBitmap& UIZoneWidget::GetLeftCap() const {
    switch (CurrentLook()) {
    case Look::Selected:
        return selected_[0];
    case Look::Disabled:
        return disabled_[0];
    case Look::Normal:
        break;
    }
    return normal_[0];
}

UIZoneWidget::Look UIZoneWidget::CurrentLook() const {
    // Being the player's current zone goes first, so that zone looks selected even when it has no
    // destination to offer.
    if (current_) {
        return Look::Selected;
    }
    return destinations_.empty() ? Look::Disabled : Look::Normal;
}

Rect UIZoneWidget::HoverRect() const {
    // The height comes from the normal left cap whichever look is drawn. The result is scaled but
    // not moved by the origin, because the stored pointer position is already relative to it.
    return Rect{panelX_, panelY_, panelWidth_, normal_[0].GetRect().height}.Scale(lastPointerScaleX_,
                                                                                  lastPointerScaleY_);
}

bool UIZoneWidget::PointerInside(const Rect& layoutRect) const {
    return RectContainsPoint(layoutRect.Scale(lastPointerScaleX_, lastPointerScaleY_), {lastPointerX_, lastPointerY_});
}

void UIZoneWidget::Update(uint32_t elapsedMs) {
    if (RectContainsPoint(HoverRect(), {lastPointerX_, lastPointerY_})) {
        // Grows with the time the pointer spends on the panel and falls to 0 at once when it
        // leaves. The clamp below keeps it within 0 to 1, as RenderTail uses it both as a fraction
        // of the way and as a factor for the opacity.
        highlight_ += kHighlightRate * static_cast<float>(elapsedMs);
        for (const ZoneDestinationRow& row : rows_) {
            if (PointerInside(row.rect) && owner_ != nullptr) {
                owner_->SetHoveredDestinationText(row.destination.text);
            }
        }
    } else {
        highlight_ = 0.0f;
    }
    highlight_ = std::clamp(highlight_, 0.0f, 1.0f);
    // Runs last, so the hover test above used the rows of the previous layout, the ones the player
    // has seen on screen.
    LayoutRows();
}

void UIZoneWidget::LayoutRows() {
    rows_.clear();
    const float iconWidth = IconWidth();
    const float step = iconWidth + iconHorizontalDistance_;
    // The first icon sits at the right end of the panel, one icon width and one distance in from
    // the edge. Render puts the grey shrine by the same formula.
    const float firstX = panelX_ + panelWidth_ - iconWidth - iconHorizontalDistance_;
    const float y = panelY_ - iconWidth / 2.0f + iconInitialY_;
    float x = firstX;
    for (size_t k = 0; k < destinations_.size(); ++k) {
        // The icons spread out from the first to either side in turn.
        if (k > 0) {
            // The shift grows by one step each time and changes direction, counted from the
            // previous icon. With a first x of 200 and a step of 40 the icons land at 200, 160,
            // 240, 120 and 280.
            const float shift = static_cast<float>(k) * step;
            x = k % 2 == 1 ? x - shift : x + shift;
        }
        rows_.push_back({destinations_[k], {x, y, iconWidth, iconWidth}});
    }
}

void UIZoneWidget::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    // Rounded down to whole pixels, so that the three pieces share one corner: origin 10, scale
    // 1.5 and panelX_ 33 make 59.5, which becomes 59. The title, the tail and the icons start from
    // the unrounded origin.
    const Vec2 panelOrigin{std::floor(origin.x + scale.x * panelX_), std::floor(origin.y + scale.y * panelY_)};
    drawnAsCurrent_ = current_;
    RenderPanel(canvas, panelOrigin, scale);

    // Left out only when the current zone has destinations. On another panel that has some, the
    // grey shrine is drawn too, and RenderIcons, which comes later, paints the first icon over it.
    if (!(current_ && !destinations_.empty())) {
        const float grayWidth = grayShrine_.GetRect().width;
        const Rect grayRect = grayShrine_.GetRect();
        DrawWhole(canvas, grayShrine_,
                  {panelOrigin.x + scale.x * (panelWidth_ - grayWidth - iconHorizontalDistance_),
                   panelOrigin.y + scale.y * (iconInitialY_ - grayWidth / 2.0f), scale.x * grayRect.width,
                   scale.y * grayRect.height},
                  1.0f);
    }

    if (!zoneNameTag_.empty() && ShowsTitle() && !titleStyle_.empty()) {
        const std::wstring text = TagText(zoneNameTag_);
        const FontStyle& style = FontStyleManager::Instance().GetStyle(titleStyle_);
        // The line height is cut to whole pixels, and each line break adds one more line and a
        // pixel of spacing. Size 20 at scale 1.5 gives 30, and a text with one break is 30 + 31 =
        // 61 high.
        const auto lineHeight = static_cast<float>(static_cast<int32_t>(static_cast<float>(style.size) * scale.y));
        float textHeight = 0.0f;
        if (!text.empty()) {
            textHeight = lineHeight + static_cast<float>(CountLineBreaks(text)) * (lineHeight + 1.0f);
        }
        const float x = origin.x + static_cast<float>(static_cast<int32_t>(scale.x * titleX_));
        // Moves up by half the text height so the title is centred on titleCenterY_, measured from
        // the panel's top. With a centre at 36 pixels and a height of 61 the text starts at 5.5,
        // cut to 5.
        const float y = origin.y +
                        static_cast<float>(static_cast<int32_t>(scale.y * titleCenterY_ - textHeight / 2.0f)) +
                        scale.y * panelY_;
        canvas.RenderStyledText(x, y, text, titleStyle_, 0, 0, 1.0f, scale.y, scale.y);
    }

    if (RectContainsPoint(HoverRect(), {lastPointerX_, lastPointerY_}) && ShowsTitle()) {
        RenderTail(canvas, origin, scale);
    }
    RenderIcons(canvas, origin, scale);
}

// Puts the panel together from two caps of fixed width and a centre stretched between them. For a
// width of 200 and caps of 16 the centre covers 168, so a panel must be at least two caps wide.
// The right cap is placed by the width of the left one.
void UIZoneWidget::RenderPanel(GraphicsCanvas& canvas, Vec2 panelOrigin, Vec2 scale) {
    const std::array<UIBitmap, 3>* look = &normal_;
    if (current_) {
        look = &selected_;
    } else if (destinations_.empty()) {
        look = &disabled_;
    }
    const Rect cap = (*look)[0].GetRect();
    const float capWidth = cap.width;
    const float capHeight = cap.height;
    DrawWhole(canvas, (*look)[0], {panelOrigin.x, panelOrigin.y, scale.x * capWidth, scale.y * capHeight}, 1.0f);
    DrawWhole(canvas, (*look)[1],
              {panelOrigin.x + scale.x * capWidth, panelOrigin.y, scale.x * (panelWidth_ - 2.0f * capWidth),
               scale.y * capHeight},
              1.0f);
    DrawWhole(
        canvas, (*look)[2],
        {panelOrigin.x + scale.x * (panelWidth_ - capWidth), panelOrigin.y, scale.x * capWidth, scale.y * capHeight},
        1.0f);
}

// Draws a dark triangle from the panel to the zone's arrow location. Its base is a vertical edge
// at the panel, and its tip travels outward as highlight_ rises.
void UIZoneWidget::RenderTail(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) {
    GraphicsEngine* graphics = TheEngine().GetGraphicsEngine();
    if (graphics == nullptr) {
        return;
    }
    const Vec2 a{origin.x + scale.x * (panelX_ + kTailAnchorX), origin.y + scale.y * (panelY_ + kTailAnchorY)};
    const Vec2 b{a.x, a.y + kTailBaseHeight * scale.y};
    const Vec2 middle{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f};
    const Vec2 target{origin.x + scale.x * arrowLocationX_, origin.y + scale.y * arrowLocationY_};
    // At highlight 0 the tip lies in the middle of the base and the triangle has no area; at 1 it
    // is at the target. With a base middle of (100, 60), a target of (300, 160) and highlight 0.5
    // it reaches (200, 110).
    const Vec2 c{a.x + highlight_ * (target.x - a.x), middle.y + highlight_ * (target.y - middle.y)};

    GraphicsPrimitiveDrawer drawer(&canvas);
    drawer.SetOrthoView({0, 0, graphics->GetScreenWidth(), graphics->GetScreenHeight()});
    drawer.SetShaderPass(graphics->GetOverlayShader());
    drawer.Begin(false);
    drawer.SetColor(0.0f, 0.0f, 0.0f, kTailAlpha * highlight_);
    for (const Vec2& corner : {a, b, c}) {
        drawer.AddVertex2D(corner.x, corner.y);
    }
    drawer.Flush();
}

void UIZoneWidget::RenderIcons(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale) {
    // The shrine texture is needed even for a panel that has only portals, because the source
    // rectangle for all four icons is measured from it. The icon textures therefore have to share
    // one size.
    if (!shrineIcon_.HasTexture()) {
        return;
    }
    const Rect source{0.0f, 0.0f, static_cast<float>(shrineIcon_.GetTexture()->GetWidth()),
                      static_cast<float>(shrineIcon_.GetTexture()->GetHeight())};
    for (const ZoneDestinationRow& row : rows_) {
        const Rect scaled = row.rect.Scale(scale.x, scale.y);
        // Tested before the origin is added, since the stored pointer position is relative to the
        // origin. The offset is applied only for drawing.
        const bool under = RectContainsPoint(scaled, {lastPointerX_, lastPointerY_});
        const UIBitmap& icon =
            row.destination.own ? (under ? shrineIconOver_ : shrineIcon_) : (under ? portalIconOver_ : portalIcon_);
        if (!icon.HasTexture()) {
            continue;
        }
        canvas.DrawTexture(scaled.Offset(origin.x, origin.y), source, icon.GetTexture(), {1.0f, 1.0f, 1.0f, 1.0f},
                           false);
    }
}

bool UIZoneWidget::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 offset, UIWidget** /*hitWidget*/,
                                      Vec2 scale) {
    // The owner passes the negated content origin: a finger at (100, 80) with the content drawn
    // from (40, 20) is kept as (60, 60). The position remains after the finger lifts, so the hover
    // goes on until another event moves it.
    lastPointerX_ = event.x + offset.x;
    lastPointerY_ = event.y + offset.y;
    lastPointerScaleX_ = scale.x;
    lastPointerScaleY_ = scale.y;
    // Only lifting the finger travels; presses and moves just update the hover. The answer is
    // false in every case, and it is the owning window that consumes the event.
    if (event.kind != PointerKind::kRelease) {
        return false;
    }
    // A copy: closing the window may reach back into the rows.
    const std::vector<ZoneDestinationRow> rows = rows_;
    bool onIcon = false;
    for (const ZoneDestinationRow& row : rows) {
        if (PointerInside(row.rect)) {
            onIcon = true;
            TravelTo(row.destination);
        }
    }
    // The panel carries the zone's name: a player lifting his finger from it, off the icons,
    // means the zone's first place, its own stone when he knows one there.
    if (!onIcon && !rows.empty() && RectContainsPoint(HoverRect(), {lastPointerX_, lastPointerY_})) {
        TravelTo(rows.front().destination);
    }
    return false;
}

// Closes the window whether or not the hero was moved, so tapping a place close by simply ends the
// choice. The place is read again after the window has closed, so the reference must not lead into
// rows that closing could change.
void UIZoneWidget::TravelTo(const ZoneDestination& place) {
    GameEngine& rules = TheGameEngine();
    if (IsFarFromLocalPlayer(place.x, place.y, place.z)) {
        rules.TeleportLocalPlayer(static_cast<float>(place.x), static_cast<float>(place.y),
                                  static_cast<float>(place.z));
    }
    if (owner_ != nullptr) {
        owner_->SetOpen(false);
    }
    const uint32_t localId = rules.GetLocalPlayerId();
    // The sign is checked before the cast, because a stone's owner of -1 would turn into
    // 4294967295. Only the local player's own portal is used up by the trip; those of other party
    // members stay open.
    if (place.owner >= 0 && static_cast<uint32_t>(place.owner) == localId) {
        // Every machine of the game lists the portal, so its removal goes through the game,
        // which takes it off each list, this one included.
        rules.ClosePortal(localId);
    }
}

bool UIZoneWidget::IsFarFromLocalPlayer(int32_t x, int32_t y, int32_t z) {
    World* world = TheEngine().GetWorld();
    Player* player = TheGameEngine().GetLocalPlayer();
    Region* region = world != nullptr ? world->GetRegionAtOffset(x, y, z) : nullptr;
    // A place in no region, or a missing player, counts as not far, and TravelTo then skips the
    // teleport.
    if (region == nullptr || player == nullptr) {
        return false;
    }
    const IntVec3& offset = region->GetOffset();
    // The stored coordinates include the region's offset, which has to come off again to get the
    // position inside the region. This undoes the sum made when the destination was listed, apart
    // from the dropped fractions.
    const WorldVec3 place(
        region, {static_cast<float>(x - offset.x), static_cast<float>(y - offset.y), static_cast<float>(z - offset.z)});
    return (place - player->GetCoords().GetOrigin()).Length() > kNearDistance;
}

} // namespace GAME
