/*
 * Tests the keyed binary save stream from both ends: IOStreamWrite builds the bytes in memory and
 * puts them in place at Close, and IOStreamRead takes them back key by key. Expected bytes are put
 * together by hand with Bytes, so the writer and the reader are each held to the format and not
 * just to each other. The tests go from single values and blocks to damaged, cut and sealed
 * streams, then to where the bytes live: plain paths, the FileSystem and the SaveStore. Those last
 * two are reached through global pointers, which a test sets before it opens its streams and
 * clears at its end.
 */
#include "Engine/Files/FileSystem.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Files/SaveStore.h"
#include "Engine/World/WorldCoords.h"
#include "Utility/Math/Matrix.h"
#include "Utility/Math/UniqueId.h"

#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace GAME {
namespace {

/// Stream bytes written out by hand.
struct Bytes {
    std::string out;
    // Appends the low byte first: U32(0x01020304) gives 04 03 02 01, and U32(5) gives 05 00 00 00.
    // Shifting keeps the result the same whatever the byte order of the machine.
    Bytes& U32(uint32_t v) {
        for (int s = 0; s < 32; s += 8) {
            out.push_back(static_cast<char>(v >> s));
        }
        return *this;
    }
    // A string is a 32-bit byte count and then its bytes, with no terminator, so Text("a") is five
    // bytes long. Keys and string values share this form.
    Bytes& Text(std::string_view t) {
        U32(static_cast<uint32_t>(t.size()));
        out += t;
        return *this;
    }
    // Adds bytes with no count before them, for streams that stop early or whose stated length
    // does not match what follows.
    Bytes& Raw(std::string_view t) {
        out += t;
        return *this;
    }
    // A marker has the form of any other field, a key and then one fixed word: 4 + 11 + 4 = 19
    // bytes to begin a block and 4 + 9 + 4 = 17 to end it.
    Bytes& Begin() { return Text("begin_block").U32(0xb01dface); }
    Bytes& End() { return Text("end_block").U32(0xdeadc0de); }
};

/// The stream of the example: a block holding a = 5 and b = "x".
std::string Example() {
    return Bytes().Begin().Text("a").U32(5).Text("b").Text("x").End().out;
}

// googletest builds a new fixture object for each test, so each test works with its own dir_
// object.
class IOStreamTest : public ::testing::Test {
protected:
    // Puts the bytes in a file under dir_ and returns its path, ready to hand to a reader. The
    // same name means the same path, so a test that reads two different streams side by side must
    // name the second one.
    std::string Write(const std::string& bytes, const std::string& name = "stream.bin") {
        const std::string path = dir_ / name;
        Testing::WriteFile(path, bytes);
        return path;
    }
    Testing::TempDir dir_;
};

TEST_F(IOStreamTest, WriterProducesTheKeyedForm) {
    IOStreamWrite writer(dir_ / "out.bin", 1, false, 0);
    int32_t a = 5;
    std::string b = "x";
    writer.BeginBlock();
    writer.StreamInt32("a", a);
    writer.StreamString("b", b);
    writer.EndBlock();
    // 19 bytes for the begin marker, 9 for "a" and its word, 5 for the key "b", 5 for the string
    // "x" and 17 for the end marker make 55. The whole stream can be looked at in memory before
    // Close writes it out.
    ASSERT_EQ(writer.GetSize(), 55u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()), Example());
    EXPECT_TRUE(writer.Close());
    EXPECT_EQ(Testing::ReadFile(dir_ / "out.bin"), Example());
    EXPECT_FALSE(writer.IsReading());
    // Close does not turn a writer into an unopened stream: IsOpen still answers true after it.
    EXPECT_TRUE(writer.IsOpen());
}

TEST_F(IOStreamTest, WriterEncodesEveryKind) {
    IOStreamWrite writer(dir_ / "out.bin", 1, false, 0);
    bool yes = true, no = false;
    float f = 1.5f;
    uint32_t u = 0x01020304;
    // Two characters, written as a count of 2 and then one 32-bit word for each. The accented
    // letter is therefore the single word 0xe9 and not the two bytes it has in UTF-8.
    std::wstring w = L"h\u00e9";
    std::vector<int32_t> v{-1, 2};
    IOStream::Digest d{1, 2, 3, 4};
    UniqueId id;
    for (int i = 0; i < 4; ++i) {
        // Words 0 to 3 hold 1 to 4. The stream takes the highest word first, so the expected bytes
        // below list 4, 3, 2, 1.
        id.SetWord(i, static_cast<uint32_t>(i + 1));
    }
    writer.StreamBool("t", yes);
    writer.StreamBool("f", no);
    writer.StreamFloat("x", f);
    writer.StreamUInt32("u", u);
    writer.StreamWString("w", w);
    writer.StreamIntVector("v", v);
    writer.StreamMD5("m", d);
    writer.StreamUniqueId("i", id);
    // Writes the key with no value after it, which is why the expected bytes stop at Text("k").
    writer.StreamKey("k");
    Bytes expected;
    expected.Text("t").U32(1).Text("f").U32(0).Text("x").U32(0x3fc00000).Text("u").U32(0x01020304);
    expected.Text("w").U32(2).U32('h').U32(0xe9).Text("v").U32(2).U32(0xffffffff).U32(2);
    // A digest is more than one field: its own key with no value, then a count under
    // "md5ChunkCount", then each word under a repeated "md5Chunk" key.
    expected.Text("m").Text("md5ChunkCount").U32(4);
    for (uint32_t word : {1, 2, 3, 4}) {
        expected.Text("md5Chunk").U32(word);
    }
    expected.Text("i").U32(4).U32(3).U32(2).U32(1).Text("k");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()), expected.out);
}

TEST_F(IOStreamTest, ReaderTakesFieldsInOrderAndPassesMissingOnes) {
    Testing::LogCapture log;
    IOStreamRead reader(Write(Example()), 1, false, 0);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_TRUE(reader.IsReading());
    // c starts at a value found nowhere in the stream, so a read that fails but still writes to
    // its variable would show.
    int32_t a = 0, c = 77;
    std::string b;
    reader.BeginBlock();
    EXPECT_TRUE(reader.StreamInt32("a", a));
    // The key "b" is next here, not "c". The read answers false and leaves the position where it
    // was; if it moved on, the read of "b" after it would fail.
    EXPECT_FALSE(reader.StreamInt32("c", c));
    EXPECT_TRUE(reader.StreamString("b", b));
    reader.EndBlock();
    EXPECT_EQ(a, 5);
    EXPECT_EQ(c, 77);
    EXPECT_EQ(b, "x");
    // Goes back to the first byte, before the begin marker, so the block has to be entered again
    // before "a" can be read.
    reader.Rewind();
    a = 0;
    reader.BeginBlock();
    EXPECT_TRUE(reader.StreamInt32("a", a));
    EXPECT_EQ(a, 5);
    EXPECT_TRUE(reader.Close());
    EXPECT_TRUE(log.Lines().empty()); // a missing field is no fault
}

TEST_F(IOStreamTest, EndBlockSkipsUnreadFieldsAndInnerBlocks) {
    // "a" is the only field of the outer block that gets read. EndBlock has to pass a plain field,
    // a whole inner block and one more field before it reaches the end marker that belongs to the
    // outer block.
    const std::string bytes = Bytes()
                                  .Begin()
                                  .Text("a")
                                  .U32(1)
                                  .Text("skipped")
                                  .U32(2)
                                  .Begin()
                                  .Text("inner")
                                  .U32(3)
                                  .End()
                                  .Text("after inner")
                                  .U32(4)
                                  .End()
                                  .Text("outside")
                                  .U32(9)
                                  .out;
    IOStreamRead reader(Write(bytes), 1, false, 0);
    int32_t a = 0, outside = 0;
    reader.BeginBlock();
    EXPECT_TRUE(reader.StreamInt32("a", a));
    // The inner end marker must not be taken for the outer one. If it were, the position would
    // stop before "after inner" and the read of "outside" would fail.
    reader.EndBlock();
    EXPECT_TRUE(reader.StreamInt32("outside", outside));
    EXPECT_EQ(outside, 9);

    // A stream without markers reads as one with them; an unended block runs to the end.
    IOStreamRead plain(Write(Bytes().Text("a").U32(3).out, "plain.bin"), 1, false, 0);
    // No begin marker is here to take, so this must leave the position at "a".
    plain.BeginBlock();
    EXPECT_TRUE(plain.StreamInt32("a", a));
    EXPECT_EQ(a, 3);
    plain.EndBlock();
    // "a" was the last field, and EndBlock found no marker to stop at, so nothing is left to read.
    EXPECT_FALSE(plain.StreamInt32("a", a));
}

TEST_F(IOStreamTest, TheReaderTellsWhenABlocksBeginOrEndIsNext) {
    // A cut-off marker is no marker; neither is the end of the bytes, nor a key that only starts
    // like one.
    const std::string bytes = Bytes().Begin().Text("a").U32(5).End().Text("end_blockX").U32(1).out;
    IOStreamRead reader(Write(bytes), 1, false, 0);
    int32_t a = 0;
    EXPECT_FALSE(reader.IsAtBlockEnd()) << "a block begins";
    EXPECT_TRUE(reader.IsAtBlockBegin());
    EXPECT_TRUE(reader.IsAtBlockBegin()) << "asking moves nothing";
    reader.BeginBlock();
    EXPECT_FALSE(reader.IsAtBlockEnd()) << "a value is next";
    EXPECT_FALSE(reader.IsAtBlockBegin()) << "a value is next";
    EXPECT_TRUE(reader.StreamInt32("a", a));
    EXPECT_TRUE(reader.IsAtBlockEnd());
    EXPECT_FALSE(reader.IsAtBlockBegin());
    EXPECT_TRUE(reader.IsAtBlockEnd()) << "asking moves nothing";
    reader.EndBlock();
    EXPECT_FALSE(reader.IsAtBlockEnd());
    // The last key is ten bytes long and "end_block" is nine, so it must be compared as a whole.
    // It reads as an ordinary field, and that takes the stream to its end.
    EXPECT_TRUE(reader.StreamInt32("end_blockX", a));
    EXPECT_FALSE(reader.IsAtBlockEnd()) << "at the end of the bytes";
    EXPECT_FALSE(reader.IsAtBlockBegin()) << "at the end of the bytes";

    // Ten bytes keep the count, which still says 9, and only the six letters "end_bl". The begin
    // marker below is cut in the same way, to "begin_bl" under a count of 11.
    IOStreamRead cut(Write(Bytes().Text("end_block").out.substr(0, 10), "cut.bin"), 1, false, 0);
    EXPECT_FALSE(cut.IsAtBlockEnd());
    IOStreamRead cutBegin(Write(Bytes().Text("begin_block").out.substr(0, 12), "cutbegin.bin"), 1, false, 0);
    EXPECT_FALSE(cutBegin.IsAtBlockBegin());
    IOStreamWrite writer(dir_ / "written.bin", 1, false, 0);
    EXPECT_FALSE(writer.IsAtBlockBegin()) << "a writer is never at a marker it has to read";
    writer.BeginBlock();
    EXPECT_FALSE(writer.IsAtBlockEnd()) << "a writer is never at an end it has to read";
}

TEST_F(IOStreamTest, ReaderDecodesEveryKind) {
    Bytes bytes;
    // The reader takes a nonzero word as true, here 7, although the writer only puts out 1 or 0.
    bytes.Text("t").U32(7).Text("f").U32(0).Text("x").U32(0x3fc00000).Text("u").U32(0xfffffffe);
    // 0x1f600 lies above 16 bits and must arrive as one wide character, so the comparison below
    // needs a wchar_t of 32 bits, as on Linux.
    bytes.Text("w").U32(2).U32('h').U32(0x1f600).Text("v").U32(3).U32(1).U32(0xffffffff).U32(3);
    // One word more than a Digest holds. The first four are kept, and the fifth still has to be
    // read past, or the key "n" would not be next.
    bytes.Text("m").Text("md5ChunkCount").U32(5);
    for (uint32_t word : {10, 20, 30, 40, 50}) {
        bytes.Text("md5Chunk").U32(word);
    }
    bytes.Text("n").Text("md5Chunk").U32(99); // a digest without its count reads no words
    bytes.Text("i").U32(4).U32(3).U32(2).U32(1);
    bytes.Text("c");
    for (int i = 0; i < 12; ++i) {
        bytes.U32(0x3f800000); // 1.0
    }
    bytes.Text("k");
    IOStreamRead reader(Write(bytes.out), 1, false, 0);
    bool t = false, f = true;
    float x = 0;
    uint32_t u = 0;
    std::wstring w;
    // Starts longer than the three values in the stream, which shows that the read replaces the
    // content and the size instead of writing over the front or appending.
    std::vector<int32_t> v{42, 43, 44, 45};
    IOStream::Digest m{}, n{7, 7, 7, 7};
    UniqueId id;
    Coords c;
    EXPECT_TRUE(reader.StreamBool("t", t));
    EXPECT_TRUE(reader.StreamBool("f", f));
    EXPECT_TRUE(reader.StreamFloat("x", x));
    EXPECT_TRUE(reader.StreamUInt32("u", u));
    EXPECT_TRUE(reader.StreamWString("w", w));
    EXPECT_TRUE(reader.StreamIntVector("v", v));
    EXPECT_TRUE(reader.StreamMD5("m", m));
    // The key is there, so the answer is true, but no count follows and n keeps its sevens.
    EXPECT_TRUE(reader.StreamMD5("n", n));
    uint32_t stray = 0;
    // Picks up the word that the digest left unread. It is still an ordinary field with a key of
    // its own, and reading it makes "i" the next one.
    EXPECT_TRUE(reader.StreamUInt32("md5Chunk", stray));
    EXPECT_TRUE(reader.StreamUniqueId("i", id));
    EXPECT_TRUE(reader.StreamCoords("c", c));
    EXPECT_TRUE(reader.StreamKey("k"));
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(x, 1.5f);
    EXPECT_EQ(u, 0xfffffffeu);
    EXPECT_EQ(w, std::wstring(L"h\U0001F600"));
    EXPECT_EQ(v, (std::vector<int32_t>{1, -1, 3}));
    EXPECT_EQ(m, (IOStream::Digest{10, 20, 30, 40}));
    EXPECT_EQ(n, (IOStream::Digest{7, 7, 7, 7}));
    EXPECT_EQ(id.GetWord(0), 1u);
    EXPECT_EQ(id.GetWord(3), 4u);
    EXPECT_EQ(c.t.x, 1.0f);
}

TEST_F(IOStreamTest, WorldCoordsTakeTheirStoredForm) {
    // Rows 0 to 2, then the origin's x, y, z and a null region identity: 64 bytes.
    WorldCoords placement(WorldVec3(nullptr, Vec3{4, 5, 6}), Vec3{0, 1, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1});
    // The constructor takes the origin first and the rows after it, while the stream has the rows
    // first. The values of the rows and the origin differ, so a swapped order shows in the bytes.
    IOStreamWrite writer(dir_ / "out.bin", 1, false, 0);
    writer.StreamWorldCoords("p", placement);
    Bytes expected;
    expected.Text("p");
    for (float f : {0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 4.0f, 5.0f, 6.0f}) {
        uint32_t word = 0;
        // Copies the bits of the float into a word, so that 1.0 goes out as 0x3f800000 and is not
        // converted to the integer 1.
        std::memcpy(&word, &f, 4);
        expected.U32(word);
    }
    expected.U32(0).U32(0).U32(0).U32(0);
    const std::string bytes(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize());
    ASSERT_EQ(bytes, expected.out);

    IOStreamRead reader(Write(bytes), 1, false, 0);
    WorldCoords back;
    EXPECT_TRUE(reader.StreamWorldCoords("p", back));
    EXPECT_TRUE(back == placement);

    // One byte short: nothing is read.
    IOStreamRead cut(Write(bytes.substr(0, bytes.size() - 1), "cut.bin"), 1, false, 0);
    Testing::LogCapture log;
    WorldCoords untouched;
    EXPECT_FALSE(cut.StreamWorldCoords("p", untouched));
    // The default placement has 1 at the start of row 0 and an origin of 0, whereas the stream has
    // 0 and 4 there. A partly filled result would fail one of these two checks.
    EXPECT_EQ(untouched.GetRow(0).x, 1.0f);
    EXPECT_EQ(untouched.GetOrigin().GetRegionPosition().x, 0.0f);
}

TEST_F(IOStreamTest, TruncatedOrOversizedValuesLeaveTheVariable) {
    // Says which reads a case is tried with. All is for streams whose first key is itself damaged,
    // so that a read of any type must fail on it.
    enum Kind { Int, String, Vector, All };
    // Each case fails for its own reason. The string of 1048577 bytes is there in full, so it is
    // its length that refuses it and not the end of the stream. The vector count 0x40000000 times
    // 4 bytes is 2^32, which is 0 in 32-bit arithmetic, so a size check done in 32 bits would let
    // it pass.
    const std::tuple<const char*, Kind, std::string> cases[] = {
        {"int cut short", Int, Bytes().Text("v").Raw("\x01\x02").out},
        {"string longer than the stream", String, Bytes().Text("v").U32(100).Raw("abc").out},
        {"string above the limit", String, Bytes().Text("v").U32(1048577).out + std::string(1048577, 's')},
        {"vector count beyond the stream", Vector, Bytes().Text("v").U32(0x40000000).U32(1).out},
        {"key length beyond the stream", All, Bytes().U32(0xfffffff0).Raw("v").out},
        {"stream ends inside a length", All, Bytes().Raw("\x01").out},
    };
    for (const auto& [what, kind, bytes] : cases) {
        Testing::LogCapture log;
        IOStreamRead reader(Write(bytes), 1, false, 0);
        int32_t i = 11;
        std::string s = "kept";
        std::vector<int32_t> v{1};
        if (kind == Int || kind == All) {
            EXPECT_FALSE(reader.StreamInt32("v", i)) << what;
        }
        if (kind == String || kind == All) {
            EXPECT_FALSE(reader.StreamString("v", s)) << what;
        }
        if (kind == Vector || kind == All) {
            EXPECT_FALSE(reader.StreamIntVector("v", v)) << what;
        }
        EXPECT_EQ(i, 11) << what;
        EXPECT_EQ(s, "kept") << what;
        EXPECT_EQ(v, std::vector<int32_t>{1}) << what;
        reader.EndBlock(); // scans to the end without leaving the data
        EXPECT_FALSE(reader.StreamKey("v")) << what;
        // One damaged stream gives one log entry, however many calls run into the damage: the All
        // cases make three reads, an EndBlock and a StreamKey.
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << what;
        EXPECT_TRUE(log.Contains("is damaged")) << what;
    }
}

// A sealed stream ends with "description" and the SHA-1 of every byte before it: a reader that
// checks it reads the stream as though it ended before the seal, and one changed bit anywhere
// breaks it. A stream without a seal reads as before, and one cut at an item's edge says so.
TEST_F(IOStreamTest, ASealVouchesForEveryByteAndACutStreamIsDamaged) {
    IOStreamWrite writer(dir_ / "sealed.bin", 1, false, 0);
    writer.BeginBlock();
    int32_t a = 5;
    writer.StreamInt32("a", a);
    writer.EndBlock();
    // Comes last, after the block is ended, because the digest covers the bytes written before it.
    writer.Seal();
    ASSERT_TRUE(writer.Close());
    const std::string sealed = Testing::ReadFile(dir_ / "sealed.bin");
    const std::string content = Bytes().Begin().Text("a").U32(5).End().out;
    // The content is 19 + 9 + 17 = 45 bytes. The seal adds 15 for its key, 4 more bytes and the 20
    // of a SHA-1, which makes 84. Only the content and the key are compared byte by byte below.
    ASSERT_EQ(sealed.size(), content.size() + 4 + 11 + 4 + 20);
    EXPECT_EQ(sealed.substr(0, content.size() + 15), content + Bytes().Text("description").out);

    IOStreamRead reader(dir_ / "sealed.bin", 1, false, 0);
    // Checked before anything is read, so that the reader knows where the content ends and does
    // not meet the seal as one more field.
    EXPECT_EQ(reader.CheckSeal(), IOStreamRead::SealState::kWhole);
    reader.BeginBlock();
    int32_t read = 0;
    EXPECT_TRUE(reader.StreamInt32("a", read));
    reader.EndBlock();
    EXPECT_EQ(read, 5);
    EXPECT_TRUE(reader.IsWhole()) << "the seal is not part of what is read";

    for (size_t at = 0; at < sealed.size(); ++at) {
        std::string damaged = sealed;
        // The bit moves along with the byte, so byte 0 has bit 0 flipped, byte 9 has bit 1, and
        // all eight positions come up. The loop runs over the seal's own bytes too.
        damaged[at] = static_cast<char>(damaged[at] ^ (1 << (at % 8)));
        Testing::LogCapture log;
        IOStreamRead flipped(Write(damaged, "flipped.bin"), 1, false, 0);
        // The answer is not looked at here. Whichever byte was hit, the verdict that counts is
        // IsWhole after the usual reads.
        flipped.CheckSeal();
        flipped.BeginBlock();
        flipped.StreamInt32("a", read);
        flipped.EndBlock();
        EXPECT_FALSE(flipped.IsWhole()) << "bit flipped at byte " << at;
    }

    // A stream that was never sealed, with a further field after the block. Having no seal is not
    // damage as long as the fields asked for are there.
    const std::string unsealed = content + Bytes().Text("b").U32(1).out;
    IOStreamRead old(Write(unsealed, "old.bin"), 1, false, 0);
    EXPECT_EQ(old.CheckSeal(), IOStreamRead::SealState::kNone);
    old.BeginBlock();
    old.StreamInt32("a", read);
    old.EndBlock();
    EXPECT_TRUE(old.StreamInt32("b", read));
    EXPECT_TRUE(old.IsWhole());

    const std::tuple<const char*, std::string> cuts[] = {
        {"cut after the block", content},
        {"cut inside the block", Bytes().Begin().Text("a").U32(5).out},
        {"cut inside the end marker's value", content.substr(0, content.size() - 4)},
    };
    for (const auto& [what, bytes] : cuts) {
        Testing::LogCapture log;
        IOStreamRead cut(Write(bytes, "cut.bin"), 1, false, 0);
        cut.BeginBlock();
        cut.StreamInt32("a", read);
        cut.EndBlock();
        // In the first case the block is complete and the bytes end right after it. Asking for "b"
        // then counts as damage, unlike asking for an absent field while others still follow. In
        // the last case the end marker has its key but not its word.
        EXPECT_FALSE(cut.StreamInt32("b", read)) << what;
        EXPECT_TRUE(cut.IsDamaged()) << what;
        EXPECT_FALSE(cut.IsWhole()) << what;
        EXPECT_EQ(log.Count(LogLevel::Error), 1u) << what;
    }
}

TEST_F(IOStreamTest, UnopenedStreamsAnswerFalse) {
    Write("", "empty.bin");
    // A folder opens as a C stream too, but holds no bytes of a save.
    for (const std::string& path : {dir_ / "empty.bin", dir_ / "missing.bin", dir_.path().string()}) {
        IOStreamRead reader(path, 1, false, 0);
        EXPECT_FALSE(reader.IsOpen());
        int32_t v = 3;
        EXPECT_FALSE(reader.StreamInt32("a", v));
        EXPECT_EQ(v, 3);
        // Block calls must also cope with a stream that has no bytes at all.
        reader.BeginBlock();
        reader.EndBlock();
    }
}

TEST_F(IOStreamTest, GameFilesAreReadThroughTheFileSystem) {
    // The folder and file are in lower case on disk and are asked for below as "Saves\\Quest.myw",
    // so the lookup has to overlook both the case and the kind of slash.
    Testing::WriteFile(dir_ / "data/saves/quest.myw", Example());
    FileSystem fs;
    fs.AddSource(1, dir_ / "data", false, false);
    // The 0 sends the path through the global FileSystem, where the 1 of the other tests opens it
    // as it stands. None is set yet, so the stream stays unopened.
    IOStreamRead without("Saves/Quest.myw", 0, false, 0);
    EXPECT_FALSE(without.IsOpen());
    SetFileSystem(&fs);
    {
        IOStreamRead reader("Saves\\Quest.myw", 0, false, 0);
        ASSERT_TRUE(reader.IsOpen());
        EXPECT_EQ(reader.GetSize(), 55u);
        int32_t a = 0;
        reader.BeginBlock();
        EXPECT_TRUE(reader.StreamInt32("a", a));
        EXPECT_EQ(a, 5);
        EXPECT_TRUE(reader.Close());
        // Close ends reading: "a" can no longer be read, although the same object found it before.
        EXPECT_FALSE(reader.StreamInt32("a", a));
    }
    SetFileSystem(nullptr);
}

TEST_F(IOStreamTest, CloseReplacesTheOldFileOnlyWhenTheNewOneIsWhole) {
    const std::string path = dir_ / "save/Player.chr";
    Testing::WriteFile(path, "old save");
    {
        IOStreamWrite writer(path, 1, false, 0);
        int32_t v = 1;
        writer.StreamInt32("v", v);
        EXPECT_TRUE(writer.Close());
    }
    EXPECT_EQ(Testing::ReadFile(path), Bytes().Text("v").U32(1).out);
    // The new bytes go to a file beside the target with ".tmp" added, which is renamed over it. A
    // finished save leaves none behind.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // When the new file cannot be made, the old one stays and Close says so.
    std::filesystem::create_directories(path + ".tmp");
    Testing::LogCapture log;
    // A folder now has the name of the temporary file, so that file cannot be opened for writing.
    IOStreamWrite failing(path, 1, false, 0);
    int32_t v = 2;
    failing.StreamInt32("v", v);
    EXPECT_FALSE(failing.Close());
    EXPECT_EQ(Testing::ReadFile(path), Bytes().Text("v").U32(1).out);
    EXPECT_GE(log.Count(LogLevel::Error), 1u);

    // A missing folder is not made here: the game makes its save folders itself.
    IOStreamWrite nowhere(dir_ / "no folder/Player.chr", 1, false, 0);
    EXPECT_FALSE(nowhere.Close());
    EXPECT_FALSE(std::filesystem::exists(dir_ / "no folder"));

    // A full disk: the write or the flush fails, and nothing is renamed.
    if (std::filesystem::exists("/dev/full")) {
        // The folder from the step above has to go first, as a link cannot be made under a name in
        // use. On Linux /dev/full can be opened, but writes to it fail for lack of space, so this
        // time the failure comes after the opening.
        std::filesystem::remove(path + ".tmp");
        std::filesystem::create_symlink("/dev/full", path + ".tmp");
        IOStreamWrite full(path, 1, false, 0);
        std::string big(100000, 'z');
        full.StreamString("s", big);
        EXPECT_FALSE(full.Close());
        EXPECT_EQ(Testing::ReadFile(path), Bytes().Text("v").U32(1).out);
    }
}

TEST_F(IOStreamTest, ASaveThatHoldsWhatTheFileHasLeavesTheFileAlone) {
    const std::string path = dir_ / "Quest.myw";
    const auto save = [&](int32_t value) {
        IOStreamWrite writer(path, 1, false, 0);
        writer.StreamInt32("v", value);
        return writer.Close();
    };
    // A replaced file is a new file: the write goes to a new one, renamed over the old.
    const auto inode = [&] {
        // "struct" is needed because the function stat hides the type of the same name. A failed
        // call gives 0.
        struct stat info {};
        return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
    };
    ASSERT_TRUE(save(1));
    const auto first = inode();
    // The same bytes again: nothing is replaced, and the save still counts as done.
    ASSERT_TRUE(save(1));
    EXPECT_EQ(inode(), first);
    // Bytes of the same length that differ, and a file changed behind the game's back, are written.
    ASSERT_TRUE(save(3));
    // The old file is still there while the new one is written, so the two cannot share an inode
    // number, and a rename over the old one must change it.
    EXPECT_NE(inode(), first);
    EXPECT_EQ(Testing::ReadFile(path), Bytes().Text("v").U32(3).out);
    // The file now begins with the very bytes to be saved and then goes on. Comparing only as many
    // bytes as the save has would leave the tail in place.
    Testing::WriteFile(path, Bytes().Text("v").U32(3).out + "tail");
    ASSERT_TRUE(save(3));
    EXPECT_EQ(Testing::ReadFile(path), Bytes().Text("v").U32(3).out);
}

TEST_F(IOStreamTest, RewindOverwritesFromTheStart) {
    IOStreamWrite writer(dir_ / "out.bin", 1, false, 0);
    int32_t a = 1, b = 2;
    writer.StreamInt32("a", a);
    writer.StreamInt32("b", b);
    writer.Rewind();
    a = 9;
    writer.StreamInt32("a", a);
    // Rewind moves the position but drops nothing. The new "a" covers the first 9 bytes, and the 9
    // of "b" stay, so the size is still 18.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(writer.GetData()), writer.GetSize()),
              Bytes().Text("a").U32(9).Text("b").U32(2).out);
}

/// Keeps slots in memory, as a platform store would.
class MemorySaveStore : public SaveStore {
public:
    // Looks up the slot together with the short key of the path and hands out a copy. A slot out
    // of range and a save that was never stored both give nullopt.
    std::optional<std::vector<uint8_t>> LoadSaveFile(std::string_view path, int slot) override {
        if (slot < kFirstSlot || slot > kLastSlot) {
            return std::nullopt;
        }
        auto it = files.find({slot, std::string(SaveKeyOfPath(path))});
        return it == files.end() ? std::nullopt : std::optional(it->second);
    }
    // Replaces what the slot held under that key. Refusing a slot out of range is what makes Close
    // fail for slot 7 below.
    bool StoreSaveFile(std::string_view path, std::span<const uint8_t> data, int slot) override {
        if (slot < kFirstSlot || slot > kLastSlot) {
            return false;
        }
        files[{slot, std::string(SaveKeyOfPath(path))}].assign(data.begin(), data.end());
        return true;
    }
    std::map<std::pair<int, std::string>, std::vector<uint8_t>> files;
};

TEST_F(IOStreamTest, HandOffGoesThroughTheSaveStore) {
    const std::string path = "/docs/My Games/Oskavarden/SaveData/Main/_save2/Player.chr";
    // The key is the last folder and the file name. The folders above them do not count, and a
    // bare file name is its own key.
    EXPECT_EQ(SaveKeyOfPath(path), "_save2/Player.chr");
    EXPECT_EQ(SaveKeyOfPath("Player.chr"), "Player.chr");
    {
        Testing::LogCapture log;
        // The true hands the stream to the SaveStore, and the number after it is the slot. With no
        // store set, the writer fails at Close and the reader is never open.
        IOStreamWrite writer(path, 1, true, 2);
        EXPECT_FALSE(writer.Close());
        IOStreamRead reader(path, 1, true, 2);
        EXPECT_FALSE(reader.IsOpen());
        EXPECT_TRUE(log.Contains("No save store"));
    }
    MemorySaveStore store;
    SetSaveStore(&store);
    {
        IOStreamWrite writer(path, 1, true, 2);
        int32_t v = 6;
        writer.StreamInt32("v", v);
        EXPECT_TRUE(writer.Close());
        EXPECT_EQ(store.files.count({2, "_save2/Player.chr"}), 1u);
        // The path served only to form the key; no file is made at it.
        EXPECT_FALSE(std::filesystem::exists(path));

        IOStreamRead reader(path, 1, true, 2);
        ASSERT_TRUE(reader.IsOpen());
        int32_t back = 0;
        EXPECT_TRUE(reader.StreamInt32("v", back));
        EXPECT_EQ(back, 6);
        // Same path, but the save went to slot 2, and the slot is part of what a save is found by.
        IOStreamRead otherSlot(path, 1, true, 3);
        EXPECT_FALSE(otherSlot.IsOpen());
        IOStreamWrite badSlot(path, 1, true, 7);
        EXPECT_FALSE(badSlot.Close());
    }
    SetSaveStore(nullptr);
}

} // namespace
} // namespace GAME
