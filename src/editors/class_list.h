#pragma once

#include <string_view>

#include "console/record_screen.h"

namespace morlit {

// The class number list: every class with its ship type and name, in light
// cyan. The class editor shows it under "v" and the ship editor under "w";
// only the paging prompt and what its keys do differ.
NumberList classNumberList(EditorContext& ctx, std::string_view pagePrompt,
                           ListAction (*onKey)(char key, int page));

}  // namespace morlit
