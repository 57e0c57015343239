#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "scenario/image.h"
#include "scenario/schema.h"

// A record and its values as the text export shows them to people: the
// export, the page's tables and the map's markers all word them so.
namespace morlit::core {

// The records an export lists: all of them with `all`, else those that hold
// anything. The date is always there.
std::vector<int> exportedRecords(const Image& img, const schema::RegionDef& r, bool all);

// What a field's value means, beside the value: its code text, or the name
// of the record it points to, quoted; empty when there is nothing to say.
std::string meaning(const Image& img, const schema::FieldDef& f, int n);

// Whether a field's meaning shows the names of records of `region`: a name
// changed there changes the field's cells too.
bool showsNamesOf(const schema::FieldDef& f, std::string_view region);

// A number field's value with its meaning: 30, 1 "Seiryu", 53 (Axis TF 3).
std::string numberText(const Image& img, const schema::FieldDef& f, int n);

// A record's heading: ships 1 "Seiryu", task_forces 51 (Allied), date.
std::string recordHeading(const Image& img, const schema::RegionDef& r, int n);

// A table cell: a name as its glyphs, unquoted; a number as numberText.
std::string cellText(const Image& img, const schema::FieldDef& f, int n);

}  // namespace morlit::core
