/*
 * Finds, decodes and caches record tables, so that later requests for a record get the same object
 * until the cache is dropped. LoadTable looks in the cache first and on a miss lets Read choose
 * between a loose text file and the archive. A record found in neither gets an empty table and an
 * entry in missing_. The private readers take no lock themselves and count on LoadTable holding
 * it.
 */
#include "Engine/Records/TableDepot.h"

#include "Engine/Files/File.h"
#include "Engine/Files/FileSystem.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Engine/Records/LoadTableBinary.h"
#include "Engine/Text/TextTokenizer.h"
#include "Utility/Bytes/MemoryReader.h"
#include "Utility/Log.h"
#include "Utility/Time/MonotonicClock.h"

namespace GAME {

// The type is written GAME::LoadTable because inside the class the plain name means the method.
TableDepot::TableDepot() : emptyTable_(std::make_unique<GAME::LoadTable>()) {}

TableDepot::~TableDepot() {
    Clear();
}

void TableDepot::SetArchive(DatabaseArchive* archive) {
    CriticalSectionLock lock(lock_);
    if (archive_ != nullptr && archive != archive_) {
        // The binary tables look their keys and texts up in the archive they were decoded from,
        // which is being let go and may be deleted next.
        tables_.clear();
        // A name the old archive lacked may exist in the next one.
        missing_.clear();
    }
    archive_ = archive;
}

// Affects only records not yet cached; a table already read stays as it is until the cache is
// dropped.
void TableDepot::SetReadsFromArchive(bool readsFromArchive) {
    CriticalSectionLock lock(lock_);
    readsFromArchive_ = readsFromArchive;
}

std::unique_ptr<LoadTable> TableDepot::ReadFromArchive(std::string_view recordName) {
    if (archive_ == nullptr) {
        return nullptr;
    }
    const auto bytes = archive_->FindRecord(recordName);
    if (!bytes) {
        return nullptr;
    }
    auto table = std::make_unique<LoadTableBinary>(archive_, recordName);
    MemoryReader reader(*bytes);
    table->ParseBinary(reader);
    return table;
}

// Null means that no file could be opened, which sends Read on to the archive.
std::unique_ptr<LoadTable> TableDepot::ReadLooseFile(std::string_view recordName) {
    FileSystem* fileSystem = GetFileSystem();
    if (fileSystem == nullptr) {
        return nullptr;
    }
    std::unique_ptr<File> file = fileSystem->OpenFile(recordName, 0);
    if (file == nullptr) {
        return nullptr;
    }
    auto table = std::make_unique<GAME::LoadTable>();
    const uint32_t size = file->GetSize();
    if (const uint8_t* bytes = file->MapAll()) {
        TextTokenizer tokenizer(std::string_view(reinterpret_cast<const char*>(bytes), size));
        table->ParseText(tokenizer);
        // Comes after parsing, because the tokenizer reads straight from the mapped bytes.
        file->Unmap();
    }
    fileSystem->CloseFile(file);
    return table;
}

std::unique_ptr<LoadTable> TableDepot::Read(std::string_view recordName) {
    if (readsFromArchive_) {
        return ReadFromArchive(recordName);
    }
    // Tool mode: a loose record being edited wins, and every other record still comes from the
    // database, which is the only form the content builder writes.
    if (std::unique_ptr<GAME::LoadTable> loose = ReadLooseFile(recordName)) {
        return loose;
    }
    return ReadFromArchive(recordName);
}

const LoadTable& TableDepot::LoadTable(std::string_view recordName) {
    CriticalSectionLock lock(lock_);
    if (const auto found = tables_.find(recordName); found != tables_.end()) {
        ++statistics_.hits;
        return *found->second;
    }
    const int64_t start = MonotonicMilliseconds();
    std::unique_ptr<GAME::LoadTable> table = Read(recordName);
    if (table == nullptr) {
        // A failure also counts as a load below, and the cached empty table turns later requests
        // into hits: three requests for an absent record give 1 failure, 1 load and 2 hits.
        ++statistics_.failures;
        LogProblem(LogTopic::MissingRecord, "TableDepot::Unable to open file (%s)", recordName);
        table = std::make_unique<GAME::LoadTable>();
        missing_.emplace(recordName);
    }
    // Taken before the pointer is moved into the map; the table itself stays at its heap address,
    // even when the map rehashes.
    const GAME::LoadTable& result = *table;
    tables_.emplace(std::string(recordName), std::move(table));
    ++statistics_.loads;
    // Clamped before the cast, since a negative difference would become a huge unsigned time and
    // stay as the longest load.
    const auto elapsed = static_cast<uint64_t>(std::max<int64_t>(0, MonotonicMilliseconds() - start));
    statistics_.totalLoadMs += elapsed;
    statistics_.longestLoadMs = std::max(statistics_.longestLoadMs, elapsed);
    return result;
}

const LoadTable& TableDepot::GetTable(std::string_view recordName) const {
    CriticalSectionLock lock(lock_);
    const auto found = tables_.find(recordName);
    return found != tables_.end() ? *found->second : *emptyTable_;
}

// The statistics are kept. A missing record asked for afterwards is searched for and logged again.
void TableDepot::Clear() {
    CriticalSectionLock lock(lock_);
    tables_.clear();
    missing_.clear();
}

bool TableDepot::IsMissing(std::string_view recordName) const {
    CriticalSectionLock lock(lock_);
    return missing_.find(recordName) != missing_.end();
}

TableDepot::Statistics TableDepot::GetStatistics() const {
    CriticalSectionLock lock(lock_);
    return statistics_;
}

} // namespace GAME
