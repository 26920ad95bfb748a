/*
 * Sets up a player from its record and keeps it running each frame. Load creates sounds, skills,
 * light and a stub controller; SetLocallyControlled swaps that controller for the full one, and
 * InitialUpdate settles life state, light and skin. Sounds, light and controller are held as
 * object ids and looked up at each use, so one that is gone is simply skipped. Texture changes and
 * quest events only raise flags, which Update later turns into saves.
 */
#include "Game/Characters/Player.h"

#include "Engine/Animation/AnimationSet.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/TheEngine.h"
#include "Engine/Entities/Light.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Records/RecordKeys.h"
#include "Engine/Sound/SoundPak.h"
#include "Engine/Text/LocalizationManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/AI/ControllerBaseCharacter.h"
#include "Game/AI/ControllerCharacter.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Characters/PlayerReplicationRecord.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/InventorySack.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Items/Weapon.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PartyManager.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Random/CRandom.h"
#include "Utility/Strings/Strings.h"

namespace GAME {

GAME_REGISTER_CLASS(Player, Character);

namespace {

/// The record keys of the refusal-sound packs, in the order of PlayerSound.
constexpr std::array<const char*, static_cast<size_t>(PlayerSound::Count)> kSoundKeys = {
    "inventoryFullSound",     "pickUpSoundName",    "lockedChestSound",      "lockedShrineSound",  "lockedDoorSound",
    "lockedQuestObjectSound", "notEnoughManaSound", "invalidEquipmentSound", "skillCooldownSound",
};

/// The animation kind of the attack shown in the character statistics window.
constexpr int kAttackAnimationKind = 16;
/// The tutorial pages the player unlocks.
constexpr uint32_t kTutorialWeaponSet = 17;
constexpr uint32_t kTutorialLevelEight = 20;
constexpr int32_t kTutorialLevel = 8;
/// The light hangs above the hero's head.
constexpr float kLightHeight = 5.0f;

} // namespace

Player::Player() : playerName_(L"Halvorin") {
    questCompleteHandler_.SetOwner(this);
    questUpdateHandler_.SetOwner(this);
    creatureDeathHandler_.SetOwner(this);
    hotSlots_.SetOwner(this);
    SetPathMass(kPathMass);
    SetRecordDefaults(RecordKeys(), *this);
}

Player::~Player() {
    ObjectManager& objects = ObjectManager::Instance();
    // Only the player knows its preview copy, so the copy goes with it.
    DestroyPreview();
    // Load created these packs and the player holds just their ids, so they are destroyed here; an
    // id that finds no object is passed over.
    for (uint32_t& id : sounds_) {
        if (Object* sound = objects.GetObject(id)) {
            objects.DestroyObject(sound, __FILE__, __LINE__);
        }
        id = 0;
    }
    // Nothing may reach the player while its parts go.
    questCompleteHandler_.SetOwner(nullptr);
    questUpdateHandler_.SetOwner(nullptr);
    creatureDeathHandler_.SetOwner(nullptr);
}

// The table is static, so the returned span stays valid after the call.
std::span<const RecordKey<Player>> Player::RecordKeys() {
    static constexpr RecordKey<Player> kKeys[] = {
        {"maxMoveToRatio", &Player::maxMoveRatio_, 0.0f},
    };
    return kKeys;
}

namespace {

/// What a player's load reads into its members and its idle timer beside the character's keys.
void DescribePlayerKeys(std::vector<RecordKeyRead>& reads) {
    DescribeRecordKeys(Player::RecordKeys(), reads);
    DescribeRecordKeys(LongIdleTimer::RecordKeys(), reads);
}

} // namespace

GAME_REGISTER_RECORD_KEYS(Player, DescribePlayerKeys);

void Player::Load(const LoadTable& record) {
    Character::Load(record);
    // A team already set by the base load is kept; the human team is only the fallback.
    if (!GetTeam().IsSet()) {
        SetTeam(TeamRelation::HumanTeam());
    }
    ObjectManager& objects = ObjectManager::Instance();
    for (size_t i = 0; i < sounds_.size(); ++i) {
        // The key list and the sound array share one index, so both must follow the order of
        // PlayerSound. A missing name leaves that slot without a pack.
        const std::string name = record.GetString(kSoundKeys[i], "");
        if (name.empty()) {
            continue;
        }
        if (auto* pack = objects.CreateObjectFromFile<SoundPak>(name)) {
            sounds_[i] = pack->GetObjectId();
        }
    }
    longIdle_.Load(record);
    SkillManager& skills = GetSkillManager();
    skills.CreateDefaultSkills();
    // Adds the difference, so the purse ends at the record's amount however often the record is
    // loaded: with 100 in the record, a purse of 30 gains 70 and one of 250 loses 150.
    AddMoney(static_cast<int64_t>(record.GetInt("defaultGold", 0)) - GetMoney());
    // Keys count from 1, as in skillTree1, and a gap in the numbering does not stop the later
    // trees from loading.
    for (int tree = 1; tree <= kSkillTreeCount; ++tree) {
        const std::string name = record.GetString("skillTree" + std::to_string(tree), "");
        if (!name.empty()) {
            skills.LoadSkillTree(name, kSkillTreeEntries);
        }
    }
    SetWeaponStyle(0);
    hotSlots_.EnsureDefaults();

    const std::string lightName = record.GetString("playerLight", "");
    if (!lightName.empty()) {
        if (auto* light = objects.CreateObjectFromFile<Light>(lightName)) {
            // Only the id is kept for now; InitialUpdate attaches or disables the light once it is
            // known who controls the player.
            lightId_ = light->GetObjectId();
            light->SetCharacterLight(true);
        }
    }
    record.GetStringArray("playerTextures", playerTextures_);
    ReadRecordKeys(RecordKeys(), record, *this);
    // Each player starts with the stub, and SetLocallyControlled replaces it.
    CreateController(kStubControllerRecord);
}

void Player::PreloadResources(bool withTextures) {
    Character::PreloadResources(withTextures);
    for (size_t i = 0; i < sounds_.size(); ++i) {
        // Slots whose record named no pack give null and are skipped.
        if (SoundPak* pack = GetPlayerSound(static_cast<PlayerSound>(i))) {
            pack->RequestLoad(0);
        }
    }
}

// Links both ways: the player stores the controller's id and the controller gets the player as
// parent. An existing controller is not destroyed here, so a caller replacing one must do that
// first. When creation fails, the player's controller id stays as it was.
void Player::CreateController(const char* recordName) {
    ObjectManager& objects = ObjectManager::Instance();
    if (auto* controller = objects.CreateObjectFromFile<ControllerBaseCharacter>(recordName)) {
        SetControllerId(controller->GetObjectId());
        controller->SetParentId(GetObjectId());
    }
}

void Player::SetLocallyControlled(bool on) {
    Character::SetLocallyControlled(on);
    ObjectManager& objects = ObjectManager::Instance();
    if (Object* old = objects.GetObject(GetControllerId())) {
        objects.DestroyObject(old, __FILE__, __LINE__);
    }
    // Cleared before the new one is made, so that a failed creation leaves no id of the destroyed
    // controller behind.
    SetControllerId(0);
    CreateController(on ? kControllerRecord : kStubControllerRecord);
    if (on) {
        GetSkillManager().CreateSkillServices();
    }
}

void Player::InitialUpdate() {
    Character::InitialUpdate();
    longIdle_.Start();
    // A player controlled elsewhere is set alive at once; a locally controlled one keeps its life
    // state here.
    if (!IsLocallyControlled()) {
        SetLifeState(LifeState::Alive);
    }
    if (auto* light = ObjectManager::Instance().GetObject<Light>(lightId_)) {
        if (IsLocallyControlled()) {
            AttachEntity(light, Coords::FromTranslation(Vec3(0.0f, kLightHeight, 0.0f)), {});
        } else {
            // Just the locally controlled hero carries its light; those of other players are
            // switched off.
            light->Disable();
        }
    }
    ApplyPlayerTexture();
}

bool Player::IsLocalPlayer() const {
    // The test for 0 keeps a player without an id from matching a game that has no local player.
    // This asks the game who is local, while IsLocallyControlled reads the player's own setting.
    return GetObjectId() != 0 && TheGameEngine().GetLocalPlayerId() == GetObjectId();
}

int32_t Player::CurrentDifficulty() const {
    const int32_t difficulty = TheGameEngine().GetDifficulty();
    // A value out of range becomes 0 instead of the nearest limit, so the result can index
    // anything with kDifficultyCount entries.
    return difficulty < 0 || difficulty >= kDifficultyCount ? 0 : difficulty;
}

void Player::Update(int elapsedMs) {
    Character::Update(elapsedMs);
    const bool local = IsLocalPlayer();
    if (local) {
        UseAutomaticPotion(0);
        UseAutomaticPotion(1);
        if (GetLevel() == kTutorialLevel) {
            TheGameEngine().UnlockTutorial(kTutorialLevelEight, true);
        }
        if (World* world = TheEngine().GetWorld()) {
            world->RevealFogOfWar(GetCoords().GetOrigin());
        }
    }
    hotSlots_.Update(elapsedMs);

    // The minor team is the party's key: the party id, or the player's own id in no party.
    const PartyManager* parties = TheGameEngine().GetPartyManager();
    const uint32_t teamKey = parties != nullptr ? parties->GetPartyIdOrSelf(GetObjectId()) : GetObjectId();
    // Set anew each frame, so joining or leaving a party takes effect at the next update. Players
    // 42 and 43 in party 7 both get minor team 7; alone, player 42 gets 42.
    SetTeam(TeamRelation::MakeTeam(static_cast<int32_t>(TeamMajor::Human), static_cast<int32_t>(teamKey)));

    // A hero resting in its long idle, out of combat, regenerates life faster.
    GetBio().SetAcceleratedRegen(GetActionState() == ActionState::LongIdle && !GetCombatManager().IsInCombat());
    longIdle_.Update(GetActionState() == ActionState::Idle, elapsedMs);
    MergePendingTokens();

    // Running out raises the same flag as a texture change, so both kinds of save go through the
    // one block below.
    autosaveCountdownMs_ -= elapsedMs;
    if (autosaveCountdownMs_ < 0) {
        savePending_ = true;
    }

    // The statistics window shows the block chance of the shield in hand.
    if (const auto* shield = ObjectManager::Instance().GetObject<WeaponArmor_Shield>(
            GetCombatManager().GetEquipManager().GetShieldId())) {
        GetPlayStats().SetShieldBlockChance(shield->GetBlockChance());
    } else {
        GetPlayStats().ClearShieldBlockChance();
    }

    if (savePending_) {
        // No save while a trade window is open: the offered items are in neither save nor sacks.
        if (IsLocallyControlled() && TheGameEngine().IsAutoSaveAllowed()) {
            TheGameEngine().SavePlayer();
        }
        // Restarted with every handled request, so a save caused by a texture change also puts the
        // next timed one off by a full interval. This happens even when saving is not allowed, and
        // the next attempt then waits for the timer or another change.
        autosaveCountdownMs_ = kAutosaveIntervalMs;
        savePending_ = false;
    }
    // Several quest events within one frame lead to a single save.
    if (questSaveRequested_) {
        questSaveRequested_ = false;
        if (IsLocallyControlled()) {
            TheGameEngine().SaveQuests(questSaveFlag_ ? 1 : 0);
        }
    }
    if (local) {
        UpdateMonsterMusic();
    }
    if (IsLocallyControlled()) {
        refusals_.Update(elapsedMs);
    }
    if (previewRegion_ != nullptr && previewSettleCount_ < kPreviewSettleUpdates) {
        // The preview region holds only the copy: settling it is the copy's own update.
        if (Player* copy = GetPreviewActor()) {
            // Uses fixed steps of 15 ms instead of the frame time, so the copy settles by the same
            // amount at any frame rate.
            copy->UpdateHierarchy(15);
        }
        // Counted even while no copy exists; at the limit the preview is left alone.
        ++previewSettleCount_;
    }
    if (local) {
        HintState& hints = gGameEngine->GetHintState();
        hints.masteryPointsSpent = GetSkillManager().SumMasterySkillLevels();
        // The skills a hero has from the start are none he learnt: a tip to put a learnt skill on
        // the bar would otherwise come before any was learnt.
        hints.skillPointsSpent =
            GetSkillManager().SumOtherSkillLevels() - GetSkillManager().SumGrantedOtherSkillLevels();
        if (!hotSlots_.IsDefaultLayout()) {
            // Only ever raised here: putting the default layout back does not lower the hint
            // again.
            hints.hotSlotsChanged = true;
        }
    }
}

// --- Identity and settings ---

void Player::SetArchetype(const std::string& archetype) {
    // The names must match exactly, including case; anything else gives -1.
    if (archetype == "Warrior") {
        archetype_ = 0;
    } else if (archetype == "Archer") {
        archetype_ = 1;
    } else if (archetype == "Sorceress") {
        archetype_ = 2;
    } else {
        archetype_ = -1;
    }
}

void Player::SetActiveWeaponSet(int32_t set) {
    // Stored before the controller is looked up, so the choice is kept even when there is no
    // controller to act on it.
    activeWeaponSet_ = set;
    auto* controller = ObjectManager::Instance().GetObject<ControllerCharacter>(GetControllerId());
    if (controller == nullptr) {
        return;
    }
    TheGameEngine().UnlockTutorial(kTutorialWeaponSet, true);
    // Set 1 is the alternate one; any other number selects the main set.
    controller->GetEquipmentCtrl().SetUseAlternate(set == 1);
}

uint32_t Player::GetPartyId() const {
    const PartyManager* parties = TheGameEngine().GetPartyManager();
    // Gives 0 without a party manager, unlike the team key in Update, which falls back to the
    // player's own id.
    return parties != nullptr ? static_cast<uint32_t>(parties->GetPartyId(GetObjectId())) : 0;
}

void Player::SetPlayerTexture(int32_t index) {
    // The list must not be empty here, as the last index would be -1 and the clamp limits would
    // cross. With three textures, index 5 picks the third and -1 the first; with none, the current
    // skin is applied again.
    if (!playerTextures_.empty()) {
        const int32_t last = static_cast<int32_t>(playerTextures_.size()) - 1;
        playerTexture_ = playerTextures_[static_cast<size_t>(std::clamp(index, 0, last))];
    }
    ApplyPlayerTexture();
}

void Player::SetPlayerTextureName(const std::string& name) {
    playerTexture_ = name;
    ApplyPlayerTexture();
}

void Player::ApplyPlayerTexture() {
    // With no name chosen, the figure keeps the skin it has and no save is requested.
    if (playerTexture_.empty()) {
        return;
    }
    // The chain is short (the copy, at most its own copy), but a broken link must not loop.
    Player* player = this;
    for (int depth = 0; player != nullptr && depth < 4; ++depth) {
        player->playerTexture_ = playerTexture_;
        // The skin is the figure's own from now on, so that a garment taken off gives it back.
        player->SetOwnBaseTexture(playerTexture_);
        player->SetBaseTexture(playerTexture_);
        // The new skin reaches the save through the next Update, not from here.
        player->savePending_ = true;
        player = player->GetPreviewActor();
    }
}

void Player::StopControllerAction() {
    // The typed lookup gives null for any other kind of controller, and then nothing happens.
    if (auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId())) {
        controller->ResetToIdle();
    }
}

bool Player::HasItemInSacks(uint32_t itemId) const {
    const auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr) {
        return false;
    }
    const PlayerInventoryCtrl& inventory = controller->GetInventoryCtrl();
    // Searches the sacks alone, so an item that is worn and in no sack gives false.
    for (size_t i = 0; i < inventory.GetSackCount(); ++i) {
        const InventorySack* sack = inventory.GetSack(static_cast<int32_t>(i));
        if (sack != nullptr && sack->Contains(itemId)) {
            return true;
        }
    }
    return false;
}

bool Player::CanEquipItem(uint32_t itemId) const {
    const auto* controller = ObjectManager::Instance().GetObject<ControllerCharacter>(GetControllerId());
    // Without a character controller there is no equipment to ask, so the answer is no.
    return controller != nullptr && controller->GetEquipmentCtrl().CanEquipItem(itemId);
}

// --- Texts ---

std::string Player::GetClassTag() const {
    const std::vector<int32_t> masteries = GetMasteryIndices();
    if (masteries.empty()) {
        return {};
    }
    // Ten trees can be loaded but the table has eight rows; more than two masteries take the
    // first two.
    const int32_t first = masteries[0];
    // A single mastery stands for both parts: a list of just 3 asks for the pair 3 and 3, while 1,
    // 4 and 6 ask for 1 and 4.
    const int32_t second = masteries.size() >= 2 ? masteries[1] : masteries[0];
    return std::string(GameEngine::GetClassTag(first, second));
}

std::wstring Player::GetClassName() const {
    const std::string tag = GetClassTag();
    if (tag.empty()) {
        return {};
    }
    LocalizationManager& texts = LocalizationManager::Instance();
    return texts.Format("SimpleStringFormat", tag);
}

std::wstring Player::GetDisplayName(bool flag) const {
    return playerName_ + L" - " + GetClassName() + L" (" + std::to_wstring(GetLevel()) + L")";
}

std::wstring Player::GetNameWithClass() const {
    const std::wstring className = GetClassName();
    // Without a mastery the class name is empty, so the separator is left out as well.
    return className.empty() ? playerName_ : playerName_ + L" ~ " + className;
}

std::string Player::GetNameAndLevelText() const {
    const std::wstring level = LocalizationManager::Instance().Format("tagCharLevel", GetLevel());
    std::string text = ToNarrowString(playerName_ + L" " + level);
    // Cut after narrowing, so the limit counts narrow characters. The level stands last and is the
    // first to be lost with a very long name.
    if (text.size() > 255) {
        text.resize(255);
    }
    return text;
}

std::wstring Player::GetMenuDescription() const {
    LocalizationManager& texts = LocalizationManager::Instance();
    return texts.LookupTag("MenuName") + playerName_ + L"^n" + texts.Format("MenuLevel", GetLevel());
}

float Player::GetAttackAnimationLength() const {
    // Prefers the set for style 0 whatever the hero holds, then the current set; with neither, the
    // length is 1.
    AnimationSet* set = GetAnimationSetForStyle(0);
    if (set == nullptr) {
        set = GetAnimationSet();
    }
    return set != nullptr ? set->GetAnimationLength(kAttackAnimationKind) : 1.0f;
}

// --- Events ---

void Player::OnQuestComplete(const GameEvent_QuestComplete& event) {
    // Only asks for the save, so the event itself never waits for a file; the flag for SaveQuests
    // stays as the last quest update left it.
    questSaveRequested_ = true;
}

void Player::OnQuestUpdate(const GameEvent_QuestUpdate& event) {
    questSaveRequested_ = true;
    questSaveFlag_ = event.flag != 0;
}

SoundPak* Player::GetPlayerSound(PlayerSound sound) const {
    // The value is used directly as an index, so it must be below PlayerSound::Count. The result
    // is null for a sound the record did not name, and callers have to check for that.
    return ObjectManager::Instance().GetObject<SoundPak>(sounds_[static_cast<size_t>(sound)]);
}

} // namespace GAME
