// Seeded random key streams through the main menu into every editor, over a
// scenario file and a map file of random bytes. Whatever is pressed, the
// program must keep waiting for keys or end through "q", never shorten a
// file, grow one only to the end of a field written, and change only bytes of
// tables an editor owns: never a table's slot for record 0, never the bytes
// between regions, and nothing of the map file past its grid. Some files are
// short, so that edits past their end are made too. Now and then another
// program saves a file under the editor (a changed copy renamed over it):
// the rules then hold against whichever file the path names, a file renamed
// away gets nothing more, and each record screen drawn at a paging key shows
// what a fresh run shows on the files the paths name.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <string_view>

#include "scenario/layout.h"
#include "shell/shell.h"
#include "support.h"

namespace morlit {
namespace {

namespace L = layout;

struct Table {
  std::uint32_t first;  // the table's slot 0
  std::uint32_t width;
  std::uint32_t records;  // records 1..records
};

// Every table of the scenario file, written out from the layout as the
// editors' owners describe it.
std::vector<Table> ownedTables() {
  return {
      {L::kClassName, 13, 199},
      {L::kClassType, 1, 199},
      {L::kClassWeapon, 4, 199},
      {L::kClassWeaponQty, 4, 199},
      {L::kClassDurability, 1, 199},
      {L::kClassArmor, 1, 199},
      {L::kClassCapacity, 1, 199},
      {L::kClassSpeed, 1, 199},
      {L::kClassPool, 2, 199},
      {L::kWeaponName, 15, 99},
      {L::kWeaponWarhead, 1, 99},
      {L::kWeaponRange, 1, 99},
      {L::kWeaponFlak, 1, 99},
      {L::kWeaponAccuracy, 1, 99},
      {L::kWeaponType, 1, 99},
      {L::kAircraftName, 14, 99},
      {L::kAircraftRole, 1, 99},
      {L::kAircraftManeuver, 1, 99},
      {L::kAircraftGuns, 1, 99},
      {L::kAircraftBombLoad, 1, 99},
      {L::kAircraftRange, 1, 99},
      {L::kAircraftDurability, 1, 99},
      {L::kAircraftDelay, 1, 99},
      {L::kAircraftCost, 1, 99},
      {L::kShipName, 15, 499},
      {L::kShipClass, 1, 499},
      {L::kShipCargo, 1, 499},
      {L::kShipDamage, 1, 499},
      {L::kShipTaskForce, 1, 499},
      {L::kShipNationality, 1, 499},
      {L::kShipFuel, 1, 499},
      {L::kShipAmmunition, 1, 499},
      {L::kShipAvailable, 1, 499},
      {L::kShipFireLevel, 1, 499},
      {L::kBaseDamage, 1, 49},
      {L::kTaskForceHomeBase, 1, 99},
      {L::kTaskForceTargetBase, 1, 99},
      {L::kTaskForceMission, 1, 99},
      {L::kTaskForceShips, 1, 99},
      {L::kTaskForceUnknown2, 1, 99},
      {L::kTaskForceMovement, 1, 99},
      {L::kTaskForceDirection, 1, 99},
      {L::kTaskForceFlagship, 2, 99},
      {L::kBaseName, 15, 49},
      {L::kBaseOwner, 1, 49},
      {L::kBaseCapacity, 1, 49},
      {L::kBaseFuel, 2, 49},
      {L::kAirUnitName, 15, 249},
      {L::kAirUnitAircraft, 1, 249},
      {L::kAirUnitBase, 1, 249},
      {L::kAirUnitExperience, 1, 249},
      {L::kAirUnitDamaged, 1, 249},
      {L::kAirUnitReady, 1, 249},
      {L::kAirUnitNationality, 1, 249},
      {L::kBasePositionX, 1, 49},
      {L::kBasePositionY, 1, 49},
      {L::kTaskForcePositionX, 1, 99},
      {L::kTaskForcePositionY, 1, 99},
      {L::kDateMinute - 1, 1, 5},
  };
}

bool owned(std::uint32_t offset) {
  for (const Table& t : ownedTables())
    if (offset >= t.first + t.width && offset < t.first + t.width * (t.records + 1)) return true;
  return false;
}

std::vector<std::uint8_t> randomBytes(std::mt19937& rng, std::size_t n) {
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(rng());
  return v;
}

// A record screen that its paging keys draw again, known by its title.
struct PagedScreen {
  std::string_view title;
  char menuKey;
  std::string_view pagingKeys;
  bool map;
  bool keysAsTyped = false;  // capitals are other keys
};

constexpr PagedScreen kPagedScreens[] = {
    {"Varnock Ship Class Editor", 'a', "nl", false},
    {"Varnock Ship Editor", 'b', "nl", false},
    {"Varnock Weapon Editor", 'c', "nl", false},
    {"Varnock Task Force Editor", 'd', "nl", false},
    {"Varnock Aircraft Editor", 'e', "nl", false},
    {"Varnock Air Unit Editor", 'f', "nl", false},
    {"Varnock Base Editor", 'g', "nl", false, true},
    {"Varnock Map Editor", 'i', "xzyt", true},
};

const PagedScreen* pagedScreenOn(const Screen& screen) {
  const std::string title = test::rowText(screen, 0);
  for (const PagedScreen& p : kPagedScreens)
    if (title == p.title) return &p;
  return nullptr;
}

std::vector<std::string> rowsAboveTheBottom(const Screen& screen) {
  std::vector<std::string> rows;
  for (int r = 0; r < kRows - 1; ++r) rows.push_back(test::rowText(screen, r));
  return rows;
}

int numberAt(const Screen& screen, int row, int col) {
  return std::stoi(test::text(screen, row, col, 6));
}

// Types at random: single keys of every kind and typed lines. At the two
// file prompts it answers with the file meant there (or, at the scenario
// prompt, now and then "q"), so the streams spend their keys in the editors.
class MonkeyKeyboard : public Keyboard {
 public:
  struct Done {};
  MonkeyKeyboard(const Screen& screen, std::mt19937& rng, long budget, std::string scenario,
                 std::string map, std::function<void()> meddle = {})
      : screen_(screen),
        rng_(rng),
        budget_(budget),
        scenario_(scenario),
        map_(map),
        meddle_(std::move(meddle)) {}

  std::optional<Key> poll() override { return std::nullopt; }
  void discard() override { pending_.clear(); }
  Key wait(CursorHint cursor) override {
    if (budget_-- <= 0) throw Done{};
    ++keys_;
    // Before the other program's next save: the screen the last key drew.
    if (drawn_ != nullptr) checkDrawn();
    if (meddle_) meddle_();
    if (pending_.empty()) refill(cursor);
    Key k = pending_.front();
    pending_.pop_front();
    drawn_ = nullptr;
    if (const PagedScreen* p = pagedScreenOn(screen_);
        p != nullptr && !cursor.visible &&
        p->pagingKeys.find(p->keysAsTyped ? keyChar(k) : lowerCase(keyChar(k))) !=
            std::string_view::npos)
      drawn_ = p;
    return k;
  }
  long keys() const { return keys_; }
  int screensChecked() const { return checked_; }

 private:
  static char keyChar(Key k) { return static_cast<char>(k.ch != 0 ? k.ch : k.scan); }

  // The record screen a paging key drew must be the one a fresh run draws
  // on the files as they stand: the record selected by "s" (the map's cell
  // by its location), notices on the bottom row aside.
  void checkDrawn() {
    const PagedScreen& p = *drawn_;
    if (pagedScreenOn(screen_) != &p || failed_) return;
    Screen fresh;
    test::ScriptedKeyboard kb;
    kb.line(scenario_).type(std::string(1, p.menuKey));
    if (p.map) {
      kb.line(map_).type("s").line(
          std::to_string(numberAt(screen_, 3, 20) * 100 + numberAt(screen_, 3, 30)));
    } else if (const int record = numberAt(screen_, 2, 20); record != 1) {
      kb.type("s").line(std::to_string(record));
    }
    test::runsToEnd([&] { runShell(Hardware{fresh, kb}); });
    ++checked_;
    const auto shown = rowsAboveTheBottom(screen_);
    failed_ = shown != rowsAboveTheBottom(fresh);
    EXPECT_EQ(shown, rowsAboveTheBottom(fresh)) << p.title << " after key " << keys_ - 1;
  }

  void typeLine(const std::string& text) {
    for (char c : text) pending_.push_back(keys::ch(static_cast<std::uint8_t>(c)));
    pending_.push_back(keys::ch(keys::kEnter));
  }

  void refill(CursorHint cursor) {
    static const char kTyped[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-";
    static const std::uint8_t kScans[] = {keys::kF1,  keys::kF1 + 6, keys::kF1 + 9, keys::kHome,
                                          keys::kUp,  keys::kPgUp,   keys::kLeft,   keys::kRight,
                                          keys::kEnd, keys::kDown,   keys::kPgDn,   keys::kIns,
                                          keys::kDel};
    if (cursor.visible && cursor.row > 0 &&
        test::rowText(screen_, cursor.row - 1) == "Choose File to edit (or q to quit):") {
      typeLine(rng_() % 8 == 0 ? "q" : scenario_);
      return;
    }
    if (cursor.visible &&
        test::rowText(screen_, 2) == "Enter map to edit including .MAP extension") {
      typeLine(map_);
      return;
    }
    switch (rng_() % 10) {
      case 0:
      case 1: {  // a number, sometimes out of range
        int digits = 1 + rng_() % 6;
        std::string line = rng_() % 4 == 0 ? "-" : "";
        for (int d = 0; d < digits; ++d) line.push_back(static_cast<char>('0' + rng_() % 10));
        typeLine(line);
        break;
      }
      case 2: {  // text, sometimes longer than a line takes, with Backspace
        std::string line;
        int n = rng_() % 3 == 0 ? 70 + rng_() % 20 : rng_() % 20;
        for (int c = 0; c < n; ++c)
          line.push_back(rng_() % 12 == 0 ? '\b' : kTyped[rng_() % (sizeof kTyped - 1)]);
        typeLine(line);
        break;
      }
      case 3:
        pending_.push_back(keys::scan(kScans[rng_() % std::size(kScans)]));
        break;
      case 4:
        pending_.push_back(keys::ch(rng_() % 2 ? keys::kEnter : keys::kBackspace));
        break;
      default:
        pending_.push_back(
            keys::ch(static_cast<std::uint8_t>(kTyped[rng_() % (sizeof kTyped - 1)])));
        break;
    }
  }

  const Screen& screen_;
  std::mt19937& rng_;
  long budget_;
  long keys_ = 0;
  std::string scenario_, map_;
  std::function<void()> meddle_;
  std::deque<Key> pending_;
  const PagedScreen* drawn_ = nullptr;
  int checked_ = 0;
  bool failed_ = false;  // one report of a stream is enough
};

// Another program's saves: now and then a copy of a file, a few of its bytes
// changed anywhere or every one of them, renamed over it. What the editor may change is then
// judged against that copy; the file renamed away is kept aside, and must
// stay as it was.
class Meddler {
 public:
  Meddler(std::mt19937& rng, const test::ScratchFile& file, std::vector<std::uint8_t>& before)
      : rng_(rng), file_(file), before_(before) {}
  void operator()() {
    if (rng_() % 300 != 0) return;
    namespace fs = std::filesystem;
    const std::string aside = file_.path() + ".old" + std::to_string(kept_.size());
    fs::create_hard_link(file_.path(), aside);
    kept_.emplace_back(aside, test::fileBytes(aside));
    std::vector<std::uint8_t> copy = kept_.back().second;
    if (rng_() % 3 == 0) {
      // Written anew from end to end: whatever a screen shows differs.
      for (auto& b : copy) b = static_cast<std::uint8_t>(b + 1 + rng_() % 255);
    } else {
      for (int i = 0; i < 3 && !copy.empty(); ++i)
        copy[rng_() % copy.size()] = static_cast<std::uint8_t>(rng_());
    }
    test::ScratchFile::write(file_.path() + ".new", copy);
    fs::rename(file_.path() + ".new", file_.path());
    before_ = copy;
  }
  // Every file renamed away is as it was when it went.
  void expectUntouched(int stream) const {
    for (const auto& [path, bytes] : kept_)
      EXPECT_EQ(test::fileBytes(path), bytes) << "stream " << stream << ": " << path;
  }
  int saves() const { return static_cast<int>(kept_.size()); }

 private:
  std::mt19937& rng_;
  const test::ScratchFile& file_;
  std::vector<std::uint8_t>& before_;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> kept_;
};

TEST(Monkey, RandomKeysChangeOnlyOwnedBytes) {
  constexpr int kStreams = 300;
  constexpr int kKeysPerStream = 1000;
  std::mt19937 rng(20261222);
  int quits = 0, grown = 0, saves = 0, checked = 0;
  long keysRead = 0;
  for (int stream = 0; stream < kStreams; ++stream) {
    const bool shortFiles = stream % 4 == 3;
    test::ScratchFile scenario(
        randomBytes(rng, shortFiles ? rng() % L::kScenarioSize : L::kScenarioSize), "RANDOM.DAT");
    test::ScratchFile map(randomBytes(rng, shortFiles ? rng() % L::kMapSize : L::kMapSize + 100),
                          "RANDOM.MAP");
    auto scenarioBefore = scenario.bytes();
    auto mapBefore = map.bytes();
    Meddler scenarioSaves(rng, scenario, scenarioBefore), mapSaves(rng, map, mapBefore);
    Screen screen;
    MonkeyKeyboard keyboard(screen, rng, kKeysPerStream, scenario.path(), map.path(), [&] {
      scenarioSaves();
      mapSaves();
    });
    // After each "q" the program starts again on the rest of the stream.
    for (;;) {
      try {
        runShell(Hardware{screen, keyboard});
        ++quits;
      } catch (MonkeyKeyboard::Done&) {
        break;
      }
    }
    keysRead += keyboard.keys();
    checked += keyboard.screensChecked();
    scenarioSaves.expectUntouched(stream);
    mapSaves.expectUntouched(stream);
    saves += scenarioSaves.saves() + mapSaves.saves();
    auto scenarioAfter = scenario.bytes();
    auto mapAfter = map.bytes();
    ASSERT_GE(scenarioAfter.size(), scenarioBefore.size()) << "stream " << stream;
    ASSERT_GE(mapAfter.size(), mapBefore.size()) << "stream " << stream;
    grown += (scenarioAfter.size() > scenarioBefore.size()) + (mapAfter.size() > mapBefore.size());
    if (scenarioAfter.size() > scenarioBefore.size()) {
      ASSERT_TRUE(owned(static_cast<std::uint32_t>(scenarioAfter.size() - 1)))
          << "stream " << stream << " grew the scenario to " << scenarioAfter.size();
    }
    if (mapAfter.size() > mapBefore.size()) {
      ASSERT_LE(mapAfter.size(), L::kMapSize) << "stream " << stream;
    }
    // Past the old end, the zeros of a gap before a field written.
    for (auto [offset, value] : test::changes(scenarioBefore, scenarioAfter))
      ASSERT_TRUE(owned(offset) || (offset >= scenarioBefore.size() && value == 0))
          << "stream " << stream << " wrote " << int(value) << " at " << offset;
    for (auto [offset, value] : test::changes(mapBefore, mapAfter))
      ASSERT_LT(offset, L::kMapSize) << "stream " << stream;
  }
  RecordProperty("streams", kStreams);
  RecordProperty("keys", static_cast<int>(keysRead));
  std::printf(
      "%d streams, %ld keys, %d runs ended through q, %d files grew, %d saved under it, "
      "%d screens checked against a fresh run\n",
      kStreams, keysRead, quits, grown, saves, checked);
}

TEST(Monkey, OwnedTablesLieInsideTheFileAndApart) {
  std::vector<int> users(L::kScenarioSize, 0);
  for (const Table& t : ownedTables())
    for (std::uint32_t o = t.first + t.width; o < t.first + t.width * (t.records + 1); ++o) {
      ASSERT_LT(o, L::kScenarioSize);
      ++users[o];
    }
  for (std::uint32_t o = 0; o < L::kScenarioSize; ++o) ASSERT_LE(users[o], 1) << o;
}

}  // namespace
}  // namespace morlit
