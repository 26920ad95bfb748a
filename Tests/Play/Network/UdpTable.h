// The UDP sockets of one network namespace as its /proc/net/udp lists them, for the tests that
// check what a machine keeps bound and what waits unread in its sockets.
#pragma once

#include <sstream>
#include <string>
#include <vector>

namespace GAME::Testing {

/// One socket of the table: its local address as the table writes it (hex address and port),
/// its local port, and the bytes waiting to be read in it.
struct UdpTableSocket {
    std::string local;
    unsigned long port = 0;
    unsigned long waiting = 0;
};

/// The sockets of the text of a /proc/net/udp, in its order; its heading and any line that does
/// not read as a socket are passed over.
inline std::vector<UdpTableSocket> ReadUdpTable(const std::string& table) {
    std::istringstream lines(table);
    std::string line;
    std::getline(lines, line);
    std::vector<UdpTableSocket> sockets;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string slot;
        std::string local;
        std::string remote;
        std::string state;
        std::string queues;
        fields >> slot >> local >> remote >> state >> queues;
        const size_t colon = local.find(':');
        const size_t queueColon = queues.find(':');
        if (colon == std::string::npos || queueColon == std::string::npos) {
            continue;
        }
        sockets.push_back({local, std::stoul(local.substr(colon + 1), nullptr, 16),
                           std::stoul(queues.substr(queueColon + 1), nullptr, 16)});
    }
    return sockets;
}

} // namespace GAME::Testing
