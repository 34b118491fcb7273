/*
 * Completes the weather areas and passes them through the platform layer to the situation-file
 * library. WriteStn changes the situation's own areas on the way: the aircraft position goes into
 * the en-route area, and the width and transition texts become numbers in the other two.
 * BglDecCheck is a separate step that WriteStn does not run itself; it shows its own message on
 * failure.
 */
#include "core/simout/stn_writer.h"

#include "core/app/options.h"
#include "core/app/settings_table.h"
#include "core/framework/file_io.h"
#include "core/framework/number_text.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/app/program_files.h"
#include "core/simout/situation.h"
#include "core/simout/situation_library.h"

namespace nimbulon {

int BglDecCheck(CPlatformServices& platform) {
  const std::string path = FindProgramFile(platform.ProgramDirectory(), kSituationLibraryFile);
  const std::optional<std::string> version = platform.LoadComponentVersion(path);
  if (!version) {
    // A file that is there but does not load is not missing.
    const std::string text = FileExists(path) ? FormatMessage1(LoadMessage(IDS_BGLDEC_NOT_LOADABLE), path)
                                              : LoadMessage(IDS_BGLDEC_NOT_FOUND);
    platform.MessageBox(text, MsgIcon::exclamation, MsgButtons::ok);
    return -1;
  }
  // The version was read into a buffer of nine characters.
  const std::string text = version->substr(0, 8);
  // Only the leading number has to agree: "6.10" passes, "5.9" does not.
  if (text.empty() || LeadingInt16(text) != kSituationLibraryVersion) {
    platform.MessageBox(LoadMessage(IDS_BGLDEC_BAD_VERSION), MsgIcon::exclamation, MsgButtons::ok);
    return -1;
  }
  return 0;
}

std::int16_t FsVersionCode(int setting) { return ListedFsVersion(setting) == 0 ? 1 : 2; }

std::int16_t FsVersionCode(CPlatformServices& platform) {
  return FsVersionCode(ReadSettingInt(platform, settings::kFsVersion));
}

void CSituation::SetAreaSize(WeatherArea& area, std::int16_t width, std::int16_t transition) {
  area.nWidth = width;
  area.nTransition = transition;
}

std::optional<int> CSituation::WriteStn(const std::string& situationFile) {
  // The en-route area's first end point carries the aircraft position,
  // never the en-route station's.
  if (!m_aircraft.m_strID.empty()) {
    std::string lon = CStationData::FormatCoordinate(true, m_aircraft.m_dLongitude);
    std::string lat = CStationData::FormatCoordinate(false, m_aircraft.m_dLatitude);
    StoreCompact(m_enrArea.szLon1, lon);
    StoreCompact(m_enrArea.szLat1, lat);
    // Keeps the low 16 bits, so an altitude of 40000 is stored as -25536.
    m_enrArea.nElevation = static_cast<std::int16_t>(static_cast<std::uint16_t>(m_aircraft.m_lAltitude));
  } else {
    // Without an aircraft the fields get the text "0" and not an empty one, since an empty szLat1
    // would make the en-route area pass as null below, and the library requires that area.
    nimbulon::StoreCompact(m_enrArea.szLon1, "0");
    nimbulon::StoreCompact(m_enrArea.szLat1, "0");
    m_enrArea.nElevation = 0;
  }
  // Set just before the call because a station lookup replaces the whole area, which would wipe
  // out sizes stored earlier.
  SetAreaSize(m_depArea, LeadingInt16(m_strDepWidth), LeadingInt16(m_strDepTransition));
  SetAreaSize(m_arrArea, LeadingInt16(m_strArrWidth), LeadingInt16(m_strArrTransition));
  // Turns an area without weather into the null pointer the library expects; otherwise it points
  // at the member itself, with no copy made.
  auto passed = [](const WeatherArea& a) { return a.szLat1[0] != '\0' ? &a : nullptr; };
  return Platform().WriteSituationWeather(FindProgramFile(Platform().ProgramDirectory(), kSituationLibraryFile),
                                          passed(m_enrArea),
                                          passed(m_depArea), passed(m_arrArea), FsVersionCode(Platform()),
                                          situationFile);
}

}  // namespace nimbulon
