#include "Engine/Records/TableDepot.h"
#include "Engine/Records/DatabaseArchive.h"
#include "Tests/Support/ArzFixture.h"
#include "Tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace GAME {
namespace {

using Testing::ArzBuilder;
using Testing::RecordBytes;

struct DepotFixture {
    DatabaseArchive archive;
    TableDepot depot;

    DepotFixture() {
        ArzBuilder arz;
        arz.Add("records\\item\\sword.dbr", RecordBytes().Entry(0, arz.Str("damage"), {12}));
        const auto file = arz.Build();
        EXPECT_TRUE(archive.Load(file, false));
        depot.SetArchive(&archive);
    }
};

TEST(TableDepot, CachesEachRecordOnce) {
    DepotFixture f;
    const LoadTable& first = f.depot.LoadTable("Records\\Item\\Sword.dbr");
    EXPECT_EQ(first.GetInt("damage", 0), 12);
    const LoadTable& second = f.depot.LoadTable("Records\\Item\\Sword.dbr");
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(f.depot.GetStatistics().loads, 1u);
    EXPECT_EQ(f.depot.GetStatistics().hits, 1u);

    // Another spelling finds the same record but is a cache key of its own.
    const LoadTable& other = f.depot.LoadTable("records/item/sword.dbr");
    EXPECT_NE(&other, &first);
    EXPECT_EQ(other.GetInt("damage", 0), 12);
    EXPECT_EQ(f.depot.GetStatistics().loads, 2u);
}

TEST(TableDepot, MissingRecordIsLoggedOnceAndCachedEmpty) {
    DepotFixture f;
    Testing::LogCapture log;
    const LoadTable& missing = f.depot.LoadTable("Records\\Nothing.dbr");
    EXPECT_EQ(missing.GetInt("damage", -1), -1);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "TableDepot::Unable to open file (Records\\Nothing.dbr)");
    EXPECT_EQ(log.Lines()[0].topic, LogTopic::MissingRecord);
    EXPECT_EQ(f.depot.GetStatistics().failures, 1u);
    EXPECT_TRUE(f.depot.IsMissing("Records\\Nothing.dbr"));
    f.depot.LoadTable("records/item/sword.dbr");
    EXPECT_FALSE(f.depot.IsMissing("records/item/sword.dbr"));

    EXPECT_EQ(&f.depot.LoadTable("Records\\Nothing.dbr"), &missing);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(f.depot.GetStatistics().hits, 1u);
}

TEST(TableDepot, GetTableNeverLoadsAndClearDecodesAgain) {
    DepotFixture f;
    const LoadTable& empty = f.depot.GetTable("Records\\Item\\Sword.dbr");
    EXPECT_EQ(empty.GetInt("damage", 0), 0);
    EXPECT_EQ(f.depot.GetStatistics().loads, 0u);
    EXPECT_EQ(&f.depot.GetTable("Records\\Other.dbr"), &empty);

    const LoadTable& loaded = f.depot.LoadTable("Records\\Item\\Sword.dbr");
    EXPECT_EQ(&f.depot.GetTable("Records\\Item\\Sword.dbr"), &loaded);
    f.depot.Clear();
    EXPECT_EQ(&f.depot.GetTable("Records\\Item\\Sword.dbr"), &empty);
    EXPECT_EQ(f.depot.LoadTable("Records\\Item\\Sword.dbr").GetInt("damage", 0), 12);
    EXPECT_EQ(f.depot.GetStatistics().loads, 2u);
}

// A binary table reads its keys and texts through the archive it was decoded from: once the depot
// lets go of that archive (for another, or for none before the old one is deleted), the tables
// cached while it held it are never handed out again, and a name it lacked is looked for anew.
TEST(TableDepot, LettingGoOfTheArchiveDropsTheTablesReadFromIt) {
    DepotFixture f;
    ArzBuilder arz;
    arz.Add("records\\item\\sword.dbr", RecordBytes().Entry(0, arz.Str("damage"), {30}));
    arz.Add("records\\item\\shield.dbr", RecordBytes().Entry(0, arz.Str("armor"), {7}));
    DatabaseArchive other;
    ASSERT_TRUE(other.Load(arz.Build(), false));
    Testing::LogCapture log;

    EXPECT_EQ(f.depot.LoadTable("Records\\Item\\Sword.dbr").GetInt("damage", 0), 12);
    EXPECT_EQ(f.depot.LoadTable("Records\\Item\\Shield.dbr").GetInt("armor", 0), 0);
    EXPECT_TRUE(f.depot.IsMissing("Records\\Item\\Shield.dbr"));
    f.depot.SetArchive(&other);
    EXPECT_EQ(f.depot.GetTable("Records\\Item\\Sword.dbr").GetInt("damage", 0), 0);
    EXPECT_EQ(f.depot.LoadTable("Records\\Item\\Sword.dbr").GetInt("damage", 0), 30);
    EXPECT_FALSE(f.depot.IsMissing("Records\\Item\\Shield.dbr"));
    EXPECT_EQ(f.depot.LoadTable("Records\\Item\\Shield.dbr").GetInt("armor", 0), 7);

    // Letting go of the archive drops its tables too; giving the same one again keeps them.
    const LoadTable& sword = f.depot.LoadTable("Records\\Item\\Sword.dbr");
    f.depot.SetArchive(&other);
    EXPECT_EQ(&f.depot.LoadTable("Records\\Item\\Sword.dbr"), &sword);
    f.depot.SetArchive(nullptr);
    EXPECT_EQ(f.depot.GetTable("Records\\Item\\Sword.dbr").GetInt("damage", 0), 0);
    f.depot.SetArchive(&f.archive);
    EXPECT_EQ(f.depot.LoadTable("Records\\Item\\Sword.dbr").GetInt("damage", 0), 12);
}

// Level-loading threads and the main thread ask for the same records at once: each record is
// decoded once, and every thread reads the one table it gets.
TEST(TableDepot, ThreadsLoadingTheSameRecordsShareOneTable) {
    ArzBuilder arz;
    for (int i = 0; i < 40; ++i) {
        arz.Add("records\\r" + std::to_string(i) + ".dbr", RecordBytes().Entry(0, arz.Str("value"), {uint32_t(i)}));
    }
    DatabaseArchive archive;
    ASSERT_TRUE(archive.Load(arz.Build(), false));
    TableDepot depot;
    depot.SetArchive(&archive);

    std::vector<std::vector<const LoadTable*>> seen(4);
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 40; ++i) {
                const LoadTable& table = depot.LoadTable("Records\\R" + std::to_string(i) + ".dbr");
                seen[t].push_back(&table);
                if (table.GetInt("value", -1) != i || table.GetInt("other", -1) != -1) {
                    ++wrong;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    for (const auto& tables : seen) {
        EXPECT_EQ(tables, seen[0]);
    }
    EXPECT_EQ(depot.GetStatistics().loads, 40u);
    EXPECT_EQ(depot.GetStatistics().hits, 120u);
}

} // namespace
} // namespace GAME
