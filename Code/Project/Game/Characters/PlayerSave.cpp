// The blocks the player streams into the character file and the quest-token file. One operation
// serves both directions: the stream says whether it reads, and a key that is not next in a
// stream being read leaves its field at the constructor's default.
//
// Counts read from a file are never trusted: every list loop ends at the first element that is
// not found, so a damaged count cannot make the reader spin or fill memory with empty entries.
#include "Game/Characters/Player.h"

#include "Engine/Animation/SkeletonPose.h"
#include "Engine/Entities/ItemReplicaInfo.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Objects/ObjectManager.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Game/Items/PlayerInventoryCtrl.h"
#include "Game/Items/TradeManager.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/PlayStats.h"
#include "Game/Skills/SkillManager.h"
#include "Utility/Log.h"

#include <algorithm>
#include <iterator>

namespace GAME {

namespace {

/// The strategic-movement lists and the respawn point are always written in this layout.
constexpr int32_t kStrategicVersion = 1;
constexpr int32_t kTriggerTokenVersion = 1;
constexpr uint32_t kMainQuestVersion = 4;
constexpr uint32_t kHasBeenInGameVersion = 3;
constexpr uint32_t kUnlockedDifficultyVersion = 2;

} // namespace

void SelectionBlock::SetDefaults(SelectionBlock& block) {
    block.equipmentSelection = false;
    block.skillWindowSelection = 0;
    block.skillSettingValid = false;
    for (SkillPair& pair : block.skills) {
        pair = SkillPair{};
    }
    block.skills[0].active = true;
}

void Player::StreamStrategicList(IOStream& stream, const char* versionKey, const char* sizeKey, const char* idKey,
                                 std::array<std::vector<UniqueId>, kDifficultyCount>& lists) {
    int32_t version = kStrategicVersion;
    stream.StreamInt32(versionKey, version);
    if (version != kStrategicVersion) {
        return;
    }
    for (std::vector<UniqueId>& list : lists) {
        auto count = static_cast<uint32_t>(list.size());
        stream.StreamUInt32(sizeKey, count);
        if (stream.IsReading()) {
            for (uint32_t i = 0; i < count; ++i) {
                UniqueId id;
                if (!stream.StreamUniqueId(idKey, id)) {
                    break;
                }
                list.push_back(id);
            }
        } else {
            for (UniqueId& id : list) {
                stream.StreamUniqueId(idKey, id);
            }
        }
    }
}

void Player::StreamCharacterBlock(IOStream& stream) {
    const bool reading = stream.IsReading();
    uint32_t version = kPlayerVersion;
    stream.StreamUInt32("playerVersion", version);
    stream.BeginBlock();
    stream.StreamInt32("mySaveId", saveId_);
    stream.StreamWString("myPlayerName", playerName_);
    if (!reading || version > kMainQuestVersion) {
        stream.StreamBool("isInMainQuest", inMainQuest_);
    }

    GameEngine& rules = TheGameEngine();
    bool popupsOff = rules.GetTutorialPopupsOff();
    if (reading) {
        rules.ResetTutorialState();
    }
    if (stream.StreamBool("disableAutoPopV2", popupsOff) && reading) {
        rules.SetTutorialPopupsOff(popupsOff);
    }
    uint32_t pageCount = GameEngine::kTutorialPageCount;
    stream.StreamUInt32("numTutorialPagesV2", pageCount);
    if (reading) {
        std::vector<int32_t> pages;
        for (uint32_t i = 0; i < pageCount; ++i) {
            int32_t page = -1;
            if (!stream.StreamInt32("currentPageV2", page)) {
                break;
            }
            pages.push_back(page);
        }
        if (pageCount == GameEngine::kTutorialPageCount) {
            for (int32_t page : pages) {
                if (page != -1) {
                    rules.UnlockTutorial(static_cast<uint32_t>(page), false);
                }
            }
        }
    } else {
        const std::vector<int32_t>& order = rules.GetTutorialUnlockOrder();
        for (uint32_t i = 0; i < pageCount; ++i) {
            int32_t page = i < order.size() ? order[i] : -1;
            stream.StreamInt32("currentPageV2", page);
        }
    }

    StreamStrategicList(stream, "versionCheckTeleportInfo", "teleportUIDsSize", "teleportUID", teleportPoints_);
    StreamStrategicList(stream, "versionCheckMovementInfo", "markerUIDsSize", "markerUID", markers_);
    StreamStrategicList(stream, "versionCheckRespawnInfo", "respawnUIDsSize", "respawnUID", respawnPoints_);
    int32_t respawnVersion = kStrategicVersion;
    stream.StreamInt32("versionRespawnPoint", respawnVersion);
    if (respawnVersion == kStrategicVersion) {
        for (UniqueId& point : currentRespawnPoints_) {
            stream.StreamUniqueId("strategicMovementRespawnPoint[i]", point);
        }
    }

    auto money = static_cast<uint32_t>(GetMoney());
    if (stream.StreamUInt32("money", money) && reading) {
        AddMoney(static_cast<int64_t>(money) - GetMoney());
    }
    stream.StreamInt32("compassState", compassState_);
    stream.StreamBool("skillWindowShowHelp", skillHelp_);
    bool alternate = activeWeaponSet_ != 0;
    if (stream.StreamBool("alternateConfig", alternate) && reading) {
        activeWeaponSet_ = alternate ? 1 : 0;
    }
    stream.StreamBool("alternateConfigEnabled", secondWeaponSetEnabled_);
    stream.StreamString("playerTexture", playerTexture_);
    if (!reading || version > kUnlockedDifficultyVersion) {
        stream.StreamInt32("temp", unlockedDifficulty_);
    }
    if (!reading || version > kHasBeenInGameVersion) {
        stream.StreamBool("hasBeenInGame", hasBeenInGame_);
    }
    stream.EndBlock();

    GetSkillManager().StreamSkills(stream);
    StreamSelectionBlock(stream);
    GetExperienceControl().Transfer(stream);
    GetBio().Transfer(stream);
    GetPlayStats().Stream(stream);
    StreamControllerBlock(stream);
    hotSlots_.Stream(stream);
    StreamOwedGoods(stream);
}

void Player::StreamOwedGoods(IOStream& stream) {
    if (!stream.IsReading()) {
        // A file without owed goods is written as before.
        TradeManager::OwedGoods owed = TheGameEngine().GetTradeManager()->GetOwedGoods(GetObjectId());
        if (owed.items.empty() && owed.gold == 0) {
            return;
        }
        auto count = static_cast<uint32_t>(owed.items.size());
        stream.StreamUInt32("tradeOwedItems", count);
        for (ItemReplicaInfo& info : owed.items) {
            info.Stream(stream);
        }
        stream.StreamInt32("tradeOwedGold", owed.gold);
        return;
    }
    // The player is given what he was owed when the file was written, as a trade gives it.
    uint32_t count = 0;
    if (!stream.StreamUInt32("tradeOwedItems", count)) {
        return;
    }
    ObjectManager& objects = ObjectManager::Instance();
    TradeManager& trades = *TheGameEngine().GetTradeManager();
    for (uint32_t i = 0; i < count; ++i) {
        ItemReplicaInfo info;
        info.Stream(stream);
        if (info.baseName.empty()) {
            break;
        }
        info.objectId = objects.NewObjectId();
        Item* item = Item::CreateFromReplicaInfo(info);
        if (item == nullptr) {
            Log(LogLevel::Error, "Player: an item owed by a trade (\"%s\") could not be given", info.baseName.c_str());
            continue;
        }
        if (TakeItemIfRoom(*item)) {
            continue;
        }
        // Without room it stays owed, and the trades give it once the hero is in the world,
        // where an item that finds no room lands beside him.
        objects.DestroyObject(item, __FILE__, __LINE__);
        trades.OweFromLoad(GetObjectId(), info);
    }
    int32_t gold = 0;
    if (stream.StreamInt32("tradeOwedGold", gold) && gold != 0) {
        AddMoney(std::max<int64_t>(gold, -static_cast<int64_t>(GetMoney())));
    }
}

bool Player::TakeItemIfRoom(Item& item) {
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    if (controller == nullptr) {
        return false;
    }
    item.ApplyPose(SkeletonPose{});
    item.SetPhysicsType(PhysicsType::RigidBody);
    const uint32_t id = item.GetObjectId();
    GetInventory().AddItem(id, 0);
    if (!controller->TakeItem(id)) {
        GetInventory().RemoveItem(id);
        return false;
    }
    savePending_ = true;
    return true;
}

bool Player::StreamSelections(IOStream& stream, SelectionBlock& block) {
    stream.BeginBlock();
    stream.StreamBool("equipmentSelection", block.equipmentSelection);
    stream.StreamUInt32("skillWindowSelection", block.skillWindowSelection);
    stream.StreamBool("skillSettingValid", block.skillSettingValid);
    for (size_t i = 0; i < block.skills.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        SelectionBlock::SkillPair& pair = block.skills[i];
        stream.StreamString("primarySkill" + n, pair.primary);
        stream.StreamString("secondarySkill" + n, pair.secondary);
        stream.StreamBool("skillActive" + n, pair.active);
    }
    stream.EndBlock();
    return true;
}

void Player::StreamSelectionBlock(IOStream& stream) {
    // Every save carries the default record; the interface's present choices are not kept.
    SelectionBlock selections;
    stream.BeginBlock();
    StreamSelections(stream, selections);
    stream.EndBlock();
    if (stream.IsReading() && selectionListener_ != nullptr) {
        selectionListener_->RestoreSelections(selections);
    }
}

void Player::StreamControllerBlock(IOStream& stream) {
    auto* controller = ObjectManager::Instance().GetObject<ControllerPlayer>(GetControllerId());
    bool streamed = controller != nullptr;
    if (!stream.StreamBool("controllerStreamed", streamed) && stream.IsReading()) {
        return;
    }
    if (!streamed) {
        return;
    }
    if (controller == nullptr) {
        // Only a damaged file gets here: the game gives the player its controller before reading.
        // The three blocks are passed over whole.
        for (int i = 0; i < 3; ++i) {
            stream.BeginBlock();
            stream.EndBlock();
        }
        return;
    }
    controller->GetInventoryCtrl().Stream(stream);
    stream.BeginBlock();
    stream.EndBlock();
    controller->GetEquipmentCtrl().Stream(stream);
}

bool Player::StreamTriggerTokens(IOStream& stream) {
    int32_t version = kTriggerTokenVersion;
    stream.StreamInt32("versionNumber", version);
    stream.BeginBlock();
    auto count = static_cast<int32_t>(ownedTokens_.size());
    const bool counted = stream.StreamInt32("numberOfTriggerTokens", count);
    if (!stream.IsReading()) {
        for (TriggerToken& token : ownedTokens_) {
            token.Stream(stream);
        }
        stream.EndBlock();
        return true;
    }
    // Tokens are taken only when the list was read to its last one: half a list would leave the
    // hero without what he earned after the break.
    std::vector<TriggerToken> read;
    bool whole = counted;
    for (int32_t i = 0; whole && i < count; ++i) {
        TriggerToken token;
        whole = token.Stream(stream);
        read.push_back(std::move(token));
    }
    stream.EndBlock();
    if (whole) {
        std::move(read.begin(), read.end(), std::back_inserter(ownedTokens_));
    }
    return whole;
}

} // namespace GAME
