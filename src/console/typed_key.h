#pragma once

#include <optional>

#include "console/keyboard.h"

namespace morlit {

// The PC key that typing character `c` gives: Enter for CR and LF,
// Backspace for DEL, other control characters as their codes, printable
// characters by their code page 437 code. Nothing for a character that code
// page 437 lacks.
std::optional<Key> typedKey(char32_t c);

}  // namespace morlit
