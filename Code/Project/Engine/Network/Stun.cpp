#include "Engine/Network/Stun.h"

#include <arpa/inet.h>

#include <random>

namespace GAME::Stun {

namespace {

uint16_t Read16(std::span<const uint8_t> bytes, size_t at) {
    return static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
    return (static_cast<uint32_t>(Read16(bytes, at)) << 16) | Read16(bytes, at + 2);
}

constexpr size_t kHeaderSize = 20;
constexpr uint8_t kFamilyIPv4 = 0x01;

} // namespace

TransactionId NewTransactionId() {
    std::random_device entropy;
    TransactionId id{};
    for (size_t i = 0; i < id.size(); i += 4) {
        const uint32_t word = entropy();
        for (size_t b = 0; b < 4; ++b) {
            id[i + b] = static_cast<uint8_t>(word >> (8 * b));
        }
    }
    return id;
}

std::vector<uint8_t> BindingRequest(const TransactionId& id) {
    std::vector<uint8_t> bytes{static_cast<uint8_t>(kBindingRequest >> 8), static_cast<uint8_t>(kBindingRequest), 0, 0};
    for (int shift = 24; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<uint8_t>(kMagicCookie >> shift));
    }
    bytes.insert(bytes.end(), id.begin(), id.end());
    return bytes;
}

std::optional<sockaddr_in> ParseBindingResponse(std::span<const uint8_t> datagram, const TransactionId& id) {
    if (datagram.size() < kHeaderSize || Read16(datagram, 0) != kBindingSuccess ||
        Read32(datagram, 4) != kMagicCookie || !std::equal(id.begin(), id.end(), datagram.begin() + 8)) {
        return std::nullopt;
    }
    const size_t length = Read16(datagram, 2);
    if (length % 4 != 0 || kHeaderSize + length > datagram.size()) {
        return std::nullopt;
    }
    std::optional<sockaddr_in> plain;
    std::optional<sockaddr_in> xored;
    size_t at = kHeaderSize;
    const size_t end = kHeaderSize + length;
    while (at + 4 <= end) {
        const uint16_t type = Read16(datagram, at);
        const size_t size = Read16(datagram, at + 2);
        const size_t value = at + 4;
        if (value + size > end) {
            return std::nullopt;
        }
        if ((type == kMappedAddress || type == kXorMappedAddress) && size == 8 && datagram[value + 1] == kFamilyIPv4) {
            uint16_t port = Read16(datagram, value + 2);
            uint32_t address = Read32(datagram, value + 4);
            if (type == kXorMappedAddress) {
                port ^= static_cast<uint16_t>(kMagicCookie >> 16);
                address ^= kMagicCookie;
            }
            sockaddr_in mapped{};
            mapped.sin_family = AF_INET;
            mapped.sin_port = htons(port);
            mapped.sin_addr.s_addr = htonl(address);
            (type == kXorMappedAddress ? xored : plain) = mapped;
        }
        // Attributes are padded to four bytes.
        at = value + (size + 3) / 4 * 4;
    }
    return xored.has_value() ? xored : plain;
}

} // namespace GAME::Stun
