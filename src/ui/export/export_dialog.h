#pragma once
// The Export Weather dialog: which file to write (X-Plane's METAR.rwx, a
// cycle file, report lines), the folder, and the name of the files other
// than X-Plane's. Each layout keeps its own folder while the dialog is
// open; what OK does with the choice is the caller's, and the dialog
// closes only when its onOk takes it.

#include <QDialog>

#include <functional>

#include "core/framework/platform.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace nimbulon {

class CExportDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CExportDialog(const ExportChoice& choice, QWidget* parent = nullptr);
  void SetOnOk(std::function<bool(const ExportChoice&)> onOk) { m_onOk = std::move(onOk); }

  ExportChoice Choice() const;
  void accept() override;

 private:
  ExportLayout ShownLayout() const;
  // Takes what the fields hold into the choice, then shows the layout's own.
  void ShowLayout(ExportLayout layout);
  void Browse();

  ExportChoice m_choice;
  ExportLayout m_shown;
  QRadioButton* m_pXPlane;
  QRadioButton* m_pCycle;
  QRadioButton* m_pLines;
  QLabel* m_pFolderLabel;
  QLineEdit* m_pFolder;
  QPushButton* m_pBrowse;
  QLineEdit* m_pFileName;
  std::function<bool(const ExportChoice&)> m_onOk;
};

}  // namespace nimbulon
