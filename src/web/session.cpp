#include "web/session.h"

#include <nlohmann/json.hpp>

#include "core/changes.h"
#include "core/findings.h"
#include "core/record_text.h"
#include "core/values.h"
#include "scenario/schema.h"

namespace morlit::web {

namespace {

using Json = nlohmann::ordered_json;

// The page's own JSON is well formed; anything else is refused, not thrown.
std::string refusal(const std::string& why) {
  return Json{{"ok", false}, {"errors", Json::array({why})}, {"warnings", Json::array()}}.dump();
}

std::string dumped(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

void Session::open(std::vector<std::uint8_t> bytes) {
  now_.scenario.bytes = std::move(bytes);
  saved_.scenario = now_.scenario;
  undo_.clear();
  redo_.clear();
}

void Session::openMap(std::vector<std::uint8_t> bytes) {
  now_.map.bytes = std::move(bytes);
  saved_.map = now_.map;
  hasMap_ = true;
  undo_.clear();
  redo_.clear();
}

std::string Session::table(const std::string& region) const {
  const schema::RegionDef* r = schema::findRegion(region);
  Json rows = Json::array();
  if (r != nullptr) {
    const Image& img = now_.scenario;
    for (int n = r->first; n <= r->last; ++n) {
      Json cells = Json::array();
      for (const schema::FieldDef& f : r->fields) cells.push_back(core::cellText(img, f, n));
      rows.push_back(
          Json{{"number", n}, {"blank", r->numbered && img.isBlank(*r, n)}, {"cells", cells}});
    }
  }
  return dumped(Json{{"rows", rows}});
}

std::string Session::edit(const std::string& editsJson) {
  const Json parsed = Json::parse(editsJson, nullptr, false);
  if (!parsed.is_array()) return refusal("the edits are not a list");
  std::vector<core::CellEdit> edits;
  for (const Json& e : parsed) {
    if (!e.is_object() || !e.value("region", Json()).is_string() ||
        !e.value("number", Json()).is_number_integer() || !e.value("text", Json()).is_string())
      return refusal("an edit is not {region, number, field, text}");
    core::CellEdit c;
    c.region = e["region"].get<std::string>();
    c.number = e["number"].get<int>();
    if (e.contains("field") && e["field"].is_string()) c.field = e["field"].get<std::string>();
    c.text = e["text"].get<std::string>();
    edits.push_back(std::move(c));
  }
  Files next = now_;
  const core::EditOutcome out =
      core::applyEdits(&next.scenario, hasMap_ ? &next.map : nullptr, edits);
  if (out.ok && (next.scenario.bytes != now_.scenario.bytes || next.map.bytes != now_.map.bytes)) {
    undo_.push_back(std::move(now_));
    if (undo_.size() > kMaxSteps) undo_.erase(undo_.begin());
    redo_.clear();
    now_ = std::move(next);
  }
  return dumped(Json{{"ok", out.ok}, {"errors", out.errors}, {"warnings", out.warnings}});
}

bool Session::undo() {
  if (undo_.empty()) return false;
  redo_.push_back(std::move(now_));
  now_ = std::move(undo_.back());
  undo_.pop_back();
  return true;
}

bool Session::redo() {
  if (redo_.empty()) return false;
  undo_.push_back(std::move(now_));
  now_ = std::move(redo_.back());
  redo_.pop_back();
  return true;
}

std::string Session::check() const {
  std::vector<core::Finding> found;
  if (auto f = core::checkScenarioLength(now_.scenario.bytes.size())) found.push_back(*f);
  for (core::Finding& f : core::checkScenario(now_.scenario)) found.push_back(std::move(f));
  if (hasMap_)
    if (auto f = core::checkMapLength(now_.map.bytes.size())) found.push_back(*f);
  Json findings = Json::array();
  int errors = 0, warnings = 0;
  for (const core::Finding& f : found) {
    (f.error ? errors : warnings)++;
    findings.push_back(Json{{"line", core::findingText(f)},
                            {"error", f.error},
                            {"region", f.region},
                            {"number", f.number ? Json(*f.number) : Json(nullptr)},
                            {"field", f.field}});
  }
  return dumped(Json{{"findings", findings},
                     {"count", core::countLine(errors, warnings)},
                     {"errors", errors},
                     {"warnings", warnings}});
}

std::string Session::changes() const {
  Json lines = Json::array();
  for (const core::Change& c : core::scenarioChanges(saved_.scenario, now_.scenario))
    lines.push_back(core::changeText(c));
  if (hasMap_)
    for (const core::Change& c : core::mapChanges(saved_.map, now_.map))
      lines.push_back(core::changeText(c));
  return dumped(Json{{"lines", lines}});
}

std::string schemaJson() {
  Json regions = Json::array();
  for (const schema::RegionDef& r : schema::kRegions) {
    Json columns = Json::array();
    if (r.numbered) columns.push_back(Json{{"key", "number"}, {"doc", "record number"}});
    for (const schema::FieldDef& f : r.fields)
      columns.push_back(Json{{"key", f.key}, {"doc", f.doc}});
    regions.push_back(Json{{"key", r.key},
                           {"numbered", r.numbered},
                           {"first", r.first},
                           {"last", r.last},
                           {"doc", r.doc},
                           {"columns", columns}});
  }
  return dumped(Json{{"regions", regions}});
}

}  // namespace morlit::web
