// A widget that shows one item: its inventory picture (at its natural size unless the holder
// scales it, as the grids do), an optional shade
// behind it, the relic set into it in the lower right corner, a corner text (the potions of a
// stack, the shards of an unfinished relic) and the rollover with the merchant's prices and the
// worn items of the same kind beside it. The sack grid makes one per stored item each frame, each
// equipment box holds one, the merchant and trade grids use them too. Item widgets are set up in
// code and read no record.
//
// The item is held by id and looked up at each use; the picture belongs to the item. Main thread
// only.
#pragma once

#include "Main/Widgets/UIWidget.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

class GraphicsCanvas;
class GraphicsTexture;
class Item;

class UIItem : public UIWidget {
public:
    /// The key of the game-engine record naming the corner text's font style.
    static constexpr const char* kOverlayFontKey = "itemOverlayFontName";
    static constexpr const char* kRolloverSample = "The quick brown fox jumped";
    static constexpr float kRolloverWidth = 110.0f;

    UIItem();

    void LoadFromRecord(const std::string& /*recordName*/) override {}
    void Render(GraphicsCanvas& canvas, Vec2 origin, Vec2 scale, float alpha) override;
    void GetRolloverText(RolloverContent& content) override;
    Rect GetRect() const override { return rect_; }

    /// Fills the rectangle shrunk by inset on every side; nothing without a picture.
    virtual void DrawShade(GraphicsCanvas& canvas, Vec2 origin, const std::array<float, 4>& colour, Vec2 scale,
                           float inset);
    virtual void SetItemById(uint32_t itemId);
    virtual void SetItem(Item* item);
    virtual void SetTexture(GraphicsTexture* texture);
    virtual void SetPosition(float x, float y) {
        rect_.x = x;
        rect_.y = y;
    }
    /// The screen position of the top-left corner as last drawn.
    virtual Vec2 GetScreenOrigin() const;

    void SetMarketId(uint32_t marketId) { marketId_ = marketId; }
    uint32_t GetMarketId() const { return marketId_; }
    void ScaleSize(float fx, float fy) {
        rect_.width *= fx;
        rect_.height *= fy;
    }
    uint32_t GetItemId() const { return itemId_; }
    bool HasBitmap() const { return bitmap_ != nullptr; }
    GraphicsTexture* GetBitmap() const { return bitmap_; }
    const std::wstring& GetCornerText() const { return cornerText_; }
    void SetPlayerOwned(bool owned) { playerOwned_ = owned; }
    bool IsPlayerOwned() const { return playerOwned_; }
    void SetCompare(bool compare) { compare_ = compare; }
    bool GetCompare() const { return compare_; }
    void SetRolloverOrder(bool order) { rolloverOrder_ = order; }
    bool GetRolloverOrder() const { return rolloverOrder_; }
    const std::string& GetHeadingTag() const { return headingTag_; }
    /// Copies item, merchant, flags and the last drawing of another widget (the rollover copies).
    void CopyFrom(const UIItem& other);

protected:
    explicit UIItem(const char* headingTag, bool centred);
    /// The drawn rectangle for an origin and scale.
    Rect Destination(Vec2 origin, Vec2 scale) const;

    uint32_t itemId_ = 0;
    bool playerOwned_ = false;
    GraphicsTexture* bitmap_ = nullptr;
    uint32_t marketId_ = 0;
    Rect rect_{0.0f, 0.0f, 0.0f, 0.0f};
    bool rolloverOrder_ = true;
    bool compare_ = false;
    Vec2 lastOrigin_{0.0f, 0.0f};
    Vec2 lastScale_{1.0f, 1.0f};
    GraphicsTexture* overlayIcon_ = nullptr;
    std::wstring cornerText_;
    std::string headingTag_;
    /// The rectangle's position is its centre.
    bool centred_ = false;
};

/// An item placed by its centre.
class UIItemCentered : public UIItem {
public:
    UIItemCentered();

protected:
    explicit UIItemCentered(const char* headingTag) : UIItem(headingTag, true) {}
};

/// The worn item of an equipment box.
class UIItemEquipped : public UIItemCentered {
public:
    UIItemEquipped();
};

/// An item of a merchant's stock.
class UIItemMarket : public UIItem {
public:
    UIItemMarket();
};

} // namespace GAME
