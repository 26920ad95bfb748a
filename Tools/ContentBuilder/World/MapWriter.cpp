/*
 * Parses a map's layout text and assembles the finished map file in memory. ParseMapLayout turns
 * each statement into an entry of a MapLayout and stops at the first fault; WriteMap takes regions
 * that already carry their level and picture bytes. WriteMap runs WriteArea twice, once with zero
 * offsets to learn the area's size and once with the real ones, so both passes must emit the same
 * number of bytes. The levels and then the pictures follow the area in region order, the same
 * order in which their offsets are added up.
 */
#include "Tools/ContentBuilder/World/MapWriter.h"

#include "Engine/Entities/EntityGroup.h"
#include "Engine/World/MapFileFormat.h"
#include "Tools/ContentBuilder/World/SourceLines.h"
#include "Utility/Bytes/BinaryWriter.h"

#include <algorithm>

#include <cmath>

namespace GAME {

namespace {

// True for a value that converts to int32_t without loss: 12.0 and -3.0 pass, 12.5 does not. NaN
// and the infinities fail the first test, and the bound of 1e9 stays well inside the range of
// int32_t, so the casts in WriteArea are defined.
bool IsWhole(float value) {
    return std::isfinite(value) && std::fabs(value) < 1e9f && std::floor(value) == value;
}

// Writes the chunks of the area. The two offset lists run parallel to the regions and may still
// hold zeros: they go out as fixed-size integers, and no chunk is added or left out because of
// their values, so the size is the same in both passes of WriteMap. Keep that true when adding a
// chunk.
void WriteArea(const std::vector<MapSourceRegion>& regions, const std::vector<MapSourceStart>& starts,
               const std::vector<std::string>& quests, const std::vector<MapSourceGroup>& groups,
               const MapSourceSectors& sectors, const std::vector<uint32_t>& offsets,
               const std::vector<uint32_t>& pictureOffsets, BinaryWriter& area) {
    area.BeginChunk(uint32_t(MapChunk::Regions));
    area.WriteInt32(static_cast<int32_t>(regions.size()));
    for (size_t i = 0; i < regions.size(); ++i) {
        const MapSourceRegion& r = regions[i];
        for (float v : {r.box.center.x, r.box.center.y, r.box.center.z, r.box.half.x, r.box.half.y, r.box.half.z}) {
            // Exact, because WriteMap has already turned away boxes with fractions.
            area.WriteInt32(static_cast<int32_t>(v));
        }
        area.WriteInt32(r.offset.x);
        area.WriteInt32(r.offset.y);
        area.WriteInt32(r.offset.z);
        for (uint32_t word : r.id.words) {
            area.WriteUInt32(word);
        }
        area.WriteString(r.mapName);
        area.WriteString(r.name);
        // Counted from the start of the file. The signed field is the reason WriteMap stops at
        // 0x7fffffff bytes.
        area.WriteInt32(static_cast<int32_t>(offsets[i]));
        area.WriteInt32(static_cast<int32_t>(r.level.size()));
    }
    area.EndChunk();
    area.BeginChunk(uint32_t(MapChunk::StartPoints));
    area.WriteInt32(static_cast<int32_t>(starts.size()));
    for (const MapSourceStart& start : starts) {
        area.WriteInt32(start.region);
        area.WriteVec3(start.position);
    }
    area.EndChunk();
    // Without groups the chunk is left out altogether, not written with a count of zero; the
    // sectors, pictures and quests below follow the same rule.
    if (!groups.empty()) {
        area.BeginChunk(uint32_t(MapChunk::EntityGroups));
        WriteMapGroups(groups, area);
        area.EndChunk();
    }
    if (!sectors.IsEmpty()) {
        area.BeginChunk(uint32_t(MapChunk::SectorData));
        WriteSectorData(sectors, area);
        area.EndChunk();
    }
    // The world takes the ranges only when there is one for every region; a region without a
    // picture has an empty one.
    if (std::any_of(regions.begin(), regions.end(), [](const MapSourceRegion& r) { return !r.picture.empty(); })) {
        area.BeginChunk(uint32_t(MapChunk::MiniMapRanges));
        area.WriteUInt32(0);
        area.WriteInt32(static_cast<int32_t>(regions.size()));
        for (size_t i = 0; i < regions.size(); ++i) {
            // For a region without a picture the running position would point at the next
            // picture's bytes, so its range is written as offset 0, size 0.
            area.WriteUInt32(regions[i].picture.empty() ? 0 : pictureOffsets[i]);
            area.WriteUInt32(static_cast<uint32_t>(regions[i].picture.size()));
        }
        area.EndChunk();
    }
    if (!quests.empty()) {
        area.BeginChunk(uint32_t(MapChunk::QuestFiles));
        area.WriteUInt32(static_cast<uint32_t>(quests.size()));
        for (const std::string& quest : quests) {
            area.WriteString(quest);
        }
        area.EndChunk();
    }
}

} // namespace

// Writes the records alone; the caller opens and closes the chunk around them, as WriteArea does.
void WriteMapGroups(const std::vector<MapSourceGroup>& groups, BinaryWriter& writer) {
    writer.WriteInt32(static_cast<int32_t>(groups.size()));
    for (const MapSourceGroup& group : groups) {
        writer.WriteInt32(EntityGroup::kRecordVersionMembers);
        writer.WriteString(group.name);
        writer.WriteString(group.name);
        writer.WriteInt32(static_cast<int32_t>(group.members.size()));
        for (const MapSourceGroupMember& member : group.members) {
            for (int w = 0; w < 4; ++w) {
                writer.WriteUInt32(member.id.GetWord(w));
            }
            for (uint32_t word : member.region.words) {
                writer.WriteUInt32(word);
            }
            writer.WriteVec3(member.position);
        }
    }
}

// The layout is cleared first, so nothing of an earlier parse survives. On a false return it still
// holds the statements read so far, the faulty one included, and must not be used. Faults of the
// layout as a whole, found after the loop, set only the message and no line.
bool ParseMapLayout(std::string_view text, MapLayout& layout, SourceError& error) {
    layout = MapLayout{};
    // Gives the position in the order of the file, or -1. That position is what a start point
    // stores and what WriteMap later uses as an index, so the regions must not be reordered in
    // between.
    auto regionIndex = [&](const std::string& name) {
        const auto found = std::find_if(layout.regions.begin(), layout.regions.end(),
                                        [&](const MapLayoutRegion& r) { return r.name == name; });
        return found == layout.regions.end() ? -1 : static_cast<int32_t>(found - layout.regions.begin());
    };
    for (const SourceLine& line : SplitSourceLines(text)) {
        // Word 0 is the keyword, so the cursor starts at word 1. A line must have at least one
        // word.
        SourceCursor cursor(line, 1, error);
        const std::string& keyword = line.words[0];
        if (keyword == "file") {
            layout.file = cursor.Word("the map's path");
            // "Levels/World/World01.map" passes, "World01.map" does not.
            if (!cursor.Failed() && layout.file.find('/') == std::string::npos) {
                cursor.Fail("the map's path needs a folder: the archive it is packed into");
            }
        } else if (keyword == "region") {
            MapLayoutRegion region;
            region.line = line.line;
            region.name = cursor.Word("the region's level");
            region.offset.x = cursor.Integer("the offset x");
            region.offset.z = cursor.Integer("the offset z");
            // The zone is optional: "region Meadow 0 0" is complete, and after the offset only the
            // word zone and a record may follow.
            if (!cursor.Failed() && !cursor.AtEnd()) {
                if (cursor.Word("the word zone") != "zone") {
                    cursor.Fail("a region's offset may be followed only by its zone");
                } else {
                    region.zone = cursor.Word("the zone's record");
                }
            }
            // Has to come before the push, or the region would find itself and count as a
            // duplicate.
            if (!cursor.Failed() && regionIndex(region.name) >= 0) {
                cursor.Fail("the region " + region.name + " is given twice");
            }
            layout.regions.push_back(std::move(region));
        } else if (keyword == "start") {
            MapSourceStart start;
            const std::string name = cursor.Word("the start's region");
            // Looks only at the regions read so far, which is why a start must come after its
            // region. The -1 of an unknown name is caught just below.
            start.region = regionIndex(name);
            start.position = cursor.Vector("the start's position");
            if (!cursor.Failed() && start.region < 0) {
                cursor.Fail("the start names the region " + name + ", which is not given before it");
            }
            layout.starts.push_back(start);
        } else if (keyword == "quest") {
            layout.quests.push_back(cursor.Word("the quest file"));
            // Kept in step with the quests: entry i is the line that named quest i.
            layout.questLines.push_back(line.line);
        } else if (keyword == "fog") {
            MapSourceFogSector fog = ParseFogSector(cursor);
            fog.line = line.line;
            // The lookup is by kind as well as name, so a fog and a title may share a name while
            // two fogs may not.
            if (!cursor.Failed() && layout.sectors.Has(SectorKind::Fog, fog.name)) {
                cursor.Fail("the fog " + fog.name + " is given twice");
            }
            layout.sectors.fog.push_back(std::move(fog));
        } else if (keyword == "title") {
            MapSourceTitleSector title = ParseTitleSector(cursor);
            title.line = line.line;
            if (!cursor.Failed() && layout.sectors.Has(SectorKind::Name, title.name)) {
                cursor.Fail("the area " + title.name + " is given twice");
            }
            layout.sectors.titles.push_back(std::move(title));
        } else if (keyword == "ambient") {
            MapSourceAmbientSector ambient = ParseAmbientSector(cursor);
            ambient.line = line.line;
            if (!cursor.Failed() && layout.sectors.Has(SectorKind::Ambient, ambient.name)) {
                cursor.Fail("the area of sound " + ambient.name + " is given twice");
            }
            layout.sectors.ambient.push_back(std::move(ambient));
        } else if (keyword == "boss") {
            MapSourceBossSector boss = ParseBossSector(cursor);
            boss.line = line.line;
            if (!cursor.Failed() && layout.sectors.Has(SectorKind::Boss, boss.name)) {
                cursor.Fail("the boss area " + boss.name + " is given twice");
            }
            layout.sectors.bosses.push_back(std::move(boss));
        } else {
            cursor.Fail("unknown keyword '" + keyword + "'");
        }
        // Catches leftovers for all keywords in one place, such as a second path after a quest. An
        // earlier fault skips this, so its own reason is the one reported.
        if (!cursor.AtEnd() && !cursor.Failed()) {
            cursor.Fail("unexpected words after the statement");
        }
        if (cursor.Failed()) {
            return false;
        }
    }
    if (layout.file.empty()) {
        error.message = "the layout gives no file";
        return false;
    }
    if (layout.regions.empty()) {
        error.message = "the layout gives no region";
        return false;
    }
    return true;
}

// All checks run before the first byte goes to the writer, so a refused map leaves it untouched. A
// false return from the last check is different: by then part of the map may have been written.
bool WriteMap(const std::vector<MapSourceRegion>& regions, const std::vector<MapSourceStart>& starts,
              BinaryWriter& writer, std::string& error, const std::vector<std::string>& quests,
              const std::vector<MapSourceGroup>& groups, const MapSourceSectors& sectors) {
    if (regions.empty()) {
        error = "the map has no regions";
        return false;
    }
    for (const MapSourceRegion& r : regions) {
        if (r.level.empty()) {
            error = "region '" + r.name + "' has no level";
            return false;
        }
        // WriteArea would silently cut a fraction, turning 12.5 into 12, and so shift the region's
        // box; it is refused here instead.
        for (float v : {r.box.center.x, r.box.center.y, r.box.center.z, r.box.half.x, r.box.half.y, r.box.half.z}) {
            if (!IsWhole(v)) {
                error = "region '" + r.name + "' has a box that is not in whole units";
                return false;
            }
        }
    }
    for (const MapSourceStart& start : starts) {
        if (start.region < 0 || static_cast<size_t>(start.region) >= regions.size()) {
            error = "a start point names region " + std::to_string(start.region) + ", which the map lacks";
            return false;
        }
    }
    // The area's size does not depend on the offsets it holds, so measure it first.
    std::vector<uint32_t> offsets(regions.size(), 0);
    std::vector<uint32_t> pictureOffsets(regions.size(), 0);
    BinaryWriter measure(1024);
    WriteArea(regions, starts, quests, groups, sectors, offsets, pictureOffsets, measure);
    // The 8 covers what stands before the area: the magic, one version byte and the four-byte area
    // size, which adds up only with a magic of three bytes. With an area of 200 bytes and levels
    // of 1000 and 500, the levels lie at 208 and 1208 and the pictures start at 1708.
    uint64_t at = 8 + uint64_t(measure.GetSize());
    for (size_t i = 0; i < regions.size(); ++i) {
        // The sum runs in 64 bits, so it cannot wrap while the sizes are added. An offset too
        // large for this cast does no harm, since the size check below then refuses the map.
        offsets[i] = static_cast<uint32_t>(at);
        at += regions[i].level.size();
    }
    for (size_t i = 0; i < regions.size(); ++i) {
        // Holds the value within 32 bits until the check below has seen the true total.
        pictureOffsets[i] = static_cast<uint32_t>(std::min<uint64_t>(at, 0xffffffffu));
        at += regions[i].picture.size();
    }
    if (at > 0x7fffffff) {
        error = "the map is larger than 2 GiB";
        return false;
    }
    BinaryWriter area(measure.GetSize());
    // Same arguments as the measuring pass apart from the filled offsets; any other difference
    // would change the size and make the offsets wrong.
    WriteArea(regions, starts, quests, groups, sectors, offsets, pictureOffsets, area);

    writer.WriteBytes(kMapFileMagic.data(), kMapFileMagic.size());
    writer.WriteUInt8(kMapFileVersion);
    writer.WriteUInt32(area.GetSize());
    writer.WriteBytes(area.GetData(), area.GetSize());
    // Must match the two loops that computed the offsets: all levels first, then all pictures,
    // with no padding between them. An empty picture adds no bytes.
    for (const MapSourceRegion& r : regions) {
        writer.WriteBytes(r.level.data(), r.level.size());
    }
    for (const MapSourceRegion& r : regions) {
        writer.WriteBytes(r.picture.data(), r.picture.size());
    }
    if (writer.Failed() || area.Failed()) {
        error = "the map could not be written";
        return false;
    }
    return true;
}

} // namespace GAME
