/*
 * Fills the HUD's widgets from the HUD record, places them on screen, and later handles compass
 * switching and background boxes. LoadHudLayout works out the portrait and toolbar panel origins
 * first, because many widgets are shifted by one of them straight after loading. It also loads the
 * nine background pieces and their padding, which DrawBackgroundBox reads on every call.
 * ToggleCompass keeps its mode in the player, not in the HUD, and GetHudBaseHeight depends on the
 * base bitmap having been loaded.
 */
#include "Engine/Core/TheEngine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Player.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/UIFrames.h"
#include "Main/Widgets/UILayout.h"
#include "Utility/Log.h"

#include <string>

namespace GAME {

namespace {

constexpr float kBaseHeightMargin = 10.0f;
// Modulus of the compass cycle. The result indexes kCompassSizes, so that table needs an entry for
// each mode from 0 to 2.
constexpr int32_t kCompassModes = 3;

/// The position of a panel record laid out as a window would be.
Rect PanelRect(const std::string& recordName) {
    // An unnamed panel gives an all-zero rectangle, so widgets shifted by its origin stay where
    // their own records put them.
    if (recordName.empty()) {
        return {};
    }
    // This window exists only to read the record's geometry and is destroyed on return.
    UIWidgetWindow panel;
    panel.LoadFromRecord(recordName);
    const Vec2 position = panel.GetPosition();
    const Vec2 extent = panel.GetExtent();
    return {position.x, position.y, extent.x, extent.y};
}

// The shift adds to the current position, so it must run once per load. A widget at (10, 5) with
// origin (100, 700) lands at (110, 705); a second call would take it to (210, 1405). The overloads
// stay separate because SetPosition on a bitmap takes an extra flag.
void Move(UIBitmap& widget, Vec2 origin) {
    const Rect rect = widget.GetRect();
    widget.SetPosition({rect.x + origin.x, rect.y + origin.y}, false);
}

void Move(UIBarGraph& widget, Vec2 origin) {
    const Rect rect = widget.GetRect();
    widget.SetPosition({rect.x + origin.x, rect.y + origin.y});
}

void Move(UIText& widget, Vec2 origin) {
    const Rect rect = widget.GetRect();
    widget.SetPosition({rect.x + origin.x, rect.y + origin.y});
}

} // namespace

// Overload resolution picks the matching Move, so a widget type that none of the overloads accepts
// fails to compile.
template <typename Widget>
void UIPlayerHud::MoveBy(Widget& widget, Vec2 origin) {
    Move(widget, origin);
}

void UIPlayerHud::LoadHudLayout() {
    ObjectManager& objects = ObjectManager::Instance();
    const LoadTable& hud = objects.LoadTable(kHudRecord);
    // The empty default lets optional entries go through the same calls as present ones, and the
    // teleport button test further down relies on it to detect a missing entry.
    const auto key = [&hud](const char* name) { return hud.GetString(name, ""); };

    const Rect portrait = PanelRect(key("hudPortraitAndStatsSummary"));
    portraitOrigin_ = {portrait.x, portrait.y};
    // The whole rectangle is kept, not just the origin, since its height later decides where the
    // notices point.
    toolbarRect_ = PanelRect(key("hudToolbar"));
    toolbarOrigin_ = {toolbarRect_.x, toolbarRect_.y};
    // The record holds whole numbers; missing entries become 0, which leaves an empty area at the
    // top left.
    statusArea_ = {static_cast<float>(hud.GetInt("hudStatusAreaX", 0)),
                   static_cast<float>(hud.GetInt("hudStatusAreaY", 0)),
                   static_cast<float>(hud.GetInt("hudStatusAreaXSize", 0)),
                   static_cast<float>(hud.GetInt("hudStatusAreaYSize", 0))};
    captionLeft_.SetBitmap(kCaptionLeftTexture);
    captionRight_.SetBitmap(kCaptionRightTexture);
    const std::string font = key("hudFont");
    // With no file name, Load is skipped and the key bindings stay as they were.
    if (const std::string& bindings = TheEngine().GetKeyBindingsFileName(); !bindings.empty()) {
        keyBindings_.Load(bindings);
    }
    // Short names for the two shifts: p for widgets belonging to the portrait panel, t for those
    // on the toolbar. Both must be set before the first MoveBy.
    const Vec2 p = portraitOrigin_;
    const Vec2 t = toolbarOrigin_;

    mapButton_.LoadFromRecord(key("compassMapButton"));
    padMoveBG_.LoadFromRecord(key("hudPadMoveBG"));
    padMoveFG_.LoadFromRecord(key("hudPadMoveFG"));
    padAltAddon_.LoadFromRecord(key("hudPadAltAddon"));
    portalSwitch_.LoadFromRecord(key("hudPortalSwitch"));
    // The enum value chooses the array slot, so these lines may be reordered, but each key must
    // stay paired with its mode.
    padActions_[static_cast<size_t>(HudPadMode::Attack)].LoadFromRecord(key("hudPadAttack"));
    padActions_[static_cast<size_t>(HudPadMode::MagicAttack)].LoadFromRecord(key("hudPadMagicAttack"));
    padActions_[static_cast<size_t>(HudPadMode::BowAttack)].LoadFromRecord(key("hudPadBowAttack"));
    padActions_[static_cast<size_t>(HudPadMode::Interaction)].LoadFromRecord(key("hudPadInteraction"));
    padActions_[static_cast<size_t>(HudPadMode::Talk)].LoadFromRecord(key("hudPadTalk"));
    for (size_t i = 0; i < padSkills_.size(); ++i) {
        // Pad skill keys count from 0, unlike the hot slot keys below, which count from 1. The
        // temporary string lives until the end of the statement, so its c_str() is valid for the
        // lookup.
        padSkills_[i].LoadFromRecord(key(("hudPadSkill" + std::to_string(i)).c_str()));
    }
    padSkillAddon_.LoadFromRecord(key("hudPadSkillAddon"));
    padSkillSwap_.LoadFromRecord(key("hudPadSkillSwap"));
    padPotions_.LoadFromRecord(key("hudPadPotions"));
    menuButton_.LoadFromRecord(key("hudMenuPauseWindowButton"));
    baseBitmap_.LoadFromRecord(key("hudBaseBitmap"));
    MoveBy(baseBitmap_, t);
    overlayBitmap_.LoadFromRecord(key("hudOverlayBitmap"));
    MoveBy(overlayBitmap_, t);
    topBitmap_.LoadFromRecord(key("hudTopBitmap"));
    MoveBy(topBitmap_, p);
    portrait_.LoadFromRecord(key("hudPlayerPortrait"));
    // The portrait's SetPosition takes two separate floats, so the shift is written out here
    // instead of going through MoveBy.
    const Rect portraitRect = portrait_.GetRect();
    portrait_.SetPosition(portraitRect.x + p.x, portraitRect.y + p.y);
    lowHealthBitmap_.LoadFromRecord(key("playerPortraitLowHealthIndicatorBitmap"));
    MoveBy(lowHealthBitmap_, p);
    Pulse(HudPulseKind::LowHealth).Create(key("playerPortraitLowHealthIndicatorColorPulse"));
    levelUpBitmap_.LoadFromRecord(key("playerPortraitLevelUpIndicatorBitmap"));
    levelUpButton_.LoadFromRecord(key("playerPortraitLevelUpIndicatorButton"));
    levelUpRollover_.LoadFromRecord(key("playerPortraitLevelUpIndicatorRollover"));
    Pulse(HudPulseKind::LevelUp).Create(key("playerPortraitLevelUpIndicatorColorPulse"));
    statusIcons_.LoadFromRecord(key("hudPlayerStatusIcons"));
    statusManager_.LoadFromRecord(key("hudStatusManager"));
    experienceBar_.LoadFromRecord(key("hudExperienceBar"));
    experienceRollover_.LoadFromRecord(key("hudExperienceBarRollover"));
    manaBar_.LoadFromRecord(key("hudManaBar"));
    MoveBy(manaBar_, p);
    manaBarOverlay_.LoadFromRecord(key("hudManaBarOverlayBitmap"));
    MoveBy(manaBarOverlay_, p);
    manaRollover_.LoadFromRecord(key("hudManaBarRollover"));
    manaReserveBar_.LoadFromRecord(key("hudManaReserveBar"));
    MoveBy(manaReserveBar_, p);
    manaFlashRatio_ = hud.GetFloat("hudManaBarStartFlashingAtRatio", 0.0f);
    healthBar_.LoadFromRecord(key("hudHealthBar"));
    MoveBy(healthBar_, p);
    healthBarOverlay_.LoadFromRecord(key("hudHealthBarOverlayBitmap"));
    MoveBy(healthBarOverlay_, p);
    healthRollover_.LoadFromRecord(key("hudHealthBarRollover"));
    healthFlashRatio_ = hud.GetFloat("hudHealthBarStartFlashingAtRatio", 0.0f);
    charLevelBox_.LoadFromRecord(key("hudCharLevelBox"));
    MoveBy(charLevelBox_, p);
    Pulse(HudPulseKind::Mana).Create(key("hudManaBarColorPulse"));
    Pulse(HudPulseKind::Health).Create(key("hudHealthBarColorPulse"));
    // Each toggle gets its own pulse, though all are created from the same record.
    for (size_t toggle = 0; toggle < kPulsedToggles; ++toggle) {
        TogglePulse(toggle).Create(key("hudWindowButtonColorPulse"));
    }
    menuText_.LoadFromRecord(key("hudMenuText"));
    MoveBy(menuText_, t);
    attackText_.LoadFromRecord(key("hudAttackText"));
    MoveBy(attackText_, t);
    slotsText_.LoadFromRecord(key("hudSlotsText"));
    MoveBy(slotsText_, t);

    dialogManager_.LoadFromRecord(kDialogManagerRecord);
    weaponSwapButton_.LoadFromRecord(key("hudConfigSwapButton"));
    portalStoneButton_.LoadFromRecord(key("hudTeleportButton"));
    // The highlighted portal-stone button exists only beside a portal-stone button.
    if (*key("hudTeleportButton") != '\0') {
        portalStoneOrangeButton_.LoadFromRecord(kTeleportOrangeButtonRecord);
    }
    altOffButton_.LoadFromRecord(key("hudAltOffButton"));
    altOnButton_.LoadFromRecord(key("hudAltOnButton"));
    pageSwapButton_.LoadFromRecord(key("hudSkillSwapButton"));
    primaryHotSlot_.LoadFromRecord(key("hudPriSkillButton"));
    secondaryHotSlot_.LoadFromRecord(key("hudSecSkillButton"));
    for (size_t i = 0; i < hotSlots_.size(); ++i) {
        // The elements are dereferenced unchecked, so every hot slot object must exist before this
        // method runs. Index 0 reads hudHotSlot1.
        hotSlots_[i]->LoadFromRecord(key(("hudHotSlot" + std::to_string(i + 1)).c_str()));
    }
    portalStoneRollover_.LoadFromRecord(key("hudTeleportButtonRollover"));
    weaponSwapRollover_.LoadFromRecord(key("hudConfigSwapButtonRollover"));
    weaponSwapRolloverSpecial_.LoadFromRecord(key("hudConfigSwapButtonRolloverSpecial"));

    LoadBackground();

    // Without a font entry no style is set here, and the widgets keep what they have.
    if (!font.empty()) {
        healthBarManager_.SetFontStyle(font);
        manaBarManager_.SetFontStyle(font);
        experienceBarManager_.SetFontStyle(font);
        renderString_.SetFontStyle(font);
        primaryHotSlot_.SetFontStyle(font);
        secondaryHotSlot_.SetFontStyle(font);
        for (const auto& slot : hotSlots_) {
            slot->SetFontStyle(font);
        }
    }
    Rect screen;
    GetScreenRect(screen);
    renderString_.SetScreenRect(screen);

    // The notices of kinds 0 to 3 and 5 point at the middle of the toolbar; kind 4 keeps its own.
    notifications_.LoadFromRecord(UINotificationManager::kRecord);
    // The toolbar height is in layout units and is scaled to screen pixels before being
    // subtracted. On a screen 1080 high, a 90-unit toolbar at scale 1.25 gives 1080 - 112.5 =
    // 967.5, cut to 967.
    const float pointerY = std::trunc(screen.height - toolbarRect_.height * CurrentScreenScale().y);
    for (const int32_t kind :
         {NotificationKind::kCharacterWindow, NotificationKind::kQuestWindow, NotificationKind::kDetailMap,
          NotificationKind::kPartyWindow, NotificationKind::kSkillsWindow}) {
        notifications_.SetPointerTarget(kind, screen.width * 0.5f, pointerY);
    }

    questWindow_.LoadFromRecord(key("hudQuestWindow"));
    characterWindow_.LoadFromRecord(key("hudCharacterMarketWindow"));
    tradeWindow_.LoadFromRecord(UITradeWindow::kRecord);
    skillsWindow_.LoadFromRecord(key("hudSkillsWindow"));
    detailMap_.LoadFromRecord(UIDetailMap::kRecord);
    worldMap_.LoadFromRecord(kTeleportMapRecord);
    slotSelect_.LoadFromRecord(key("hudSlotSelectWindow"));
    tutorialWindow_.LoadFromRecord(kTutorialRecord);
    helpBook_.LoadFromRecord(kHelpBookRecord);
    // Only the record names of these two dialogs are stored here; neither dialog is loaded in this
    // method.
    npcDialogRecord_ = key("hudNpcDialogWindow");
    endGameDialogRecord_ = key("hudEndGameDialogWindow");
    exitWindow_.LoadFromRecord(key("hudExitWindow"));
    partyWindow_.LoadFromRecord(UIPartyWindow::kRecord);
    optionsWindow_.LoadFromRecord(key("hudOptionsWindow"));
    // The HUD record names no chat window; it has a record of its own.
    chatWindow_.LoadFromRecord(UIChatWindow::kRecord);

    aimingLine_.SetBitmap(kAimingLineTexture);
    aimingLine_.SetSegment({25.0f, 0.0f}, {25.0f, 200.0f});
    aimingLine_.SetVisible(false);
}

void UIPlayerHud::LoadBackground() {
    const LoadTable& table = ObjectManager::Instance().LoadTable(kBackgroundRecord);
    // The order must follow the values of UIWidgetBackground::Piece, because DrawBackgroundBox
    // indexes the loaded pieces by that enum.
    static constexpr std::array<const char*, 9> kKeys{"ULBitmap",  "URBitmap",     "BLBitmap",
                                                      "BRBitmap",  "LeftBitmap",   "RightBitmap",
                                                      "TopBitmap", "BottomBitmap", "FillerBitmap"};
    for (size_t i = 0; i < kKeys.size(); ++i) {
        backgroundPieces_[i].SetBitmap(table.GetString(kKeys[i], ""));
    }
    backgroundPadding_ = table.GetInt("Padding", 0);
}

void UIPlayerHud::ToggleCompass() {
    Player* player = FindPlayer();
    if (player == nullptr) {
        Log(LogLevel::Error, "player not found in UIPlayerHud::ToggleCompass");
        return;
    }
    // Steps 0, 1, 2 and back to 0. The remainder keeps the sign of its operand, so the stored
    // state must be at least -1 for the table index to be valid.
    const int32_t mode = (player->GetCompassState() + 1) % kCompassModes;
    const Vec2 scale = CurrentScreenScale();
    // The right edge in layout units, widened by the aspect ratio: a scale of 1.5 by 1.0 puts it
    // at 1.5 times kLayoutWidth. A zero vertical scale falls back to the plain width and avoids
    // the division.
    const float right = scale.y != 0.0f ? scale.x / scale.y * kLayoutWidth : kLayoutWidth;
    const float size = kCompassSizes[static_cast<size_t>(mode)];
    // When off, the left edge is worked out from the first size, while the pane still takes the
    // size listed for the off mode. If the right edge were 1000, the margin 10 and the first size
    // 200, x would be 790.
    const float placed = mode == static_cast<int32_t>(CompassMode::Off) ? kCompassSizes[0] : size;
    compassRect_ = {right - placed - kCompassMargin, kCompassMargin, size, size};
    compass_.SetPanePosition({compassRect_.x, compassRect_.y});
    compass_.SetPaneSize(static_cast<int32_t>(size), static_cast<int32_t>(size));
    compass_.SetFrameStyle(mode);
    player->SetCompassState(mode);
}

// The box given is the content area in screen pixels; the frame extends outside it by the scaled
// padding on each side.
void UIPlayerHud::DrawBackgroundBox(GraphicsCanvas& canvas, Vec2 scale, float x, float y, float width, float height,
                                    float alpha) const {
    using Piece = UIWidgetBackground::Piece;
    std::array<Rect, 9> sizes{};
    for (size_t i = 0; i < sizes.size(); ++i) {
        const Rect rect = backgroundPieces_[i].GetRect();
        sizes[i] = {0.0f, 0.0f, rect.width * scale.x, rect.height * scale.y};
    }
    const auto p = static_cast<float>(backgroundPadding_);
    const float ulw = sizes[Piece::kUpperLeft].width;
    const float ulh = sizes[Piece::kUpperLeft].height;
    const float urw = sizes[Piece::kUpperRight].width;
    const float blh = sizes[Piece::kLowerLeft].height;
    const float x0 = x - p * scale.x;
    const float y0 = y - p * scale.y;
    // The middle is what remains of the padded box after the corners. With width 200, padding 10,
    // scale 1 and corners 16 wide, it is 200 + 20 - 32 = 188. The padded box must be at least as
    // large as the corners together, or this turns negative.
    const float innerWidth = width + 2.0f * p * scale.x - ulw - urw;
    const float innerHeight = height + 2.0f * p * scale.y - ulh - blh;
    // The right-hand pieces all start at x1 and the lower ones at y1, both derived from the upper
    // and left corners. Corners sharing a side therefore need equal widths or heights to line up.
    const float x1 = x0 + ulw + innerWidth;
    const float y1 = y0 + ulh + innerHeight;
    std::array<Rect, 9> destination{};
    destination[Piece::kUpperLeft] = {x0, y0, ulw, ulh};
    destination[Piece::kUpperRight] = {x1, y0, urw, sizes[Piece::kUpperRight].height};
    destination[Piece::kLowerLeft] = {x0, y1, sizes[Piece::kLowerLeft].width, blh};
    destination[Piece::kLowerRight] = {x1, y1, sizes[Piece::kLowerRight].width, sizes[Piece::kLowerRight].height};
    destination[Piece::kTop] = {x0 + ulw, y0, innerWidth, sizes[Piece::kTop].height};
    destination[Piece::kBottom] = {x0 + ulw, y1, innerWidth, sizes[Piece::kBottom].height};
    destination[Piece::kLeft] = {x0, y0 + ulh, sizes[Piece::kLeft].width, innerHeight};
    destination[Piece::kRight] = {x1, y0 + ulh, sizes[Piece::kRight].width, innerHeight};
    destination[Piece::kFiller] = {x0 + ulw, y0 + ulh, innerWidth, innerHeight};
    for (Piece piece : {Piece::kUpperLeft, Piece::kUpperRight, Piece::kLowerLeft, Piece::kLowerRight, Piece::kTop,
                        Piece::kBottom, Piece::kLeft, Piece::kRight, Piece::kFiller}) {
        const UIBitmap& bitmap = backgroundPieces_[piece];
        // A piece without a texture is skipped and the others are still drawn. The source is the
        // piece's full unscaled size, so edges and filler stretch to fit instead of repeating.
        if (GraphicsTexture* texture = bitmap.GetTexture()) {
            const Rect own = bitmap.GetRect();
            canvas.DrawTexture(destination[piece], {0.0f, 0.0f, own.width, own.height}, texture,
                               {1.0f, 1.0f, 1.0f, alpha}, false);
        }
    }
}

float UIPlayerHud::GetHudBaseHeight() const {
    GraphicsTexture* texture = baseBitmap_.GetTexture();
    // The texture's own height is used without screen scaling: 128 gives 138. With no texture the
    // result is 0, without the margin.
    return texture != nullptr ? static_cast<float>(texture->GetHeight()) + kBaseHeightMargin : 0.0f;
}

} // namespace GAME
