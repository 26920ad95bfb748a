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
#include "Tests/Support/ArzFixture.h"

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

Engine& Setup() {
    static Engine* engine = [] {
        Engine& made = Fuzz::TheEngine();
        Fuzz::OneRegionWorld();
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
