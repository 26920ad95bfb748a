/*
 * Turns an item id into a drawn picture and, on hover, into rollover content. Setting the item
 * caches its textures, corner text and natural size; drawing works from that cache, while the
 * rollover looks the item up again by id. Drawing also records the origin and scale it used, and
 * the rollover anchor is computed from them, so a widget needs to have been drawn, or copied from
 * a drawn one, before its anchor means anything. A holder that wants another size must scale after
 * setting the item, because setting a picture restores the natural size.
 */
#include "Main/Windows/UIItem.h"

#include "Engine/Graphics/FontStyle.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsTexture.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Character.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Item.h"
#include "Game/Rules/DescriptionLine.h"
#include "Game/Rules/GameConstants.h"
#include "Game/Rules/GameEngine.h"
#include "Main/App/Game.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Widgets/RolloverLine.h"
#include "Main/Widgets/UIRollOverManager.h"

namespace GAME {

UIItem::UIItem() : UIItem("tagInventory", false) {}

// The heading tag and the centring are fixed at construction; no method here changes them
// afterwards, not even CopyFrom.
UIItem::UIItem(const char* headingTag, bool centred) : headingTag_(headingTag), centred_(centred) {}

UIItemCentered::UIItemCentered() : UIItem("tagInventory", true) {}
UIItemEquipped::UIItemEquipped() : UIItemCentered("tagInventoryEquipped") {}
UIItemMarket::UIItemMarket() : UIItem("tagMerchantSlate", false) {}

void UIItem::SetItemById(uint32_t itemId) {
    SetItem(itemId != 0 ? ObjectManager::Instance().GetObject<Item>(itemId) : nullptr);
    // SetItem(nullptr) has just zeroed the id, so this catches a failed lookup and has to come
    // after the call. The widget then has an id but no picture, and Render draws nothing.
    if (itemId_ == 0) {
        // A widget keeps naming its item even while the object is gone.
        itemId_ = itemId;
    }
}

void UIItem::SetItem(Item* item) {
    // Cleared ahead of the branch so that the null case drops the previous item's text too.
    cornerText_.clear();
    if (item != nullptr) {
        itemId_ = item->GetObjectId();
        SetTexture(item->GetBitmap());
        overlayIcon_ = item->GetRelicBitmap();
        item->AppendIconText(cornerText_);
    } else {
        itemId_ = 0;
        SetTexture(nullptr);
        overlayIcon_ = nullptr;
    }
}

void UIItem::SetTexture(GraphicsTexture* texture) {
    bitmap_ = texture;
    // A null picture leaves the old width and height in place.
    if (texture != nullptr) {
        rect_.width = static_cast<float>(texture->GetWidth());
        rect_.height = static_cast<float>(texture->GetHeight());
    }
}

Rect UIItem::Destination(Vec2 origin, Vec2 scale) const {
    Rect destination{origin.x + rect_.x * scale.x, origin.y + rect_.y * scale.y, rect_.width * scale.x,
                     rect_.height * scale.y};
    // Half of the already scaled size is taken off: x 100, width 64 and scale 0.5 give a left edge
    // of 50 - 16 = 34.
    if (centred_) {
        destination.x -= destination.width * 0.5f;
        destination.y -= destination.height * 0.5f;
    }
    return destination;
}

void UIItem::Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float /*alpha*/) {
    if (bitmap_ == nullptr) {
        return;
    }
    const Rect destination = Destination(origin, scale);
    canvas.DrawTexture(destination,
                       {0.0f, 0.0f, static_cast<float>(bitmap_->GetWidth()), static_cast<float>(bitmap_->GetHeight())},
                       bitmap_, {1.0f, 1.0f, 1.0f, 1.0f}, false);
    // Stored only when a picture was drawn; a widget without one keeps the values of its last real
    // drawing.
    lastOrigin_ = origin;
    lastScale_ = scale;
    if (overlayIcon_ != nullptr) {
        // The icon is sized from its own texture and the scale, so ScaleSize on the widget does
        // not shrink it; it stays flush with the lower right corner.
        const float w = static_cast<float>(overlayIcon_->GetWidth()) * scale.x;
        const float h = static_cast<float>(overlayIcon_->GetHeight()) * scale.y;
        canvas.DrawTexture(
            {destination.x + destination.width - w, destination.y + destination.height - h, w, h},
            {0.0f, 0.0f, static_cast<float>(overlayIcon_->GetWidth()), static_cast<float>(overlayIcon_->GetHeight())},
            overlayIcon_, {1.0f, 1.0f, 1.0f, 1.0f}, false);
    }
    // The rules name the corner text's font.
    const std::string fontStyle =
        cornerText_.empty() ? std::string() : TheGameEngine().GetGameEngineTable().GetString(kOverlayFontKey, "");
    // Without corner text the record is not consulted, and an empty style name skips the text.
    if (!fontStyle.empty()) {
        const FontStyle& style = FontStyleManager::Instance().GetStyle(fontStyle);
        if (style.font != nullptr) {
            const auto size = static_cast<int32_t>(static_cast<float>(style.size) * scale.y);
            // Cut to whole pixels, one unscaled unit in from the right edge: an edge at 200 with
            // scale 1.5 gives 198.5, drawn at 198. The bottom lies eight unscaled units below the
            // picture.
            const auto right = static_cast<float>(static_cast<int32_t>(destination.x + destination.width - scale.x));
            const auto bottom =
                static_cast<float>(static_cast<int32_t>(destination.y + destination.height + 8.0f * scale.y));
            // Right- and bottom-aligned at the corner point.
            canvas.RenderTextAligned(style.colour, cornerText_, style.font, size, 1, 1, style.dropShadow,
                                     {right, bottom, 0.0f, 0.0f}, style.shadowDistance, style.attributes, style.filter);
        }
    }
}

void UIItem::DrawShade(GraphicsCanvas& canvas, Vec2 origin, const std::array<float, 4>& colour, Vec2 scale,
                       float inset) {
    if (bitmap_ == nullptr) {
        return;
    }
    // The inset is in unscaled units and comes off both sides: width 64, inset 1 and scale 2 give
    // 128 - 4 = 124.
    canvas.FillRect({origin.x + rect_.x * scale.x + inset * scale.x, origin.y + rect_.y * scale.y + inset * scale.y,
                     rect_.width * scale.x - 2.0f * inset * scale.x, rect_.height * scale.y - 2.0f * inset * scale.y},
                    colour);
}

Vec2 UIItem::GetScreenOrigin() const {
    if (centred_) {
        // Halving before scaling gives the same corner as Destination, which halves afterwards.
        return {lastOrigin_.x + (rect_.x - rect_.width / 2.0f) * lastScale_.x,
                lastOrigin_.y + (rect_.y - rect_.height / 2.0f) * lastScale_.y};
    }
    return {lastOrigin_.x + rect_.x * lastScale_.x, lastOrigin_.y + rect_.y * lastScale_.y};
}

void UIItem::CopyFrom(const UIItem& other) {
    SetMarketId(other.marketId_);
    SetItemById(other.itemId_);
    // Must follow SetItemById, which resets the size to the picture's own and would undo a size
    // scaled by the holder.
    rect_ = other.rect_;
    playerOwned_ = other.playerOwned_;
    compare_ = other.compare_;
    rolloverOrder_ = other.rolloverOrder_;
    // Lets the copy report the source's screen position without having been drawn itself.
    lastOrigin_ = other.lastOrigin_;
    lastScale_ = other.lastScale_;
}

void UIItem::GetRolloverText(RolloverContent& content) {
    Character* player = nullptr;
    if (const uint32_t localId = TheGameEngine().GetLocalPlayerId(); localId != 0) {
        player = ObjectManager::Instance().GetObject<Character>(localId);
    }
    Item* item = itemId_ != 0 ? ObjectManager::Instance().GetObject<Item>(itemId_) : nullptr;
    // If either object is gone no text is added, but the placement, sample and anchor below are
    // still filled in.
    if (player != nullptr && item != nullptr) {
        // An item of the sacks is shown beside the worn items of its kind.
        InGameUI* inGameUI = gGame != nullptr ? gGame->GetInGameUI() : nullptr;
        if (compare_ && inGameUI != nullptr && inGameUI->GetPlayerHud() != nullptr) {
            std::vector<UIItem*> worn;
            inGameUI->GetPlayerHud()->CollectEquippedItemsFor(*item, worn);
            content.comparedWidgets.assign(worn.begin(), worn.end());
        }
        std::vector<DescriptionLine> lines;
        // The heading is added only when something else is already in the rollover to tell this
        // item apart from; a lone item gets none.
        if (!content.lines.empty() || !content.comparedWidgets.empty()) {
            lines.emplace_back(1, LocalizationManager::Instance().LookupTag(headingTag_), false);
        }
        // Price lines go in ahead of the description: the selling value for the player's own item,
        // the buying cost otherwise.
        if (marketId_ != 0) {
            if (playerOwned_) {
                TheGameEngine().DescribeMarketSellValue(static_cast<int32_t>(marketId_), itemId_, lines);
            } else {
                TheGameEngine().DescribeMarketBuyCost(static_cast<int32_t>(marketId_), itemId_, lines);
            }
            item->SetMarketDisplay(true);
        }
        item->AppendDescription(player, lines);
        // The flag sits on the shared item, not on this widget, so it is dropped as soon as the
        // description is built; otherwise later descriptions would still see it set.
        item->SetMarketDisplay(false);
        BuildRolloverLines(lines, content.lines);
        if (auto* controller = ObjectManager::Instance().GetObject<ControllerCharacter>(player->GetControllerId())) {
            content.equipped = controller->GetEquipmentCtrl().IsAttached(itemId_);
        }
    }
    content.placement = rolloverOrder_ ? RolloverPlacement::kRight : RolloverPlacement::kLeft;
    content.item = true;
    content.sampleText = L"The quick brown fox jumped";
    // The sample is measured in the style of the description it sizes.
    content.sampleStyle = TheGameEngine().GetTextStyle(static_cast<int32_t>(TextStyle::ItemDescription));
    content.widthMode = RolloverWidthMode::kSampleLine;
    const Vec2 anchor = GetScreenOrigin();
    content.anchor = {anchor.x, anchor.y, rect_.width, rect_.height};
}

} // namespace GAME
