/*
 * Resolves a skill id to an icon through the skill's profile and draws it, alone or inside a
 * button's frame. A new id given to the button slot goes on to its up and down icons, which look
 * up their bitmaps at once, and drawing then picks one of them from the button's state. The skill
 * pane's button also reads a skill name from its record, by which the pane finds the id, and it
 * builds its rollover from flags the pane must have set before.
 */
#include "Main/Windows/UISkillItem.h"

#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Characters/Player.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/Skill.h"
#include "Game/Skills/SkillManager.h"
#include "Game/Skills/SkillProfile.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UIRollOverManager.h"
#include "Main/Windows/UISkillPane.h"

namespace GAME {

UISkillItem::UISkillItem() {
    icon_.SetPosition({0.0f, 0.0f}, false);
}

void UISkillItem::SetSkill(uint32_t skillId) {
    // An unchanged id returns early, so setting it again costs no lookup; RefreshIcon has to be
    // called to look the icon up anew for the same id.
    if (skillId == skillId_) {
        return;
    }
    skillId_ = skillId;
    RefreshIcon();
}

void UISkillItem::RefreshIcon() {
    // The name stays empty for id 0, for an id that finds no object and for a skill without a
    // profile. LoadIcon runs in those cases too, so the bitmap hears of the change.
    std::string name;
    Skill* skill = skillId_ != 0 ? ObjectManager::Instance().GetObject<Skill>(skillId_) : nullptr;
    if (skill != nullptr) {
        if (const SkillProfile* profile = TheGameEngine().FindSkillProfile(skill->GetNameHash())) {
            name = std::string(IconKey()) == "skillDownBitmapName" ? profile->GetSkillDownBitmapName()
                                                                   : profile->GetSkillUpBitmapName();
        }
    }
    LoadIcon(name);
}

void UISkillItem::LoadIcon(const std::string& name) {
    const GraphicsTexture* before = icon_.GetTexture();
    const Vec2 position = icon_.GetPosition(false);
    icon_.SetBitmap(name);
    // A load counts when the texture pointer has changed to a non-null one. The position read
    // before SetBitmap is then put back, so the new icon stands where the old one stood.
    if (icon_.GetTexture() != before && icon_.GetTexture() != nullptr) {
        ++iconLoads_;
        icon_.SetPosition(position, false);
    }
}

Vec2 UISkillItem::CentredOrigin(Vec2 origin, Vec2 scale) const {
    // With an icon rectangle at (0, 0) of 32 by 32, a scale of 2 and the point (100, 100), the
    // corner is 100 - 32 * 2 * 0.5 = 68 on both axes. The icon's own scaled position is taken off
    // as well.
    const Rect r = icon_.GetRect();
    return {origin.x - r.width * scale.x * 0.5f - r.x * scale.x, origin.y - r.height * scale.y * 0.5f - r.y * scale.y};
}

void UISkillItem::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    icon_.Render(canvas, CentredOrigin(origin, scale), scale, alpha);
}

void UISkillItem::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, BlendFactor source,
                                BlendFactor destination, const std::array<float, 4>& colour) {
    icon_.RenderBlended(canvas, CentredOrigin(origin, scale), source, destination, colour, scale);
}

void UISkillItemUp::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    if (icon_.IsVisible() && icon_.HasTexture()) {
        icon_.Render(canvas, origin, scale, alpha);
    }
}

void UISkillItemUp::RenderBlended(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, BlendFactor source,
                                  BlendFactor destination, const std::array<float, 4>& colour) {
    if (icon_.IsVisible() && icon_.HasTexture()) {
        icon_.RenderBlended(canvas, origin, source, destination, colour, scale);
    }
}

void UISkillButtonSlot::LoadSlotKeys(const std::string& recordName) {
    const LoadTable& table = ObjectManager::Instance().LoadTable(recordName);
    iconOffset_ = {static_cast<float>(table.GetInt("skillOffsetX", 0)),
                   static_cast<float>(table.GetInt("skillOffsetY", 0))};
    UIButtonStatic::LoadFromRecord(recordName);
}

void UISkillButtonSlot::LoadFromRecord(const std::string& recordName) {
    if (!recordName.empty()) {
        LoadSlotKeys(recordName);
    }
}

void UISkillButtonSlot::SetSkill(uint32_t skillId) {
    if (skillId == skillId_) {
        return;
    }
    skillId_ = skillId;
    up_.SetSkill(skillId);
    down_.SetSkill(skillId);
}

void UISkillButtonSlot::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) {
    // The offset and the button's position are in unscaled units: origin 100, scale 2, offset 4
    // and position 10 give 100 + 2 * 14 = 128.
    const Vec2 position = GetPosition(kButtonPlacedPosition);
    const Vec2 icon{origin.x + scale.x * (iconOffset_.x + position.x),
                    origin.y + scale.y * (iconOffset_.y + position.y)};
    if (!IsDown()) {
        if (!IsHighlighted() || IsDisabled()) {
            up_.Render(canvas, icon, scale, alpha);
            lastIcon_ = 0;
            if (tintOn_) {
                up_.RenderBlended(canvas, icon, scale, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, tint_);
            }
        } else {
            up_.Render(canvas, icon, scale, alpha);
            // The focus look is a second, dimmed pass over the icon. The tint is left out in this
            // state, so a focused button does not pulse.
            up_.RenderBlended(canvas, icon, scale, BlendFactor::SrcAlpha, BlendFactor::InvSrcAlpha, kFocusDim);
            lastIcon_ = 1;
        }
    } else {
        down_.Render(canvas, icon, scale, alpha);
        lastIcon_ = 2;
    }
    // The frame comes last so that it lies over the icon.
    UIButtonStatic::Render(canvas, origin, scale, alpha);
}

void UISkillButtonIncrement::LoadFromRecord(const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    skillName_ = ObjectManager::Instance().LoadTable(recordName).GetString("skillName", "");
    LoadSlotKeys(recordName);
}

void UISkillButtonIncrement::GetRolloverText(RolloverContent& content) {
    Skill* skill = skillId_ != 0 ? ObjectManager::Instance().GetObject<Skill>(skillId_) : nullptr;
    if (skill == nullptr) {
        return;
    }
    Player* player = TheGameEngine().GetLocalPlayer();
    const int32_t cost = player != nullptr ? player->GetSkillManager().GetReclamationCost() : 0;
    const bool reallocation = pane_ != nullptr && pane_->IsReallocationMode();
    std::array<bool, 9> flags{};
    // The text builder gets nine flags while the button keeps ten, so indices 0 to 8 are copied
    // and index 9 stays behind.
    std::copy_n(flags_.begin(), flags.size(), flags.begin());
    std::vector<DescriptionLine> lines;
    TheGameEngine().BuildSkillButtonText(skill, lines, &flags, false, reallocation, cost);
    BuildRolloverLines(lines, content.lines);
    // Below the button, as the status icons place a skill's rollover: above it, a skill of the top
    // row would hide the window's tab titles.
    content.placement = RolloverPlacement::kBelow;
    WrapAtSkillSample(content);
    const Vec2 position = GetPosition(0);
    // The size uses the scale of the last drawing, which is 1 until the button has been drawn
    // once.
    content.anchor = {position.x, position.y, GetRect().width * lastScale_.x, GetRect().height * lastScale_.y};
}

} // namespace GAME
