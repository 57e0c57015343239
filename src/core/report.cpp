/*
 * Prefixes a message and its file's name for the error stream; choosing an exit status stays with
 * the caller.
 */
#include "core/report.h"

namespace morlit::core {

void complain(Streams io, std::string_view file, std::string_view message) {
  io.err << "morlit: " << file << ": " << message << '\n';
}

void warn(Streams io, std::string_view file, std::string_view message) {
  io.err << "warning: " << file << ": " << message << '\n';
}

}  // namespace morlit::core
