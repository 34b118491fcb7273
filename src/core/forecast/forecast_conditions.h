#pragma once
// The weather a forecast gives for one minute, and that weather as a
// report's fields.
//
// The conditions at a minute are the base, then every FM at or before it
// (each replaces everything), then every BECMG whose period has ended by
// then (each replaces what it gives), in the order of the text. The worst
// case adds the TEMPO, PROB and INTER periods that cover the minute: each
// of their elements is taken where it is worse (stronger wind, lower
// visibility, a thunderstorm, a lower ceiling).

#include <cstdint>
#include <optional>

#include "core/forecast/forecast_data.h"

namespace nimbulon {

class CSAData;

// nullopt when the forecast has no conditions at that minute: NIL, CNL, or
// a minute outside its validity.
std::optional<ForecastConditions> ForecastConditionsAt(const Forecast& forecast, std::int64_t minutes, bool worstCase);

// Sets the report's wind, visibility, clouds and thunderstorm flag from the
// conditions as the surface report decoder sets them from the same groups:
// knots, whole statute miles (metres converted, 10 km or more and CAVOK as
// 6), the two lowest cloud layers (VV as an overcast at its height; SKC,
// CLR, NSC and CAVOK as CLR, the clear sky of the report text and the
// simulator), thunderstorms from TS or a cumulonimbus. An
// element the conditions do not give stays as the report has it;
// temperature, dew point and altimeter are never touched.
void ApplyConditionsToReport(const ForecastConditions& conditions, CSAData& report);

}  // namespace nimbulon
