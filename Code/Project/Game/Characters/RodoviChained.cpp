/*
 * Plays the scripted scene in which a chained Rodovi breaks free and dissolves at a portal. Load
 * creates the chains, the first update hangs them on the Rodovi, and animation events then break
 * them, unlock the teleports nearby and dissolve the Rodovi itself. The chains are held by id, and
 * chainsAttached_ records whether this class must still destroy them.
 */
#include "Game/Characters/RodoviChained.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Effects/EffectEntity.h"
#include "Engine/Effects/FxPak.h"
#include "Engine/Meshes/GraphicsMeshInstance.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/World/World.h"
#include "Game/WorldObjects/FixedItemTeleport.h"
#include "Utility/Hash/MD5.h"

namespace GAME {

GAME_REGISTER_CLASS(RodoviChained, Monster);
GAME_REGISTER_CLASS(RodoviChains, Actor);

namespace {

/// Makes the record's effect and hangs it on the entity; anything but an effect is destroyed.
void AttachEffect(Entity& on, const std::string& recordName) {
    if (recordName.empty()) {
        return;
    }
    if (auto* effect = ObjectManager::Instance().CreateObjectFromFile<EffectEntity>(recordName)) {
        on.AttachEntity(effect, Coords::Identity(), "");
    }
}

} // namespace

// ---- Chains ----

void RodoviChains::Load(const LoadTable& record) {
    Actor::Load(record);
    dissolveEffect_ = record.GetString("dissolveEffect", "");
    dissolveTime_ = record.GetFloat("dissolveTime", 0.0f);
    dissolveTexture_ = record.GetString("dissolveTexture", "");
    dissolveColorR_ = record.GetInt("dissolveColorR", 0);
    dissolveColorG_ = record.GetInt("dissolveColorG", 0);
    dissolveColorB_ = record.GetInt("dissolveColorB", 0);
    burstFX_ = record.GetString("burstFX", "");
}

// Mesh, attached effect and bursts do not depend on one another: chains without a mesh still show
// the other two.
void RodoviChains::Break() {
    if (GraphicsMeshInstance* mesh = GetMeshInstance()) {
        mesh->StartDissolveOut(dissolveColorR_, dissolveColorG_, dissolveColorB_, dissolveTexture_, dissolveTime_);
    }
    AttachEffect(*this, dissolveEffect_);
    if (burstFX_.empty()) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    World* world = TheEngine().GetWorld();
    for (const char* point : kBurstPoints) {
        auto* burst = objects.CreateObjectFromFile<FxPak>(burstFX_);
        if (burst == nullptr) {
            continue;
        }
        // Only the point's position is taken, and the burst goes into the world rather than onto
        // the chains, so it does not follow them if they move.
        WorldCoords place(GetAttachPointCoords(HashName(point)).GetOrigin());
        // A burst the world refuses has no other holder and is destroyed at once.
        if (world == nullptr || !world->AddEntity(burst, place, true)) {
            objects.DestroyObject(burst);
        }
    }
}

// ---- Chained Rodovi ----

RodoviChained::~RodoviChained() {
    // Once hung on the Rodovi the chains are the world's.
    if (!chainsAttached_) {
        // Reached when the Rodovi goes away before its first update: the chains exist from Load
        // on, and until they are attached only this id leads to them.
        if (Object* chains = ObjectManager::Instance().GetObject<Object>(chainsId_)) {
            ObjectManager::Instance().DestroyObject(chains);
        }
    }
}

void RodoviChained::Load(const LoadTable& record) {
    Monster::Load(record);
    const std::string name = record.GetString("chains", "");
    if (!name.empty()) {
        if (auto* chains = ObjectManager::Instance().CreateObjectFromFile<RodoviChains>(name)) {
            chainsId_ = chains->GetObjectId();
        }
    }
}

// Looked up anew each time, since once attached the chains are the world's and may be gone while
// the id remains; callers must expect null.
RodoviChains* RodoviChained::GetChains() const {
    return chainsId_ == 0 ? nullptr : ObjectManager::Instance().GetObject<RodoviChains>(chainsId_);
}

void RodoviChained::InitialUpdate() {
    Monster::InitialUpdate();
    if (RodoviChains* chains = GetChains()) {
        AttachEntity(chains, Coords::Identity(), "");
        chainsAttached_ = true;
    }
}

void RodoviChained::OpenNearbyPortals() {
    World* world = TheEngine().GetWorld();
    if (world == nullptr) {
        return;
    }
    const WorldVec3 here = GetCoords().GetOrigin();
    std::vector<Entity*> around;
    world->GetEntitiesInRadius(around, here.GetRegion(), here.GetRegionPosition(), kPortalReach, false, 2);
    // The search is by distance, not by kind, so teleports are picked out by type before the cast.
    for (Entity* entity : around) {
        // An open one opens again, which replays its opening.
        if (entity->IsA<FixedItemTeleport>()) {
            static_cast<FixedItemTeleport*>(entity)->SetLocked(false);
        }
    }
}

void RodoviChained::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    Monster::OnAnimationEvent(source, event);
    // Events arrive as digests, so the names are hashed once, on first use, and compared in that
    // form; an event matching none ends after the monster's handling.
    static const Md5Digest kBreak = HashName("BreakTheChains");
    static const Md5Digest kOpenPortal = HashName("OpenPortal");
    static const Md5Digest kEnterPortal = HashName("EnterPortal");
    if (event == kBreak) {
        if (RodoviChains* chains = GetChains()) {
            chains->Break();
        }
    } else if (event == kOpenPortal) {
        OpenNearbyPortals();
    } else if (event == kEnterPortal) {
        // Uses the Rodovi's own dissolve settings, not those of the chains; the effect is attached
        // even without a mesh.
        if (GraphicsMeshInstance* mesh = GetMeshInstance()) {
            const DissolveColor& colour = GetDissolveColor();
            mesh->StartDissolveOut(colour.red, colour.green, colour.blue, GetDissolveTexture(), GetDissolveTime());
        }
        AttachEffect(*this, GetDissolveEffect());
    }
}

} // namespace GAME
