#pragma once
// Numbers as text, the same whatever language the desktop speaks: a German
// desktop still writes and reads 29.92. Nothing here looks at the process
// locale.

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

}  // namespace nimbulon
