/*
 * Stores the two weather records in an archive, reads them back, and describes both classes so
 * that they can be created by name. Storing and reading go through the same Serialize method,
 * which asks the archive for its direction.
 */
#include "core/weather/weather_data.h"

#include "core/framework/archive.h"

namespace nimbulon {

// FindRuntimeClass compares these strings with the name it is asked for, so a renamed string is no
// longer found under its old name.
const CRuntimeClass CSAData::classCSAData = {"CSAData", 1, [] { return std::unique_ptr<CObject>(new CSAData); }};
const CRuntimeClass CAlData::classCAlData = {"CAlData", 1, [] { return std::unique_ptr<CObject>(new CAlData); }};

const char* CloudCoverCode(std::int32_t cover) {
  static const char* const kCodes[kCoverCount] = {"CLR", "SKC", "FEW", "SCT", "BKN", "OVC"};
  return cover >= 0 && cover < kCoverCount ? kCodes[cover] : nullptr;
}

void CSAData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    // This order is the record's layout: the reading branch must name the same fields in the same
    // order, or values land in the wrong members.
    ar << m_strStation << m_strReport << m_lCloud1Cover << m_lCloud1Alt << m_lCloud2Cover << m_lCloud2Alt
       << m_lWindDir << m_lWindSpeed << m_lWindGust << m_dAltimeter << m_lTemperature << m_lDewpoint
       << m_lVisibility << m_lThunder;
  } else {
    ar >> m_strStation >> m_strReport >> m_lCloud1Cover >> m_lCloud1Alt >> m_lCloud2Cover >> m_lCloud2Alt >>
        m_lWindDir >> m_lWindSpeed >> m_lWindGust >> m_dAltimeter >> m_lTemperature >> m_lDewpoint >>
        m_lVisibility >> m_lThunder;
  }
}

void CAlData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strStation << m_strReport << m_lDir1 << m_lSpeed1 << m_lTop1 << m_lBottom1 << m_lTemp1 << m_lDir2
       << m_lSpeed2 << m_lTop2 << m_lBottom2 << m_lTemp2;
  } else {
    ar >> m_strStation >> m_strReport >> m_lDir1 >> m_lSpeed1 >> m_lTop1 >> m_lBottom1 >> m_lTemp1 >> m_lDir2 >>
        m_lSpeed2 >> m_lTop2 >> m_lBottom2 >> m_lTemp2;
  }
}

}  // namespace nimbulon
