#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morlit::cli {

// Writes `bytes` to `path` through a temporary file in the same folder,
// renamed over it: a reader sees the old file or the new one, never half.
// On failure returns false with `error` saying why; `path` is untouched.
bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace morlit::cli
