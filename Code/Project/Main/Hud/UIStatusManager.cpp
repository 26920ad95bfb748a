/*
 * Keeps a column of portraits in step with the local player's pets and party, and turns touches on
 * them into selections, menus, trades and skill use. Each frame the manager's Update first adds
 * and drops portraits, then places them, then lets each read its character's figures; Render draws
 * what that left behind. Render also stores the portrait's screen rectangle, which the pointer
 * handlers test later, so touches are judged against the last drawn frame. A portrait whose
 * character can't be found sets its target to 0, which hides it and marks it for removal at the
 * next refresh.
 */
#include "Main/Hud/UIStatusManager.h"

#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/Player.h"
#include "Game/Characters/PlayerHotSlotCtrl.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/MessageQueue.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayerManager.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UILayout.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Widgets/UISimpleTextBox.h"
#include "Utility/Unicode.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

// These two indices are used for pets only; a player's maximum life and mana arrive in
// PlayerNetBasicInfo.
constexpr int32_t kMaxLifeAttribute = 4;
constexpr int32_t kMaxManaAttribute = 5;
constexpr int32_t kRolloverKind = 3;
constexpr float kRolloverWidth = 180.0f;
// Share of a buff picture's own size that answers to touch. A picture 50 units wide gives 0.4 * 50
// = 20, the kBuffIconSize it is drawn at.
constexpr float kBuffRectFactor = 0.4f;
constexpr float kIconInset = 2.0f;
/// A long press reported by the platform as its own kind.
constexpr int32_t kLongPressKind = 2;
constexpr CanvasColor kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr CanvasColor kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// Builds four keys from one prefix: "PetManaBar" reads "PetManaBarX", "PetManaBarY",
// "PetManaBarWidth" and "PetManaBarHeight", each falling back to 0.
Rect ReadRect(const LoadTable& table, const std::string& prefix) {
    return {static_cast<float>(table.GetInt((prefix + "X").c_str(), 0)),
            static_cast<float>(table.GetInt((prefix + "Y").c_str(), 0)),
            static_cast<float>(table.GetInt((prefix + "Width").c_str(), 0)),
            static_cast<float>(table.GetInt((prefix + "Height").c_str(), 0))};
}

// Turns a rectangle in HUD units into screen pixels. With origin {0, 0} and scale {2, 2}, {10,
// 120, 40, 6} becomes {20, 240, 80, 12}. Drawing the bars and testing touches on buffs both go
// through here, so they share one conversion.
Rect Scaled(const Rect& rect, Vec2 origin, Vec2 scale) {
    return {origin.x + rect.x * scale.x, origin.y + rect.y * scale.y, rect.width * scale.x, rect.height * scale.y};
}

/// The whole of a loaded texture, in its own pixels.
Rect WholeTexture(GraphicsTexture* texture) {
    // Dereferences the texture, so callers must check HasTexture first, as DrawAt does.
    return {0.0f, 0.0f, static_cast<float>(texture->GetWidth()), static_cast<float>(texture->GetHeight())};
}

// The position and size are already in screen pixels. A bitmap without a texture draws nothing, so
// a portrait can be rendered with some of its pictures unset.
void DrawAt(GraphicsCanvas& canvas, const UIBitmap& bitmap, Vec2 at, Vec2 size) {
    if (bitmap.HasTexture()) {
        canvas.DrawTexture({at.x, at.y, size.x, size.y}, WholeTexture(bitmap.GetTexture()), bitmap.GetTexture(),
                           kCanvasWhite, false);
    }
}

Vec2 TextureSize(const UIBitmap& bitmap) {
    const Rect rect = bitmap.GetRect();
    return {rect.width, rect.height};
}

std::wstring Localised(const std::string& tag) {
    return LocalizationManager::Instance().Format("SimpleStringFormat", tag);
}

Player* LocalPlayer() {
    return TheGameEngine().GetLocalPlayer();
}

// Null when there is no local player or when its controller id does not lead to a
// ControllerPlayer; each caller tests for that before giving an order.
ControllerPlayer* LocalController() {
    const Player* player = LocalPlayer();
    return player != nullptr ? ObjectManager::Instance().GetObject<ControllerPlayer>(player->GetControllerId())
                             : nullptr;
}

bool Contains(const std::vector<uint32_t>& ids, uint32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

// ---- UIStatusWidget --------------------------------------------------------------------------------

UIStatusWidget::UIStatusWidget(UIStatusManager* manager, UIPlayerHud* hud, bool isPet)
    : isPet_(isPet), manager_(manager), hud_(hud) {
    // The images and bars of both kinds of portrait are read whatever isPet says; Update and
    // Render choose between them. Only the pet's own two icons are left for SetTarget, because
    // they depend on the monster.
    const LoadTable& table = ObjectManager::Instance().LoadTable(kRecord);
    LoadLayout(table);
    petBackground_.SetBitmap(table.GetString("BackgroundImagePet", ""));
    playerBackground_.SetBitmap(table.GetString("BackgroundImagePlayer", ""));
    petHighlight_.SetBitmap(table.GetString("BackgroundImagePetHighlight", ""));
    highlightOffset_ = {static_cast<float>(table.GetInt("BackgroundImagePetHighlightXOffset", 0)),
                        static_cast<float>(table.GetInt("BackgroundImagePetHighlightYOffset", 0))};
    levelText_.LoadFromRecord(table.GetString("PlayerLevelText", ""));
    nameText_.LoadFromRecord(table.GetString("PlayerNameText", ""));
    playerHealthBar_ = ReadRect(table, "PlayerHealthBar");
    playerManaBar_ = ReadRect(table, "PlayerManaBar");
    petHealthBar_ = ReadRect(table, "PetHealthBar");
    petManaBar_ = ReadRect(table, "PetManaBar");
    buffOrigin_ = {static_cast<float>(table.GetInt("BuffIconLocationX", 0)),
                   static_cast<float>(table.GetInt("BuffIconLocationY", 0))};
    buffSeparation_ = static_cast<float>(table.GetInt("BuffIconSeparation", 0));
    playerIcon_.SetBitmap(kPlayerIcon);
    playerDeadIcon_.SetBitmap(kPlayerDeadIcon);
    playerHurtIcon_.SetBitmap(kPlayerHurtIcon);
}

UIStatusWidget::~UIStatusWidget() = default;

// For a player's id the Monster lookup finds nothing and only the target changes. The pet icons
// are fetched here and not in Update, so a portrait given another pet must get it through this
// method.
void UIStatusWidget::SetTarget(uint32_t objectId) {
    targetId_ = objectId;
    if (const auto* monster = ObjectManager::Instance().GetObject<Monster>(objectId); monster != nullptr) {
        petHurtIcon_.SetBitmap(monster->GetStatusIconRed());
        petIcon_.SetBitmap(monster->GetStatusIcon());
    }
}

// The tests are written as negated comparisons because every comparison with NaN is false, so NaN
// takes the early return as zero and negative figures do. 65 of 100 gives 0.65; 130 of 100 is held
// to 1.
float UIStatusWidget::BarFraction(float value, float maximum) {
    if (!(value > 0.0f) || !(maximum > 0.0f)) {
        return 0.0f; // also for a figure that is not a number
    }
    // A peer's reported figures are not trusted to stay inside the bar.
    return std::clamp(value / maximum, 0.0f, 1.0f);
}

// Sets both fills to full width at the portrait's current position, still in unscaled units. It
// has to run after the portrait is placed and before ApplyFigures, which shortens the fills
// relative to the backings set here.
void UIStatusWidget::ResetBars(const Rect& health, const Rect& mana) {
    const Vec2 at = GetPosition();
    healthFill_ = {health.x + at.x, health.y + at.y, health.width, health.height};
    manaFill_ = {mana.x + at.x, mana.y + at.y, mana.width, mana.height};
    healthBacking_ = healthFill_;
    manaBacking_ = manaFill_;
}

void UIStatusWidget::ApplyFigures(float life, float maxLife, float mana, float maxMana) {
    // A drop since the last reading starts the red icon, and a further drop restarts the full
    // time. lastLife_ begins at 0, so the first reading of a new portrait does not count as a
    // loss.
    if (life < lastLife_) {
        hurtTimerMs_ = kHurtMs;
    }
    lastLife_ = life;
    // The width is worked out from the backing, not from the previous fill, so rounding does not
    // build up. A backing 40 wide with life 65 of 100 gives a fill of 26.
    healthFill_.width = healthBacking_.width * BarFraction(life, maxLife);
    // A maximum of 0 also counts as dead, whatever the life figure says.
    isDead_ = life == 0.0f || maxLife == 0.0f;
    manaFill_.width = manaBacking_.width * BarFraction(mana, maxMana);
}

// Shortens the name to the text box's width when the box has a known font style to measure with.
// Without one there is nothing to measure by, and the name is set in full.
void UIStatusWidget::SetName(const std::wstring& name) {
    const std::string& styleName = nameText_.GetStyleName();
    if (styleName.empty() || !FontStyleManager::Instance().HasStyle(styleName)) {
        nameText_.SetText(name);
        return;
    }
    const FontStyle& style = FontStyleManager::Instance().GetStyle(styleName);
    nameText_.SetText(FitTextToWidth(name, style.font, style.size, style.attributes,
                                     static_cast<int32_t>(nameText_.GetRect().width)));
}

// Throws away and rebuilds both buff lists on each call. Entry i of buffEntries_ belongs to icon i
// of buffIcons_; a name that leads to no Skill is skipped before either list grows, which keeps
// them paired.
void UIStatusWidget::RebuildBuffs(Character& character) {
    buffIcons_.clear();
    buffEntries_.clear();
    std::vector<std::string> names;
    character.GetActiveSkillNames(names);
    const SkillManager& skills = character.GetSkillManager();
    for (const std::string& name : names) {
        const uint32_t skillId = skills.GetSkillIdByName(name);
        const Skill* skill = ObjectManager::Instance().GetObject<Skill>(skillId);
        if (skill == nullptr) {
            continue;
        }
        auto icon = std::make_unique<UIBitmap>();
        icon->SetBitmap(skill->GetProfile().GetSkillUpBitmapName());
        const Vec2 size = TextureSize(*icon);
        // Taken before the push, so it is the index of the entry about to be added. With a
        // separation of 22 the first three entries start 0, 22 and 44 units right of the buff
        // origin.
        const float i = static_cast<float>(buffEntries_.size());
        buffEntries_.push_back({{GetPosition().x + buffOrigin_.x + buffSeparation_ * i, GetPosition().y + buffOrigin_.y,
                                 kBuffRectFactor * size.x, kBuffRectFactor * size.y},
                                skillId});
        buffIcons_.push_back(std::move(icon));
    }
}

void UIStatusWidget::Update(uint32_t elapsedMs) {
    // Frees a menu that closed itself outside HandlePointerEvent, which otherwise does this as
    // soon as the menu's handler returns.
    closedMenu_.reset();
    // Counts down before the new figures are applied, so a loss seen in this update keeps its full
    // 500 ms. The floor at 0 absorbs a long frame: 10 ms left and 33 ms elapsed gives 0, not -23.
    hurtTimerMs_ = std::max(hurtTimerMs_ - static_cast<int32_t>(elapsedMs), 0);
    if (isPet_) {
        auto* character = ObjectManager::Instance().GetObject<Character>(targetId_);
        // With the target at 0, Render and HandlePointerEvent return at once, and the early return
        // here leaves the other fields at their last values.
        if (character == nullptr) {
            targetId_ = 0;
            highlighted_ = false;
            return;
        }
        RebuildBuffs(*character);
        ResetBars(petHealthBar_, petManaBar_);
        SetName(Utf8ToWide(character->GetPortraitName()));
        ApplyFigures(character->GetLife(), character->GetAttribute(kMaxLifeAttribute), character->GetMana(),
                     character->GetAttribute(kMaxManaAttribute));
        highlighted_ = GetInGameUI() != nullptr && GetInGameUI()->IsPetSelected(targetId_);
        return;
    }
    const PlayerManagerClient* players = TheGameEngine().GetPlayerManagerClient();
    // Party figures come from the player manager by id, so losing that entry blanks the portrait.
    // RefreshParty then drops it, and makes a new one if the player is still listed as a member.
    if (players == nullptr || !players->HasPlayerInfo(targetId_)) {
        targetId_ = 0;
        return;
    }
    const PlayerNetBasicInfo info = players->GetPlayerInfo(targetId_);
    SetName(info.Name);
    levelText_.SetText(players->GetPlayerLevelText(targetId_));
    // Only the buffs need the character object. Name, level and bars come from the player info, so
    // they are updated for a member who has no such object here.
    if (auto* character = ObjectManager::Instance().GetObject<Character>(targetId_); character != nullptr) {
        RebuildBuffs(*character);
    }
    ResetBars(playerHealthBar_, playerManaBar_);
    ApplyFigures(info.Health, info.MaxHealth, info.Mana, info.MaxMana);
}

void UIStatusWidget::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (targetId_ == 0) {
        return;
    }
    lastScale_ = scale;
    const Vec2 at{origin.x + GetPosition().x * scale.x, origin.y + GetPosition().y * scale.y};
    const UIBitmap& background = isPet_ ? petBackground_ : playerBackground_;
    const Vec2 backgroundSize = TextureSize(background);
    // The only place hitRect_ is set. HandlePointerEvent and HandleTargeting compare raw event
    // coordinates with it, so it must stay in screen pixels.
    hitRect_ = {at.x, at.y, backgroundSize.x * scale.x * sizeFactor_, backgroundSize.y * scale.y * sizeFactor_};
    // The black backings go first and the coloured fills over them, so the part of a bar that has
    // been lost shows black. The frame is drawn later and lies on top of both.
    canvas.FillRect(Scaled(healthBacking_, origin, scale), kCanvasBlack);
    canvas.FillRect(Scaled(manaBacking_, origin, scale), kCanvasBlack);
    canvas.FillRect(Scaled(healthFill_, origin, scale), kRed);
    canvas.FillRect(Scaled(manaFill_, origin, scale), kBlue);
    if (isPet_ && highlighted_) {
        DrawAt(canvas, petHighlight_, {at.x + highlightOffset_.x * scale.x, at.y + highlightOffset_.y * scale.y},
               {TextureSize(petHighlight_).x * scale.x, TextureSize(petHighlight_).y * scale.y});
    }
    DrawAt(canvas, background, at, {hitRect_.width, hitRect_.height});
    const UIBitmap* icon = nullptr;
    if (isPet_) {
        // A pet has just two icons, so the hurt one also stands for a dead pet. Players have a
        // third, and there death wins over a running hurt timer.
        icon = !isDead_ && hurtTimerMs_ < 1 ? &petIcon_ : &petHurtIcon_;
    } else {
        icon = isDead_ ? &playerDeadIcon_ : hurtTimerMs_ > 0 ? &playerHurtIcon_ : &playerIcon_;
    }
    const Vec2 iconSize = TextureSize(*icon);
    DrawAt(canvas, *icon, {at.x + kIconInset * scale.x, at.y + kIconInset * scale.y},
           {iconSize.x * scale.x * sizeFactor_, iconSize.y * scale.y * sizeFactor_});
    if (!isPet_) {
        levelText_.Render(canvas, at, scale, 1.0f);
    }
    float n = 0.0f;
    for (const auto& buff : buffIcons_) {
        if (!buff->HasTexture()) {
            continue;
        }
        DrawAt(canvas, *buff, {at.x + scale.x * (buffOrigin_.x + buffSeparation_ * n), at.y + scale.y * buffOrigin_.y},
               {kBuffIconSize * scale.x, kBuffIconSize * scale.y});
        n += 1.0f;
    }
    nameText_.Render(canvas, at, scale, 1.0f);
}

// The menu's position is relative to the portrait, so the offset must match the one
// HandlePointerEvent passes to the menu, or touches would miss the drawn items.
void UIStatusWidget::RenderMenu(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (menu_ != nullptr) {
        menu_->Render(canvas, {origin.x + GetPosition().x * scale.x, origin.y + GetPosition().y * scale.y}, scale,
                      alpha);
    }
}

// The result tells whether a hot slot is waiting for a target, in which case the caller does
// nothing more with the event; consumed tells whether this portrait took it.
bool UIStatusWidget::HandleTargeting(const InputDevice::PointerEvent& event, bool& consumed) {
    auto* character = ObjectManager::Instance().GetObject<Character>(targetId_);
    const Player* player = LocalPlayer();
    if (character == nullptr || player == nullptr) {
        return false;
    }
    const PlayerHotSlotCtrl& slots = player->GetHotSlotCtrl();
    if (!slots.IsAwaitingTarget() || slots.IsLocked()) {
        return false;
    }
    // An event that misses this portrait is reported as not consumed, so the manager goes on to
    // offer it to the next one. Menus and pet selection stay out of reach while the slot waits.
    consumed = false;
    const bool lifted = event.kind == PointerKind::kDoubleTap || event.kind == PointerKind::kRelease;
    if (lifted && RectContainsPoint(hitRect_, {event.x, event.y})) {
        // As a tap on the character in the world: the waiting option is used on it.
        if (ControllerPlayer* brain = LocalController(); brain != nullptr) {
            // The pick is set and the old enemy target cleared before HandleTap runs, so the tap
            // is handled with this character as the controller's picked object.
            brain->SetPickedObject(targetId_);
            brain->SetEnemyTarget(0);
            WorldVec3 at = character->GetCoords().GetOrigin();
            uint32_t target = targetId_;
            brain->HandleTap(true, true, false, at, target);
        }
        consumed = true;
    }
    return true;
}

bool UIStatusWidget::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                        Vec2 scale) {
    if (targetId_ == 0) {
        return false;
    }
    // Targeting comes before the menu and the portrait's own gestures; otherwise a press meant to
    // aim a skill would toggle the selection.
    if (bool consumed = false; HandleTargeting(event, consumed)) {
        return consumed;
    }
    // An open menu is offered the event before the portrait beneath it. What it does not take
    // falls through to the tests below.
    if (menu_ != nullptr) {
        const bool taken = menu_->HandlePointerEvent(
            event, {origin.x + GetPosition().x * scale.x, origin.y + GetPosition().y * scale.y}, hitWidget, scale);
        // The menu may have closed itself in there; it is gone only now that its handler is done.
        closedMenu_.reset();
        if (taken) {
            return true;
        }
    }
    if (RectContainsPoint(hitRect_, {event.x, event.y})) {
        if (event.kind == PointerKind::kPress) {
            if (GetInGameUI() != nullptr) {
                GetInGameUI()->TogglePetSelection(targetId_);
            }
            return true;
        }
        // The comparison is strict: a drag reported at 200 ms does nothing yet, one at 201 ms
        // opens the menu.
        if ((event.kind == PointerKind::kDrag && event.duration > kLongPressMs) || event.kind == kLongPressKind) {
            OpenMenu({event.x - GetPosition().x * scale.x, event.y - GetPosition().y * scale.y});
            return true;
        }
    }
    // Forgets the last touched buff before searching, so an event that hits none leaves
    // GetRolloverText with nothing to describe.
    hoveredBuff_ = -1;
    for (size_t i = 0; i < buffEntries_.size(); ++i) {
        if (RectContainsPoint(Scaled(buffEntries_[i].rect, origin, scale), {event.x, event.y})) {
            hoveredBuff_ = static_cast<int32_t>(i);
            if (hitWidget != nullptr) {
                *hitWidget = this;
            }
            return true;
        }
    }
    return false;
}

void UIStatusWidget::GetRolloverText(RolloverContent& content) {
    // The index was stored by an earlier pointer event, and RebuildBuffs may have shortened the
    // list since. The skill is looked up again by id for the same reason: it may be gone.
    if (hoveredBuff_ < 0 || static_cast<size_t>(hoveredBuff_) >= buffEntries_.size()) {
        return;
    }
    const BuffEntry& entry = buffEntries_[static_cast<size_t>(hoveredBuff_)];
    const auto* skill = ObjectManager::Instance().GetObject<Skill>(entry.skillId);
    if (skill == nullptr) {
        return;
    }
    DescriptionLineList description;
    skill->AddTitleLines(description);
    skill->AddCurrentLevelLines(description);
    BuildRolloverLines(description, content.lines);
    content.width = kRolloverWidth;
    content.height = 0.0f;
    content.placement = kRolloverKind;
    WrapAtSkillSample(content);
    content.anchor = entry.rect;
}

// Deletes the menu at once. It must not be called from inside that menu's own handler; that case
// goes through OnMenuClosed.
void UIStatusWidget::CloseMenu() {
    menu_.reset();
}

void UIStatusWidget::OpenMenu(Vec2 position) {
    if (manager_ != nullptr) {
        // This portrait's own menu is among those closed, so at most one is open across both
        // lists.
        manager_->CloseMenus();
    }
    menu_ = std::make_unique<UIDropMenu>();
    menu_->SetListener(this);
    menu_->SetPosition(position);
    if (GetInGameUI() != nullptr) {
        menu_->SetFrameOwner(GetInGameUI());
    }
    if (isPet_) {
        menu_->AddItem("tagPortraitDisband");
    } else {
        GameEngine& game = TheGameEngine();
        menu_->AddHeaderLine(game.GetPlayerName(targetId_), kMenuTitleStyle);
        const PlayerManagerClient* players = game.GetPlayerManagerClient();
        const std::string classTag = players != nullptr ? players->GetPlayerClassName(targetId_) : std::string();
        menu_->AddHeaderLine(classTag.empty() ? std::wstring() : Localised(classTag), kMenuClassStyle);
        const uint32_t localId = game.GetLocalPlayerId();
        // Removal is offered only when the party's id equals the local player's own id. The test
        // against 0 keeps a missing player id from matching a party id of 0.
        if (game.GetPartyManager()->GetPartyId(localId) == static_cast<int32_t>(localId) && localId != 0) {
            menu_->AddItem("tagPortraitRemove");
        }
        menu_->AddItem("tagPortraitTrade");
        menu_->AddItem("tagPortraitChat");
        if (game.IsServerAuthority()) {
            menu_->AddItem("tagSBan");
        }
    }
    // Runs last, once all headers and items are in place.
    menu_->Layout();
}

void UIStatusWidget::OnMenuClosed() {
    // Empties menu_, so the portrait counts as having no open menu straight away, while the object
    // lives on until HandlePointerEvent or the next Update frees it.
    closedMenu_ = std::move(menu_);
}

// The tags are those added in OpenMenu and must be kept the same in both places; an unknown tag
// does nothing.
void UIStatusWidget::OnItemSelected(const std::string& tag) {
    GameEngine& game = TheGameEngine();
    if (isPet_) {
        if (tag == "tagPortraitDisband") {
            if (ControllerPlayer* brain = LocalController(); brain != nullptr) {
                brain->ReleasePet(targetId_);
            }
        }
        return;
    }
    if (tag == "tagPortraitRemove") {
        game.GetPartyManager()->Kick(targetId_);
    } else if (tag == "tagPortraitTrade") {
        const Player* player = LocalPlayer();
        const PlayerManagerClient* players = game.GetPlayerManagerClient();
        TradeManager* trades = game.GetTradeManager();
        if (player == nullptr || players == nullptr || trades == nullptr) {
            return;
        }
        // This test precedes CanStartTrade so that a second request to the same player gets a
        // message instead of the silent return below.
        if (trades->IsAwaitingAnswerFrom(targetId_)) {
            // The request stands; the player is told so rather than left guessing.
            game.GetMessageQueue().AddMessage(MessageButtons::Confirm, 0, kMessageType, Localised("tagTradeWaiting"),
                                              true, true);
            return;
        }
        if (!trades->CanStartTrade()) {
            return; // silently while a trade runs or the local player has a question to answer
        }
        const float distance = (player->GetCoords().GetOrigin() - players->GetPlayerPosition(targetId_)).Length();
        // A distance exactly at the limit still allows the trade.
        if (distance <= TradeManager::kMaxTradeDistance) {
            trades->RequestTrade(targetId_, true);
        } else {
            game.GetMessageQueue().AddMessage(MessageButtons::Confirm, 0, kMessageType, Localised("tagTradeDistance"),
                                              true, true);
        }
    } else if (tag == "tagPortraitChat") {
        const PlayerManagerClient* players = game.GetPlayerManagerClient();
        std::wstring name = players != nullptr ? players->GetPlayerName(targetId_) : std::wstring();
        // A name with a space is put in quotes so that it stays one word in the chat text: Big Bob
        // becomes "Big Bob", while Bob is left as it is.
        if (name.find(L' ') != std::wstring::npos) {
            name = L"\"" + name + L"\"";
        }
        GameEvent_ChatPlayer event;
        event.text = name;
        EventManager::Instance()->SendEvent(event, "GameEvent_ChatPlayer");
    } else if (tag == "tagSBan") {
        game.AskBanPlayer(targetId_, true);
    }
}

// ---- UIStatusManager -------------------------------------------------------------------------------

UIStatusManager::~UIStatusManager() = default;

// An empty name keeps the default origin and step. A named record replaces both, and a key it
// lacks then counts as 0, not as the default.
void UIStatusManager::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    panelOrigin_ = {static_cast<float>(table.GetInt("initialPanelPositionX", 0)),
                    static_cast<float>(table.GetInt("initialPanelPositionY", 0))};
    panelDistance_ = static_cast<float>(table.GetInt("panelDistance", 0));
}

void UIStatusManager::CloseMenus() {
    for (auto* list : {&party_, &pets_}) {
        for (const auto& widget : *list) {
            widget->CloseMenu();
        }
    }
}

// Drops the portraits of pets no longer listed, then appends one for each new id. Surviving
// portraits are kept, not rebuilt, since they hold the hurt timer, the last life figure and any
// open menu.
void UIStatusManager::RefreshPets() {
    const std::vector<uint32_t>& ids = TheGameEngine().GetPlayerPets();
    if (ids.empty()) {
        pets_.clear();
        return;
    }
    std::erase_if(pets_, [&ids](const auto& widget) { return !Contains(ids, widget->GetTarget()); });
    for (size_t i = 0; i < ids.size(); ++i) {
        const bool shown = std::any_of(pets_.begin(), pets_.end(),
                                       [id = ids[i]](const auto& widget) { return widget->GetTarget() == id; });
        if (shown) {
            continue;
        }
        auto widget = std::make_unique<UIStatusWidget>(this, hud_, true);
        widget->SetInGameUI(GetInGameUI());
        widget->SetTarget(ids[i]);
        // A first place only; Update sets the position of every portrait again from its index in
        // the lists.
        widget->SetPosition({panelOrigin_.x, panelOrigin_.y + panelDistance_ * static_cast<float>(i)});
        pets_.push_back(std::move(widget));
    }
}

void UIStatusManager::RefreshParty() {
    GameEngine& game = TheGameEngine();
    const uint32_t localId = game.GetLocalPlayerId();
    std::vector<uint32_t> members;
    game.GetPartyManager()->GetPartyMembers(localId, members);
    // The local player has no portrait in the column, so a party of one leaves the list empty and
    // clears it.
    std::erase(members, localId);
    if (members.empty()) {
        party_.clear();
        return;
    }
    const PartyManager& parties = *game.GetPartyManager();
    // Target 0 marks a portrait whose player info was missing at its last update. Removing it here
    // lets the loop below make a fresh one if the id is still a member.
    std::erase_if(party_, [&parties, localId](const auto& widget) {
        return widget->GetTarget() == 0 || widget->GetTarget() == localId ||
               !parties.AreInSameParty(widget->GetTarget(), localId);
    });
    for (uint32_t id : members) {
        const bool shown =
            std::any_of(party_.begin(), party_.end(), [id](const auto& widget) { return widget->GetTarget() == id; });
        if (!shown) {
            auto widget = std::make_unique<UIStatusWidget>(this, hud_, false);
            widget->SetInGameUI(GetInGameUI());
            widget->SetTarget(id);
            party_.push_back(std::move(widget));
        }
    }
}

// Placement has to come before the portraits' own Update, because the bar and buff rectangles are
// computed there from the current position. The index runs on from pets to party: with the default
// origin and step, two pets stand at y 120 and 168 and the first party member at 216. Hidden lists
// keep their places.
void UIStatusManager::Update(uint32_t elapsedMs) {
    RefreshPets();
    RefreshParty();
    float index = 0.0f;
    for (auto* list : {&pets_, &party_}) {
        for (const auto& widget : *list) {
            widget->SetPosition({panelOrigin_.x, panelOrigin_.y + panelDistance_ * index});
            index += 1.0f;
        }
    }
    for (auto* list : {&pets_, &party_}) {
        for (const auto& widget : *list) {
            widget->Update(elapsedMs);
        }
    }
}

void UIStatusManager::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (showParty_) {
        for (const auto& widget : party_) {
            widget->Render(canvas, origin, scale, alpha);
        }
    }
    if (showPets_) {
        for (const auto& widget : pets_) {
            widget->Render(canvas, origin, scale, alpha);
        }
    }
    // A second pass, so that no portrait drawn later can cover a menu. It ignores the two show
    // flags.
    for (auto* list : {&party_, &pets_}) {
        for (const auto& widget : *list) {
            widget->RenderMenu(canvas, origin, scale, alpha);
        }
    }
}

// The first portrait to take the event ends the search, so where two overlap the party's wins over
// the pet's.
bool UIStatusManager::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                         Vec2 scale) {
    for (auto* list : {&party_, &pets_}) {
        for (const auto& widget : *list) {
            if (widget->HandlePointerEvent(event, origin, hitWidget, scale)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace GAME
