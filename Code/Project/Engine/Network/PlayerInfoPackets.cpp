#include "Engine/Network/PlayerInfoPackets.h"

#include "Engine/Network/PacketWalkers.h"
#include "Utility/Format.h"

#include <cstdlib>
#include <string_view>

namespace GAME {

namespace {

constexpr std::string_view kClassTagPrefix = "tagCClass";

/// The least bytes of an entry of the player lists, so that a count can be checked before the
/// list is sized: id, four floats, party, flags, a level byte, a class byte, a position without a
/// region and an empty effect list; the basic record adds an empty name.
constexpr size_t kMinCompactHeartbeatBytes = 4 + 16 + 4 + 1 + 1 + 1 + 8 + 1;
constexpr size_t kMinCompactBasicBytes = kMinCompactHeartbeatBytes + 4;
constexpr size_t kRecordNameBytes = 4;

/// The part every form shares first: id, life, mana and party.
template <class Walker>
void WalkVitals(Walker& w, PlayerNetHeartbeatInfo& p, const char* idLabel) {
    w.UInt32(idLabel, p.PlayerId);
    w.Float("Health: ", p.Health);
    w.Float("Maximum Health: ", p.MaxHealth);
    w.Float("Mana: ", p.Mana);
    w.Float("Maximum Mana: ", p.MaxMana);
    w.Int32("Party ID: ", p.PartyId);
}

/// Level, tag, place and effects in the full form of the single-player packets.
template <class Walker>
void WalkFullTail(Walker& w, PlayerNetHeartbeatInfo& p) {
    w.Int32("Level: ", p.PlayerLevel);
    w.String(nullptr, p.ClassTag);
    w.WorldVec3(nullptr, p.Position);
    WalkList(w, false, nullptr, kRecordNameBytes, p.StatusEffects,
             [&w](std::string& name) { w.RecordName(nullptr, name); });
}

/// The flag byte, then level, tag, place and effects in the compact form of the list packets.
template <class Walker>
void WalkCompactTail(Walker& w, PlayerNetHeartbeatInfo& p, bool* isMale) {
    uint8_t flags = 0;
    std::optional<uint8_t> classNumber;
    int32_t level = p.PlayerLevel;
    if constexpr (!Walker::kReading) {
        if (isMale != nullptr && *isMale) {
            flags |= PlayerEntryFlags::kIsMale;
        }
        if (level < 256) {
            flags |= PlayerEntryFlags::kLevelByte;
        }
        classNumber = CompactClassNumber(p.ClassTag);
        if (classNumber) {
            flags |= PlayerEntryFlags::kClassNumber;
        }
    }
    w.UInt8(nullptr, flags);
    if constexpr (Walker::kReading) {
        if (isMale != nullptr) {
            *isMale = (flags & PlayerEntryFlags::kIsMale) != 0;
        }
    }
    if ((flags & PlayerEntryFlags::kLevelByte) != 0) {
        auto levelByte = static_cast<uint8_t>(level);
        w.UInt8("Level: ", levelByte);
        level = levelByte;
    } else {
        w.Int32("Level: ", level);
    }
    if ((flags & PlayerEntryFlags::kClassNumber) != 0) {
        uint8_t number = classNumber.value_or(0);
        w.UInt8(nullptr, number);
        if constexpr (Walker::kReading) {
            p.ClassTag = ClassTagFromNumber(number);
        }
    } else {
        w.String(nullptr, p.ClassTag);
    }
    w.WorldVec3(nullptr, p.Position);
    WalkList(w, true, nullptr, kRecordNameBytes, p.StatusEffects,
             [&w](std::string& name) { w.RecordName(nullptr, name); });
    if constexpr (Walker::kReading) {
        p.PlayerLevel = level;
    }
}

/// The dump of a basic record, in its own order rather than the wire's.
void DescribeBasicInfo(PacketDescribeWalker& w, PlayerNetBasicInfo& p) {
    w.Indent(2);
    w.WString("Player: ", p.Name);
    w.Bool("Is Male: ", p.IsMale);
    w.Int32("Level: ", p.PlayerLevel);
    WalkVitals(w, p, "Player ID: ");
    w.Indent(0);
}

} // namespace

std::optional<uint8_t> CompactClassNumber(const std::string& classTag) {
    if (classTag.compare(0, kClassTagPrefix.size(), kClassTagPrefix) != 0) {
        return std::nullopt;
    }
    // Read the way atoi reads, but in the full width and without overflow: a number that atoi
    // would wrap into the range (2^32 + 7 becomes 7) is no class number.
    const long number = std::strtol(classTag.c_str() + kClassTagPrefix.size(), nullptr, 10);
    if (number < 1 || number > 99) {
        return std::nullopt;
    }
    return static_cast<uint8_t>(number);
}

std::string ClassTagFromNumber(uint8_t number) {
    return Format("%s%02i", kClassTagPrefix, static_cast<int32_t>(number));
}

template <class Walker>
void AllPlayersHeartbeatPacket::Walk(Walker& w) {
    WalkList(w, true, nullptr, kMinCompactHeartbeatBytes, Players, [&w](PlayerNetHeartbeatInfo& p) {
        w.Heading("Game Player", 1);
        w.Indent(2);
        WalkVitals(w, p, "Player: ");
        WalkCompactTail(w, p, nullptr);
        w.Indent(0);
    });
}

template <class Walker>
void SinglePlayerHeartbeatPacket::Walk(Walker& w) {
    w.Heading("Game Player", 1);
    w.Indent(2);
    WalkVitals(w, Player, "Player: ");
    WalkFullTail(w, Player);
    w.Indent(0);
}

template <class Walker>
void AllPlayersBasicInfoPacket::Walk(Walker& w) {
    WalkList(w, true, nullptr, kMinCompactBasicBytes, Players, [&w](PlayerNetBasicInfo& p) {
        if constexpr (Walker::kDescribing) {
            w.Heading("Game Player", 1);
            DescribeBasicInfo(w, p);
        } else {
            WalkVitals(w, p, nullptr);
            w.WString(nullptr, p.Name);
            WalkCompactTail(w, p, &p.IsMale);
        }
    });
}

template <class Walker>
void SinglePlayerBasicInfoPacket::Walk(Walker& w) {
    if constexpr (Walker::kDescribing) {
        DescribeBasicInfo(w, Player);
    } else {
        WalkVitals(w, Player, nullptr);
        w.WString(nullptr, Player.Name);
        w.Bool(nullptr, Player.IsMale);
        WalkFullTail(w, Player);
    }
}

template class WalkedPacket<AllPlayersHeartbeatPacket>;
template class WalkedPacket<SinglePlayerHeartbeatPacket>;
template class WalkedPacket<AllPlayersBasicInfoPacket>;
template class WalkedPacket<SinglePlayerBasicInfoPacket>;

} // namespace GAME
