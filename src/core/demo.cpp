/*
 * Builds a demonstration map and a matching scenario as raw file bytes, from the constant tables
 * below. makeCampaign draws the terrain, then settles a map cell for each base and task force, and
 * the write functions copy the tables and those cells into a zeroed buffer at the offsets the
 * layout gives. Records refer to each other by number, counted from 1 in table order, so the
 * tables and their enums have to change together. There is no randomness or outside input: the map
 * and the scenario each build their own campaign, and the two agree because the same tables give
 * the same cells.
 */
#include "core/demo.h"

#include <array>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "scenario/layout.h"

namespace morlit::demo {

namespace {

namespace L = morlit::layout;
using Bytes = std::vector<std::uint8_t>;

// ---------------------------------------------------------------------------
// The campaign: the Kiyoshima islands in the north-west against the Caldrian
// mainland in the south-east, with a chain of contested islands between. All
// names are invented.

enum ShipType {
  // The numbers go into the class records as they are and have gaps, 5, 8 and 9 among them, so
  // each type states its own instead of counting on from the one before.
  CV = 1,
  CVL = 2,
  CVE = 3,
  BB = 4,
  CA = 6,
  CL = 7,
  DD = 10,
  DE = 11,
  AO = 14,
  AP = 15,
  SS = 19
};

// Stored unchanged in ship and air unit records. The gaps in the numbering belong to the stored
// values, so closing them would change the nationality of records.
enum Nationality {
  kJapaneseArmy = 1,
  kJapaneseNavy = 2,
  kDutch = 5,
  kAustralian = 7,
  kBritish = 9,
  kUsArmy = 10,
  kUsMarines = 11,
  kUsNavy = 12,
};

// An inactive base has its side's number plus 10: 0 becomes 10 and 1 becomes 11.
enum BaseOwner { kAxis = 0, kAllied = 1, kInactiveAxis = 10, kInactiveAllied = 11 };

// Availability: months from January 1942; 222 is sunk.
constexpr int kSunk = 222;
// January 1942 gives 0, November 1942 gives 10 and March 1943 gives (1943 - 1942) * 12 + 3 - 1 =
// 14. A date before 1942 gives a negative number, which Image::byte refuses to store.
constexpr int month(int year, int m) { return (year - 1942) * 12 + m - 1; }

// The scenario opens at 06:20 on 14 August 1942.
constexpr int kDay = 14, kMonth = 8, kYear = 42, kHour = 6, kMinuteCode = 20;

// Weapons 1..20, in order.
enum WeaponNo {
  // Counting starts at 1 because 0 stands in the unused mounts of a class. The order has to match
  // kWeapons, and nothing checks it: a weapon inserted in one list but not the other shifts every
  // later mount to the wrong weapon.
  kBomb250kg = 1,
  kBomb800kg,
  kBomb500lb,
  kBomb1000lb,
  kAerialType4,
  kAerialMk7,
  kTorpedo610,
  kTorpedo533,
  kGun41cm,
  kGun36cm,
  kGun20cm,
  kGun14cm,
  kGun16in,
  kGun8in,
  kGun6in,
  kDp127mm,
  kDp5in,
  kFlak25mm,
  kFlak40mm,
  kDepthCharges,
};

// writeWeapons stores each number in one byte, so each has to lie between 0 and 255.
struct Weapon {
  const char* name;
  int warhead, range, flak, accuracy, type;  // type: 0 bomb .. 6 ASW
};

// Element n - 1 is weapon n: the 610mm Torpedo is at index 6 and kTorpedo610 is 7.
constexpr Weapon kWeapons[] = {
    {"250kg Bomb", 25, 0, 0, 45, 0},      {"800kg AP Bomb", 80, 0, 0, 35, 0},
    {"500lb GP Bomb", 23, 0, 0, 45, 0},   {"1000lb AP Bomb", 45, 0, 0, 40, 0},
    {"Type 4 Aerial", 90, 2, 0, 40, 1},   {"Mk 7 Aerial", 70, 1, 0, 30, 1},
    {"610mm Torpedo", 120, 20, 0, 30, 2}, {"533mm Torpedo", 80, 9, 0, 25, 2},
    {"41cm Gun", 110, 38, 0, 30, 3},      {"36cm Gun", 90, 35, 0, 30, 3},
    {"20cm Gun", 45, 29, 0, 35, 3},       {"14cm Gun", 25, 19, 0, 40, 3},
    {"16in Gun", 115, 37, 0, 32, 3},      {"8in Gun", 44, 28, 0, 36, 3},
    {"6in Gun", 24, 25, 0, 42, 3},        {"12.7cm DP Gun", 18, 16, 8, 40, 4},
    {"5in DP Gun", 20, 17, 10, 45, 4},    {"25mm Flak", 3, 3, 12, 30, 5},
    {"40mm Flak", 5, 4, 16, 35, 5},       {"Depth Charges", 30, 1, 0, 35, 6},
};

// Ship classes 1..21, in order.
enum ClassNo {
  // These are the class numbers kShips uses. They have to follow the order of kClasses, so a new
  // class goes at the end of both lists; put in the middle, it renumbers the classes after it.
  kSeiryuClass = 1,
  kHakuchoClass,
  kGinkakuClass,
  kOmisatoClass,
  kSakuradakeClass,
  kKumotoriClass,
  kHarugasumiClass,
  kTsukikageClass,
  kI901Class,
  kAsahideClass,
  kHighmoorClass,
  kSilverBayClass,
  kNordhavenClass,
  kPortKesselClass,
  kLakemontClass,
  kRavenscroftClass,
  kThistlewoodClass,
  kSpinefinClass,
  kCapeDornClass,
  kKettleCreekClass,
  kKirigamineClass,
};

// The weapon is a WeaponNo. A mount left out of a class's list is zero-initialized to {0, 0}.
struct Mount {
  int weapon, quantity;
};

// The pool is written as a two-byte word and the other numbers as single bytes, so only the pool
// may go above 255.
struct ShipClass {
  const char* name;
  int type, durability, armor, capacity, speed, pool;
  std::array<Mount, 4> mounts;
};

// clang-format off
// name, type, durability, armor, aircraft capacity, speed, number in pool,
// then up to four mounts of {weapon, quantity}.
constexpr ShipClass kClasses[] = {
    {"Seiryu",       CV,   90, 10, 72, 34,  0,
     {{{kDp127mm, 8}, {kFlak25mm, 24}}}},
    {"Hakucho",      CVL,  45,  2, 30, 28,  1,
     {{{kDp127mm, 4}, {kFlak25mm, 12}}}},
    {"Ginkaku",      CVE,  30,  0, 24, 21,  2,
     {{{kDp127mm, 2}, {kFlak25mm, 8}}}},
    {"Omisato",      BB,  200, 90,  3, 26,  0,
     {{{kGun41cm, 8}, {kGun14cm, 12}, {kDp127mm, 8}, {kFlak25mm, 30}}}},
    {"Sakuradake",   CA,   70, 30,  3, 35,  0,
     {{{kGun20cm, 10}, {kTorpedo610, 8}, {kDp127mm, 8}, {kFlak25mm, 16}}}},
    {"Kumotori",     CL,   40, 15,  1, 35,  1,
     {{{kGun14cm, 7}, {kTorpedo610, 8}, {kFlak25mm, 8}}}},
    {"Harugasumi",   DD,   20,  0,  0, 35,  4,
     {{{kDp127mm, 6}, {kTorpedo610, 8}, {kFlak25mm, 4}, {kDepthCharges, 16}}}},
    {"Tsukikage",    DD,   24,  0,  0, 33,  3,
     {{{kDp127mm, 8}, {kTorpedo610, 4}, {kFlak25mm, 10}, {kDepthCharges, 24}}}},
    {"I-901",        SS,   10,  0,  0, 23,  5,
     {{{kTorpedo610, 6}}}},
    {"Asahide Maru", AP,   25,  0,  0, 14,  6,
     {{{kFlak25mm, 4}}}},
    {"Highmoor",     CV,   95, 12, 80, 33,  2,
     {{{kDp5in, 12}, {kFlak40mm, 32}, {kFlak25mm, 30}}}},
    {"Silver Bay",   CVE,  28,  0, 26, 19,  6,
     {{{kDp5in, 1}, {kFlak40mm, 16}}}},
    {"Nordhaven",    BB,  210, 95,  3, 28,  1,
     {{{kGun16in, 9}, {kDp5in, 20}, {kFlak40mm, 48}, {kFlak25mm, 40}}}},
    {"Port Kessel",  CA,   65, 28,  4, 33,  1,
     {{{kGun8in, 9}, {kDp5in, 8}, {kFlak40mm, 16}, {kFlak25mm, 20}}}},
    {"Lakemont",     CL,   45, 18,  2, 33,  2,
     {{{kGun6in, 15}, {kDp5in, 8}, {kFlak40mm, 16}, {kFlak25mm, 12}}}},
    {"Ravenscroft",  DD,   20,  0,  0, 36,  8,
     {{{kDp5in, 5}, {kTorpedo533, 10}, {kFlak40mm, 4}, {kDepthCharges, 24}}}},
    {"Thistlewood",  DE,   14,  0,  0, 24, 10,
     {{{kDp5in, 3}, {kTorpedo533, 3}, {kFlak40mm, 2}, {kDepthCharges, 40}}}},
    {"Spinefin",     SS,   10,  0,  0, 21,  6,
     {{{kTorpedo533, 10}, {kDp5in, 1}}}},
    {"Cape Dorn",    AP,   30,  0,  0, 16,  5,
     {{{kFlak40mm, 4}}}},
    {"Kettle Creek", AO,   30,  0,  0, 18,  3,
     {{{kDp5in, 1}, {kFlak40mm, 4}}}},
    {"Kirigamine",   BB,  170, 75,  3, 25,  0,
     {{{kGun36cm, 12}, {kGun14cm, 14}, {kDp127mm, 8}, {kFlak25mm, 20}}}},
};
// clang-format on

// Aircraft types 1..15, in order.
enum AircraftNo {
  // The numbers air units use for their aircraft; they follow the order of kAircraft.
  kKazetora = 1,
  kSuzume,
  kKomadori,
  kUmitaka,
  kRaicho,
  kKumotaka,
  kUmiwashi,
  kGale,
  kKestrel,
  kPetrel,
  kTern,
  kWarden,
  kAtlas,
  kDrover,
  kHeron,
};

// The numbers are each stored in one byte, so a value above 255 makes scenarioBytes throw.
struct Aircraft {
  const char* name;  // at most 13 characters
  int role, maneuver, guns, bombLoad, range, durability, delayWeeks, cost;
};

// Element n - 1 is the aircraft with number n, so P-71 Kestrel at index 8 is kKestrel, 9.
constexpr Aircraft kAircraft[] = {
    {"A8M Kazetora", 0, 52, 10, 2, 18, 8, 2, 30},   {"Ki-131 Suzume", 1, 40, 8, 25, 12, 10, 3, 35},
    {"D5Y Komadori", 2, 26, 4, 50, 14, 12, 4, 40},  {"B8N Umitaka", 3, 20, 3, 80, 16, 12, 4, 45},
    {"Ki-137 Raicho", 4, 18, 6, 90, 15, 18, 6, 60}, {"G7K Kumotaka", 5, 10, 8, 160, 30, 26, 8, 110},
    {"H9K Umiwashi", 7, 8, 6, 40, 45, 30, 10, 120}, {"F7B Gale", 0, 46, 14, 4, 14, 14, 2, 35},
    {"P-71 Kestrel", 1, 38, 12, 30, 10, 15, 3, 40}, {"SB3T Petrel", 2, 24, 5, 55, 12, 16, 3, 42},
    {"TB4F Tern", 3, 20, 5, 80, 12, 18, 4, 48},     {"B-33 Warden", 4, 20, 10, 100, 16, 22, 5, 70},
    {"B-38 Atlas", 5, 12, 14, 180, 28, 36, 8, 130}, {"C-59 Drover", 6, 6, 0, 60, 26, 20, 4, 50},
    {"PB5C Heron", 7, 8, 8, 40, 40, 28, 6, 90},
};

// Bases 1..12, in order.
enum BaseNo {
  // Task forces name their home and target by these numbers, and land-based air units their field.
  // They follow the order of kBases.
  kKagura = 1,
  kTakeshiro,
  kShiomura,
  kPalumai,
  kVanoka,
  kKorotau,
  kNukavela,
  kPortAldwin,
  kFortMercer,
  kHalcyon,
  kIlimoa,
  kCapeDunmore,
};

// The wanted position is only a request. The cell the base really gets is kept in Campaign::bases,
// and that is what the scenario records. Fuel is a two-byte word in the file, which is why it can
// exceed 255.
struct Base {
  const char* name;
  int owner, capacity, fuel, damage;
  int wantX, wantY;  // where it should be; the map puts it on the nearest fitting cell
  bool port;         // a port needs a coast cell, an airfield any land cell
};

// The order matters twice: it gives the base numbers, and it decides which base takes a cell first
// when two would settle on the same one.
constexpr Base kBases[] = {
    {"Kagura", kAxis, 120, 24000, 0, 20, 22, true},
    {"Takeshiro", kAxis, 150, 18000, 0, 12, 12, false},
    {"Shiomura", kAxis, 60, 6000, 5, 25, 27, true},
    {"Palumai", kAxis, 90, 9000, 12, 48, 24, true},
    {"Vanoka Atoll", kAxis, 40, 3000, 0, 63, 16, false},
    {"Korotau", kInactiveAxis, 30, 0, 0, 41, 43, true},
    {"Nukavela", kAllied, 80, 7000, 25, 57, 40, true},
    {"Port Aldwin", kAllied, 120, 30000, 0, 68, 58, true},
    {"Fort Mercer", kAllied, 160, 20000, 0, 84, 68, false},
    {"Halcyon Atoll", kAllied, 50, 4000, 0, 89, 20, false},
    {"Ilimoa", kInactiveAllied, 30, 1500, 0, 76, 33, true},
    {"Cape Dunmore", kAllied, 70, 8000, 0, 50, 61, true},
};

// The number is also the record's slot in the file, so the table may skip numbers. Ships join a
// task force by naming this number in their own row.
struct TaskForce {
  int number;  // 1..49 Axis, 51..99 Allied
  int home, target, mission, movement, direction;
  int wantX, wantY;  // the map puts it on the nearest open-sea cell
};

// Missions: 1 air, 2 surface, 3 bombardment, 4 transport 1, 5 transport 2,
// 6 replenishment. Directions: 0 NE, 1 E, 2 SE, 3 SW, 4 W, 5 NW.
constexpr TaskForce kTaskForces[] = {
    {1, kKagura, kNukavela, 1, 4, 2, 38, 30},      {2, kPalumai, kNukavela, 3, 2, 2, 52, 33},
    {3, kPalumai, kKorotau, 4, 0, 3, 45, 31},      {51, kPortAldwin, kPalumai, 1, 3, 5, 68, 47},
    {52, kPortAldwin, kNukavela, 2, 1, 5, 62, 50}, {53, kCapeDunmore, kNukavela, 5, 0, 0, 54, 54},
    {54, kPortAldwin, kHalcyon, 6, 2, 0, 80, 42},
};

// Ship numbers that other records name. Carriers come first: the air unit
// editor offers only ships 1 to 49 as carriers.
enum ShipNo {
  // Only the ships that air units fly from are listed. The numbers are positions in kShips,
  // counted from 1, and the static_assert after that table checks them.
  kSeiryu = 1,
  kKinkaku = 2,
  kGinkaku = 4,
  kHighmoor = 31,
  kStormreach = 32,
  kSilverBay = 33
};

// A task force of 0 means the ship sails in none. In ammo, 49 stands for 4 torpedo and 9 gun
// salvoes. Availability is a month() number or kSunk, and 0, January 1942, lies before the
// scenario opens.
struct Ship {
  const char* name;
  int cls, taskForce, nationality;
  int damage, fuel, ammo, available, fire, cargo;  // ammo: tens torpedo, units gun salvoes
};

// Ships 1..60, in order. A task force's first ship is its flagship.
constexpr Ship kShips[] = {
    // Axis
    {"Seiryu", kSeiryuClass, 1, kJapaneseNavy, 0, 230, 9, 0, 0, 0},
    {"Kinkaku", kSeiryuClass, 1, kJapaneseNavy, 0, 220, 9, 0, 0, 0},
    {"Hakucho", kHakuchoClass, 0, kJapaneseNavy, 0, 250, 9, month(1942, 11), 0, 0},
    {"Ginkaku", kGinkakuClass, 3, kJapaneseNavy, 0, 180, 9, 0, 0, 0},
    {"Omisato", kOmisatoClass, 1, kJapaneseNavy, 0, 240, 9, 0, 0, 0},
    {"Kirigamine", kKirigamineClass, 2, kJapaneseNavy, 0, 210, 9, 0, 0, 0},
    {"Tenshiro", kKirigamineClass, 0, kJapaneseNavy, 0, 0, 0, kSunk, 0, 0},
    {"Sakuradake", kSakuradakeClass, 1, kJapaneseNavy, 0, 200, 49, 0, 0, 0},
    {"Hiragiyama", kSakuradakeClass, 2, kJapaneseNavy, 10, 190, 49, 0, 0, 0},
    {"Kasumidake", kSakuradakeClass, 0, kJapaneseNavy, 40, 120, 29, 0, 2, 0},
    {"Kumotori", kKumotoriClass, 1, kJapaneseNavy, 0, 200, 29, 0, 0, 0},
    {"Nanatsuiwa", kKumotoriClass, 3, kJapaneseNavy, 0, 180, 29, 0, 0, 0},
    {"Harugasumi", kHarugasumiClass, 1, kJapaneseNavy, 0, 160, 29, 0, 0, 0},
    {"Natsugasumi", kHarugasumiClass, 1, kJapaneseNavy, 0, 150, 29, 0, 0, 0},
    {"Akigasumi", kHarugasumiClass, 1, kJapaneseNavy, 0, 155, 29, 0, 0, 0},
    {"Fuyugasumi", kHarugasumiClass, 2, kJapaneseNavy, 0, 170, 29, 0, 0, 0},
    {"Asagasumi", kHarugasumiClass, 2, kJapaneseNavy, 0, 165, 29, 0, 0, 0},
    {"Yoigasumi", kHarugasumiClass, 3, kJapaneseNavy, 0, 140, 29, 0, 0, 0},
    {"Tsukikage", kTsukikageClass, 1, kJapaneseNavy, 0, 170, 19, 0, 0, 0},
    {"Hoshikage", kTsukikageClass, 3, kJapaneseNavy, 0, 160, 19, 0, 0, 0},
    {"Kumokage", kTsukikageClass, 0, kJapaneseNavy, 0, 200, 19, month(1943, 1), 0, 0},
    {"Nijikage", kTsukikageClass, 0, kJapaneseNavy, 0, 0, 0, kSunk, 0, 0},
    {"I-901", kI901Class, 0, kJapaneseNavy, 0, 150, 60, 0, 0, 0},
    {"I-902", kI901Class, 0, kJapaneseNavy, 0, 140, 60, 0, 0, 0},
    {"I-903", kI901Class, 0, kJapaneseNavy, 0, 150, 60, month(1942, 10), 0, 0},
    {"Asahide Maru", kAsahideClass, 3, kJapaneseNavy, 0, 120, 2, 0, 0, 180},
    {"Hoshimori Maru", kAsahideClass, 3, kJapaneseNavy, 0, 110, 2, 0, 0, 160},
    {"Kuromatsu Maru", kAsahideClass, 3, kJapaneseArmy, 0, 115, 2, 0, 0, 200},
    {"Tamagawa Maru", kAsahideClass, 0, kJapaneseArmy, 0, 90, 2, 0, 0, 120},
    {"Kogetsu Maru", kAsahideClass, 0, kJapaneseArmy, 0, 0, 0, kSunk, 0, 0},
    // Allied
    {"Highmoor", kHighmoorClass, 51, kUsNavy, 0, 240, 9, 0, 0, 0},
    {"Stormreach", kHighmoorClass, 51, kUsNavy, 0, 235, 9, 0, 0, 0},
    {"Silver Bay", kSilverBayClass, 53, kUsNavy, 0, 200, 9, 0, 0, 0},
    {"Lantern Bay", kSilverBayClass, 0, kUsNavy, 0, 250, 9, month(1942, 12), 0, 0},
    {"Nordhaven", kNordhavenClass, 52, kUsNavy, 0, 240, 9, 0, 0, 0},
    {"Westmarch", kNordhavenClass, 0, kUsNavy, 60, 100, 5, 0, 5, 0},
    {"Port Kessel", kPortKesselClass, 51, kUsNavy, 0, 210, 9, 0, 0, 0},
    {"Corindi", kPortKesselClass, 52, kAustralian, 0, 200, 9, 0, 0, 0},
    {"Lakemont", kLakemontClass, 51, kUsNavy, 0, 200, 9, 0, 0, 0},
    {"Ashcombe", kLakemontClass, 52, kBritish, 0, 190, 9, 0, 0, 0},
    {"Van Oosterwijk", kLakemontClass, 0, kDutch, 0, 0, 0, kSunk, 0, 0},
    {"Ravenscroft", kRavenscroftClass, 51, kUsNavy, 0, 170, 29, 0, 0, 0},
    {"Marchbanks", kRavenscroftClass, 51, kUsNavy, 0, 165, 29, 0, 0, 0},
    {"Quenby", kRavenscroftClass, 51, kUsNavy, 0, 160, 29, 0, 0, 0},
    {"Hollowell", kRavenscroftClass, 52, kUsNavy, 5, 150, 29, 0, 0, 0},
    {"Fennimore", kRavenscroftClass, 52, kUsNavy, 0, 170, 29, 0, 0, 0},
    {"Brackwater", kRavenscroftClass, 0, kUsNavy, 0, 200, 29, month(1942, 10), 0, 0},
    {"Lindenhout", kRavenscroftClass, 0, kDutch, 0, 130, 19, 0, 0, 0},
    {"Thistlewood", kThistlewoodClass, 53, kUsNavy, 0, 150, 19, 0, 0, 0},
    {"Winterbourne", kThistlewoodClass, 53, kBritish, 0, 145, 19, 0, 0, 0},
    {"Yallambee", kThistlewoodClass, 54, kAustralian, 0, 150, 19, 0, 0, 0},
    {"Castellane", kThistlewoodClass, 0, kUsNavy, 0, 200, 19, month(1943, 3), 0, 0},
    {"Spinefin", kSpinefinClass, 0, kUsNavy, 0, 160, 81, 0, 0, 0},
    {"Grey Lancet", kSpinefinClass, 0, kUsNavy, 0, 150, 81, 0, 0, 0},
    {"Seawold", kSpinefinClass, 0, kUsNavy, 0, 0, 0, kSunk, 0, 0},
    {"Cape Dorn", kCapeDornClass, 53, kUsNavy, 0, 140, 2, 0, 0, 190},
    {"Cape Ardent", kCapeDornClass, 53, kUsNavy, 0, 135, 2, 0, 0, 170},
    {"Cape Vellum", kCapeDornClass, 0, kUsNavy, 0, 200, 2, month(1942, 11), 0, 150},
    {"Kettle Creek", kKettleCreekClass, 54, kUsNavy, 0, 250, 2, 0, 0, 200},
    {"Mill Creek", kKettleCreekClass, 0, kUsNavy, 0, 250, 2, 0, 0, 200},
};

// Takes a ship number from 1. In a static_assert, a number outside the table reads past the array,
// which is not a constant expression, so it stops the build too.
constexpr bool shipIs(int number, std::string_view name) {
  return std::string_view(kShips[number - 1].name) == name;
}
// A ship inserted or moved above a carrier would leave that carrier's air units on another ship,
// so the build fails instead.
static_assert(shipIs(kSeiryu, "Seiryu") && shipIs(kKinkaku, "Kinkaku") &&
                  shipIs(kGinkaku, "Ginkaku") && shipIs(kHighmoor, "Highmoor") &&
                  shipIs(kStormreach, "Stormreach") && shipIs(kSilverBay, "Silver Bay"),
              "the carrier numbers follow the ship table");

// The same number means different things by onCarrier: 4 is Ginkaku on a carrier and Palumai on
// land. writeAirUnits keeps them apart in the file by adding 100 for carriers.
struct AirUnit {
  const char* name;
  int aircraft;
  bool onCarrier;
  int where;  // a ship number on a carrier, else a base number
  int experience, damaged, ready, nationality;
};

// Unit numbers are positions in this table from 1. The grouping by side and by carrier or land is
// only for reading, as each row states its own place and nationality.
constexpr AirUnit kAirUnits[] = {
    // Axis carrier groups
    {"Seiryu Fighters", kKazetora, true, kSeiryu, 105, 0, 24, kJapaneseNavy},
    {"Seiryu Bombers", kKomadori, true, kSeiryu, 100, 1, 17, kJapaneseNavy},
    {"Seiryu Torpedo", kUmitaka, true, kSeiryu, 102, 0, 18, kJapaneseNavy},
    {"Kinkaku Ftr", kKazetora, true, kKinkaku, 95, 3, 21, kJapaneseNavy},
    {"Kinkaku Bomber", kKomadori, true, kKinkaku, 92, 0, 18, kJapaneseNavy},
    {"Kinkaku Torpedo", kUmitaka, true, kKinkaku, 94, 2, 16, kJapaneseNavy},
    {"Ginkaku Fighter", kKazetora, true, kGinkaku, 60, 0, 12, kJapaneseNavy},
    {"Ginkaku Torpedo", kUmitaka, true, kGinkaku, 58, 0, 9, kJapaneseNavy},
    // Axis land groups
    {"714 Ku Fighter", kKazetora, false, kPalumai, 70, 3, 24, kJapaneseNavy},
    {"714 Ku Bomber", kKumotaka, false, kPalumai, 65, 2, 16, kJapaneseNavy},
    {"718 Ku Fighter", kKazetora, false, kVanoka, 60, 0, 12, kJapaneseNavy},
    {"718 Ku Patrol", kUmiwashi, false, kVanoka, 55, 0, 6, kJapaneseNavy},
    {"722 Ku Bomber", kKumotaka, false, kTakeshiro, 80, 0, 27, kJapaneseNavy},
    {"722 Ku Torpedo", kUmitaka, false, kTakeshiro, 75, 1, 17, kJapaneseNavy},
    {"730 Ku Fighter", kKazetora, false, kKagura, 72, 0, 30, kJapaneseNavy},
    {"736 Ku Patrol", kUmiwashi, false, kKagura, 66, 0, 9, kJapaneseNavy},
    {"Sentai 91", kSuzume, false, kTakeshiro, 64, 2, 22, kJapaneseArmy},
    {"Sentai 93", kRaicho, false, kTakeshiro, 62, 0, 20, kJapaneseArmy},
    {"Sentai 95", kSuzume, false, kShiomura, 58, 0, 18, kJapaneseArmy},
    {"Sentai 97", kRaicho, false, kPalumai, 60, 4, 12, kJapaneseArmy},
    // Allied carrier groups
    {"Highmoor VF", kGale, true, kHighmoor, 70, 1, 27, kUsNavy},
    {"Highmoor VB", kPetrel, true, kHighmoor, 66, 2, 24, kUsNavy},
    {"Highmoor VT", kTern, true, kHighmoor, 62, 0, 15, kUsNavy},
    {"Stormreach VF", kGale, true, kStormreach, 55, 0, 26, kUsNavy},
    {"Stormreach VB", kPetrel, true, kStormreach, 52, 0, 24, kUsNavy},
    {"Stormreach VT", kTern, true, kStormreach, 50, 1, 13, kUsNavy},
    {"Silver Bay VF", kGale, true, kSilverBay, 40, 0, 12, kUsNavy},
    {"Silver Bay VT", kTern, true, kSilverBay, 38, 0, 10, kUsNavy},
    // Allied land groups
    {"VMF-433", kGale, false, kNukavela, 50, 2, 16, kUsMarines},
    {"VMSB-437", kPetrel, false, kNukavela, 48, 0, 14, kUsMarines},
    {"27 Sqn RAAF", kKestrel, false, kNukavela, 45, 1, 11, kAustralian},
    {"612th FS", kKestrel, false, kFortMercer, 44, 3, 22, kUsArmy},
    {"614th FS", kKestrel, false, kFortMercer, 40, 0, 22, kUsArmy},
    {"88th BS", kWarden, false, kFortMercer, 46, 1, 15, kUsArmy},
    {"91st BG", kAtlas, false, kFortMercer, 52, 2, 10, kUsArmy},
    {"47th TCS", kDrover, false, kPortAldwin, 42, 0, 14, kUsArmy},
    {"VP-63", kHeron, false, kPortAldwin, 54, 0, 12, kUsNavy},
    {"VP-68", kHeron, false, kHalcyon, 50, 1, 5, kUsNavy},
    {"41 Sqn RAF", kGale, false, kCapeDunmore, 56, 0, 16, kBritish},
    {"320 Sqn MLD", kWarden, false, kCapeDunmore, 47, 0, 10, kDutch},
};

// ---------------------------------------------------------------------------
// The map. Islands are ellipses roughened by a smooth noise; everything is
// integer arithmetic so that every machine makes the same bytes.

struct Island {
  // The centre and the half-widths along x and y, in cells. Both half-widths have to be above 0:
  // with one at 0, both sides of the test in landAt can become 0 and make a whole line of cells
  // land.
  int cx, cy, rx, ry;
};

// Overlapping ellipses join into one land mass, because landAt asks only whether some island
// covers the cell. The order has no effect on the result.
constexpr Island kIslands[] = {
    {17, 14, 14, 10},                  // Kiyoshima, the Axis home island
    {36, 7, 5, 3},    {26, 28, 6, 4},  // Shiomura
    {48, 23, 5, 4},                    // Palumai
    {63, 16, 3, 3},                    // Vanoka Atoll
    {41, 44, 5, 3},                    // Korotau
    {57, 42, 7, 4},                    // Nukavela
    {76, 33, 4, 3},                    // Ilimoa
    {89, 20, 3, 3},                    // Halcyon Atoll
    {82, 72, 21, 10},                  // the Caldrian mainland
    {52, 67, 8, 6},   {67, 61, 6, 4},  // its western capes
    {8, 52, 2, 2},    {30, 58, 3, 2}, {71, 7, 3, 2}, {95, 47, 3, 2}, {14, 36, 3, 2},
};

// A cell's index in the map is y * kW + x, row by row. Every grid below uses the same index.
constexpr int kW = L::kMapWidth;
constexpr int kH = L::kMapHeight;

// Hashes a cell into 32 scrambled bits that are the same on every run. The products wrap, which is
// well defined for unsigned numbers. Different salts give unrelated values for the same cell: 7
// feeds the coastline, 11 the terrain mix and 13 the volcanoes. Changing a constant here redraws
// the map and can move bases and task forces.
std::uint32_t mix(std::uint32_t x, std::uint32_t y, std::uint32_t salt) {
  std::uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ salt * 0xCB1AB31Fu;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// A smooth noise from -24 to 24: random values on a lattice of 6 cells,
// blended between them.
int roughness(int x, int y) {
  // The lattice spacing. A larger step gives broader, gentler bays and capes, a smaller one a more
  // ragged coast.
  constexpr int kStep = 6;
  const int gx = x / kStep, gy = y / kStep;
  const int fx = x % kStep, fy = y % kStep;
  // The remainder runs from 0 to 48, so a lattice value runs from -24 to 24. It depends only on
  // the lattice point, so neighbouring squares share their corner values and the noise has no
  // seams.
  auto at = [](int i, int j) { return static_cast<int>(mix(i, j, 7) % 49) - 24; };
  const int top = at(gx, gy) * (kStep - fx) + at(gx + 1, gy) * fx;
  const int bottom = at(gx, gy + 1) * (kStep - fx) + at(gx + 1, gy + 1) * fx;
  // The four corner weights add up to 36, which keeps the result within -24 to 24. For example,
  // with top corners 12 and -6, bottom corners 0 and 24, fx = 2 and fy = 3, top is 12 * 4 - 6 * 2
  // = 36, bottom is 24 * 2 = 48, and the result is (36 * 3 + 48 * 3) / 36 = 7.
  return (top * (kStep - fy) + bottom * fy) / (kStep * kStep);
}

// Land is decided from the island table alone, without looking at the map, so it can be asked
// before any terrain is drawn.
bool landAt(int x, int y) {
  for (const Island& is : kIslands) {
    const long dx = x - is.cx, dy = y - is.cy;
    const long rx2 = long{is.rx} * is.rx, ry2 = long{is.ry} * is.ry;
    // This is the ellipse test dx²/rx² + dy²/ry² <= 1 + roughness/64, multiplied out so that no
    // division or floating point is needed. For the island {8, 52, 2, 2}, a cell 2 to the right of
    // the centre gives 16 * 64 <= 16 * (64 + roughness), so it is land when the roughness is 0 or
    // more. The factor stays between 40 and 88, so an island's centre is always land.
    if ((dx * dx * ry2 + dy * dy * rx2) * 64 <= rx2 * ry2 * (64 + roughness(x, y))) return true;
  }
  return false;
}

struct Cell {
  int x, y;
};

// The map and the cells chosen on it, passed along while they are filled in. The two arrays run
// parallel to kBases and kTaskForces: index i is base i + 1, but for task forces it is the row,
// not the task force's number.
struct Campaign {
  Bytes map = Bytes(L::kMapSize, terrain::kOcean);
  std::array<Cell, std::size(kBases)> bases{};
  std::array<Cell, std::size(kTaskForces)> taskForces{};

  // Does no bounds check, so callers keep x and y on the map, as onCoast does before it asks.
  std::uint8_t& at(int x, int y) { return map[static_cast<std::size_t>(y * kW + x)]; }
};

// For each cell, how many steps (8 ways) to the nearest cell for which
// `source` is true; 0 on such cells.
std::vector<int> stepsTo(const std::vector<bool>& source) {
  // -1 marks a cell not reached yet. If no source cell is true, the queue starts empty and every
  // cell keeps -1.
  std::vector<int> steps(source.size(), -1);
  std::deque<int> queue;
  // All the source cells start in the queue together, so the search spreads from them at once and
  // each cell gets the distance to whichever is nearest.
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i]) {
      steps[i] = 0;
      queue.push_back(static_cast<int>(i));
    }
  }
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    const int x = i % kW, y = i / kW;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = x + dx, ny = y + dy;
        // Without the edge check, a step right from the last column would land on the first cell
        // of the next row.
        if (nx < 0 || ny < 0 || nx >= kW || ny >= kH) continue;
        const int n = ny * kW + nx;
        // The queue hands out cells in order of distance, so the first visit is by a shortest path
        // and later ones are ignored. The cell itself, at dx = dy = 0, already has its steps and
        // is skipped here too.
        if (steps[n] < 0) {
          steps[n] = steps[i] + 1;
          queue.push_back(n);
        }
      }
    }
  }
  return steps;
}

// Works in two passes, because the terrain of a cell depends on its distance to the coast and that
// needs land and sea known for the whole map first. The edge of the map does not count as sea, so
// land running off it can still be high ground.
void drawTerrain(Campaign& c) {
  std::vector<bool> land(L::kMapSize), sea(L::kMapSize);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      land[y * kW + x] = landAt(x, y);
      sea[y * kW + x] = !land[y * kW + x];
    }
  }
  const std::vector<int> toSea = stepsTo(sea);
  const std::vector<int> toLand = stepsTo(land);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) {
      const int i = y * kW + x;
      // From 0 to 7, so each step in the comparisons below is one eighth of the cells.
      const std::uint32_t r = mix(x, y, 11) % 8;
      std::uint8_t code;
      if (!land[i]) {
        // Sea within two steps of land is shallow, with about one cell in eight a reef. Everything
        // farther out is ocean.
        code = toLand[i] > 2 ? terrain::kOcean : r == 0 ? terrain::kReef : terrain::kShallows;
      } else if (toSea[i] == 1) {
        // About five eighths of the shore is beach, two eighths mangrove and one eighth cliffs: r
        // of 0 to 4, 5 to 6, and 7.
        code = r < 5 ? terrain::kBeach : r < 7 ? terrain::kMangrove : terrain::kCliffs;
      } else if (toSea[i] == 2) {
        // Six eighths lowland, the rest swamp. From the third step inland the terrain follows from
        // the distance alone, until the peaks.
        code = r < 6 ? terrain::kLowland : terrain::kSwamp;
      } else if (toSea[i] <= 4) {
        code = terrain::kJungle;
      } else if (toSea[i] <= 6) {
        code = terrain::kHills;
      } else {
        // Scattered peaks in the high ground, not a plateau of them.
        code = toSea[i] >= 8 && mix(x, y, 13) % 9 == 0 ? terrain::kVolcano : terrain::kMountains;
      }
      c.at(x, y) = code;
    }
  }
}

// Relies on the terrain codes being numbered with the sea codes below kFirstLand.
bool isSea(std::uint8_t code) { return code < terrain::kFirstLand; }

// True if the cell or one of its eight neighbours is sea, so a diagonal touch is enough. A sea
// cell would count as coast as well, which is why the base placement rules those out first.
// Neighbours off the map are ignored.
bool onCoast(Campaign& c, int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      const int nx = x + dx, ny = y + dy;
      if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && isSea(c.at(nx, ny))) return true;
    }
  }
  return false;
}

// The cell nearest to (x, y) that `fits`; the first in file order on a tie.
template <typename Fits>
Cell nearest(int x, int y, Fits fits) {
  // An x of -1 stands for no cell found yet and is tested after the search.
  Cell best{-1, -1};
  long bestDistance = -1;
  for (int cy = 0; cy < kH; ++cy) {
    for (int cx = 0; cx < kW; ++cx) {
      if (!fits(cx, cy)) continue;
      // The squared distance orders cells just as the true one does and stays in integers.
      const long d = long{cx - x} * (cx - x) + long{cy - y} * (cy - y);
      // The strict comparison keeps the earlier cell on a tie. With <= the last one would win, and
      // places on the map would shift.
      if (bestDistance < 0 || d < bestDistance) {
        bestDistance = d;
        best = {cx, cy};
      }
    }
  }
  // Reached only when no cell on the whole map passes, which means the tables ask for something
  // the terrain cannot give. Callers can therefore use the result without checking it.
  if (best.x < 0) throw std::logic_error("demo map: no cell fits");
  return best;
}

// Needs the terrain already drawn, since it chooses cells by their codes. Each choice takes
// account of the earlier ones, so the result depends on table order.
void placeBasesAndTaskForces(Campaign& c) {
  for (std::size_t i = 0; i < std::size(kBases); ++i) {
    const Base& b = kBases[i];
    const Cell cell = nearest(b.wantX, b.wantY, [&](int x, int y) {
      const std::uint8_t code = c.at(x, y);
      // A cell that already holds a port or an airfield is refused, so no two bases share one.
      if (isSea(code) || code == terrain::kPort || code == terrain::kAirfield) return false;
      // An airfield is kept off the coast, not merely allowed inland, so on a small island it
      // needs a cell with land on all eight sides.
      return b.port ? onCoast(c, x, y) : !onCoast(c, x, y);
    });
    // The base is marked on the map at once, because the search for the next base reads this code
    // to see that the cell is taken.
    c.at(cell.x, cell.y) = b.port ? terrain::kPort : terrain::kAirfield;
    c.bases[i] = cell;
  }
  for (std::size_t i = 0; i < std::size(kTaskForces); ++i) {
    const TaskForce& t = kTaskForces[i];
    // Open water only, and never on the first row or column: a task force's
    // position starts at 1.
    c.taskForces[i] = nearest(t.wantX, t.wantY, [&](int x, int y) {
      if (x < 1 || y < 1) return false;
      const std::uint8_t code = c.at(x, y);
      // Reefs are sea too, but a task force may not start on one.
      if (code != terrain::kOcean && code != terrain::kShallows) return false;
      // Looks only at the task forces placed so far. The later entries are still {0, 0} and mean
      // nothing yet.
      for (std::size_t j = 0; j < i; ++j) {
        if (c.taskForces[j].x == x && c.taskForces[j].y == y) return false;
      }
      return true;
    });
  }
}

// The order is fixed: placing bases first would have their marks overwritten by the terrain.
Campaign makeCampaign() {
  Campaign c;
  drawTerrain(c);
  placeBasesAndTaskForces(c);
  return c;
}

// ---------------------------------------------------------------------------
// The scenario file, written field by field the way the editors write.

class Image {
 public:
  // A value that does not fit is an error in the tables, so it throws instead of being cut to its
  // low eight bits. An offset beyond the file throws from at().
  void byte(std::uint32_t offset, int value) {
    if (value < 0 || value > 255) throw std::logic_error("demo: byte out of range");
    bytes_.at(offset) = static_cast<std::uint8_t>(value);
  }
  // The low byte goes first: 24000 is 0x5DC0 and is stored as C0, 5D. Only the low 16 bits are
  // kept and there is no range check here, so the tables have to keep such values between 0 and
  // 65535.
  void word(std::uint32_t offset, int value) {
    bytes_.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
    bytes_.at(offset + 1) = static_cast<std::uint8_t>((value >> 8) & 0xFF);
  }
  // A name shorter than its slot gets its terminator; one that fills the
  // slot has none. `longest` is what the region's editor lets one type.
  void name(std::uint32_t offset, std::string_view text, int slot, int longest) {
    if (text.empty() || static_cast<int>(text.size()) > longest) {
      throw std::logic_error("demo: name does not fit: " + std::string(text));
    }
    // Copies only the characters. The rest of the slot keeps what it held, which is zeros on a
    // first write.
    for (std::size_t i = 0; i < text.size(); ++i) bytes_.at(offset + i) = text[i];
    if (static_cast<int>(text.size()) < slot) bytes_.at(offset + text.size()) = 0;
  }
  // Moves the buffer out and leaves the image empty, so it has to be the last call; a later write
  // would throw from at().
  Bytes take() { return std::move(bytes_); }

 private:
  // Starts as zeros, so whatever no function writes, such as record 0 and the records past the end
  // of a table, is zero in the file. The round brackets matter: with braces the two numbers would
  // be read as two elements.
  Bytes bytes_ = Bytes(L::kScenarioSize, 0);
};

// Records are numbered from 1 while the table starts at 0, hence n - 1 on one side and n on the
// other. The file keeps one array per field, not one block per weapon, so each field has its own
// start plus n. The other write functions work the same way.
void writeWeapons(Image& f) {
  for (std::uint32_t n = 1; n <= std::size(kWeapons); ++n) {
    const Weapon& w = kWeapons[n - 1];
    f.name(L::kWeaponName + L::kWeaponNameWidth * n, w.name, L::kWeaponNameWidth,
           L::kWeaponNameWidth);
    f.byte(L::kWeaponWarhead + n, w.warhead);
    f.byte(L::kWeaponRange + n, w.range);
    f.byte(L::kWeaponFlak + n, w.flak);
    f.byte(L::kWeaponAccuracy + n, w.accuracy);
    f.byte(L::kWeaponType + n, w.type);
  }
}

void writeClasses(Image& f) {
  for (std::uint32_t n = 1; n <= std::size(kClasses); ++n) {
    const ShipClass& k = kClasses[n - 1];
    f.name(L::kClassName + L::kClassNameWidth * n, k.name, L::kClassNameWidth, L::kClassNameWidth);
    f.byte(L::kClassType + n, k.type);
    for (std::uint32_t m = 0; m < L::kClassMounts; ++m) {
      // Mounts lie together by class: class 1, Seiryu, stores weapons 16, 18, 0, 0 here and
      // quantities 8, 24, 0, 0 in the next array. The unused mounts are written as zeros.
      f.byte(L::kClassWeapon + L::kClassMounts * n + m, k.mounts[m].weapon);
      f.byte(L::kClassWeaponQty + L::kClassMounts * n + m, k.mounts[m].quantity);
    }
    f.byte(L::kClassDurability + n, k.durability);
    f.byte(L::kClassArmor + n, k.armor);
    f.byte(L::kClassCapacity + n, k.capacity);
    f.byte(L::kClassSpeed + n, k.speed);
    // A word takes two bytes, so the record number is doubled.
    f.word(L::kClassPool + 2 * n, k.pool);
  }
}

void writeAircraft(Image& f) {
  for (std::uint32_t n = 1; n <= std::size(kAircraft); ++n) {
    const Aircraft& a = kAircraft[n - 1];
    // The aircraft editor keeps 13 characters and always ends the name.
    f.name(L::kAircraftName + L::kAircraftNameWidth * n, a.name, L::kAircraftNameWidth,
           L::kAircraftNameWidth - 1);
    f.byte(L::kAircraftRole + n, a.role);
    f.byte(L::kAircraftManeuver + n, a.maneuver);
    f.byte(L::kAircraftGuns + n, a.guns);
    f.byte(L::kAircraftBombLoad + n, a.bombLoad);
    f.byte(L::kAircraftRange + n, a.range);
    f.byte(L::kAircraftDurability + n, a.durability);
    f.byte(L::kAircraftDelay + n, a.delayWeeks);
    f.byte(L::kAircraftCost + n, a.cost);
  }
}

void writeShips(Image& f) {
  for (std::uint32_t n = 1; n <= std::size(kShips); ++n) {
    const Ship& s = kShips[n - 1];
    f.name(L::kShipName + L::kShipNameWidth * n, s.name, L::kShipNameWidth, L::kShipNameWidth);
    f.byte(L::kShipClass + n, s.cls);
    f.byte(L::kShipCargo + n, s.cargo);
    f.byte(L::kShipDamage + n, s.damage);
    // The file holds the task force number plus 50, with 0 kept for none: task force 1 is stored
    // as 51 and task force 51 as 101.
    f.byte(L::kShipTaskForce + n, s.taskForce == 0 ? 0 : s.taskForce + 50);
    f.byte(L::kShipNationality + n, s.nationality);
    f.byte(L::kShipFuel + n, s.fuel);
    f.byte(L::kShipAmmunition + n, s.ammo);
    f.byte(L::kShipAvailable + n, s.available);
    f.byte(L::kShipFireLevel + n, s.fire);
  }
}

void writeBases(Image& f, const Campaign& c) {
  for (std::uint32_t n = 1; n <= std::size(kBases); ++n) {
    const Base& b = kBases[n - 1];
    f.name(L::kBaseName + L::kBaseNameWidth * n, b.name, L::kBaseNameWidth, L::kBaseNameWidth);
    f.byte(L::kBaseOwner + n, b.owner);
    f.byte(L::kBaseCapacity + n, b.capacity);
    f.word(L::kBaseFuel + 2 * n, b.fuel);
    f.byte(L::kBaseDamage + n, b.damage);
    // The position comes from the campaign, not from the wanted place in kBases, so it matches the
    // port or airfield drawn on the map.
    f.byte(L::kBasePositionX + n, c.bases[n - 1].x);
    f.byte(L::kBasePositionY + n, c.bases[n - 1].y);
  }
}

void writeTaskForces(Image& f, const Campaign& c) {
  for (std::size_t i = 0; i < std::size(kTaskForces); ++i) {
    const TaskForce& t = kTaskForces[i];
    // The slot is the task force's own number, not its row: row 3 goes to slot 51, and the slots
    // between 3 and 51 stay zero.
    const auto n = static_cast<std::uint32_t>(t.number);
    int ships = 0, flagship = 0;
    // Ship count and flagship are worked out from kShips, so they cannot disagree with it. For
    // task force 54 the scan finds ships 51 and 59, which gives 2 ships with 51 as flagship. With
    // no ships, both would be 0.
    for (std::size_t s = 0; s < std::size(kShips); ++s) {
      if (kShips[s].taskForce != t.number) continue;
      if (++ships == 1) flagship = static_cast<int>(s) + 1;
    }
    f.byte(L::kTaskForceHomeBase + n, t.home);
    f.byte(L::kTaskForceTargetBase + n, t.target);
    f.byte(L::kTaskForceMission + n, t.mission);
    f.byte(L::kTaskForceShips + n, ships);
    f.byte(L::kTaskForceUnknown2 + n, 0);
    f.byte(L::kTaskForceMovement + n, t.movement);
    f.byte(L::kTaskForceDirection + n, t.direction);
    f.word(L::kTaskForceFlagship + 2 * n, flagship);
    f.byte(L::kTaskForcePositionX + n, c.taskForces[i].x);
    f.byte(L::kTaskForcePositionY + n, c.taskForces[i].y);
  }
}

void writeAirUnits(Image& f) {
  for (std::uint32_t n = 1; n <= std::size(kAirUnits); ++n) {
    const AirUnit& u = kAirUnits[n - 1];
    f.name(L::kAirUnitName + L::kAirUnitNameWidth * n, u.name, L::kAirUnitNameWidth,
           L::kAirUnitNameWidth);
    f.byte(L::kAirUnitAircraft + n, u.aircraft);
    // One byte holds either kind of place: 100 and more is a ship, less is a base. Silver Bay,
    // ship 33, is stored as 133 and Palumai as 4. Adding 100 leaves room for ship numbers up to
    // 155 in the byte.
    f.byte(L::kAirUnitBase + n, u.onCarrier ? u.where + 100 : u.where);
    f.byte(L::kAirUnitExperience + n, u.experience);
    f.byte(L::kAirUnitDamaged + n, u.damaged);
    f.byte(L::kAirUnitReady + n, u.ready);
    f.byte(L::kAirUnitNationality + n, u.nationality);
  }
}

// The date is a single record, so its offsets take no record number.
void writeDate(Image& f) {
  f.byte(L::kDateMinute, kMinuteCode);
  f.byte(L::kDateHour, kHour);
  f.byte(L::kDateDay, kDay);
  f.byte(L::kDateMonth, kMonth);
  f.byte(L::kDateYear, kYear);
}

}  // namespace

// The map already includes the ports and airfields, since the bases are placed before it is
// returned.
Bytes mapBytes() { return makeCampaign().map; }

// Builds the campaign afresh instead of taking a map. Its positions fit the result of mapBytes
// only as long as both go through makeCampaign. An exception from a write function leaves no
// partial result, as the bytes are handed over only at the end.
Bytes scenarioBytes() {
  const Campaign c = makeCampaign();
  Image f;
  writeClasses(f);
  writeWeapons(f);
  writeAircraft(f);
  writeShips(f);
  writeBases(f, c);
  writeTaskForces(f, c);
  writeAirUnits(f);
  writeDate(f);
  return f.take();
}

}  // namespace morlit::demo
