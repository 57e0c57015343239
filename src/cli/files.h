#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"
#include "scenario/file_lock.h"
#include "scenario/image.h"

// Reading and writing whole files for the subcommands, with their messages.
namespace morlit::cli {

// The name that stands for standard input or output, as in most tools.
inline constexpr std::string_view kStandardStream = "-";

// Reads a regular file; on failure says why on standard error.
bool loadImage(Streams io, const std::string& path, Image& out);

// Takes the lock a tool holds on `path` for its read, change and rename. An
// editor's hold refuses at once, another tool's is waited for a while; a
// refusal is said on standard error. A path that names no file needs no
// lock: the read that follows says what is wrong with it.
bool lockForChange(Streams io, const std::string& path, filelock::Lock& lock);

// As loadImage, and "-" reads standard input to its end. A terminal there is
// refused rather than waited on in silence.
bool loadInput(Streams io, const std::string& path, Image& out);

// A file shorter than the layout's `size` reads as 0 past its end, and one
// longer holds bytes nothing reads: a warning of either, as export words it.
void warnLength(Streams io, const std::string& path, const Image& img, std::uint32_t size);

// A command's output: on standard output when `output` is empty or "-",
// straight into `output` when it names a device or a FIFO (/dev/null, a
// pipe), else as the whole file `output`, or not at all: the bytes go to a
// temporary file in the same folder first, which then takes its name. kOk,
// or kTrouble with the reason said.
int emit(Streams io, const std::string& output, std::string_view content);

// A CSV field as RFC 4180 has it: quoted only when it holds a comma, a
// quote, CR or LF.
std::string csvField(const std::string& text);
// A CSV row: the fields so quoted, joined by commas, and CRLF.
std::string csvRow(const std::vector<std::string>& cells);

}  // namespace morlit::cli
