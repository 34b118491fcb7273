#pragma once
// A print job as the framework runs one: the print dialog (printer, page
// range, copies), the printer started, the status dialog with its Cancel
// button while the pages go out, and "Could not start print job." when the
// printer cannot be started. Used by the report window and the
// three-station printout.

#include <QDialog>
#include <QFont>

#include <functional>
#include <string>

class QLabel;
class QPagedPaintDevice;
class QPrinter;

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

// The Windows-1252 text is asked for only once the printer has started, so
// a job that never starts leaves everything as it was.
PrintResult RunPrintJob(QPrinter& printer, QWidget* parent, const std::function<std::string()>& text,
                        const QFont& font, bool wrap);

}  // namespace nimbulon
