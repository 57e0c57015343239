/*
 * Tallies a scenario's ships, aircraft, bases and task forces by side and presents the result as
 * JSON, as a text table or as an SVG chart. countForces reads the image once and fills a Forces
 * value; the three writers work from that value alone and do not go back to the image. Arrays with
 * an entry per side are indexed by the side's enum value through at(), and "no side" has an entry
 * of its own. The writers depend on the order in which countForces leaves its lists, and the chart
 * also on there being at least one month row.
 */
#include "core/forces.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>

#include "core/map_picture.h"
#include "scenario/codes.h"
#include "scenario/name_text.h"

namespace morlit::core {

namespace {

using inuse::Side;
using schema::field;
using schema::RegionDef;
using Json = nlohmann::ordered_json;

// The side's enum value is used as an index into arrays of three, so a reordered enum must stop
// the build instead of swapping the columns.
static_assert(static_cast<int>(Side::kAxis) == 0 && static_cast<int>(Side::kAllied) == 1 &&
              static_cast<int>(Side::kNone) == 2);

int at(Side side) { return static_cast<int>(side); }
const RegionDef& region(std::string_view key) { return *schema::findRegion(key); }

// Record n's name as UTF-8; empty for a number outside the region.
std::string nameOf(const Image& img, std::string_view key, int n) {
  const RegionDef& r = region(key);
  // Numbers read from other records arrive here unchecked, for instance an air unit's aircraft
  // type, so the range is tested before the name is read.
  if (n < r.first || n > r.last) return {};
  return nametext::toUtf8(img.name(*r.nameField(), n));
}

// The type of ship s's class; 0 when its class number names no class.
int classType(const Image& img, int s) {
  // Only the range of the class number is tested, not whether that class has a name.
  const RegionDef& classes = region("ship_classes");
  const int c = img.value(field("ships", "class"), s);
  if (c < classes.first || c > classes.last) return 0;
  return img.value(field("ship_classes", "type"), c);
}

bool knownType(int code) { return code >= 1 && code <= codes::kLastShipType; }
// CV..SS in code order, then the codes the class editor has no word for.
bool typeBefore(int a, int b) {
  // Codes with a known word go first, each group ascending: 0, 20, 3 and 1 come out as 1, 3, 0,
  // 20.
  if (knownType(a) != knownType(b)) return knownType(a);
  return a < b;
}
std::string typeText(int code) {
  return knownType(code) ? std::string(codes::shipType(code)) : std::to_string(code);
}

}  // namespace

// Goes through units, ships and bases in turn, then flattens the maps gathered on the way into
// sorted lists. The units have to come before the ships, because a carrier's entry copies the
// number of aircraft aboard at the moment it is made.
Forces countForces(const Image& img) {
  Forces out;
  const RegionDef& ships = region("ships");
  const RegionDef& units = region("air_units");
  const RegionDef& bases = region("bases");

  std::array<std::map<int, AircraftTypeCount>, 3> aircraft;
  // One slot more than the last ship number, so that a ship's number is its index without an
  // offset.
  std::vector<int> aboard(static_cast<std::size_t>(ships.last) + 1, 0);
  for (int u = units.first; u <= units.last; ++u) {
    if (img.isBlank(units, u)) continue;
    const int ready = img.value(field("air_units", "ready"), u);
    const int damaged = img.value(field("air_units", "damaged"), u);
    const int k = at(inuse::nationalitySide(img.value(field("air_units", "nationality"), u)));
    out.sides[k].ready += ready;
    out.sides[k].damaged += damaged;
    const int type = img.value(field("air_units", "aircraft"), u);
    // The first unit of a type creates the entry and later ones add to it, separately for each
    // side.
    AircraftTypeCount& count = aircraft[k][type];
    count.aircraft = type;
    count.ready += ready;
    count.damaged += damaged;
    // Takes the ship base off the stored number, so that 112 becomes ship 12. A unit on a land
    // base or on none falls outside the range; it still counts in its side's totals, but aboard no
    // ship.
    const int s = img.value(field("air_units", "base"), u) - codes::kShipBase;
    if (s >= ships.first && s <= ships.last) aboard[s] += ready + damaged;
  }

  std::array<std::map<int, int>, 3> types, arrivals;
  // Keyed by task force number alone, across all sides; the side is settled further down.
  std::map<int, int> taskForces;
  for (int s = ships.first; s <= ships.last; ++s) {
    if (img.isBlank(ships, s)) continue;
    const int k = at(inuse::nationalitySide(img.value(field("ships", "nationality"), s)));
    SideForces& side = out.sides[k];
    ++side.inUse;
    const int t = img.value(field("ships", "task_force"), s) - inuse::kTaskForceByteBase;
    // Placed before the sunk test, so a sunk ship that still carries a task force number is
    // counted in that task force. Ships with no task force give a number below 1 and are left out.
    if (t >= 1 && t <= layout::kTaskForceCount) ++taskForces[t];
    const int available = img.value(field("ships", "available"), s);
    if (available == codes::kSunk) {
      ++side.sunk;
      // A sunk ship is counted in inUse and sunk and nowhere further. Hence inUse is the sum of
      // sunk, atStart and later, and the counts by type add up to atStart plus later.
      continue;
    }
    if (available == 0) {
      ++side.atStart;
    } else {
      ++side.later;
      // Later arrivals are grouped by their raw month number, which keeps them in order of time
      // for the running totals below.
      ++arrivals[k][available];
    }
    // Type 0 stands for a class number outside the region; such ships still get a row, with the
    // code as its text.
    const int type = classType(img, s);
    ++types[k][type];
    if (codes::isCarrierType(type)) {
      const int c = img.value(field("ships", "class"), s);
      side.carriers.push_back({s, nameOf(img, "ships", s), c,
                               img.value(field("ship_classes", "capacity"), c), aboard[s]});
    }
  }

  for (int b = bases.first; b <= bases.last; ++b) {
    if (img.isBlank(bases, b)) continue;
    const int owner = img.value(field("bases", "owner"), b);
    // The owner alone decides the side. Owners 0 and 1 count as active, 10 and 11 as inactive, and
    // any other value adds to neither count.
    SideForces& side = out.sides[at(inuse::baseOwnerSide(owner))];
    if (owner == 0 || owner == 1) ++side.activeBases;
    if (owner == 10 || owner == 11) ++side.inactiveBases;
  }
  // The side follows from the task force's number, not from the nationality of its ships, so a
  // ship assigned to the other side's task force is counted under that side here.
  for (const auto& [t, n] : taskForces)
    out.sides[at(inuse::taskForceSide(t))].taskForces.push_back({t, n});

  // Starting with month 0 ensures a row for the start even when nothing arrives later; forcesSvg()
  // takes the first and last rows without testing for an empty list.
  std::set<int> months = {0};
  for (Side s : kSides) {
    SideForces& side = out.sides[at(s)];
    for (const auto& [code, n] : types[at(s)]) side.byType.push_back({code, typeText(code), n});
    // The map has already put the codes in ascending order; the sort moves those without a word
    // behind the known ones.
    std::sort(
        side.byType.begin(), side.byType.end(),
        [](const ShipTypeCount& a, const ShipTypeCount& b) { return typeBefore(a.code, b.code); });
    for (auto& [type, count] : aircraft[at(s)]) {
      count.name = nameOf(img, "aircraft", type);
      // Moves the entry out of the local map, which is not read again for this side.
      side.aircraft.push_back(std::move(count));
    }
    for (const auto& [available, n] : arrivals[at(s)]) {
      side.arrivals.push_back({available, codes::availableText(available), n});
      // Arrivals of no side add no row of their own. Their ships are included from the next row
      // that one of the two sides brings about, if there is one.
      if (s != Side::kNone) months.insert(available);
    }
  }
  // Each row is a running total: the ships at the start plus all arrivals up to and including that
  // month. A side with 10 at the start, 3 arriving in month 2 and 4 in month 5 has 10, 13 and 17
  // in rows 0, 2 and 5. Each side gets a number in every row, including months in which only the
  // other one gains ships.
  for (int m : months) {
    MonthCount count{m, codes::availableText(m), {}};
    for (Side s : kSides) {
      int n = out.sides[at(s)].atStart;
      for (const auto& [available, arrived] : arrivals[at(s)])
        if (available <= m) n += arrived;
      count.ships[at(s)] = n;
    }
    out.byMonth.push_back(std::move(count));
  }
  return out;
}

// --- JSON -------------------------------------------------------------------

namespace {

// The ordered JSON type keeps keys as they are inserted, so the order of the statements here is
// the order in the output.
Json sideJson(const SideForces& f) {
  Json byType = Json::object();
  for (const ShipTypeCount& t : f.byType) byType[t.type] = t.ships;
  Json ships;
  ships["in_use"] = f.inUse;
  ships["sunk"] = f.sunk;
  ships["at_start"] = f.atStart;
  ships["later"] = f.later;
  ships["by_type"] = std::move(byType);

  // Begun as an explicit array, so that a side without entries is written as [] and not as null.
  // The same holds for the other lists below. In push_back, the braced pairs that start with a
  // string make up an object.
  Json arrivals = Json::array();
  for (const Arrival& a : f.arrivals)
    arrivals.push_back({{"available", a.available}, {"month", a.month}, {"ships", a.ships}});

  Json aircraftByType = Json::array();
  for (const AircraftTypeCount& t : f.aircraft)
    aircraftByType.push_back(
        {{"aircraft", t.aircraft}, {"name", t.name}, {"ready", t.ready}, {"damaged", t.damaged}});
  Json aircraft;
  aircraft["ready"] = f.ready;
  aircraft["damaged"] = f.damaged;
  aircraft["by_type"] = std::move(aircraftByType);

  Json carriers = Json::array();
  for (const Carrier& c : f.carriers)
    carriers.push_back({{"ship", c.ship},
                        {"name", c.name},
                        {"class", c.shipClass},
                        {"capacity", c.capacity},
                        {"aircraft", c.aircraft}});

  Json taskForces = Json::array();
  for (const TaskForceCount& t : f.taskForces)
    taskForces.push_back({{"number", t.number}, {"ships", t.ships}});

  Json j;
  j["ships"] = std::move(ships);
  j["arrivals"] = std::move(arrivals);
  j["aircraft"] = std::move(aircraft);
  j["carriers"] = std::move(carriers);
  j["bases"] = {{"active", f.activeBases}, {"inactive", f.inactiveBases}};
  j["task_forces"] = std::move(taskForces);
  return j;
}

}  // namespace

// Names the sides with sideName() both as keys of "sides" and inside each month's row, so the two
// parts can be matched by key.
std::string forcesJson(const Forces& forces) {
  Json sides = Json::object();
  for (Side s : kSides) sides[std::string(sideName(s))] = sideJson(forces.of(s));
  Json months = Json::array();
  for (const MonthCount& m : forces.byMonth) {
    Json j;
    j["available"] = m.available;
    j["month"] = m.month;
    for (Side s : kSides) j[std::string(sideName(s))] = m.ships[at(s)];
    months.push_back(std::move(j));
  }
  Json doc;
  doc["format"] = "morlit-forces";
  doc["version"] = 1;
  doc["sides"] = std::move(sides);
  doc["by_month"] = std::move(months);
  // Indents by two spaces and ends the document with a newline, which dump() does not add.
  return doc.dump(2) + '\n';
}

// --- Text -------------------------------------------------------------------

namespace {

constexpr int kLabel = 22;  // the rows' names
constexpr int kCell = 9;    // a side's number

// Glyphs, not bytes: a name's characters past ASCII take two or three.
std::size_t glyphs(std::string_view utf8) {
  // Counts the bytes that are not UTF-8 continuation bytes (binary 10xxxxxx). An "ö" is stored as
  // C3 B6 and counts once, so padding lines up on the screen and not by length in bytes.
  return static_cast<std::size_t>(
      std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}
// Pads but does not cut: a text wider than the column stays whole and pushes the rest of its row
// to the right.
std::string left(std::string_view text, std::size_t width) {
  const std::size_t n = glyphs(text);
  return std::string(text) + std::string(n < width ? width - n : 0, ' ');
}
std::string right(std::string_view text, std::size_t width) {
  const std::size_t n = glyphs(text);
  return std::string(n < width ? width - n : 0, ' ') + std::string(text);
}
std::string line(std::string text) {
  // Drops the spaces that padding leaves at the end. For a line of nothing but spaces the search
  // gives npos, which plus one wraps to 0, so the whole text is erased and a bare newline remains.
  text.erase(text.find_last_not_of(' ') + 1);
  return text + '\n';
}
std::string number(int n, std::size_t width = kCell) { return right(std::to_string(n), width); }

// A table's heading: its name, then the sides' names over their columns.
std::string heading(std::string_view name) {
  std::string out = left(name, kLabel);
  for (Side s : kSides) out += right(sideName(s), kCell);
  return line(out);
}
// A row of a number a side; a side without one shows nothing.
std::string sidesRow(std::string_view label, const std::array<std::optional<int>, 3>& cells) {
  std::string out = left(label, kLabel);
  // An empty cell takes the full width of a number, so that the sides after it stay in their
  // columns; a zero that is present is printed as 0.
  for (const std::optional<int>& n : cells) out += n ? number(*n) : std::string(kCell, ' ');
  return line(out);
}
// The member pointer picks the count to show. All three cells are set, so here a side with nothing
// shows 0 and not a blank.
std::string sidesRow(std::string_view label, const Forces& f, int SideForces::*member) {
  std::array<std::optional<int>, 3> cells;
  for (Side s : kSides) cells[at(s)] = f.of(s).*member;
  return sidesRow(label, cells);
}
std::string empty(std::string_view what) { return line("  (no " + std::string(what) + ")"); }
// Five places for the number and a space, the layout that the aircraft, carrier and task force
// rows use as well.
std::string monthLabel(int available, std::string_view month) {
  return number(available, 5) + ' ' + std::string(month);
}

// Rows keyed by a number and its text, each side's number under the key
// where that side has one, keys ascending in `before`'s order.
template <typename Item, typename Key>
std::string keyedRows(const Forces& f, const std::vector<Item> SideForces::*list, Key key,
                      int Item::*count, bool (*before)(int, int)) {
  // Merges the sides' lists into one row per code. A code met on several sides has its label
  // overwritten each time, so `key` must give the same text for the same code. Cells of sides that
  // lack the code stay unset and print blank.
  std::map<int, std::string> labels;
  std::map<int, std::array<std::optional<int>, 3>> cells;
  for (Side s : kSides)
    for (const Item& item : f.of(s).*list) {
      const auto [code, label] = key(item);
      labels[code] = label;
      cells[code][at(s)] = item.*count;
    }
  // The map offers ascending codes only, so they are copied out and sorted again by the order the
  // caller wants. With no items the result is an empty string, which callers take as the sign to
  // print a "(no ...)" line.
  std::vector<int> order;
  for (const auto& [code, label] : labels) order.push_back(code);
  std::sort(order.begin(), order.end(), before);
  std::string out;
  for (int code : order) out += sidesRow(labels[code], cells[code]);
  return out;
}
// A plain function, because keyedRows() takes its order as a function pointer.
bool ascending(int a, int b) { return a < b; }

std::string aircraftRows(const Forces& f) {
  std::map<int, std::string> labels;
  std::map<int, std::array<const AircraftTypeCount*, 3>> counts;
  for (Side s : kSides)
    for (const AircraftTypeCount& t : f.of(s).aircraft) {
      labels[t.aircraft] = number(t.aircraft, 5) + ' ' + t.name;
      // Points into `f`, which outlives this call. Sides without the type keep the null pointer
      // that the map gives a new entry, and the row below prints blanks for it.
      counts[t.aircraft][at(s)] = &t;
    }
  std::string out;
  for (const auto& [type, label] : labels) {
    std::string row = left(label, kLabel);
    // Two numbers of 8 make 16 for each side, the same width as the blanks here and the side
    // headings in forcesText().
    for (const AircraftTypeCount* t : counts[type])
      row += t != nullptr ? number(t->ready, 8) + number(t->damaged, 8) : std::string(16, ' ');
    out += line(row);
  }
  return out;
}

}  // namespace

// Writes the sections one after another, each under a heading whose column widths must match those
// of its rows. Sections built from lists fall back on a line saying that there are none.
std::string forcesText(const Forces& f) {
  std::string out = heading("Ships");
  out += sidesRow("  in use", f, &SideForces::inUse);
  out += sidesRow("  sunk", f, &SideForces::sunk);
  out += sidesRow("  at start", f, &SideForces::atStart);
  out += sidesRow("  later", f, &SideForces::later);
  out += line("Not sunk, by type");
  const std::string types = keyedRows(
      f, &SideForces::byType,
      [](const ShipTypeCount& t) {
        return std::pair{t.code, "  " + t.type};
      },
      &ShipTypeCount::ships, typeBefore);
  out += types.empty() ? empty("ships") : types;

  out += '\n' + heading("Arrivals");
  const std::string arrivals = keyedRows(
      f, &SideForces::arrivals,
      [](const Arrival& a) {
        return std::pair{a.available, monthLabel(a.available, a.month)};
      },
      &Arrival::ships, ascending);
  out += arrivals.empty() ? empty("arrivals") : arrivals;

  out += '\n' + heading("Aircraft");
  out += sidesRow("  ready", f, &SideForces::ready);
  out += sidesRow("  damaged", f, &SideForces::damaged);
  // This table has two numbers a side, so its headings are 16 wide and heading() with its single
  // cells would not fit.
  std::string byType = left("By type", kLabel);
  for (Side s : kSides) byType += right(sideName(s), 16);
  out += line(byType);
  // Each "ready" and "damaged" is padded to 8 characters in the literal, so a change to the widths
  // in aircraftRows() has to be repeated here.
  out += line(std::string(kLabel, ' ') + "   ready damaged   ready damaged   ready damaged");
  const std::string aircraft = aircraftRows(f);
  out += aircraft.empty() ? empty("air units") : aircraft;

  // The widths 7, 6, 9 and 9 return in the row below and have to change together with it.
  out += '\n' + line(left("Carriers", kLabel) + left("side", 7) + right("class", 6) +
                     right("capacity", 9) + right("aircraft", 9));
  std::string carriers;
  for (Side s : kSides)
    for (const Carrier& c : f.of(s).carriers)
      carriers += line(left(number(c.ship, 5) + ' ' + c.name, kLabel) + left(sideName(s), 7) +
                       number(c.shipClass, 6) + number(c.capacity, 9) + number(c.aircraft, 9) +
                       (c.over() ? "  over" : ""));
  out += carriers.empty() ? empty("carriers") : carriers;

  out += '\n' + heading("Bases");
  out += sidesRow("  active", f, &SideForces::activeBases);
  out += sidesRow("  inactive", f, &SideForces::inactiveBases);

  out += '\n' + heading("Task forces");
  // A task force's side comes from its number, so each row has a count under one side and blanks
  // under the others.
  const std::string taskForces = keyedRows(
      f, &SideForces::taskForces,
      [](const TaskForceCount& t) {
        return std::pair{t.number, number(t.number, 5)};
      },
      &TaskForceCount::ships, ascending);
  out += taskForces.empty() ? empty("task forces") : taskForces;

  out += '\n' + heading("By month");
  for (const MonthCount& m : f.byMonth) {
    std::array<std::optional<int>, 3> cells;
    for (Side s : kSides) cells[at(s)] = m.ships[at(s)];
    out += sidesRow(monthLabel(m.available, m.month), cells);
  }
  return out;
}

// --- SVG --------------------------------------------------------------------

namespace {

// %g writes up to six significant digits without trailing zeros: 70.0 becomes "70" and a third of
// 640 becomes "213.333".
std::string num(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The step between the ships axis' labels: 1, 2 or 5 times a power of ten,
// for at most 5 steps up to `most`.
int shipStep(int most) {
  // Tries 1, 2, 5, 10, 20, 50 and so on, and takes the first that reaches `most` in five steps.
  // For 37, a step of 5 reaches only 25, while 10 reaches 50, so the step is 10; for 0 it is 1.
  for (int step = 1;; step *= 10)
    for (int m : {1, 2, 5})
      if (step * m * 5 >= most) return step * m;
}

}  // namespace

// Draws a step line for each of the two sides over the month rows. The scales are fixed first,
// then come the description, the axes, the lines and the legend; later elements are painted over
// earlier ones. `f` must have at least one month row.
std::string forcesSvg(const Forces& f, std::string_view scenario) {
  constexpr int kWidth = 720, kHeight = 400;
  constexpr double kLeft = 70, kRight = 590, kTop = 50, kBottom = 330;
  struct Drawn {
    Side side;
    std::string colour, dash, look;
  };
  // Ships of no side get no line and do not affect the scale. The text in `look` describes the
  // line for the description and should follow the colour and dash beside it.
  const Drawn drawn[] = {
      {Side::kAxis, mappicture::hex(mappicture::editorColour(12)), "", "light red"},
      {Side::kAllied, mappicture::hex(mappicture::editorColour(9)), " stroke-dasharray=\"8 4\"",
       "light blue, dashed"},
  };
  const MonthCount& first = f.byMonth.front();
  // The rows ascend by month, so the last one sets the width of the axis: a last month of 14 gives
  // 24, and 12 gives 24 too. With only the starting row the axis is 12 months long, so x() does
  // not divide by zero.
  const MonthCount& last = f.byMonth.back();
  // To the January after the last arrival, so that its step shows.
  const int months = (last.available / 12 + 1) * 12;
  int most = 0;
  for (const MonthCount& m : f.byMonth)
    for (const Drawn& d : drawn) most = std::max(most, m.ships[at(d.side)]);
  const int step = shipStep(most);
  // Rounds the highest count up to a whole step: 37 with a step of 10 gives 40. The minimum of one
  // step keeps y() from dividing by zero when neither side has a ship.
  const int top = std::max(1, (most + step - 1) / step) * step;
  auto x = [&](int available) { return kLeft + (kRight - kLeft) * available / months; };
  // SVG's y axis points down, so more ships means a smaller y. The factor in front is a double,
  // which makes the division by `top` a fractional one.
  auto y = [&](int ships) { return kBottom - (kBottom - kTop) * ships / top; };

  std::string desc =
      "Step lines of the ships in use and not sunk that each side has by each month, " +
      first.month + " to " + last.month + ":";
  // The separators count on the Axis being first in `drawn`: it follows the colon, and the other
  // side is set off with a semicolon.
  for (const Drawn& d : drawn)
    desc += std::string(d.side == Side::kAxis ? " " : "; ") + std::string(sideName(d.side)) + " (" +
            d.look + ") " + std::to_string(first.ships[at(d.side)]) + " at first and " +
            std::to_string(last.ships[at(d.side)]) + " at the end";
  desc += '.';
  // Mentions ships without a side, which would otherwise be absent from the chart without a word.
  if (const int none = last.ships[at(Side::kNone)]; none > 0)
    desc += " Ships of no side, not drawn: " + std::to_string(none) + " at the end.";

  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  // The ids "title" and "desc" named here must match those of the two elements that follow, which
  // give the picture its name and description for screen readers.
  s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(kWidth) +
       "\" height=\"" + std::to_string(kHeight) + "\" viewBox=\"0 0 " + std::to_string(kWidth) +
       " " + std::to_string(kHeight) +
       "\" font-family=\"sans-serif\" font-size=\"12\" role=\"img\" "
       "aria-labelledby=\"title\" aria-describedby=\"desc\">\n";
  // The scenario's name comes from the caller, so it is escaped before it goes into the markup.
  s += "<title id=\"title\">Ships by month: " + mappicture::xmlText(scenario) + "</title>\n";
  s += "<desc id=\"desc\">" + mappicture::xmlText(desc) + "</desc>\n";
  s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  s += "<text x=\"" + num((kLeft + kRight) / 2) +
       "\" y=\"28\" text-anchor=\"middle\" font-size=\"15\" font-weight=\"bold\">Ships by "
       "month</text>\n";

  s += "<g id=\"ships-axis\" text-anchor=\"end\">\n";
  // `top` is a multiple of `step`, so the last grid line falls exactly on the top of the chart.
  // The label sits 4 units lower to look centred on its line.
  for (int n = 0; n <= top; n += step)
    s += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(y(n)) + "\" x2=\"" + num(kRight) +
         "\" y2=\"" + num(y(n)) + "\" stroke=\"#d0d0d0\"/><text x=\"" + num(kLeft - 6) + "\" y=\"" +
         num(y(n) + 4) + "\">" + std::to_string(n) + "</text>\n";
  s += "<text transform=\"translate(22 " + num((kTop + kBottom) / 2) +
       ") rotate(-90)\" text-anchor=\"middle\">Ships in use, not sunk</text>\n</g>\n";

  // Spaces the labels 1, 2, 5, 10, 20 and so on years apart until at most ten intervals remain. An
  // axis of 252 months is 21 years: 21 is too many, 21 / 2 is 10 in whole numbers, so a label
  // comes every second year, the last at month 240, short of the axis end.
  int years = 1;
  while (months / 12 / years > 10) years = years == 1 ? 2 : years == 2 ? 5 : years * 2;
  s += "<g id=\"months-axis\" text-anchor=\"middle\">\n";
  for (int m = 0; m <= months; m += 12 * years)
    s += "<line x1=\"" + num(x(m)) + "\" y1=\"" + num(kBottom) + "\" x2=\"" + num(x(m)) +
         "\" y2=\"" + num(kBottom + 5) + "\" stroke=\"#000000\"/><text x=\"" + num(x(m)) +
         "\" y=\"" + num(kBottom + 19) + "\">" + codes::availableText(m) + "</text>\n";
  s += "<text x=\"" + num((kLeft + kRight) / 2) + "\" y=\"" + num(kBottom + 42) +
       "\">Month available</text>\n</g>\n";
  // Drawn after the grid, so that the black axes cover the ends of the grey lines.
  s += "<path d=\"M" + num(kLeft) + " " + num(kTop) + "V" + num(kBottom) + "H" + num(kRight) +
       "\" fill=\"none\" stroke=\"#000000\"/>\n";

  s += "<g id=\"steps\" stroke-width=\"2.5\">\n";
  for (const Drawn& d : drawn) {
    const int k = at(d.side);
    // Each further row first goes across at the old height and then up or down at its own month,
    // so a count holds until the month in which it changes. Counts of 10 at month 0 and 13 at
    // month 2 give a flat line at 10 and a rise at 2. The last stretch carries the final count on
    // to the end of the axis.
    std::string path = "M" + num(x(first.available)) + " " + num(y(first.ships[k]));
    for (std::size_t i = 1; i < f.byMonth.size(); ++i)
      path += "H" + num(x(f.byMonth[i].available)) + "V" + num(y(f.byMonth[i].ships[k]));
    path += "H" + num(x(months));
    s += "<g class=\"" + std::string(sideName(d.side)) + "\" stroke=\"" + d.colour + "\">\n";
    s += "<path d=\"" + path + "\" fill=\"none\"" + d.dash + "/>\n";
    // A dot marks every row, also where this side's count did not change, and its title lets a
    // viewer show the side, month and number on hovering.
    for (const MonthCount& m : f.byMonth)
      s += "<circle cx=\"" + num(x(m.available)) + "\" cy=\"" + num(y(m.ships[k])) +
           "\" r=\"3\" fill=\"" + d.colour + "\"><title>" + std::string(sideName(d.side)) + ", " +
           m.month + ": " + std::to_string(m.ships[k]) + "</title></circle>\n";
    s += "</g>\n";
  }
  s += "</g>\n";

  s += "<g id=\"legend\">\n";
  // The legend lies in the margin right of the plot, one row of 20 units per side, and repeats the
  // colour and dash of the lines.
  double row = kTop + 10;
  for (const Drawn& d : drawn) {
    s += "<line x1=\"" + num(kRight + 20) + "\" y1=\"" + num(row) + "\" x2=\"" + num(kRight + 50) +
         "\" y2=\"" + num(row) + "\" stroke=\"" + d.colour + "\" stroke-width=\"2.5\"" + d.dash +
         "/><text x=\"" + num(kRight + 58) + "\" y=\"" + num(row + 4) + "\">" +
         std::string(sideName(d.side)) + "</text>\n";
    row += 20;
  }
  s += "</g>\n</svg>\n";
  return s;
}

}  // namespace morlit::core
