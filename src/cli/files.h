#pragma once

#include <string>
#include <string_view>

#include "cli/command.h"
#include "scenario/image.h"

// Reading and writing whole files for the subcommands, with their messages.
namespace morlit::cli {

// Reads a regular file; on failure says why on standard error.
bool loadImage(Streams io, const std::string& path, Image& out);

// Replaces `path` with `content` whole, or leaves it as it was: the bytes go
// to a temporary file in the same folder first, which then takes its name.
bool writeWhole(const std::string& path, std::string_view content, std::string& error);

// A command's output: to standard output when `output` is empty, else
// whole to that file. kOk, or kTrouble with the reason said.
int emit(Streams io, const std::string& output, const std::string& content);

// A CSV field as RFC 4180 has it: quoted only when it holds a comma, a
// quote, CR or LF.
std::string csvField(const std::string& text);

}  // namespace morlit::cli
