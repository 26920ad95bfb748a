/*
 * Shows a row of icons for a player's active skills and buffs, kept current by a mark-and-sweep on
 * each update. UIStatusEffectIcons first marks or adds an icon for each skill that qualifies, then
 * updates the icons, and an icon that was not marked again removes itself through its owner. Icons
 * refer to skills by id and look them up when needed. Drawing, pointer handling and hit-testing
 * walk the row with the same cursor steps, so these three must change together.
 */
#include "Main/Hud/UIStatusEffectIcons.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UIRollOverManager.h"

#include <algorithm>

namespace GAME {

namespace {

constexpr int32_t kStatusRolloverKind = 3;

// Id 0 stands for no skill and is answered without a lookup.
Skill* FindSkill(uint32_t id) {
    return id == 0 ? nullptr : ObjectManager::Instance().GetObject<Skill>(id);
}

} // namespace

UISkillStatusIcon::UISkillStatusIcon(uint32_t skillId, UIStatusEffectIcons& owner) : skillId_(skillId), owner_(owner) {
    if (const Skill* skill = FindSkill(skillId)) {
        SetUpBitmap(skill->GetProfile().GetSkillUpBitmapName());
    }
    SetRect(0.0f, 0.0f, kSize, kSize);
}

void UISkillStatusIcon::Update(uint32_t /*elapsedMs*/) {
    // The mark lasts for one update: it is cleared here and must be set again by AddOrRefresh
    // before the next one, or the icon goes.
    if (refreshed_ && FindSkill(skillId_) != nullptr) {
        refreshed_ = false;
        return;
    }
    // This destroys the icon while its own method is running, so nothing after the call may touch
    // a member.
    owner_.RemoveIcon(this);
}

void UISkillStatusIcon::GetRolloverText(RolloverContent& content) {
    const Skill* skill = FindSkill(skillId_);
    // When the skill is gone the content is left exactly as the caller passed it.
    if (skill == nullptr) {
        return;
    }
    DescriptionLineList description;
    skill->AddTitleLines(description);
    skill->AddCurrentLevelLines(description);
    BuildRolloverLines(description, content.lines);
    content.width = 180.0f;
    content.height = 0.0f;
    content.placement = kStatusRolloverKind;
    WrapAtSkillSample(content);
    content.anchor = {lastOrigin_.x, lastOrigin_.y, width_, height_};
}

void UIStatusEffectIcons::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    area_ = {static_cast<float>(table.GetInt("activeHudAreaX", 0)),
             static_cast<float>(table.GetInt("activeHudAreaY", 0)),
             static_cast<float>(table.GetInt("activeHudAreaSizeX", 0)),
             static_cast<float>(table.GetInt("activeHudAreaSizeY", 0))};
    iconGap_ = table.GetInt("iconHorizSpace", 0);
}

uint32_t UIStatusEffectIcons::CurrentPlayerId() const {
    // With an in-game UI attached, its player decides alone: if it has none the result is 0, and
    // playerId_ is not used as a fallback.
    if (inGameUI_ != nullptr) {
        const Player* player = inGameUI_->GetPlayer();
        return player != nullptr ? player->GetObjectId() : 0;
    }
    return playerId_;
}

void UIStatusEffectIcons::Update(uint32_t elapsedMs) {
    const uint32_t playerId = CurrentPlayerId();
    Player* player = playerId == 0 ? nullptr : ObjectManager::Instance().GetObject<Player>(playerId);
    // Without a player the sweep is skipped as well, so the existing icons stay as they are.
    if (player == nullptr) {
        return;
    }
    const SkillManager& skills = player->GetSkillManager();
    for (uint32_t id : skills.GetSkillIds()) {
        const Skill* skill = FindSkill(id);
        if (skill != nullptr && skill->IsActive()) {
            AddOrRefresh(id);
        }
    }
    // A skill found in both lists still gets one icon, because the second AddOrRefresh only marks
    // the first one's icon again.
    for (uint32_t id : skills.GetBuffIds()) {
        const Skill* skill = FindSkill(id);
        if (skill != nullptr && skill->IsBuff()) {
            AddOrRefresh(id);
        }
    }
    // An icon may take itself out of the row: the walk index then stays where it is.
    walking_ = true;
    for (walkIndex_ = 0; walkIndex_ < icons_.size();) {
        UISkillStatusIcon* icon = icons_[walkIndex_].get();
        const size_t before = icons_.size();
        icon->Update(elapsedMs);
        // After Update the icon pointer may be dangling, so only the row's size is checked. If B
        // leaves the row A, B, C at index 1, C moves to index 1 and is visited next.
        if (icons_.size() == before) {
            ++walkIndex_;
        }
    }
    walking_ = false;
}

void UIStatusEffectIcons::AddOrRefresh(uint32_t skillId) {
    for (const auto& icon : icons_) {
        if (icon->GetSkillId() == skillId) {
            icon->SetRefreshed();
            return;
        }
    }
    // A new icon joins at the right-hand end, so the icons already in the row keep their order.
    if (FindSkill(skillId) != nullptr) {
        icons_.push_back(std::make_unique<UISkillStatusIcon>(skillId, *this));
    }
}

// An unknown id is ignored. A skill that still qualifies gets a new icon at the next Update.
void UIStatusEffectIcons::Remove(uint32_t skillId) {
    const auto found = std::find_if(icons_.begin(), icons_.end(),
                                    [skillId](const auto& icon) { return icon->GetSkillId() == skillId; });
    if (found != icons_.end()) {
        RemoveIcon(found->get());
    }
}

void UIStatusEffectIcons::RemoveIcon(const UISkillStatusIcon* icon) {
    const auto found =
        std::find_if(icons_.begin(), icons_.end(), [icon](const auto& entry) { return entry.get() == icon; });
    if (found == icons_.end()) {
        return;
    }
    const auto index = static_cast<size_t>(found - icons_.begin());
    // Removing an icon to the left shifts the walked one down a place, so the index follows: from
    // 2 to 1 when icon 0 goes. An icon that removes itself has an index equal to walkIndex_, which
    // then stays put.
    if (walking_ && index < walkIndex_) {
        --walkIndex_;
    }
    // The icon may be the caller: move it out of the row before it goes.
    std::unique_ptr<UISkillStatusIcon> doomed = std::move(*found);
    // The empty slot is erased before the icon is destroyed, so the row is already consistent when
    // its destructor runs.
    icons_.erase(found);
    doomed.reset();
}

void UIStatusEffectIcons::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    Vec2 cursor{origin.x + scale.x * area_.x, origin.y + scale.y * area_.y};
    for (const auto& icon : icons_) {
        icon->Render(canvas, cursor, scale, 1.0f);
        // The gap is scaled along with the width: a 32-wide icon with gap 2 at scale 1.5 moves the
        // cursor by 51.
        cursor.x += (icon->GetRect().width + static_cast<float>(iconGap_)) * scale.x;
    }
}

bool UIStatusEffectIcons::HandlePointerEvent(const InputDevice::PointerEvent& event, Vec2 origin, UIWidget** hitWidget,
                                             Vec2 scale) {
    Vec2 cursor{origin.x + scale.x * area_.x, origin.y + scale.y * area_.y};
    bool consumed = false;
    for (const auto& icon : icons_) {
        // The icon is asked before consumed is tested; the other way round, short-circuiting would
        // hide the event from the icons after the first one that took it.
        consumed = icon->HandlePointerEvent(event, cursor, hitWidget, scale) || consumed;
        cursor.x += (icon->GetRect().width + static_cast<float>(iconGap_)) * scale.x;
    }
    return consumed;
}

bool UIStatusEffectIcons::HitTest(Vec2 point, Vec2 origin, Vec2 scale) const {
    Vec2 cursor{origin.x + scale.x * area_.x, origin.y + scale.y * area_.y};
    for (const auto& icon : icons_) {
        // The cursor must match the one in Render, or the test would answer for places where no
        // icon is drawn. The first icon hit ends the search.
        if (icon->ContainsPoint(point, kButtonPlacedPosition, cursor, scale)) {
            return true;
        }
        cursor.x += (icon->GetRect().width + static_cast<float>(iconGap_)) * scale.x;
    }
    return false;
}

} // namespace GAME
