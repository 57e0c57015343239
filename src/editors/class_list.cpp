/*
 * Builds a number list whose rows read the scenario file as they are drawn, while the caller
 * supplies the paging prompt and the key handler.
 */
#include "editors/class_list.h"

#include "editors/ship_list.h"
#include "scenario/layout.h"
#include "scenario/names.h"

namespace morlit {

NumberList classNumberList(EditorContext& ctx, std::string_view pagePrompt,
                           ListAction (*onKey)(char key, int page)) {
  // The entry function keeps a reference to ctx, so ctx must outlive the returned list.
  return NumberList{
      .first = 1,
      .last = layout::kClassCount,
      .pagePrompt = pagePrompt,
      .entry =
          [&ctx](int n, int row) {
            printListEntry(ctx.con, n, row, 11, classTypeText(ctx.file, n));
            ctx.con.printAt(row, 15, names::shipClass(ctx.file, n));
          },
      .onKey = onKey,
  };
}

}  // namespace morlit
