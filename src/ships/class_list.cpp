/*
 * Builds the list of ship classes, with number, type and name read from the scenario file as each
 * row is drawn; the caller chooses the prompt and the one key that does more than turn the page.
 */
#include "ships/class_list.h"

#include "scenario/layout.h"
#include "ships/code_tables.h"

namespace morlit {

// The list refers to ctx and must not outlive it.
NumberList classNumberList(EditorContext& ctx, std::string_view pagePrompt, char ownKey,
                           ListAction ownAction) {
  return NumberList{
      .first = 1,
      .last = layout::kClassCount,
      .pagePrompt = pagePrompt,
      .entry =
          [&ctx](int n, int row) {
            Console& con = ctx.con;
            auto c = static_cast<std::uint32_t>(n);
            con.setColour(11);
            con.printInt(static_cast<std::int16_t>(n));
            con.printAt(row, 10, codes::shipType(ctx.file.readByte(layout::kClassType + c)));
            con.printAt(row, 15,
                        ctx.file.readName(layout::kClassName + c * layout::kClassNameWidth,
                                          layout::kClassNameWidth));
          },
      .onKey = [ownKey, ownAction](
                   char key, int) { return key == ownKey ? ownAction : ListAction::kNextPage; },
  };
}

}  // namespace morlit
