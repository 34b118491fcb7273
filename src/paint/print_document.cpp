/*
 * Splits printing into a layout step that keeps the pages and a paint step that draws them one at
 * a time, so LayOut must run before PaintPage has anything to draw.
 */
#include "paint/print_document.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>

#include "paint/text_pages.h"

namespace nimbulon {

CTextPrintDocument::CTextPrintDocument(std::function<std::string()> text, const QFont& font, bool wrap)
    : m_text(std::move(text)), m_font(font), m_bWrap(wrap) {}

int CTextPrintDocument::LayOut(const QPagedPaintDevice& device) {
  m_pages = LayoutPages(m_text ? m_text() : std::string(), m_font, device, m_bWrap);
  return static_cast<int>(m_pages.size());
}

void CTextPrintDocument::PaintPage(QPainter& painter, const QPagedPaintDevice& device, int page) {
  // Pages count from 1, the vector from 0; a number outside the last layout paints nothing.
  if (page < 1 || page > static_cast<int>(m_pages.size())) return;
  painter.setFont(m_font);
  PrintTextLines(painter, PageRect(device), m_pages[static_cast<std::size_t>(page - 1)]);
}

PageRange PagesInRange(int count, int fromPage, int toPage) {
  // With 5 pages, 2 to 9 gives 2 to 5, 0 to 0 gives 1 to 5, and 7 to 9 gives the empty 7 to 5.
  return {std::max(1, fromPage), toPage > 0 ? std::min(toPage, count) : count};
}

bool PaintPages(QPainter& painter, QPagedPaintDevice& device, CPrintDocument& document, PageRange range,
                const std::function<bool(int page)>& onPage) {
  for (int page = range.first; page <= range.last; ++page) {
    if (onPage && !onPage(page)) return false;
    // The device already stands on a page when painting starts, so only later pages ask for a new
    // one.
    if (page > range.first && !device.newPage()) return false;
    document.PaintPage(painter, device, page);
  }
  return true;
}

}  // namespace nimbulon
