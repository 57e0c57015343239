// `morlit merge`: three-way cases with the result's exact bytes, the lines
// and the status; the properties a merge holds on random files; the files it
// refuses (and then writes nothing), -o, the lock and a failed write.
#include "cli/merge.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>
#include <random>
#include <sstream>

#include "cli/export.h"
#include "cli_support.h"
#include "scenario/atomic_write.h"
#include "scenario/file_lock.h"
#include "scenario/layout.h"
#include "small_scenario.h"
#include "support.h"

namespace morlit {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Names = std::vector<std::string>;
using schema::field;
using test::runCli;
using test::ScratchFile;
namespace fs = std::filesystem;

// Every "@" in `text` as the scratch folder and a slash.
std::string at(const std::string& text, const fs::path& dir) {
  // Lets the tables below write paths without knowing the scratch folder: "@B: length" becomes the
  // folder, a slash and "B: length". An "@" cannot stand for itself.
  std::string out;
  for (char c : text) out += c == '@' ? dir.string() + '/' : std::string(1, c);
  return out;
}

// Base, ours and theirs as B, O and T in one scratch folder.
struct Three {
  // The folder comes with base, so base has to be built before the body writes O and T next to it
  // through path().
  Three(const Image& b, const Image& o, const Image& t) : base(b.bytes, "B"), ours(o.bytes) {
    ScratchFile::write(path("O"), o.bytes);
    ScratchFile::write(path("T"), t.bytes);
  }
  std::string path(const std::string& name) const { return (base.dir() / name).string(); }
  // Without -o in args the result replaces O. The paths are given whole, so messages hold the
  // scratch folder and have to be compared through at().
  test::CliRun merge(std::vector<std::string> args = {}) const {
    std::vector<std::string> words{"merge", path("B"), path("O"), path("T")};
    words.insert(words.end(), args.begin(), args.end());
    return runCli(words);
  }
  ScratchFile base;
  Bytes ours;
};

// One merge: edit turns three copies of the same fixture into base, ours and theirs, and the
// remaining members say what the command must print, return and leave in O.
struct Case {
  const char* what;
  std::function<void(Image& b, Image& o, Image& t)> edit;
  std::vector<std::string> args;
  // The result: ours with these bytes changed, cut or grown (with the bytes
  // it gains among these) to `length`.
  std::map<std::uint32_t, std::uint8_t> changed;
  // Applied before the changed bytes: a shorter length cuts ours, a longer one adds zeros that
  // changed then fills.
  std::size_t length;
  std::string out;
  int status;
  std::string err = {};  // "@" for the scratch folder
};

// Runs the command on real files and builds the expected result from ours, so a case lists only
// the bytes in which the result differs from ours.
void run(const Image& fixture, const Case& c) {
  SCOPED_TRACE(c.what);
  Image b = fixture, o = fixture, t = fixture;
  c.edit(b, o, t);
  const Three files(b, o, t);
  const auto result = files.merge(c.args);
  EXPECT_EQ(result.status, c.status);
  EXPECT_EQ(result.out, c.out);
  EXPECT_EQ(result.err, at(c.err, files.base.dir()));
  Bytes expected = o.bytes;
  expected.resize(c.length, 0);
  // at() throws for an offset past length, so a slip in the table fails the test and does not
  // write out of bounds.
  for (const auto& [offset, byte] : c.changed) expected.at(offset) = byte;
  // Compared as differences from ours first, which keeps a failure readable as a few offsets; the
  // whole files are compared after that, length included.
  EXPECT_EQ(test::changes(o.bytes, test::fileBytes(files.path("O"))),
            test::changes(o.bytes, expected));
  EXPECT_EQ(test::fileBytes(files.path("O")), expected);
  // No backup, no temporary file left behind.
  EXPECT_EQ(test::folderNames(files.base.dir()), (Names{"B", "O", "T"}));
}

// Damage takes one byte a ship and the slots count from ship 0, so ship 1 is the second byte.
constexpr std::uint32_t kDamage1 = layout::kShipDamage + 1;

void damage(Image& img, int v) { img.setValue(field("ships", "damage"), 1, v); }

TEST(Merge, ThreeWayCasesOfAScenario) {
  constexpr auto& shipName = field("ships", "name");
  const std::uint32_t name2 = shipName.at(2);  // "Brant"
  constexpr auto& year = field("date", "year");
  // An empty list of changed bytes means that O must end up as ours was. 39160 is the length of a
  // whole scenario; other lengths bring a warning but no refusal.
  const Case cases[] = {
      {"identical files", [](Image&, Image&, Image&) {}, {}, {}, 39160, "", 0},
      {"only ours changed a field",
       [](Image&, Image& o, Image&) { damage(o, 30); },
       {},
       {},
       39160,
       "",
       0},
      {"only theirs changed it",
       [](Image&, Image&, Image& t) { damage(t, 40); },
       {},
       {{kDamage1, 40}},
       39160,
       "",
       0},
      {"both changed it the same way",
       [](Image&, Image& o, Image& t) { damage(o, 30), damage(t, 30); },
       {},
       {},
       39160,
       "",
       0},
      {"both changed it differently: ours is kept",
       [](Image&, Image& o, Image& t) { damage(o, 30), damage(t, 40); },
       {},
       {},
       39160,
       "CONFLICT ships 1 \"Akagawa\": damage: base 0, ours 30, theirs 40\n",
       1},
      {"--favour theirs",
       [](Image&, Image& o, Image& t) { damage(o, 30), damage(t, 40); },
       {"--favour", "theirs"},
       {{kDamage1, 40}},
       39160,
       "",
       0},
      {"--favour ours",
       [](Image&, Image& o, Image& t) { damage(o, 30), damage(t, 40); },
       {"--favour", "ours"},
       {},
       39160,
       "",
       0},
      {"--name before the line, the record named by ours' name; theirs' other field taken",
       [](Image&, Image& o, Image& t) {
         // Merging goes field by field: theirs' fuel is taken although the damage of the same ship
         // is in conflict and stays as ours has it.
         o.setName(field("ships", "name"), 1, "Akagawa II");
         damage(o, 30), damage(t, 40);
         t.setValue(field("ships", "fuel"), 1, 99);
       },
       {"--name", "scen/S.DAT"},
       {{layout::kShipFuel + 1, 99}},
       39160,
       "scen/S.DAT: CONFLICT ships 1 \"Akagawa II\": damage: base 0, ours 30, theirs 40\n",
       1},
      {"a name from theirs: its whole slot, over ours' bytes behind the name",
       [&](Image&, Image& o, Image& t) {
         // Ours did not change the name, only a byte behind its end, so theirs' slot replaces all
         // of it and the 'x' at 10 becomes 0. The 'n' and 't' left over from "Brant" are the same
         // on both sides and so are not listed as changed.
         o.bytes[name2 + 10] = 'x';
         t.setName(shipName, 2, "Bo");  // "Bo\0nt\0..."
       },
       {},
       {{name2 + 1, 'o'}, {name2 + 2, 0}, {name2 + 10, 0}},
       39160,
       "",
       0},
      {"names in conflict, quoted",
       [](Image&, Image& o, Image& t) {
         // The quote in ours' name is escaped in the line, and byte 0x82 is printed as é.
         o.setName(field("ships", "name"), 2, "Bo\"w");
         t.setName(field("ships", "name"), 2, "B\x82");
       },
       {},
       {},
       39160,
       "CONFLICT ships 2 \"Bo\\\"w\": name: base \"Brant\", ours \"Bo\\\"w\", theirs \"Bé\"\n",
       1},
      {"the date: each side's field, and a conflict",
       [&](Image& b, Image& o, Image& t) {
         // All three start from 41, so that both sides differ from base in the year. The day is
         // ours' own and already in place, which leaves the month as the only byte to change.
         for (Image* img : {&b, &o, &t}) img->setValue(year, 1, 41);
         o.setValue(year, 1, 42);
         o.setValue(field("date", "day"), 1, 3);
         t.setValue(year, 1, 43);
         t.setValue(field("date", "month"), 1, 9);
       },
       {},
       {{layout::kDateMonth, 9}},
       39160,
       "CONFLICT date: year: base 41, ours 42, theirs 43\n",
       1},
      {"the date as JSON",
       [&](Image&, Image& o, Image& t) {
         // The fixture's year is 0, hence the base value. There is only one date, so its number is
         // null.
         o.setValue(year, 1, 42);
         t.setValue(year, 1, 43);
       },
       {"--format", "json"},
       {},
       39160,
       "[\n  {\"region\":\"date\",\"number\":null,\"field\":\"year\",\"base\":0,\"ours\":42,"
       "\"theirs\":43}\n]\n",
       1},
      {"unowned bytes byte by byte: a record-0 slot, a gap, a name's slot behind it",
       [&](Image&, Image& o, Image& t) {
         // Bytes that belong to no field are merged one at a time. Those only ours changed stay,
         // those only theirs changed are taken, and the two that both changed stay as ours. The
         // conflicts share one line that gives their count and the lowest and highest offset,
         // however much unchanged data lies between.
         o.bytes[0] = 1;                        // ship class 0's name
         t.bytes[layout::kPositionX + 50] = 9;  // neither base 50 nor task force 0
         o.bytes[name2 + 8] = 'p';              // behind "Brant", which neither changed
         t.bytes[name2 + 9] = 'q';              //
         o.bytes[layout::kShipDamage] = 5;      // ship 0, both
         t.bytes[layout::kShipDamage] = 6;      //
         o.bytes[name2 + 12] = 'p';             // behind "Brant", both
         t.bytes[name2 + 12] = 'q';             //
       },
       {},
       {{layout::kPositionX + 50, 9}, {name2 + 9, 'q'}},
       39160,
       "CONFLICT unowned: 2 bytes between offsets 9842 and 18300\n",
       1},
      {"bytes past the layout",
       [](Image& b, Image& o, Image& t) {
         // All three files have the same extra length, so the length itself is no conflict and
         // only the three bytes are.
         for (Image* img : {&b, &o, &t}) img->bytes.resize(39163, 0);
         for (std::uint32_t i = 39160; i < 39163; ++i) o.bytes[i] = 1, t.bytes[i] = 2;
       },
       {"--name", "S.DAT"},
       {},
       39163,
       "S.DAT: CONFLICT unowned: 3 bytes between offsets 39160 and 39162\n",
       1,
       "S.DAT: warning: @B: length 39163 is not 39160\n"
       "S.DAT: warning: @O: length 39163 is not 39160\n"
       "S.DAT: warning: @T: length 39163 is not 39160\n"},
      {"theirs grows the file",
       [](Image&, Image&, Image& t) { t.bytes.resize(39162, 7); },
       {},
       {{39160, 7}, {39161, 7}},
       39162,
       "",
       0,
       "warning: @T: length 39162 is not 39160\n"},
      {"both grow it differently: ours' length and bytes",
       [](Image&, Image& o, Image& t) {
         // Both sides add 5s, which agree where both have them; only 39161 differs. The three
         // lengths are all different, which is a conflict of its own, and ours' length stays.
         o.bytes.resize(39170, 5);
         t.bytes.resize(39180, 5);
         t.bytes[39161] = 7;
       },
       {},
       {},
       39170,
       "CONFLICT unowned: 1 bytes between offsets 39161 and 39161\n"
       "CONFLICT length: base 39160, ours 39170, theirs 39180\n",
       1,
       "warning: @O: length 39170 is not 39160\n"
       "warning: @T: length 39180 is not 39160\n"},
      {"the same under --favour theirs: theirs whole",
       [](Image&, Image& o, Image& t) {
         // The same edits as before, but now nothing is in conflict: theirs' 7 is taken, and its
         // ten bytes from 39170 to 39179 come with its length.
         o.bytes.resize(39170, 5);
         t.bytes.resize(39180, 5);
         t.bytes[39161] = 7;
       },
       {"--favour", "theirs", "--format", "json"},
       {{39161, 7},
        {39170, 5},
        {39171, 5},
        {39172, 5},
        {39173, 5},
        {39174, 5},
        {39175, 5},
        {39176, 5},
        {39177, 5},
        {39178, 5},
        {39179, 5}},
       39180,
       "[]\n",
       0,
       "warning: @O: length 39170 is not 39160\n"
       "warning: @T: length 39180 is not 39160\n"},
      {"theirs cuts the file short where ours left it alone",
       [](Image&, Image& o, Image& t) {
         // Ours' change lies before the cut, so the shorter length loses nothing of ours and is
         // taken, while the damage of 30 stays.
         damage(o, 30);
         t.bytes.resize(39155);
       },
       {},
       {},
       39155,
       "",
       0,
       "warning: @T: length 39155 is not 39160\n"},
      {"theirs cuts off ours' change: a conflict, ours' length",
       [&](Image&, Image& o, Image& t) {
         // The year lies at or behind 39155, in the part theirs drops. Taking that length would
         // lose ours' change, so the length is reported as the conflict and the file stays whole.
         o.setValue(year, 1, 42);
         t.bytes.resize(39155);
       },
       {"--format", "json"},
       {},
       39160,
       "[\n  {\"region\":\"length\",\"base\":39160,\"ours\":39160,\"theirs\":39155}\n]\n",
       1,
       "warning: @T: length 39155 is not 39160\n"},
  };
  // Each case gets a fresh scenario, so no edit reaches the next.
  for (const Case& c : cases) run(test::smallScenario(), c);
}

TEST(Merge, ThreeWayCasesOfAMap) {
  constexpr std::uint32_t kCell = 34 * 100 + 12;  // 12,34
  const Case cases[] = {
      {"a cell each, and one in conflict",
       [](Image&, Image& o, Image& t) {
         // One cell changed by both, one by theirs and one by ours. Only theirs' cell, 5,6 at
         // offset 605, has to change in O.
         o.bytes[kCell] = 7;
         t.bytes[kCell] = 9;
         t.bytes[6 * 100 + 5] = 20;
         o.bytes[7999] = 1;
       },
       {"--map"},
       {{605, 20}},
       8000,
       "CONFLICT map 12,34: base 3, ours 7, theirs 9\n",
       1},
      {"as JSON",
       [](Image&, Image& o, Image& t) { o.bytes[kCell] = 7, t.bytes[kCell] = 9; },
       {"--map", "--format", "json"},
       {},
       8000,
       "[\n  {\"region\":\"map\",\"number\":[12,34],\"field\":\"terrain\",\"base\":3,\"ours\":7,"
       "\"theirs\":9}\n]\n",
       1},
      {"bytes past the grid byte by byte",
       [](Image& b, Image& o, Image& t) {
         // Offsets 8000 and 8001 lie behind the grid and are changed by one side each, so both
         // changes go in without a conflict.
         for (Image* img : {&b, &o, &t}) img->bytes.resize(8002, 0);
         o.bytes[8000] = 1;
         t.bytes[8001] = 2;
       },
       {"--map"},
       {{8001, 2}},
       8002,
       "",
       0,
       "warning: @B: length 8002 is not 8000\n"
       "warning: @O: length 8002 is not 8000\n"
       "warning: @T: length 8002 is not 8000\n"},
  };
  // Every cell starts as 3, the base value in the lines above.
  for (const Case& c : cases) run(Image{Bytes(layout::kMapSize, 3)}, c);
}

// --- Properties on random files ----------------------------------------------

Image randomScenario(std::mt19937& rng) {
  Image img;
  img.bytes.resize(layout::kScenarioSize);
  // All bytes are random, so fields can hold values out of their usual range and names can fill
  // their slot without a terminator.
  for (auto& b : img.bytes) b = static_cast<std::uint8_t>(rng());
  return img;
}

// Some edits of the kinds designers make, and of bytes anywhere.
void edit(Image& img, std::mt19937& rng, int count) {
  // Gives 0 to n - 1; n must not be 0.
  const auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int k = 0; k < count; ++k) {
    const schema::RegionDef& r = schema::kRegions[pick(std::size(schema::kRegions))];
    const schema::FieldDef& f = r.fields[pick(static_cast<int>(r.fields.size()))];
    const int n = r.first + pick(r.last - r.first + 1);
    // The second kind passes over names and the third everything else, so some draws do nothing
    // and count is only an upper limit.
    switch (pick(3)) {
      case 0:
        img.bytes[pick(static_cast<int>(img.bytes.size()))] = static_cast<std::uint8_t>(rng());
        break;
      case 1:
        if (f.kind != schema::Kind::kName) img.setValue(f, r.numbered ? n : 0, pick(65536));
        break;
      case 2:
        // A length from 0 to the full width and a character from 1 to 255, never 0, which would
        // end the name early.
        if (f.kind == schema::Kind::kName)
          img.setName(f, n, std::string(pick(f.width + 1), static_cast<char>(1 + pick(255))));
        break;
    }
  }
}

// One side's length changed now and then, past the layout or into it.
void resize(Image& img, std::mt19937& rng) {
  // One image in eight on average. The length ranges from 20 below the layout's to 19 above it,
  // and added bytes are 0x55.
  if (rng() % 8 == 0) img.bytes.resize(layout::kScenarioSize - 20 + rng() % 40, 0x55);
}

// Two images with the same export say the same in their fields, even when bytes behind a name
// differ.
std::string exported(const Image& img) {
  std::ostringstream out;
  cli::writeExportJson(out, img, nullptr, nullptr, true);
  return out.str();
}

// Where two results that export the same may differ: inside a name's slot
// after its terminator.
void expectOnlyBehindNames(const Image& a, const Image& b) {
  // A failed ASSERT leaves this helper, so b is not read past its end below.
  ASSERT_EQ(a.bytes.size(), b.bytes.size());
  for (std::uint32_t i = 0; i < a.bytes.size(); ++i) {
    if (a.bytes[i] == b.bytes[i]) continue;
    const auto f = schema::fieldAt(i);
    ASSERT_TRUE(f && f->field->kind == schema::Kind::kName) << "offset " << i;
    // For a name of four characters byte 4 of the slot is the terminator and still has to agree;
    // differences may start at byte 5.
    EXPECT_GT(i - f->field->at(f->record), a.name(*f->field, f->record).size()) << "offset " << i;
  }
}

// Every byte of the result is one that a file holds at that offset.
void expectFromTheThree(const Image& r, const Image& b, const Image& o, const Image& t) {
  // The length, too, has to be one of the two sides', not a mixture.
  ASSERT_TRUE(r.bytes.size() == o.bytes.size() || r.bytes.size() == t.bytes.size());
  for (std::size_t i = 0; i < r.bytes.size(); ++i) {
    // The three files can have different lengths, so each is asked only for offsets it has.
    const auto holds = [&](const Image& x) {
      return i < x.bytes.size() && x.bytes[i] == r.bytes[i];
    };
    ASSERT_TRUE(holds(b) || holds(o) || holds(t)) << "offset " << i;
  }
}

TEST(Merge, PropertiesOnRandomScenarios) {
  // A fixed seed, so a round that fails comes out the same in the next run.
  std::mt19937 rng(20270119);
  int clean = 0, conflicted = 0;
  for (int round = 0; round < 60; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    Image b = randomScenario(rng);
    resize(b, rng);
    Image o = b, t = b;
    // Edits both make alike, among them names given alike with other bytes
    // behind them; then each side's own.
    Image shared = b;
    edit(shared, rng, 5);
    o = shared, t = shared;
    const schema::FieldDef& name = *schema::findRegion("ships")->nameField();
    o.setName(name, 7, "Same"), t.setName(name, 7, "Same");
    // "Same" ends at byte 4, so byte 6 lies behind it. Both sides give the same name, which is no
    // conflict, but the leftover byte of the result depends on which side is called ours.
    o.bytes[name.at(7) + 6] = 1, t.bytes[name.at(7) + 6] = 2;
    edit(o, rng, 30);
    edit(t, rng, 30);
    resize(o, rng);
    resize(t, rng);
    // Every third round sets one field to different values on the two sides, which is a conflict
    // unless base already holds one of them.
    if (round % 3 == 0) damage(o, 1), damage(t, 2);

    // A side equal to base has nothing to add, so the other side must come back byte for byte,
    // leftovers behind names included.
    const cli::Merged onlyTheirs = cli::mergeScenarios(b, b, t);
    EXPECT_EQ(onlyTheirs.result.bytes, t.bytes);
    EXPECT_TRUE(onlyTheirs.conflicts.empty());
    EXPECT_EQ(cli::mergeScenarios(b, o, b).result.bytes, o.bytes);

    // Swapping ours and theirs may change which side is kept in a conflict, but not how many
    // conflicts there are.
    const cli::Merged ot = cli::mergeScenarios(b, o, t), to = cli::mergeScenarios(b, t, o);
    expectFromTheThree(ot.result, b, o, t);
    EXPECT_EQ(ot.conflicts.size(), to.conflicts.size());
    if (ot.conflicts.empty()) {
      ++clean;
      // Without conflicts the order of the sides must not matter, except for bytes behind names,
      // which the next check limits.
      EXPECT_EQ(exported(ot.result), exported(to.result));
      expectOnlyBehindNames(ot.result, to.result);
    } else {
      ++conflicted;
    }
    // In both calls t's values win: once as theirs, once in ours' place. The results must
    // therefore say the same, and a favoured side leaves no conflict open.
    const cli::Merged theirsWin = cli::mergeScenarios(b, o, t, cli::Favour::kTheirs);
    const cli::Merged oursWin = cli::mergeScenarios(b, t, o, cli::Favour::kOurs);
    EXPECT_TRUE(theirsWin.conflicts.empty());
    EXPECT_TRUE(oursWin.conflicts.empty());
    EXPECT_EQ(exported(theirsWin.result), exported(oursWin.result));
    expectOnlyBehindNames(theirsWin.result, oursWin.result);
    expectFromTheThree(theirsWin.result, b, o, t);
  }
  // Both kinds of round were tried.
  EXPECT_GT(clean, 10);
  EXPECT_GT(conflicted, 10);
}

TEST(Merge, PropertiesOnRandomMaps) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Some maps get one or two bytes behind the grid, so that the part outside the cells is merged
    // too.
    Image b{Bytes(layout::kMapSize + rng() % 3)};
    for (auto& x : b.bytes) x = static_cast<std::uint8_t>(rng() % 56);
    Image o = b, t = b;
    for (Image* side : {&o, &t}) {
      for (int k = 0; k < 40; ++k) side->bytes[rng() % side->bytes.size()] = rng() % 56;
      // About one side in six gets a length from 7995 to 8004, cut into the grid or past it.
      if (rng() % 6 == 0) side->bytes.resize(layout::kMapSize - 5 + rng() % 10, 1);
    }
    EXPECT_EQ(cli::mergeMaps(b, b, t).result.bytes, t.bytes);
    EXPECT_EQ(cli::mergeMaps(b, o, b).result.bytes, o.bytes);
    const cli::Merged ot = cli::mergeMaps(b, o, t), to = cli::mergeMaps(b, t, o);
    expectFromTheThree(ot.result, b, o, t);
    if (ot.conflicts.empty()) {
      // Maps have no names with leftovers, so here swapped sides must agree in every byte.
      EXPECT_EQ(ot.result.bytes, to.result.bytes);
    }
    EXPECT_EQ(cli::mergeMaps(b, o, t, cli::Favour::kTheirs).result.bytes,
              cli::mergeMaps(b, t, o, cli::Favour::kOurs).result.bytes);
  }
}

// --- Files --------------------------------------------------------------------

TEST(Merge, OutLeavesOursAloneAndTakesTheResult) {
  Image b = test::smallScenario(), o = b, t = b;
  damage(t, 40);
  const Three files(b, o, t);
  // OUT exists already, with other bytes and a mode of its own; the merge must replace the first
  // and keep the second.
  ScratchFile::write(files.path("OUT"), {1, 2, 3});
  ::chmod(files.path("OUT").c_str(), 0640);
  const auto run = files.merge({"-o", files.path("OUT")});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out + run.err, "");
  EXPECT_EQ(test::fileBytes(files.path("O")), o.bytes);
  // Ours equals base, so the result is theirs exactly.
  EXPECT_EQ(test::fileBytes(files.path("OUT")), t.bytes);
  struct stat st {};
  ASSERT_EQ(::stat(files.path("OUT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // A new file, even for a result equal to ours.
  EXPECT_EQ(files.merge({"-o", files.path("NEW")}).status, 0);
  EXPECT_EQ(test::fileBytes(files.path("NEW")), t.bytes);
  EXPECT_EQ(test::folderNames(files.base.dir()), (Names{"B", "NEW", "O", "OUT", "T"}));
}

TEST(Merge, OutDashIsStandardOutputAndTheConflictsGoToStandardError) {
  Image b = test::smallScenario(), o = b, t = b;
  damage(o, 30);
  damage(t, 40);
  // Only theirs changes the day, so the output has to carry a merged byte beside the conflict and
  // cannot just be a copy of ours.
  t.setValue(field("date", "day"), 1, 9);
  const Three files(b, o, t);
  const auto run = files.merge({"-o", "-"});
  EXPECT_EQ(run.status, 1);
  Bytes expected = o.bytes;
  expected[layout::kDateDay] = 9;
  // Standard output carries the raw scenario, and any line of text among it would spoil the file;
  // that is why the conflict is expected on standard error.
  EXPECT_EQ(run.out, std::string(expected.begin(), expected.end()));
  EXPECT_EQ(run.err, "CONFLICT ships 1 \"Akagawa\": damage: base 0, ours 30, theirs 40\n");
  EXPECT_EQ(test::fileBytes(files.path("O")), o.bytes);
  EXPECT_EQ(test::folderNames(files.base.dir()), (Names{"B", "O", "T"}));
}

TEST(Merge, OursUnchangedIsNotRewritten) {
  Image b = test::smallScenario(), o = b, t = b;
  // Only ours changed anything, so the merge's result is already what O holds.
  damage(o, 30);
  const Three files(b, o, t);
  struct stat before {
  }, after{};
  ASSERT_EQ(::stat(files.path("O").c_str(), &before), 0);
  EXPECT_EQ(files.merge().status, 0);
  ASSERT_EQ(::stat(files.path("O").c_str(), &after), 0);
  // A file replaced by a new one gets another inode, so the same number shows that O was left in
  // place, where equal bytes alone would not.
  EXPECT_EQ(after.st_ino, before.st_ino);
}

TEST(Merge, TroubleWritesNothing) {
  Image b = test::smallScenario(), o = b, t = b;
  // The files would conflict if they were merged, so the empty output below also shows that
  // trouble is found before any conflict is printed.
  damage(o, 30), damage(t, 40);
  const Three files(b, o, t);
  fs::create_directory(files.path("DIR"));
  const std::string B = files.path("B"), O = files.path("O"), T = files.path("T");
  const std::string none = files.path("NONE"), dir = files.path("DIR");
  struct Case {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"merge", none, O, T}, "morlit: @NONE: No such file or directory\n"},
      {{"merge", B, dir, T}, "morlit: @DIR: Is a directory\n"},
      {{"merge", B, O, "/dev/null"}, "morlit: /dev/null: not a regular file\n"},
      {{"merge", B, O, T, "-o", dir}, "morlit: @DIR: Is a directory\n"},
      {{"merge", B, O, T, "-o", "/dev/null"}, "morlit: /dev/null: not a regular file\n"},
      {{"merge", B, O, T, "--favour", "both"},
       "morlit: --favour: both not in {ours,theirs}\n"
       "Usage: morlit merge [OPTIONS] BASE OURS THEIRS\n"
       "Try 'morlit merge --help' for more.\n"},
      {{"merge", B, O},
       "morlit: THEIRS is required\n"
       "Usage: morlit merge [OPTIONS] BASE OURS THEIRS\n"
       "Try 'morlit merge --help' for more.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const auto run = runCli(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, at(c.err, files.base.dir()));
    EXPECT_EQ(test::fileBytes(O), o.bytes);
    // DIR was made by the test; any other name would be an output or a temporary file left behind.
    EXPECT_EQ(test::folderNames(files.base.dir()), (Names{"B", "DIR", "O", "T"}));
  }
}

TEST(Merge, AFileTheEditorHoldsIsRefused) {
  Image b = test::smallScenario(), o = b, t = b;
  damage(t, 40);
  const Three files(b, o, t);
  ScratchFile::write(files.path("OUT"), {1});
  // Nothing in the test releases these, so both files count as open in the editor up to its end.
  filelock::Lock editor, other;
  ASSERT_EQ(filelock::take(files.path("O"), filelock::Role::kEditor, editor),
            filelock::Status::kTaken);
  ASSERT_EQ(filelock::take(files.path("OUT"), filelock::Role::kEditor, other),
            filelock::Status::kTaken);
  // The file that would be written decides: O without -o, OUT with it. The message must name that
  // one.
  const std::vector<std::string> both[] = {{}, {"-o", files.path("OUT")}};
  for (const auto& args : both) {
    const auto run = files.merge(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "morlit: " + (args.empty() ? files.path("O") : files.path("OUT")) +
                           ": open in the editor; quit it there first\n");
  }
  EXPECT_EQ(test::fileBytes(files.path("O")), o.bytes);
  EXPECT_EQ(test::fileBytes(files.path("OUT")), Bytes{1});
  // Ours is only read when the result goes elsewhere.
  EXPECT_EQ(files.merge({"-o", files.path("NEW")}).status, 0);
  // O is still locked here, and the merge reads it all the same.
  EXPECT_EQ(test::fileBytes(files.path("NEW")), t.bytes);
}

TEST(Merge, AFailedWriteLeavesOursWholeAndSaysNoConflict) {
  Image b = test::smallScenario(), o = b, t = b;
  damage(o, 30), damage(t, 40);
  // Without this the result would equal ours, as the conflicting damage stays, and no write would
  // be tried that could fail.
  t.setValue(field("ships", "fuel"), 1, 9);
  const Three files(b, o, t);
  // Makes the next write fail at the step kPlace with ENOSPC, as on a full disk.
  atomic::failNext(atomic::Step::kPlace, ENOSPC);
  const auto run = files.merge();
  EXPECT_EQ(run.status, 2);
  // The damage is in conflict, but its line would describe a result that was never stored, so only
  // the error is printed and the status is 2, not 1.
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "morlit: " + files.path("O") + ": No space left on device\n");
  EXPECT_EQ(test::fileBytes(files.path("O")), o.bytes);
  EXPECT_EQ(test::folderNames(files.base.dir()), (Names{"B", "O", "T"}));
}

}  // namespace
}  // namespace morlit
