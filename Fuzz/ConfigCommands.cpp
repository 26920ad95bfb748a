// One received packet of the configuration-command block (types 79 to 131 but 106 and 109 to 111):
// the first byte of the input picks the type, the rest is the body behind a header that states
// the true size. The packet is read, its objects resolved, its dump written, and when it reads
// whole it is turned into its command and the command back into a packet that is written again.
// Any body must leave the reader within its bytes and the decoder without a crash, and a packet
// whose read failed must build no command.
#include "Engine/Core/Engine.h"
#include "Engine/Entities/ActorConfigCommand.h"
#include "Engine/Network/NetPacket.h"
#include "Engine/Network/NetworkPacketCreator.h"
#include "Engine/Network/PacketHeader.h"
#include "Main/Network/ReplicatedPackets.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace GAME;

struct Setup {
    Engine engine;
    NetworkPacketCreator creator;
    std::vector<uint8_t> types;
    Setup() {
        gEngine = &engine;
        engine.SetPacketCreator(&creator);
        for (uint32_t type = 79; type <= 131; ++type) {
            if (type != 106 && (type < 109 || type > 111)) {
                types.push_back(static_cast<uint8_t>(type));
            }
        }
    }
};

Setup& TheSetup() {
    static Setup* setup = new Setup;
    return *setup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup& setup = TheSetup();
    if (size < 1 || size - 1 > 0xFFFF - PacketHeader::kSize) {
        return 0;
    }
    const uint8_t type = setup.types[data[0] % setup.types.size()];
    PacketHeader header;
    header.packetType = type;
    header.packetSize = static_cast<uint16_t>(PacketHeader::kSize + size - 1);
    header.BuildImage();
    std::vector<uint8_t> datagram(header.image.begin(), header.image.end());
    datagram.insert(datagram.end(), data + 1, data + size);

    std::unique_ptr<NetPacket> packet = setup.creator.CreatePacket(type);
    if (packet == nullptr) {
        std::fprintf(stderr, "no packet class for type %u\n", type);
        std::abort();
    }
    packet->Read(datagram.data(), static_cast<int32_t>(datagram.size()));
    (void)packet->Describe(true);
    if (packet->HasReadFailed()) {
        if (CreateConfigCmdFromPacket(*packet) != nullptr) {
            std::fprintf(stderr, "a command was built from a packet that failed to read\n");
            std::abort();
        }
        return 0;
    }
    packet->RefreshObjectIds();
    if (std::unique_ptr<ActorConfigCommand> command = CreateConfigCmdFromPacket(*packet)) {
        if (std::unique_ptr<NetPacket> again = CreatePacketFromConfigCmd(*command)) {
            (void)again->Write();
        }
    }
    (void)packet->Write();
    return 0;
}
