#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace morlit {

// What an open of anything but a regular file reports.
inline constexpr int kNotRegularFile = -1;

// Opens `path` with `flags` (O_RDONLY, O_RDWR) when it names a regular file,
// and only then: a FIFO cannot stall the open and a device is never touched.
// Returns the descriptor, blocking as usual, or -1 with `err` the system's
// error number, EISDIR for a folder, or kNotRegularFile.
int openRegularFile(const std::string& path, int flags, int& err);

// Writes all of `bytes` to `fd`, through short writes and interrupts.
// False with errno set when a write fails.
bool writeAll(int fd, std::span<const std::uint8_t> bytes);

}  // namespace morlit
