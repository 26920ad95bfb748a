/*
 * Keeps two tables in memory, listed hosts and waiting negotiations, and changes them only from
 * datagrams and the passing of time. Poll decodes each datagram and hands it to the handler of its
 * kind, then drops entries that are too old. A negotiation takes two steps: OnNegotiate stores the
 * client under its tag and tells the host about it, and OnAccept uses the same tag to tell the
 * client about the host. Refused messages get no reply.
 */
#include "Tools/Matchmaker/Service/MatchmakingService.h"

#include "Utility/Log.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>

namespace GAME {

using namespace Matchmaking;

bool MatchmakingService::Open(uint32_t address, uint16_t port) {
    return socket_.Open(address, port);
}

void MatchmakingService::Poll(int64_t nowMs) {
    std::array<uint8_t, kMaxDatagram> buffer{};
    // The cap makes Poll return even when datagrams arrive as fast as they are read; the rest wait
    // for the next call.
    for (int i = 0; i < kDatagramsPerPoll; ++i) {
        sockaddr_in source{};
        const int32_t size = socket_.Receive(buffer, source);
        if (size < 0) {
            break;
        }
        const std::span<const uint8_t> datagram(buffer.data(), static_cast<size_t>(size));
        // A datagram whose kind cannot be read is treated as an Answer, which lands in the default
        // branch and is ignored.
        switch (PeekKind(datagram).value_or(MessageKind::Answer)) {
        case MessageKind::Announce:
            if (Announce announce; Decode(datagram, announce)) {
                OnAnnounce(announce, source, nowMs);
            }
            break;
        case MessageKind::Withdraw:
            if (Withdraw withdraw; Decode(datagram, withdraw)) {
                // The key comes from the datagram's source, not its contents, so a host can
                // withdraw only its own entry. Negotiations waiting for it stay until they are
                // accepted or expire.
                hosts_.erase({source.sin_addr.s_addr, ntohs(source.sin_port)});
            }
            break;
        case MessageKind::Query:
            if (Query query; Decode(datagram, query)) {
                OnQuery(query, source);
            }
            break;
        case MessageKind::Negotiate:
            if (Negotiate negotiate; Decode(datagram, negotiate)) {
                OnNegotiate(negotiate, source, nowMs);
            }
            break;
        case MessageKind::Accept:
            if (Accept accept; Decode(datagram, accept)) {
                OnAccept(accept, source);
            }
            break;
        default:
            // Answers are the service's own words, and anything else is no message of ours.
            break;
        }
    }
    // Expiry runs after the reading, so an announcement taken in this call saves a host that was
    // about to lapse. An age of exactly kHostLifetimeMs is still kept.
    std::erase_if(hosts_, [&](const auto& host) { return nowMs - host.second.lastHeardMs > kHostLifetimeMs; });
    std::erase_if(negotiations_,
                  [&](const auto& waiting) { return nowMs - waiting.second.madeMs > kNegotiationLifetimeMs; });
}

void MatchmakingService::OnNegotiate(const Negotiate& negotiate, const sockaddr_in& source, int64_t nowMs) {
    // The host is named as the service lists it: the address its announcements came from and the
    // game port it announced.
    const auto host = std::find_if(hosts_.begin(), hosts_.end(), [&](const auto& listed) {
        return listed.first.first == negotiate.hostAddress && listed.second.game.gamePort == negotiate.hostPort;
    });
    if (host == hosts_.end()) {
        return;
    }
    const auto known = negotiations_.find(negotiate.tag);
    if (known != negotiations_.end()) {
        // A repeat from the same client goes to the host again; another's tag is not taken over.
        if (known->second.client.sin_addr.s_addr != source.sin_addr.s_addr ||
            known->second.client.sin_port != source.sin_port || known->second.host != host->first) {
            return;
        }
    } else if (negotiations_.size() >= kMaxNegotiations) {
        Log(LogLevel::Error, "Matchmaking: %u negotiations already waiting, dropping one more.",
            static_cast<uint32_t>(negotiations_.size()));
        return;
    }
    // For a repeat this overwrites the entry with the same client and host, and so restarts its
    // lifetime.
    negotiations_[negotiate.tag] = {source, host->first, nowMs};
    Peer peer;
    peer.tag = negotiate.tag;
    peer.address = negotiate.publicAddress;
    peer.port = negotiate.publicPort;
    sockaddr_in hostAddress{};
    hostAddress.sin_family = AF_INET;
    hostAddress.sin_addr.s_addr = host->first.first;
    // This is the port the announcements came from, not the game port the client named. A host
    // announcing from 5000 with game port 6000 is looked up by 6000 and written to at 5000.
    hostAddress.sin_port = htons(host->first.second);
    socket_.SendTo(Encode(peer), hostAddress);
}

void MatchmakingService::OnAccept(const Accept& accept, const sockaddr_in& source) {
    const auto waiting = negotiations_.find(accept.tag);
    // Only the host the client named may answer it.
    if (waiting == negotiations_.end() || waiting->second.host != Key{source.sin_addr.s_addr, ntohs(source.sin_port)}) {
        return;
    }
    Peer peer;
    peer.tag = accept.tag;
    peer.address = accept.publicAddress;
    peer.port = accept.publicPort;
    socket_.SendTo(Encode(peer), waiting->second.client);
    // The tag is free again from here on, so a second acceptance finds nothing and is dropped. The
    // erase must follow the send, which reads the client's address from the entry.
    negotiations_.erase(waiting);
}

void MatchmakingService::OnAnnounce(const Announce& announce, const sockaddr_in& source, int64_t nowMs) {
    const Key key{source.sin_addr.s_addr, ntohs(source.sin_port)};
    auto found = hosts_.find(key);
    if (found == hosts_.end()) {
        // A full table turns away new hosts only; listed ones still refresh their entry below.
        if (hosts_.size() >= kMaxHosts) {
            Log(LogLevel::Error, "Matchmaking: %u hosts already listed, dropping one more.",
                static_cast<uint32_t>(hosts_.size()));
            return;
        }
        found = hosts_.emplace(key, Host{}).first;
    }
    found->second.game = announce;
    found->second.lastHeardMs = nowMs;
}

void MatchmakingService::OnQuery(const Query& query, const sockaddr_in& source) {
    // Pointers into hosts_ avoid copying the announcements and stay valid because nothing changes
    // the map before the function returns.
    std::vector<const std::pair<const Key, Host>*> listed;
    if (const std::optional<Filter> filter = Filter::Parse(query.filter); filter.has_value()) {
        for (const auto& host : hosts_) {
            if (listed.size() >= kMaxListed) {
                break;
            }
            const Announce& game = host.second.game;
            if (filter->Matches({game.hostName, game.mapName, game.gameType})) {
                listed.push_back(&host);
            }
        }
    } else {
        Log(LogLevel::Information, "Matchmaking: a query with a filter that does not parse lists nothing.");
    }
    Answer answer;
    answer.queryId = query.queryId;
    // The total counts the games sent, not all that match: with 250 matches it is 200, and the
    // indices below run from 0 to 199. An unparsable filter still gets this header, with a total
    // of 0.
    answer.total = static_cast<uint32_t>(listed.size());
    answer.publicAddress = source.sin_addr.s_addr;
    answer.publicPort = ntohs(source.sin_port);
    socket_.SendTo(Encode(answer), source);
    for (uint32_t index = 0; index < listed.size(); ++index) {
        Game game;
        game.queryId = query.queryId;
        game.index = index;
        game.address = listed[index]->first.first;
        game.port = listed[index]->second.game.gamePort;
        game.description = listed[index]->second.game.description;
        socket_.SendTo(Encode(game), source);
    }
    ++queriesAnswered_;
}

} // namespace GAME
