/*
 * Runs a prop without physics whose record chooses its animations, sounds and attached objects.
 * Load fills the alternatives and makes the random choice of attachment, and InitialUpdate starts
 * the main animation. From then on OnAnimationEvent keeps the prop moving: each end event draws
 * the next animation and starts it. Choices of look use PresentationRand, while the periodic sound
 * uses the game engine's own generator.
 */
#include "Game/WorldObjects/Decoration.h"

#include "Engine/Animation/GraphicsAnim.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Game/Rules/GameEngine.h"
#include "Game/WorldObjects/BoundingVolume.h"
#include "Utility/Hash/MD5.h"
#include "Utility/Random/CRandom.h"

#include <algorithm>
#include <string>

namespace GAME {

GAME_REGISTER_CLASS(Decoration, Actor);
GAME_REGISTER_CLASS(Apparatus, Decoration);

Decoration::Decoration() {
    SetPhysicsType(PhysicsType::None);
}

Decoration::~Decoration() = default;

// Treats the chances as consecutive slices of 0 to 100, and -1 stands for the rest, which goes to
// the main animation. With chances 20 and 30, u = 45 fails 45 <= 20, then passes 25 <= 30 and
// gives 1; u = 70 passes neither and gives -1.
int Decoration::ChooseAlternative(const std::vector<float>& chances, float u) {
    float sum = 0.0f;
    for (size_t i = 0; i < chances.size(); ++i) {
        if (u - sum <= chances[i]) {
            return static_cast<int>(i);
        }
        sum += chances[i];
    }
    return -1;
}

// Returns a key number from 1, or 0 for no attachment. Gaps count as a chance of nothing, trailing
// empty names do not: for "a", "", "c", "" highest is 3, so draw 5 gives 3 and draw 4 hits the
// empty second name and gives 0. The draw must not be negative, or the index would fall before the
// list.
int Decoration::ChooseAttachCandidate(const std::vector<std::string>& names, int32_t draw) {
    int highest = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty()) {
            highest = static_cast<int>(i) + 1;
        }
    }
    // Also keeps the remainder below from dividing by zero.
    if (highest == 0) {
        return 0;
    }
    const int digit = draw % highest + 1;
    return names[static_cast<size_t>(digit - 1)].empty() ? 0 : digit;
}

void Decoration::Load(const LoadTable& record) {
    Actor::Load(record);
    main_.Load(record.GetString("animation", ""), "", 1.0f, 1.0f);
    allowPathing_ = record.GetBool("allowPathing", false);
    for (int n = 1; n <= kAlternatives; ++n) {
        const std::string digit = std::to_string(n);
        const float chance = record.GetFloat("animation" + digit + "Chance", 0.0f);
        if (!(chance > 0.0f)) {
            continue;
        }
        auto animation = std::make_unique<Animation>();
        animation->Load(record.GetString("animation" + digit, ""), "", 1.0f, 1.0f);
        // An alternative whose animation is empty is dropped together with its chance, and that
        // share falls to the main animation.
        if (!animation->IsEmpty()) {
            alternatives_.push_back(Alternative{std::move(animation), chance});
        }
    }
    ambient_.Load(record);
    periodic_.Load(record);
    for (int n = 1; n <= kEventSounds; ++n) {
        const std::string key = "decorationSound" + std::to_string(n);
        // Each sound is filed under the hash of its key name, and OnAnimationEvent looks it up by
        // the digest of the event.
        eventSounds_.AddSound(HashName(key), record.GetString(key, ""), record.GetFloat(key + "Chance", 0.0f));
    }

    std::vector<std::string> candidates;
    for (int n = 1; n <= kAttachCandidates; ++n) {
        candidates.emplace_back(record.GetString("attachObjectName" + std::to_string(n), ""));
    }
    // Tested before drawing, so a record without candidates does not use up a random number.
    if (std::any_of(candidates.begin(), candidates.end(), [](const std::string& c) { return !c.empty(); })) {
        if (const int digit = ChooseAttachCandidate(candidates, PresentationRand()); digit != 0) {
            AttachNewEntity(candidates[static_cast<size_t>(digit - 1)],
                            record.GetString("attachPoint" + std::to_string(digit), ""));
        }
    }

    const std::string volumeName = record.GetString("boundingVolume", "");
    if (!volumeName.empty()) {
        if (auto* volume = ObjectManager::Instance().CreateObjectFromFile<BoundingVolume>(volumeName)) {
            // Once attached, the volume takes its answer to IsInWorld from this decoration.
            AttachEntity(volume, Coords::Identity(), "");
        }
    }
}

void Decoration::PreloadResources(bool withTextures) {
    Actor::PreloadResources(withTextures);
    main_.RequestLoad(0);
    for (Alternative& alternative : alternatives_) {
        alternative.animation->RequestLoad(0);
    }
    eventSounds_.RequestLoad();
    ambient_.RequestLoad();
    periodic_.RequestLoad();
}

void Decoration::InitialUpdate() {
    Actor::InitialUpdate();
    ambient_.Enable(false);
    periodic_.Enable(TheGameEngine().GetRandom());
    if (GraphicsAnim* animation = main_.GetGraphicsAnim()) {
        current_ = animation;
        PlayAnimation(0, animation, true, kBlendMs, 1.0f);
    }
}

void Decoration::Update(int elapsedMs) {
    const WorldCoords coords = GetCoords();
    // Both sounds need a place in a region; without one they pause, while the actor itself still
    // updates.
    if (coords.GetRegion() != nullptr) {
        ambient_.Update(coords.GetOrigin(), elapsedMs);
        periodic_.Update(coords, elapsedMs, TheGameEngine().GetRandom());
    }
    Actor::Update(elapsedMs);
}

void Decoration::OnAnimationEvent(Entity* source, const Md5Digest& event) {
    eventSounds_.PlayForEvent(*this, event, nullptr);
    if (event == GetAnimationEndKey()) {
        if (GraphicsAnim* mainAnimation = main_.GetGraphicsAnim()) {
            // Scales the draw to 0 to 100, the unit of the chances: 2^30 gives 50.
            const float u = static_cast<float>(PresentationRand()) * 100.0f / 2147483648.0f;
            std::vector<float> chances;
            chances.reserve(alternatives_.size());
            for (const Alternative& alternative : alternatives_) {
                // Same order as alternatives_, so the chosen index is valid for both lists.
                chances.push_back(alternative.chance);
            }
            const int chosen = ChooseAlternative(chances, u);
            current_ =
                chosen < 0 ? mainAnimation : alternatives_[static_cast<size_t>(chosen)].animation->GetGraphicsAnim();
            PlayAnimation(0, current_, true, kBlendMs, 1.0f);
        } else {
            current_ = nullptr;
        }
    }
    Actor::OnAnimationEvent(source, event);
}

} // namespace GAME
