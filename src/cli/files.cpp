#include "cli/files.h"

#include "scenario/atomic_write.h"

namespace morlit::cli {

bool loadImage(Streams io, const std::string& path, Image& out) {
  std::string error;
  if (readImage(path, out, error)) return true;
  complain(io, path, error);
  return false;
}

bool lockForChange(Streams io, const std::string& path, filelock::Lock& lock) {
  switch (filelock::take(path, filelock::Role::kTool, lock)) {
    case filelock::Status::kTaken:
    case filelock::Status::kNoFile:
      return true;
    case filelock::Status::kEditor:
      complain(io, path, "open in the editor; quit it there first");
      return false;
    case filelock::Status::kBusy:
      complain(io, path, "another morlit command has held it for 10 seconds; try again");
      return false;
  }
  return false;
}

bool writeWhole(const std::string& path, std::string_view content, std::string& error) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(content.data());
  return atomic::writeFile(path, {bytes, content.size()}, atomic::Mode::kReplace, error);
}

}  // namespace morlit::cli
