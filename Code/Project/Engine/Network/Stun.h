// The two messages of the STUN protocol that a machine needs to learn the address and port its
// datagrams leave an address translator with: a binding request, and the success response that
// names the mapped address (XOR-MAPPED-ADDRESS, or the older MAPPED-ADDRESS when a server sends
// only that). Big-endian, as the protocol has it. Plain functions: any thread.
#pragma once

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace GAME::Stun {

inline constexpr uint32_t kMagicCookie = 0x2112A442;
inline constexpr uint16_t kBindingRequest = 0x0001;
inline constexpr uint16_t kBindingSuccess = 0x0101;
inline constexpr uint16_t kMappedAddress = 0x0001;
inline constexpr uint16_t kXorMappedAddress = 0x0020;
/// The standard port of a STUN server, when its address names none.
inline constexpr uint16_t kDefaultPort = 3478;

using TransactionId = std::array<uint8_t, 12>;

/// A transaction id from the system's entropy source, so that nobody can answer in advance.
TransactionId NewTransactionId();

std::vector<uint8_t> BindingRequest(const TransactionId& id);

/// The mapped address of a success response to the request with this id (address in network byte
/// order, as in a socket address); none for anything else.
std::optional<sockaddr_in> ParseBindingResponse(std::span<const uint8_t> datagram, const TransactionId& id);

} // namespace GAME::Stun
