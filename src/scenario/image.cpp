/*
 * Works on a copy of a data file in memory: readImage fills the bytes, and the accessors find a
 * field by asking its definition for the record's offset. The setters change only this copy, and
 * all of them store through put, which does the growing.
 */
#include "scenario/image.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "scenario/regular_file.h"

namespace morlit {

// Words are low byte first and signed: 0x34 0x12 gives 4660, 0xFF 0xFF gives -1.
int Image::value(const schema::FieldDef& f, int record) const {
  const std::uint32_t at = f.at(record);
  if (f.kind == schema::Kind::kWord)
    return static_cast<std::int16_t>(byteAt(at) | (byteAt(at + 1) << 8));
  return byteAt(at);
}

std::string Image::name(const schema::FieldDef& f, int record) const {
  std::string text;
  const std::uint32_t at = f.at(record);
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(f.width); ++i) {
    if (at + i >= bytes.size()) break;
    const std::uint8_t b = bytes[at + i];
    if (b == 0) break;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

// Bytes left behind a name's first 0x00 do not count, so a slot starting with 0x00 is empty.
bool Image::isBlank(const schema::RegionDef& r, int record) const {
  for (const schema::FieldDef& f : r.fields) {
    if (f.kind == schema::Kind::kName ? !name(f, record).empty() : value(f, record) != 0)
      return false;
  }
  return true;
}

void Image::put(std::uint32_t offset, std::uint8_t b) {
  // Widened before adding 1, so the largest offset cannot wrap to size 0. With 10 bytes, offset 12
  // grows them to 13.
  if (offset >= bytes.size()) bytes.resize(static_cast<std::size_t>(offset) + 1, 0);
  bytes[offset] = b;
}

void Image::setValue(const schema::FieldDef& f, int record, int v) {
  const std::uint32_t at = f.at(record);
  put(at, static_cast<std::uint8_t>(v & 0xFF));
  if (f.kind == schema::Kind::kWord) put(at + 1, static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

void Image::setName(const schema::FieldDef& f, int record, std::string_view text) {
  const std::uint32_t at = f.at(record);
  for (std::size_t i = 0; i < text.size(); ++i)
    put(at + static_cast<std::uint32_t>(i), static_cast<std::uint8_t>(text[i]));
  // A name filling its slot gets no terminator, which would land on the first byte of the next
  // slot.
  if (text.size() < static_cast<std::size_t>(f.width))
    put(at + static_cast<std::uint32_t>(text.size()), 0);
}

bool readImage(const std::string& path, Image& out, std::string& error) {
  int err = 0;
  const int fd = openRegularFile(path, O_RDONLY, err);
  if (fd < 0) {
    error = err == kNotRegularFile ? "not a regular file" : std::strerror(err);
    return false;
  }
  // Cleared only after the open succeeded; a failed open leaves the image as it was.
  out.bytes.clear();
  std::uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.bytes.insert(out.bytes.end(), buf, buf + n);
  }
  ::close(fd);
  return true;
}

}  // namespace morlit
