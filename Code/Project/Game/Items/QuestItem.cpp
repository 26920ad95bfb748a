#include "Game/Items/QuestItem.h"

#include "Engine/Core/Engine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Rules/DescriptionLine.h"

namespace GAME {

GAME_REGISTER_CLASS(QuestItem, Item);

QuestItem::~QuestItem() {
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (graphics != nullptr && bitmap_ != nullptr) {
        graphics->UnloadTexture(bitmap_);
    }
}

void QuestItem::Load(const LoadTable& record) {
    Item::Load(record);
    bitmapName_ = record.GetString("bitmap", "");
    trailEffectId_ = CreateTrailEffect(record);
}

void QuestItem::Update(int elapsedMs) {
    Item::Update(elapsedMs);
    FollowTrail(trailEffectId_, trailRunning_);
}

GraphicsTexture* QuestItem::GetBitmap() {
    GraphicsEngine* graphics = gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
    if (bitmap_ == nullptr && graphics != nullptr && !bitmapName_.empty()) {
        bitmap_ = graphics->LoadTexture(bitmapName_);
    }
    return bitmap_;
}

void QuestItem::AppendDescription(Character* character, std::vector<DescriptionLine>& lines) {
    Item::AppendDescription(character, lines);
    lines.emplace_back(0, L" ", false);
    lines.emplace_back(25, LocalizationManager::Instance().Format("SimpleStringFormat", "tagQuestItem"), false);
}

} // namespace GAME
