// The page's session over arbitrary bytes: opening any file, drawing every
// table, checking it and listing its changes must never crash, and an edit
// that is refused must leave the bytes as they were. The input's tail, past
// its first 0x00, is taken as cells typed into the ships table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "scenario/schema.h"
#include "web/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace morlit;
  const std::uint8_t* end = data + size;
  const std::uint8_t* split = data;
  while (split < end && *split != 0) ++split;
  web::Session s;
  s.open(std::vector<std::uint8_t>(data, end));
  s.openMap(std::vector<std::uint8_t>(data, split));
  // One table a run, picked by the first byte: each is slow enough to draw
  // that all of them would leave few runs for the rest.
  if (size > 0)
    (void)s.table(std::string(schema::kRegions[data[0] % std::size(schema::kRegions)].key));
  (void)s.check();

  nlohmann::json edits = nlohmann::json::array();
  const std::string typed(split, end);
  const schema::RegionDef& ships = *schema::findRegion("ships");
  for (std::size_t i = 0; i < typed.size() && i < 12; i += 4) {
    const schema::FieldDef& f =
        ships.fields[static_cast<std::size_t>(typed[i]) % ships.fields.size()];
    edits.push_back({{"region", "ships"},
                     {"number", static_cast<unsigned char>(typed[i]) % 260},
                     {"field", f.key},
                     {"text", typed.substr(i + 1, 3)}});
  }
  const std::vector<std::uint8_t> before = s.bytes();
  const auto out = nlohmann::json::parse(
      s.edit(edits.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
  if (!out["ok"].get<bool>() && s.bytes() != before) std::abort();
  (void)s.changes();
  if (s.undo() && s.bytes() != before) std::abort();
  return 0;
}
