/*
 * Carries out quest trigger actions that give money, attribute or skill points, experience, items
 * and tokens, or take tokens and items away. The rewards hold three values and use the one for the
 * current difficulty, pick a recipient, hand the reward over and then announce it through a banner
 * event and, when tagged, a reward event. Their streaming handles an action's own fields first and
 * the shared announcement fields after them. Token and removal actions work on the local player
 * and announce nothing.
 */
#include "Game/Quests/RewardActions.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/EventManager.h"
#include "Engine/Core/GameEvents.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/LoadTable.h"
#include "Engine/Sound/SoundManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/Player.h"
#include "Game/Items/Item.h"
#include "Game/Items/LootTables.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestParty.h"
#include "Game/Quests/TriggerMarkup.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Unicode.h"

namespace GAME {

namespace {

using TriggerMarkup::Bold;
using TriggerMarkup::Marked;
using TriggerMarkup::RecordLabel;

// Clamped because the result indexes three-entry arrays directly; a difficulty of 5 uses entry 2.
int Difficulty() {
    return std::clamp(TheGameEngine().GetDifficulty(), 0, 2);
}

/// The quest of the step that owns the action's trigger; the null id without one.
UniqueId QuestIdOf(const TriggerAction& action) {
    // Climbs from action to trigger to step. The cast gives null when the trigger has no owner or
    // one that is not a QuestStep.
    const Trigger* trigger = action.GetOwner();
    const auto* step = trigger != nullptr ? dynamic_cast<const QuestStep*>(trigger->GetOwner()) : nullptr;
    return step != nullptr ? step->GetQuest().GetQuestId() : UniqueId();
}

/// Rewards go to the player who earned them: a kill's target may be a pet or a monster, and
/// then the local player is rewarded instead.
Character* Recipient(uint32_t target) {
    ObjectManager& objects = ObjectManager::Instance();
    if (target != 0 && objects.GetObject<Player>(target) != nullptr) {
        return objects.GetObject<Character>(target);
    }
    return objects.GetObject<Character>(QuestLocalPlayerId());
}

// Returns null without a local player or without a controller; *player is set in both cases, so it
// may be valid beside a null result.
ControllerPlayer* LocalController(Player** player) {
    ObjectManager& objects = ObjectManager::Instance();
    *player = objects.GetObject<Player>(QuestLocalPlayerId());
    return *player != nullptr ? objects.GetObject<ControllerPlayer>((*player)->GetControllerId()) : nullptr;
}

// Builds one key per tier: "skillAmount" gives skillAmount[0], skillAmount[1] and skillAmount[2].
// Data stored under these names depends on the pattern staying the same.
void StreamTiers(IOStream& stream, const char* stem, std::array<int32_t, 3>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        stream.StreamInt32(std::string(stem) + "[" + std::to_string(i) + "]", values[i]);
    }
}

std::string TiersText(const std::array<int32_t, 3>& values) {
    return std::to_string(values[0]) + "," + std::to_string(values[1]) + "," + std::to_string(values[2]);
}

} // namespace

// A loot table is rolled for the item's names, and the temporary table object is destroyed
// afterwards; any other record is the item itself. If the table object cannot be created, info is
// left as it came, which is why Action_GiveItem checks baseName.
void ResolveItem(const std::string& record, ItemReplicaInfo& info) {
    const LoadTable& table = ObjectManager::Instance().GetLoadTable(record);
    const std::string className = table.GetString("Class", "");
    if (className == "LootMasterTable" || className == "LootItemTable_FixedWeight" ||
        className == "LootItemTable_DynWeight") {
        if (auto* loot = ObjectManager::Instance().CreateObjectFromFile<LootBase>(record)) {
            int32_t depth = 1;
            loot->GenerateItem(info.baseName, info.prefixName, info.suffixName, gGameEngine->GetRandom(), depth);
            ObjectManager::Instance().DestroyObject(loot);
        }
        return;
    }
    info.baseName = record;
}

// ---------------------------------------------------------------------------------------------
// Announcing rewards

void ActionRewardInterface::ShowReward(const UniqueId& questId, int32_t region, const std::string& locationTag,
                                       const std::string& titleTag) {
    // Region 0 marks a reward that is given silently: no banner and no reward event.
    if (region == 0) {
        return;
    }
    const std::wstring text = GetRewardText();
    GameEvent_ShowTextBanner banner;
    banner.text = text;
    EventManager::Instance()->SendEvent(banner, "GameEvent_ShowTextBanner");
    // The banner needs only the region; the reward event needs both tags as well, so a reward
    // lacking one is shown but not sent on.
    if (!locationTag.empty() && !titleTag.empty()) {
        GameEvent_Reward reward;
        reward.replay = 0;
        reward.questId = questId;
        reward.region = region;
        reward.locationTag = locationTag;
        reward.titleTag = titleTag;
        reward.text = text;
        EventManager::Instance()->SendEvent(reward, "GameEvent_Reward");
    }
}

void ActionRewardInterface::StreamRewardDefinition(IOStream& stream) {
    stream.StreamInt32("region", region_);
    stream.StreamString("locationTag", locationTag_);
    stream.StreamString("titleTag", titleTag_);
}

void ActionRewardInterface::Announce(const TriggerAction& action) {
    ShowReward(QuestIdOf(action), region_, locationTag_, titleTag_);
}

// ---------------------------------------------------------------------------------------------
// Amounts

AmountRewardAction::AmountRewardAction(uint32_t id, const char* amountKey, const char* rewardTag)
    : TriggerAction(id), amountKey_(amountKey), rewardTag_(rewardTag) {}

int32_t AmountRewardAction::GetAmount(int difficulty) const {
    return amounts_[static_cast<size_t>(std::clamp(difficulty, 0, 2))];
}

void AmountRewardAction::StreamKindDefinition(IOStream& stream) {
    StreamTiers(stream, amountKey_, amounts_);
    StreamRewardDefinition(stream);
}

std::string AmountRewardAction::AmountsText() const {
    return TiersText(amounts_);
}

// Shared by the amount kinds; Give is the step each of them fills in. Without a recipient nothing
// is announced either.
void AmountRewardAction::Execute(uint32_t target, bool) {
    Character* recipient = Recipient(target);
    if (recipient == nullptr) {
        return;
    }
    Give(*recipient, GetAmount(Difficulty()));
    Announce(*this);
}

// The number is followed by the localized reward name, so 500 gives "500 " and then the text found
// for rewardTag_. It picks the amount the same way as Execute, which keeps the text in step with
// what was given.
std::wstring AmountRewardAction::GetRewardText() {
    return Utf8ToWide(std::to_string(GetAmount(Difficulty())) + " ") +
           LocalizationManager::Instance().Format("SimpleStringFormat", std::string(rewardTag_));
}

// Lists all three tiers, as in 100,200,300, and returns a reference to a member that the next call
// overwrites.
const std::string& Action_GiveMoney::BuildDescription() {
    description_ = "Give Player " + Bold(AmountsText()) + " gold";
    return description_;
}

void Action_GiveMoney::Give(Character& recipient, int32_t amount) {
    recipient.AddMoney(amount);
}

const std::string& Action_GiveAttributePoints::BuildDescription() {
    description_ = "Give Player " + Bold(AmountsText()) + " attribute points";
    return description_;
}

void Action_GiveAttributePoints::Give(Character& recipient, int32_t amount) {
    recipient.AddAttributePoints(amount);
}

const std::string& Action_GiveExp::BuildDescription() {
    description_ = "Give Player " + Bold(AmountsText()) + " Experience";
    return description_;
}

void Action_GiveExp::Give(Character& recipient, int32_t amount) {
    // Negative amounts become 0 before the cast: -5 taken as unsigned would be 4294967291 points.
    recipient.AddExperience(static_cast<uint32_t>(std::max(0, amount)), false);
}

// ---------------------------------------------------------------------------------------------
// Skill points

const std::string& Action_GiveSkillPoints::BuildDescription() {
    description_ = "Give Player " + Bold(TiersText(amounts_)) + " skill points";
    if (!skill_.empty()) {
        description_ += " to " + Bold(RecordLabel(skill_));
    }
    return description_;
}

void Action_GiveSkillPoints::StreamKindDefinition(IOStream& stream) {
    StreamTiers(stream, "skillAmount", amounts_);
    stream.StreamString("skill", skill_);
    StreamRewardDefinition(stream);
}

void Action_GiveSkillPoints::Execute(uint32_t target, bool) {
    const int32_t amount = amounts_[static_cast<size_t>(Difficulty())];
    // A zero for this difficulty means no reward here: nothing is given, sent or announced.
    if (amount == 0) {
        return;
    }
    Character* recipient = Recipient(target);
    if (recipient == nullptr) {
        return;
    }
    if (!skill_.empty()) {
        SkillManager& skills = recipient->GetSkillManager();
        // Id 0 stands for a skill the manager does not find, and no levels are added then.
        if (const uint32_t skillId = skills.GetSkillIdByName(skill_); skillId != 0) {
            skills.AddSkillLevels(skillId, amount);
        }
    } else {
        // Only free points send GameEvent_PlayerSkillUp from here; levels added to a named skill
        // do not.
        recipient->AddSkillPoints(amount);
        GameEvent_PlayerSkillUp event;
        event.characterId = recipient->GetObjectId();
        EventManager::Instance()->SendEvent(event, "GameEvent_PlayerSkillUp");
    }
    Announce(*this);
}

std::wstring Action_GiveSkillPoints::GetRewardText() {
    // A named skill is announced by its display name alone, without the number of levels; free
    // points show the number first.
    if (!skill_.empty()) {
        skillDisplayTag_ = ObjectManager::Instance().GetLoadTable(skill_).GetString("skillDisplayName", "");
        return LocalizationManager::Instance().Format("SimpleStringFormat", skillDisplayTag_);
    }
    return Utf8ToWide(std::to_string(amounts_[static_cast<size_t>(Difficulty())]) + " ") +
           LocalizationManager::Instance().Format("SimpleStringFormat", std::string("tagRewardSkill"));
}

// ---------------------------------------------------------------------------------------------
// Items

const std::string& Action_GiveItem::BuildDescription() {
    description_ = "Give Player Item " +
                   Bold(RecordLabel(items_[0]) + "," + RecordLabel(items_[1]) + "," + RecordLabel(items_[2]));
    return description_;
}

void Action_GiveItem::StreamKindDefinition(IOStream& stream) {
    for (size_t i = 0; i < items_.size(); ++i) {
        stream.StreamString("item[" + std::to_string(i) + "]", items_[i]);
    }
    StreamRewardDefinition(stream);
}

// Resolves the item, makes a short-lived preview for its name, then has the game engine create the
// real one from the same info. Nothing is given when the tier has no record, no base name comes
// out, or the preview fails.
void Action_GiveItem::Execute(uint32_t target, bool) {
    const std::string& record = items_[static_cast<size_t>(Difficulty())];
    if (record.empty()) {
        return;
    }
    ItemReplicaInfo info;
    ResolveItem(record, info);
    // A reward that is not shown is handed over without a sound.
    SoundManager* sounds = GetRegion() == 0 ? GetSoundManager() : nullptr;
    if (sounds != nullptr) {
        // The preview and the item are created between this and the matching reset below; a return
        // added in between would leave the sounds suppressed.
        sounds->SetSuppress2DSounds(true);
        sounds->SetSuppress3DSounds(true);
    }
    ObjectManager& objects = ObjectManager::Instance();
    // Id and seed are set before the preview, so the preview and the item created from info share
    // them.
    info.objectId = objects.NewObjectId();
    info.seed = static_cast<uint32_t>(gGameEngine->GetRandom().RandomInt(0, 10000));
    // A look at the item for its name; the game rules make the one the player keeps, on the host
    // in a network game.
    Item* preview = info.baseName.empty() ? nullptr : Item::CreateFromReplicaInfo(info);
    if (preview != nullptr) {
        rewardText_ = preview->GetDisplayName(false);
        objects.DestroyObject(preview);
        Character* recipient = Recipient(target);
        Player* local = objects.GetObject<Player>(QuestLocalPlayerId());
        if (recipient != nullptr && local != nullptr) {
            gGameEngine->CreateItem(recipient->GetObjectId(), local->GetCoords(), info, false);
            // Announced only when something was given, and under its own name.
            Announce(*this);
        }
    }
    if (sounds != nullptr) {
        sounds->SetSuppress2DSounds(false);
        sounds->SetSuppress3DSounds(false);
    }
}

// ---------------------------------------------------------------------------------------------
// Tokens and removal

const std::string& Action_BestowTriggerToken::BuildDescription() {
    description_ = "Give Token " + Marked(tokenName_);
    return description_;
}

// Empties the field only if it names the given token; a reference to another token stays.
void Action_BestowTriggerToken::ClearTokenReference(const std::string& name) {
    if (name == tokenName_) {
        tokenName_.clear();
    }
}

void Action_BestowTriggerToken::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("tokenName", tokenName_);
}

// The target is ignored: the token goes to the local player's controller, and without one nothing
// happens.
void Action_BestowTriggerToken::Execute(uint32_t, bool) {
    Player* player = nullptr;
    if (ControllerPlayer* controller = LocalController(&player)) {
        controller->AddTriggerToken(tokenName_);
    }
}

const std::string& Action_RemoveTriggerToken::BuildDescription() {
    description_ = "Remove Token " + Marked(tokenName_);
    return description_;
}

void Action_RemoveTriggerToken::Execute(uint32_t, bool) {
    Player* player = nullptr;
    if (ControllerPlayer* controller = LocalController(&player)) {
        controller->RemoveTriggerToken(tokenName_);
    }
}

const std::string& Action_RemoveItemFromInventory::BuildDescription() {
    description_ = "Remove Item " + Bold(RecordLabel(itemName_)) + " From Inventory";
    return description_;
}

void Action_RemoveItemFromInventory::StreamKindDefinition(IOStream& stream) {
    stream.StreamString("itemName", itemName_);
}

// Like the token actions, ignores the target and works on the local player, doing nothing if there
// is none.
void Action_RemoveItemFromInventory::Execute(uint32_t, bool) {
    if (Player* player = ObjectManager::Instance().GetObject<Player>(QuestLocalPlayerId())) {
        player->RemoveItemsByName(itemName_);
    }
}

} // namespace GAME
