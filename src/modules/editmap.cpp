// Not built yet: the main menu does not offer its key.
#include "shell/modules.h"

namespace morlit {
void EDITMAP(Hardware) {}
}  // namespace morlit
