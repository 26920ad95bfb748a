// The game packets against bytes laid out by hand from their field tables: trade, market, item
// and quest commands; world, session and player summaries; character actions; and the spawn path
// of the packets that name objects. The engine runs with a two-region world and a small record
// database, so that regions and record names travel as indices.
#include "Engine/Core/Engine.h"
#include "Engine/Entities/Actor.h"
#include "Engine/Network/CharacterActionPackets.h"
#include "Engine/Network/EntityPackets.h"
#include "Engine/Network/ItemPackets.h"
#include "Engine/Network/MarketPackets.h"
#include "Engine/Network/MessagePackets.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Network/PacketTypes.h"
#include "Engine/Network/PlayerInfoPackets.h"
#include "Engine/Network/QuestCommandPackets.h"
#include "Engine/Network/SessionPackets.h"
#include "Engine/Network/TradePackets.h"
#include "Engine/Objects/ObjectManager.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Engine/Navigation/NavigationFixture.h"
#include "Tests/Engine/Network/SpawnFailureRecorder.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace GAME {
namespace {

using Testing::Bytes;

// Record names come back from the reader in this lower-case form with backslashes, even where a
// test sets them with capitals and forward slashes.
constexpr const char* kSword = "records\\items\\sword.dbr";
constexpr const char* kCrate = "records\\test\\crate.dbr";
constexpr const char* kStun = "records\\skills\\stun.dbr";
/// A record whose class nothing registers: the reader cannot create it.
constexpr const char* kBroken = "records\\test\\broken.dbr";

// Appends the low 16 bits of v, low byte first, and drops the rest: 4464 is 0x1170 and goes out as
// 70 11.
Bytes& U16(Bytes& b, uint32_t v) {
    return b.U8(static_cast<uint8_t>(v & 0xFF)).U8(static_cast<uint8_t>(v >> 8));
}

/// A position in the byte form: flags, then whole part and 128ths for each axis.
Bytes& BytePosition(Bytes& b, uint32_t regionIndex, std::array<int8_t, 6> parts, uint32_t extraFlags = 0) {
    // The region index sits in the low bits of the flag word. Region 1 gives 0x2001, and no region
    // gives 0x2FFF. Callers add 0x8000 where a rotation follows the position.
    U16(b, 0x2000 | regionIndex | extraFlags);
    for (int8_t part : parts) {
        // Parts are signed and keep their two's complement byte. 2.5 is the pair 2, 64, because
        // 64/128 is one half; -1.5 is -1, -64, with the sign on both parts.
        b.U8(static_cast<uint8_t>(part));
    }
    return b;
}

// A position without a region keeps its full length: the index 0xFFF and then six zero bytes,
// eight bytes in all, so the fields behind it stay where they are.
Bytes& NoRegion(Bytes& b) {
    return BytePosition(b, 0xFFF, {0, 0, 0, 0, 0, 0});
}

// Nine bytes for the three axes, in which 127 stands for 1.0. It belongs directly behind a
// position written with the 0x8000 flag.
Bytes& IdentityRotation(Bytes& b) {
    for (uint8_t v : {127, 0, 0, 0, 127, 0, 0, 0, 127}) {
        b.U8(v);
    }
    return b;
}

// The length counts characters, and each character takes four bytes whatever the width of wchar_t:
// "Ari" is 4 + 3 * 4 = 16 bytes.
Bytes& WStr(Bytes& b, const std::wstring& text) {
    b.U32(static_cast<uint32_t>(text.size()));
    for (wchar_t c : text) {
        b.U32(static_cast<uint32_t>(c));
    }
    return b;
}

/// A datagram: the header of the type, then the body.
std::vector<uint8_t> Datagram(uint32_t type, const Bytes& body) {
    PacketHeader header;
    // The image is built from these fields and then copied, so both must be set before BuildImage.
    // The size counts the header too: a body of 16 bytes gives 32.
    header.packetType = static_cast<uint8_t>(type);
    header.packetSize = static_cast<uint16_t>(PacketHeader::kSize + body.Size());
    header.BuildImage();
    std::vector<uint8_t> datagram(header.image.begin(), header.image.end());
    datagram.insert(datagram.end(), body.data.begin(), body.data.end());
    return datagram;
}

/// The body our writer produces, for comparison with a hand-made one.
std::vector<uint8_t> BodyOf(NetPacket& packet) {
    const uint32_t size = packet.Write();
    EXPECT_GE(size, PacketHeader::kSize);
    // Write returns the size of header and body together, so the end is counted from the start of
    // the buffer. The bytes are copied out and stay valid when the packet goes away.
    return {packet.GetBuffer() + PacketHeader::kSize, packet.GetBuffer() + size};
}

// The class comes from the template argument, not from the type number in the datagram, so a
// caller has to pair the two himself. A failed read is not reported here; callers ask
// HasReadFailed on the packet they get back.
template <class Packet>
std::unique_ptr<Packet> ReadDatagram(const std::vector<uint8_t>& datagram) {
    auto packet = std::make_unique<Packet>();
    packet->Read(datagram.data(), static_cast<int32_t>(datagram.size()));
    return packet;
}

size_t Occurrences(const std::string& text, const std::string& fragment) {
    size_t count = 0;
    // The search resumes one character further on, not behind the match, so overlapping matches
    // count as well: "aa" occurs twice in "aaa".
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) {
        ++count;
    }
    return count;
}

// Gives each test a fresh world, a record database of four records and a controller that notes
// failed spawns. Tests that create entities enter the ids in made_, and TearDown removes those
// before the world goes. The index members hold the places of the record names in the database's
// string table, which is how names appear in the expected bytes.
class GamePacketsTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<Testing::NavigationWorld>();
        ASSERT_TRUE(world_->Ok());
        // Entities are only placed where the level is loaded.
        ASSERT_NE(world_->A()->GetLoadedLevel(false), nullptr);
        Testing::ArzBuilder arz;
        // Both crate and sword are plain actors, so the tests can spawn the crate without any
        // class of their own. Strings are entered into the table as the record is built.
        const auto actor = [&arz] {
            return Testing::RecordBytes()
                .Entry(2, arz.Str("Class"), {arz.Str("Actor")})
                .Entry(2, arz.Str("mesh"), {arz.Str("meshes/none.msh")});
        };
        arz.Add(kCrate, actor());
        arz.Add(kSword, actor());
        arz.Add(kStun, Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Skill")}));
        arz.Add(kBroken, Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("NoSuchClass")}));
        ASSERT_TRUE(gEngine->GetDatabaseArchive()->Load(arz.Build(), false));
        sword_ = static_cast<uint32_t>(arz.Str(kSword));
        crate_ = static_cast<uint32_t>(arz.Str(kCrate));
        stun_ = static_cast<uint32_t>(arz.Str(kStun));
        broken_ = static_cast<uint32_t>(arz.Str(kBroken));
        // The archive ends its string table with an empty text.
        empty_ = static_cast<uint32_t>(arz.strings.size());
        // The engine gets a pointer to a member of this fixture, so TearDown has to take it back
        // before the fixture is destroyed.
        gEngine->SetNetworkController(&controller_);
    }
    void TearDown() override {
        // Ids are kept instead of pointers because a test may have destroyed its entity already;
        // the lookup then gives null and the id is passed over.
        for (uint32_t id : made_) {
            if (auto* entity = ObjectManager::Instance().GetObject<Entity>(id)) {
                RemoveFromWorld(entity);
            }
        }
        // This also clears objects waiting for destruction that never got into made_, and it has
        // to happen while the world still stands.
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
        gEngine->SetNetworkController(nullptr);
        // The world goes last: the removals above still reach it through gEngine.
        world_.reset();
    }

    /// A crate standing in region A, under the given id.
    Actor* PlaceCrate(uint32_t id, const Vec3& at) {
        auto* crate = ObjectManager::Instance().CreateObjectFromFile<Actor>(kCrate, id);
        // An ASSERT macro returns without a value and does not compile in a function that returns
        // a pointer, so null is passed on and the tests assert on it.
        EXPECT_NE(crate, nullptr);
        if (crate != nullptr) {
            // The id is noted before the entity is placed, so TearDown cleans up even if AddEntity
            // fails.
            made_.push_back(id);
            EXPECT_TRUE(
                gEngine->GetWorld()->AddEntity(crate, WorldCoords(world_->A(), Coords::FromTranslation(at)), true));
        }
        return crate;
    }
    static void RemoveFromWorld(Entity* entity) {
        // The host lists are keyed by entity pointer, so the entity leaves them first; otherwise
        // they would keep a key to a destroyed object.
        if (NetworkEntityList* list = gEngine->GetNetworkEntityList()) {
            list->RemoveEntityFromAllHosts(entity);
        }
        gEngine->GetWorld()->RemoveEntity(entity);
        ObjectManager::Instance().DestroyObject(entity, __FILE__, __LINE__);
        // Flushing at once frees the id, which lets a test receive a new entity under the same id
        // right afterwards.
        ObjectManager::Instance().DestroyPendingObjects(ObjectManager::kDestroyAll);
    }

    // Held by pointer so that SetUp can build it and TearDown can end it at a chosen moment, not
    // just when the fixture is destroyed.
    std::unique_ptr<Testing::NavigationWorld> world_;
    Testing::SpawnFailureRecorder controller_;
    // Ids in order of creation. AnActionBringsItsCharacterAlong relies on that order when it
    // erases the first one.
    std::vector<uint32_t> made_;
    uint32_t sword_ = 0;
    uint32_t crate_ = 0;
    uint32_t stun_ = 0;
    uint32_t broken_ = 0;
    // An empty name travels as this index, while a name the database does not have travels as
    // 0xFFFFFFFF. Both read back as an empty string.
    uint32_t empty_ = 0;
};

// The writer's body is compared with bytes laid out by hand, and for some packets those same bytes
// are then given to the reader. Checking both sides against fixed bytes catches an error that
// writer and reader share, which a plain round trip would let through.
TEST_F(GamePacketsTest, TradeItemAndMarketPacketsMatchTheirFieldTables) {
    // An item seeded 70000 travels in a trade as its low 16 bits, 4464.
    TradeAddItemPacket add;
    add.Sender = 0x10000005;
    add.Receiver = 0x20000007;
    add.GridPosition[0] = 1.0f;
    add.GridPosition[1] = 2.0f;
    // Case and slashes differ from kSword, yet the expected bytes hold sword_: the lookup has to
    // treat both spellings as one name.
    add.BaseName = "Records/Items/Sword.dbr";
    add.Item.objectId = 0x1000000A;
    add.Item.seed = 70000;
    Bytes addBody;
    // The flag byte 0x20 announces the seed that follows it. The item's other parts are unset, so
    // they have neither a flag nor any bytes.
    addBody.U32(0x10000005).U32(0x20000007).F32(1.0f).F32(2.0f).U32(sword_).U32(0x1000000A).U8(0x20);
    U16(addBody, 4464);
    EXPECT_EQ(BodyOf(add), addBody.data);
    auto addBack = ReadDatagram<TradeAddItemPacket>(Datagram(41, addBody));
    ASSERT_FALSE(addBack->HasReadFailed());
    EXPECT_EQ(addBack->Sender, 0x10000005u);
    EXPECT_EQ(addBack->GridPosition[1], 2.0f);
    EXPECT_EQ(addBack->BaseName, kSword);
    // The body holds the sword's index just once, before the item. The reader has to fill the
    // item's own base name from it.
    EXPECT_EQ(addBack->Item.baseName, kSword);
    EXPECT_EQ(addBack->Item.seed, 4464u);
    EXPECT_EQ(addBack->Item.prefixName, "");

    // A plain item: the id and a flag byte of 0, nothing else.
    TradeAddItemPacket plain;
    plain.Item.objectId = 9;
    Bytes plainBody;
    // The unset base name still takes its four bytes, as the index of the empty text and not as
    // 0xFFFFFFFF.
    plainBody.U32(0).U32(0).F32(0.0f).F32(0.0f).U32(empty_).U32(9).U8(0);
    EXPECT_EQ(BodyOf(plain), plainBody.data);

    // The item packet carries the seed whole, the names by index and the frame in compact form.
    CreateItemPacket item;
    item.CharacterId = 0;
    item.Coords = WorldCoords(world_->A(), Coords::FromTranslation({2.5f, 0.0f, -3.0f}));
    item.ItemId = 0x1000000A;
    item.ItemName = "Records/Items/Sword.dbr";
    // This record is not in the database, so the name is lost on the way: it is written as
    // 0xFFFFFFFF and arrives as an empty prefix.
    item.Prefix = "records/items/unknown.dbr";
    item.Seed = 70000;
    item.Var1 = 3;
    Bytes itemBody;
    itemBody.U32(0);
    // 2.5 becomes 2, 64 and -3 becomes -3, 0. The flag 0x8000 makes this a full frame, so the
    // rotation bytes have to come next.
    BytePosition(itemBody, 0, {2, 64, 0, 0, -3, 0}, 0x8000);
    IdentityRotation(itemBody);
    // The item id is followed by five names: the sword, the unknown prefix and three that were
    // left unset.
    itemBody.U32(0x1000000A).U32(sword_).U32(0xFFFFFFFF).U32(empty_).U32(empty_).U32(empty_);
    itemBody.U32(70000).U32(3);
    EXPECT_EQ(BodyOf(item), itemBody.data);
    auto itemBack = ReadDatagram<CreateItemPacket>(Datagram(32, itemBody));
    ASSERT_FALSE(itemBack->HasReadFailed());
    EXPECT_EQ(itemBack->Coords.GetOrigin().GetRegion(), world_->A());
    EXPECT_FLOAT_EQ(itemBack->Coords.GetOrigin().GetRegionPosition().x, 2.5f);
    EXPECT_EQ(itemBack->ItemName, kSword);
    EXPECT_EQ(itemBack->Prefix, "");
    EXPECT_EQ(itemBack->Seed, 70000u);

    // The sender and receiver come before the item on the wire.
    TradeRemoveItemPacket remove;
    remove.ItemId = 3;
    remove.Sender = 1;
    remove.Receiver = 2;
    EXPECT_EQ(BodyOf(remove), (Bytes().U32(1).U32(2).U32(3).data));

    // So do they before the gold offered; an invitation and a cancel carry the two alone.
    TradeSetGoldPacket gold;
    gold.Sender = 1;
    gold.Receiver = 2;
    gold.GoldAmount = 250;
    EXPECT_EQ(BodyOf(gold), (Bytes().U32(1).U32(2).U32(250).data));
    TradeInitiatePacket invitation;
    invitation.Sender = 1;
    invitation.Receiver = 2;
    EXPECT_EQ(BodyOf(invitation), (Bytes().U32(1).U32(2).data));

    // An acceptance names the offer it accepts: the sender's changes, then the receiver's he saw.
    TradeFinalizePacket finalize;
    finalize.Sender = 1;
    finalize.Receiver = 2;
    finalize.SenderChanges = 5;
    finalize.ReceiverChanges = 3;
    EXPECT_EQ(BodyOf(finalize), (Bytes().U32(1).U32(2).U32(5).U32(3).data));
    auto finalizeBack = ReadDatagram<TradeFinalizePacket>(Datagram(43, Bytes().U32(1).U32(2).U32(5).U32(3)));
    ASSERT_FALSE(finalizeBack->HasReadFailed());
    EXPECT_EQ(finalizeBack->SenderChanges, 5u);
    EXPECT_EQ(finalizeBack->ReceiverChanges, 3u);
    // Both change counts are required. A body that ends after the two ids must fail and not read
    // as an offer with zero changes.
    EXPECT_TRUE(ReadDatagram<TradeFinalizePacket>(Datagram(43, Bytes().U32(1).U32(2)))->HasReadFailed())
        << "an acceptance that names no offer";

    QuestCommandPlayAnimationPacket animation;
    animation.CharacterId = 7;
    animation.Animation = 4;
    animation.Looping = true;
    // 16 bytes of header, then two numbers of four bytes and two flags of one byte each.
    EXPECT_EQ(animation.Write(), 16u + 10);
    EXPECT_EQ(BodyOf(animation), (Bytes().U32(7).U32(4).U8(1).U8(0).data));

    Bytes skillBody;
    // This packet is checked in the reading direction alone: the skill arrives as an index and
    // must come back as its record name.
    skillBody.U32(7).U32(8).U32(stun_).U8(1);
    auto skill = ReadDatagram<QuestCommandUseSkillPacket>(Datagram(59, skillBody));
    ASSERT_FALSE(skill->HasReadFailed());
    EXPECT_EQ(skill->SkillName, kStun);
    EXPECT_TRUE(skill->AllowInterruptions);

    // A stock with nothing sold: a zero count, and the dump prints the count after its label.
    MarketS2CUpdatePacket stock;
    stock.MarketId = 5;
    stock.MarketName = kCrate;
    stock.Level = 12;
    stock.Seed = 99;
    EXPECT_EQ(BodyOf(stock), (Bytes().U32(5).U32(crate_).U32(12).U32(99).U32(0).data));
    const std::string dump = stock.Describe(false);
    // The label has no separator before the number, hence "Size0". The search for "Item Index: "
    // with its colon does not match this label, so it finds lines for sold items only.
    EXPECT_NE(dump.find("Sold Item Index Size0\r\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find("Item Index: "), std::string::npos);
    stock.SoldItemIndices = {4, 9};
    // The writer's body is wrapped in a new header here, so a filled list is checked by round trip
    // and not against hand-made bytes.
    auto stockBack = ReadDatagram<MarketS2CUpdatePacket>(Datagram(55, Bytes().Raw(BodyOf(stock))));
    EXPECT_EQ(stockBack->SoldItemIndices, (std::vector<uint32_t>{4, 9}));
    EXPECT_EQ(Occurrences(stock.Describe(false), "  Item Index: "), 2u);

    MarketC2SPurchaseRequestPacket purchase;
    purchase.MarketId = 1;
    purchase.Level = 2;
    purchase.Seed = 3;
    purchase.ItemIndex = 4;
    purchase.BuyerId = 5;
    EXPECT_EQ(BodyOf(purchase), (Bytes().U32(1).U32(2).U32(3).U32(4).U32(5).data));
    EXPECT_NE(purchase.Describe(false).find("Buyer Id: 5\r\n"), std::string::npos);
}

// Class tags of the usual form travel as one byte and arrive in two digits; anything else travels
// as text. Levels below 256 travel as one byte.
TEST_F(GamePacketsTest, PlayerListEntriesAreCompact) {
    // The flags are the byte expected on the wire, and they also steer how the test lays out level
    // and tag. The field arrives holds the tag after reading, which may differ from the one sent.
    struct Case {
        std::string tag;
        uint32_t level;
        bool male;
        uint8_t flags;
        std::string arrives;
    };
    // Flag 1 is male, 2 a level in one byte, 4 a class number in one byte. Level 255 still fits
    // and 256 does not. "tagCClass7" goes as the number 7 and comes back with two digits, while
    // the numbers 00 and 100 stay text.
    const std::vector<Case> cases = {
        {"tagCClass07", 12, true, 1 | 2 | 4, "tagCClass07"},
        {"tagCClass7", 255, false, 2 | 4, "tagCClass07"},
        {"tagCClass00", 1, false, 2, "tagCClass00"},
        {"tagCClass100", 1, false, 2, "tagCClass100"},
        {"tagCClassA", 256, false, 0, "tagCClassA"},
        {"", 300, false, 0, ""},
        // A number beyond 32 bits is no class number, even where its low bits would make one.
        {"tagCClass4294967303", 1, false, 2, "tagCClass4294967303"},
    };
    for (const Case& c : cases) {
        // Names the tag in each failure message, since all rows run through the same checks.
        SCOPED_TRACE(c.tag);
        AllPlayersBasicInfoPacket packet;
        PlayerNetBasicInfo info;
        info.PlayerId = 0x20000001;
        info.Health = 50.0f;
        info.MaxHealth = 80.0f;
        info.Mana = 5.0f;
        info.MaxMana = 20.0f;
        info.PartyId = 3;
        info.Name = L"Ari";
        info.IsMale = c.male;
        info.PlayerLevel = c.level;
        info.ClassTag = c.tag;
        info.StatusEffects = {kStun};
        packet.Players = {info};

        Bytes body;
        // The number of players takes a single byte, and the entries follow it directly.
        body.U8(1).U32(0x20000001).F32(50.0f).F32(80.0f).F32(5.0f).F32(20.0f).I32(3);
        WStr(body, L"Ari").U8(c.flags);
        // Level 255 becomes the one byte FF, while 256 takes four bytes. The reader can tell the
        // two only by flag 2.
        if ((c.flags & 2) != 0) {
            body.U8(static_cast<uint8_t>(c.level));
        } else {
            body.U32(c.level);
        }
        if ((c.flags & 4) != 0) {
            // Both rows with flag 4 carry class number 7, so a constant is enough here. A row with
            // another number would need its own value.
            body.U8(7);
        } else {
            body.Str(c.tag);
        }
        // The position was never set, so it goes out without a region. The status effects follow
        // as a one-byte count and one index for each.
        NoRegion(body).U8(1).U32(stun_);
        EXPECT_EQ(BodyOf(packet), body.data);

        auto back = ReadDatagram<AllPlayersBasicInfoPacket>(Datagram(23, body));
        ASSERT_FALSE(back->HasReadFailed());
        ASSERT_EQ(back->Players.size(), 1u);
        const PlayerNetBasicInfo& got = back->Players[0];
        EXPECT_EQ(got.ClassTag, c.arrives);
        EXPECT_EQ(got.PlayerLevel, c.level);
        EXPECT_EQ(got.IsMale, c.male);
        EXPECT_EQ(got.Name, L"Ari");
        EXPECT_EQ(got.MaxHealth, 80.0f);
        EXPECT_EQ(got.StatusEffects, std::vector<std::string>{kStun});
        // The region index 0xFFF has to come back as a null region, not as some region of the
        // world.
        EXPECT_EQ(got.Position.GetRegion(), nullptr);
    }

    // The heartbeat list never sets the gender flag.
    AllPlayersHeartbeatPacket heartbeats;
    PlayerNetHeartbeatInfo beat;
    beat.PlayerId = 4;
    beat.PlayerLevel = 9;
    beat.ClassTag = "tagCClass12";
    beat.Position = WorldVec3(world_->B(), {1.0f, 0.0f, 1.0f});
    // Sending the same entry twice shows that the second starts right behind the first and that
    // nothing carries over between them.
    heartbeats.Players = {beat, beat};
    Bytes entry;
    // Level 9 and class 12 take one byte each, so flags 2 and 4 are set. A heartbeat has no name
    // between the party id and the flags.
    entry.U32(4).F32(0).F32(0).F32(0).F32(0).I32(0).U8(2 | 4).U8(9).U8(12);
    BytePosition(entry, 1, {1, 0, 0, 0, 1, 0}).U8(0);
    EXPECT_EQ(BodyOf(heartbeats), (Bytes().U8(2).Raw(entry.data).Raw(entry.data).data));
    const std::string dump = heartbeats.Describe(false);
    EXPECT_EQ(Occurrences(dump, "    Game Player\r\n"), 2u) << dump;
    EXPECT_EQ(Occurrences(dump, "        Level: 9\r\n"), 2u) << dump;
}

// Unlike the list entries, a packet about one player saves nothing: the level takes four bytes
// even when it is 7, the class tag is text even in its usual form, and the status effects are
// counted in four bytes.
TEST_F(GamePacketsTest, SinglePlayerRecordsCarryTheFullForm) {
    SinglePlayerBasicInfoPacket basic;
    basic.Player.PlayerId = 0x10000002;
    basic.Player.Name = L"Bo";
    basic.Player.IsMale = true;
    basic.Player.PlayerLevel = 7;
    basic.Player.ClassTag = "tagCClass07";
    Bytes body;
    body.U32(0x10000002).F32(0).F32(0).F32(0).F32(0).I32(0);
    // The byte after the name says only whether the player is male; here it carries no flags about
    // the form of level or tag.
    WStr(body, L"Bo").U8(1).I32(7).Str("tagCClass07");
    NoRegion(body).U32(0);
    EXPECT_EQ(BodyOf(basic), body.data);
    auto back = ReadDatagram<SinglePlayerBasicInfoPacket>(Datagram(24, body));
    ASSERT_FALSE(back->HasReadFailed());
    EXPECT_EQ(back->Player.Name, L"Bo");
    EXPECT_TRUE(back->Player.IsMale);
    EXPECT_EQ(back->Player.ClassTag, "tagCClass07");
    // The dump has its own order: name, gender and level before the id.
    const std::string dump = basic.Describe(false);
    const size_t name = dump.find("        Player: Bo\r\n");
    // 268435458 is 0x10000002, since the dump prints ids in decimal.
    const size_t id = dump.find("        Player ID: 268435458\r\n");
    ASSERT_NE(name, std::string::npos) << dump;
    ASSERT_NE(id, std::string::npos) << dump;
    EXPECT_LT(name, dump.find("        Is Male: true\r\n"));
    EXPECT_LT(dump.find("        Level: 7\r\n"), id);
    // The heading "Game Player" belongs to the heartbeat's dump, checked at the end of this test,
    // and must not turn up in this one.
    EXPECT_EQ(dump.find("Game Player"), std::string::npos);

    SinglePlayerHeartbeatPacket beat;
    beat.Player.PlayerId = 3;
    beat.Player.Health = 1.5f;
    beat.Player.PlayerLevel = 300;
    // The second effect is not in the database. It goes as 0xFFFFFFFF and arrives as an empty
    // string, so the list keeps its length and the effects keep their places.
    beat.Player.StatusEffects = {kStun, "records/none.dbr"};
    Bytes beatBody;
    beatBody.U32(3).F32(1.5f).F32(0).F32(0).F32(0).I32(0).I32(300).Str("");
    NoRegion(beatBody).U32(2).U32(stun_).U32(0xFFFFFFFF);
    EXPECT_EQ(BodyOf(beat), beatBody.data);
    auto beatBack = ReadDatagram<SinglePlayerHeartbeatPacket>(Datagram(22, beatBody));
    EXPECT_EQ(beatBack->Player.StatusEffects, (std::vector<std::string>{kStun, ""}));
    // In a heartbeat the label "Player: " stands before the id, because there is no name to print.
    EXPECT_NE(beat.Describe(false).find("    Game Player\r\n        Player: 3\r\n"), std::string::npos);
}

TEST_F(GamePacketsTest, WorldAndSessionPacketsMatchTheirFieldTables) {
    ServerSpawnCompletePacket complete;
    // The packet has no body, so its size is that of the header.
    EXPECT_EQ(complete.Write(), 16u);
    EXPECT_EQ(complete.Describe(true), "ServerSpawnCompletePacket is atomic, containing no member elements");

    // Two ids and one position: one pair is described, and readers keep both lists as sent.
    PlayerPositionUpdatePacket positions;
    positions.PlayerIds = {11, 12};
    positions.PlayerPositions = {WorldVec3(world_->A(), {-1.5f, 0.0f, 0.0f})};
    Bytes posBody;
    // Each list has its own count, which is why lists of unequal length can be sent at all. The
    // pair count is that of the shorter list: two ids and one position give 1.
    posBody.U32(2).U32(11).U32(12).U32(1);
    BytePosition(posBody, 0, {-1, -64, 0, 0, 0, 0});
    EXPECT_EQ(BodyOf(positions), posBody.data);
    auto posBack = ReadDatagram<PlayerPositionUpdatePacket>(Datagram(28, posBody));
    ASSERT_FALSE(posBack->HasReadFailed());
    EXPECT_EQ(posBack->GetPairCount(), 1u);
    // Sixteen-bit fixed point holds halves exactly, so -1 - 64/128 can be compared for equality.
    EXPECT_EQ(posBack->PlayerPositions[0].GetRegionPosition().x, -1.5f);
    const std::string dump = positions.Describe(false);
    EXPECT_EQ(Occurrences(dump, "Player ID: "), 1u) << dump;
    EXPECT_EQ(Occurrences(dump, "Player Position: "), 1u) << dump;

    // Whole numbers as floats; the receiver truncates them back.
    StartTeleportPacket teleport;
    teleport.PlayerId = 5;
    teleport.X = static_cast<float>(10);
    teleport.Y = static_cast<float>(-3);
    teleport.Z = static_cast<float>(7);
    EXPECT_EQ(BodyOf(teleport), (Bytes().U32(5).F32(10.0f).F32(-3.0f).F32(7.0f).data));

    QuestMessagePacket quest;
    quest.Sender = 1;
    quest.Receiver = 0;
    quest.Data = {7, 8};
    quest.IsConditionSet = true;
    // The count of the data values stands between the receiver and the values, and the condition
    // comes last as one byte.
    EXPECT_EQ(BodyOf(quest), (Bytes().U32(1).U32(0).U32(2).U32(7).U32(8).U8(1).data));
    const std::string questDump = quest.Describe(false);
    EXPECT_NE(questDump.find("    QuestMessage Data\r\n        Sender:   1\r\n"), std::string::npos) << questDump;
    EXPECT_EQ(Occurrences(questDump, "        Data: "), 2u);

    Bytes frustumBody;
    // Region index 1 must lead to the second region, which the test world names B.
    frustumBody.I32(3);
    BytePosition(frustumBody, 1, {5, 0, 0, 0, 6, 0});
    auto frustum = ReadDatagram<FrustumUpdatePacket>(Datagram(20, frustumBody));
    ASSERT_FALSE(frustum->HasReadFailed());
    EXPECT_EQ(frustum->OriginatorHostId, 3);
    EXPECT_EQ(frustum->OriginatorPosition.GetRegion(), world_->B());

    AckEntityPacket ack;
    ack.EntityIds = {21, 22};
    EXPECT_EQ(BodyOf(ack), (Bytes().U32(2).U32(21).U32(22).data));
    const std::string ackDump = ack.Describe(false);
    EXPECT_NE(ackDump.find("Acked Entities: \r\nEntity IDs: 21\r\nEntity IDs: 22\r\n"), std::string::npos) << ackDump;

    PartyRequestResponsePacket party;
    party.Recipient = 1;
    party.Accepted = true;
    party.Sender = 2;
    // The answer stands between the two player ids on the wire, not behind them.
    EXPECT_EQ(BodyOf(party), (Bytes().U32(1).U8(1).U32(2).data));

    RemoteMessagePacket message;
    message.Receiver = 9;
    message.TextTag = "tagHello";
    // A number and a flag that were never set still take their places as zeros before the text.
    EXPECT_EQ(BodyOf(message), (Bytes().U32(9).U32(0).U8(0).Str("tagHello").data));
}

// An action starts with a byte that says whether an approach move follows. Then come the approach
// fields, if any, the acting entity as an id and a byte for spawn data, and last the fields of the
// action itself.
TEST_F(GamePacketsTest, ActionPacketsWriteTheApproachMoveThenTheirOwnFields) {
    MoveToPacket move;
    move.EntityId.SetObjectId(0x10000003);
    move.TargetId = 0;
    move.StartLocation = WorldVec3(world_->A(), {1.0f, 0.0f, 1.0f});
    move.WorldLocation = WorldVec3(world_->A(), {4.0f, 0.0f, 1.0f});
    move.SkillNumber = -1;
    move.Speed = 6.0f;
    Bytes moveBody;
    // No approach move; the entity's id and a zero for no spawn data; then the target id, which is
    // a plain number without such a byte.
    moveBody.U8(0).U32(0x10000003).U8(0).U32(0);
    BytePosition(moveBody, 0, {1, 0, 0, 0, 1, 0});
    BytePosition(moveBody, 0, {4, 0, 0, 0, 1, 0});
    // The skill number takes 16 bits, so -1 for none goes out as 0xFFFF.
    U16(moveBody, 0xFFFF).F32(6.0f);
    EXPECT_EQ(BodyOf(move), moveBody.data);
    auto moveBack = ReadDatagram<MoveToPacket>(Datagram(65, moveBody));
    ASSERT_FALSE(moveBack->HasReadFailed());
    EXPECT_EQ(moveBack->EntityId.GetObjectId(), 0x10000003u);
    EXPECT_EQ(moveBack->SkillNumber, -1);
    EXPECT_EQ(moveBack->WorldLocation.GetRegionPosition().x, 4.0f);
    EXPECT_FALSE(moveBack->HasApproachMove);
    // 65535 cannot be told from none.
    move.SkillNumber = 65535;
    EXPECT_EQ(ReadDatagram<MoveToPacket>(Datagram(65, Bytes().Raw(BodyOf(move))))->SkillNumber, -1);

    // An approach move comes first: destination, target, skill and speed.
    AttackPacket attack;
    attack.AttackerId.SetObjectId(0x10000004);
    attack.HasApproachMove = true;
    attack.ApproachDestination = WorldVec3(world_->B(), {2.0f, 0.0f, 2.0f});
    attack.ApproachTargetId = 0x30000001;
    attack.ApproachSkillNumber = 2;
    attack.ApproachSpeed = 1.5f;
    attack.DefenderId = 0x30000001;
    attack.SkillNumber = 3;
    attack.Seed = 32767;
    Bytes attackBody;
    attackBody.U8(1);
    BytePosition(attackBody, 1, {2, 0, 0, 0, 2, 0});
    // The approach skill takes four bytes, but the attack's own skill number below takes two. The
    // same id appears twice because the attacker walks to the one he then strikes.
    attackBody.U32(0x30000001).U32(2).F32(1.5f).U32(0x10000004).U8(0).U32(0x30000001);
    // Two positions of the attack were left unset. They stand before the skill number and behind
    // the seed, and each still takes its eight bytes.
    NoRegion(attackBody);
    U16(attackBody, 3);
    U16(attackBody, 0x7FFF);
    NoRegion(attackBody);
    EXPECT_EQ(BodyOf(attack), attackBody.data);
    auto attackBack = ReadDatagram<AttackPacket>(Datagram(69, attackBody));
    ASSERT_FALSE(attackBack->HasReadFailed());
    EXPECT_TRUE(attackBack->HasApproachMove);
    EXPECT_EQ(attackBack->ApproachDestination.GetRegion(), world_->B());
    EXPECT_EQ(attackBack->ApproachSpeed, 1.5f);
    EXPECT_EQ(attackBack->Seed, 32767);
    EXPECT_EQ(attackBack->SkillNumber, 3);
    // The seed travels in 16 bits and is read as signed: -2 goes out as 0xFFFE and must not come
    // back as 65534. The 32767 above is the largest value that fits.
    attack.Seed = -2;
    EXPECT_EQ(ReadDatagram<AttackPacket>(Datagram(69, Bytes().Raw(BodyOf(attack))))->Seed, -2);
    const std::string dump = attack.Describe(false);
    EXPECT_NE(dump.find("Attacker ID: 268435460\r\nDefender ID: 805306369\r\n"), std::string::npos) << dump;
    // The dump leaves the approach move out even though this packet has one.
    EXPECT_EQ(dump.find("Approach"), std::string::npos);

    // A stun goes without its approach move, whatever the fields say.
    TakeStunPacket stun;
    stun.ParentId.SetObjectId(6);
    stun.HasApproachMove = true;
    EXPECT_EQ(BodyOf(stun), (Bytes().U8(0).U32(6).U8(0).data));

    DiePacket die;
    die.EntityId.SetObjectId(6);
    // An empty list of death handlers is still written, as a count of zero in four bytes.
    EXPECT_EQ(BodyOf(die), (Bytes().U8(0).U32(6).U8(0).U32(0).data));
    die.DeathHandlerIds = {40, 41};
    auto dieBack = ReadDatagram<DiePacket>(Datagram(73, Bytes().Raw(BodyOf(die))));
    EXPECT_EQ(dieBack->DeathHandlerIds, (std::vector<uint32_t>{40, 41}));
    EXPECT_EQ(Occurrences(die.Describe(false), "Death Handler Id: "), 2u);

    PlayAnimationActionPacket play;
    play.EntityId.SetObjectId(6);
    play.AnimationType = 12;
    for (size_t i = 0; i < play.AnimationNameDigest.size(); ++i) {
        // Sixteen different values, A0 to AF, so that a swapped, shifted or repeated byte shows in
        // the comparison.
        play.AnimationNameDigest[i] = static_cast<uint8_t>(0xA0 + i);
    }
    play.SpeedModifier = 1.25f;
    play.Loop = true;
    play.Iteration = 2;
    Bytes playBody;
    playBody.U8(0).U32(6).U8(0).U32(12);
    // The digest has a fixed length and goes without a count in front of it.
    for (uint8_t i = 0; i < 16; ++i) {
        playBody.U8(static_cast<uint8_t>(0xA0 + i));
    }
    playBody.F32(1.25f).U8(1).U32(2);
    EXPECT_EQ(BodyOf(play), playBody.data);
    EXPECT_EQ(ReadDatagram<PlayAnimationActionPacket>(Datagram(75, playBody))->AnimationNameDigest,
              play.AnimationNameDigest);

    // An idle of a character the sender no longer has: a position without a region.
    IdleActionPacket idle;
    // The test creates no entity with this id, so there is none whose position the writer could
    // take.
    idle.EntityId.SetObjectId(0x10000099);
    Bytes idleBody;
    idleBody.U8(0).U32(0x10000099).U8(0);
    NoRegion(idleBody);
    EXPECT_EQ(BodyOf(idle), idleBody.data);

    RespawnPacket respawn;
    respawn.EntityId.SetObjectId(6);
    respawn.RespawnCoords = WorldCoords(world_->A(), Coords::FromTranslation({1.0f, 0.0f, 0.0f}));
    Bytes respawnBody;
    respawnBody.U8(0).U32(6).U8(0);
    BytePosition(respawnBody, 0, {1, 0, 0, 0, 0, 0}, 0x8000);
    IdentityRotation(respawnBody);
    EXPECT_EQ(BodyOf(respawn), respawnBody.data);
}

// The creator maps a type number to a packet class. For each number listed, the packet must carry
// that number in its header and read its own default bytes, which fails if Write and Read disagree
// about the length of the body.
TEST_F(GamePacketsTest, TheCreatorMakesEveryGamePacketOfItsType) {
    NetworkPacketCreator creator;
    std::vector<uint32_t> ids = {17, 106};
    // The loops cover 19 to 61 and 63 to 78 and leave out 62; 17 and 106 stand apart and are
    // listed by hand.
    for (uint32_t id = 19; id <= 61; ++id) {
        ids.push_back(id);
    }
    for (uint32_t id = 63; id <= 78; ++id) {
        ids.push_back(id);
    }
    for (uint32_t id : ids) {
        std::unique_ptr<NetPacket> packet = creator.CreatePacket(id);
        ASSERT_NE(packet, nullptr) << id;
        EXPECT_EQ(packet->GetHeader().packetType, id);
        // A fresh packet reads back from its own bytes.
        const uint32_t size = packet->Write();
        ASSERT_GE(size, PacketHeader::kSize) << id;
        std::unique_ptr<NetPacket> copy = creator.CreatePacket(id);
        // The copy is a new packet from the creator, so it holds nothing but what it reads.
        copy->Read(packet->GetBuffer(), static_cast<int32_t>(size));
        EXPECT_FALSE(copy->HasReadFailed()) << GetPacketTypeText(id);
    }
    // The temporary packet lives until the end of the statement, so the cast result can be
    // compared here but could not be kept.
    EXPECT_NE(dynamic_cast<CharacterActionPacket*>(creator.CreatePacket(78).get()), nullptr);
    EXPECT_NE(dynamic_cast<ObjectContainerPacket*>(creator.CreatePacket(30).get()), nullptr);
}

// Every shorter prefix of a sound datagram fails, and so does a count that promises more than the
// bytes left; a failed read leaves no list behind and no entity created.
TEST_F(GamePacketsTest, ShortAndOversizedInputsFail) {
    NetworkPacketCreator creator;
    Bytes heartbeatEntry;
    // Flags of 0 give the long form: a level in four bytes and the tag as text. That puts a length
    // inside the entry, which the cuts below also break.
    heartbeatEntry.U8(1).U32(4).F32(0).F32(0).F32(0).F32(0).I32(0).U8(0).I32(300).Str("x");
    NoRegion(heartbeatEntry).U8(1).U32(stun_);
    Bytes move;
    // With an approach move in front, the cuts also fall inside its optional fields.
    move.U8(1);
    BytePosition(move, 0, {1, 0, 0, 0, 1, 0});
    move.U32(0).U32(0).F32(0).U32(5).U8(0).U32(0);
    NoRegion(move);
    NoRegion(move);
    U16(move, 1).F32(1);
    Bytes item;
    item.U32(0);
    BytePosition(item, 0xFFF, {0, 0, 0, 0, 0, 0}, 0x8000);
    IdentityRotation(item);
    // Eight numbers follow the frame: the item id, five name indices, the seed and one more value.
    for (int i = 0; i < 8; ++i) {
        item.U32(0);
    }
    Bytes spawn;
    spawn.U32(0x30000010).U8(1).U32(crate_);
    BytePosition(spawn, 0, {2, 0, 0, 0, 2, 0}, 0x8000);
    IdentityRotation(spawn).U8(0).U8(1);
    struct Sound {
        uint32_t type;
        Bytes body;
    };
    // Each body must first read whole. Without that check a malformed body would fail at every
    // length, and the cuts would prove nothing.
    const std::vector<Sound> sound = {
        {21, heartbeatEntry},
        {65, move},
        {32, item},
        {31, spawn},
        {73, Bytes().U8(0).U32(6).U8(0).U32(2).U32(1).U32(2)},
        {55, Bytes().U32(1).U32(crate_).U32(1).U32(1).U32(1).U32(8)},
    };
    for (const Sound& s : sound) {
        const std::vector<uint8_t> full = Datagram(s.type, s.body);
        std::unique_ptr<NetPacket> whole = creator.CreatePacket(s.type);
        whole->Read(full.data(), static_cast<int32_t>(full.size()));
        EXPECT_FALSE(whole->HasReadFailed()) << GetPacketTypeText(s.type);
        // Lengths run from 0 to one byte short of the whole, so the cuts also fall inside the
        // header.
        for (size_t length = 0; length < full.size(); ++length) {
            std::unique_ptr<NetPacket> cut = creator.CreatePacket(s.type);
            cut->Read(full.data(), static_cast<int32_t>(length));
            EXPECT_TRUE(cut->HasReadFailed()) << GetPacketTypeText(s.type) << " cut to " << length;
            // The cast gives null for the other packet types. A late cut can leave the spawn data
            // complete, and even then the packet must not hold on to the entity.
            if (auto* spawned = dynamic_cast<SpawnActorPacket*>(cut.get())) {
                EXPECT_EQ(spawned->ActorId.GetPendingEntity(), nullptr) << length;
            }
        }
    }

    // Counts far beyond the bytes that follow.
    struct Oversized {
        uint32_t type;
        Bytes body;
    };
    // Some counts are chosen for their product: 0x40000000 entries of four bytes and 0x20000000
    // positions of eight bytes both come to 2^32, which wraps to 0 in 32 bits. A check that
    // multiplied in that width would take them as fitting.
    const std::vector<Oversized> oversized = {
        {19, Bytes().U32(0xFFFFFFFF).U32(1)},
        {35, Bytes().U32(0x40000000)},
        {21, Bytes().U8(255).U32(1)},
        {23, Bytes().U8(2).Raw(std::vector<uint8_t>(40, 0))},
        {28, Bytes().U32(0).U32(0x20000000)},
        {17, Bytes().U32(1).U32(0).U32(0xFFFFFFF0).U8(0)},
        {73, Bytes().U8(0).U32(6).U8(0).U32(0x3FFFFFFF)},
        {55, Bytes().U32(1).U32(0).U32(1).U32(1).U32(0xFFFFFFFF)},
        {22, Bytes().U32(3).F32(0).F32(0).F32(0).F32(0).I32(0).I32(1).U32(0x7FFFFFFF)},
    };
    for (const Oversized& o : oversized) {
        const std::vector<uint8_t> bytes = Datagram(o.type, o.body);
        std::unique_ptr<NetPacket> packet = creator.CreatePacket(o.type);
        packet->Read(bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_TRUE(packet->HasReadFailed()) << GetPacketTypeText(o.type);
    }
    // The indices 0 and 6 pick the rows of types 19 and 73 by their place in the table, so rows
    // added or moved above must keep these in step.
    auto removal = ReadDatagram<RemoveEntityPacket>(Datagram(19, oversized[0].body));
    EXPECT_TRUE(removal->EntityIds.empty());
    auto death = ReadDatagram<DiePacket>(Datagram(73, oversized[6].body));
    EXPECT_TRUE(death->DeathHandlerIds.empty());
}

// A spawn takes two steps. Read builds the entity and keeps it pending in the packet's handle;
// RefreshObjectIds then puts it under its id and into the world.
TEST_F(GamePacketsTest, ASpawnPacketCreatesItsEntityWhereTheSenderHasIt) {
    // The capture has to start before the packet is read, because the message about the new entity
    // is logged during Read.
    Testing::LogCapture log;
    Bytes body;
    body.U32(0x30000010).U8(1).U32(crate_);
    BytePosition(body, 0, {2, 0, 0, 0, 3, 0}, 0x8000);
    IdentityRotation(body).U8(0).U8(1);
    auto packet = ReadDatagram<SpawnActorPacket>(Datagram(31, body));
    ASSERT_FALSE(packet->HasReadFailed());
    ASSERT_NE(packet->ActorId.GetPendingEntity(), nullptr);
    // Until RefreshObjectIds runs, a lookup by id must not find the pending entity.
    EXPECT_EQ(ObjectManager::Instance().GetObject(0x30000010), nullptr);
    packet->RefreshObjectIds();
    // The entity did not come from PlaceCrate, so its id is entered by hand for TearDown to remove
    // it.
    made_.push_back(0x30000010);
    auto* crate = ObjectManager::Instance().GetObject<Actor>(0x30000010);
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->GetObjectNameString(), kCrate);
    EXPECT_EQ(crate->GetRegion(), world_->A());
    EXPECT_FLOAT_EQ(crate->GetCoords().GetOrigin().GetRegionPosition().z, 3.0f);
    // The machine that made it (the id's top bits) is known to have it.
    NetworkEntityList* list = gEngine->GetNetworkEntityList();
    // 0x30000010 has 3 in its highest four bits, so host 3 is the one that made it.
    EXPECT_TRUE(list->IsEntityKnown(3, crate));
    EXPECT_TRUE(
        log.Contains("*** Creating entity 805306384 (records\\test\\crate.dbr) in SmartObjectId deserializer."));
    EXPECT_NE(packet->Describe(false).find("Actor Object Id: 805306384\r\n"), std::string::npos);
    EXPECT_TRUE(controller_.failedSpawns.empty());

    // Written by our side, the same entity travels with its spawn data every time.
    SpawnActorPacket again;
    again.ActorId.SetObjectId(0x30000010);
    // Host 3 already knows this entity, which would spare the spawn data in an ordinary packet but
    // makes no difference to a spawn packet.
    EXPECT_TRUE(again.IsReady(3));
    const std::vector<uint8_t> written = BodyOf(again);
    ASSERT_GE(written.size(), 5u);
    // The id takes bytes 0 to 3, so byte 4 says whether spawn data follows.
    EXPECT_EQ(written[4], 1);
    EXPECT_TRUE(log.Contains("Replicating entity 805306384 in SpawnActorPacket"));
}

// A record the reader cannot create stops the read: nothing behind it is taken, the failed spawn is
// reported, and a spawn packet whose entity was read but whose rest is cut leaves nothing either.
TEST_F(GamePacketsTest, AFailedSpawnIsReportedAndLeavesNothing) {
    Testing::LogCapture log;
    Bytes body;
    // The acting character comes with spawn data, and its record names a class that cannot be
    // created. All bytes are present, so the read fails for that reason and not for a short body.
    body.U8(0).U32(0x30000011).U8(1).U32(broken_);
    BytePosition(body, 0, {2, 0, 0, 0, 3, 0}, 0x8000);
    IdentityRotation(body).U8(0).U8(1).U32(0x30000001);
    auto chat = ReadDatagram<ChatActionPacket>(Datagram(74, body));
    EXPECT_TRUE(chat->HasReadFailed());
    // The body ends with the target 0x30000001. A target of 0 shows that the reader stopped before
    // it.
    EXPECT_EQ(chat->TargetId, 0u);
    EXPECT_TRUE(log.Contains("Error creating entity (records\\test\\broken.dbr) in NetworkPacketSerializer"));
    EXPECT_EQ(controller_.failedSpawns, std::vector<uint32_t>{0x30000011});
    EXPECT_EQ(ObjectManager::Instance().GetObject(0x30000011), nullptr);

    // The list is cleared so that the comparison below sees the second failure alone.
    controller_.failedSpawns.clear();
    Bytes spawn;
    spawn.U32(0x30000012).U8(1).U32(crate_);
    BytePosition(spawn, 0, {2, 0, 0, 0, 3, 0}, 0x8000);
    // The body ends one byte earlier than the spawn body of the test before, so the record is
    // found and the entity built before the read runs out.
    IdentityRotation(spawn).U8(0);
    auto cut = ReadDatagram<SpawnPlayerPacket>(Datagram(30, spawn));
    EXPECT_TRUE(cut->HasReadFailed());
    EXPECT_EQ(cut->PlayerObjectId.GetPendingEntity(), nullptr);
    EXPECT_EQ(controller_.failedSpawns, std::vector<uint32_t>{0x30000012});
    // Refreshing a packet whose read failed must not register the entity it dropped.
    cut->RefreshObjectIds();
    EXPECT_EQ(ObjectManager::Instance().GetObject(0x30000012), nullptr);
}

/// A packet naming two objects, as the commands that act on a target do.
class TwoHandlePacket : public ObjectInteractionPacket {
public:
    // The type number is borrowed. The packet is used for IsReady alone and is never written or
    // read, so its number has no effect on the test.
    TwoHandlePacket() : ObjectInteractionPacket(ToId(PacketType::Attack)) {}
    // Both handles are given the packet they belong to. That is how IsReady in the base class
    // reaches them without being overridden here.
    SmartObjectId actor{this};
    SmartObjectIdNullable target{this};
};

// IsReady asks whether a packet should go to one host, and it changes state as it answers: it
// marks the handles that need spawn data and records those entities as known to the host. The
// steps below therefore depend on their order.
TEST_F(GamePacketsTest, IsReadySendsAPacketOnlyWhereOneOfItsEntitiesIsKnown) {
    Testing::LogCapture log;
    Actor* hero = PlaceCrate(0x10000020, {5, 0, 5});
    Actor* monster = PlaceCrate(0x00000021, {6, 0, 5});
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(monster, nullptr);
    NetworkEntityList* list = gEngine->GetNetworkEntityList();
    list->EnsureHost(2);
    // Host 2 now knows the hero but not the monster, and the cases below turn on that difference.
    list->AddEntity(2, hero, kEntityConfirmed);

    // An action of a monster host 2 was never sent: not for host 2, nothing recorded.
    IdleActionPacket idle;
    idle.EntityId.SetObjectId(monster->GetObjectId());
    EXPECT_FALSE(idle.IsReady(2));
    // A refusal must leave the list as it was; an entry here would make later packets go out
    // without the spawn data host 2 needs.
    EXPECT_FALSE(list->IsEntityKnown(2, monster));

    // The hero is known and the target is not: the target goes with its spawn data, once.
    TwoHandlePacket both;
    both.actor.SetObjectId(hero->GetObjectId());
    both.target.SetObjectId(monster->GetObjectId());
    EXPECT_TRUE(both.IsReady(2));
    EXPECT_FALSE(both.actor.HasSpawnData());
    EXPECT_TRUE(both.target.HasSpawnData());
    // The monster counts as confirmed as soon as IsReady returns, before any bytes are written. Id
    // 0x21 is the 33 in the message below.
    EXPECT_EQ(list->FindHost(2)->entities.at(monster), kEntityConfirmed);
    EXPECT_TRUE(log.Contains("Replicating entity 33 (records\\test\\crate.dbr) implicitly on host 2."));
    // Prepared anew for the next send: now both are known.
    EXPECT_TRUE(both.IsReady(2));
    // The mark from the first call has to be cleared, or the monster would be sent with its spawn
    // data again.
    EXPECT_FALSE(both.target.HasSpawnData());

    // An object that is gone and an empty nullable reference: nothing for host 2.
    TwoHandlePacket empty;
    // No entity has this id, and the target was never set, so there is nothing host 2 could know.
    empty.actor.SetObjectId(0x0FFFFFFF);
    EXPECT_FALSE(empty.IsReady(2));

    // A spawn packet goes everywhere, with its spawn data, even where the entity is known.
    SpawnPlayerPacket player;
    player.PlayerObjectId.SetObjectId(hero->GetObjectId());
    EXPECT_TRUE(player.IsReady(2));
    const std::vector<uint8_t> written = BodyOf(player);
    ASSERT_GT(written.size(), 5u);
    // The byte behind the four of the id is 1, although host 2 has known the hero since the start
    // of the test.
    EXPECT_EQ(written[4], 1);
    EXPECT_TRUE(log.Contains("Replicating entity 268435488 (0x10000020) in SpawnPlayerPacket"));
}

// The whole way of an action about an entity the receiver lacks: the sender's IsReady marks it,
// the bytes carry it, and the receiver spawns it before the action is handled.
TEST_F(GamePacketsTest, AnActionBringsItsCharacterAlong) {
    // The monster is placed first, so its id is the first in made_. Its z of 9 is what the copy is
    // recognised by at the end.
    Actor* monster = PlaceCrate(0x00000030, {8, 0, 9});
    ASSERT_NE(monster, nullptr);
    NetworkEntityList* list = gEngine->GetNetworkEntityList();
    list->EnsureHost(4);
    Actor* hero = PlaceCrate(0x40000031, {1, 0, 1});
    // Host 4 knows the hero, but the die packet does not name him, so this must not help the
    // packet through.
    list->AddEntity(4, hero, kEntityConfirmed);

    DiePacket die;
    die.EntityId.SetObjectId(monster->GetObjectId());
    die.DeathHandlerIds = {77};
    // Not known to host 4: the die packet alone is not for it. The sender may still send the
    // character's spawn data with it.
    EXPECT_FALSE(die.IsReady(4));
    // IsReady refused and set no mark, so the test sets it by hand to have Write put the spawn
    // data behind the id.
    die.EntityId.SetHasSpawnData(true);
    const uint32_t size = die.Write();
    // The bytes are taken while the monster still exists, because Write needs it for the spawn
    // data; they are copied so as not to depend on the packet.
    const std::vector<uint8_t> datagram(die.GetBuffer(), die.GetBuffer() + size);
    // The receiver is this same process: the sender's copy goes first.
    RemoveFromWorld(monster);
    // The id was removed by hand just now. It is entered again below, once the received copy has
    // taken it over.
    made_.erase(made_.begin());
    ASSERT_EQ(ObjectManager::Instance().GetObject(0x00000030), nullptr);

    auto received = ReadDatagram<DiePacket>(datagram);
    ASSERT_FALSE(received->HasReadFailed());
    EXPECT_EQ(received->DeathHandlerIds, std::vector<uint32_t>{77});
    // This is the step that registers the new entity, so it has to come before the action is
    // applied to its character.
    received->RefreshObjectIds();
    made_.push_back(0x00000030);
    auto* copy = ObjectManager::Instance().GetObject<Actor>(0x00000030);
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->GetCoords().GetOrigin().GetRegionPosition().z, 9.0f);
    // The highest bits of id 0x30 are 0, so the copy is recorded as known to host 0, its maker.
    EXPECT_TRUE(list->IsEntityKnown(0, copy));
}

} // namespace
} // namespace GAME
