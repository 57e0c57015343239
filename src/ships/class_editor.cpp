// Not built yet: the main menu does not offer its key.
#include "shell/main_unit.h"

namespace morlit {
void runClassEditor(MainUnit&) {}
}  // namespace morlit
