#pragma once
// Printed PDF files read back as text, with Debian's poppler-utils
// (pdftotext, pdfinfo).

#include <cstdio>
#include <string>
#include <vector>

namespace nimbulon::testing {

// What a shell command writes to standard output.
inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

// The text of each page, in order, laid out as printed.
inline std::vector<std::string> PdfPages(const std::string& path) {
  const std::string text = CommandOutput("pdftotext -layout '" + path + "' - 2>/dev/null");
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t ff; (ff = text.find('\f', start)) != std::string::npos; start = ff + 1) {
    pages.push_back(text.substr(start, ff - start));
  }
  return pages;
}

// pdfinfo's "Page size:" line.
inline std::string PdfPageSize(const std::string& path) {
  const std::string info = CommandOutput("pdfinfo '" + path + "' 2>/dev/null");
  const std::size_t at = info.find("Page size:");
  return at == std::string::npos ? std::string() : info.substr(at, info.find('\n', at) - at);
}

}  // namespace nimbulon::testing
