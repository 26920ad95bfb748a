/*
 * Gives a quest item its picture, trail and rollover lines on top of what Item does. Load keeps
 * only the picture's name; GetBitmap hands it to LoadPicture, and the destructor releases the
 * result.
 */
#include "Game/Items/QuestItem.h"

#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DescriptionLine.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestItem, Item);

QuestItem::~QuestItem() {
    ReleasePictures({bitmap_});
}

void QuestItem::Load(const LoadTable& record) {
    Item::Load(record);
    bitmapName_ = record.GetString("bitmap", "");
    trailEffectId_ = CreateTrailEffect(record);
}

void QuestItem::Update(int elapsedMs) {
    Item::Update(elapsedMs);
    // Run on each update, since the item can gain or lose its physics object at any time.
    FollowTrail(trailEffectId_, trailRunning_);
}

GraphicsTexture* QuestItem::GetBitmap() {
    return LoadPicture(bitmap_, bitmapName_);
}

void QuestItem::AppendDescription(Character* character, std::vector<DescriptionLine>& lines) {
    Item::AppendDescription(character, lines);
    lines.emplace_back(0, L" ", false);
    lines.emplace_back(25, LocalizationManager::Instance().Format("SimpleStringFormat", "tagQuestItem"), false);
}

} // namespace GAME
