// The page's session over arbitrary bytes: opening any file, drawing every
// table, checking it and listing its changes must never crash, and an edit
// that is refused must leave the bytes as they were. The input's tail, past
// its first 0x00, is taken as cells typed into the ships table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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
  if (size > 0)
    (void)s.table(std::string(schema::kRegions[data[0] % std::size(schema::kRegions)].key));

  std::vector<web::Cell> edits;
  const std::string typed(split, end);
  const schema::RegionDef& ships = *schema::findRegion("ships");
  for (std::size_t i = 0; i < typed.size() && i < 12; i += 4) {
    const schema::FieldDef& f =
        ships.fields[static_cast<unsigned char>(typed[i]) % ships.fields.size()];
    edits.push_back({"ships", static_cast<unsigned char>(typed[i]) % 260, std::string(f.key),
                     typed.substr(i + 1, 3)});
  }
  const std::vector<std::uint8_t> before = s.bytes();
  const web::Outcome out = s.edit(edits);
  if (!out.ok && s.bytes() != before) std::abort();
  // What the delta says of the check is what the check now is.
  if (out.delta.count != s.check().count) std::abort();
  if (s.undo().ok && s.bytes() != before) std::abort();
  return 0;
}
