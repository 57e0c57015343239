/*
 * Drives FileHandle against small scratch files on disk and checks what comes back and what the
 * file holds afterwards. A test fills a file with known bytes, opens it by path, reads or writes
 * at byte offsets, and compares values, file bytes or both. Failures show as a code from result()
 * and as 0 or an empty name from the reads. A later call can replace that code, so a check of it
 * has to follow directly on the call it concerns.
 */
#include "scenario/file_handle.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support.h"

namespace morlit {
namespace {

using test::ScratchFile;
namespace fr = fileresult;

TEST(FileHandle, ByteWritesStoreExactlyTheLowEightBits) {
  struct Case {
    int value;
    std::uint8_t stored;
  } cases[] = {{0, 0x00}, {-1, 0xFF}, {256, 0x00}, {-256, 0x00}, {300, 44}, {255, 255}};
  for (const auto& c : cases) {
    // The fill 0xAA equals none of the stored values, so the write must show as a change at offset
    // 7, and a stray write elsewhere would add an entry. For 300, which is 256 + 44, the entry is
    // 44.
    ScratchFile f(std::vector<std::uint8_t>(16, 0xAA));
    auto before = f.bytes();
    FileHandle h;
    h.open(f.path());
    h.writeByte(7, c.value);
    EXPECT_EQ(h.result(), fr::kOk);
    h.close();
    auto after = f.bytes();
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(test::changes(before, after), (std::map<std::uint32_t, std::uint8_t>{{7, c.stored}}))
        << c.value;
  }
}

TEST(FileHandle, WordsAreSignedLittleEndian) {
  // Low byte first: 0x34, 0x12 reads as 0x12 * 256 + 0x34 = 4660, and 0x00, 0x80 sets only the
  // sign bit, giving -32768. The odd length of 7 leaves offset 6 with a low byte alone.
  ScratchFile f({0xFF, 0xFF, 0x34, 0x12, 0x00, 0x80, 0x07});
  FileHandle h;
  h.open(f.path());
  EXPECT_EQ(h.readWord(0), -1);
  EXPECT_EQ(h.readWord(2), 4660);
  EXPECT_EQ(h.readWord(4), -32768);
  // Half a word before the end: the missing byte counts as 0.
  EXPECT_EQ(h.readWord(6), 7);
  EXPECT_EQ(h.result(), fr::kEndOfFile);
  h.writeWord(0, 500);
  h.close();
  auto b = f.bytes();
  EXPECT_EQ(b[0], 244);
  EXPECT_EQ(b[1], 1);
  EXPECT_EQ(b.size(), 7u);
}

TEST(FileHandle, NamesStopAtZeroOrAfterEightyCharacters) {
  // The zero at 5 ends the first name. From 6 to the end there are 94 characters and no zero, so
  // there the limit stops the read, not the data.
  std::vector<std::uint8_t> bytes(100, 'x');
  bytes[5] = 0;
  ScratchFile f(bytes);
  FileHandle h;
  h.open(f.path());
  EXPECT_EQ(h.readName(0), "xxxxx");
  EXPECT_EQ(h.result(), fr::kOk);
  EXPECT_EQ(h.readName(6), std::string(80, 'x'));
  EXPECT_EQ(h.result(), fr::kNameTooLong);
  EXPECT_EQ(h.readName(6, 15), std::string(15, 'x'));
  // Reaching the end of the file gives what came before it.
  EXPECT_EQ(h.readName(95), "xxxxx");
  EXPECT_EQ(h.result(), fr::kEndOfFile);
  EXPECT_EQ(h.readName(200), "");
  EXPECT_EQ(h.readByte(100), 0);
  EXPECT_EQ(h.result(), fr::kEndOfFile);
}

TEST(FileHandle, NameWritesWithAndWithoutTerminator) {
  ScratchFile f(std::vector<std::uint8_t>(20, 0xAA));
  FileHandle h;
  h.open(f.path());
  auto before = f.bytes();
  // With the terminator "abc" takes four bytes, 2 to 5; without it "xyz" takes three, and offset
  // 13 must keep its 0xAA.
  h.writeName(2, "abc", true);
  h.writeName(10, "xyz", false);
  h.close();
  EXPECT_EQ(test::changes(before, f.bytes()),
            (std::map<std::uint32_t, std::uint8_t>{
                {2, 'a'}, {3, 'b'}, {4, 'c'}, {5, 0}, {10, 'x'}, {11, 'y'}, {12, 'z'}}));
}

TEST(FileHandle, ResultCodesOfAClosedOrRefusedHandle) {
  ScratchFile f(std::vector<std::uint8_t>(4, 9));
  FileHandle h;
  h.close();
  EXPECT_EQ(h.result(), fr::kNotOpenToClose);
  EXPECT_EQ(h.readByte(0), 0);
  EXPECT_EQ(h.result(), fr::kNotOpenForReading);
  EXPECT_EQ(h.readName(0), "");
  EXPECT_EQ(h.result(), fr::kNotOpenForReading);
  h.writeByte(0, 1);
  EXPECT_EQ(h.result(), fr::kNotOpenForWriting);

  h.open(f.dir().string() + "/missing.dat");
  EXPECT_FALSE(h.isOpen());
  EXPECT_EQ(h.result(), ENOENT);
  EXPECT_FALSE(std::filesystem::exists(f.dir() / "missing.dat"));

  h.open(f.path());
  EXPECT_TRUE(h.isOpen());
  // A second open is refused but must leave the first in force, which the read of the 9 confirms.
  h.open(f.path());
  EXPECT_EQ(h.result(), fr::kAlreadyOpen);
  EXPECT_TRUE(h.isOpen());
  EXPECT_EQ(h.readByte(3), 9);
}

TEST(FileHandle, OnlyRegularFilesOpen) {
  ScratchFile f(4);
  // Opening a FIFO just to read normally blocks until a writer appears, so a handle that tried it
  // that way would hang here.
  ASSERT_EQ(::mkfifo((f.dir() / "fifo").c_str(), 0600), 0);
  for (std::string path :
       {f.dir().string(), (f.dir() / "fifo").string(), std::string("/dev/null")}) {
    FileHandle h;
    h.open(path);
    EXPECT_FALSE(h.isOpen()) << path;
    EXPECT_NE(h.result(), fr::kOk) << path;
  }
}

TEST(FileHandle, ReadOnlyFileIsNotOpenedAndNothingIsWritten) {
  ScratchFile f(std::vector<std::uint8_t>(4, 1));
  test::giveToUnprivileged(f);
  ::chmod(f.path().c_str(), 0444);
  // Root passes over permission bits, so the refusal can only be seen as an ordinary user.
  test::asUnprivileged([&] {
    FileHandle h;
    h.open(f.path());
    EXPECT_FALSE(h.isOpen());
    EXPECT_EQ(h.result(), EACCES);
    h.writeByte(0, 5);
  });
  EXPECT_EQ(f.bytes(), std::vector<std::uint8_t>(4, 1));
}

TEST(FileHandle, WritesInsideKeepTheLengthAndWritesPastTheEndGrowItToTheirEnd) {
  using Bytes = std::vector<std::uint8_t>;
  const Bytes ten(10, 1);
  // Expected bytes for a write at an offset: resize cuts the ten ones when the offset is inside
  // and pads with zeros when it is beyond. Offset 9 with {2, 3} gives nine ones, 2, 3; offset 40
  // gives ten ones, thirty zeros and the value, 41 bytes.
  auto grown = [&](std::size_t at, Bytes written) {
    Bytes b = ten;
    b.resize(at, 0);
    b.insert(b.end(), written.begin(), written.end());
    return b;
  };
  struct Case {
    const char* what;
    void (*write)(FileHandle&);
    Bytes expected;
  } cases[] = {
      {"a name that fits exactly",
       [](FileHandle& h) { h.writeName(6, "abcd", false); },
       {1, 1, 1, 1, 1, 1, 'a', 'b', 'c', 'd'}},
      {"a byte at the end", [](FileHandle& h) { h.writeByte(10, 5); }, grown(10, {5})},
      {"a word half inside", [](FileHandle& h) { h.writeWord(9, 0x0302); }, grown(9, {2, 3})},
      {"a name with its terminator across the end",
       [](FileHandle& h) { h.writeName(8, "ab", true); }, grown(8, {'a', 'b', 0})},
      {"a byte far past the end: zeros between", [](FileHandle& h) { h.writeByte(40, 7); },
       grown(40, {7})},
  };
  for (const auto& c : cases) {
    ScratchFile f(ten);
    FileHandle h;
    h.open(f.path());
    c.write(h);
    EXPECT_EQ(h.result(), fr::kOk) << c.what;
    h.close();
    EXPECT_EQ(f.bytes(), c.expected) << c.what;
  }
  // What lies past the end still reads as nothing.
  ScratchFile f(ten);
  FileHandle h;
  h.open(f.path());
  EXPECT_EQ(h.readByte(10), 0);
  EXPECT_EQ(h.readName(12), "");
  EXPECT_EQ(f.bytes(), ten);
}

TEST(FileHandle, TwoHandlesSeeEachOthersWrites) {
  ScratchFile f(8);
  FileHandle main, module;
  // Opened before the other handle writes, so a copy of the file taken at open would miss the 77.
  main.open(f.path());
  module.open(f.path());
  module.writeByte(3, 77);
  module.close();
  EXPECT_EQ(main.readByte(3), 77);
}

}  // namespace
}  // namespace morlit
