#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "scenario/schema.h"

namespace morlit {

// A data file's bytes in memory, read once, with the schema's typed
// accessors. What lies past the end reads as it does in the editor: 0 for a
// byte, an empty name. Writes past the end grow the bytes as far as the field
// written, with zero bytes in any gap.
struct Image {
  std::vector<std::uint8_t> bytes;

  std::uint8_t byteAt(std::uint32_t offset) const {
    return offset < bytes.size() ? bytes[offset] : 0;
  }
  // A byte field's value 0..255 or a word field's -32768..32767. A word with
  // only its low byte in the file reads that byte, as the editor does.
  int value(const schema::FieldDef& f, int record) const;
  // The bytes before the first 0x00 of the slot, cut at the slot's width.
  std::string name(const schema::FieldDef& f, int record) const;
  // A record whose fields are all 0 and whose name is empty.
  bool isBlank(const schema::RegionDef& r, int record) const;

  // Stores the low 8 bits of a byte field, two bytes low first of a word.
  void setValue(const schema::FieldDef& f, int record, int v);
  // As the editor writes a name: the terminator only when the name is
  // shorter than its slot; the rest of the slot keeps what it held. `text`
  // must fit the slot.
  void setName(const schema::FieldDef& f, int record, std::string_view text);

 private:
  void put(std::uint32_t offset, std::uint8_t b);
};

// Reads a whole regular file. On failure returns false with `error` saying
// why, as the system words it ("No such file or directory") or "not a
// regular file".
bool readImage(const std::string& path, Image& out, std::string& error);

}  // namespace morlit
