/*
 * Checks how a player's replicated record is written, parsed and applied, and how the preview
 * figure mirrors its player. WriteBody and ReadBody carry a record from one player to another,
 * while StandingRecord builds the same layout by hand, so the reader is also tested without the
 * writer. Receiving takes two steps: a read leaves a pending record, and ApplyReplicationData then
 * moves it into the player. The preview tests rebuild the figure, change the player's gear or skin
 * and look for the change on the copy. Players of one test share a single ObjectManager, which
 * matters wherever object ids are compared.
 */
#include "Engine/Entities/Light.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetPacketSerializer.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/World/Region.h"
#include "Game/AI/ControllerPlayer.h"
#include "Game/Characters/CharacterAction.h"
#include "Game/Characters/CharacterActionHandler.h"
#include "Game/Combat/CombatManager.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Inventory.h"
#include "Game/Items/Item.h"
#include "Tests/Game/Characters/PlayerFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/LogCapture.h"

#include <cmath>
#include <limits>

namespace GAME::Testing {
namespace {

/// The body a player writes, as a packet reader would get it.
std::vector<uint8_t> WriteBody(const Entity& entity) {
    NetPacket packet(30);
    NetPacketWriter writer(packet);
    entity.WriteReplicationData(writer);
    return writer.GetBody();
}

/// Reads a body (without its 16-byte header) into the entity.
bool ReadBody(Entity& entity, const std::vector<uint8_t>& body) {
    // The reader is handed a whole datagram, so zeros stand where the header bytes would be. A
    // body of 5 bytes becomes a datagram of 21, with its first field at offset 16.
    std::vector<uint8_t> datagram(16, 0);
    datagram.insert(datagram.end(), body.begin(), body.end());
    PacketHeader header;
    NetPacketReader reader(header, datagram.data(), datagram.size());
    entity.ReadReplicationData(reader);
    // The outcome comes from the reader's failure state, asked for once the whole record has been
    // read. A record that runs past the end of the buffer shows up here as false.
    return !reader.HasFailed();
}

/// A standing player's record assembled field by field: name, coordinates with no region, the
/// bio floats, team, level and experience, gold, texture, five empty lists, action state, not
/// moving.
Bytes StandingRecord(const std::wstring& name, float life, float maxLife, uint32_t gold) {
    // The bytes carry no field names, so the order and width of these writes must match what
    // ReadReplicationData expects. One field too many or too few here shifts everything behind it.
    Bytes b;
    b.U32(static_cast<uint32_t>(name.size()));
    for (wchar_t c : name) {
        // A character takes four bytes whatever the size of wchar_t on the platform, so "Brand"
        // takes 4 bytes of length and 20 of text.
        b.U32(static_cast<uint32_t>(c));
    }
    // Coordinates without a region: the flag word, three short positions and nine rotation floats.
    b.U8(0xFF).U8(0x0F);
    for (int i = 0; i < 3; ++i) {
        b.F32(0.0f);
    }
    // The nine values are the identity matrix: no rotation, to go with the zero position.
    for (float f : {1.f, 0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f}) {
        b.F32(f);
    }
    // Current life opens this group and the base maximum opens the next one. The tests find the
    // maximum again as GetBaseValue(4).
    b.F32(life).F32(40.0f).U8(1);
    b.F32(maxLife).F32(60.0f).F32(10.0f).F32(11.0f).F32(12.0f);
    b.U32(2).U32(77).U8(1).U8(0).U8(0).U8(0);
    b.U32(9).U32(4500).U32(gold).U32(0xFFFFFFFFu);
    b.U32(0).U32(0).U32(0).U32(0).U32(0);
    // These five bytes and the 20 bytes of list counts before them make a fixed tail of 25.
    // ReplicationRecordsThatDoNotFitAreRefused counts back over that tail, so a field added here
    // has to be added to its offset too.
    b.U32(3).U8(0);
    return b;
}

// Writer and reader are checked against each other here, so a field that both misplace in the same
// way would still pass. The hand-built record of the next test closes that gap.
TEST_F(PlayerTest, ReplicationCarriesThePlayerToAnotherMachine) {
    Player* hero = Make();
    hero->SetPlayerName(L"Ylva");
    hero->AddMoney(900);
    Player* remote = Make();
    ASSERT_TRUE(ReadBody(*remote, WriteBody(*hero)));
    ASSERT_TRUE(remote->HasPendingReplication());
    remote->ApplyReplicationData();
    EXPECT_FALSE(remote->HasPendingReplication());
    EXPECT_EQ(remote->GetPlayerName(), L"Ylva");
    EXPECT_EQ(remote->GetMoney(), 900);
    EXPECT_EQ(remote->GetTeam().GetMajor(), hero->GetTeam().GetMajor());
    EXPECT_EQ(remote->GetLevel(), hero->GetLevel());
    // A standing player sends no movement: the pending action has a zero target and values.
    EXPECT_EQ(remote->GetPendingAction().target.GetRegion(), nullptr);
    EXPECT_EQ(remote->GetPendingAction().skillId, 0);
}

// The values put into the record differ from field to field (25, 80, 2, 77, 9, 4500, 321, 3), so
// two fields swapped by the reader come out as a wrong number.
TEST_F(PlayerTest, HandAssembledRecordIsAppliedFieldByField) {
    Player* remote = Make();
    ASSERT_TRUE(ReadBody(*remote, StandingRecord(L"Brand", 25.0f, 80.0f, 321).data));
    remote->ApplyReplicationData();
    EXPECT_EQ(remote->GetPlayerName(), L"Brand");
    EXPECT_EQ(remote->GetMoney(), 321);
    EXPECT_EQ(remote->GetLevel(), 9);
    EXPECT_EQ(remote->GetExperience(), 4500u);
    EXPECT_EQ(remote->GetTeam().GetMajor(), 2);
    EXPECT_EQ(remote->GetTeam().GetMinor(), 77);
    EXPECT_FLOAT_EQ(remote->GetBio().GetCurrentLife(), 25.0f);
    EXPECT_FLOAT_EQ(remote->GetBio().GetBioStore().GetBaseValue(4), 80.0f);
    EXPECT_EQ(remote->GetPendingAction().kind, 3);
}

// A machine that joins or comes back takes the heroes' life and mana with their fractions: had it
// taken whole numbers, it would show a hero a little short of what the others show until he is
// healed to the full.
TEST_F(PlayerTest, LifeAndManaTravelWithTheirFractions) {
    // 78.75 has an exact binary form and lies below the maximum of 80, so neither float rounding
    // nor a cap at the maximum can explain a difference after the trip.
    Player* remote = Make();
    ASSERT_TRUE(ReadBody(*remote, StandingRecord(L"Ragna", 78.75f, 80.0f, 5).data));
    remote->ApplyReplicationData();
    EXPECT_FLOAT_EQ(remote->GetBio().GetCurrentLife(), 78.75f);

    // This half goes through the real writer: a hand-built record gives the hero 60 life of 80,
    // then damage leaves a fraction for WriteBody to send.
    Player* hero = Make();
    ASSERT_TRUE(ReadBody(*hero, StandingRecord(L"Ragna", 60.0f, 80.0f, 5).data));
    hero->ApplyReplicationData();
    hero->GetBio().TakeDamage(0.4f);
    const float life = hero->GetBio().GetCurrentLife();
    // With a whole number here, the comparison below would pass even if the fraction were dropped
    // on the way, so the test stops instead.
    ASSERT_NE(life, std::floor(life)) << "the hero's life has a fraction";
    ASSERT_TRUE(ReadBody(*remote, WriteBody(*hero)));
    remote->ApplyReplicationData();
    EXPECT_FLOAT_EQ(remote->GetBio().GetCurrentLife(), life);
    EXPECT_FLOAT_EQ(remote->GetBio().GetCurrentMana(), hero->GetBio().GetCurrentMana());
}

TEST_F(PlayerTest, ReplicationRecordsThatDoNotFitAreRefused) {
    // The name is set first so that a refused record which still wrote part of itself into the
    // player would be noticed at the end.
    Player* remote = Make();
    remote->SetPlayerName(L"Kept");
    struct Case {
        const char* what;
        std::vector<uint8_t> body;
    };
    Bytes hugeName;
    // At four bytes a character, 0x40000000 characters need 0x100000000 bytes, which is 0 in
    // 32-bit arithmetic. A length check done on such a product would let this name through.
    hugeName.U32(0x40000000u).U32('A');
    std::vector<uint8_t> cut = StandingRecord(L"Cut", 1.0f, 1.0f, 5).data;
    // The cut takes the moving flag and two of the four bytes of the action state. Nearly all
    // fields have been parsed by then, and the record must still be refused as a whole.
    cut.resize(cut.size() - 3);
    Bytes hugeList = StandingRecord(L"List", 1.0f, 1.0f, 5);
    std::vector<uint8_t> list = hugeList.data;
    // The first duration-damage count sits after the texture index: claim a billion entries.
    const size_t countAt = list.size() - 4 * 5 - 4 - 1;
    // The counts are stored low byte first, so setting the fourth byte turns 0 into 0x40000000, or
    // 1,073,741,824 entries.
    list[countAt + 3] = 0x40;
    for (const Case& c : {Case{"a name longer than the packet", hugeName.data}, Case{"a record cut short", cut},
                          Case{"a list longer than the packet", list}}) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ReadBody(*remote, c.body));
        EXPECT_FALSE(remote->HasPendingReplication());
    }
    LogCapture log;
    // After three refused reads nothing is pending, so applying logs the message and leaves the
    // player as it was.
    remote->ApplyReplicationData();
    EXPECT_TRUE(log.Contains("Player::ApplyReplicationData: Attempt to apply NULL replication data."));
    EXPECT_EQ(remote->GetPlayerName(), L"Kept");
}

TEST_F(PlayerTest, NegativeAndNotANumberPoolsArriveAsZero) {
    Player* remote = Make();
    // Comparisons with a NaN are false, so a test such as "less than zero" does not catch it; the
    // reader has to handle it apart from the negative life.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ASSERT_TRUE(ReadBody(*remote, StandingRecord(L"Odd", -30.0f, nan, 1).data));
    remote->ApplyReplicationData();
    EXPECT_EQ(remote->GetBio().GetCurrentLife(), 0.0f);
    EXPECT_EQ(remote->GetBio().GetBioStore().GetBaseValue(4), 0.0f);
}

TEST_F(PlayerTest, APeerCannotTakeAnExistingObjectsIdIntoItsInventory) {
    folder_.Write("records/items/helm.dbr", "Class,ArmorProtective_Head,\n");
    Player* hero = Make();
    auto* helm = ObjectManager::Instance().CreateObjectFromFile<Item>("records/items/helm.dbr");
    ASSERT_NE(helm, nullptr);
    made_.push_back(helm->GetObjectId());
    hero->GetInventory().AddItem(helm->GetObjectId(), 0);

    // The hero's record names the helm under its own id; on this machine that id is taken.
    Player* remote = Make();
    ASSERT_TRUE(ReadBody(*remote, WriteBody(*hero)));
    remote->ApplyReplicationData();
    // Three things must hold after the refusal: the remote player does not list the helm, the hero
    // still does, and the id still leads to the very same object rather than to a replacement.
    EXPECT_FALSE(remote->GetInventory().HasItem(helm->GetObjectId()));
    EXPECT_TRUE(hero->GetInventory().HasItem(helm->GetObjectId()));
    EXPECT_EQ(ObjectManager::Instance().GetObject<Item>(helm->GetObjectId()), helm);
}

// A second read before any apply replaces the pending record instead of queueing behind it, so a
// single apply brings the newer values.
TEST_F(PlayerTest, TwoReadsKeepOnlyTheSecondRecord) {
    Player* remote = Make();
    ASSERT_TRUE(ReadBody(*remote, StandingRecord(L"First", 1.0f, 1.0f, 1).data));
    ASSERT_TRUE(ReadBody(*remote, StandingRecord(L"Second", 1.0f, 1.0f, 2).data));
    remote->ApplyReplicationData();
    EXPECT_EQ(remote->GetPlayerName(), L"Second");
    EXPECT_EQ(remote->GetMoney(), 2);
}

TEST_F(PlayerTest, SummaryNamesThePlayer) {
    Player* hero = Make();
    hero->SetPlayerName(L"Ylva");
    PlayerNetBasicInfo info;
    hero->FillNetBasicInfo(info);
    EXPECT_EQ(info.PlayerId, hero->GetObjectId());
    EXPECT_EQ(info.Name, L"Ylva");
    EXPECT_EQ(info.PlayerLevel, hero->GetLevel());
    EXPECT_FALSE(info.IsMale);
}

TEST_F(PlayerTest, PreviewCopyIsAFreshPlayerInItsOwnRegion) {
    folder_.Write("records/lights/torch.dbr", "Class,Light,\n");
    // The light and the local control are given to the hero on purpose: the copy must take over
    // the name and money but neither of these.
    Player* hero = Make("playerLight,records/lights/torch.dbr,\n");
    ASSERT_NE(hero->GetLightId(), 0u);
    EXPECT_TRUE(ObjectManager::Instance().GetObject<Light>(hero->GetLightId())->IsCharacterLight());
    // The light outlives the player: the world it stands in cleans it up.
    made_.push_back(hero->GetLightId());
    hero->SetPlayerName(L"Ylva");
    hero->AddMoney(50);
    hero->SetLocallyControlled(true);

    hero->RebuildPreview();
    Player* copy = hero->GetPreviewActor();
    ASSERT_NE(copy, nullptr);
    made_.push_back(copy->GetObjectId());
    EXPECT_NE(copy->GetObjectId(), hero->GetObjectId());
    EXPECT_TRUE(copy->IsPreviewCopy());
    EXPECT_FALSE(copy->IsLocallyControlled());
    EXPECT_EQ(copy->GetPlayerName(), L"Ylva");
    EXPECT_EQ(copy->GetMoney(), 50);
    EXPECT_EQ(copy->GetLightId(), 0u);
    EXPECT_EQ(copy->GetRegion(), hero->GetPreviewRegion());
    EXPECT_EQ(ObjectManager::Instance().GetObject<ControllerPlayer>(copy->GetControllerId()), nullptr);
    // The player keeps its light; the figure idles.
    EXPECT_NE(hero->GetLightId(), 0u);
    ASSERT_NE(copy->GetActionHandler().GetCurrentAction(), nullptr);
    EXPECT_EQ(copy->GetActionHandler().GetCurrentAction()->GetName(), "LongIdleAction");

    // The id is kept as a number because the first copy is destroyed further down, after which its
    // pointer must not be used.
    const uint32_t firstCopy = copy->GetObjectId();
    hero->RebuildPreview();
    Player* second = hero->GetPreviewActor();
    ASSERT_NE(second, nullptr);
    made_.push_back(second->GetObjectId());
    EXPECT_NE(second->GetObjectId(), firstCopy);
    EXPECT_EQ(second->GetRegion(), hero->GetPreviewRegion());
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    // The lookup comes after the pending destructions have run, and goes by id: the replaced
    // figure must be gone from the manager.
    EXPECT_EQ(ObjectManager::Instance().GetObject(firstCopy), nullptr);

    // The skin follows the player into the copy.
    hero->SetPlayerTextureName("records/creature/pc/skins/red.dbr");
    EXPECT_EQ(second->GetPlayerTextureName(), "records/creature/pc/skins/red.dbr");
    EXPECT_TRUE(second->IsSavePending());
}

TEST_F(PlayerTest, PreviewCopyWearsCopiesOfWhatThePlayerPutsOn) {
    folder_.Write("records/items/helm.dbr", "Class,ArmorProtective_Head,\n");
    Player* hero = Make();
    // The figure is built before the helm is put on, so the equip call itself has to mirror the
    // item. The next test takes the opposite order.
    hero->RebuildPreview();
    Player* copy = hero->GetPreviewActor();
    ASSERT_NE(copy, nullptr);
    made_.push_back(copy->GetObjectId());
    auto* helm = ObjectManager::Instance().CreateObjectFromFile<Item>("records/items/helm.dbr");
    ASSERT_NE(helm, nullptr);
    made_.push_back(helm->GetObjectId());

    hero->GetInventory().AddItem(helm->GetObjectId(), 0);
    hero->EquipItem(helm->GetObjectId(), 1);
    EXPECT_EQ(hero->GetCombatManager().GetEquipManager().GetItemInSlot(1), helm->GetObjectId());
    const auto mapped = hero->GetPreviewItemMap().find(helm->GetObjectId());
    ASSERT_NE(mapped, hero->GetPreviewItemMap().end());
    // The id is copied out of the map because taking the helm off removes the entry, and the
    // iterator must not be used after that.
    const uint32_t copyId = mapped->second;
    EXPECT_NE(copyId, helm->GetObjectId());
    auto* helmCopy = ObjectManager::Instance().GetObject<Item>(copyId);
    ASSERT_NE(helmCopy, nullptr);
    EXPECT_EQ(helmCopy->GetObjectNameString(), helm->GetObjectNameString());
    EXPECT_EQ(copy->GetCombatManager().GetEquipManager().GetItemInSlot(1), copyId);

    hero->UnequipItem(helm->GetObjectId());
    EXPECT_TRUE(hero->GetPreviewItemMap().empty());
    EXPECT_EQ(copy->GetCombatManager().GetEquipManager().GetItemInSlot(1), 0u);
    // The mirrored helm must leave the figure's inventory as well as its slot, and then be
    // destroyed. The hero's own helm survives, since taking it off does not delete it.
    EXPECT_FALSE(copy->GetInventory().HasItem(copyId));
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    EXPECT_EQ(ObjectManager::Instance().GetObject(copyId), nullptr);
    EXPECT_NE(ObjectManager::Instance().GetObject(helm->GetObjectId()), nullptr);

    // An item never mirrored changes only the player.
    hero->UnequipItem(helm->GetObjectId());
    EXPECT_TRUE(hero->GetPreviewItemMap().empty());
}

TEST_F(PlayerTest, ARebuiltPreviewMapsWornItemsToTheNewCopy) {
    folder_.Write("records/items/helm.dbr", "Class,ArmorProtective_Head,\n");
    Player* hero = Make();
    auto* helm = ObjectManager::Instance().CreateObjectFromFile<Item>("records/items/helm.dbr");
    ASSERT_NE(helm, nullptr);
    made_.push_back(helm->GetObjectId());
    hero->GetInventory().AddItem(helm->GetObjectId(), 0);
    hero->EquipItem(helm->GetObjectId(), 1);

    // Two rebuilds are needed: the first maps the helm to an item of the first figure, and the
    // second has to overwrite that entry. An insert that leaves existing keys alone would keep the
    // old id and fail here.
    hero->RebuildPreview();
    hero->RebuildPreview();
    Player* copy = hero->GetPreviewActor();
    ASSERT_NE(copy, nullptr);
    made_.push_back(copy->GetObjectId());
    const auto mapped = hero->GetPreviewItemMap().find(helm->GetObjectId());
    ASSERT_NE(mapped, hero->GetPreviewItemMap().end());
    EXPECT_EQ(copy->GetCombatManager().GetEquipManager().GetItemInSlot(1), mapped->second)
        << "the map names the copy the figure now wears, not the one of the first rebuild";

    // Taking the helm off the hero must also clear the rebuilt figure's slot, which shows that the
    // mirroring still reaches the new copy.
    hero->UnequipItem(helm->GetObjectId());
    EXPECT_EQ(copy->GetCombatManager().GetEquipManager().GetItemInSlot(1), 0u) << "taken off the figure";
    ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
}

} // namespace
} // namespace GAME::Testing
