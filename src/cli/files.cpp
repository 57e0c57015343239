#include "cli/files.h"

#include <csv.h>

#include "scenario/atomic_write.h"

namespace morlit::cli {

bool loadImage(Streams io, const std::string& path, Image& out) {
  std::string error;
  if (readImage(path, out, error)) return true;
  complain(io, path, error);
  return false;
}

bool writeWhole(const std::string& path, std::string_view content, std::string& error) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  return atomic::writeFile(path, {bytes, content.size()}, atomic::Mode::kReplace, error);
}

int emit(Streams io, const std::string& output, const std::string& content) {
  if (output.empty()) {
    io.out << content;
    return kOk;
  }
  std::string error;
  if (writeWhole(output, content, error)) return kOk;
  complain(io, output, error);
  return kTrouble;
}

std::string csvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted(csv_write(nullptr, 0, text.data(), text.size()), '\0');
  csv_write(quoted.data(), quoted.size(), text.data(), text.size());
  return quoted;
}

}  // namespace morlit::cli
