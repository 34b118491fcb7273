#pragma once
// Text printed page by page, as the report window and the three-station
// printout print it, on any paged device: a printer or a PDF file. The
// lines and pages come from core/weather/print_text.h; this draws them,
// for the text documents of paint/print_document.h.

#include <QFont>
#include <QPageSize>
#include <QRect>

#include <string>
#include <string_view>
#include <vector>

#include "core/framework/file_io.h"
#include "core/weather/print_text.h"

class QFontMetrics;
class QLocale;
class QPagedPaintDevice;
class QPainter;

namespace nimbulon {

// The title of a print job, and of the PDF files it makes.
inline constexpr const char* kPrintDocumentName = "Nimbulon Report";

// The font of the report window's text, which its printing uses too.
QFont ReportFont();
// The plain text font of the three-station printout.
QFont PrinterFont();

// The page size a locale expects: Letter in the United States and Canada,
// else A4.
QPageSize DefaultPageSize(const QLocale& locale);

// The drawing rectangle of a page: the whole printable area, in device
// pixels, with its origin where the painter's is.
QRect PageRect(const QPagedPaintDevice& device);

// How many lines of this font go into the rectangle: one per character
// height (without leading) while the next still fits, and always one.
int LinesPerPage(const QFontMetrics& metrics, const QRect& rect);

// Draws the lines from the top-left corner down, one per character height,
// as plain text (no tab expansion, no wrapping), clipped to the rectangle.
void PrintTextLines(QPainter& painter, const QRect& rect, const PrintPage& lines);

// Lines longer than the width broken to fit it, at the last blank that
// fits (a word wider than the whole line where it must).
std::vector<std::string> WrapLines(const std::vector<std::string>& lines, const QFontMetrics& metrics, int width);

// The pages of a Windows-1252 text in this font on the device; with wrap,
// long lines are broken to the page width, else they are clipped.
std::vector<PrintPage> LayoutPages(std::string_view text, const QFont& font, const QPagedPaintDevice& device,
                                   bool wrap);

// A Windows-1252 text printed into a PDF file, laid out as above (with
// margins of 15 mm), and saved safely.
FileError WriteTextPdf(const std::string& path, std::string_view text, const QPageSize& pageSize, const QFont& font,
                       bool wrap);

}  // namespace nimbulon
