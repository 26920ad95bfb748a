// The cache of record tables, keyed by record name as the caller wrote it. Each record is decoded
// once and shared by every object and caller that reads it; a record that cannot be found is
// cached as an empty table and logged once. Records come from the database archive; in the
// engine's tool mode a loose text file of the same name comes first. Owned by the ObjectManager.
//
// Threads: one lock guards the cache and is held across a whole load (find, inflate, decode),
// which also protects the archive's single inflate buffer. A table is decoded completely before
// it enters the cache, and every thread receives it through this lock, so any thread may read it
// afterwards: text tables lock themselves, decoded binary ones are never written again. Tables
// handed out stay valid until Clear or until the depot lets go of its archive.
#pragma once

#include "Engine/Records/LoadTable.h"
#include "Utility/Threads/CriticalSection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace GAME {

class DatabaseArchive;

class TableDepot {
public:
    TableDepot();
    virtual ~TableDepot();
    TableDepot(const TableDepot&) = delete;
    TableDepot& operator=(const TableDepot&) = delete;

    /// Where records come from; the engine hands these in when it opens the database. Outside
    /// tool mode records are read from the archive (none are found while it is null); in tool
    /// mode a loose text record of the same name, read through the game's file system, comes
    /// first, and a record without one is read from the archive. Letting go of the archive held
    /// (for another or for none) drops every cached table, as Clear does: the binary ones read
    /// their keys and texts through the archive they came from.
    void SetArchive(DatabaseArchive* archive);
    void SetReadsFromArchive(bool readsFromArchive);

    /// The record's table, loaded and cached on first use; never null.
    const GAME::LoadTable& LoadTable(std::string_view recordName);
    /// The cached table, or the empty table when the name is not cached; never loads.
    const GAME::LoadTable& GetTable(std::string_view recordName) const;
    /// True when a load of the record found nothing (its cached table is then empty).
    bool IsMissing(std::string_view recordName) const;
    /// Deletes every cached table (before the archive they refer to goes away).
    void Clear();

    /// Diagnostics.
    struct Statistics {
        uint32_t loads = 0;
        uint32_t hits = 0;
        uint32_t failures = 0;
        uint64_t totalLoadMs = 0;
        uint64_t longestLoadMs = 0;
    };
    Statistics GetStatistics() const;

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
    };

    std::unique_ptr<GAME::LoadTable> Read(std::string_view recordName);
    std::unique_ptr<GAME::LoadTable> ReadFromArchive(std::string_view recordName);
    std::unique_ptr<GAME::LoadTable> ReadLooseFile(std::string_view recordName);

    mutable CriticalSection lock_;
    std::unordered_map<std::string, std::unique_ptr<GAME::LoadTable>, NameHash, std::equal_to<>> tables_;
    std::unique_ptr<GAME::LoadTable> emptyTable_;
    std::unordered_set<std::string, NameHash, std::equal_to<>> missing_;
    DatabaseArchive* archive_ = nullptr;
    bool readsFromArchive_ = true;
    Statistics statistics_;
};

} // namespace GAME
