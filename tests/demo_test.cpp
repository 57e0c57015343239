// The demo files that `make run` gives a newcomer: written once and never
// over a user's edits, and, read back from their bytes, a scenario whose
// every cross-reference holds and a map on which it makes sense.

#include "demo.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "scenario/layout.h"

namespace {

namespace L = morlit::layout;
namespace T = morlit::demo::terrain;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// A fresh folder for one test or suite, removed with everything in it when the object goes away.
// Files written under path() must not be needed after that.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the name it chose over the X's, so it needs a string it can change.
    std::string tmpl = (fs::temp_directory_path() / "morlit-demo-XXXXXX").string();
    path_ = ::mkdtemp(tmpl.data());
  }
  ~TempDir() {
    // With an error code remove_all reports a failure without throwing, which matters in a
    // destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Reads a whole file as raw bytes. A file that cannot be opened gives an empty result, so callers
// check the size or compare the contents.
Bytes slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream is a temporary, so it is flushed and closed by the end of
// the statement and the file can be read straight away.
void spit(const fs::path& p, const Bytes& b) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Calls writeDemo three times on one folder: with nothing there, with an edited scenario and no
// map, and with both present. Each file is judged by itself, so a missing map is written again
// without touching the scenario beside it.
TEST(DemoFiles, WritesBothOnceAndNeverReplacesAUsersEdits) {
  TempDir tmp;
  const fs::path dir = tmp.path() / "checkout" / "demo";  // made as needed
  const fs::path dat = dir / "DEMO.DAT", map = dir / "DEMO.MAP";

  auto first = morlit::demo::writeDemo(dir);
  EXPECT_EQ(first.error, "");
  EXPECT_TRUE(first.wroteScenario);
  EXPECT_TRUE(first.wroteMap);
  const Bytes scenario = slurp(dat), terrain = slurp(map);
  ASSERT_EQ(scenario.size(), L::kScenarioSize);
  ASSERT_EQ(terrain.size(), L::kMapSize);
  EXPECT_EQ(scenario, morlit::demo::scenarioBytes());
  EXPECT_EQ(terrain, morlit::demo::mapBytes());

  // The user renames ship 1 and throws the map away.
  Bytes edited = scenario;
  // Records count from 1, so the first letter of ship 1 lies one name width after the start of the
  // table.
  edited[L::kShipName + L::kShipNameWidth] = 'X';
  spit(dat, edited);
  fs::remove(map);

  auto second = morlit::demo::writeDemo(dir);
  EXPECT_EQ(second.error, "");
  EXPECT_FALSE(second.wroteScenario);
  EXPECT_TRUE(second.wroteMap);
  EXPECT_EQ(slurp(dat), edited);
  EXPECT_EQ(slurp(map), terrain);

  auto third = morlit::demo::writeDemo(dir);
  EXPECT_EQ(third.error, "");
  EXPECT_FALSE(third.wroteScenario);
  EXPECT_FALSE(third.wroteMap);
  EXPECT_EQ(slurp(dat), edited);
}

// A plain file stands where the folder should go. The failure must come back as text in the
// report, with neither file claimed as written and the file in the way left as it was.
TEST(DemoFiles, ReportsAFolderItCannotUse) {
  TempDir tmp;
  const fs::path notADir = tmp.path() / "demo";
  spit(notADir, Bytes{1, 2, 3});
  auto report = morlit::demo::writeDemo(notADir);
  EXPECT_NE(report.error, "");
  EXPECT_FALSE(report.wroteScenario);
  EXPECT_FALSE(report.wroteMap);
  EXPECT_EQ(slurp(notADir), (Bytes{1, 2, 3}));
}

// Reads fields back the way the editors read them.
struct Scenario {
  Bytes b;
  // at() throws on an offset outside the file, so a wrong table or index fails the test and does
  // not read stray memory.
  int byte(std::uint32_t o) const { return b.at(o); }
  // Low byte first, then read as signed: bytes 0x30 and 0x75 make 0x7530, which is 30000, while
  // 0xFF and 0xFF make -1.
  int word(std::uint32_t o) const { return static_cast<std::int16_t>(b.at(o) | b.at(o + 1) << 8); }
  // The bytes before the first 0x00, cut to the slot.
  std::string name(std::uint32_t o, int width) const {
    // A name that fills its slot has no 0x00 of its own, so the loop may run on into the next
    // slot. The cut to the width takes that off again, and the limit of 80 keeps the loop short.
    std::string s;
    while (o + s.size() < b.size() && b[o + s.size()] != 0 && s.size() < 80)
      s += char(b[o + s.size()]);
    return s.substr(0, width);
  }

  // Like the other name readers, this takes a record number that counts from 1; the slot at the
  // very start of the table is number 0 and unused. An empty name means there is no such record.
  std::string className(int c) const {
    return name(L::kClassName + L::kClassNameWidth * c, L::kClassNameWidth);
  }
  std::string weaponName(int w) const {
    return name(L::kWeaponName + L::kWeaponNameWidth * w, L::kWeaponNameWidth);
  }
  std::string aircraftName(int a) const {
    return name(L::kAircraftName + L::kAircraftNameWidth * a, L::kAircraftNameWidth);
  }
  std::string shipName(int s) const {
    return name(L::kShipName + L::kShipNameWidth * s, L::kShipNameWidth);
  }
  std::string baseName(int b) const {
    return name(L::kBaseName + L::kBaseNameWidth * b, L::kBaseNameWidth);
  }
  std::string airUnitName(int u) const {
    return name(L::kAirUnitName + L::kAirUnitNameWidth * u, L::kAirUnitNameWidth);
  }
  // Task forces have no name, so a home base other than 0 is what marks one as present.
  bool taskForceExists(int t) const { return byte(L::kTaskForceHomeBase + t) != 0; }
  // Months from January 1942, as ship availability counts them.
  int scenarioMonth() const { return (byte(L::kDateYear) - 42) * 12 + byte(L::kDateMonth) - 1; }
};

bool axisNationality(int code) { return code == 1 || code == 2; }
// Owners come in pairs: 0 and 1 are active bases of the two sides, and 10 and 11 are inactive
// ones. The axis has the first of each pair.
bool axisOwner(int owner) { return owner == 0 || owner == 10; }
// Terrain codes are ordered with the sea first, so one comparison is enough. A new sea terrain has
// to be numbered below kFirstLand.
bool sea(int code) { return code < T::kFirstLand; }

// Writes the demo once for the whole suite and reads both files back from the disk, so the tests
// judge what was really written. The bytes are shared between the tests, which only read them; a
// test that changed them would disturb those after it.
class DemoScenario : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Held by pointer so that the folder is removed in TearDownTestSuite and not at some point
    // during program exit.
    dir_ = new TempDir;
    auto report = morlit::demo::writeDemo(dir_->path());
    ASSERT_EQ(report.error, "");
    file_.b = slurp(dir_->path() / morlit::demo::kScenarioName);
    map_ = slurp(dir_->path() / morlit::demo::kMapName);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  // Checks the sizes again before each test, because the tests index into both files by fixed
  // offsets.
  void SetUp() override {
    ASSERT_EQ(file_.b.size(), L::kScenarioSize);
    ASSERT_EQ(map_.size(), L::kMapSize);
  }

  // The map is stored row by row, 100 cells to a row, so x = 3, y = 2 is cell 203.
  static int cell(int x, int y) { return map_.at(static_cast<std::size_t>(100 * y + x)); }
  // Looks at the eight cells around x, y, diagonals included, and at the cell itself. Neighbours
  // beyond the edge of the map are skipped, so the edge does not count as sea.
  static bool nextToSea(int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < 100 && ny < 80 && sea(cell(nx, ny))) return true;
      }
    return false;
  }

  static inline TempDir* dir_ = nullptr;
  static inline Scenario file_;
  static inline Bytes map_;
  const Scenario& f = file_;
};

// Walks the named ships and follows each to its class and, if it has one, its task force. A ship
// with no task force is done once its class has been checked.
TEST_F(DemoScenario, EveryShipIsOfAnExistingClassAndInATaskForceOfItsOwnSide) {
  int ships = 0;
  for (int s = 1; s <= L::kShipCount; ++s) {
    if (f.shipName(s).empty()) continue;
    ++ships;
    SCOPED_TRACE("ship " + std::to_string(s) + " " + f.shipName(s));
    const int c = f.byte(L::kShipClass + s);
    // These two end the test on failure because c is used as an index next.
    ASSERT_GE(c, 1);
    ASSERT_LE(c, L::kClassCount);
    EXPECT_NE(f.className(c), "");
    const int tfByte = f.byte(L::kShipTaskForce + s);
    if (tfByte == 0) continue;
    // A ship stores its task force number plus 50, with 0 for none: 51 to 99 mean task forces 1 to
    // 49, and 101 to 149 mean 51 to 99. Number 50 belongs to neither side.
    const int t = tfByte - 50;
    ASSERT_TRUE((t >= 1 && t <= 49) || (t >= 51 && t <= 99)) << tfByte;
    EXPECT_TRUE(f.taskForceExists(t)) << "task force " << t;
    // Numbers below 50 are axis and those above are allied, so the number alone must agree with
    // the ship's nationality.
    EXPECT_EQ(t < 50, axisNationality(f.byte(L::kShipNationality + s)));
    // A ship at sea is afloat and already in the war.
    EXPECT_NE(f.byte(L::kShipAvailable + s), 222);
    EXPECT_LE(f.byte(L::kShipAvailable + s), f.scenarioMonth());
  }
  EXPECT_EQ(ships, 60);
}

TEST_F(DemoScenario, EveryClassMountsExistingShipWeapons) {
  int classes = 0;
  for (int c = 1; c <= L::kClassCount; ++c) {
    if (f.className(c).empty()) continue;
    ++classes;
    SCOPED_TRACE("class " + std::to_string(c) + " " + f.className(c));
    EXPECT_GE(f.byte(L::kClassType + c), 1);
    EXPECT_LE(f.byte(L::kClassType + c), 19);
    int mounted = 0;
    for (int m = 0; m < L::kClassMounts; ++m) {
      // Each class has a row of kClassMounts bytes, with the matching quantities in a second table
      // of the same shape. Mount m of class c is byte kClassMounts * c + m in both.
      const int w = f.byte(L::kClassWeapon + L::kClassMounts * c + m);
      const int qty = f.byte(L::kClassWeaponQty + L::kClassMounts * c + m);
      // An empty mount must have no quantity left behind, and it does not count as mounted.
      if (w == 0) {
        EXPECT_EQ(qty, 0) << "mount " << m + 1;
        continue;
      }
      ++mounted;
      ASSERT_LE(w, L::kWeaponCount);
      EXPECT_NE(f.weaponName(w), "") << "weapon " << w;
      // Torpedoes, guns, flak and depth charges; bombs and air torpedoes are
      // for aircraft.
      EXPECT_GE(f.byte(L::kWeaponType + w), 2) << f.weaponName(w);
      EXPECT_GE(qty, 1);
      EXPECT_LE(qty, 250);
    }
    EXPECT_GE(mounted, 1);
  }
  EXPECT_GE(classes, 18);
  EXPECT_LE(classes, 25);
}

// Compares two independent records of the same fact: the ships say which task force they are in,
// and the task force says how many ships it has and which one leads.
TEST_F(DemoScenario, EveryTaskForceHasExistingBasesAndAFlagshipAmongItsShips) {
  std::map<int, int> members;  // task force -> ships in it
  for (int s = 1; s <= L::kShipCount; ++s) {
    // Takes off the same 50 that is added when a ship's task force is stored, so members is keyed
    // by the plain number.
    if (int b = f.byte(L::kShipTaskForce + s)) ++members[b - 50];
  }
  int axis = 0, allied = 0;
  for (int t = 1; t <= L::kTaskForceCount; ++t) {
    SCOPED_TRACE("task force " + std::to_string(t));
    const std::uint32_t fields[] = {L::kTaskForceHomeBase,  L::kTaskForceTargetBase,
                                    L::kTaskForceMission,   L::kTaskForceShips,
                                    L::kTaskForceMovement,  L::kTaskForceDirection,
                                    L::kTaskForcePositionX, L::kTaskForcePositionY};
    // An unused task force must be zero in each of these tables, and no ship may point to it.
    if (!f.taskForceExists(t)) {
      for (std::uint32_t table : fields) EXPECT_EQ(f.byte(table + t), 0) << table;
      EXPECT_EQ(f.word(L::kTaskForceFlagship + 2 * t), 0);
      // Uses count() because members[t] would add an entry while looking.
      EXPECT_EQ(members.count(t), 0u);
      continue;
    }
    ASSERT_NE(t, 50);
    (t < 50 ? axis : allied)++;
    const int home = f.byte(L::kTaskForceHomeBase + t);
    const int target = f.byte(L::kTaskForceTargetBase + t);
    for (int b : {home, target}) {
      ASSERT_GE(b, 1);
      ASSERT_LE(b, L::kBaseCount);
      EXPECT_NE(f.baseName(b), "") << "base " << b;
    }
    // Only the home base has to belong to the task force's own side; the target may be held by
    // either.
    EXPECT_EQ(axisOwner(f.byte(L::kBaseOwner + home)), t < 50) << f.baseName(home);
    EXPECT_GE(f.byte(L::kTaskForceMission + t), 1);
    EXPECT_LE(f.byte(L::kTaskForceMission + t), 6);
    EXPECT_LE(f.byte(L::kTaskForceDirection + t), 5);
    EXPECT_LE(f.byte(L::kTaskForceMovement + t), 222);

    // The flagship is a ship number of two bytes, as ships go past what one byte could be relied
    // on to hold, so its entry lies at 2 * t.
    const int flagship = f.word(L::kTaskForceFlagship + 2 * t);
    ASSERT_GE(flagship, 1);
    ASSERT_LE(flagship, L::kShipCount);
    EXPECT_NE(f.shipName(flagship), "");
    // The flagship must itself be a member, seen from the ship's side, where the number is stored
    // with 50 added.
    EXPECT_EQ(f.byte(L::kShipTaskForce + flagship), t + 50) << f.shipName(flagship);
    EXPECT_EQ(f.byte(L::kTaskForceShips + t), members[t]);
    EXPECT_GE(members[t], 1);

    const int x = f.byte(L::kTaskForcePositionX + t), y = f.byte(L::kTaskForcePositionY + t);
    ASSERT_GE(x, 1);
    ASSERT_LE(x, 99);
    ASSERT_GE(y, 1);
    ASSERT_LE(y, 79);
    // A position on land fails, and so does one on a reef or another terrain beyond these two.
    EXPECT_TRUE(cell(x, y) == T::kOcean || cell(x, y) == T::kShallows)
        << "at " << x << "," << y << ": terrain " << cell(x, y);
  }
  EXPECT_GE(axis, 2);
  EXPECT_GE(allied, 2);
  // Task force 50 is not to be used.
  EXPECT_EQ(f.byte(L::kTaskForceHomeBase + 50), 0);
}

TEST_F(DemoScenario, EveryAirUnitFliesAnExistingTypeFromAFriendlyBaseOrCarrier) {
  // Totals are collected here first and checked after the loop, since several units can share one
  // base or carrier and only their sum can break the limit.
  std::map<int, int> onBase, onCarrier;  // aircraft, ready and damaged
  int units = 0;
  for (int u = 1; u <= L::kAirUnitCount; ++u) {
    if (f.airUnitName(u).empty()) continue;
    ++units;
    SCOPED_TRACE("air unit " + std::to_string(u) + " " + f.airUnitName(u));
    const int type = f.byte(L::kAirUnitAircraft + u);
    ASSERT_GE(type, 1);
    ASSERT_LE(type, L::kAircraftCount);
    EXPECT_NE(f.aircraftName(type), "");
    const bool axis = axisNationality(f.byte(L::kAirUnitNationality + u));
    // Damaged aircraft take up room as well, so they count towards the capacity.
    const int aircraft = f.byte(L::kAirUnitReady + u) + f.byte(L::kAirUnitDamaged + u);
    EXPECT_GE(f.byte(L::kAirUnitReady + u), 1);

    // One byte says where the unit is: 1 to 49 is a base, and 101 to 149 is ship 1 to 49 with 100
    // added. Code 107, for example, is ship 7.
    const int code = f.byte(L::kAirUnitBase + u);
    if (code >= 1 && code <= 49) {
      EXPECT_NE(f.baseName(code), "") << "base " << code;
      const int owner = f.byte(L::kBaseOwner + code);
      // Owners 10 and 11 are inactive and may not hold an air unit, even one of the right side.
      EXPECT_TRUE(owner == 0 || owner == 1) << "an inactive base holds " << f.baseName(code);
      EXPECT_EQ(axisOwner(owner), axis) << f.baseName(code);
      onBase[code] += aircraft;
    } else {
      // The carrier list offers ships 1 to 49: codes 101 to 149.
      ASSERT_GE(code, 101);
      ASSERT_LE(code, 149);
      const int s = code - 100;
      ASSERT_NE(f.shipName(s), "") << "ship " << s;
      // Whether a ship is a carrier is a matter of its class, so the lookup goes from ship to
      // class to type; types 1 to 3 are carriers.
      const int shipType = f.byte(L::kClassType + f.byte(L::kShipClass + s));
      EXPECT_TRUE(shipType >= 1 && shipType <= 3) << f.shipName(s) << " is no carrier";
      EXPECT_NE(f.byte(L::kShipAvailable + s), 222) << f.shipName(s);
      EXPECT_EQ(axisNationality(f.byte(L::kShipNationality + s)), axis) << f.shipName(s);
      // Fighters, dive bombers and torpedo bombers fly from carriers.
      const int role = f.byte(L::kAircraftRole + type);
      EXPECT_TRUE(role == 0 || role == 2 || role == 3) << f.aircraftName(type);
      onCarrier[s] += aircraft;
    }
  }
  EXPECT_EQ(units, 40);
  EXPECT_GE(onBase.size(), 5u);
  EXPECT_GE(onCarrier.size(), 4u);
  for (auto [b, n] : onBase) EXPECT_LE(n, f.byte(L::kBaseCapacity + b)) << f.baseName(b);
  for (auto [s, n] : onCarrier) {
    // A ship has no capacity of its own: the limit is that of its class, applied to each ship
    // separately.
    EXPECT_LE(n, f.byte(L::kClassCapacity + f.byte(L::kShipClass + s))) << f.shipName(s);
  }
}

// Gathers the codes in use across the tables, so that a newcomer can find an example of each kind
// in the demo. The sets are compared whole, so both a missing code and an unexpected one fail.
TEST_F(DemoScenario, ShowsEveryKindOfRecordInVariety) {
  std::set<int> weaponTypes, roles, owners, missions, nationalities;
  int weapons = 0, aircraft = 0, bases = 0, sunk = 0, later = 0, axisShips = 0;
  for (int w = 1; w <= L::kWeaponCount; ++w) {
    if (f.weaponName(w).empty()) continue;
    ++weapons;
    weaponTypes.insert(f.byte(L::kWeaponType + w));
  }
  for (int a = 1; a <= L::kAircraftCount; ++a) {
    if (f.aircraftName(a).empty()) continue;
    ++aircraft;
    roles.insert(f.byte(L::kAircraftRole + a));
  }
  for (int b = 1; b <= L::kBaseCount; ++b) {
    if (f.baseName(b).empty()) continue;
    ++bases;
    owners.insert(f.byte(L::kBaseOwner + b));
  }
  for (int t = 1; t <= L::kTaskForceCount; ++t) {
    if (f.taskForceExists(t)) missions.insert(f.byte(L::kTaskForceMission + t));
  }
  for (int s = 1; s <= L::kShipCount; ++s) {
    if (f.shipName(s).empty()) continue;
    const int available = f.byte(L::kShipAvailable + s);
    // Each comparison adds 1 when true and 0 when not.
    sunk += available == 222;
    // Sunk ships must be left out first: 222 is greater than the scenario's month and would count
    // as a later arrival.
    later += available != 222 && available > f.scenarioMonth();
    axisShips += axisNationality(f.byte(L::kShipNationality + s));
    nationalities.insert(f.byte(L::kShipNationality + s));
  }
  EXPECT_EQ(weapons, 20);
  EXPECT_EQ(weaponTypes, (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(aircraft, 15);
  EXPECT_EQ(roles, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(bases, 12);
  EXPECT_EQ(owners, (std::set<int>{0, 1, 10, 11}));
  EXPECT_EQ(missions, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_GE(sunk, 2);
  EXPECT_GE(later, 2);
  EXPECT_GE(axisShips, 20);
  EXPECT_LE(axisShips, 40);
  EXPECT_GE(nationalities.size(), 5u);

  // A date the date editor could have stored.
  EXPECT_GE(f.byte(L::kDateDay), 1);
  EXPECT_LE(f.byte(L::kDateDay), 31);
  EXPECT_GE(f.byte(L::kDateMonth), 1);
  EXPECT_LE(f.byte(L::kDateMonth), 12);
  EXPECT_GE(f.byte(L::kDateYear), 42);
  EXPECT_LE(f.byte(L::kDateYear), 45);
  EXPECT_LE(f.byte(L::kDateHour), 24);
  // The date editor can store only these three minute values.
  EXPECT_TRUE(std::set<int>({0, 20, 40}).count(f.byte(L::kDateMinute)));
}

// Every value within what the field's editor shows and lets one store.
TEST_F(DemoScenario, KeepsEveryFieldWithinItsEditorsLimits) {
  // One row for each numeric field: where its table starts, how wide an entry is, and the lowest
  // and highest value allowed, both included.
  struct Field {
    const char* what;
    std::uint32_t table;
    int width;  // 1 byte or 2 (a word)
    int count;
    // The name reader for the same kind of record. It decides whether record n is in use, so a row
    // with the wrong reader would check the wrong records.
    std::string (Scenario::*named)(int) const;
    int lo, hi;
  };
  const Field fields[] = {
      {"class type", L::kClassType, 1, L::kClassCount, &Scenario::className, 1, 19},
      {"class durability", L::kClassDurability, 1, L::kClassCount, &Scenario::className, 0, 250},
      {"class armor", L::kClassArmor, 1, L::kClassCount, &Scenario::className, 0, 250},
      {"class capacity", L::kClassCapacity, 1, L::kClassCount, &Scenario::className, 0, 250},
      {"class speed", L::kClassSpeed, 1, L::kClassCount, &Scenario::className, 1, 250},
      {"class pool", L::kClassPool, 2, L::kClassCount, &Scenario::className, 0, 250},
      {"weapon warhead", L::kWeaponWarhead, 1, L::kWeaponCount, &Scenario::weaponName, 1, 250},
      {"weapon type", L::kWeaponType, 1, L::kWeaponCount, &Scenario::weaponName, 0, 6},
      {"aircraft role", L::kAircraftRole, 1, L::kAircraftCount, &Scenario::aircraftName, 0, 7},
      {"aircraft range", L::kAircraftRange, 1, L::kAircraftCount, &Scenario::aircraftName, 1, 255},
      {"aircraft durability", L::kAircraftDurability, 1, L::kAircraftCount, &Scenario::aircraftName,
       1, 255},
      {"ship cargo", L::kShipCargo, 1, L::kShipCount, &Scenario::shipName, 0, 200},
      {"ship damage", L::kShipDamage, 1, L::kShipCount, &Scenario::shipName, 0, 250},
      {"ship nationality", L::kShipNationality, 1, L::kShipCount, &Scenario::shipName, 1, 12},
      {"ship fuel", L::kShipFuel, 1, L::kShipCount, &Scenario::shipName, 0, 250},
      {"ship ammunition", L::kShipAmmunition, 1, L::kShipCount, &Scenario::shipName, 0, 250},
      {"ship availability", L::kShipAvailable, 1, L::kShipCount, &Scenario::shipName, 0, 222},
      {"ship fire level", L::kShipFireLevel, 1, L::kShipCount, &Scenario::shipName, 0, 250},
      {"base capacity", L::kBaseCapacity, 1, L::kBaseCount, &Scenario::baseName, 1, 255},
      {"base fuel", L::kBaseFuel, 2, L::kBaseCount, &Scenario::baseName, 0, 30000},
      {"base X", L::kBasePositionX, 1, L::kBaseCount, &Scenario::baseName, 0, 99},
      {"base Y", L::kBasePositionY, 1, L::kBaseCount, &Scenario::baseName, 0, 79},
      {"base damage", L::kBaseDamage, 1, L::kBaseCount, &Scenario::baseName, 0, 99},
      {"air unit experience", L::kAirUnitExperience, 1, L::kAirUnitCount, &Scenario::airUnitName, 1,
       120},
      {"air unit damaged", L::kAirUnitDamaged, 1, L::kAirUnitCount, &Scenario::airUnitName, 0, 250},
      {"air unit ready", L::kAirUnitReady, 1, L::kAirUnitCount, &Scenario::airUnitName, 0, 250},
      {"air unit nationality", L::kAirUnitNationality, 1, L::kAirUnitCount, &Scenario::airUnitName,
       1, 12},
  };
  for (const Field& field : fields) {
    for (int n = 1; n <= field.count; ++n) {
      if ((f.*field.named)(n).empty()) continue;
      // Entry 0 is unused here too, so record n starts n widths into the table: base 3's fuel, at
      // two bytes each, is at offset 6.
      const std::uint32_t at = field.table + static_cast<std::uint32_t>(field.width * n);
      const int v = field.width == 2 ? f.word(at) : f.byte(at);
      EXPECT_GE(v, field.lo) << field.what << " of " << n << " at " << at;
      EXPECT_LE(v, field.hi) << field.what << " of " << n << " at " << at;
    }
  }
  // Owners are four separate codes and not a range, so they cannot be a row of the table above.
  for (int b = 1; b <= L::kBaseCount; ++b) {
    if (f.baseName(b).empty()) continue;
    EXPECT_TRUE(std::set<int>({0, 1, 10, 11}).count(f.byte(L::kBaseOwner + b))) << f.baseName(b);
  }
}

TEST_F(DemoScenario, WritesNamesAsTheEditorsWriteThem) {
  struct Names {
    const char* what;
    std::uint32_t table;
    // The longest name allowed can be shorter than the slot, so the two are given separately.
    int width, count, longest;
  };
  const Names regions[] = {
      {"class", L::kClassName, L::kClassNameWidth, L::kClassCount, 13},
      {"weapon", L::kWeaponName, L::kWeaponNameWidth, L::kWeaponCount, 15},
      // The aircraft editor keeps 13 characters and always ends the name.
      {"aircraft", L::kAircraftName, L::kAircraftNameWidth, L::kAircraftCount, 13},
      {"ship", L::kShipName, L::kShipNameWidth, L::kShipCount, 15},
      {"base", L::kBaseName, L::kBaseNameWidth, L::kBaseCount, 15},
      {"air unit", L::kAirUnitName, L::kAirUnitNameWidth, L::kAirUnitCount, 15},
  };
  for (const Names& r : regions) {
    // Starts empty for each kind of record: two ships may not share a name, but a ship and a base
    // could.
    std::set<std::string> seen;
    for (int n = 1; n <= r.count; ++n) {
      const std::uint32_t at = r.table + static_cast<std::uint32_t>(r.width * n);
      const std::string name = f.name(at, r.width);
      if (name.empty()) continue;
      SCOPED_TRACE(std::string(r.what) + " " + std::to_string(n) + " \"" + name + "\"");
      EXPECT_LE(static_cast<int>(name.size()), r.longest);
      // A name shorter than its slot must be followed by 0x00 inside the slot. One that fills the
      // slot has no room for it, and the byte after it belongs to the next record.
      if (static_cast<int>(name.size()) < r.width) {
        EXPECT_EQ(f.byte(at + name.size()), 0);
      }
      for (char c : name) EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
      // A space at either end would be hard to see on the screen; empty names were skipped above,
      // so front() and back() are valid.
      EXPECT_NE(name.front(), ' ');
      EXPECT_NE(name.back(), ' ');
      EXPECT_TRUE(seen.insert(name).second) << "twice";
    }
  }
}

// Records count from 1, and bytes between the regions belong to no editor:
// the demo leaves all of them zero.
TEST_F(DemoScenario, WritesNothingOutsideTheRecordsTables) {
  // The start of a table, the bytes in one entry, and the number of the last entry. A table added
  // to the layout and filled by the demo needs a row here, or its bytes are reported as stray.
  struct Table {
    std::uint32_t first;
    int width, count;
  };
  const Table tables[] = {
      {L::kClassName, L::kClassNameWidth, L::kClassCount},
      {L::kClassType, 1, L::kClassCount},
      {L::kClassWeapon, L::kClassMounts, L::kClassCount},
      {L::kClassWeaponQty, L::kClassMounts, L::kClassCount},
      {L::kClassDurability, 1, L::kClassCount},
      {L::kClassArmor, 1, L::kClassCount},
      {L::kClassCapacity, 1, L::kClassCount},
      {L::kClassSpeed, 1, L::kClassCount},
      {L::kClassPool, 2, L::kClassCount},
      {L::kWeaponName, L::kWeaponNameWidth, L::kWeaponCount},
      {L::kWeaponWarhead, 1, L::kWeaponCount},
      {L::kWeaponRange, 1, L::kWeaponCount},
      {L::kWeaponFlak, 1, L::kWeaponCount},
      {L::kWeaponAccuracy, 1, L::kWeaponCount},
      {L::kWeaponType, 1, L::kWeaponCount},
      {L::kAircraftName, L::kAircraftNameWidth, L::kAircraftCount},
      {L::kAircraftRole, 1, L::kAircraftCount},
      {L::kAircraftManeuver, 1, L::kAircraftCount},
      {L::kAircraftGuns, 1, L::kAircraftCount},
      {L::kAircraftBombLoad, 1, L::kAircraftCount},
      {L::kAircraftRange, 1, L::kAircraftCount},
      {L::kAircraftDurability, 1, L::kAircraftCount},
      {L::kAircraftDelay, 1, L::kAircraftCount},
      {L::kAircraftCost, 1, L::kAircraftCount},
      {L::kShipName, L::kShipNameWidth, L::kShipCount},
      {L::kShipClass, 1, L::kShipCount},
      {L::kShipCargo, 1, L::kShipCount},
      {L::kShipDamage, 1, L::kShipCount},
      {L::kShipTaskForce, 1, L::kShipCount},
      {L::kShipNationality, 1, L::kShipCount},
      {L::kShipFuel, 1, L::kShipCount},
      {L::kShipAmmunition, 1, L::kShipCount},
      {L::kShipAvailable, 1, L::kShipCount},
      {L::kShipFireLevel, 1, L::kShipCount},
      {L::kBaseDamage, 1, L::kBaseCount},
      {L::kTaskForceHomeBase, 1, L::kTaskForceCount},
      {L::kTaskForceTargetBase, 1, L::kTaskForceCount},
      {L::kTaskForceMission, 1, L::kTaskForceCount},
      {L::kTaskForceShips, 1, L::kTaskForceCount},
      {L::kTaskForceUnknown2, 1, L::kTaskForceCount},
      {L::kTaskForceMovement, 1, L::kTaskForceCount},
      {L::kTaskForceDirection, 1, L::kTaskForceCount},
      {L::kTaskForceFlagship, 2, L::kTaskForceCount},
      {L::kBaseName, L::kBaseNameWidth, L::kBaseCount},
      {L::kBaseOwner, 1, L::kBaseCount},
      {L::kBaseCapacity, 1, L::kBaseCount},
      {L::kBaseFuel, 2, L::kBaseCount},
      {L::kAirUnitName, L::kAirUnitNameWidth, L::kAirUnitCount},
      {L::kAirUnitAircraft, 1, L::kAirUnitCount},
      {L::kAirUnitBase, 1, L::kAirUnitCount},
      {L::kAirUnitExperience, 1, L::kAirUnitCount},
      {L::kAirUnitDamaged, 1, L::kAirUnitCount},
      {L::kAirUnitReady, 1, L::kAirUnitCount},
      {L::kAirUnitNationality, 1, L::kAirUnitCount},
      // Bases 1..49, then task forces 1..99 at entries 51..149.
      {L::kPositionX, 1, 149},
      {L::kPositionY, 1, 149},
  };
  // One mark for each byte of the file. Marking a byte twice does no harm, so tables may overlap.
  std::vector<bool> owned(L::kScenarioSize, false);
  for (const Table& t : tables) {
    // Covers entries 1 to count and leaves out entry 0. With a width of 2 and a count of 3, that
    // is bytes 2 to 7 from the start of the table.
    for (std::uint32_t o = t.first + t.width; o < t.first + t.width * (t.count + 1u); ++o) {
      // at() throws if a table would run past the end of the file.
      owned.at(o) = true;
    }
  }
  // The date is a single record with no entry 0, so its bytes are marked directly, from the minute
  // to the year.
  for (std::uint32_t o = L::kDateMinute; o <= L::kDateYear; ++o) owned.at(o) = true;
  for (std::uint32_t o = 0; o < L::kScenarioSize; ++o) {
    if (!owned[o]) {
      EXPECT_EQ(f.byte(o), 0) << "offset " << o;
    }
  }
}

// Checks the map in three steps: the terrain of each cell against its neighbours, the number of
// separate land masses, and the port and airfield cells against the bases in the scenario.
TEST_F(DemoScenario, MapIsSeaWithIslandsAndPutsEveryBaseOnLand) {
  std::set<int> codes;
  int land = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      const int c = cell(x, y);
      codes.insert(c);
      if (sea(c)) continue;
      ++land;
      // Land by the sea is coast (or a port), and coast is by the sea.
      const bool coast = c == T::kBeach || c == T::kMangrove || c == T::kCliffs;
      // Ports and airfields replace the terrain they stand on, so the coast rule cannot be applied
      // to them.
      if (c != T::kPort && c != T::kAirfield) {
        // Works both ways: land that touches the sea, even at a corner, must be a coast terrain,
        // and a coast terrain must touch the sea.
        EXPECT_EQ(coast, nextToSea(x, y)) << "at " << x << "," << y << ": terrain " << c;
      }
    }
  }
  // The set is sorted, so its last element is the highest code on the map.
  EXPECT_LE(*codes.rbegin(), 55);
  for (int c : {T::kOcean, T::kShallows, T::kReef, T::kBeach, T::kJungle, T::kMountains, T::kPort,
                T::kAirfield}) {
    EXPECT_TRUE(codes.count(c)) << "terrain " << c << " unused";
  }
  // Of the 8000 cells, more than 800 and fewer than 4000 must be land.
  EXPECT_GT(land, 8000 / 10);
  EXPECT_LT(land, 8000 / 2);

  // Islands: land masses apart from each other.
  std::vector<bool> seen(8000, false);
  // Counts land masses by flood fill: each land cell not yet seen starts a new mass, and the inner
  // loop then marks everything connected to it.
  int masses = 0;
  for (int start = 0; start < 8000; ++start) {
    if (seen[start] || sea(map_[start])) continue;
    ++masses;
    std::vector<int> todo{start};
    // Cells are marked when they are put on the list, not when they are taken off, so none is
    // listed twice.
    seen[start] = true;
    while (!todo.empty()) {
      const int i = todo.back();
      todo.pop_back();
      // One row up, one row down, one cell left and one right. Land that touches only at a corner
      // therefore counts as two masses.
      for (int d : {-100, 100, -1, 1}) {
        const int n = i + d;
        // The last two tests stop the step at the side edges. Without them, cell 199 at the end of
        // row 1 would join cell 200 at the start of row 2.
        if (n < 0 || n >= 8000 || (d == -1 && i % 100 == 0) || (d == 1 && i % 100 == 99)) continue;
        if (!seen[n] && !sea(map_[n])) {
          seen[n] = true;
          todo.push_back(n);
        }
      }
    }
  }
  EXPECT_GE(masses, 8);

  // The port and airfield cells are exactly where the bases stand.
  std::set<std::pair<int, int>> baseCells, markedCells;
  for (int b = 1; b <= L::kBaseCount; ++b) {
    if (f.baseName(b).empty()) continue;
    const int x = f.byte(L::kBasePositionX + b), y = f.byte(L::kBasePositionY + b);
    SCOPED_TRACE(f.baseName(b) + " at " + std::to_string(x) + "," + std::to_string(y));
    // insert() reports false for a pair already there, which means that two bases stand on one
    // cell.
    EXPECT_TRUE(baseCells.insert({x, y}).second) << "shares its cell";
    const int c = cell(x, y);
    EXPECT_TRUE(c == T::kPort || c == T::kAirfield) << c;
    // A port has to be by the sea; an airfield may lie inland.
    if (c == T::kPort) {
      EXPECT_TRUE(nextToSea(x, y));
    }
  }
  for (int i = 0; i < 8000; ++i) {
    // Turns a cell index back into x and y, the reverse of cell(): index 203 gives 3, 2.
    if (map_[i] == T::kPort || map_[i] == T::kAirfield) markedCells.insert({i % 100, i / 100});
  }
  // The loop over the bases showed that each stands on a marked cell; equality adds that no port
  // or airfield is without a base.
  EXPECT_EQ(markedCells, baseCells);
}

}  // namespace
