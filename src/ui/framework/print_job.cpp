#include "ui/framework/print_job.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QVBoxLayout>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "paint/text_pages.h"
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
  adjustSize();
  // Centred over the window it prints for.
  const QRect area = over != nullptr ? over->window()->frameGeometry() : screen()->availableGeometry();
  move(area.center() - rect().center());
}

void CPrintStatusDlg::SetPage(int page) {
  std::string text = LoadMessage(IDS_PRINT_PAGE_NUM);
  const std::size_t at = text.find("%u");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(page));
  m_pPage->setText(QString::fromStdString(text));
}

void CPrintStatusDlg::reject() { m_bCancelled = true; }

PrintResult RunPrintJob(QPrinter& printer, QWidget* parent, const std::function<std::string()>& text,
                        const QFont& font, bool wrap) {
  {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return PrintResult::cancelledInDialog;
  }
  printer.setDocName(kPrintDocumentName);
  QPainter painter;
  if (!painter.begin(&printer)) {
    QMessageBox box(QMessageBox::Warning, ToQString(LoadResourceString(IDS_APP_TITLE)),
                    QString::fromStdString(LoadMessage(IDP_FAILED_TO_START_PRINT)), QMessageBox::Ok, parent);
    box.exec();
    return PrintResult::notStarted;
  }
  const QString port = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
  CPrintStatusDlg status(printer.printerName().isEmpty() ? QString("PDF") : printer.printerName(), port, parent);
  status.show();
  QCoreApplication::processEvents();

  painter.setFont(font);
  const std::vector<PrintPage> pages = LayoutPages(text(), font, printer, wrap);
  const bool range = printer.printRange() == QPrinter::PageRange;
  const bool done = PrintPages(painter, printer, pages, range ? printer.fromPage() : 0, range ? printer.toPage() : 0,
                               [&](int page) {
                                 status.SetPage(page);
                                 // The abort procedure: Cancel is pressed between pages.
                                 QCoreApplication::processEvents();
                                 return !status.Cancelled();
                               });
  if (!done) {
    printer.abort();
    painter.end();
    return PrintResult::aborted;
  }
  painter.end();
  return PrintResult::printed;
}

}  // namespace nimbulon
