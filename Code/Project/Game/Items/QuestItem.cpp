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
    const std::string trail = record.GetString("trailEffect", "");
    if (trail.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    Object* object = objects.CreateObjectFromFile(trail, 0, true);
    if (object == nullptr) {
        return;
    }
    if (!object->IsA<EffectEntity>()) {
        objects.DestroyObject(object, __FILE__, __LINE__);
        return;
    }
    auto* effect = static_cast<EffectEntity*>(object);
    effect->StopEffect();
    AttachEntity(effect, Coords(), "");
    trailEffectId_ = effect->GetObjectId();
}

void QuestItem::Update(int elapsedMs) {
    Item::Update(elapsedMs);
    // Only an item lying in the world has a physics body, so the trail never runs in a bag.
    const bool lying = HasPhysicsObject();
    if (lying == trailRunning_) {
        return;
    }
    trailRunning_ = lying;
    auto* effect = trailEffectId_ != 0 ? ObjectManager::Instance().GetObject<EffectEntity>(trailEffectId_) : nullptr;
    if (effect == nullptr) {
        return;
    }
    if (lying) {
        effect->StartEffect();
    } else {
        effect->StopEffect();
    }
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
