#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/forces.h"
#include "core/map_picture.h"
#include "core/values.h"
#include "scenario/image.h"

// The page's scenario and map in memory: the bytes as opened or last saved,
// the bytes now, and the edits between them as undo steps. Every read, edit,
// check and change list goes through the core, as the command line's do.
// Results are plain structs and lists, which the bindings hand to the page
// as they are; whatever changes the files says what it changed (a Delta), so
// the page touches only those cells, findings and change lines.
namespace morlit::web {

// A region's columns as `morlit export --format csv` heads them, with what
// each holds: "number", "name", "byte" or "word".
struct Column {
  std::string key, doc, kind;
};
struct Region {
  std::string key;
  bool numbered = false;
  int first = 0, last = 0;
  std::string doc;
  std::vector<Column> columns;  // "number" first, when numbered
};
struct Schema {
  std::vector<Region> regions;
  int mapWidth = 0, mapHeight = 0;
  int maxScale = 0;  // the most pixels a cell that a map picture is drawn at
};
Schema schema();

// A cell of a table: a field of a record by their keys, or (region "map") the
// map cell of record 100 * y + x, and its text, as typed or as shown.
using Cell = core::CellEdit;

// Every record of a region: its number, whether it is blank, and its cells
// row by row, one a field (the number not among them), as a table shows them.
struct Table {
  std::vector<int> numbers;
  std::vector<int> blank;  // 1 for a record whose every byte is 0
  std::vector<std::string> cells;
};

struct RowState {
  std::string region;
  int number = 0;
  bool blank = false;
};

// A map cell and its terrain code.
struct MapCell {
  int cell = 0;
  int code = 0;
};

// What `morlit check` finds, without "FILE: ", and where: a field of a
// record (number 0 for none), or the file ("file", "length").
struct Finding {
  std::string line;
  bool error = false;
  std::string region;
  int number = 0;
  std::string field;
  bool operator==(const Finding&) const = default;
};
struct Check {
  std::vector<Finding> findings;
  std::string count;  // "1 error, 2 warnings"
  int errors = 0, warnings = 0;
};

// A list made new from an old one: `removed` items at `start` gave way to
// `inserted`.
struct FindingSplice {
  int start = 0, removed = 0;
  std::vector<Finding> inserted;
};
struct LineSplice {
  int start = 0, removed = 0;
  std::vector<std::string> inserted;
};

// New texts of one field's cells: records `numbers` of `region`'s `field`.
struct FieldCells {
  std::string region, field;
  std::vector<int> numbers;
  std::vector<std::string> texts;
};

// Where one field's cells are: records `numbers` of `region`'s `field`.
struct FieldPlaces {
  std::string region, field;
  std::vector<int> numbers;
};

// What a change of the files changed in what the page shows.
struct Delta {
  std::vector<FieldCells> cells;  // table cells whose text is new, a field at a time
  std::vector<RowState> rows;     // records that became blank, or no longer are
  std::vector<MapCell> mapCells;  // map cells of a new terrain code
  bool markers = false;           // the map's markers are not as they were
  FindingSplice findings;         // the check's findings
  std::string count;              // the check's count line now
  int errors = 0, warnings = 0;
  LineSplice changes;  // `morlit diff` of the saved files against these
  bool dirty = false, mapDirty = false, canUndo = false, canRedo = false;
};

// An edit's outcome: written with its warnings, or refused with the reasons
// and nothing written. `delta` is empty when nothing changed.
struct Outcome {
  bool ok = false;
  std::vector<std::string> errors;    // the first names the first refused cell
  std::vector<std::string> warnings;  // of a written edit
  std::vector<std::string> hints;     // lines under the errors, to help mend them
  Delta delta;
  // Of an undo or a redo, what it changed: its first change as `morlit diff`
  // words it from the files before it to the files after, how many there
  // were, and the places of the fields' and the map cells' changes (region
  // "map", field "terrain" and the cells' numbers for the map), a field at a
  // time.
  std::string firstChange;
  int changeCount = 0;
  std::vector<FieldPlaces> changedPlaces;
};

// A base or a task force on the map, as `morlit map` draws it.
struct Marker {
  std::string kind;  // "bases" or "task_forces"
  int number = 0, x = 0, y = 0;
  std::string colour, label, title;
  std::string heading;  // the record as the text export heads it: bases 3 "Name"
  bool operator==(const Marker&) const = default;
};

class Session {
 public:
  // Values quoted in an edit's messages are cut to this many characters.
  static constexpr std::size_t kQuotedChars = 200;

  Session();
  // Any bytes at all; a new file starts a new history.
  void open(std::vector<std::uint8_t> bytes);
  void openMap(std::vector<std::uint8_t> bytes);
  bool hasMap() const { return hasMap_; }

  // Every record of the region as a table shows it; nothing for no region.
  Table table(const std::string& region) const;
  // All written, as one undo step, or none.
  Outcome edit(const std::vector<Cell>& edits);
  // A picture's pixels (RGBA, width x height) into the map, as an import of
  // the PNG would take them: one undo step, or nothing with the reasons.
  Outcome importPicture(const std::vector<std::uint8_t>& rgba, int width, int height);

  // Not ok when there is nothing to undo or redo.
  Outcome undo();
  Outcome redo();
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  const Check& check() const { return check_; }
  // What `morlit diff` prints of the saved files against these, the
  // scenario's lines first, then the map's.
  const std::vector<std::string>& changes() const { return changes_; }

  // The markers in the order `morlit map` draws them; the cells that have
  // any, each once, in the order first drawn; and those cells as `morlit
  // map` draws them at `scale` pixels a cell, as RGBA tiles one under the
  // other.
  const std::vector<Marker>& markers() const { return markers_; }
  std::vector<int> markerCells() const;
  std::vector<std::uint8_t> markerTiles(int scale) const;
  // The map's picture as `morlit map` draws it: its pixels as RGBA at
  // `scale` pixels a cell (markers or not), and the SVG `morlit map
  // --scenario` writes under `title`.
  std::vector<std::uint8_t> mapPixels(int scale, bool markers) const;
  // The same, 3 bytes a pixel, as a PNG of the map holds them.
  std::vector<std::uint8_t> mapRgb(int scale, bool markers) const;
  std::string mapSvg(const std::string& title) const;
  // What `morlit forces` counts of the scenario now; its JSON, the bytes
  // `--format json` writes; and its chart as `--format svg` draws it for a
  // file named `scenario`.
  core::Forces forces() const { return core::countForces(now_.scenario); }
  std::string forcesJson() const { return core::forcesJson(forces()); }
  std::string forcesSvg(const std::string& scenario) const {
    return core::forcesSvg(forces(), scenario);
  }
  // "12,34: terrain 3; bases 3 \"Name\"; task_forces 51 (Allied)"
  std::string cellInfo(int x, int y) const;
  // The cells 4-connected to (x, y) that hold its code.
  std::vector<int> fillCells(int x, int y) const;

  const std::vector<std::uint8_t>& bytes() const { return now_.scenario.bytes; }
  const std::vector<std::uint8_t>& savedBytes() const { return saved_.scenario.bytes; }
  const std::vector<std::uint8_t>& mapBytes() const { return now_.map.bytes; }
  const std::vector<std::uint8_t>& savedMapBytes() const { return saved_.map.bytes; }
  // The bytes a save wrote, which an edit made while the save waited on the
  // browser is not part of: that edit stays unsaved.
  Delta markSavedAs(std::vector<std::uint8_t> bytes);
  Delta markMapSavedAs(std::vector<std::uint8_t> bytes);
  bool dirty() const { return now_.scenario.bytes != saved_.scenario.bytes; }
  bool mapDirty() const { return now_.map.bytes != saved_.map.bytes; }

 private:
  struct Files {
    Image scenario, map;
  };
  // Enough for a long afternoon's edits; the oldest go first.
  static constexpr std::size_t kMaxSteps = 1000;

  Files now_, saved_;
  bool hasMap_ = false;
  std::vector<Files> undo_, redo_;
  // What the page was last told, so that a change says only what is new.
  Check check_;
  std::vector<Finding> scenarioFindings_;  // of the scenario as it is now
  std::vector<std::string> changes_;
  std::vector<Marker> markers_;

  // A new state of the files as the next undo step, when it differs.
  Outcome step(Files next, core::EditOutcome out);
  Outcome shift(std::vector<Files>& from, std::vector<Files>& to);
  void changedSince(const Files& before, Outcome& o) const;
  // What differs between `before` and the files now, the lists brought up
  // to date on the way.
  Delta since(const Files& before);
  // Nothing changed: the count and the flags as they are.
  Delta unchanged() const;
  void stateInto(Delta& d) const;
  // The lists from the files now, without a word of what changed; those of
  // the scenario alone (its findings, the markers) only when it is new.
  void recompute(bool scenario);
  std::vector<Finding> scenarioFindingsNow() const;
  Check checkNow() const;
  std::vector<std::string> changesNow() const;
  std::vector<Marker> markersNow() const;
  mappicture::Picture picture(bool markers) const;
};

// The terrain colours, "#rrggbb" for each code 0..255, and the GIMP palette
// `morlit palette` writes.
std::vector<std::string> palette();
std::string paletteGpl();
// Why a picture of this size is no map picture, as the import says it;
// empty when it is one. Said before its pixels are read.
std::string pictureSizeFault(int width, int height);

}  // namespace morlit::web
