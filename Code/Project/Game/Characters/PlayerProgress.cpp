// What the hero has achieved in the world (quest tokens, strategic-movement points per
// difficulty, the chosen respawn shrine, the unlocked difficulty) and what non-player characters
// remember of the hero while they are unloaded.
#include "Game/Characters/Player.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/EntityGroup.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Utility/Strings/Paths.h"

#include <algorithm>

namespace GAME {

// --- Trigger tokens ---

void Player::AddTriggerToken(const TriggerToken& token) {
    // The token is only queued here. HasTriggerToken does not see it until MergePendingTokens has
    // moved it into ownedTokens_, so a caller that asks straight after granting still gets false.
    pendingTokens_.push_back(token);
}

// Looks only at owned tokens and erases the first match; a token that is not owned is ignored.
void Player::RemoveTriggerToken(const TriggerToken& token) {
    const auto found = std::find_if(ownedTokens_.begin(), ownedTokens_.end(),
                                    [&](const TriggerToken& owned) { return owned.IsSameToken(token); });
    if (found != ownedTokens_.end()) {
        ownedTokens_.erase(found);
    }
}

bool Player::HasTriggerToken(const std::string& name) const {
    return std::any_of(ownedTokens_.begin(), ownedTokens_.end(),
                       [&](const TriggerToken& owned) { return owned.HasName(name); });
}

void Player::MergePendingTokens() {
    if (pendingTokens_.empty()) {
        return;
    }
    // A quest trigger that answers the announcement may grant another token: that one waits for
    // the next update instead of landing in the list being walked.
    std::vector<TriggerToken> pending;
    // The swap leaves pendingTokens_ empty before the first event goes out, so a listener can call
    // AddTriggerToken without touching the vector this loop walks.
    pending.swap(pendingTokens_);
    for (const TriggerToken& token : pending) {
        // Tested against the owned list on each pass, so repeats within one batch are caught too:
        // with A, A, B pending and nothing owned, the second A finds the first and only two events
        // are sent.
        if (HasTriggerToken(token.GetName())) {
            continue;
        }
        // Owned before it is announced, so a listener that asks HasTriggerToken for this name
        // during the event gets true.
        ownedTokens_.push_back(token);
        GameEvent_GotToken event;
        event.playerId = GetObjectId();
        event.tokenName = token.GetName();
        EventManager::Instance()->SendEvent(event, "GameEvent_GotToken");
    }
    savePending_ = true;
}

// --- Strategic movement ---

namespace {

bool Contains(const std::vector<UniqueId>& list, const UniqueId& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

// Files the point under the difficulty being played, so the same id can be known on one difficulty
// and unknown on another. A repeated id changes nothing and asks for no save.
void Player::AddTeleportPoint(const UniqueId& id) {
    std::vector<UniqueId>& list = teleportPoints_[static_cast<size_t>(CurrentDifficulty())];
    if (!Contains(list, id)) {
        list.push_back(id);
        savePending_ = true;
    }
}

bool Player::HasTeleportPoint(const UniqueId& id) const {
    return Contains(teleportPoints_[static_cast<size_t>(CurrentDifficulty())], id);
}

const std::vector<UniqueId>& Player::GetTeleportPoints() const {
    return teleportPoints_[static_cast<size_t>(CurrentDifficulty())];
}

// The difficulty is clamped, not rejected: -1 reads the list of difficulty 0, and kDifficultyCount
// reads that of the last one. The reference is to the live list, so a later AddTeleportPoint may
// invalidate iterators into it.
const std::vector<UniqueId>& Player::GetTeleportPoints(int32_t difficulty) const {
    return teleportPoints_[static_cast<size_t>(std::clamp(difficulty, 0, kDifficultyCount - 1))];
}

void Player::AddMarker(const UniqueId& id) {
    std::vector<UniqueId>& list = markers_[static_cast<size_t>(CurrentDifficulty())];
    if (!Contains(list, id)) {
        list.push_back(id);
        savePending_ = true;
    }
}

bool Player::HasMarker(const UniqueId& id) const {
    return Contains(markers_[static_cast<size_t>(CurrentDifficulty())], id);
}

const std::vector<UniqueId>& Player::GetMarkers(int32_t difficulty) const {
    return markers_[static_cast<size_t>(std::clamp(difficulty, 0, kDifficultyCount - 1))];
}

// Keeps two things per difficulty: the shrines found so far and the one chosen now. Setting A,
// then B, then A again leaves the list as A, B with A current; the third call changes only the
// choice, and a fourth call with A would request no save.
void Player::SetRespawnPoint(const UniqueId& id) {
    const auto difficulty = static_cast<size_t>(CurrentDifficulty());
    if (!Contains(respawnPoints_[difficulty], id)) {
        respawnPoints_[difficulty].push_back(id);
        savePending_ = true;
    }
    if (!(currentRespawnPoints_[difficulty] == id)) {
        currentRespawnPoints_[difficulty] = id;
        savePending_ = true;
    }
}

bool Player::HasRespawnPoint(const UniqueId& id) const {
    return Contains(respawnPoints_[static_cast<size_t>(CurrentDifficulty())], id);
}

bool Player::IsCurrentRespawnPoint(const UniqueId& id) const {
    return currentRespawnPoints_[static_cast<size_t>(CurrentDifficulty())] == id;
}

const std::vector<UniqueId>& Player::GetRespawnPoints(int32_t difficulty) const {
    return respawnPoints_[static_cast<size_t>(std::clamp(difficulty, 0, kDifficultyCount - 1))];
}

const UniqueId& Player::GetCurrentRespawnPoint(int32_t difficulty) const {
    return currentRespawnPoints_[static_cast<size_t>(std::clamp(difficulty, 0, kDifficultyCount - 1))];
}

// Starts from the spawn coordinates and returns them unchanged whenever the chosen shrine cannot
// be resolved: none chosen on this difficulty, id not in the registry, no world, or no such
// region. The caller therefore gets a usable place in each of these cases.
WorldCoords Player::GetRespawnCoords() const {
    WorldCoords coords = GetSpawnCoords();
    const UniqueId& point = currentRespawnPoints_[static_cast<size_t>(CurrentDifficulty())];
    if (point.IsNull()) {
        return coords;
    }
    const EntityGroup::MemberLocation* location = EntityGroupRegistry::Get().FindMemberLocation(point);
    World* world = TheEngine().GetWorld();
    if (location == nullptr || world == nullptr) {
        return coords;
    }
    Region* region = world->GetRegionById(location->region, false);
    if (region == nullptr) {
        return coords;
    }
    // Only the origin is replaced; whatever else the spawn coordinates carry is kept. The shrine's
    // position is relative to its region, so the two have to be set together.
    coords.SetOrigin(WorldVec3(region, location->position));
    return coords;
}

// Hides the unset marker from callers, who see difficulty 0 instead. Code that must tell "unset"
// from "0" has to read the field itself.
int32_t Player::GetUnlockedDifficulty() const {
    return unlockedDifficulty_ == kUnlockedDifficultyUnset ? 0 : unlockedDifficulty_;
}

// --- NPC memory ---

void Player::AddBoatPassage(const BoatPassage& passage) {
    // The first passage stored for an NPC wins and a later one is ignored, unlike SetLink, where
    // the newest entry replaces the old.
    if (!HasBoatPassage(passage.npcName)) {
        boatPassages_.push_back(passage);
    }
}

bool Player::HasBoatPassage(const std::string& npcName) const {
    return std::any_of(boatPassages_.begin(), boatPassages_.end(),
                       [&](const BoatPassage& entry) { return IsSamePath(entry.npcName, npcName); });
}

// Appends to out without clearing it, so a caller that reuses a vector must empty it first;
// nothing is added for an unknown NPC.
void Player::GetBoatPassage(const std::string& npcName, std::vector<BoatPassage>& out) const {
    for (const BoatPassage& entry : boatPassages_) {
        if (IsSamePath(entry.npcName, npcName)) {
            out.push_back(entry);
        }
    }
}

// Removing before adding keeps one entry per NPC and moves it to the end of the list. npcName must
// not refer to a string inside the list, because the erase would change or destroy it before it is
// copied into the new entry.
void Player::SetLink(std::vector<NpcLink>& list, const std::string& npcName, int32_t actionId) {
    RemoveLink(list, npcName);
    list.push_back(NpcLink{npcName, actionId});
}

void Player::RemoveLink(std::vector<NpcLink>& list, const std::string& npcName) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const NpcLink& entry) { return IsSamePath(entry.npcName, npcName); });
    if (found != list.end()) {
        list.erase(found);
    }
}

bool Player::HasLink(const std::vector<NpcLink>& list, const std::string& npcName) {
    return std::any_of(list.begin(), list.end(),
                       [&](const NpcLink& entry) { return IsSamePath(entry.npcName, npcName); });
}

void Player::GetLink(const std::vector<NpcLink>& list, const std::string& npcName, std::vector<NpcLink>& out) {
    for (const NpcLink& entry : list) {
        if (IsSamePath(entry.npcName, npcName)) {
            out.push_back(entry);
        }
    }
}

// Dialog and illumination links share the static helpers but live in separate lists, so one NPC
// can have both, and removing one leaves the other.
void Player::SetNpcDialogLink(const std::string& npcName, int32_t actionId) {
    SetLink(dialogLinks_, npcName, actionId);
}

void Player::RemoveNpcDialogLink(const std::string& npcName) {
    RemoveLink(dialogLinks_, npcName);
}

bool Player::HasNpcDialogLink(const std::string& npcName) const {
    return HasLink(dialogLinks_, npcName);
}

void Player::GetNpcDialogLink(const std::string& npcName, std::vector<NpcLink>& out) const {
    GetLink(dialogLinks_, npcName, out);
}

void Player::SetNpcIlluminationLink(const std::string& npcName, int32_t actionId) {
    SetLink(illuminationLinks_, npcName, actionId);
}

void Player::RemoveNpcIlluminationLink(const std::string& npcName) {
    RemoveLink(illuminationLinks_, npcName);
}

bool Player::HasNpcIlluminationLink(const std::string& npcName) const {
    return HasLink(illuminationLinks_, npcName);
}

void Player::GetNpcIlluminationLink(const std::string& npcName, std::vector<NpcLink>& out) const {
    GetLink(illuminationLinks_, npcName, out);
}

} // namespace GAME
