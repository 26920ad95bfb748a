// The rules that make the player play differently from other characters: automatic potions,
// refusal sounds with their repeat limits, item hooks, the death penalty, kill statistics, the
// per-difficulty caps, balance attributes, knockdown, the detour limit and boss music.
#include "Game/Characters/Player.h"

#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Environment/SectorEnvironmentManager.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Options/GameOptions.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/Jukebox.h"
#include "Engine/Sound/SoundPak.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Attributes/AttributePak.h"
#include "Game/Characters/Monster.h"
#include "Game/Characters/PathFollower.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"

#include <algorithm>

namespace GAME {

namespace {

// The comparison in UseAutomaticPotion is strict: with a maximum of 1000, a pool of 149 counts as
// low and one of 150 does not.
constexpr float kLowPoolFraction = 0.15f;
constexpr float kPotionFitLow = 0.8f;
constexpr float kPotionFitHigh = 1.2f;
constexpr uint32_t kTutorialInventoryFull = 33;
constexpr uint32_t kTutorialDeath = 23;
/// The player shrugs off a knockdown 15 points more readily than a monster (5).
constexpr float kKnockdownThreshold = 15.0f;
/// Bio attribute codes of the base speeds.
constexpr int32_t kBaseRunSpeed = 11;
constexpr int32_t kBaseAttackSpeed = 12;
constexpr int32_t kBaseCastSpeed = 13;
/// Bio attribute codes of the two maximum pools.
constexpr int32_t kMaxLifeCode = 4;
constexpr int32_t kMaxManaCode = 5;

} // namespace

// --- Automatic potions ---

int32_t Player::GetPotionState(int32_t kind) const {
    // The inventory hangs on the controller, so without one there is nothing to count and the
    // state is 0. UseAutomaticPotion goes on only with state 1.
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr) {
        return 0;
    }
    const PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
    if (inventory.CountPotions(kind) < 1) {
        return 4;
    }
    const int32_t total = inventory.GetPotionCooldownTotal(kind);
    const int32_t remaining = inventory.GetPotionCooldownRemaining(kind);
    if (total != 0 && 1.0f - static_cast<float>(remaining) / static_cast<float>(total) > 0.0f) {
        return 2;
    }
    return 1;
}

// Kind 0 stands for life and any other value for mana. A potion is chosen only after every test
// here has passed: the pool is low, the potion state is 1, the option is on, a controller exists
// and the hero can act.
void Player::UseAutomaticPotion(int32_t kind) {
    const float current = kind == 0 ? GetLife() : GetMana();
    const float maximum = GetAttribute(kind == 0 ? kMaxLifeCode : kMaxManaCode);
    // The maximum is tested first so that the division never meets a zero. With a maximum of 1000,
    // 400 gives 0.4 and ends the call, while 140 gives 0.14 and goes on.
    if (maximum > 0.0f && current / maximum >= kLowPoolFraction) {
        return;
    }
    if (GetPotionState(kind) != 1) {
        return;
    }
    if (!TheEngine().GetOptions().GetBool(OptionBool::kAutoPotion)) {
        return;
    }
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr || !CanAct()) {
        return;
    }
    controller->GetInventoryCtrl().ChoosePotion(kind, kPotionFitLow, kPotionFitHigh);
}

// --- Refusal sounds ---

void Player::PlayLockedSound(PlayerSound sound, PlayerRefusalSounds::Locked kind) {
    // On a machine that does not control this hero the call ends before refusals_ is touched, so
    // the repeat limits there do not move.
    if (!IsLocallyControlled()) {
        return;
    }
    SoundPak* pack = GetPlayerSound(sound);
    if (pack == nullptr || !refusals_.MayLockedSpeak(kind)) {
        return;
    }
    pack->Play(false, nullptr, 1.0f);
    // The line is marked only after it was played. A missing sound or a refusal by the limit
    // leaves the record as it was, so a silent attempt does not use up the next chance to speak.
    refusals_.MarkLockedSpoken(kind);
}

void Player::PlayLockedChestSound() {
    PlayLockedSound(PlayerSound::LockedChest, PlayerRefusalSounds::Locked::Chest);
}

void Player::PlayLockedShrineSound() {
    PlayLockedSound(PlayerSound::LockedShrine, PlayerRefusalSounds::Locked::Shrine);
}

void Player::PlayLockedDoorSound() {
    PlayLockedSound(PlayerSound::LockedDoor, PlayerRefusalSounds::Locked::Door);
}

// Works like PlayLockedSound, but the limit is asked and marked for the pair of line and skill id.
// The result is true only when the sound was started; the two callers below ignore it.
bool Player::PlaySkillRefusal(PlayerSound sound, PlayerRefusalSounds::Skill line, uint32_t skillId) {
    if (!IsLocallyControlled()) {
        return false;
    }
    SoundPak* pack = GetPlayerSound(sound);
    if (pack == nullptr || !refusals_.MaySkillSpeak(line, skillId)) {
        return false;
    }
    pack->Play(false, nullptr, 1.0f);
    refusals_.MarkSkillSpoken(line, skillId);
    return true;
}

void Player::PlayNotEnoughManaSound(uint32_t skillId) {
    PlaySkillRefusal(PlayerSound::NotEnoughMana, PlayerRefusalSounds::Skill::NotEnoughMana, skillId);
}

void Player::PlaySkillCooldownSound(uint32_t skillId) {
    PlaySkillRefusal(PlayerSound::SkillCooldown, PlayerRefusalSounds::Skill::Cooldown, skillId);
}

// Unlike the locked and skill lines this one does not consult refusals_, so each call for a
// locally controlled hero plays it if the sound exists.
void Player::PlayInventoryFullSound() {
    if (!IsLocallyControlled()) {
        return;
    }
    if (SoundPak* pack = GetPlayerSound(PlayerSound::InventoryFull)) {
        pack->Play(false, nullptr, 1.0f);
    }
}

void Player::ResetRefusalSounds() {
    refusals_.Reset();
}

// --- Items ---

void Player::ThrowItemFromHand(Actor& item) {
    Character::ThrowItemFromHand(item);
    // The type test guards the cast below: an actor that is not an Item is still thrown by the
    // base class but makes no drop sound.
    if (item.IsA<Item>()) {
        static_cast<Item&>(item).PlayDropSound();
    }
    savePending_ = true;
}

void Player::OnItemPickedUp(Actor& item) {
    // The item enters the inventory before the controller looks for a place for it. Without a
    // controller the method ends after this and the physics change, with no sound and no save
    // mark.
    GetInventory().AddItem(item.GetObjectId(), 0);
    // An empty pose copies no bones: only the item's pose adjustment and skinning are redone.
    item.ApplyPose(SkeletonPose{});
    item.SetPhysicsType(PhysicsType::RigidBody);
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr) {
        return;
    }
    // TakeItem returning false means that no place was found. The tutorial page, the drop and the
    // refusal sound below belong to that case alone.
    if (controller->TakeItem(item.GetObjectId())) {
        if (SoundPak* pack = GetPlayerSound(PlayerSound::PickUp)) {
            pack->Play(false, nullptr, 1.0f);
        }
        savePending_ = true;
        return;
    }
    TheGameEngine().UnlockTutorial(kTutorialInventoryFull, true);
    controller->DropItem(item.GetObjectId());
    PlayInventoryFullSound();
}

bool Player::ReceiveItem(Actor& item) {
    // A null function becomes an empty std::function, so ReceiveItemWith skips the preferred place
    // and goes straight to TakeItem.
    return ReceiveItemWith(item, nullptr);
}

bool Player::ReceiveItemInSack(Actor& item, float x, float y) {
    // The lambda captures by reference, which holds because ReceiveItemWith calls it before
    // returning and does not keep it. If the spot at x, y is refused, the item may still go
    // wherever TakeItem finds room.
    return ReceiveItemWith(item, [&](ControllerPlayer& controller) {
        return controller.GetInventoryCtrl().AddItemAt(Vec2{1.0f, 1.0f}, item.GetObjectId(), -1, x, y);
    });
}

bool Player::ReceiveItemInPlace(Actor& item, int32_t place) {
    return ReceiveItemWith(item, [&](ControllerPlayer& controller) {
        return controller.GetEquipmentCtrl().PlaceItem(place, item.GetObjectId());
    });
}

// False means only that the actor is not an Item and was left untouched. True means the item was
// dealt with, even if it ended on the ground, so a caller cannot read from it that the item was
// placed.
bool Player::ReceiveItemWith(Actor& item, const std::function<bool(ControllerPlayer&)>& place) {
    if (!item.IsA<Item>()) {
        return false;
    }
    item.ApplyPose(SkeletonPose{});
    item.SetPhysicsType(PhysicsType::RigidBody);
    const uint32_t id = item.GetObjectId();
    GetInventory().AddItem(id, 0);
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr) {
        // A hero driven from another machine carries it; its own machine places it.
        return true;
    }
    // Set before the placing is tried, so it holds for all three outcomes: the wished place,
    // another place, or the drop.
    savePending_ = true;
    // The order matters: an empty std::function throws when called, so it is tested first.
    // TakeItem runs only if there was no wished place or that place refused, so an item is not
    // placed twice.
    if ((place && place(*controller)) || controller->TakeItem(id)) {
        return true;
    }
    // With no room anywhere the item lands beside the hero instead of vanishing.
    controller->DropItem(id);
    PlayInventoryFullSound();
    return true;
}

void Player::OnItemRemoved(uint32_t itemId) {
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr) {
        return;
    }
    // The caller gives an id and not where the item lies, so both the equipment and the inventory
    // are told to let it go. RemoveItem needs a list to fill, but its contents are not used here.
    controller->GetEquipmentCtrl().UnequipItem(itemId);
    std::vector<uint32_t> stacked;
    controller->GetInventoryCtrl().RemoveItem(itemId, stacked);
    savePending_ = true;
}

// --- Death and kills ---

void Player::Die() {
    Character::Die();
    GameEngine& rules = TheGameEngine();
    // The penalty depends on the last attacker, which is read from the combat manager after the
    // base class has handled the death. A penalty of zero touches neither the experience nor the
    // statistics.
    const int32_t penalty = rules.ComputeDeathPenalty(*this, GetCombatManager().GetLastAttacker());
    if (penalty != 0) {
        GetExperienceControl().LoseExperience(static_cast<uint32_t>(penalty));
        GetPlayStats().OnExperienceLost(penalty);
    }
    if (IsLocalPlayer()) {
        rules.UnlockTutorial(kTutorialDeath, true);
        ++rules.GetHintState().deaths;
    }
}

void Player::RecordMonsterKill(uint32_t monsterId) {
    auto* monster = ObjectManager::Instance().GetObject<Monster>(monsterId);
    if (monster == nullptr) {
        return;
    }
    // Hits are counted on the one who takes them and credited to the killer.
    GetPlayStats().OnKill(monster->GetKillExperience(GetObjectId()), monster->GetPlayStats().GetNumHitsReceived());
}

void Player::OnCreatureDeath(const GameEvent_CreatureDeath& event) {
    // An id of 0 is turned away by itself, so a death without a killer cannot match this player
    // even if his own id were 0.
    if (event.killerId == 0 || event.killerId != GetObjectId()) {
        return;
    }
    auto* creature = ObjectManager::Instance().GetObject<Character>(event.deadId);
    if (creature == nullptr) {
        return;
    }
    // A creature's weight is its level times its pools; the heaviest of the difficulty is kept.
    const auto strength =
        SaturatingCast<uint32_t>(creature->GetAttribute(kMaxLifeCode) + creature->GetAttribute(kMaxManaCode));
    // A negative level is raised to 0 before the cast, since it would otherwise wrap to a huge
    // unsigned number and win every comparison.
    const auto level = static_cast<uint32_t>(std::max(creature->GetLevel(), 0));
    PlayStats& stats = GetPlayStats();
    // One factor is widened before multiplying, because level 100 with pools of 50,000,000 gives
    // 5,000,000,000, more than 32 bits hold.
    const uint64_t greatest =
        static_cast<uint64_t>(stats.GetGreatestMonsterKilledLevel()) * stats.GetGreatestMonsterKilledLifeAndMana();
    // A tie keeps the earlier creature. With a record of level 10 and pools of 3000, weight
    // 30,000, a level 20 creature with 1400 reaches 28,000 and changes nothing. Name, level and
    // pools are replaced together, as the next comparison multiplies the stored level and pools.
    if (greatest < static_cast<uint64_t>(strength) * level) {
        stats.SetGreatestMonsterKilledName(creature->GetDisplayName(false));
        stats.SetGreatestMonsterKilledLevel(level);
        stats.SetGreatestMonsterKilledLifeAndMana(strength);
    }
}

// --- Caps and balance ---

float Player::GetDefenseCap() const {
    return TheGameEngine().GetGameEngineTable().GetFloatAt("playerDefenseCap",
                                                           static_cast<uint32_t>(CurrentDifficulty()), 0.0f);
}

// The table holds both limits as percentages of the hero's base value, one entry per difficulty.
// With limits of 50 and 200 and a base of 1.2 the result stays within 0.6 and 2.4, so 3.0 becomes
// 2.4 and 0.4 becomes 0.6.
float Player::CapSpeed(float value, const char* minKey, const char* maxKey, int32_t baseStat) const {
    const LoadTable& table = TheGameEngine().GetGameEngineTable();
    const auto difficulty = static_cast<uint32_t>(CurrentDifficulty());
    const float low = table.GetFloatAt(minKey, difficulty, 0.0f);
    const float high = table.GetFloatAt(maxKey, difficulty, 0.0f);
    // Both limits must be positive, or the value passes unchanged. The negated form also turns
    // away a NaN, which a plain test for zero or less would let through.
    if (!(low > 0.0f) || !(high > 0.0f)) {
        return value;
    }
    const float base = GetBio().GetBioStore().GetBaseValue(baseStat);
    // The upper limit is applied last, so it wins if the table has a lower limit above the upper
    // one.
    return std::min(std::max(value, low * 0.01f * base), high * 0.01f * base);
}

float Player::CapRunSpeed(float speed) const {
    return CapSpeed(speed, "playerRunSpeedCapMin", "playerRunSpeedCapMax", kBaseRunSpeed);
}

float Player::CapSpellCastSpeed(float speed) const {
    return CapSpeed(speed, "playerSpellCastSpeedCapMin", "playerSpellCastSpeedCapMax", kBaseCastSpeed);
}

float Player::CapAttackSpeed(float speed) const {
    return CapSpeed(speed, "playerAttackSpeedCapMin", "playerAttackSpeedCapMax", kBaseAttackSpeed);
}

namespace {

// Serves the six balance methods below. The level goes out through the reference, with a negative
// one raised to 0 before the cast; a null result means there are no attributes to apply.
const AttributePak* PlayerBalance(uint32_t& level) {
    const GameEngine& rules = TheGameEngine();
    level = static_cast<uint32_t>(std::max(0, rules.GetBalanceLevel()));
    return rules.GetPlayerAttributePak();
}

} // namespace

void Player::ApplyBalanceCharAttributes(CharacterStats& stats) {
    uint32_t level = 0;
    // The call in the condition also fills in level, so level is valid by the time the body reads
    // it. The other five methods follow the same pattern with their own pak call.
    if (const AttributePak* pak = PlayerBalance(level)) {
        pak->ApplyCharAttributes(stats, level);
    }
}

void Player::ApplyBalanceSkillAttributes(SkillAttributeAccumulator& accumulator) {
    uint32_t level = 0;
    if (const AttributePak* pak = PlayerBalance(level)) {
        pak->ApplySkillAttributes(accumulator, level);
    }
}

void Player::ApplyBalanceDefenseAttributes(CombatAttributeAccumulator& accumulator) {
    uint32_t level = 0;
    if (const AttributePak* pak = PlayerBalance(level)) {
        pak->ApplyDefense(accumulator, level);
    }
}

void Player::ApplyBalanceDamageAttributes(CombatAttributeAccumulator& accumulator) {
    uint32_t level = 0;
    if (const AttributePak* pak = PlayerBalance(level)) {
        pak->ApplyDamage(accumulator, level);
    }
}

void Player::ApplyBalanceModifierAttributes(CombatAttributeAccumulator& accumulator) {
    uint32_t level = 0;
    if (const AttributePak* pak = PlayerBalance(level)) {
        pak->ApplyDamageModifiers(accumulator, level);
    }
}

void Player::ApplyBalanceRetaliationAttributes(CombatAttributeAccumulator& accumulator) {
    uint32_t level = 0;
    if (const AttributePak* pak = PlayerBalance(level)) {
        pak->ApplyRetaliation(accumulator, level);
    }
}

int32_t Player::ComputeKnockdownTime(float a, float b, float c, float d) {
    const float ratio = a / b;
    const float factor = 1.0f - 0.01f * c;
    // With a 300, b 1000 and c 20 the right side is 0.3 * 100 * 0.8 = 24. A d of 10 gives 25 and
    // no knockdown; a d of 5 gives 20, and the time becomes (0.9 + 1000) * 0.8, about 800.
    if (d + kKnockdownThreshold >= ratio * 100.0f * factor) {
        return 0;
    }
    return SaturatingCast<int32_t>((ratio * 3.0f + 1000.0f) * factor);
}

bool Player::IsReachable(const WorldVec3& point, float tolerance) {
    // The path is worked out from where the hero stands at the call, so the answer for the same
    // point can change as he moves.
    return GetPathFollower().PrecomputePath(GetPosition(), point, maxMoveRatio_);
}

// --- Boss music ---

void Player::RequestMonsterMusic(uint32_t monsterId, const std::string& musicRecord) {
    // Stored before the early return below, since UpdateMonsterMusic clears the request each time
    // and an unchanged theme must be asked for again to count as wanted. Of several requests
    // between two updates the last one stands.
    requestedBossMusic_ = musicRecord;
    // A theme that was already requested before the last update does not set the jukebox ids
    // again, even if another monster asks for it.
    if (musicRecord == lastBossMusic_) {
        return;
    }
    if (Jukebox::Exists()) {
        Jukebox::Get().SetBossId(monsterId);
        Jukebox::Get().SetPlayerId(GetObjectId());
    }
}

void Player::UpdateMonsterMusic() {
    if (!Jukebox::Exists()) {
        // The request is handed over and cleared even without a jukebox, so an old one cannot
        // start a theme later.
        lastBossMusic_ = requestedBossMusic_;
        requestedBossMusic_.clear();
        return;
    }
    Jukebox& jukebox = Jukebox::Get();
    const SectorEnvironmentManager* environment = TheEngine().GetEnvironmentManager();
    // Without an environment manager the hero counts as outside a boss area, where no theme is
    // started from silence.
    const bool inBossSector = environment != nullptr && environment->IsInBossArea();
    if (inBossSector) {
        // A fallen hero starts no theme: it would play the hero's death ending again and again
        // while the boss stands near.
        if (!jukebox.HasBossMusic() && !requestedBossMusic_.empty() && CanAct()) {
            // Reached only when no boss music is on, so inside the area a running theme is neither
            // replaced by another request nor ended by a missing one.
            jukebox.ReleaseMusicSessions();
            jukebox.PlayBossMusic(requestedBossMusic_);
        }
    } else if (jukebox.HasBossMusic()) {
        // Outside the area, running boss music lasts only as long as it is requested: the first
        // update without a request leaves it.
        if (requestedBossMusic_.empty()) {
            jukebox.LeaveBossMusic();
        } else {
            jukebox.PlayBossMusic(requestedBossMusic_);
        }
    }
    // The copy must come before the clearing, or RequestMonsterMusic would have nothing to compare
    // the next request with.
    lastBossMusic_ = requestedBossMusic_;
    requestedBossMusic_.clear();
}

} // namespace GAME
