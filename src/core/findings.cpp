/*
 * Walks the records in use of a scenario image and collects an error or a warning for a field
 * whose value contradicts the rest of the image. checkScenario builds a Checker and runs it once;
 * the per-record methods read fields through value() and append to a shared list through error()
 * and warning(), so the order of calls is the order of the output. One result is worked out ahead:
 * the carrier loads are summed over the air units before those units are checked one by one. File
 * lengths are judged apart from the image, and the functions at the end turn findings and their
 * totals into text.
 */
#include "core/findings.h"

#include <map>
#include <nlohmann/json.hpp>

#include "scenario/in_use.h"
#include "scenario/name_text.h"

namespace morlit::core {

namespace {

namespace L = layout;
using schema::FieldDef;
using schema::RegionDef;

constexpr int kFirstShipOnBoard = codes::kShipBase + 1;  // ships 1..49 carry units
constexpr int kLastShipOnBoard = codes::kShipBase + 49;

bool between(int v, int lo, int hi) { return v >= lo && v <= hi; }
std::string str(int v) { return std::to_string(v); }

// The key has to be one the schema holds, because the result is dereferenced without a test.
const RegionDef& region(std::string_view key) { return *schema::findRegion(key); }

class Checker {
 public:
  // Which task forces are in use is worked out once here, from the whole image, and then looked up
  // by task force number.
  explicit Checker(const Image& img) : img_(img), taskForcesInUse_(inuse::taskForces(img)) {}

  std::vector<Finding> run() {
    for (int n = 1; n <= L::kClassCount; ++n)
      if (used("ship_classes", n)) shipClass(n);
    for (int n = 1; n <= L::kShipCount; ++n)
      if (used("ships", n)) ship(n);
    for (int n = 1; n <= L::kTaskForceCount; ++n)
      if (taskForcesInUse_[n]) taskForce(n);
    for (int n = 1; n <= L::kBaseCount; ++n)
      if (used("bases", n)) base(n);
    // Has to come before the air unit loop: it fills loadFinding_, which airUnit() reads, and a
    // load found later would go unreported.
    carrierLoads();
    for (int n = 1; n <= L::kAirUnitCount; ++n)
      if (used("air_units", n)) airUnit(n);
    // Moves the list out, so a Checker is good for one run.
    return std::move(findings_);
  }

 private:
  // Held by reference: the image must outlive the Checker.
  const Image& img_;
  std::vector<bool> taskForcesInUse_;
  std::vector<Finding> findings_;
  // The one unit of each overloaded carrier that carries the finding.
  std::map<int, std::string> loadFinding_;

  bool used(std::string_view key, int n) const { return inuse::named(img_, region(key), n); }
  // The field key must exist in the region, since the result of find() is dereferenced at once.
  int value(std::string_view key, std::string_view field, int n) const {
    return img_.value(*region(key).find(field), n);
  }
  std::string name(std::string_view key, int n) const {
    return img_.name(*region(key).nameField(), n);
  }

  void add(bool error, std::string_view key, int n, std::string_view field, std::string message) {
    Finding f;
    f.error = error;
    f.region = key;
    f.number = n;
    // Regions without a name field leave the name unset, which findingText() then omits.
    if (region(key).nameField() != nullptr) f.name = nametext::toUtf8(name(key, n));
    f.field = field;
    // The value is read again from the field named, so a finding shows what that field holds, even
    // when the message is about another record.
    f.value = value(key, field, n);
    f.message = std::move(message);
    findings_.push_back(std::move(f));
  }
  void error(std::string_view key, int n, std::string_view field, std::string message) {
    add(true, key, n, field, std::move(message));
  }
  void warning(std::string_view key, int n, std::string_view field, std::string message) {
    add(false, key, n, field, std::move(message));
  }

  // Empty when record `n` of `key` (first..last) is in use, else what it is.
  std::string missing(std::string_view key, int n, std::string_view what) const {
    const RegionDef& r = region(key);
    // The range is tested before used(), so a number outside the region is not looked up as a
    // record. A class of 0 ends here as "names no ship class".
    if (!between(n, r.first, r.last)) return "names no " + std::string(what);
    // Picks the article from the first letter, as in "an aircraft type" but "a weapon"; `what`
    // must therefore not be empty.
    const bool vowel = std::string_view("aeiou").find(what.front()) != std::string_view::npos;
    if (!used(key, n))
      return "names " + std::string(vowel ? "an " : "a ") + std::string(what) + " with no name";
    return {};
  }
  // Follows the number held in `field` to a record of `target` and reports an error when that
  // record is out of range or not in use. Zero gets no special treatment, so callers for whom 0
  // means "none" test for it first.
  void reference(std::string_view key, int n, std::string_view field, std::string_view target,
                 std::string_view what) {
    const std::string wrong = missing(target, value(key, field, n), what);
    if (!wrong.empty()) error(key, n, field, wrong);
  }

  void nationality(std::string_view key, int n) {
    if (!between(value(key, "nationality", n), 1, codes::kLastNationality))
      error(key, n, "nationality", "is not a nationality (1-12)");
  }

  void shipClass(int n) {
    if (!between(value("ship_classes", "type", n), 1, codes::kLastShipType))
      error("ship_classes", n, "type", "is not a ship type (1-19)");
    for (int k = 1; k <= L::kClassMounts; ++k) {
      const std::string mount = "weapon_" + str(k);
      // A mount of 0 is an empty one, not a bad reference.
      if (value("ship_classes", mount, n) != 0)
        reference("ship_classes", n, mount, "weapons", "weapon");
    }
    // A second pass, so that the findings on the weapons of all mounts come before those on the
    // quantities.
    for (int k = 1; k <= L::kClassMounts; ++k) {
      const std::string mount = "weapon_" + str(k);
      if (value("ship_classes", mount + "_qty", n) > 0 && value("ship_classes", mount, n) == 0)
        warning("ship_classes", n, mount + "_qty",
                "is a quantity of no weapon (" + mount + " is 0)");
    }
  }

  void ship(int n) {
    reference("ships", n, "class", "ship_classes", "ship class");
    const int b = value("ships", "task_force", n);
    // Task force t is stored as t plus the base: a byte of 51 is task force 1 and 149 is task
    // force 99.
    const int t = b - inuse::kTaskForceByteBase;
    // Tested before the range, since 100 lies inside 51-149 and would otherwise pass as an
    // ordinary task force.
    if (b == 100) {
      error("ships", n, "task_force", "is task force 50, which is not to be used");
    } else if (b != 0 && !between(b, 51, 149)) {
      error("ships", n, "task_force", "is no task force (0 none, 51-149 task forces 1-99)");
    } else if (b != 0) {
      const inuse::Side side = inuse::taskForceSide(t);
      const inuse::Side own = inuse::nationalitySide(value("ships", "nationality", n));
      // A ship whose nationality belongs to no side is not compared; a nationality outside the
      // valid range is reported by nationality() below.
      if (own != inuse::Side::kNone && own != side) {
        const std::string nat(codes::nationality(value("ships", "nationality", n)));
        warning("ships", n, "task_force",
                std::string(side == inuse::Side::kAxis ? "is Axis" : "is Allied") + " task force " +
                    str(t) + ", the ship is " + nat);
      }
    }
    nationality("ships", n);
    if (b != 0 && value("ships", "available", n) == codes::kSunk)
      warning("ships", n, "task_force", "holds a sunk ship (available 222)");
  }

  void taskForce(int t) {
    if (t == 50) {
      // Not a task force: only its count of ships is wrong, and the ships
      // assigned to it have their own findings.
      if (value("task_forces", "ships", t) > 0)
        error("task_forces", t, "ships", "are in task force 50, which is not to be used");
      return;
    }
    reference("task_forces", t, "home_base", "bases", "base");
    reference("task_forces", t, "target_base", "bases", "base");
    const int f = value("task_forces", "flagship", t);
    if (f != 0) {
      // The range test must stay first: it keeps used() from being asked about a ship number that
      // does not exist.
      if (!between(f, 1, L::kShipCount) || !used("ships", f)) {
        warning("task_forces", t, "flagship", "names no ship in use, none of this task force");
      } else {
        const int fb = value("ships", "task_force", f);
        // The flagship has to be assigned to this same task force. For task force 2 with a
        // flagship whose byte is 53, `other` is 3 and the message says "in task force 3"; a byte
        // of 0, or one that gives no number from 1 up to the last task force, reads "in no task
        // force".
        if (fb != inuse::kTaskForceByteBase + t) {
          const int other = fb - inuse::kTaskForceByteBase;
          warning("task_forces", t, "flagship",
                  "names " + nametext::quoted(name("ships", f)) + ", which is " +
                      (fb == 0 || !between(other, 1, L::kTaskForceCount)
                           ? std::string("in no task force")
                           : "in task force " + str(other)));
        }
      }
    }
    const int x = value("task_forces", "x", t);
    if (x != 222 && !between(x, 1, 99))
      error("task_forces", t, "x", "is not 1-99, or 222 for unavailable");
    // An x of 222 marks the task force as unavailable, so its y is then not looked at.
    if (x != 222 && !between(value("task_forces", "y", t), 1, 79))
      error("task_forces", t, "y", "is not 1-79");
  }

  void base(int n) {
    const int owner = value("bases", "owner", n);
    if (owner != 0 && owner != 1 && owner != 10 && owner != 11)
      error("bases", n, "owner", "is not an owner (0, 1, 10 or 11)");
    const int x = value("bases", "x", n), y = value("bases", "y", n);
    const bool xOk = between(x, 0, 99), yOk = between(y, 0, 79);
    if (!xOk) error("bases", n, "x", "is not 0-99");
    if (xOk && yOk) {
      // Compares with lower-numbered bases only, so two bases on one cell give one warning, on the
      // higher number. With bases 4, 9 and 12 on the same cell, 9 and 12 both name base 4, because
      // the search stops at the first match.
      for (int o = 1; o < n; ++o) {
        if (used("bases", o) && value("bases", "x", o) == x && value("bases", "y", o) == y) {
          warning("bases", n, "x",
                  "puts the base on cell " + str(x) + "," + str(y) + " of base " + str(o) + " " +
                      nametext::quoted(name("bases", o)));
          break;
        }
      }
    }
    // Left until after the shared cell search to keep the findings on x ahead of the one on y.
    if (!yOk) error("bases", n, "y", "is not 0-79");
  }

  // The ship an air unit's base names, if it is one in use.
  std::optional<int> shipOnBoard(int unit) const {
    // The base field holds several kinds of place in one number; only the range for ships yields a
    // result here, and only if that ship has a name.
    const int b = value("air_units", "base", unit);
    if (!between(b, kFirstShipOnBoard, kLastShipOnBoard)) return std::nullopt;
    if (!used("ships", b - codes::kShipBase)) return std::nullopt;
    return b - codes::kShipBase;
  }
  // The type of ship s's class; 0 when the class is not one in use.
  int shipType(int s) const {
    const int c = value("ships", "class", s);
    if (!missing("ship_classes", c, "ship class").empty()) return 0;
    return value("ship_classes", "type", c);
  }
  bool isCarrier(int s) const { return codes::isCarrierType(shipType(s)); }

  // Adds up ready and damaged aircraft on each carrier and files one message per overloaded ship
  // under its lowest-numbered unit. If units 3 and 7 bring 45 and 50 aircraft to a ship whose
  // class holds 90, the sum of 95 is reported on unit 3 alone. A load equal to the capacity is
  // accepted.
  void carrierLoads() {
    struct Load {
      int aircraft = 0, firstUnit = 0;
    };
    std::map<int, Load> loads;
    for (int u = 1; u <= L::kAirUnitCount; ++u) {
      if (!used("air_units", u)) continue;
      const auto s = shipOnBoard(u);
      if (!s || !isCarrier(*s)) continue;
      Load& load = loads[*s];
      load.aircraft += value("air_units", "ready", u) + value("air_units", "damaged", u);
      // Unit numbers start at 1, so 0 can stand for "not set yet"; the ascending loop makes the
      // first unit met the lowest.
      if (load.firstUnit == 0) load.firstUnit = u;
    }
    for (const auto& [s, load] : loads) {
      const int capacity = value("ship_classes", "capacity", value("ships", "class", s));
      if (load.aircraft > capacity)
        loadFinding_[load.firstUnit] = "puts " + str(load.aircraft) + " aircraft on " +
                                       nametext::quoted(name("ships", s)) + ", its class holds " +
                                       str(capacity);
    }
  }

  void airUnit(int n) {
    reference("air_units", n, "aircraft", "aircraft", "aircraft type");
    const int b = value("air_units", "base", n);
    if (between(b, 1, L::kBaseCount)) {
      reference("air_units", n, "base", "bases", "base");
    } else if (between(b, kFirstShipOnBoard, kLastShipOnBoard)) {
      if (const auto s = shipOnBoard(n)) {
        const std::string ship = nametext::quoted(name("ships", *s));
        const int type = shipType(*s);
        // A type of 0 means that the ship's class is not in use, which ship() already reports on
        // the ship itself, so the unit gets no second complaint about it. The sunk test is an
        // else: a unit on a sunk ship that is no carrier gets only the carrier warning.
        if (type != 0 && !isCarrier(*s))
          warning("air_units", n, "base",
                  "puts the unit on " + ship + ", a " + std::string(codes::shipType(type)) +
                      ", not a carrier");
        else if (value("ships", "available", *s) == codes::kSunk)
          warning("air_units", n, "base", "puts the unit on " + ship + ", which is sunk");
      } else {
        error("air_units", n, "base", "names ship " + str(b - 100) + ", which has no name");
      }
    } else if (b != 0) {
      // What is left is neither a base, nor a ship, nor 0, which passes without a finding.
      error("air_units", n, "base", "names no base (1-49) or ship (101-149)");
    }
    // Comes on top of whatever the base field has already given, so one unit can have two findings
    // on it.
    if (const auto it = loadFinding_.find(n); it != loadFinding_.end())
      warning("air_units", n, "base", it->second);
    nationality("air_units", n);
  }
};

// Builds a finding about the file as a whole: number and name stay unset, and `error` keeps its
// default, which makes it a warning.
std::optional<Finding> lengthFinding(std::size_t length, bool wrong, std::string message) {
  if (!wrong) return std::nullopt;
  Finding f;
  f.region = "file";
  f.field = "length";
  f.value = static_cast<long>(length);
  f.message = std::move(message);
  return f;
}

}  // namespace

std::vector<Finding> checkScenario(const Image& img) { return Checker(img).run(); }

// A scenario must match its size exactly, whereas a map may be longer than its size and is
// reported only when shorter.
std::optional<Finding> checkScenarioLength(std::size_t length) {
  return lengthFinding(length, length != L::kScenarioSize, "is not " + str(L::kScenarioSize));
}

std::optional<Finding> checkMapLength(std::size_t length) {
  return lengthFinding(length, length < L::kMapSize, "is below " + str(L::kMapSize));
}

std::string findingText(const Finding& f) {
  std::string line = std::string(f.error ? "error" : "warning") + ": " + f.region;
  if (f.number) line += " " + str(*f.number);
  // Dumping the name as JSON adds the quotes and escapes what is inside; it also requires valid
  // UTF-8, as dump() throws otherwise.
  if (f.name) line += " " + nlohmann::json(*f.name).dump();
  return line + ": " + f.field + " " + std::to_string(f.value) + " " + f.message;
}

std::string findingLine(const std::string& file, const Finding& f) {
  return file + ": " + findingText(f);
}

std::string countLine(int errors, int warnings) {
  auto count = [](int n, std::string_view what) {
    // Only 1 is singular, so zero reads "0 errors".
    return str(n) + " " + std::string(what) + (n == 1 ? "" : "s");
  };
  return count(errors, "error") + ", " + count(warnings, "warning");
}

}  // namespace morlit::core
