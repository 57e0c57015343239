#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/map_picture.h"
#include "scenario/image.h"

// The page's scenario and map in memory: the bytes as opened or last saved,
// the bytes now, and the edits between them as undo steps. Every read, edit,
// check and change list goes through the core, as the command line's do;
// results go to the page's script as JSON texts.
namespace morlit::web {

class Session {
 public:
  // Any bytes at all; a new file starts a new history.
  void open(std::vector<std::uint8_t> bytes);
  void openMap(std::vector<std::uint8_t> bytes);
  bool hasMap() const { return hasMap_; }

  // {"rows":[{"number":1,"blank":false,"cells":["Seiryu",...]}]}: every
  // record of the region, its field cells as a table shows them.
  std::string table(const std::string& region) const;
  // Cells as typed: [{"region","number","field","text"}]. All or none are
  // written, as one undo step: {"ok","errors":[...],"warnings":[...]}.
  std::string edit(const std::string& editsJson);

  bool undo();
  bool redo();
  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }

  // {"findings":[{"line","error","region","number","field"}],"count",
  // "errors","warnings"}: what `morlit check` finds, without "FILE: ".
  std::string check() const;
  // {"lines":[...]}: what `morlit diff` prints of the saved files against
  // these, the scenario's lines first, then the map's.
  std::string changes() const;

  // The map's picture as `morlit map` draws it: {"kind","number","x","y",
  // "colour","label","title","heading"} a marker, its pixels as RGBA at `scale`
  // pixels a cell (markers or not), and the SVG `morlit map --scenario`
  // writes under `title`.
  std::string markers() const;
  std::vector<std::uint8_t> mapPixels(int scale, bool markers) const;
  std::string mapSvg(const std::string& title) const;
  // "12,34: terrain 3; bases 3 \"Name\"; task_forces 51 (Allied)"
  std::string cellInfo(int x, int y) const;
  // [cell, ...]: the cells 4-connected to (x, y) that hold its code.
  std::string fillCells(int x, int y) const;
  // A picture's pixels (RGBA, width x height) into the map, as an import of
  // the PNG would take them: one undo step, or nothing with the reasons.
  std::string importPicture(const std::vector<std::uint8_t>& rgba, int width, int height);

  const std::vector<std::uint8_t>& bytes() const { return now_.scenario.bytes; }
  const std::vector<std::uint8_t>& savedBytes() const { return saved_.scenario.bytes; }
  const std::vector<std::uint8_t>& mapBytes() const { return now_.map.bytes; }
  const std::vector<std::uint8_t>& savedMapBytes() const { return saved_.map.bytes; }
  void markSaved() { saved_.scenario = now_.scenario; }
  void markMapSaved() { saved_.map = now_.map; }
  // The bytes a save wrote, which an edit made while the save waited on the
  // browser is not part of: that edit stays unsaved.
  void markSavedAs(std::vector<std::uint8_t> bytes) { saved_.scenario.bytes = std::move(bytes); }
  void markMapSavedAs(std::vector<std::uint8_t> bytes) { saved_.map.bytes = std::move(bytes); }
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

  // A new state of the files as the next undo step, when it differs.
  void step(Files next);
  bool shift(std::vector<Files>& from, std::vector<Files>& to);
  mappicture::Picture picture(bool markers) const;
  // The marker's record as the text export heads it: bases 3 "Name".
  std::string heading(const mappicture::Marker& m) const;
};

// The regions and their columns, as `morlit export --format csv` heads
// them, with what each holds: {"regions":[{"key","numbered","first","last",
// "doc","columns":[{"key","doc","kind"}]}],"map":{"width","height"}}, where
// a column's kind is "number", "name", "byte" or "word".
std::string schemaJson();
// The terrain colours, "#rrggbb" for each code 0..255, and the GIMP palette
// `morlit palette` writes.
std::string paletteJson();
std::string paletteGpl();
// Why a picture of this size is no map picture, as the import says it;
// empty when it is one. Said before its pixels are read.
std::string pictureSizeFault(int width, int height);

}  // namespace morlit::web
