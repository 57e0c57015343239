#pragma once

#include <ostream>
#include <string_view>

// Where a piece of work says what it did and what went wrong, and how it
// ends: what the command line and the page share of it.
namespace morlit::core {

struct Streams {
  std::ostream& out;
  std::ostream& err;
};

// Exit statuses, as diff(1) and grep(1) have them.
inline constexpr int kOk = 0;
inline constexpr int kFound = 1;    // differences, findings, bad input
inline constexpr int kTrouble = 2;  // a file that cannot be read, a bad option

// "morlit: FILE: message" on the error stream.
void complain(Streams io, std::string_view file, std::string_view message);
// "warning: FILE: message" on the error stream.
void warn(Streams io, std::string_view file, std::string_view message);

}  // namespace morlit::core
