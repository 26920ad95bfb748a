/*
 * Reads the sector lines of a map description into records, and writes those records as the map's
 * binary sector data. Each parser takes one line's words from a SourceCursor and returns its
 * record even when the line is bad, so the caller must ask the cursor whether it failed before
 * keeping the result. The writer then puts out one block per kind, in a fixed order, each a
 * version, a count and its sectors. A sector's id is computed from its kind and name alone, so
 * nothing has to store or hand out ids.
 */
#include "Tools/ContentBuilder/World/SectorSource.h"

#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"
#include "Utility/Hash/MD5.h"

#include <algorithm>
#include <cmath>

namespace GAME {

namespace {

/// Tools show sectors in these colours; the game never reads them.
constexpr float kDisplayColour[4] = {0.5f, 0.5f, 0.5f, 0.5f};

// Values above 1 pass, as only the lower bound is checked. The test for an earlier failure comes
// first, so a malformed vector is reported as such and not judged by its numbers.
Vec3 Colour(SourceCursor& cursor, std::string_view what) {
    const Vec3 colour = cursor.Vector(what);
    if (!cursor.Failed() && (std::min({colour.x, colour.y, colour.z}) < 0.0f)) {
        cursor.Fail(std::string(what) + " cannot be negative");
    }
    return colour;
}

// The fields every kind of sector begins with; the kind's own fields must follow directly after.
// The id is worked out afresh here, so it matches whatever SectorId gives elsewhere for the same
// kind and name.
void WriteHead(BinaryWriter& writer, SectorKind kind, const std::string& name) {
    writer.WriteInt32(0);
    writer.WriteString(name);
    SectorId(kind, name).Write(writer);
    for (int colour = 0; colour < 2; ++colour) {
        for (float value : kDisplayColour) {
            writer.WriteFloat(value);
        }
    }
}

// Written as four floats with the last fixed at 1, since the records hold just three components.
void WriteRgb(BinaryWriter& writer, const Vec3& colour) {
    writer.WriteFloat(colour.x);
    writer.WriteFloat(colour.y);
    writer.WriteFloat(colour.z);
    writer.WriteFloat(1.0f);
}

} // namespace

// Names are compared exactly and within one kind, so a fog and a title may share a name. A kind
// that has no list here gives false.
bool MapSourceSectors::Has(SectorKind kind, std::string_view name) const {
    if (kind == SectorKind::Fog) {
        return std::any_of(fog.begin(), fog.end(), [&](const MapSourceFogSector& s) { return s.name == name; });
    }
    if (kind == SectorKind::Name) {
        return std::any_of(titles.begin(), titles.end(), [&](const MapSourceTitleSector& s) { return s.name == name; });
    }
    if (kind == SectorKind::Ambient) {
        return std::any_of(ambient.begin(), ambient.end(),
                           [&](const MapSourceAmbientSector& s) { return s.name == name; });
    }
    if (kind == SectorKind::Boss) {
        return std::any_of(bosses.begin(), bosses.end(), [&](const MapSourceBossSector& s) { return s.name == name; });
    }
    return false;
}

// Hashes a text such as "sector 2 Cave", where 2 is the kind's numeric value. Renaming a sector or
// renumbering the enum therefore changes its id, and anything that stored the old one no longer
// matches.
UniqueId SectorId(SectorKind kind, std::string_view name) {
    const Md5Digest digest = HashName("sector " + std::to_string(static_cast<int>(kind)) + " " + std::string(name));
    UniqueId id;
    for (int i = 0; i < 4; ++i) {
        const auto b = [&](int k) { return uint32_t(digest.bytes[static_cast<size_t>(i * 4 + k)]); };
        // The lowest byte comes first whatever the host's byte order: digest bytes 01 02 03 04
        // become the word 0x04030201. The widening to uint32_t in b keeps the shift by 24 clear of
        // the sign bit of an int.
        id.SetWord(i, b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24);
    }
    return id;
}

// After the name the keys may come in any order, and a key left out leaves its field at the
// record's default.
MapSourceFogSector ParseFogSector(SourceCursor& cursor) {
    MapSourceFogSector fog;
    fog.name = cursor.Word("the fog's name");
    bool hasFog = false;
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string key = cursor.Word("a key");
        if (key == "colour") {
            fog.colour = Colour(cursor, "the fog's colour");
        } else if (key == "depth" || key == "height") {
            const float density = cursor.Number("the density");
            const int32_t start = cursor.Integer("where it starts");
            const int32_t end = cursor.Integer("where it ends");
            // Written as a negated range so that a NaN, for which both comparisons are false, is
            // rejected too.
            if (!cursor.Failed() && !(density >= 0.0f && density <= 1.0f)) {
                cursor.Fail("a fog's density lies from 0 to 1");
            }
            // The two ranges run in opposite directions: depth 0.5 10 60 and height 0.5 20 -5 are
            // both accepted. Equal ends are refused for either, as the range would have no length.
            if (!cursor.Failed() && key == "depth" && end <= start) {
                cursor.Fail("depth fog ends farther than it starts");
            }
            if (!cursor.Failed() && key == "height" && end >= start) {
                cursor.Fail("height fog ends lower than it starts");
            }
            (key == "depth" ? fog.depthDensity : fog.heightDensity) = density;
            (key == "depth" ? fog.depthStart : fog.heightStart) = start;
            (key == "depth" ? fog.depthEnd : fog.heightEnd) = end;
            // A density of 0 is a legal value but does not count as fog, so a line with only depth
            // 0 10 60 fails at the check after the loop.
            hasFog = hasFog || density > 0.0f;
        } else if (key == "light") {
            fog.light = Colour(cursor, "the light's tint");
        } else if (key == "sky") {
            fog.sky = Colour(cursor, "the sky light's tint");
        } else if (key == "ground") {
            fog.ground = Colour(cursor, "the ground light's tint");
        } else {
            cursor.Fail("a fog takes only 'colour', 'depth', 'height', 'light', 'sky' and 'ground'");
        }
    }
    if (!cursor.Failed() && !hasFog) {
        cursor.Fail("a fog needs depth or height fog of some density");
    }
    return fog;
}

MapSourceTitleSector ParseTitleSector(SourceCursor& cursor) {
    MapSourceTitleSector title;
    title.name = cursor.Word("the area's name");
    title.tag = cursor.Word("the title's text tag");
    if (!cursor.AtEnd() && !cursor.Failed()) {
        if (cursor.Word("a key") == "again") {
            title.showOnce = false;
        } else {
            cursor.Fail("a title takes only 'again' after its tag");
        }
    }
    return title;
}

// Every key is optional, so an area with only a name is accepted.
MapSourceAmbientSector ParseAmbientSector(SourceCursor& cursor) {
    MapSourceAmbientSector ambient;
    ambient.name = cursor.Word("the area's name");
    while (!cursor.AtEnd() && !cursor.Failed()) {
        const std::string key = cursor.Word("a key");
        if (key == "music") {
            ambient.music = cursor.Word("the music playlist's record");
        } else if (key == "ambience") {
            ambient.ambience = cursor.Word("the ambient playlist's record");
        } else if (key == "event") {
            ambient.event = cursor.Word("the event music's record");
        } else {
            cursor.Fail("an area of sound takes only 'music', 'ambience' and 'event'");
        }
    }
    return ambient;
}

MapSourceBossSector ParseBossSector(SourceCursor& cursor) {
    MapSourceBossSector boss;
    boss.name = cursor.Word("the boss area's name");
    return boss;
}

// An empty view means the kind has no word in the description. The views point at string literals
// and so stay valid for the whole run.
std::string_view SectorKindWord(SectorKind kind) {
    switch (kind) {
    case SectorKind::Fog:
        return "fog";
    case SectorKind::Name:
        return "title";
    case SectorKind::Ambient:
        return "ambient";
    case SectorKind::Boss:
        return "boss";
    default:
        return {};
    }
}

void WriteSectorData(const MapSourceSectors& sectors, BinaryWriter& writer) {
    writer.WriteInt32(0);
    // Blocks are read in the order of their kinds, so boss areas need the ambience block before
    // them; a map without either ends after the titles, as it always has.
    const SectorKind last = !sectors.bosses.empty()    ? SectorKind::Boss
                            : !sectors.ambient.empty() ? SectorKind::Ambient
                                                       : SectorKind::Name;
    // Must equal the number of blocks written below, which holds only while the enum counts up
    // from 0 in block order: two blocks when titles are last, three with ambience, four with
    // bosses.
    writer.WriteInt32(static_cast<int32_t>(last) + 1);
    writer.WriteInt32(SectorBlockVersion::kFog);
    writer.WriteUInt32(static_cast<uint32_t>(sectors.fog.size()));
    for (const MapSourceFogSector& fog : sectors.fog) {
        WriteHead(writer, SectorKind::Fog, fog.name);
        WriteRgb(writer, fog.colour);
        WriteRgb(writer, fog.light);
        WriteRgb(writer, fog.sky);
        WriteRgb(writer, fog.ground);
        // The densities go height first but the ranges depth first; the order is part of the
        // format, so do not tidy it.
        writer.WriteFloat(fog.heightDensity);
        writer.WriteFloat(fog.depthDensity);
        writer.WriteInt32(fog.depthStart);
        writer.WriteInt32(fog.depthEnd);
        writer.WriteInt32(fog.heightStart);
        writer.WriteInt32(fog.heightEnd);
    }
    writer.WriteInt32(SectorBlockVersion::kName);
    writer.WriteUInt32(static_cast<uint32_t>(sectors.titles.size()));
    for (const MapSourceTitleSector& title : sectors.titles) {
        WriteHead(writer, SectorKind::Name, title.name);
        writer.WriteString(title.tag);
        writer.WriteInt32(1);
        writer.WriteInt32(title.showOnce ? 1 : 0);
    }
    if (last == SectorKind::Name) {
        return;
    }
    // With boss areas but no ambient ones this block is still written, with a count of 0, to keep
    // the boss block in its place.
    writer.WriteInt32(SectorBlockVersion::kAmbientEventMusic);
    writer.WriteUInt32(static_cast<uint32_t>(sectors.ambient.size()));
    for (const MapSourceAmbientSector& ambient : sectors.ambient) {
        WriteHead(writer, SectorKind::Ambient, ambient.name);
        writer.WriteString(ambient.music);
        writer.WriteString(ambient.ambience);
        writer.WriteString(ambient.event);
    }
    if (last != SectorKind::Boss) {
        return;
    }
    writer.WriteInt32(SectorBlockVersion::kBoss);
    writer.WriteUInt32(static_cast<uint32_t>(sectors.bosses.size()));
    for (const MapSourceBossSector& boss : sectors.bosses) {
        WriteHead(writer, SectorKind::Boss, boss.name);
    }
}

} // namespace GAME
