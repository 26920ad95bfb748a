// The hosts a connection manager knows, each with its link and a small host id. On the host of a
// game, host 0 is the host's own local link and every remote player gets the lowest free id after
// it; the id is what travels in a packet header's 4-bit HostID and in the top 4 bits of object
// ids, so it stays within 0 to 14. The table also keeps the player limit and the ban list the
// connect handshake consults.
//
// Owned by its connection manager; an entry owns its link when the table was given the link, and
// borrows it otherwise (the host's local link). Main thread only.
#pragma once

#include "Engine/Network/ByteCounts.h"

#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace GAME {

class NetworkConnection;

/// Where a host's entry stands in the handshake.
enum class HostState : int32_t {
    Added = 0,
    /// Accepted by the handshake; waiting for the client to say it is ready.
    Waiting = 1,
    /// The client is ready, or the host's own link.
    Enabled = 2,
};

struct HostEntry {
    int32_t hostId = 0;
    NetworkConnection* connection = nullptr;
    /// The two flags the caller gives when the host is added.
    std::array<bool, 2> callerFlags{};
    bool ownsConnection = false;
    HostState state = HostState::Added;
    /// Skipped by the Find searches and the count of active hosts; deleted by the next purge, or
    /// by the next AddHost that finds room.
    bool removed = false;
    int32_t clientTag = 0;
    std::vector<uint32_t> uniqueId;
    std::vector<int32_t> values;

    /// Set when the link is owned; connection points into it.
    std::unique_ptr<NetworkConnection> ownedConnection;

    HostEntry();
    ~HostEntry();
    HostEntry(const HostEntry&) = delete;
    HostEntry& operator=(const HostEntry&) = delete;
};

class HostTable {
public:
    static constexpr int32_t kDefaultMaxHosts = 6;
    /// Ids 0 to 14; 15 is never given.
    static constexpr int32_t kMaxHostId = 14;

    HostTable();
    virtual ~HostTable();
    HostTable(const HostTable&) = delete;
    HostTable& operator=(const HostTable&) = delete;

    /// Adds a host whose link stays the caller's (the host's own local link). Answers the id, or
    /// -1 when the table is full or no id is free.
    int32_t AddHost(NetworkConnection* connection, bool flag1, bool flag2, int32_t clientTag);
    /// Adds a host that owns its link; the link is taken only when an id results.
    int32_t AddHost(std::unique_ptr<NetworkConnection>& connection, bool flag1, bool flag2, int32_t clientTag);
    /// Removes every entry with the id, deleting the links they own.
    void RemoveHost(int32_t hostId);
    /// Deletes every entry marked removed.
    void PurgeRemoved();
    /// Deletes every entry and empties both ban lists.
    void Clear();
    /// Deletes every entry and keeps both ban lists: the host's own list outlasts its games.
    void RemoveAllHosts();

    HostEntry* FindHost(int32_t hostId) const;
    /// The first live entry whose link's peer has this address and port.
    HostEntry* FindHostByAddress(const sockaddr_in& address) const;
    HostEntry* FindHostByTag(int32_t clientTag) const;
    const std::vector<std::unique_ptr<HostEntry>>& GetHosts() const { return hosts_; }

    void SetHostState(int32_t hostId, HostState state);
    void SetHostUniqueId(int32_t hostId, const std::vector<uint32_t>& words);
    void AddHostValue(int32_t hostId, int32_t value);
    /// Marks the entry removed: searches skip it from now on and the next purge deletes it, so a
    /// host may be dropped from inside the handling of its own packet.
    void MarkRemoved(int32_t hostId);

    int32_t CountActiveHosts() const;
    bool IsBanned(const std::vector<uint32_t>& uniqueId) const;
    /// Refuses the unique id at every later connect request.
    void AddBan(const std::vector<uint32_t>& uniqueId);
    /// Refuses every later connect request from the IPv4 address (network byte order). Every copy
    /// of the game joins with the same unique id, so a banned player's machine is known by its
    /// address.
    void AddBannedAddress(uint32_t address);
    bool IsAddressBanned(uint32_t address) const;
    void SetMaxHosts(int32_t count) { maxHosts_ = count; }
    /// What the links the table owned and has deleted sent and received, together.
    const ByteCounts& GetClosedLinkBytes() const { return closedLinkBytes_; }
    int32_t GetMaxHosts() const { return maxHosts_; }

private:
    HostEntry* AddEntry(NetworkConnection* connection, bool flag1, bool flag2, int32_t clientTag);
    HostEntry* FirstWithId(int32_t hostId) const;
    /// Erases the entries that match, keeping the byte counts of the links they own.
    template <class Match>
    void EraseEntries(Match match);

    std::vector<std::unique_ptr<HostEntry>> hosts_;
    std::vector<std::vector<uint32_t>> banList_;
    std::vector<uint32_t> bannedAddresses_;
    int32_t maxHosts_ = kDefaultMaxHosts;
    ByteCounts closedLinkBytes_;
};

} // namespace GAME
