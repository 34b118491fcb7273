#pragma once
// A print job as the framework runs one: the print dialog (printer, page
// range, copies), the printer started, the status dialog with its Cancel
// button while the pages go out, and "Could not start print job." when the
// printer cannot be started. Every window that prints goes through here
// with its CPrintDocument (paint/print_document.h), for File Print and File
// Print Preview alike.

#include <QDialog>

class QLabel;
class QPrinter;
class QWidget;

namespace nimbulon {

// Dialog 30722: what is printed where, the page going out, and Cancel.
class CPrintStatusDlg : public QDialog {
  Q_OBJECT
 public:
  CPrintStatusDlg(const QString& printer, const QString& port, QWidget* over);
  void SetPage(int page);
  bool Cancelled() const { return m_bCancelled; }

 protected:
  void reject() override;

 private:
  QLabel* m_pPage;
  bool m_bCancelled = false;
};

enum class PrintResult { cancelledInDialog, notStarted, aborted, printed };

class CPlatformServices;
class CPrintDocument;

// The print dialog, then the pages of the range chosen. The document is
// laid out only once the printer has started, so a job that never starts
// leaves everything as it was; a range that starts after the last page
// prints nothing, and the document is not told it is printed.
PrintResult RunPrintJob(QPrinter& printer, QWidget* parent, CPrintDocument& document);

// Margins of at least 10 mm on every side (more where the printer cannot
// print so near the edge): what the program's printers start with, and
// what another printer chosen in the print dialog gets instead of its own.
void ApplyDefaultMargins(QPrinter& printer);

// File Print Preview: the pages in the preview window (see
// print_preview.h); its Print button closes it and runs the print job.
void RunPrintPreview(QPrinter& printer, QWidget* parent, CPrintDocument& document, CPlatformServices& platform);

// File Print and File Print Preview, the two commands of every window that
// prints.
bool IsPrintCommand(unsigned id);
void RunPrintCommand(unsigned id, QPrinter& printer, QWidget* parent, CPrintDocument& document,
                     CPlatformServices& platform);

}  // namespace nimbulon
