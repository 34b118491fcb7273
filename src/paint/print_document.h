#pragma once
// What a window prints, page by page, on any paged device: a printer, the
// print preview or a PDF file. The print job, File Print Preview and the
// command-line tool's PDF files all paint a document through this, so each
// kind of window says once what its pages are, and what is previewed is
// what prints.

#include <QFont>

#include <functional>
#include <string>
#include <vector>

#include "core/weather/print_text.h"

class QPagedPaintDevice;
class QPainter;

namespace nimbulon {

class CPrintDocument {
 public:
  virtual ~CPrintDocument() = default;
  // Lays the pages out for the device (its page size, margins and
  // resolution) and gives their number, at least 1. Called again whenever
  // the device changes.
  virtual int LayOut(const QPagedPaintDevice& device) = 0;
  // Paints one page of the last layout, numbered from 1, with the painter
  // active on the device and its origin at the printable area's corner.
  virtual void PaintPage(QPainter& painter, const QPagedPaintDevice& device, int page) = 0;
  // A print job is about to print the first page it prints; a preview, or
  // a job whose page range holds none of the pages, never calls it.
  virtual void BeginPrinting() {}
};

// Text in a font, as the report window and the three-station printout
// print it: lines from the top of each page down, long ones broken to the
// page width (wrap) or else cut at its edge.
class CTextPrintDocument : public CPrintDocument {
 public:
  // The Windows-1252 text is asked for at each layout.
  CTextPrintDocument(std::function<std::string()> text, const QFont& font, bool wrap);

  int LayOut(const QPagedPaintDevice& device) override;
  void PaintPage(QPainter& painter, const QPagedPaintDevice& device, int page) override;

 private:
  std::function<std::string()> m_text;
  QFont m_font;
  bool m_bWrap;
  std::vector<PrintPage> m_pages;
};

// The pages from..to of a document of count pages, as a print dialog's
// range gives them (from 1; 0 for the first or the last page).
struct PageRange {
  int first = 1;
  int last = 0;
  // A range that starts after the last page holds none.
  bool IsEmpty() const { return first > last; }
};
PageRange PagesInRange(int count, int fromPage, int toPage);

// Paints the pages of the range, laid out for the device, one after another
// (a new page between them). Before each page onPage(number), when given,
// may stop the job by returning false. False when stopped.
bool PaintPages(QPainter& painter, QPagedPaintDevice& device, CPrintDocument& document, PageRange range,
                const std::function<bool(int page)>& onPage = {});

}  // namespace nimbulon
