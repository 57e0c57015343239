// The schema against the file's layout: every field of every record lies
// inside the scenario, no two fields share a byte, and the keys are the ones
// scripts rely on.
#include "scenario/schema.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scenario/image.h"
#include "scenario/name_text.h"

namespace morlit {
namespace {

using schema::kRegions;

// Each region becomes one line of its key, a colon and its field keys in declaration order, so a
// renamed, added, dropped or moved key shows as a differing line. Vectors compare by position,
// which makes the order of the regions part of the check too.
TEST(Schema, KeysInTheirStableOrder) {
  std::vector<std::string> got;
  for (const auto& r : kRegions) {
    std::string line = std::string(r.key) + ":";
    for (const auto& f : r.fields) line += " " + std::string(f.key);
    got.push_back(line);
  }
  const std::vector<std::string> want = {
      "date: minute hour day month year",
      "ship_classes: name type weapon_1 weapon_2 weapon_3 weapon_4 weapon_1_qty weapon_2_qty "
      "weapon_3_qty weapon_4_qty durability armor capacity speed pool",
      "weapons: name warhead range flak accuracy type",
      "aircraft: name role maneuver guns bomb_load range durability delay cost",
      "ships: name class damage task_force nationality fuel ammunition available fire_level cargo",
      "task_forces: home_base target_base mission ships unknown_2 movement_points direction "
      "flagship x y",
      "bases: name owner capacity fuel x y damage",
      "air_units: name aircraft base experience damaged ready nationality",
  };
  EXPECT_EQ(got, want);
}

// Record 0's slots and the bytes between tables belong to no field; every
// other byte a field of some record owns, once.
TEST(Schema, FieldsTileTheFileWithoutOverlap) {
  // One counter for each byte of the file. The ASSERT_LE below leaves the test before a field that
  // ends past the file could index outside this vector.
  std::vector<int> owners(layout::kScenarioSize, 0);
  for (const auto& r : kRegions)
    for (const auto& f : r.fields)
      for (int n = r.first; n <= r.last; ++n) {
        ASSERT_LE(f.end(n), layout::kScenarioSize) << r.key << " " << n << " " << f.key;
        for (std::uint32_t o = f.at(n); o < f.end(n); ++o) ++owners[o];
      }
  int owned = 0;
  for (int c : owners) {
    EXPECT_LE(c, 1);
    owned += c > 0;
  }
  // Sum of every region's records times its fields' widths.
  int want = 0;
  // A field of width 2 in records 1 to 3 adds (3 - 1 + 1) * 2 = 6. Two fields sharing one byte
  // would leave the owned count one short of this sum.
  for (const auto& r : kRegions)
    for (const auto& f : r.fields) want += (r.last - r.first + 1) * f.width;
  EXPECT_EQ(owned, want);
}

TEST(Schema, EveryByteOfASlotNamesItsFieldAndRecord) {
  struct Owner {
    const schema::RegionDef* region = nullptr;
    const schema::FieldDef* field = nullptr;
    int record = 0;
  };
  // The 16 entries past the end stay without an owner, so the loop over offsets also asks fieldAt
  // about places beyond the file and expects no answer there.
  std::vector<Owner> owners(layout::kScenarioSize + 16);
  for (const auto& r : kRegions)
    for (const auto& f : r.fields)
      for (int n = r.first; n <= r.last; ++n)
        for (std::uint32_t o = f.at(n); o < f.end(n); ++o) owners[o] = {&r, &f, n};
  for (std::uint32_t o = 0; o < owners.size(); ++o) {
    const auto got = schema::fieldAt(o);
    ASSERT_EQ(got.has_value(), owners[o].field != nullptr) << o;
    if (!got) continue;
    EXPECT_EQ(got->region, owners[o].region) << o;
    EXPECT_EQ(got->field, owners[o].field) << o;
    EXPECT_EQ(got->record, owners[o].record) << o;
  }
}

// Fixed offsets pin the layout itself: two tables of equal size trading places would still tile
// the file without overlap, but would miss these numbers.
TEST(Schema, SpotOffsets) {
  struct Case {
    const char* region;
    const char* field;
    int record;
    std::uint32_t offset;
  };
  const Case cases[] = {
      {"weapons", "range", 12, 7212},
      {"ship_classes", "weapon_3", 2, 2810},
      {"ship_classes", "pool", 3, 5206},
      {"task_forces", "x", 3, 36703},
      {"task_forces", "y", 99, 37049},
      {"bases", "x", 49, 36699},
      {"aircraft", "name", 1, 7614},
      {"date", "year", 1, 39159},
      {"air_units", "nationality", 249, 36649},
  };
  for (const Case& c : cases) {
    const auto* f = schema::findRegion(c.region)->find(c.field);
    ASSERT_NE(f, nullptr) << c.region << " " << c.field;
    EXPECT_EQ(f->at(c.record), c.offset) << c.region << " " << c.field;
  }
}

// The image holds 10 bytes, far short of the pool field, so the read gives 0 and the write has to
// extend the bytes to exactly that field's end. The old bytes stay, the gap from byte 10 on is
// zero, and -2 comes back with its sign.
TEST(Image, ReadsPastTheEndAsZeroAndWritesGrowOnlyToTheField) {
  Image img;
  img.bytes.assign(10, 0xAA);
  const auto& pool = schema::field("ship_classes", "pool");
  EXPECT_EQ(img.value(pool, 1), 0);
  img.setValue(pool, 1, -2);
  ASSERT_EQ(img.bytes.size(), pool.end(1));
  EXPECT_EQ(img.value(pool, 1), -2);
  EXPECT_EQ(img.bytes[9], 0xAA);
  EXPECT_EQ(img.bytes[10], 0);

  const auto& name = schema::field("ships", "name");
  img.setName(name, 1, "Hood");
  EXPECT_EQ(img.name(name, 1), "Hood");
  img.setName(name, 1, std::string(15, 'x'));
  EXPECT_EQ(img.name(name, 1), std::string(15, 'x')) << "a full slot has no terminator";
}

}  // namespace
}  // namespace morlit

namespace morlit {
namespace {

// The round trip alone would hold for any one-to-one mapping, so three bytes are also compared
// with fixed characters, those of code page 437. Byte 0 is not part of the run.
TEST(NameText, EveryByteRoundTripsThroughItsGlyph) {
  std::string all;
  for (int b = 1; b <= 0xFF; ++b) all.push_back(static_cast<char>(b));
  const std::string text = nametext::toUtf8(all);
  EXPECT_EQ(nametext::toUtf8("\x01\x82\xC4"), "\u263A\u00E9\u2500");
  EXPECT_EQ(nametext::fromUtf8(text), all);
}

// A rejected text reports its offending character as U+ and hex digits, or as invalid UTF-8 when
// the bytes do not decode. The tab is refused although byte 9 converts in the test above, because
// that byte's glyph is a character other than U+0009.
TEST(NameText, RejectsWhatIsNoGlyph) {
  struct Case {
    std::string text, bad;
  };
  const Case cases[] = {
      {"tab\there", "U+0009"},
      {"\u20AC", "U+20AC"},  // the euro sign is in no glyph
      {"\xC3", "invalid UTF-8"},
      {"\xC0\xAF", "invalid UTF-8"},  // overlong
  };
  for (const Case& c : cases) {
    std::string bad;
    EXPECT_FALSE(nametext::fromUtf8(c.text, &bad)) << c.text;
    EXPECT_EQ(bad, c.bad);
  }
}

}  // namespace
}  // namespace morlit
