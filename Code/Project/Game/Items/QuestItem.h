// The item class of objects that quests hand out, ask for or let the player pick up: no
// attributes, an inventory picture, a rollover that marks it as a quest item, and a trail effect
// that runs while it lies in the world as a dropped body. Owned by the ObjectManager; its trail
// effect is an attached ObjectManager object held by id. Main thread only, but for record loading.
#pragma once

#include "Game/Items/Item.h"

#include <string>

namespace GAME {

class QuestItem : public Item {
    GAME_DECLARE_CLASS(QuestItem)

public:
    QuestItem() = default;
    ~QuestItem() override;

    void Load(const LoadTable& record) override;
    /// The trail follows whether the item has a physics object.
    void Update(int elapsedMs) override;
    GraphicsTexture* GetBitmap() override;
    /// The item lines, a blank line and "tagQuestItem" in style 25.
    void AppendDescription(Character* character, std::vector<DescriptionLine>& lines) override;

    bool IsTrailRunning() const { return trailRunning_; }
    uint32_t GetTrailEffectId() const { return trailEffectId_; }
    const std::string& GetBitmapName() const { return bitmapName_; }

private:
    bool trailRunning_ = false;
    GraphicsTexture* bitmap_ = nullptr; ///< referenced through the graphics engine, released on destruction
    std::string bitmapName_;
    uint32_t trailEffectId_ = 0;
};

} // namespace GAME
