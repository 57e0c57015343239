#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/console.h"
#include "scenario/file_handle.h"
#include "scenario/schema.h"

namespace morlit {

// One line of a field's prompt area.
struct PromptLine {
  int row = -1;  // -1: no line
  std::string_view text;
  int colour = -1;  // -1: the colour then set
};

// One field of a record screen: its label, where its value stands and how it
// is asked for. What it is in the file (place, kind, limits) is its schema
// field's.
struct Field {
  char key;  // '\0' for a row that is shown but has no key of its own
  int row;
  std::string_view label;
  const schema::FieldDef* def;  // null for a row drawn by the editor alone
  PromptLine prompt = {};
  PromptLine prompt2 = {};
  int entryRow = -1;
  int valueCol = 20;
  // Rows printed over with the blank text from column 0 after the entry.
  int blankFrom = -1, blankTo = -1;
  // Shows nothing of its own at valueCol; the editor's own drawing does.
  bool customValue = false;
  // Runs before the prompt, e.g. to show a list of codes.
  void (*beforePrompt)(Console&) = nullptr;
  // Whether the blank text clears the value column before the value.
  bool blankFirst = true;

  std::uint32_t at(int record) const { return def->at(record); }
};

struct TextLine {
  int row;
  std::string_view text;
};

// Everything that makes one editor's record screen.
struct RecordScreen {
  std::string_view title;
  int titleColour;
  std::string_view numberLabel;  // row 2; empty for an editor without records
  int labelColour = 11;
  std::span<const Field> fields;
  std::span<const TextLine> commands;  // in yellow
  int recordCount = 1;
  std::string_view selectPrompt;  // "s": row 23, long value entry on row 24
};

// The program unit's tools an editor works with.
struct EditorContext {
  Console& con;
  FileHandle& file;
  std::string blank;  // the editor's blank text
};

// Prints the labels, then the values of record `record` read from the file
// the path names now (FileHandle::lookAgain). Leaves white set. `extra` draws the editor's own
// values afterwards.
void drawRecordScreen(EditorContext& ctx, const RecordScreen& rs, int record);
// Prompt, entry, limits, one write, blanked rows.
void editField(EditorContext& ctx, const Field& f, int record);
// "s": prompt, long value entry, clamped to 1..count.
int selectRecord(EditorContext& ctx, std::string_view prompt, int count);

// What a number list's page prompt key leads to.
enum class ListAction { kNextPage, kLeave, kSelect };

struct NumberList {
  int first = 1, last = 1;
  int perPage = 22;
  int firstRow = 1;  // the row of the first entry on a page
  std::string_view pagePrompt;
  // Draws entry n on `row`, the cursor standing at (row, 0).
  std::function<void(int n, int row)> entry;
  // What a key at the page prompt does (lower-cased, as a menu key).
  std::function<ListAction(char key, int page)> onKey;
};

// The usual entry of a number list: in `colour`, the number as a 6-character
// integer field at column 0 of `row` and `text` at column `col`.
void printListEntry(Console& con, int n, int row, int colour, std::string_view text, int col = 10);

// The usual page prompt keys: "s" selects, any other key goes on.
inline ListAction selectOnS(char key, int /*page*/) {
  return key == 's' ? ListAction::kSelect : ListAction::kNextPage;
}

// The page prompt keys of a list that only shows: "q" leaves, any other key
// goes on.
inline ListAction leaveOnQ(char key, int /*page*/) {
  return key == 'q' ? ListAction::kLeave : ListAction::kNextPage;
}

// Shows the list page by page, from the file the path names now. Returns what ended it: kLeave or
// kSelect at a page prompt (the page's prompt and the blank text still on screen), or kNextPage
// after the last page.
ListAction showNumberList(EditorContext& ctx, const NumberList& list);

// The record screen's list command: the list, then either the select that
// its "s" leads to or the record that was current before. Returns the record
// to show.
int listCommand(EditorContext& ctx, const NumberList& list, const RecordScreen& rs, int record);

// The loop of a record editor: draw, wait, act, until "q". `special` handles
// the editor's other keys; it may change the record. `extraKeys` lists them.
struct RecordEditorHooks {
  std::function<void(int record)> drawExtra;
  std::string_view extraKeys;
  std::function<void(char key, int& record)> special;
  bool keysAsTyped = false;
};
void runRecordEditor(EditorContext& ctx, const RecordScreen& rs, const RecordEditorHooks& hooks);

}  // namespace morlit
