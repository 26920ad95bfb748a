// The STUN binding request and the reading of its success response, against responses assembled
// here byte by byte.
#include "Engine/Network/Stun.h"
#include "ScriptedStun.h"

#include "Engine/Network/NatPath.h"
#include "Engine/Network/UdpSocket.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace GAME {
namespace {

// A fixed id lets requests and responses be written out byte for byte and compared.
const Stun::TransactionId kId{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

/// A response header of the type with the attributes' bytes after it.
std::vector<uint8_t> Response(uint16_t type, const std::vector<uint8_t>& attributes,
                              const Stun::TransactionId& id = kId) {
    // Type and length are written high byte first, followed by the magic cookie and the 12-byte
    // id. The length covers the attributes only, not the 20-byte header: kXorMapped alone gives
    // 0x00 0x0C.
    std::vector<uint8_t> bytes{static_cast<uint8_t>(type >> 8),
                               static_cast<uint8_t>(type),
                               static_cast<uint8_t>(attributes.size() >> 8),
                               static_cast<uint8_t>(attributes.size()),
                               0x21,
                               0x12,
                               0xA4,
                               0x42};
    bytes.insert(bytes.end(), id.begin(), id.end());
    bytes.insert(bytes.end(), attributes.begin(), attributes.end());
    return bytes;
}

// 198.51.100.7:40000 XOR-mapped: port 0x9C40 ^ 0x2112, address C6336407 ^ 2112A442.
const std::vector<uint8_t> kXorMapped{0x00, 0x20, 0x00, 0x08, 0x00, 0x01, 0xBD, 0x52, 0xE7, 0x21, 0xC0, 0x45};
// 192.0.2.1:1234 plainly.
const std::vector<uint8_t> kMapped{0x00, 0x01, 0x00, 0x08, 0x00, 0x01, 0x04, 0xD2, 0xC0, 0x00, 0x02, 0x01};
// "Osk", padded to four bytes.
const std::vector<uint8_t> kSoftware{0x80, 0x22, 0x00, 0x03, 'O', 's', 'k', 0x00};

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

std::string Text(const sockaddr_in& address) {
    // inet_ntoa returns a static buffer that its next call overwrites, so the text is copied into
    // a string at once.
    return std::string(inet_ntoa(address.sin_addr)) + ":" + std::to_string(ntohs(address.sin_port));
}

TEST(Stun, ABindingRequestIsAHeaderOnly) {
    const std::vector<uint8_t> request = Stun::BindingRequest(kId);
    const std::vector<uint8_t> expected{0x00, 0x01, 0x00, 0x00, 0x21, 0x12, 0xA4, 0x42, 1,  2,
                                        3,    4,    5,    6,    7,    8,    9,    10,   11, 12};
    EXPECT_EQ(request, expected);
    EXPECT_NE(Stun::NewTransactionId(), Stun::NewTransactionId());
}

TEST(Stun, TheMappedAddressIsReadFromASuccessResponse) {
    // The XOR form wins over the plain one, wherever it stands, past padded attributes.
    const auto both = Stun::ParseBindingResponse(Response(0x0101, Joined({kMapped, kSoftware, kXorMapped})), kId);
    // The plain address comes first here and must not end the search. kSoftware declares 3 bytes
    // but occupies 4, so a reader that did not step over the padding would miss the XOR form
    // behind it.
    ASSERT_TRUE(both.has_value());
    EXPECT_EQ(Text(*both), "198.51.100.7:40000");
    const auto plain = Stun::ParseBindingResponse(Response(0x0101, Joined({kSoftware, kMapped})), kId);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(Text(*plain), "192.0.2.1:1234");
}

TEST(Stun, AnythingButTheAnswerToThisRequestGivesNoAddress) {
    const std::vector<uint8_t> good = Response(0x0101, kXorMapped);
    Stun::TransactionId other = kId;
    other[11] = 13;
    std::vector<uint8_t> noCookie = good;
    // Byte 4 is the first byte of the magic cookie.
    noCookie[4] = 0;
    std::vector<uint8_t> longer = good;
    // The header now claims 16 bytes of attributes, which needs a datagram of 36 bytes, but only
    // 20 + 12 = 32 are there.
    longer[3] = 16; // says more attributes than came
    std::vector<uint8_t> ipv6 = good;
    // Byte 25 is the address family: 20 bytes of header, 4 of attribute type and length, and one
    // reserved byte come before it.
    ipv6[25] = 0x02;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Stun::TransactionId id;
    };
    // Each case spoils one thing and leaves the rest valid. In the attribute past the message, the
    // header's length of 8 is right, but the attribute claims 8 bytes of value and only 4 follow.
    for (const Case& c :
         {Case{"another transaction", good, other}, Case{"an error response", Response(0x0111, kXorMapped), kId},
          Case{"no magic cookie", noCookie, kId}, Case{"a length past the datagram", longer, kId},
          Case{"an attribute past the message", Response(0x0101, {0x00, 0x20, 0x00, 0x08, 0x00, 0x01, 0xBD, 0x52}),
               kId},
          Case{"no address", Response(0x0101, kSoftware), kId}, Case{"an IPv6 family", ipv6, kId},
          Case{"a header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 12), kId}}) {
        EXPECT_FALSE(Stun::ParseBindingResponse(c.bytes, c.id).has_value()) << c.what;
    }
}

TEST(NatPath, LearnsThePublicAddressAndHandsItsSocketOver) {
    test::ScriptedStun server(true);
    NatPath path;
    path.Start(server.Address(), 0);
    // One request is already waiting before any Update, so Start itself sends the first. The
    // answer is then read by the Update below.
    EXPECT_EQ(server.Serve(), 1);
    path.Update(10);
    ASSERT_EQ(path.GetState(), NatPath::State::Known);
    // On the loopback nothing translates: the server saw the socket itself.
    EXPECT_EQ(path.GetPublicAddress(), htonl(INADDR_LOOPBACK));
    EXPECT_NE(path.GetPublicPort(), 0);
    const int handle = path.ReleaseSocket();
    EXPECT_GE(handle, 0);
    EXPECT_EQ(path.ReleaseSocket(), -1) << "the socket is handed over once";
    // After the release the path no longer owns the handle, so it is given to a UdpSocket to look
    // after.
    UdpSocket owner(handle);
}

TEST(NatPath, AskingEndsAfterItsLastAttempt) {
    test::ScriptedStun server(false);
    NatPath path;
    path.Start(server.Address(), 0);
    int requests = server.Serve();
    // Time is passed in, so no retry interval is really waited for. The loop makes kStunAttempts +
    // 5 updates, one interval apart, which is more than the attempts allowed; a path that kept
    // asking would push the count too high. The request sent by Start counts as one of the
    // attempts.
    for (int32_t now = 0; now <= NatPath::kStunRetryMs * (NatPath::kStunAttempts + 4); now += NatPath::kStunRetryMs) {
        path.Update(now);
        requests += server.Serve();
    }
    EXPECT_EQ(requests, NatPath::kStunAttempts);
    EXPECT_EQ(path.GetState(), NatPath::State::Failed);
}

} // namespace
} // namespace GAME
