/*
 * Groups NPCs into named herds held by one process-wide manager and changes the controllers of
 * their members. Adding an animal or a herder first finds or creates the herd. A herd stores
 * object ids instead of pointers, so an NPC is looked up at the moment its controller has to
 * change.
 */
#include "Game/Characters/NpcHerdManager.h"

#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerNpc.h"
#include "Game/Characters/Npc.h"

#include <algorithm>
#include <atomic>

namespace GAME {

namespace {

std::atomic<NpcHerdManager*> gHerds{nullptr};

CriticalSection& HerdsLock() {
    static CriticalSection lock;
    return lock;
}

/// The name with every slash of either kind taken out: herds match however their paths are spelt.
std::string WithoutSlashes(const std::string& name) {
    std::string out;
    std::copy_if(name.begin(), name.end(), std::back_inserter(out), [](char c) { return c != '/' && c != '\\'; });
    return out;
}

} // namespace

NpcHerdManager& NpcHerdManager::Get() {
    NpcHerdManager* herds = gHerds.load(std::memory_order_acquire);
    // The acquire load pairs with the release store below, so a thread that sees the pointer also
    // sees the finished manager. The second look under the lock stops two threads that both found
    // null from making one each.
    if (herds == nullptr) {
        CriticalSectionLock guard(HerdsLock());
        herds = gHerds.load(std::memory_order_relaxed);
        if (herds == nullptr) {
            herds = new NpcHerdManager();
            gHerds.store(herds, std::memory_order_release);
        }
    }
    return *herds;
}

// References and herd pointers obtained earlier dangle after this call.
void NpcHerdManager::Destroy() {
    CriticalSectionLock guard(HerdsLock());
    delete gHerds.exchange(nullptr);
}

// Both sides are stripped before comparing, so "A/B", "A\B" and "AB" name one herd; upper and
// lower case still differ.
const NpcHerdManager::Herd* NpcHerdManager::FindHerd(const std::string& herdName) const {
    const std::string key = WithoutSlashes(herdName);
    for (const auto& herd : herds_) {
        if (WithoutSlashes(herd->name) == key) {
            return herd.get();
        }
    }
    return nullptr;
}

NpcHerdManager::Herd& NpcHerdManager::FindOrCreate(const std::string& herdName) {
    if (const Herd* found = FindHerd(herdName)) {
        return const_cast<Herd&>(*found);
    }
    herds_.push_back(std::make_unique<Herd>());
    herds_.back()->name = herdName;
    return *herds_.back();
}

void NpcHerdManager::AddAnimal(const std::string& herdName, uint32_t npcId) {
    Herd& herd = FindOrCreate(herdName);
    // Tested before the id is pushed: the first call sees an empty list, the second sees one
    // animal and swaps the controller.
    if (!herd.animals.empty()) {
        // The first animal keeps the controller it was loaded with.
        if (auto* npc = ObjectManager::Instance().GetObject<Npc>(npcId)) {
            npc->SetController(kAnimalController);
        }
    }
    herd.animals.push_back(npcId);
}

void NpcHerdManager::SetHerder(const std::string& herdName, uint32_t npcId) {
    Herd& herd = FindOrCreate(herdName);
    ObjectManager& objects = ObjectManager::Instance();
    auto* npc = objects.GetObject<Npc>(npcId);
    if (npc == nullptr) {
        return;
    }
    npc->SetController(kHerderController);
    if (auto* herder = objects.GetObject<ControllerNpcHerder>(npc->GetControllerId())) {
        // Passes the spelling stored in the herd, which may differ from the caller's in its
        // slashes.
        herder->SetHerdName(herd.name);
    }
    herd.herderId = npcId;
}

} // namespace GAME
