/*
 * Runs a print job from the print dialog to the last page, and the preview that can lead to one.
 * RunPrintCommand picks between the two by command id; a preview left with Print goes on to
 * RunPrintJob, so the print dialog appears there as well. While the pages go out, PaintPages calls
 * back before going on, and that callback updates the status dialog and handles events so that
 * Cancel is noticed. The printer belongs to the caller, so choices made in the dialog and raised
 * margins stay with it after the job.
 */
#include "ui/framework/print_job.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMarginsF>
#include <QMessageBox>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "core/app/settings_table.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "paint/print_document.h"
#include "paint/text_pages.h"
#include "ui/framework/print_preview.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

CPrintStatusDlg::CPrintStatusDlg(const QString& printer, const QString& port, QWidget* over) {
  setObjectName(QString("d%1").arg(30722));
  setWindowTitle(ToQString(LoadResourceString(IDS_APP_TITLE)));
  // Modal from the start: nothing else runs while the pages go out, as
  // with the main window disabled, and Cancel stays within reach even
  // over another modal dialog.
  setWindowModality(Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(this);
  for (const QString& line : {QString("Printing"), QString(kPrintDocumentName), QString("on the ") + printer,
                              QString::fromStdString(FormatMessage1(LoadMessage(IDS_PRINT_ON_PORT), port.toStdString()))}) {
    auto* label = new QLabel(line, this);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
  }
  m_pPage = new QLabel(this);
  m_pPage->setObjectName("page");
  m_pPage->setAlignment(Qt::AlignCenter);
  layout->addWidget(m_pPage);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
  buttons->setCenterButtons(true);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::rejected, this, &CPrintStatusDlg::reject);
  // Sized before it is moved, since the centring uses the dialog's own rectangle.
  adjustSize();
  // Centred over the window it prints for.
  const QRect area = over != nullptr ? over->window()->frameGeometry() : screen()->availableGeometry();
  move(area.center() - rect().center());
}

// Puts the number in place of the first %u of the resource text; a text without one is shown
// unchanged. A text of "Page %u" would read "Page 3" for page 3.
void CPrintStatusDlg::SetPage(int page) {
  std::string text = LoadMessage(IDS_PRINT_PAGE_NUM);
  const std::size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(page));
  m_pPage->setText(QString::fromStdString(text));
}

// Records the wish without calling QDialog::reject, so the dialog stays up until RunPrintJob sees
// the flag in its page callback and ends the job. Escape and the window's close button arrive here
// too.
void CPrintStatusDlg::reject() { m_bCancelled = true; }

PrintResult RunPrintJob(QPrinter& printer, QWidget* parent, CPrintDocument& document) {
  {
    // Taken before the dialog opens, because the dialog writes the user's choice into this same
    // printer.
    const QString before = printer.printerName();
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return PrintResult::cancelledInDialog;
    // Another printer comes with its own margins, often nearer the edge.
    if (printer.printerName() != before) ApplyDefaultMargins(printer);
  }
  printer.setDocName(kPrintDocumentName);
  QPainter painter;
  if (!painter.begin(&printer)) {
    QMessageBox box(QMessageBox::Warning, ToQString(LoadResourceString(IDS_APP_TITLE)),
                    QString::fromStdString(LoadMessage(IDP_FAILED_TO_START_PRINT)), QMessageBox::Ok, parent);
    box.exec();
    return PrintResult::notStarted;
  }
  // Output to a file shows the file's path as the port; otherwise the printer's name stands for
  // it.
  const QString port = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  CPrintStatusDlg status(printer.printerName().isEmpty() ? QString("PDF") : printer.printerName(), port, parent);
  status.show();
  // The job does not return to the event loop, so the status dialog gets its first chance to
  // appear here.
  QCoreApplication::processEvents();

  const bool ranged = printer.printRange() == QPrinter::PageRange;
  // The dialog's page numbers count only when the user chose a range; otherwise both ends are 0,
  // which asks for the whole document.
  const PageRange range =
      PagesInRange(document.LayOut(printer), ranged ? printer.fromPage() : 0, ranged ? printer.toPage() : 0);
  // Called before the first page is painted, so a job cancelled midway has made this call as well.
  if (!range.IsEmpty()) document.BeginPrinting();
  const bool done = PaintPages(painter, printer, document, range, [&](int page) {
    status.SetPage(page);
    // The abort procedure: Cancel is pressed between pages.
    QCoreApplication::processEvents();
    return !status.Cancelled();
  });
  if (!done) {
    // Aborted before the painter ends, since ending it normally would complete the job with the
    // pages painted so far.
    printer.abort();
    painter.end();
    return PrintResult::aborted;
  }
  painter.end();
  return PrintResult::printed;
}

void ApplyDefaultMargins(QPrinter& printer) {
  constexpr double kLeast = 10.0;
  QPageLayout layout = printer.pageLayout();
  // The layout is a copy; in millimetres its margins and minimums can be compared with kLeast.
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF margins = layout.margins();
  const QMarginsF least = layout.minimumMargins();
  // Each side takes the largest of 10 mm, its present margin and the printer's minimum: a margin
  // of 4 with a minimum of 6 becomes 10, with a minimum of 12 it becomes 12. A margin is raised
  // but not lowered.
  const QMarginsF wanted(std::max({kLeast, margins.left(), least.left()}), std::max({kLeast, margins.top(), least.top()}),
                         std::max({kLeast, margins.right(), least.right()}),
                         std::max({kLeast, margins.bottom(), least.bottom()}));
  if (wanted != margins) printer.setPageMargins(wanted, QPageLayout::Millimeter);
}

void RunPrintPreview(QPrinter& printer, QWidget* parent, CPrintDocument& document, CPlatformServices& platform) {
  // "PreviewPages": the pages shown side by side, 0 (the default) for one.
  const int shown = ReadSettingInt(platform, settings::kPreviewPages) == 2 ? 2 : 1;
  CPrintPreviewDlg preview(printer, document, shown, parent);
  const bool print = preview.exec() == CPrintPreviewDlg::kPrint;
  // Kept also when the preview is closed without printing, and written only when the choice
  // changed.
  if (preview.PagesShown() != shown) WriteSettingInt(platform, settings::kPreviewPages, preview.PagesShown());
  if (print) RunPrintJob(printer, parent, document);
}

bool IsPrintCommand(unsigned id) { return id == ID_FILE_PRINT || id == ID_FILE_PRINT_PREVIEW; }

void RunPrintCommand(unsigned id, QPrinter& printer, QWidget* parent, CPrintDocument& document,
                     CPlatformServices& platform) {
  if (id == ID_FILE_PRINT) RunPrintJob(printer, parent, document);
  if (id == ID_FILE_PRINT_PREVIEW) RunPrintPreview(printer, parent, document, platform);
}

}  // namespace nimbulon
