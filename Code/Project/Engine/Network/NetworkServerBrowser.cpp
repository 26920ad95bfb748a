/*
 * Keeps one list of games found on the local network or through a matchmaking service, and can
 * negotiate a path through address translators to a chosen host. Think drives the timed work: it
 * drops silent local games, moves the negotiation on, and reads and repeats the service query. A
 * query runs from StartServiceQuery through OnAnswer, which adds placeholders, and OnGame, which
 * fills them, to EndServiceQuery, which removes those left over. The negotiation has its own
 * socket and ends in TakeNegotiatedPath, so it does not depend on a running query.
 */
#include "Engine/Network/NetworkServerBrowser.h"

#include "Engine/Network/ConnectionManager.h"
#include "Engine/Network/ConnectionPackets.h"
#include "Engine/Network/UdpSocket.h"
#include "Utility/Log.h"
#include "Utility/Time/Timer.h"
#include "Utility/Unicode.h"

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <random>

namespace GAME {

NetworkServerBrowser::NetworkServerBrowser() = default;

NetworkServerBrowser::~NetworkServerBrowser() = default;

void NetworkServerBrowser::Think() {
    Think(SystemTimer::ReadClock());
}

void NetworkServerBrowser::Think(int32_t nowMs) {
    // A host that stopped answering the repeated queries has gone; its game leaves the list.
    std::erase_if(servers_, [&](const std::unique_ptr<ServerEntry>& entry) {
        // The difference is taken in 64 bits so that it cannot overflow. Games from the service
        // are left out because they are heard once per query and would otherwise expire while the
        // list is being read.
        return entry->EntryState == ServerEntryState::kLan &&
               static_cast<int64_t>(nowMs) - entry->LastHeardMs > static_cast<int64_t>(timeoutMs_);
    });
    // A negotiation outlives the browser's own use of the service: the menus end that as they go
    // to the loading screen.
    UpdateNegotiation(nowMs);
    if (service_ == nullptr) {
        return;
    }
    ReceiveFromService(nowMs);
    if (!serviceQueryActive_) {
        return;
    }
    // The smaller of the two limits counts from the start of the query and is not extended by a
    // resend. Games that have come stay in the list; the placeholders of the others go.
    if (nowMs - queryStartMs_ > std::min(timeoutMs_, kQueryLimitMs)) {
        Log(LogLevel::Information, "The matchmaking service's answer is incomplete: %d of %d games came.",
            receivedCount_, totalCount_);
        EndServiceQuery();
    } else if (!answered_ && nowMs - querySentMs_ > kQueryRetryMs) {
        // Repeats carry the same query id, so a late answer to the first one still counts. After
        // the last attempt the query keeps waiting until the time limit above ends it.
        if (attempts_ < kQueryAttempts) {
            SendQuery();
            querySentMs_ = nowMs;
        }
    }
}

// Moving the query id on makes datagrams still under way belong to no current query. The service
// socket and a running negotiation are left alone.
void NetworkServerBrowser::Reset() {
    servers_.clear();
    queryBusy_ = false;
    serviceQueryActive_ = false;
    ++queryId_;
}

// The service is taken from the connection settings; both parameters are ignored. The members are
// set after the last check, so a failed call leaves an earlier service in use.
bool NetworkServerBrowser::InitializeInternet(const std::wstring& /*gameName*/, const std::wstring& /*secretKey*/) {
    const std::string& named = ConnectionSettings::Current().matchmakingService;
    if (named.empty()) {
        Log(LogLevel::Information, "No matchmaking service is set (%s in config.txt).",
            std::string(ConnectionSettings::kMatchmakingKey));
        return false;
    }
    const std::optional<sockaddr_in> address = Matchmaking::ResolveServiceAddress(named);
    if (!address.has_value()) {
        Log(LogLevel::Error, "The matchmaking service %s cannot be found.", named);
        return false;
    }
    auto socket = std::make_unique<Matchmaking::DatagramSocket>();
    if (!socket->Open(INADDR_ANY, 0)) {
        Log(LogLevel::Error, "No socket for the matchmaking service.");
        return false;
    }
    service_ = std::move(socket);
    serviceAddress_ = *address;
    return true;
}

// A running query is ended first so that its placeholders leave the list. A negotiation goes on,
// as it uses another socket.
void NetworkServerBrowser::ShutdownInternet() {
    if (serviceQueryActive_) {
        EndServiceQuery();
    }
    service_.reset();
    serviceQueryActive_ = false;
}

// True means that the negotiation has begun; its outcome comes later, through Think. An earlier
// negotiation is dropped first, even when this one then fails to start.
bool NetworkServerBrowser::StartNegotiation(uint32_t hostAddress, uint16_t hostPort) {
    EndNegotiation();
    const std::string& stun = ConnectionSettings::Current().stunService;
    const std::optional<sockaddr_in> server = Matchmaking::ResolveServiceAddress(stun, Stun::kDefaultPort);
    // The negotiation talks to the service on a socket of its own, so it also runs once the
    // menus have ended the browsing session, after a direct attempt got no answer.
    const std::optional<sockaddr_in> service =
        service_ != nullptr ? std::optional<sockaddr_in>(serviceAddress_)
                            : Matchmaking::ResolveServiceAddress(ConnectionSettings::Current().matchmakingService);
    auto talk = std::make_unique<Matchmaking::DatagramSocket>();
    if (!service.has_value() || !server.has_value() || !talk->Open(htonl(INADDR_ANY), 0)) {
        Log(LogLevel::Error, "No path through address translators can be negotiated: %s.",
            !service.has_value() ? "no matchmaking service" : "no STUN server or no socket");
        return false;
    }
    // Stored because UpdateNegotiation sends to this address and accepts datagrams from it alone,
    // also when no browsing session has set it.
    serviceAddress_ = *service;
    negotiationService_ = std::move(talk);
    const int32_t now = SystemTimer::ReadClock();
    path_ = std::make_unique<NatPath>();
    path_->Start(*server, now);
    if (path_->GetState() == NatPath::State::Failed) {
        path_.reset();
        return false;
    }
    // A tag nobody can guess, never 0 (no tag) nor negative.
    std::random_device entropy;
    negotiate_ = {};
    // Clearing the top bit keeps the tag positive as an int32_t, and setting the lowest rules out
    // 0: 0x80000000 becomes 1.
    negotiate_.tag = (entropy() & 0x7FFFFFFFu) | 1u;
    negotiate_.hostAddress = hostAddress;
    negotiate_.hostPort = hostPort;
    negotiation_ = Negotiation::Running;
    negotiationStartMs_ = now;
    negotiateAttempts_ = 0;
    Log(LogLevel::Information, "Negotiating a path to the game at %s:%d, tag %d.", AddressText(hostAddress),
        static_cast<int32_t>(hostPort), static_cast<int32_t>(negotiate_.tag));
    return true;
}

void NetworkServerBrowser::UpdateNegotiation(int32_t nowMs) {
    if (negotiation_ != Negotiation::Running || path_ == nullptr) {
        return;
    }
    path_->Update(nowMs);
    std::array<uint8_t, Matchmaking::kMaxDatagram> buffer{};
    // Reads at most 16 datagrams per call and stops as soon as OnPeer has settled the negotiation.
    // This comes before the time limit is tested, so a reply that is already waiting wins over the
    // limit.
    for (int i = 0; i < 16 && negotiation_ == Negotiation::Running; ++i) {
        sockaddr_in source{};
        const int32_t size = negotiationService_->Receive(buffer, source);
        if (size < 0) {
            break;
        }
        if (Matchmaking::Peer peer; SameSocketAddress(source, serviceAddress_) &&
                                    Matchmaking::Decode(std::span<const uint8_t>(buffer.data(), size), peer)) {
            OnPeer(peer);
        }
    }
    if (negotiation_ != Negotiation::Running) {
        return;
    }
    if (path_->GetState() == NatPath::State::Failed || nowMs - negotiationStartMs_ > kNegotiationLimitMs) {
        Log(LogLevel::Information, "No path to the game was negotiated within %d ms.", kNegotiationLimitMs);
        negotiation_ = Negotiation::Failed;
        path_.reset();
        return;
    }
    // The request carries the public address and port, so there is nothing to send until the path
    // knows them.
    if (path_->GetState() != NatPath::State::Known) {
        return;
    }
    // The first request goes out at once, later ones at least 1000 ms apart. When the attempts are
    // used up the negotiation still waits for a reply until its time limit.
    if (negotiateAttempts_ < kNegotiationAttempts && (negotiateAttempts_ == 0 || nowMs - negotiateSentMs_ >= 1000)) {
        negotiate_.publicAddress = path_->GetPublicAddress();
        negotiate_.publicPort = path_->GetPublicPort();
        negotiationService_->SendTo(Matchmaking::Encode(negotiate_), serviceAddress_);
        negotiateSentMs_ = nowMs;
        ++negotiateAttempts_;
    }
}

// Takes the first reply with the current tag; once the state is Done, repeats are ignored. A reply
// with another tag belongs to a different negotiation.
void NetworkServerBrowser::OnPeer(const Matchmaking::Peer& peer) {
    if (negotiation_ != Negotiation::Running || path_ == nullptr || path_->GetState() != NatPath::State::Known ||
        peer.tag != negotiate_.tag) {
        return;
    }
    negotiatedHost_ = MakeSocketAddress(peer.address, htons(peer.port));
    negotiation_ = Negotiation::Done;
    Log(LogLevel::Information, "The host of tag %d is at %s:%d.", static_cast<int32_t>(peer.tag),
        AddressText(peer.address), static_cast<int32_t>(peer.port));
}

// Succeeds once per negotiation: a second call finds the state None, returns -1 and leaves both
// outputs untouched. The caller takes over the returned socket handle.
int NetworkServerBrowser::TakeNegotiatedPath(sockaddr_in& host, int32_t& tag) {
    if (negotiation_ != Negotiation::Done || path_ == nullptr) {
        return -1;
    }
    path_->Drain();
    host = negotiatedHost_;
    tag = static_cast<int32_t>(negotiate_.tag);
    // Must come before EndNegotiation, which destroys the path that holds the socket.
    const int handle = path_->ReleaseSocket();
    EndNegotiation();
    return handle;
}

void NetworkServerBrowser::EndNegotiation() {
    path_.reset();
    negotiationService_.reset();
    negotiation_ = Negotiation::None;
}

void NetworkServerBrowser::StartServiceQuery(const std::wstring& filter) {
    // The games of an earlier query go; without a service there is nothing to ask and the query
    // ends at once with what the list holds.
    if (service_ == nullptr) {
        return;
    }
    // Games found on the local network stay, as this query does not renew them.
    std::erase_if(servers_, [](const std::unique_ptr<ServerEntry>& entry) {
        return entry->EntryState == ServerEntryState::kInternet;
    });
    ++queryId_;
    queryFilter_ = WideToUtf8(filter);
    answered_ = false;
    attempts_ = 0;
    totalCount_ = 0;
    receivedCount_ = 0;
    queryStartMs_ = SystemTimer::ReadClock();
    querySentMs_ = queryStartMs_;
    serviceQueryActive_ = true;
    queryBusy_ = true;
    SendQuery();
}

void NetworkServerBrowser::SendQuery() {
    Matchmaking::Query query;
    query.queryId = queryId_;
    query.filter = queryFilter_;
    const std::vector<uint8_t> bytes = Matchmaking::Encode(query);
    // Counted even if sending fails, so a dead connection uses up the attempts instead of being
    // retried without end. A failed send does not end the query.
    ++attempts_;
    if (bytes.empty() || !service_->SendTo(bytes, serviceAddress_)) {
        Log(LogLevel::Error, "The query could not be sent to the matchmaking service.");
    }
}

void NetworkServerBrowser::ReceiveFromService(int32_t nowMs) {
    std::array<uint8_t, Matchmaking::kMaxDatagram> buffer{};
    // Bounded, so that a flood cannot hold up a frame.
    for (int i = 0; i < kMaxDatagramsPerThink; ++i) {
        sockaddr_in source{};
        const int32_t size = service_->Receive(buffer, source);
        if (size < 0) {
            break;
        }
        // Only the service's own address speaks for it.
        if (source.sin_addr.s_addr != serviceAddress_.sin_addr.s_addr || source.sin_port != serviceAddress_.sin_port) {
            continue;
        }
        const std::span<const uint8_t> datagram(buffer.data(), static_cast<size_t>(size));
        // The kind of datagram is found by trying to decode it, first as an answer, then as a
        // game. One that is neither is skipped but still counts towards the limit of this call.
        if (Matchmaking::Answer answer; Matchmaking::Decode(datagram, answer)) {
            OnAnswer(answer);
        } else if (Matchmaking::Game game; Matchmaking::Decode(datagram, game)) {
            OnGame(game, nowMs);
        }
    }
}

void NetworkServerBrowser::OnAnswer(const Matchmaking::Answer& answer) {
    if (!serviceQueryActive_ || answer.queryId != queryId_ || answered_) {
        return;
    }
    answered_ = true;
    publicAddress_ = answer.publicAddress;
    // Capped while still unsigned, so a huge total cannot turn negative in the cast.
    totalCount_ = static_cast<int32_t>(std::min<uint32_t>(answer.total, kMaxListedGames));
    // Gives each query its own block of ids: query 3 starts at 3 * kMaxListedGames + 1, right
    // after the last id query 2 can use. OnGame finds a placeholder by adding the game's index to
    // this start.
    firstGameId_ = queryId_ * kMaxListedGames + 1;
    // One placeholder per game to come, so that the list knows how many are still missing.
    for (int32_t index = 0; index < totalCount_; ++index) {
        auto entry = std::make_unique<ServerEntry>();
        entry->ServerId = firstGameId_ + static_cast<uint32_t>(index);
        entry->EntryState = ServerEntryState::kInternet;
        entry->Info.SetServerName(std::wstring_view(kPlaceholderName));
        entry->Info.SetLevelName(std::wstring_view(kPlaceholderMap));
        AddEntry(std::move(entry));
    }
    // Ends the query at once when the service reports no games, since no game datagram would
    // arrive to end it.
    if (receivedCount_ >= totalCount_) {
        EndServiceQuery();
    }
}

// Fills the placeholder that OnAnswer made for this index. Without the answer there is neither an
// id block nor a total to check the index against, so earlier games are passed over.
void NetworkServerBrowser::OnGame(const Matchmaking::Game& game, int32_t nowMs) {
    if (!serviceQueryActive_ || game.queryId != queryId_ || !answered_ ||
        game.index >= static_cast<uint32_t>(totalCount_)) {
        return;
    }
    ServerEntry* entry = FindServer(firstGameId_ + game.index);
    // A time of 0 marks a placeholder not yet heard of. Without this test a repeated datagram
    // would be counted twice and end the query too early.
    if (entry == nullptr || entry->LastHeardMs != 0) {
        return;
    }
    ServerAnnouncePacket announce;
    announce.Read(game.description.data(), static_cast<int32_t>(game.description.size()));
    // A clock reading of 0 is stored as 1, because 0 means not heard.
    entry->LastHeardMs = nowMs == 0 ? 1 : nowMs;
    // Counted before the description is checked, so that an unreadable one does not keep the query
    // waiting for its time limit.
    ++receivedCount_;
    if (!announce.HasReadFailed() && announce.GetHeader().packetType == ToId(PacketType::ServerAnnounce)) {
        entry->Port = game.port;
        entry->ResponseTime = std::max(0, nowMs - queryStartMs_);
        entry->Info = announce.Info;
        entry->HasPassword = announce.HasPassword;
        // The address is the one the service saw the host's datagrams come from.
        entry->Address = game.address;
    }
    if (receivedCount_ >= totalCount_) {
        EndServiceQuery();
    }
}

void NetworkServerBrowser::EndServiceQuery() {
    // A game that never came, or whose description was not one, keeps its placeholder name and
    // goes with the others.
    RemovePlaceholders();
    serviceQueryActive_ = false;
    queryBusy_ = false;
}

// Reports on the query of the current mode; one running for the other mode does not count.
bool NetworkServerBrowser::IsQuerying() const {
    switch (mode_) {
    case ServerBrowserMode::kInternet:
        return serviceQueryActive_;
    case ServerBrowserMode::kLan:
        return lanQueryActive_;
    default:
        return false;
    }
}

void NetworkServerBrowser::CancelQuery() {
    // Answers still on their way are dropped by the query id.
    serviceQueryActive_ = false;
    ++queryId_;
}

// Goes by the texts and not by LastHeardMs, so entries with an unreadable description are removed
// too. Both texts must match: a game that shares just the placeholder name stays.
void NetworkServerBrowser::RemovePlaceholders() {
    std::erase_if(servers_, [](const std::unique_ptr<ServerEntry>& entry) {
        std::wstring name;
        entry->Info.GetServerName(name);
        std::wstring map;
        entry->Info.GetLevelName(map);
        return name == kPlaceholderName && map == kPlaceholderMap;
    });
}

// Null when the id is not listed. The list keeps ownership; the pointer survives additions, since
// each entry has its own allocation, but not the entry's removal.
ServerEntry* NetworkServerBrowser::FindServer(uint32_t serverId) const {
    const auto found = std::find_if(servers_.begin(), servers_.end(), [&](const std::unique_ptr<ServerEntry>& entry) {
        return entry->ServerId == serverId;
    });
    return found == servers_.end() ? nullptr : found->get();
}

void NetworkServerBrowser::AddAnnouncement(const ServerAnnouncePacket& announce, const sockaddr_in& source,
                                           int32_t nowMs) {
    if (mode_ != ServerBrowserMode::kLan || !lanQueryActive_) {
        return;
    }
    // The sender's address serves as the id, so repeated announcements from a host update one
    // entry instead of adding more.
    const uint32_t id = source.sin_addr.s_addr;
    ServerEntry* entry = FindServer(id);
    if (entry == nullptr) {
        auto made = std::make_unique<ServerEntry>();
        made->ServerId = id;
        entry = &AddEntry(std::move(made));
    }
    entry->Port = ntohs(source.sin_port);
    entry->EntryState = ServerEntryState::kLan;
    entry->ResponseTime = std::max(0, nowMs - lastQueryMs_);
    entry->Info = announce.Info;
    entry->HasPassword = announce.HasPassword;
    // Renews the time that Think measures the host's silence from.
    entry->LastHeardMs = nowMs;
}

// Returns a reference to the entry itself and not to its slot in the vector, so it stays valid
// when the vector grows.
ServerEntry& NetworkServerBrowser::AddEntry(std::unique_ptr<ServerEntry> entry) {
    servers_.push_back(std::move(entry));
    return *servers_.back();
}

} // namespace GAME
