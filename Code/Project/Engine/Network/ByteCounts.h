// The traffic of a socket, a link or a whole connection manager, counted as the UDP payload of
// whole datagrams (headers of the packets included, those of UDP and IP not). Plain values.
#pragma once

#include <cstdint>

namespace GAME {

struct ByteCounts {
    uint64_t sent = 0;
    uint64_t received = 0;

    ByteCounts& operator+=(const ByteCounts& other) {
        sent += other.sent;
        received += other.received;
        return *this;
    }
    friend bool operator==(const ByteCounts&, const ByteCounts&) = default;
};

} // namespace GAME
