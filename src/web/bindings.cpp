// The page's door into the core: the session's calls as JavaScript sees
// them. Structs cross as plain objects, short lists as embind vectors, long
// ones as typed arrays and texts of a line each, bytes as Uint8Array.
// Nothing here knows the file.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/demo.h"
#include "scenario/layout.h"
#include "web/session.h"

namespace {

using emscripten::val;
using namespace morlit::web;

// A copy the page keeps: the view into the module's memory would move with it.
val bytesOut(const std::vector<std::uint8_t>& bytes) {
  // The constructor copies the elements out of the view before it returns, so `bytes` may be a
  // temporary, as it is for the callers below, and can be freed right after.
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

// embind hands a Uint8Array over as a std::string of its bytes.
std::vector<std::uint8_t> bytesIn(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

// These four hand out bytes without touching a session. Nothing is open until the page passes them
// back through `open` or `openMap`.
val demoScenario() { return bytesOut(morlit::demo::scenarioBytes()); }
val demoMap() { return bytesOut(morlit::demo::mapBytes()); }
// Zero bytes at the layout's full length: an empty vector would be blank too, but it would be a
// file of length 0 rather than one of `kScenarioSize`.
val blankScenario() {
  return bytesOut(std::vector<std::uint8_t>(morlit::layout::kScenarioSize, 0));
}
// The map's counterpart, sized by the map's own constant; the two lengths are not interchangeable.
val blankMap() { return bytesOut(std::vector<std::uint8_t>(morlit::layout::kMapSize, 0)); }

// value_object wants a setter for every field a getter makes; the page only
// reads these, and a struct it hands back keeps its own.
template <class T, class V>
void ignored(T&, V) {}

// One of a type for each side, as an array in the order of core::kSides:
// Axis, Allied, none.
template <class T>
void bySide(const char* name) {
  // embind needs one `element` call for each index of the `std::array`, in rising order. A fourth
  // side would need both the 3 and this list changed together.
  emscripten::value_array<std::array<T, 3>>(name)
      .element(emscripten::index<0>())
      .element(emscripten::index<1>())
      .element(emscripten::index<2>());
}

// Long lists cross at once: numbers as a typed array, texts as one text of
// a line each, where one conversion an item would cost more than all the
// rest of a paste. No text here holds a line break: a name shows each of its
// bytes as its glyph, and every other text is made of those and of words.
val ints(const std::vector<int>& v) {
  // An `int` is 32 bits wide in WebAssembly, so the memory can be read as an `Int32Array` as it
  // stands. As with bytes, the new array is a copy and outlives `v`.
  return val::global("Int32Array").new_(emscripten::typed_memory_view(v.size(), v.data()));
}
// The line break separates and does not end: {"a", "b"} gives "a\nb". An empty list and a list of
// one empty text both give "", so the reader has to take the number of items from elsewhere, such
// as the numbers sent beside the texts or a count.
std::string lines(const std::vector<std::string>& texts) {
  std::string out;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) out += '\n';
    out += texts[i];
  }
  return out;
}
// A call that gives bytes, as a Uint8Array.
template <auto Call, class... Args>
val bytesOf(const Session& s, Args... args) {
  // `Call` is a template argument, so each bound method becomes a plain function of its own whose
  // signature embind can read. The argument types are spelled out at the binding because nothing
  // there could deduce them, and `s` being const limits this to const methods.
  return bytesOut((s.*Call)(args...));
}

}  // namespace

// Runs once while the module starts, before the page can call anything. The quoted names are what
// the page's script uses, so renaming one breaks the script without any error here. embind links
// types by their C++ type once they are registered, so a struct may be listed before the list type
// it refers to.
EMSCRIPTEN_BINDINGS(morlit) {
  using emscripten::function;
  using emscripten::optional_override;
  using emscripten::register_vector;
  using emscripten::value_object;

  // A registered vector reaches JavaScript as a handle on a C++ object, not as an array. The page
  // reads it with `size()` and `get()` and has to call `delete()` on it, or its memory stays taken
  // in the module's heap.
  register_vector<int>("IntList");
  register_vector<std::string>("StringList");

  // A `value_object` is copied field by field into a plain object, so it needs no `delete()`
  // itself; a vector inside it is still a handle that does.
  value_object<Column>("Column")
      .field("key", &Column::key)
      .field("doc", &Column::doc)
      .field("kind", &Column::kind);
  register_vector<Column>("ColumnList");
  value_object<Region>("Region")
      .field("key", &Region::key)
      .field("numbered", &Region::numbered)
      .field("first", &Region::first)
      .field("last", &Region::last)
      .field("doc", &Region::doc)
      .field("columns", &Region::columns);
  register_vector<Region>("RegionList");
  value_object<Schema>("Schema")
      .field("regions", &Schema::regions)
      .field("mapWidth", &Schema::mapWidth)
      .field("mapHeight", &Schema::mapHeight)
      .field("maxScale", &Schema::maxScale);

  // Cells also travel inwards, as the list `edit` takes. An object coming from the page must carry
  // all four fields, since embind throws on a missing one.
  value_object<Cell>("Cell")
      .field("region", &Cell::region)
      .field("number", &Cell::number)
      .field("field", &Cell::field)
      .field("text", &Cell::text);
  register_vector<Cell>("CellList");
  // `numbers` and `texts` run in step: line i of `texts` belongs to record `numbers[i]`. The unary
  // plus turns each lambda into a function pointer, from which embind can read the getter's types.
  value_object<FieldCells>("FieldCells")
      .field("region", &FieldCells::region)
      .field("field", &FieldCells::field)
      .field(
          "numbers", +[](const FieldCells& c) { return ints(c.numbers); },
          &ignored<FieldCells, val>)
      .field(
          "texts", +[](const FieldCells& c) { return lines(c.texts); },
          &ignored<FieldCells, std::string>);
  register_vector<FieldCells>("FieldCellsList");
  // Places without texts, as undo and redo report them. For the map region the numbers are cell
  // indexes rather than record numbers.
  value_object<FieldPlaces>("FieldPlaces")
      .field("region", &FieldPlaces::region)
      .field("field", &FieldPlaces::field)
      .field(
          "numbers", +[](const FieldPlaces& p) { return ints(p.numbers); },
          &ignored<FieldPlaces, val>);
  register_vector<FieldPlaces>("FieldPlacesList");
  value_object<Table>("Table")
      .field(
          "numbers", +[](const Table& t) { return ints(t.numbers); }, &ignored<Table, val>)
      .field(
          "blank", +[](const Table& t) { return ints(t.blank); }, &ignored<Table, val>)
      .field(
          "cells", +[](const Table& t) { return lines(t.cells); }, &ignored<Table, std::string>);
  // Sent when a record turns blank or stops being blank, with the state it has now.
  value_object<RowState>("RowState")
      .field("region", &RowState::region)
      .field("number", &RowState::number)
      .field("blank", &RowState::blank);
  register_vector<RowState>("RowStateList");
  // `cell` is y * map width + x, the same index `fillCells` and `markerCells` give.
  value_object<MapCell>("MapCell").field("cell", &MapCell::cell).field("code", &MapCell::code);
  register_vector<MapCell>("MapCellList");

  // `number` is 0 when the finding belongs to no particular record.
  value_object<Finding>("Finding")
      .field("line", &Finding::line)
      .field("error", &Finding::error)
      .field("region", &Finding::region)
      .field("number", &Finding::number)
      .field("field", &Finding::field);
  register_vector<Finding>("FindingList");
  value_object<Check>("Check")
      .field("findings", &Check::findings)
      .field("count", &Check::count)
      .field("errors", &Check::errors)
      .field("warnings", &Check::warnings);
  // To apply it, the page drops `removed` items at `start` and puts `inserted` in their place.
  // That gives the right list only if the page still holds the one the previous result left it
  // with.
  value_object<FindingSplice>("FindingSplice")
      .field("start", &FindingSplice::start)
      .field("removed", &FindingSplice::removed)
      .field("inserted", &FindingSplice::inserted);
  // `count` has no field behind it in the struct. It is sent because the joined `inserted` reads
  // the same for no line and for one empty line.
  value_object<LineSplice>("LineSplice")
      .field("start", &LineSplice::start)
      .field("removed", &LineSplice::removed)
      .field(
          "count", +[](const LineSplice& l) { return static_cast<int>(l.inserted.size()); },
          &ignored<LineSplice, int>)
      .field(
          "inserted", +[](const LineSplice& l) { return lines(l.inserted); },
          &ignored<LineSplice, std::string>);

  // Cells, rows, map cells and the two splices describe differences, while the counts and the
  // flags give the whole state each time. `markers` is just a flag: when set, the page has to
  // fetch the markers again.
  value_object<Delta>("Delta")
      .field("cells", &Delta::cells)
      .field("rows", &Delta::rows)
      .field("mapCells", &Delta::mapCells)
      .field("markers", &Delta::markers)
      .field("findings", &Delta::findings)
      .field("count", &Delta::count)
      .field("errors", &Delta::errors)
      .field("warnings", &Delta::warnings)
      .field("changes", &Delta::changes)
      .field("dirty", &Delta::dirty)
      .field("mapDirty", &Delta::mapDirty)
      .field("canUndo", &Delta::canUndo)
      .field("canRedo", &Delta::canRedo);
  // `firstChange`, `changeCount` and `changedPlaces` are filled by undo and redo; `edit` and
  // `importPicture` leave them at their defaults.
  value_object<Outcome>("Outcome")
      .field("ok", &Outcome::ok)
      .field("errors", &Outcome::errors)
      .field("warnings", &Outcome::warnings)
      .field("hints", &Outcome::hints)
      .field("delta", &Outcome::delta)
      .field("firstChange", &Outcome::firstChange)
      .field("changeCount", &Outcome::changeCount)
      .field("changedPlaces", &Outcome::changedPlaces);

  // `kind` holds a region key, "bases" or "task_forces", so with `number` it leads to the record
  // behind the marker.
  value_object<Marker>("Marker")
      .field("kind", &Marker::kind)
      .field("number", &Marker::number)
      .field("x", &Marker::x)
      .field("y", &Marker::y)
      .field("colour", &Marker::colour)
      .field("label", &Marker::label)
      .field("title", &Marker::title)
      .field("heading", &Marker::heading);
  register_vector<Marker>("MarkerList");

  namespace core = morlit::core;
  value_object<core::ShipTypeCount>("ShipTypeCount")
      .field("code", &core::ShipTypeCount::code)
      .field("type", &core::ShipTypeCount::type)
      .field("ships", &core::ShipTypeCount::ships);
  register_vector<core::ShipTypeCount>("ShipTypeCountList");
  value_object<core::Arrival>("Arrival")
      .field("available", &core::Arrival::available)
      .field("month", &core::Arrival::month)
      .field("ships", &core::Arrival::ships);
  register_vector<core::Arrival>("ArrivalList");
  value_object<core::AircraftTypeCount>("AircraftTypeCount")
      .field("aircraft", &core::AircraftTypeCount::aircraft)
      .field("name", &core::AircraftTypeCount::name)
      .field("ready", &core::AircraftTypeCount::ready)
      .field("damaged", &core::AircraftTypeCount::damaged);
  register_vector<core::AircraftTypeCount>("AircraftTypeCountList");
  // `over` is a method that works out its answer, with nothing to assign to, so it takes the
  // setter that does nothing. The other fields are stored ones.
  value_object<core::Carrier>("Carrier")
      .field("ship", &core::Carrier::ship)
      .field("name", &core::Carrier::name)
      .field("shipClass", &core::Carrier::shipClass)
      .field("capacity", &core::Carrier::capacity)
      .field("aircraft", &core::Carrier::aircraft)
      .field("over", &core::Carrier::over, &ignored<core::Carrier, bool>);
  register_vector<core::Carrier>("CarrierList");
  value_object<core::TaskForceCount>("TaskForceCount")
      .field("number", &core::TaskForceCount::number)
      .field("ships", &core::TaskForceCount::ships);
  register_vector<core::TaskForceCount>("TaskForceCountList");
  value_object<core::SideForces>("SideForces")
      .field("inUse", &core::SideForces::inUse)
      .field("sunk", &core::SideForces::sunk)
      .field("atStart", &core::SideForces::atStart)
      .field("later", &core::SideForces::later)
      .field("byType", &core::SideForces::byType)
      .field("arrivals", &core::SideForces::arrivals)
      .field("ready", &core::SideForces::ready)
      .field("damaged", &core::SideForces::damaged)
      .field("aircraft", &core::SideForces::aircraft)
      .field("carriers", &core::SideForces::carriers)
      .field("activeBases", &core::SideForces::activeBases)
      .field("inactiveBases", &core::SideForces::inactiveBases)
      .field("taskForces", &core::SideForces::taskForces);
  // Each `std::array` is a type of its own to embind. Without its registration, a struct holding
  // one could not cross and the call would throw an unbound type error.
  bySide<core::SideForces>("SideForcesBySide");
  bySide<int>("CountBySide");
  value_object<core::MonthCount>("MonthCount")
      .field("available", &core::MonthCount::available)
      .field("month", &core::MonthCount::month)
      .field("ships", &core::MonthCount::ships);
  register_vector<core::MonthCount>("MonthCountList");
  value_object<core::Forces>("Forces")
      .field("sides", &core::Forces::sides)
      .field("byMonth", &core::Forces::byMonth);

  // These need no session, so the page can call them before it makes one.
  function("schema", &schema);
  function("palette", &palette);
  function("paletteGpl", &paletteGpl);
  function("pictureSizeFault", &pictureSizeFault);
  function("demoScenario", &demoScenario);
  function("demoMap", &demoMap);
  function("blankScenario", &blankScenario);
  function("blankMap", &blankMap);

  // The page makes this with `new` and has to release it with `delete()`. Open files, history and
  // cached results all live in the one object, and two sessions share none of it.
  emscripten::class_<Session>("Session")
      .constructor<>()
      .function("open",
                optional_override([](Session& s, const std::string& b) { s.open(bytesIn(b)); }))
      .function("openMap",
                optional_override([](Session& s, const std::string& b) { s.openMap(bytesIn(b)); }))
      .function("hasMap", &Session::hasMap)
      .function("table", &Session::table)
      .function("edit", &Session::edit)
      .function("importPicture",
                optional_override([](Session& s, const std::string& rgba, int width, int height) {
                  // `rgba` is four bytes a pixel. Its length is not checked here: the session
                  // refuses a buffer that does not fill width * height.
                  return s.importPicture(bytesIn(rgba), width, height);
                }))
      .function("undo", &Session::undo)
      .function("redo", &Session::redo)
      .function("canUndo", &Session::canUndo)
      .function("canRedo", &Session::canRedo)
      .function("check", optional_override([](const Session& s) { return Check(s.check()); }))
      .function("changes", optional_override([](const Session& s) { return lines(s.changes()); }))
      .function("markers", optional_override(
                               [](const Session& s) { return std::vector<Marker>(s.markers()); }))
      .function("markerCells", &Session::markerCells)
      .function("markerTiles", &bytesOf<&Session::markerTiles, int>)
      .function("mapPixels", &bytesOf<&Session::mapPixels, int, bool>)
      .function("mapRgb", &bytesOf<&Session::mapRgb, int, bool>)
      .function("mapSvg", &Session::mapSvg)
      .function("forces", &Session::forces)
      .function("forcesJson", &Session::forcesJson)
      .function("forcesSvg", &Session::forcesSvg)
      .function("cellInfo", &Session::cellInfo)
      .function("fillCells", &Session::fillCells)
      .function("bytes", &bytesOf<&Session::bytes>)
      .function("savedBytes", &bytesOf<&Session::savedBytes>)
      .function("mapBytes", &bytesOf<&Session::mapBytes>)
      .function("savedMapBytes", &bytesOf<&Session::savedMapBytes>)
      .function("markSavedAs", optional_override([](Session& s, const std::string& b) {
                  // The page passes the bytes it wrote rather than letting the session take its
                  // present ones, so an edit made while the save was under way still counts as
                  // unsaved.
                  return s.markSavedAs(bytesIn(b));
                }))
      .function("markMapSavedAs", optional_override([](Session& s, const std::string& b) {
                  // The map has a saved state of its own, so saving one file leaves the other's
                  // dirty flag as it was.
                  return s.markMapSavedAs(bytesIn(b));
                }))
      .function("dirty", &Session::dirty)
      .function("mapDirty", &Session::mapDirty);
}
