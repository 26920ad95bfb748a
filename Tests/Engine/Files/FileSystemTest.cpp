/*
 * Checks look-up, mapping, writing and streaming through a file system put together from folders
 * and archives. The fixture lays out an archive and a loose folder that share one path, and the
 * tests mount them in list 0 or list 1, where the first source able to serve a path answers. An
 * archive is addressed by its own name as the first folder, so world/world01.map in Levels.arc is
 * levels/world/world01.map. Files are closed through the file system too, which lets an archive
 * keep count of its open files.
 */
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/File.h"
#include "Engine/Files/FileSourceArchive.h"
#include "Engine/Files/FileSourceDirectory.h"

#include "Tests/Support/ArcFixture.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace GAME {
namespace {

using Testing::ArcFixture;
using Testing::ContentBytes;

// A null mapping becomes an empty string, so a failed Map shows up as a failed comparison instead
// of a crash.
std::string Bytes(const uint8_t* data, size_t size) {
    return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
}

class FileSystemTest : public ::testing::Test {
protected:
    // The body can use dir_ and big_, declared further down, because members are initialised
    // before it runs. The two times go to the record added last, world/empty.dat.
    FileSystemTest() {
        ArcFixture levels;
        levels.AddPlain("world/world01.map", "from the archive");
        levels.AddCompressed("world/big.lvl", big_);
        levels.AddPlain("world/empty.dat", "");
        levels.records.back().timeLow = 11;
        levels.records.back().timeHigh = 22;
        Testing::WriteFile(dir_ / "archives/Levels.arc", levels.Bytes());
        Testing::WriteFile(dir_ / "loose/levels/world/world01.map", "loose file");
        Testing::WriteFile(dir_ / "loose/Capital.txt", "never found");
        Testing::WriteFile(dir_ / "loose/ten.bin", "0123456789");
    }

    std::string archivePath() const { return dir_ / "archives/Levels.arc"; }
    std::string looseFolder() const { return dir_ / "loose"; }

    // A path that no source serves gives a marker, which keeps it apart from an empty file.
    // CloseFile must also null the caller's pointer.
    std::string ReadAll(FileSystem& fs, std::string_view path) {
        std::unique_ptr<File> file = fs.OpenFile(path, 0);
        if (file == nullptr) {
            return "<missing>";
        }
        std::string out = Bytes(file->MapAll(), file->GetSize());
        fs.CloseFile(file);
        EXPECT_EQ(file, nullptr);
        return out;
    }

    Testing::TempDir dir_;
    std::string big_ = ContentBytes(600000, 9);
};

TEST_F(FileSystemTest, EarlierSourceWins) {
    FileSystem archiveFirst;
    ASSERT_TRUE(archiveFirst.AddArchive(1, archivePath(), false));
    ASSERT_TRUE(archiveFirst.AddSource(1, looseFolder(), false, false));
    EXPECT_EQ(ReadAll(archiveFirst, "Levels\\World\\World01.map"), "from the archive");
    EXPECT_EQ(ReadAll(archiveFirst, "./Levels/World/World01.map"), "from the archive");
    // Paths taken from records may carry spaces around them; look-up drops those.
    EXPECT_EQ(ReadAll(archiveFirst, " Levels/World\\World01.MAP \t"), "from the archive");

    FileSystem folderFirst;
    ASSERT_TRUE(folderFirst.AddSource(1, looseFolder(), false, false));
    ASSERT_TRUE(folderFirst.AddArchive(1, archivePath(), false));
    EXPECT_EQ(ReadAll(folderFirst, "Levels\\World\\World01.map"), "loose file");

    // List 0 is asked before list 1, whatever the order of adding.
    FileSystem lists;
    ASSERT_TRUE(lists.AddSource(1, looseFolder(), false, false));
    ASSERT_TRUE(lists.AddArchive(0, archivePath(), false));
    EXPECT_EQ(ReadAll(lists, "levels/world/world01.map"), "from the archive");
}

TEST_F(FileSystemTest, FolderFilesMustBeNamedInLowerCase) {
    FileSystem fs;
    fs.AddSource(1, looseFolder(), false, false);
    // Look-up turns the path to lower case first, so on a case-sensitive disk a file stored with a
    // capital can't be reached, even by its exact name.
    EXPECT_EQ(ReadAll(fs, "Capital.txt"), "<missing>");
    EXPECT_EQ(ReadAll(fs, "capital.txt"), "<missing>");
    EXPECT_TRUE(fs.FileExists("TEN.bin"));
    EXPECT_TRUE(fs.FileExists("  TEN.bin "));
    EXPECT_FALSE(fs.FileExists("eleven.bin"));
}

TEST_F(FileSystemTest, FolderSourceRefusesPathsThatLeaveItsRoot) {
    Testing::WriteFile(dir_ / "secret.txt", "outside");
    FileSystem fs;
    fs.AddSource(1, looseFolder(), false, false);
    EXPECT_EQ(ReadAll(fs, "../secret.txt"), "<missing>");
    // The first ".." takes back levels and the second would leave the root. The file outside does
    // exist, so the answer can't come from its absence.
    EXPECT_EQ(ReadAll(fs, "levels\\..\\..\\secret.txt"), "<missing>");
    EXPECT_EQ(ReadAll(fs, dir_ / "secret.txt"), "<missing>");
    EXPECT_EQ(fs.OpenStream("../secret.txt"), nullptr);
    // Opening for writing has to be refused before anything is created, hence the check that no
    // file was left behind.
    EXPECT_EQ(fs.OpenFile("../written.txt", 1), nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "written.txt"));
    // Names that merely contain dots stay inside.
    Testing::WriteFile(dir_ / "loose/a..b/..c", "inside");
    EXPECT_EQ(ReadAll(fs, "a..b/..c"), "inside");
}

TEST_F(FileSystemTest, ArchiveFolderMountsEveryFileNamedLikeAnArchive) {
    Testing::WriteFile(dir_ / "archives/Backup.arc.old", Testing::ReadFile(archivePath()));
    Testing::WriteFile(dir_ / "archives/notes.txt", "not an archive");
    Testing::WriteFile(dir_ / "archives/Broken.arc", "ARC");
    Testing::LogCapture log;
    FileSystem fs;
    EXPECT_TRUE(fs.AddSource(1, dir_ / "archives", true, false));
    // Backup.arc.old counts because its name contains .arc, and as it loses just the last
    // extension it answers to backup.arc. Broken.arc is logged and skipped, yet the call succeeds,
    // as it does below for a folder that doesn't exist.
    EXPECT_EQ(fs.GetSources(1).size(), 2u);
    EXPECT_TRUE(log.Contains("Unable to open archive file " + (dir_ / "archives/Broken.arc")));
    EXPECT_EQ(ReadAll(fs, "levels/world/world01.map"), "from the archive");
    EXPECT_EQ(ReadAll(fs, "backup.arc/world/world01.map"), "from the archive");
    EXPECT_TRUE(fs.AddSource(1, dir_ / "no such folder", true, false));
    EXPECT_FALSE(fs.AddArchive(1, "", false));
}

TEST_F(FileSystemTest, ListsArchiveEntriesSortedWithoutDuplicates) {
    FileSystem fs;
    fs.AddArchive(1, archivePath(), false);
    fs.AddArchive(0, archivePath(), false);
    fs.AddSource(1, looseFolder(), false, false);
    std::vector<std::string> names{"Levels/world/world01.map"};
    // The name already in the vector takes part in the sorting and merging, and the two mounts of
    // one archive give a single set of names. Loose files such as ten.bin aren't listed.
    fs.ListFiles(names, "*.*");
    EXPECT_EQ(names,
              (std::vector<std::string>{"Levels/world/big.lvl", "Levels/world/empty.dat", "Levels/world/world01.map"}));
    std::vector<std::string> maps;
    fs.ListFiles(maps, "*.MAP");
    EXPECT_EQ(maps, (std::vector<std::string>{"Levels/world/world01.map"}));
}

TEST_F(FileSystemTest, ArchiveSourceDetails) {
    FileSourceArchive source(false);
    ASSERT_TRUE(source.Open(archivePath()));
    EXPECT_EQ(source.GetName(), "Levels");
    std::array<uint32_t, 2> time{};
    EXPECT_TRUE(source.GetFileTime("levels/world/empty.dat", time));
    EXPECT_EQ(time, (std::array<uint32_t, 2>{11, 22}));
    std::string full;
    EXPECT_TRUE(source.GetFullPath("levels/world/big.lvl", full));
    // What comes before the first slash, such as a drive, is left out of the comparison. The
    // archive counts as a folder in the full path: .../Levels.arc/world/big.lvl.
    EXPECT_TRUE(full.ends_with(archivePath().substr(archivePath().find('/')) + "/world/big.lvl")) << full;
    EXPECT_EQ(source.FindFirstBySuffix(".lvl"), "world/big.lvl");
    EXPECT_EQ(source.OpenFile("levels/world/world01.map", 1), nullptr);
    // The first folder has to name this archive and an entry has to follow it, so a part of 64
    // letters and a bare "levels" both fail.
    EXPECT_EQ(source.OpenFile(std::string(64, 'l') + "/world/world01.map", 0), nullptr);
    EXPECT_EQ(source.OpenFile("levels", 0), nullptr);
    EXPECT_FALSE(source.QueryPath("levels/world/world01.map"));
    EXPECT_EQ(source.OpenStream("levels/world/world01.map"), nullptr);
}

TEST_F(FileSystemTest, CloseWhenIdleClosesTheHandleBetweenOpens) {
    FileSystem fs;
    // With the last argument true, the handle stays closed until a file is opened. Of the two
    // closes below, the first leaves it open and the second brings the count to 0 and shuts it; a
    // later open brings it back.
    ASSERT_TRUE(fs.AddArchive(1, archivePath(), true));
    auto* source = static_cast<FileSourceArchive*>(fs.GetSources(1)[0].get());
    EXPECT_EQ(source->GetArchive()->GetFile(), nullptr);
    std::unique_ptr<File> a = fs.OpenFile("levels/world/world01.map", 0);
    std::unique_ptr<File> b = fs.OpenFile("levels/world/big.lvl", 0);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(source->GetOpenCount(), 2u);
    EXPECT_NE(source->GetArchive()->GetFile(), nullptr);
    EXPECT_EQ(Bytes(a->MapAll(), a->GetSize()), "from the archive");
    fs.CloseFile(a);
    EXPECT_NE(source->GetArchive()->GetFile(), nullptr);
    fs.CloseFile(b);
    EXPECT_EQ(source->GetOpenCount(), 0u);
    EXPECT_EQ(source->GetArchive()->GetFile(), nullptr);
    EXPECT_EQ(ReadAll(fs, "levels/world/world01.map"), "from the archive");
}

TEST_F(FileSystemTest, MapYieldsNullForRangesOutsideTheFile) {
    FileSystem fs;
    fs.AddArchive(1, archivePath(), false);
    fs.AddSource(1, looseFolder(), false, false);
    // One path for each kind of file: loose, stored plainly in the archive, and compressed.
    for (const char* path : {"ten.bin", "levels/world/world01.map", "levels/world/big.lvl"}) {
        std::unique_ptr<File> file = fs.OpenFile(path, 0);
        ASSERT_NE(file, nullptr) << path;
        const uint32_t size = file->GetSize();
        EXPECT_EQ(file->Map(0, 0), nullptr) << path;
        EXPECT_EQ(file->Map(size, 1), nullptr) << path;
        EXPECT_EQ(file->Map(1, size), nullptr) << path;
        // The sum would come out as 0x10 = 16, which would pass as the end of the 16-byte
        // world01.map.
        EXPECT_EQ(file->Map(0xfffffff0u, 0x20), nullptr) << path; // would wrap in 32 bits
        EXPECT_EQ(file->Map(2, 0xffffffffu), nullptr) << path;
        // This valid range comes last because a compressed entry allows one mapping at a time; the
        // refused calls before it don't count as one.
        EXPECT_NE(file->Map(size - 1, 1), nullptr) << path;
        file->Unmap();
        fs.CloseFile(file);
    }
    std::unique_ptr<File> empty = fs.OpenFile("levels/world/empty.dat", 0);
    ASSERT_NE(empty, nullptr);
    // An empty file opens but maps to null, so a caller has to look at the size to tell it from a
    // failure.
    EXPECT_EQ(empty->MapAll(), nullptr);
    fs.CloseFile(empty);
}

TEST_F(FileSystemTest, MapsRangesAtAnyOffset) {
    FileSystem fs;
    fs.AddArchive(1, archivePath(), false);
    Testing::WriteFile(dir_ / "loose/big.bin", big_);
    fs.AddSource(1, looseFolder(), false, false);
    for (const char* path : {"big.bin", "levels/world/big.lvl"}) {
        std::unique_ptr<File> file = fs.OpenFile(path, 0);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->GetSize(), big_.size());
        // 4095 and 4097 lie on either side of a 4,096-byte page, and 262,143 + 3,000 runs across
        // the first block boundary of the compressed entry.
        for (uint32_t offset : {0u, 1u, 4095u, 4097u, 262143u, 500000u}) {
            EXPECT_EQ(Bytes(file->Map(offset, 3000), 3000), big_.substr(offset, 3000)) << path << " " << offset;
            file->Unmap();
        }
        fs.CloseFile(file);
    }
    std::unique_ptr<File> plain = fs.OpenFile("levels/world/world01.map", 0);
    EXPECT_EQ(Bytes(plain->Map(5, 3), 3), "the");
    fs.CloseFile(plain);
}

TEST_F(FileSystemTest, CompressedEntryRefusesASecondMap) {
    FileSystem fs;
    fs.AddArchive(1, archivePath(), false);
    std::unique_ptr<File> file = fs.OpenFile("levels/world/big.lvl", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(file->Map(0, 10), nullptr);
    EXPECT_EQ(file->Map(10, 10), nullptr);
    file->Unmap();
    EXPECT_EQ(Bytes(file->Map(10, 10), 10), big_.substr(10, 10));
    EXPECT_EQ(file->Write(0, "x", 1), 0u);
    fs.CloseFile(file);
}

TEST_F(FileSystemTest, DamagedCompressedEntryMapsToNull) {
    ArcFixture fixture;
    fixture.AddCompressed("bad.bin", big_);
    std::string bytes = fixture.Bytes();
    // The 600,000 bytes make three parts and the change is in the last, so mapping everything
    // fails while the first 100 bytes need part 0 alone. The failed call leaves nothing to unmap.
    bytes[fixture.parts[2].offset + 3] ^= 0x33;
    Testing::WriteFile(dir_ / "damaged/Broken.arc", bytes);
    FileSystem fs;
    ASSERT_TRUE(fs.AddArchive(1, dir_ / "damaged/Broken.arc", false));
    Testing::LogCapture log;
    std::unique_ptr<File> file = fs.OpenFile("broken/bad.bin", 0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->MapAll(), nullptr);
    EXPECT_TRUE(log.Contains("Archive: Block decompression error in file 'bad.bin', block 2 of 3."));
    // The sound parts before it still map.
    EXPECT_EQ(Bytes(file->Map(0, 100), 100), big_.substr(0, 100));
    fs.CloseFile(file);
}

TEST_F(FileSystemTest, WritesGoToTheFirstFolderThatCanCreateTheFile) {
    FileSystem fs;
    fs.AddArchive(1, archivePath(), false);
    fs.AddSource(1, looseFolder(), false, false);
    // The archive comes first but refuses mode 1, so the request passes on to the folder. The old
    // ten bytes are replaced as a whole, not partly overwritten, and a file opened this way can't
    // be mapped.
    std::unique_ptr<File> file = fs.OpenFile("Levels/World/World01.map", 1);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write(0, "new", 3), 3u);
    EXPECT_EQ(file->Map(0, 3), nullptr);
    fs.CloseFile(file);
    EXPECT_EQ(Testing::ReadFile(dir_ / "loose/levels/world/world01.map"), "new");

    std::unique_ptr<File> nested = fs.OpenFile("made/up/folders/file.txt", 1);
    ASSERT_NE(nested, nullptr);
    fs.CloseFile(nested);
    EXPECT_TRUE(std::filesystem::exists(dir_ / "loose/made/up/folders/file.txt"));
}

TEST_F(FileSystemTest, StreamLoadsPieceByPiece) {
    FileSystem fs;
    fs.AddSource(1, looseFolder(), false, false);
    std::unique_ptr<FileStream> stream = fs.OpenStream("ten.bin");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(stream->GetSize(), 10u);
    EXPECT_EQ(stream->ReadMore(4), StreamStatus::kMoreToCome);
    EXPECT_EQ(stream->ReadMore(4), StreamStatus::kMoreToCome);
    // The third call loads the last two bytes but still reports more to come. The end is reported
    // by the call that finds nothing left, so a loop on the status needs one extra round.
    EXPECT_EQ(stream->ReadMore(4), StreamStatus::kMoreToCome);
    EXPECT_EQ(stream->GetLoadedSize(), 10u);
    EXPECT_EQ(stream->ReadMore(4), StreamStatus::kComplete);
    EXPECT_EQ(Bytes(stream->GetData(), 10), "0123456789");
    fs.CloseStream(stream);
    EXPECT_EQ(stream, nullptr);
    Testing::WriteFile(dir_ / "loose/zero.bin", "");
    EXPECT_EQ(fs.OpenStream("zero.bin"), nullptr);
}

TEST_F(FileSystemTest, FolderPathsAreTakenAsGiven) {
    FileSystem fs;
    fs.AddSource(1, "", false, false);
    fs.AddSource(1, looseFolder(), false, false);
    EXPECT_EQ(static_cast<FileSourceDirectory*>(fs.GetSources(1)[0].get())->GetRoot(), "");
    EXPECT_EQ(static_cast<FileSourceDirectory*>(fs.GetSources(1)[1].get())->GetRoot(), looseFolder() + "/");
    // A relative folder is relative to the working folder.
    const auto previous = std::filesystem::current_path();
    // The working folder belongs to the whole process, so it has to be put back before the
    // temporary folder is removed and other tests run.
    std::filesystem::current_path(dir_.path());
    FileSystem relative;
    relative.AddSource(1, "loose", false, false);
    EXPECT_EQ(ReadAll(relative, "ten.bin"), "0123456789");
    // The empty root adds nothing to the path, so the working folder decides. The second source
    // can't answer, as it has no loose folder inside it.
    EXPECT_EQ(ReadAll(fs, "loose/ten.bin"), "0123456789");
    std::filesystem::current_path(previous);
}

TEST_F(FileSystemTest, ThreadsReadOneArchiveAtOnce) {
    ArcFixture fixture;
    std::vector<std::string> contents;
    for (uint32_t i = 0; i < 4; ++i) {
        contents.push_back(ContentBytes(300000 + i, 20 + i));
        fixture.AddCompressed("f" + std::to_string(i), contents.back());
    }
    Testing::WriteFile(dir_ / "shared/Shared.arc", fixture.Bytes());
    FileSystem fs;
    ASSERT_TRUE(fs.AddArchive(1, dir_ / "shared/Shared.arc", true));
    // Each thread writes its own int, so no lock is needed; std::vector<bool> would pack
    // neighbours into shared bytes.
    std::vector<int> good(contents.size(), 0);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < contents.size(); ++t) {
        // t is captured by value because the loop goes on changing it. The archive closes when
        // idle, so the handle may be shut and reopened while other threads start to read. Each
        // content has its own seed and length, so a mixed-up read would show.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 5; ++round) {
                std::unique_ptr<File> file = fs.OpenFile("shared/f" + std::to_string(t), 0);
                good[t] += file && Bytes(file->MapAll(), file->GetSize()) == contents[t];
                fs.CloseFile(file);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good, std::vector<int>(contents.size(), 5));
}

TEST_F(FileSystemTest, RemoveSourcesEmptiesOneList) {
    FileSystem fs;
    fs.AddArchive(0, archivePath(), false);
    fs.AddSource(1, looseFolder(), false, false);
    fs.RemoveSources(0);
    EXPECT_TRUE(fs.GetSources(0).empty());
    // With list 0 empty, the path that the archive would have served falls through to list 1.
    EXPECT_EQ(ReadAll(fs, "levels/world/world01.map"), "loose file");
}

} // namespace
} // namespace GAME
