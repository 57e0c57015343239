#pragma once

// The demo scenario and map that a newcomer opens on the first run: a small
// invented campaign in which every region of the scenario file holds records
// that refer to each other correctly, and a map on which its bases and task
// forces stand on sensible cells.

#include <cstdint>
#include <vector>

namespace morlit::demo {

inline constexpr const char* kScenarioName = "DEMO.DAT";
inline constexpr const char* kMapName = "DEMO.MAP";

// The demo map's own terrain codes. The editor gives codes no meaning and
// stores 0 to 55; these are the ones the demo uses. Below kFirstLand is sea.
namespace terrain {
inline constexpr std::uint8_t kOcean = 0;
inline constexpr std::uint8_t kShallows = 1;
inline constexpr std::uint8_t kReef = 2;
inline constexpr std::uint8_t kFirstLand = 10;
inline constexpr std::uint8_t kBeach = 10;
inline constexpr std::uint8_t kMangrove = 11;
inline constexpr std::uint8_t kCliffs = 12;
inline constexpr std::uint8_t kLowland = 20;
inline constexpr std::uint8_t kJungle = 21;
inline constexpr std::uint8_t kSwamp = 22;
inline constexpr std::uint8_t kHills = 23;
inline constexpr std::uint8_t kMountains = 24;
inline constexpr std::uint8_t kVolcano = 25;
inline constexpr std::uint8_t kPort = 50;      // a base on the coast
inline constexpr std::uint8_t kAirfield = 51;  // a base inland
inline constexpr std::uint8_t kHighest = 55;
}  // namespace terrain

// The whole scenario file, layout::kScenarioSize bytes.
std::vector<std::uint8_t> scenarioBytes();
// The whole map file, layout::kMapSize bytes.
std::vector<std::uint8_t> mapBytes();

}  // namespace morlit::demo
