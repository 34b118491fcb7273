#pragma once
// The two steps of reading one WinPlanner text line into a station record.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace nimbulon {

class CStationData;

// Every comma separates a field, so empty fields count; blanks, tabs and a
// stray line end around each field are removed. A line without a comma, or
// whose first character is a comma, has no fields.
std::vector<std::string> SplitFields(std::string_view line);

// The fields of a line as SplitFields splits it, as views into the line:
// the first eight, the ones a location is read from, and how many there are.
struct WinPlannerFields {
  static constexpr std::size_t kRead = 8;
  std::array<std::string_view, kRead> first;
  std::size_t count = 0;
};
WinPlannerFields SplitFieldViews(std::string_view line);

// Fills the record from the fields: ID (1 to 6 characters), type 0-5,
// name, latitude and longitude in the compact form, elevation when the
// eighth field is there. False when the line is not a location; the record
// is then partly filled and meant to be discarded.
bool ReadFields(const WinPlannerFields& fields, CStationData& record);

}  // namespace nimbulon
