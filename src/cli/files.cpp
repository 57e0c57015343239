#include "cli/files.h"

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

}  // namespace morlit::cli
