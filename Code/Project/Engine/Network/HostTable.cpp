/*
 * Keeps the hosts in a list of separately allocated entries, so a pointer to one stays good while
 * others come and go. Dropping a host can take two steps: MarkRemoved hides the entry from the
 * Find searches, and PurgeRemoved or the next AddEntry that finds room deletes it. Deletion goes
 * through EraseEntries, which saves the byte counts of owned links first. The setters use
 * FirstWithId, which still sees marked entries, while the Find searches skip them.
 */
#include "Engine/Network/HostTable.h"

#include "Engine/Network/NetworkConnection.h"
#include "Engine/Network/UdpSocket.h"

#include <algorithm>

namespace GAME {

// Defined here, where NetworkConnection is a complete type; the unique_ptr member could not delete
// its link from the header's forward declaration.
HostEntry::HostEntry() = default;
HostEntry::~HostEntry() = default;

HostTable::HostTable() = default;

HostTable::~HostTable() {
    Clear();
}

int32_t HostTable::AddHost(NetworkConnection* connection, bool flag1, bool flag2, int32_t clientTag) {
    HostEntry* entry = AddEntry(connection, flag1, flag2, clientTag);
    return entry != nullptr ? entry->hostId : -1;
}

int32_t HostTable::AddHost(std::unique_ptr<NetworkConnection>& connection, bool flag1, bool flag2, int32_t clientTag) {
    HostEntry* entry = AddEntry(connection.get(), flag1, flag2, clientTag);
    if (entry == nullptr) {
        return -1;
    }
    entry->ownsConnection = true;
    // Moving the pointer does not move the link itself, so the plain pointer AddEntry stored stays
    // valid. On the failure path above, the caller still holds the link.
    entry->ownedConnection = std::move(connection);
    return entry->hostId;
}

HostEntry* HostTable::AddEntry(NetworkConnection* connection, bool flag1, bool flag2, int32_t clientTag) {
    if (CountActiveHosts() >= maxHosts_) {
        return nullptr;
    }
    // Purging must come before the id search, because FirstWithId also finds marked entries and
    // their ids would look taken. With ids 0, 1 and 2 and host 1 marked, the purge frees 1 and the
    // new host gets 1.
    PurgeRemoved();
    int32_t id = 0;
    while (id <= kMaxHostId && FirstWithId(id) != nullptr) {
        ++id;
    }
    if (id > kMaxHostId) {
        return nullptr;
    }
    auto entry = std::make_unique<HostEntry>();
    entry->hostId = id;
    entry->connection = connection;
    entry->callerFlags = {flag1, flag2};
    entry->clientTag = clientTag;
    hosts_.push_back(std::move(entry));
    return hosts_.back().get();
}

template <class Match>
void HostTable::EraseEntries(Match match) {
    // An entry that borrows its link (the host's local one) leaves the link alive; an owned link
    // goes with its entry, and what it carried stays in the table's total.
    std::erase_if(hosts_, [&](const std::unique_ptr<HostEntry>& entry) {
        if (!match(*entry)) {
            return false;
        }
        // The counts are read while the link still exists; it is destroyed when the entry is
        // erased after this returns true. A borrowed link adds nothing to the total.
        if (entry->ownedConnection != nullptr) {
            closedLinkBytes_ += entry->ownedConnection->GetByteCounts();
        }
        return true;
    });
}

void HostTable::RemoveHost(int32_t hostId) {
    EraseEntries([hostId](const HostEntry& entry) { return entry.hostId == hostId; });
}

void HostTable::PurgeRemoved() {
    EraseEntries([](const HostEntry& entry) { return entry.removed; });
}

void HostTable::Clear() {
    // The player limit and the total of closed link bytes stay as they are.
    RemoveAllHosts();
    banList_.clear();
    bannedAddresses_.clear();
}

void HostTable::RemoveAllHosts() {
    EraseEntries([](const HostEntry&) { return true; });
}

HostEntry* HostTable::FirstWithId(int32_t hostId) const {
    for (const auto& entry : hosts_) {
        if (entry->hostId == hostId) {
            return entry.get();
        }
    }
    return nullptr;
}

HostEntry* HostTable::FindHost(int32_t hostId) const {
    HostEntry* entry = FirstWithId(hostId);
    // Looking at the first match is enough, since AddEntry gives out only ids that no entry holds.
    return entry != nullptr && !entry->removed ? entry : nullptr;
}

HostEntry* HostTable::FindHostByAddress(const sockaddr_in& address) const {
    // Address and port: several clients on one machine have one address and must keep their own
    // entries.
    for (const auto& entry : hosts_) {
        if (!entry->removed && entry->connection != nullptr &&
            SameSocketAddress(entry->connection->GetRemoteAddress(), address)) {
            return entry.get();
        }
    }
    return nullptr;
}

HostEntry* HostTable::FindHostByTag(int32_t clientTag) const {
    for (const auto& entry : hosts_) {
        if (!entry->removed && entry->clientTag == clientTag) {
            return entry.get();
        }
    }
    return nullptr;
}

void HostTable::SetHostState(int32_t hostId, HostState state) {
    // An unknown id is ignored without a report, here and in the two setters below.
    if (HostEntry* entry = FirstWithId(hostId)) {
        entry->state = state;
    }
}

void HostTable::SetHostUniqueId(int32_t hostId, const std::vector<uint32_t>& words) {
    if (HostEntry* entry = FirstWithId(hostId)) {
        entry->uniqueId = words;
    }
}

void HostTable::AddHostValue(int32_t hostId, int32_t value) {
    if (HostEntry* entry = FirstWithId(hostId)) {
        entry->values.push_back(value);
    }
}

void HostTable::MarkRemoved(int32_t hostId) {
    for (const auto& entry : hosts_) {
        if (entry->hostId == hostId) {
            // The entry and its link stay alive until the purge, so pointers to them held further
            // up the call stack remain usable.
            entry->removed = true;
        }
    }
}

int32_t HostTable::CountActiveHosts() const {
    return static_cast<int32_t>(
        std::count_if(hosts_.begin(), hosts_.end(), [](const auto& entry) { return !entry->removed; }));
}

bool HostTable::IsBanned(const std::vector<uint32_t>& uniqueId) const {
    // Two ids are equal only when they have the same number of words and the same words in the
    // same order.
    return std::find(banList_.begin(), banList_.end(), uniqueId) != banList_.end();
}

void HostTable::AddBan(const std::vector<uint32_t>& uniqueId) {
    if (!IsBanned(uniqueId)) {
        banList_.push_back(uniqueId);
    }
}

void HostTable::AddBannedAddress(uint32_t address) {
    if (!IsAddressBanned(address)) {
        bannedAddresses_.push_back(address);
    }
}

bool HostTable::IsAddressBanned(uint32_t address) const {
    return std::find(bannedAddresses_.begin(), bannedAddresses_.end(), address) != bannedAddresses_.end();
}

} // namespace GAME
