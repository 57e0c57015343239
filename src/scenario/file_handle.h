#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace morlit {

// Result codes of the last file operation. Failed system calls leave the
// system's own error number (its low 8 bits).
namespace fileresult {
inline constexpr std::uint8_t kOk = 0;
inline constexpr std::uint8_t kNotOpenToClose = 0x5F;
inline constexpr std::uint8_t kNameTooLong = 0x60;
inline constexpr std::uint8_t kNotOpenForWriting = 0x61;
inline constexpr std::uint8_t kNotOpenForReading = 0x62;
inline constexpr std::uint8_t kEndOfFile = 0x63;
inline constexpr std::uint8_t kAlreadyOpen = 0xFE;
inline constexpr std::uint8_t kShortWrite = 0xFF;
}  // namespace fileresult

// The longest name a read returns.
inline constexpr int kMaxNameRead = 80;

// One program unit's single handle on a data file: absolute-offset reads and
// writes of byte, word and name fields. Failures never stop the program; they
// leave a result code, a failed read yields 0 or the text read so far, and a
// failed write changes nothing. A write inside the file never changes its
// length; one past the end lands at its offset, the gap reading as zeros, and
// the file grows only as far as the bytes written. The first change of a
// file in a run is preceded by its backup copy (scenario/backup.h).
//
// Other programs may be at work on the same file. Before each write, and
// before each screen drawn from the file, the handle checks that its path
// still names the file it holds: a file put in its place is opened anew (and
// the run's lock moved to it), a file that is gone is shown as it was but
// neither written nor made again. Each change is flushed to disk.
// Whatever keeps a change from the file as the screen will show it is posted
// as a notice (scenario/notice.h) for the user to see at once.
class FileHandle {
 public:
  FileHandle() = default;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  // Opens an existing regular file for reading and writing; never creates
  // one. Anything but a regular file counts as a file that cannot be opened.
  void open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  std::uint8_t result() const { return result_; }

  std::uint8_t readByte(std::uint32_t offset);
  std::int16_t readWord(std::uint32_t offset);
  // The bytes before the next 0x00, at most 80 of them.
  std::string readName(std::uint32_t offset);
  // As readName, cut to a slot's width.
  std::string readName(std::uint32_t offset, std::size_t width) {
    return readName(offset).substr(0, width);
  }

  // Stores exactly one byte: the low 8 bits of value.
  void writeByte(std::uint32_t offset, int value);
  void writeWord(std::uint32_t offset, int value);
  void writeName(std::uint32_t offset, std::string_view text, bool terminator);

  // Before a screen is drawn from the file: follows a file put in the place
  // of the one held, and says at once when the path names no file, so that
  // the screen shows what the path names or says that it cannot.
  void lookAgain();

  // For the tests: the next write fails with the system error `err`, as a
  // full disk or an I/O error would make it.
  static void failNextWrite(int err);

 private:
  // Reads up to n bytes; returns how many came, setting the result code.
  std::size_t readAt(std::uint32_t offset, std::uint8_t* buf, std::size_t n);
  void writeAt(std::uint32_t offset, const std::uint8_t* buf, std::size_t n);
  // Before the run's first change of this file: its copy, if the run keeps
  // them. A write of the bytes already there changes nothing.
  void backUpBefore(std::uint32_t offset, const std::uint8_t* buf, std::size_t n);
  // What the path names now, after following it to a file another program
  // put in place of the one held.
  enum class Named { kHeld, kGone, kUnopenable, kEditor, kBusy };
  Named follow(int& err);
  // Whether the change can go into the file the path names now.
  bool followPath();
  // The change did not reach the file: says so, with the reason `err`.
  void notWritten(int err);

  int fd_ = -1;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
  std::string path_;
  std::uint8_t result_ = fileresult::kOk;
};

}  // namespace morlit
