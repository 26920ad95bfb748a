// A STUN server of the tests on the loopback: it counts the binding requests that reach it and,
// when told to, answers each as a STUN server does, with the address and port it saw the request
// come from. Served by the test's own thread through Serve.
#pragma once

#include "Engine/Network/Matchmaking.h"
#include "Engine/Network/Stun.h"
#include "Engine/Network/UdpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <vector>

namespace GAME::test {

class ScriptedStun {
public:
    explicit ScriptedStun(bool answers) : answers_(answers) { EXPECT_TRUE(socket_.Open(htonl(INADDR_LOOPBACK), 0)); }
    sockaddr_in Address() const { return MakeSocketAddress(htonl(INADDR_LOOPBACK), htons(socket_.GetLocalPort())); }

    /// Reads what came within a little while; the number of binding requests among it.
    int Serve(int32_t waitMs = 20) {
        std::array<uint8_t, 548> buffer{};
        sockaddr_in from{};
        int requests = 0;
        while (socket_.Wait(waitMs)) {
            const int32_t size = socket_.Receive(buffer, from);
            if (size != 20 || buffer[0] != 0x00 || buffer[1] != 0x01) {
                continue;
            }
            ++requests;
            if (answers_) {
                Answer(std::vector<uint8_t>(buffer.begin() + 8, buffer.begin() + 20), from);
            }
        }
        return requests;
    }

private:
    void Answer(const std::vector<uint8_t>& id, const sockaddr_in& to) {
        const uint16_t port = ntohs(to.sin_port) ^ 0x2112;
        const uint32_t address = ntohl(to.sin_addr.s_addr) ^ Stun::kMagicCookie;
        std::vector<uint8_t> bytes{0x01, 0x01, 0x00, 0x0C, 0x21, 0x12, 0xA4, 0x42};
        bytes.insert(bytes.end(), id.begin(), id.end());
        for (const uint8_t b :
             {uint8_t{0x00}, uint8_t{0x20}, uint8_t{0x00}, uint8_t{0x08}, uint8_t{0x00}, uint8_t{0x01},
              static_cast<uint8_t>(port >> 8), static_cast<uint8_t>(port), static_cast<uint8_t>(address >> 24),
              static_cast<uint8_t>(address >> 16), static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address)}) {
            bytes.push_back(b);
        }
        socket_.SendTo(bytes, to);
    }

    Matchmaking::DatagramSocket socket_;
    bool answers_;
};

} // namespace GAME::test
