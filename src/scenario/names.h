#pragma once

#include <string>

#include "scenario/file_handle.h"

// The name of record n of each region, read at its slot and cut to the slot's
// width. Editors look up one another's records by these: a ship's class, a
// class's weapons, a task force's bases, an air unit's aircraft and carrier.
// Any number may be looked up; past the end of the file a name is empty.
namespace morlit::names {

std::string shipClass(FileHandle& file, int n);
std::string weapon(FileHandle& file, int n);
std::string aircraft(FileHandle& file, int n);
std::string ship(FileHandle& file, int n);
std::string base(FileHandle& file, int n);
std::string airUnit(FileHandle& file, int n);

}  // namespace morlit::names
