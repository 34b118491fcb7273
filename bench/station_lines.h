#pragma once
// Generated WinPlanner files for the station benchmarks: distinct IDs,
// positions spread over the globe, one in ten of them inside the default
// listed area, from a fixed seed so that every run sees the same file.

#include <cstdio>
#include <random>
#include <string>

namespace nimbulon::bench {

// Hundredths of a minute in the compact form (N0472697).
inline std::string CompactCoordinate(char plus, char minus, int hundredthsOfMinute, int degreeDigits) {
  const char letter = hundredthsOfMinute >= 0 ? plus : minus;
  const int a = hundredthsOfMinute >= 0 ? hundredthsOfMinute : -hundredthsOfMinute;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%c%0*d%02d%02d", letter, degreeDigits, a / 6000, a / 100 % 60, a % 100);
  return buf;
}

// Writes a WinPlanner file of that many stations, line by line; false when
// it cannot be written.
inline bool WriteWinPlannerFile(const std::string& path, int count) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  std::mt19937 rng(static_cast<unsigned>(count));
  std::uniform_int_distribution<int> lat(-8900 * 60, 8900 * 60);  // hundredths of a minute
  std::uniform_int_distribution<int> lon(-17900 * 60, 17900 * 60);
  std::uniform_int_distribution<int> area(0, 9);
  std::string line;
  for (int i = 0; i < count; ++i) {
    std::string id = "S";
    for (int v = i; v > 0 || id.size() == 1; v /= 36) id += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[v % 36];
    int la = lat(rng), lo = lon(rng);
    if (area(rng) == 0) {
      la = 200000 + la % 100000;  // N033 20 to N050
      lo = -450000 - (lo < 0 ? -lo : lo) % 100000;
    }
    line = id + ",5,XX,Generated airport number " + std::to_string(i) + "," + CompactCoordinate('N', 'S', la, 3) +
           "," + CompactCoordinate('E', 'W', lo, 3) + ",XX-1," + std::to_string(i % 9000) + ",Somewhere\r\n";
    std::fwrite(line.data(), 1, line.size(), f);
  }
  return std::fclose(f) == 0;
}

}  // namespace nimbulon::bench
