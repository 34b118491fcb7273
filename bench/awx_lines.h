#pragma once
// Real-looking AWX report lines for the decoder and import benchmarks:
// METAR and SPECI lines with the usual mix of groups (gusts, variable
// winds, fractions of a mile, weather, one to four sky layers, vertical
// visibility, negative temperatures, A and Q altimeters, remarks, the
// closing "="), from a fixed seed so that every run sees the same lines.

#include <cstdio>
#include <random>
#include <string>

namespace nimbulon::bench {

// Station identifier number i: a letter and three more, 4 characters.
inline std::string StationName(int i) {
  static const char kFirst[] = "KCPE";
  std::string s(4, 'A');
  s[0] = kFirst[(i / (26 * 26 * 26)) % 4];
  s[1] = static_cast<char>('A' + (i / (26 * 26)) % 26);
  s[2] = static_cast<char>('A' + (i / 26) % 26);
  s[3] = static_cast<char>('A' + i % 26);
  return s;
}

class CReportLineGenerator {
 public:
  explicit CReportLineGenerator(unsigned seed = 1996) : m_rng(seed) {}

  // One report line for this station, without its line end; about one in
  // forty lines is a heading or a separator instead.
  std::string Line(const std::string& station) {
    if (Pick(40) == 0) return Pick(2) ? "-- CONTINUED --" : "AVIATION WEATHER  SURFACE OBSERVATIONS";
    std::string s = Pick(5) ? "METAR " : "SPECI ";
    s += station;
    Append(s, " %02d%02d%02dZ", 1 + Pick(28), Pick(24), Pick(60));
    if (Pick(3) == 0) s += " AUTO";
    const int speed = Pick(35);
    if (Pick(8) == 0) {
      Append(s, " VRB%02dKT", speed % 7);
    } else if (Pick(3) == 0) {
      Append(s, " %03d%02dG%02dKT", Pick(36) * 10, speed, speed + 5 + Pick(20));
    } else {
      Append(s, " %03d%02dKT", Pick(36) * 10, speed);
    }
    static const char* const kVisibility[] = {"10SM", "10SM", "10SM", "7SM", "5SM", "3SM",  "P6SM",
                                              "1 1/2SM", "3/4SM", "1/4SM", "2 1/2SM", "M1/4SM", "9999"};
    s += ' ';
    s += kVisibility[Pick(sizeof kVisibility / sizeof *kVisibility)];
    if (Pick(6) == 0) s += " R28L/2400FT";
    static const char* const kWeather[] = {"-RA", "RA BR", "+TSRA", "-SN", "BR", "FG", "VCTS", "-DZ", "HZ"};
    if (Pick(2) == 0) {
      s += ' ';
      s += kWeather[Pick(sizeof kWeather / sizeof *kWeather)];
    }
    const int layers = Pick(5);
    if (layers == 0) {
      s += Pick(2) ? " CLR" : " SKC";
    } else if (Pick(20) == 0) {
      Append(s, " VV%03d", 1 + Pick(9));
    } else {
      static const char* const kCover[] = {"FEW", "SCT", "BKN", "OVC"};
      int alt = 0;
      for (int i = 0; i < layers; ++i) {
        alt += 3 + Pick(60);
        Append(s, " %s%03d", kCover[Pick(4)], alt);
        if (Pick(15) == 0) s += "CB";
      }
    }
    const int t = Pick(45) - 10;
    const int d = t - Pick(12);
    Append(s, t < 0 ? " M%02d" : " %02d", t < 0 ? -t : t);
    Append(s, d < 0 ? "/M%02d" : "/%02d", d < 0 ? -d : d);
    if (Pick(10) == 0) {
      Append(s, " Q%04d", 980 + Pick(60));
    } else {
      Append(s, " A%04d", 2900 + Pick(150));
    }
    if (Pick(4)) {
      Append(s, " RMK AO2 SLP%03d T%08d", Pick(1000), Pick(100000000));
      if (Pick(5) == 0) s += " PK WND 28045/1715 LTG DSNT NE";
    }
    if (Pick(2)) s += '=';
    return s;
  }

 private:
  int Pick(std::size_t n) { return static_cast<int>(m_rng() % n); }

  template <class... Args>
  static void Append(std::string& s, const char* format, Args... args) {
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, format, args...);
    s.append(buf, static_cast<std::size_t>(n));
  }

  std::mt19937 m_rng;
};

// Writes a file of that many lines in which every station has at least one
// line, CR LF line ends; line by line, so that making it costs no memory of
// its own. False when it cannot be written.
inline bool WriteAwxFile(const std::string& path, int lines, int stations) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  CReportLineGenerator generator;
  std::mt19937 pick(7);
  for (int i = 0; i < lines; ++i) {
    const int station = i < stations ? i : static_cast<int>(pick() % static_cast<unsigned>(stations));
    const std::string line = generator.Line(StationName(station)) + "\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
  }
  return std::fclose(f) == 0;
}

}  // namespace nimbulon::bench
