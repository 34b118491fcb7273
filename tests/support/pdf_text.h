#pragma once
// Printed PDF files read back as text, with Debian's poppler-utils
// (pdftotext, pdfinfo).

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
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

// Where pdftotext finds each word of a PDF file, in points from the page's
// top-left corner.
struct PdfWord {
  int page;  // from 1
  double xMin, yMin, xMax, yMax;
  std::string text;
};
struct PdfLayout {
  double width = 0, height = 0;  // of the first page
  std::vector<PdfWord> words;
};

inline PdfLayout PdfWords(const std::string& path) {
  const std::string html = CommandOutput("pdftotext -bbox '" + path + "' - 2>/dev/null");
  auto number = [&html](std::size_t from, const char* name) {
    const std::size_t at = html.find(std::string(name) + "=\"", from);
    return at == std::string::npos ? 0.0 : std::strtod(html.c_str() + at + std::strlen(name) + 2, nullptr);
  };
  PdfLayout layout;
  int page = 0;
  for (std::size_t at = 0; (at = html.find('<', at)) != std::string::npos; ++at) {
    if (html.compare(at, 6, "<page ") == 0) {
      if (++page == 1) layout.width = number(at, "width"), layout.height = number(at, "height");
    } else if (html.compare(at, 6, "<word ") == 0) {
      const std::size_t text = html.find('>', at) + 1;
      std::string word = html.substr(text, html.find('<', text) - text);
      for (auto [entity, c] : {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&amp;", '&'}}) {
        for (std::size_t e; (e = word.find(entity)) != std::string::npos;) word.replace(e, std::strlen(entity), 1, c);
      }
      layout.words.push_back(
          {page, number(at, "xMin"), number(at, "yMin"), number(at, "xMax"), number(at, "yMax"), std::move(word)});
    }
  }
  return layout;
}

}  // namespace nimbulon::testing
