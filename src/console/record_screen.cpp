/*
 * Drives the record editors from tables: a RecordScreen lists labels, fields and commands, and
 * runRecordEditor loops over drawing, one key and one action. Values are read from the file at
 * every drawing and editField writes straight back to it, so no copy of a record is kept and the
 * next round shows what was stored. Number lists run their own page loop and come back to the
 * editor with the record to show.
 */
#include "console/record_screen.h"

#include <algorithm>

namespace morlit {

void drawRecordScreen(EditorContext& ctx, const RecordScreen& rs, int record) {
  Console& con = ctx.con;
  // Another program may have saved the file since the last screen.
  ctx.file.lookAgain();
  con.cls();
  con.setColour(rs.titleColour);
  con.printAt(0, 0, rs.title);
  con.setColour(rs.labelColour);
  if (!rs.numberLabel.empty()) con.printAt(2, 0, rs.numberLabel);
  for (const Field& f : rs.fields) con.printAt(f.row, 0, f.label);
  con.setColour(14);
  for (const TextLine& c : rs.commands) con.printAt(c.row, 0, c.text);

  con.setColour(15);
  if (!rs.numberLabel.empty()) {
    con.locate(2, 20);
    con.printInt(static_cast<std::int16_t>(record));
  }
  for (const Field& f : rs.fields) {
    if (f.blankFirst) con.printAt(f.row, 20, ctx.blank);
    // Tested before def is used, because a row the editor draws itself may have no schema field.
    if (f.customValue) continue;
    con.locate(f.row, f.valueCol);
    switch (f.def->kind) {
      case schema::Kind::kByte:
        con.printInt(ctx.file.readByte(f.at(record)));
        break;
      case schema::Kind::kWord:
        con.printInt(ctx.file.readWord(f.at(record)));
        break;
      case schema::Kind::kName:
        con.print(ctx.file.readName(f.at(record), static_cast<std::size_t>(f.def->width)));
        break;
    }
  }
}

namespace {
void printPromptLine(Console& con, const PromptLine& p) {
  if (p.row < 0) return;
  // Without a colour of its own a line keeps the one set before, so a second prompt can follow the
  // first.
  if (p.colour >= 0) con.setColour(p.colour);
  con.printAt(p.row, 0, p.text);
}
}  // namespace

void editField(EditorContext& ctx, const Field& f, int record) {
  Console& con = ctx.con;
  if (f.beforePrompt) f.beforePrompt(con);
  printPromptLine(con, f.prompt);
  printPromptLine(con, f.prompt2);
  con.locate(f.entryRow, 0);
  const schema::FieldDef& def = *f.def;
  if (def.kind == schema::Kind::kName) {
    std::string text = con.textEntry();
    // Cut to nameMax before the write; the last argument then tells whether the text falls short
    // of the field's width.
    if (text.size() > static_cast<std::size_t>(def.nameMax)) text.resize(def.nameMax);
    ctx.file.writeName(f.at(record), text, text.size() < static_cast<std::size_t>(def.width));
  } else {
    // The entry may be any 16-bit value; the field's limit is applied before the write, not by
    // asking again.
    int n = def.limit.apply(con.valueEntry());
    if (def.kind == schema::Kind::kWord)
      ctx.file.writeWord(f.at(record), n);
    else
      ctx.file.writeByte(f.at(record), n);
  }
  // With blankFrom at -1 the loop does not run, so nothing is blanked.
  for (int r = f.blankFrom; r >= 0 && r <= f.blankTo; ++r) con.printAt(r, 0, ctx.blank);
}

int selectRecord(EditorContext& ctx, std::string_view prompt, int count) {
  ctx.con.printAt(23, 0, prompt);
  ctx.con.locate(24, 0);
  // The long entry lets a number such as 40000 be clamped instead of asked for again. With count
  // 10, 0 gives 1 and 99 gives 10; count must be at least 1.
  std::int32_t n = ctx.con.longValueEntry();
  return static_cast<int>(std::clamp<std::int32_t>(n, 1, count));
}

void printListEntry(Console& con, int n, int row, int colour, std::string_view text, int col) {
  con.setColour(colour);
  con.locate(row, 0);
  con.printInt(static_cast<std::int16_t>(n));
  // printInt has moved the cursor to the next row, so the text is placed on the entry's row again.
  con.printAt(row, col, text);
}

ListAction showNumberList(EditorContext& ctx, const NumberList& list) {
  Console& con = ctx.con;
  ctx.file.lookAgain();
  // Resetting the video mode and clearing the screen leave the same screen.
  con.resetScreen();
  int rowCounter = 0, page = 0;
  for (int n = list.first; n <= list.last; ++n) {
    ++rowCounter;
    // With firstRow 1 and perPage 22 the entries take rows 1 to 22 and the prompt row 23, which
    // leaves room for its line feed without scrolling.
    int row = list.firstRow - 1 + rowCounter;
    con.locate(row, 0);
    list.entry(n, row);
    // The last page may be short, so its prompt stands right below the final entry. An empty range
    // shows no prompt at all.
    if (rowCounter == list.perPage || n == list.last) {
      con.setColour(14);
      con.printAt(row + 1, 0, list.pagePrompt);
      char key = con.menuKey(kAnyKey);
      ListAction action = list.onKey(key, page);
      if (action == ListAction::kSelect) con.print(ctx.blank);
      if (action != ListAction::kNextPage) return action;
      rowCounter = 0;
      ++page;
      con.resetScreen();
    }
  }
  return ListAction::kNextPage;
}

int listCommand(EditorContext& ctx, const NumberList& list, const RecordScreen& rs, int record) {
  switch (showNumberList(ctx, list)) {
    case ListAction::kSelect:
      // The list page is still on screen, so the number can be picked while reading it.
      return selectRecord(ctx, rs.selectPrompt, rs.recordCount);
    case ListAction::kLeave:
      return record;
    case ListAction::kNextPage:
      break;
  }
  ctx.con.resetScreen();
  ctx.con.setColour(11);
  return record;
}

void runRecordEditor(EditorContext& ctx, const RecordScreen& rs, const RecordEditorHooks& hooks) {
  // An editor without record numbers has no paging keys.
  std::string keys = rs.numberLabel.empty() ? "q" : "qnls";
  // A field with key '\0' adds an entry that can never match, since menuKey returns nothing below
  // 'a'.
  for (const Field& f : rs.fields) keys.push_back(f.key);
  keys += hooks.extraKeys;
  int record = 1;
  for (;;) {
    drawRecordScreen(ctx, rs, record);
    if (hooks.drawExtra) hooks.drawExtra(record);
    char key = ctx.con.menuKey(keys, hooks.keysAsTyped);
    // The fixed keys are tested before the fields, so q, n, l and s cannot serve as field keys.
    if (key == 'q') return;
    if (key == 'n') {
      // Going forward wraps from the last record to 1, while going back stops at 1.
      record = record >= rs.recordCount ? 1 : record + 1;
    } else if (key == 'l') {
      record = record > 1 ? record - 1 : 1;
    } else if (key == 's') {
      record = selectRecord(ctx, rs.selectPrompt, rs.recordCount);
    } else if (auto f = std::find_if(rs.fields.begin(), rs.fields.end(),
                                     [key](const Field& x) { return x.key == key; });
               f != rs.fields.end()) {
      editField(ctx, *f, record);
    } else if (hooks.special) {
      hooks.special(key, record);
    }
  }
}

}  // namespace morlit
