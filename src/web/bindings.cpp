// The page's door into the core: the session's calls as JavaScript sees
// them, bytes as Uint8Array and results as JSON texts. Nothing here knows
// the file.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/demo.h"
#include "scenario/layout.h"
#include "web/session.h"

namespace {

using emscripten::val;
using morlit::web::Session;

// A copy the page keeps: the view into the module's memory would move with it.
val bytesOut(const std::vector<std::uint8_t>& bytes) {
  // The Uint8Array constructor copies the elements out of the view, so the vector needs to live
  // just until this call returns. That is why a temporary may be passed in.
  return val::global("Uint8Array").new_(emscripten::typed_memory_view(bytes.size(), bytes.data()));
}

// embind hands a Uint8Array over as a std::string of its bytes.
std::vector<std::uint8_t> bytesIn(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

val demoScenario() { return bytesOut(morlit::demo::scenarioBytes()); }
val demoMap() { return bytesOut(morlit::demo::mapBytes()); }
// The parentheses ask for kScenarioSize bytes of zero; braces would mean a list of two elements.
val blankScenario() {
  return bytesOut(std::vector<std::uint8_t>(morlit::layout::kScenarioSize, 0));
}
val blankMap() { return bytesOut(std::vector<std::uint8_t>(morlit::layout::kMapSize, 0)); }

}  // namespace

// The quoted names are what the page's script calls, so renaming one breaks the script without a
// compile error here. Functions that take and return texts, numbers and flags are bound directly.
// Those with byte vectors go through a lambda, because no vector type is registered with embind
// here.
EMSCRIPTEN_BINDINGS(morlit) {
  emscripten::function("schema", &morlit::web::schemaJson);
  emscripten::function("palette", &morlit::web::paletteJson);
  emscripten::function("paletteGpl", &morlit::web::paletteGpl);
  emscripten::function("pictureSizeFault", &morlit::web::pictureSizeFault);
  emscripten::function("demoScenario", &demoScenario);
  emscripten::function("demoMap", &demoMap);
  emscripten::function("blankScenario", &blankScenario);
  emscripten::function("blankMap", &blankMap);
  // The script owns each Session it constructs and has to call delete() on it to free the memory
  // inside the module. In the wrappers below, optional_override lets a lambda whose first
  // parameter is Session& act as a method.
  emscripten::class_<Session>("Session")
      .constructor<>()
      .function("open", emscripten::optional_override(
                            [](Session& s, const std::string& b) { s.open(bytesIn(b)); }))
      .function("openMap", emscripten::optional_override(
                               [](Session& s, const std::string& b) { s.openMap(bytesIn(b)); }))
      .function("hasMap", &Session::hasMap)
      .function("table", &Session::table)
      .function("edit", &Session::edit)
      .function("undo", &Session::undo)
      .function("redo", &Session::redo)
      .function("canUndo", &Session::canUndo)
      .function("canRedo", &Session::canRedo)
      .function("check", &Session::check)
      .function("changes", &Session::changes)
      .function("bytes",
                emscripten::optional_override([](Session& s) { return bytesOut(s.bytes()); }))
      .function("savedBytes",
                emscripten::optional_override([](Session& s) { return bytesOut(s.savedBytes()); }))
      .function("mapBytes",
                emscripten::optional_override([](Session& s) { return bytesOut(s.mapBytes()); }))
      .function("savedMapBytes", emscripten::optional_override(
                                     [](Session& s) { return bytesOut(s.savedMapBytes()); }))
      .function("markers", &Session::markers)
      .function("mapPixels", emscripten::optional_override([](Session& s, int scale, bool markers) {
                  // A scale that mapPixels refuses arrives in the script as an array of length 0,
                  // not as an exception.
                  return bytesOut(s.mapPixels(scale, markers));
                }))
      .function("mapSvg", &Session::mapSvg)
      .function("cellInfo", &Session::cellInfo)
      .function("fillCells", &Session::fillCells)
      .function("importPicture",
                emscripten::optional_override(
                    [](Session& s, const std::string& rgba, int width, int height) {
                      // The pixels are copied into a vector of their own, and importPicture
                      // compares its length with width and height before it uses them. A mismatch
                      // comes back as a JSON outcome like any other refusal.
                      return s.importPicture(bytesIn(rgba), width, height);
                    }))
      .function("markSaved", &Session::markSaved)
      .function("markSavedAs", emscripten::optional_override([](Session& s, const std::string& b) {
                  s.markSavedAs(bytesIn(b));
                }))
      .function("markMapSavedAs",
                emscripten::optional_override(
                    [](Session& s, const std::string& b) { s.markMapSavedAs(bytesIn(b)); }))
      .function("markMapSaved", &Session::markMapSaved)
      .function("dirty", &Session::dirty)
      .function("mapDirty", &Session::mapDirty);
}
