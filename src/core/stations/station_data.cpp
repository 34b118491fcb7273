#include "core/stations/station_data.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/framework/archive.h"
#include "core/framework/number_text.h"
#include "core/framework/record_pool.h"

namespace nimbulon {

const CRuntimeClass CStationData::classCStationData = {
    "CStationData", 1, [] { return std::unique_ptr<CObject>(new CStationData); }};

namespace {

CRecordPool& StationPool() {
  // Never destroyed: records may outlive every other static object.
  static CRecordPool* const pool = new CRecordPool(sizeof(CStationData));
  return *pool;
}

}  // namespace

void* CStationData::operator new(std::size_t size) {
  // A class derived from this one has a size of its own.
  if (!kPoolRecords || size != sizeof(CStationData)) return ::operator new(size);
  return StationPool().Allocate();
}

void CStationData::operator delete(void* p, std::size_t size) noexcept {
  if (p == nullptr) return;
  if (!kPoolRecords || size != sizeof(CStationData)) {
    ::operator delete(p);
  } else {
    StationPool().Free(p);
  }
}

const char* StationTypeText(std::int32_t type) {
  static const char* const kTypes[kStationTypeCount] = {"VOR", "VOR/DME", "ILS", "NDB", "Intersection", "Airport"};
  return type >= 0 && type < kStationTypeCount ? kTypes[type] : nullptr;
}

void CStationData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strID << m_lType << m_strName << m_dLongitude << m_dLatitude << m_lAltitude;
  } else {
    ar >> m_strID >> m_lType >> m_strName >> m_dLongitude >> m_dLatitude >> m_lAltitude;
  }
}

namespace {

constexpr char kDegree = '\260';
constexpr double kMaxLatitude = 90.0 * 60.0;
constexpr double kMaxLongitude = 180.0 * 60.0;

bool IsHemisphere(char c) {
  switch (c) {
    case 'E': case 'W': case 'S': case 'N':
    case 'e': case 'w': case 's': case 'n':
      return true;
    default:
      return false;
  }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The white space that ends a scanned token.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The longest leading decimal number of the text: sign, digits, point and
// digits, exponent. 0 when the text does not start with one.
double LeadingNumber(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return 0.0;
  std::size_t end = i;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    if (j < s.size() && IsDigit(s[j])) {
      while (j < s.size() && IsDigit(s[j])) ++j;
      end = j;
    }
  }
  // Beyond the range of a double it reads as 0, as an infinite value would
  // be taken below.
  double value = 0.0;
  return ParseDecimal(s.substr(0, end), value) ? value : 0.0;
}

}  // namespace

std::string CStationData::FormatCoordinate(bool longitude, double minutes) {
  if (std::isnan(minutes)) minutes = 0.0;
  const char letter = longitude ? (minutes >= 0 ? 'E' : 'W') : (minutes >= 0 ? 'N' : 'S');
  const double a = std::min(std::fabs(minutes), 1e15);  // keeps the integer arithmetic in range
  // Rounding to hundredths before the split carries 59.995 minutes into the
  // next degree instead of printing 60.00.
  const long long hundredths = std::llround(a * 100.0);
  const long long degrees = hundredths / 6000;
  const long long rest = hundredths % 6000;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c%03lld%c %02lld.%02lld'", letter, degrees, kDegree, rest / 100, rest % 100);
  return buf;
}

double CStationData::ParseCoordinate(std::string_view input, CoordKind kind) {
  const bool isLatitude = kind == CoordKind::latitude;
  // The text with its letter and a default for what it leaves out, put
  // together on the stack for the usual short texts.
  static constexpr std::string_view kTail = "\260 00.00";
  const std::size_t room = input.size() + 1 + kTail.size();
  char stack[64];
  std::string heap;
  if (room > sizeof stack) heap.resize(room);
  char* const out = room > sizeof stack ? heap.data() : stack;
  std::size_t size = 0;
  if (!input.empty() && input[0] == '-') {
    out[size++] = isLatitude ? 'S' : 'W';
    input.remove_prefix(1);
  } else if (input.empty() || !IsHemisphere(input[0])) {
    out[size++] = isLatitude ? 'N' : 'E';
  }
  input.copy(out + size, input.size());
  size += input.size();
  if (size < 2) {
    static constexpr std::string_view kZero = "N000\260 00.00'";
    kZero.copy(out, kZero.size());
    size = kZero.size();
  }
  kTail.copy(out + size, kTail.size());
  size += kTail.size();
  const std::string_view text(out, size);

  // The pattern letter, digits, run of degree signs and blanks, token; the
  // pieces it does not reach read as 0.
  const char letter = static_cast<char>(text[0] >= 'a' ? text[0] - ('a' - 'A') : text[0]);
  const bool northSouth = letter == 'N' || letter == 'S';
  const long long modulus = northSouth ? 90 : 180;

  std::size_t i = 1;
  long long exact = 0;    // the degrees, capped where no longer needed
  long long reduced = 0;  // the degrees modulo 180 (and so modulo 90)
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) {
    const int d = text[i] - '0';
    if (exact <= 100000) exact = exact * 10 + d;
    reduced = (reduced * 10 + d) % 180;
    ++i;
    ++digits;
  }
  double minutes = 0.0;
  if (digits > 0) {
    const std::size_t sepStart = i;
    while (i < text.size() && (text[i] == kDegree || text[i] == ' ')) ++i;
    if (i > sepStart) {
      while (i < text.size() && IsSpace(text[i])) ++i;
      std::size_t end = i;
      while (end < text.size() && !IsSpace(text[end])) ++end;
      minutes = LeadingNumber(text.substr(i, end - i));
    }
  }

  // The full circle and the pole are valid; larger degrees wrap round.
  const long long degrees = exact <= modulus ? exact : reduced % modulus;
  if (!std::isfinite(minutes)) minutes = 0.0;
  if (minutes >= 60.0) minutes = std::fmod(std::trunc(minutes), 60.0);
  if (minutes < 0.0) minutes = -minutes;

  double value = 60.0 * static_cast<double>(degrees) + minutes;
  const double limit = northSouth ? kMaxLatitude : kMaxLongitude;
  if (value > limit) value = limit;
  return letter == 'S' || letter == 'W' ? -value : value;
}

void CStationData::CompactCoordinate(std::string& text) {
  auto piece = [&text](std::size_t pos, std::size_t len) {
    return pos < text.size() ? text.substr(pos, len) : std::string();
  };
  text = piece(0, 4) + piece(6, 2) + piece(9, 2);
}

std::int16_t CStationData::ToDecimalDegrees(double minutes, double& degrees) {
  if (!std::isfinite(minutes)) {
    degrees = 0.0;
    return 0;
  }
  const double d = std::trunc(minutes / 60.0);
  const double x = (minutes - 60.0 * d) * 100.0 / 60.0;
  // A whole hundredth such as 59.4 minutes (99) comes out a hair below it
  // (98.9999999999994); truncating that would lose a hundredth.
  const double nearest = std::nearbyint(x);
  const double h = std::fabs(x - nearest) < 1e-6 ? nearest : std::trunc(x);
  degrees = d + h / 100.0;
  return static_cast<std::int16_t>(h);
}

}  // namespace nimbulon
