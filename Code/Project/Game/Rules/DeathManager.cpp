/*
 * Builds the handlers of one character's death and relays every later call to them in list order.
 * Two flags carry the state: Begin sets started_, Finish sets finished_ and Reset clears both, so
 * Update and IsDone work only between Begin and Finish. Spawn ids are matched to handlers by
 * position alone, so the list must stay the same between ReserveSpawnIds and AssignSpawnIds.
 */
#include "Game/Rules/DeathManager.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/Characters/Character.h"
#include "Game/Rules/DeathHandlers.h"

namespace GAME {

DeathManager::DeathManager(Character& character) : character_(character) {}

// Defined here because deleting the handlers needs their complete type, which the header only
// forward-declares.
DeathManager::~DeathManager() = default;

std::unique_ptr<DeathManager> DeathManager::Compose(Character& character) {
    auto manager = std::make_unique<DeathManager>(character);
    manager->AddHandler(std::make_unique<DefaultDeathHandler>(character));
    // At most one handler comes from this value; an unlisted one adds none. "Fade" with a death
    // effect set gives default, fade, effect.
    const std::string& behavior = character.GetDeleteBehavior();
    if (behavior == "Delete" || behavior == "Dissolve" || behavior == "DissolveOnCallback") {
        manager->AddHandler(std::make_unique<DissolveActorDeathHandler>(character));
    } else if (behavior == "Fade") {
        manager->AddHandler(std::make_unique<FadeActorDeathHandler>(character));
    } else if (behavior == "PlaySound") {
        manager->AddHandler(std::make_unique<PlaySoundDeathHandler>(character));
    }
    if (!character.GetActorToSpawnOnDeath().empty()) {
        manager->AddHandler(std::make_unique<SpawnActorDeathHandler>(character));
    }
    if (!character.GetActorToSpawnForMyBones().empty()) {
        manager->AddHandler(std::make_unique<SpawnMyBonesDeathHandler>(character));
    }
    if (!character.GetDeathEffect().empty()) {
        manager->AddHandler(std::make_unique<PlayEffectDeathHandler>(character));
    }
    return manager;
}

void DeathManager::AddHandler(std::unique_ptr<DeathHandler> handler) {
    // Null is dropped, so the loops below can call through each pointer unchecked.
    if (handler) {
        handlers_.push_back(std::move(handler));
    }
}

std::vector<uint32_t> DeathManager::ReserveSpawnIds() const {
    std::vector<uint32_t> ids;
    for (const auto& handler : handlers_) {
        if (handler->NeedsSpawnId()) {
            ids.push_back(ObjectManager::Instance().NewObjectId());
        }
    }
    return ids;
}

void DeathManager::AssignSpawnIds(const std::vector<uint32_t>& ids) {
    size_t next = 0;
    for (const auto& handler : handlers_) {
        // The index moves only when a handler takes an id. If the second and third handlers need
        // one and ids is {70}, the second gets 70 and the third none.
        if (handler->NeedsSpawnId() && next < ids.size()) {
            handler->SetSpawnId(ids[next++]);
        }
    }
}

void DeathManager::Begin() {
    // Set first, so code run by StartDying already sees IsStarted() as true.
    started_ = true;
    character_.StartDying();
    for (const auto& handler : handlers_) {
        handler->Begin();
    }
}

void DeathManager::Update(int32_t elapsedMs) {
    if (!started_ || finished_) {
        return;
    }
    for (const auto& handler : handlers_) {
        handler->Update(elapsedMs);
    }
}

void DeathManager::OnAnimationEvent(const Md5Digest& event) {
    for (const auto& handler : handlers_) {
        handler->OnAnimationEvent(event);
    }
}

void DeathManager::OnPhysicsEvent(const Md5Digest& event) {
    for (const auto& handler : handlers_) {
        handler->OnPhysicsEvent(event);
    }
}

bool DeathManager::IsDone() const {
    // Also false after Finish, so polling cannot report the same death twice.
    if (!started_ || finished_) {
        return false;
    }
    for (const auto& handler : handlers_) {
        if (!handler->IsDone()) {
            return false;
        }
    }
    return true;
}

void DeathManager::Finish() {
    character_.FinishDying();
    if (!finished_) {
        for (const auto& handler : handlers_) {
            handler->Finish();
        }
    }
    // Set last: handlers still see IsFinished() as false while they clean up.
    finished_ = true;
}

void DeathManager::Reset() {
    started_ = false;
    finished_ = false;
    for (const auto& handler : handlers_) {
        handler->Reset();
    }
}

void DeathManager::PreloadResources() {
    for (const auto& handler : handlers_) {
        handler->PreloadResources();
    }
}

} // namespace GAME
