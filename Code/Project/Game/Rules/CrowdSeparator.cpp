#include "Game/Rules/CrowdSeparator.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Scene/WorldCamera.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Characters/Npc.h"

#include <cmath>

namespace GAME {

namespace {

bool CanBePushed(Character& character) {
    return character.GetLifeState() == LifeState::Alive && character.IsVisible();
}

/// Moves the character by the offset on the ground; nothing when no ground is found there.
void Push(Character& character, const Vec3& offset) {
    WorldVec3 position = character.GetPosition();
    if (!position.TranslateOnGround(offset)) {
        return;
    }
    // Through the world, and the path follower with it, so that its next position is the new one.
    character.SetPosition(position);
}

/// What the character weighs against a push. In a network game each machine pushes only the
/// characters it drives: a copy of another machine's character stands as its owner says, which
/// no push here would tell the owner, so it counts as immovable and the other takes the whole
/// correction. The owner pushes its own, and the place it comes to travels from there.
float WeightOf(const Character& character) {
    if (TheEngine().IsNetworkGame() && !character.IsLocallyControlled()) {
        return 0.0f;
    }
    return character.GetEffectivePathMass();
}

} // namespace

float CrowdSeparator::RadiusOf(const Character& character) {
    switch (character.GetPathingSize()) {
    case 1:
        return 1.0f;
    case 2:
        return 1.75f;
    default:
        return 0.5f;
    }
}

void CrowdSeparator::Update(const WorldCamera& camera, const IntRect& screen) {
    World* world = TheEngine().GetWorld();
    if (TheEngine().GetGraphicsEngine() == nullptr || world == nullptr) {
        return;
    }
    std::vector<Entity*> entities;
    world->GetEntitiesInFrustum(entities, camera.GetWorldFrustum(screen), false, 2, false);
    std::vector<Character*> characters;
    for (Entity* entity : entities) {
        if (entity->IsA<Character>()) {
            characters.push_back(static_cast<Character*>(entity));
        }
    }
    Separate(characters);
}

void CrowdSeparator::Separate(const std::vector<Character*>& characters) {
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        bool moved = false;
        for (size_t i = 0; i < characters.size(); ++i) {
            for (size_t j = i + 1; j < characters.size(); ++j) {
                Character& a = *characters[i];
                Character& b = *characters[j];
                // Two non-player characters are never pushed apart.
                if (!CanBePushed(a) || !CanBePushed(b) || (a.IsA<Npc>() && b.IsA<Npc>())) {
                    continue;
                }
                const WorldVec3 pa = a.GetPosition();
                const WorldVec3 pb = b.GetPosition();
                Vec3 d = pb - pa;
                d.y = 0.0f;
                const float h = d.Length();
                if (!(h > 0.0001f)) {
                    continue;
                }
                d = d * (1.0f / h);
                const float contact = RadiusOf(a) + RadiusOf(b);
                if (h >= contact) {
                    continue;
                }
                const float wa = WeightOf(a);
                const float wb = WeightOf(b);
                const float f = wa == 0.0f ? 0.0f : (wb == 0.0f ? 1.0f : wb / (wa + wb));
                const float penetration = contact - h;
                if (wa != 0.0f) {
                    Push(a, d * (-penetration * f));
                }
                if (wb != 0.0f) {
                    Push(b, d * (penetration * (1.0f - f)));
                }
                moved = true;
            }
        }
        if (!moved) {
            break;
        }
    }
}

} // namespace GAME
