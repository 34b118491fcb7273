#pragma once
// Dialog 107 "Search": the text to find and where to look. The search
// itself belongs to the caller, which runs it from onOk before the dialog
// closes, so its messages appear over the dialog.

#include <QDialog>

#include <functional>
#include <string>

class QComboBox;
class QLineEdit;

namespace nimbulon {

class CSearchDialog : public QDialog {
  Q_OBJECT
 public:
  explicit CSearchDialog(QWidget* parent = nullptr);
  void SetOnOk(std::function<void(const std::string& find, int where)> onOk) { m_onOk = std::move(onOk); }

  QLineEdit* FindEdit() const { return m_pFind; }
  QComboBox* WhereList() const { return m_pWhere; }

  void accept() override;

 private:
  QLineEdit* m_pFind;
  QComboBox* m_pWhere;
  std::function<void(const std::string&, int)> m_onOk;
};

}  // namespace nimbulon
