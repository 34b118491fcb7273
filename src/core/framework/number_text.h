#pragma once
// Numbers as text, the same whatever language the desktop speaks: a German
// desktop still writes and reads 29.92. Nothing here looks at the process
// locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace nimbulon {

// The value with exactly this many decimals, rounded as printf's "%.*f"
// would round it (nan and inf as "nan", "inf").
std::string FormatFixed(double value, int decimals);

// A decimal number with an optional sign, a point and an exponent; the
// whole text must be the number. False for anything else (hex, inf and nan
// included) and for a number beyond the range of a double; the value is
// then left alone.
bool ParseDecimal(std::string_view text, double& value);

// The leading decimal integer of a text as a 16-bit value: blanks and tabs
// skipped, an optional sign, then the digits up to the first other
// character; 0 when there are none. Long digit runs wrap in 16 bits.
std::int16_t LeadingInt16(std::string_view text);

}  // namespace nimbulon
