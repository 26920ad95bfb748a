// One game packet read from outside bytes, as a link hands it over: the trade, market, item and
// quest-command packets, the entity spawn and removal packets, the world, session and player
// packets and the character actions. A packet that reads is then resolved (the objects that came
// with it are spawned into a one-region world), printed, prepared for a host and written again;
// none of it may crash, hang, leak or grow without bound, and a packet whose read fails must
// leave no created object behind.
//
// Input: one byte that picks the packet type from the list below, one byte whose low four bits
// are the host the packet is then prepared for, then the body that follows the header. The record
// database holds an actor record (string index 0) and a record of no known class (index 1).
#include "Fuzz/Support/FuzzSupport.h"

#include "Engine/Entities/Entity.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkEntityList.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/ObjectInteractionPacket.h"
#include "Engine/Network/PacketHeader.h"
#include "Engine/Network/SmartObjectId.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/ByteBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace GAME;

/// The types with a class among the game packets read here.
const std::vector<uint32_t>& Types() {
    static const std::vector<uint32_t> types = [] {
        std::vector<uint32_t> list = {17, 106};
        for (uint32_t id = 19; id <= 61; ++id) {
            list.push_back(id);
        }
        for (uint32_t id = 63; id <= 78; ++id) {
            list.push_back(id);
        }
        return list;
    }();
    return types;
}

/// A world of one 40 x 20 x 40 region whose level is empty but loaded, so that spawned entities
/// are placed in it: a map file with the region's record, no start point and the level's header
/// behind the chunk area.
void LoadWorld(Engine& engine) {
    const std::vector<uint8_t> level = {'L', 'V', 'L', 13};
    auto area = [&level](int32_t levelOffset) {
        Testing::Bytes regions;
        regions.I32(1);
        for (int32_t v : {20, 0, 20, 20, 10, 20, 0, 0, 0}) {
            regions.I32(v);
        }
        for (uint32_t w : {0x0a0b0001u, 0x0a0b0002u, 0x0a0b0003u, 0x0a0b0004u}) {
            regions.U32(w);
        }
        regions.Str("levels/packets.lvl").Str("Packets").I32(levelOffset).I32(static_cast<int32_t>(level.size()));
        Testing::Bytes starts;
        starts.I32(0);
        Testing::Bytes out;
        out.Chunk(1, regions.data).Chunk(16, starts.data);
        return out.data;
    };
    const size_t areaSize = area(0).size();
    Testing::Bytes file;
    file.U8('M').U8('A').U8('P').U8(5).U32(static_cast<uint32_t>(areaSize));
    file.Raw(area(static_cast<int32_t>(8 + areaSize))).Raw(level);
    Fuzz::WriteBytes("gamepackets.map", file.data.data(), file.data.size());
    Region* region = engine.GetWorld()->LoadMap("gamepackets.map", true) ? engine.GetWorld()->GetRegion(0) : nullptr;
    if (region == nullptr || region->GetLoadedLevel(false) == nullptr) {
        std::fprintf(stderr, "the world did not load\n");
        std::abort();
    }
}

Engine& Setup() {
    static Engine* engine = [] {
        Engine& made = Fuzz::TheEngine();
        LoadWorld(made);
        static NetworkPacketCreator creator;
        made.SetPacketCreator(&creator);
        Testing::ArzBuilder arz;
        arz.Str("records\\fuzz\\crate.dbr");
        arz.Str("records\\fuzz\\broken.dbr");
        arz.Add("records\\fuzz\\crate.dbr", Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("Actor")}));
        arz.Add("records\\fuzz\\broken.dbr",
                Testing::RecordBytes().Entry(2, arz.Str("Class"), {arz.Str("NoSuchClass")}));
        if (!made.GetDatabaseArchive()->Load(arz.Build(), false)) {
            std::fprintf(stderr, "the record database did not load\n");
            std::abort();
        }
        ObjectManager::Instance().GetTableDepot().SetArchive(made.GetDatabaseArchive());
        return &made;
    }();
    return *engine;
}

/// Takes what the input put into the world out again, so that inputs do not add up.
void RemoveSpawned(const std::vector<uint32_t>& ids) {
    ObjectManager& objects = ObjectManager::Instance();
    for (uint32_t id : ids) {
        auto* entity = objects.GetObject<Entity>(id);
        if (entity == nullptr) {
            continue;
        }
        if (NetworkEntityList* list = gEngine->GetNetworkEntityList()) {
            list->RemoveEntityFromAllHosts(entity);
        }
        gEngine->GetWorld()->RemoveEntity(entity);
        objects.DestroyObject(entity, __FILE__, __LINE__);
    }
    Fuzz::ForgetObjectsAndRecords();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    if (size < 2 || size > 0xFFFF - PacketHeader::kSize) {
        return 0;
    }
    const uint32_t type = Types()[data[0] % Types().size()];
    const uint32_t host = data[1] & 0x0F;
    PacketHeader header;
    header.packetType = static_cast<uint8_t>(type);
    header.packetSize = static_cast<uint16_t>(PacketHeader::kSize + size - 2);
    header.BuildImage();
    std::vector<uint8_t> datagram(header.image.begin(), header.image.end());
    datagram.insert(datagram.end(), data + 2, data + size);

    std::unique_ptr<NetPacket> packet = gEngine->CreatePacket(type);
    if (packet == nullptr) {
        std::abort();
    }
    packet->Read(datagram.data(), static_cast<int32_t>(datagram.size()));
    auto* interaction = dynamic_cast<ObjectInteractionPacket*>(packet.get());
    std::vector<uint32_t> fresh;
    if (interaction != nullptr) {
        for (SmartObjectId* handle : interaction->GetReferences()) {
            // A failed read keeps nothing it created.
            if (packet->HasReadFailed() && handle->GetPendingEntity() != nullptr) {
                std::abort();
            }
            if (handle->HasSpawnData() && ObjectManager::Instance().GetObject(handle->GetObjectId()) == nullptr) {
                fresh.push_back(handle->GetObjectId());
            }
        }
    }
    if (!packet->HasReadFailed()) {
        packet->RefreshObjectIds();
        (void)packet->Describe(false);
        (void)packet->Describe(true);
        if (gEngine->GetNetworkEntityList() != nullptr) {
            gEngine->GetNetworkEntityList()->EnsureHost(static_cast<int32_t>(host));
        }
        if (packet->IsReady(host)) {
            // What was read writes again and reads back.
            const uint32_t written = packet->Write();
            if (written > 0) {
                std::unique_ptr<NetPacket> copy = gEngine->CreatePacket(type);
                copy->Read(packet->GetBuffer(), static_cast<int32_t>(written));
                if (copy->HasReadFailed()) {
                    std::abort();
                }
                if (auto* copied = dynamic_cast<ObjectInteractionPacket*>(copy.get())) {
                    // The copy's spawn data names objects that exist already; drop it unspawned.
                    copied->DiscardSpawnData();
                }
            }
        }
    }
    packet.reset();
    RemoveSpawned(fresh);
    if (gEngine->GetNetworkEntityList() != nullptr) {
        gEngine->GetNetworkEntityList()->RemoveHost(static_cast<int32_t>(host));
    }
    return 0;
}
