#include "Engine/Network/NetworkServerBrowser.h"

#include "Engine/Network/ConnectionPackets.h"
#include "Utility/Time/Timer.h"

#include <arpa/inet.h>

#include <algorithm>

namespace GAME {

void NetworkServerBrowser::Think() {
    Think(SystemTimer::ReadClock());
}

void NetworkServerBrowser::Think(int32_t nowMs) {
    // A host that stopped answering the repeated queries has gone; its game leaves the list.
    std::erase_if(servers_, [&](const std::unique_ptr<ServerEntry>& entry) {
        return entry->EntryState == ServerEntryState::kLan &&
               static_cast<int64_t>(nowMs) - entry->LastHeardMs > static_cast<int64_t>(timeoutMs_);
    });
}

void NetworkServerBrowser::Reset() {
    servers_.clear();
    queryBusy_ = false;
    serviceQueryActive_ = false;
}

bool NetworkServerBrowser::InitializeInternet(const std::wstring& /*gameName*/, const std::wstring& /*secretKey*/) {
    // TODO(multiplayer): the internet matchmaking service; until it exists internet play cannot
    // start and the caller reports it.
    return false;
}

void NetworkServerBrowser::ShutdownInternet() {
    // TODO(multiplayer): end the matchmaking service's session.
    serviceQueryActive_ = false;
}

void NetworkServerBrowser::StartServiceQuery(const std::wstring& /*filter*/) {
    // TODO(multiplayer): send the filter to the matchmaking service and fill the list from its
    // answers. Without the service the query ends at once with nothing found.
}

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
    // TODO(multiplayer): stop the matchmaking service's query.
    serviceQueryActive_ = false;
}

void NetworkServerBrowser::RemovePlaceholders() {
    std::erase_if(servers_, [](const std::unique_ptr<ServerEntry>& entry) {
        std::wstring name;
        entry->Info.GetServerName(name);
        std::wstring map;
        entry->Info.GetLevelName(map);
        return name == kPlaceholderName && map == kPlaceholderMap;
    });
}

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
    entry->LastHeardMs = nowMs;
}

ServerEntry& NetworkServerBrowser::AddEntry(std::unique_ptr<ServerEntry> entry) {
    servers_.push_back(std::move(entry));
    return *servers_.back();
}

} // namespace GAME
