/*
 * Builds a small form and hands what was entered to a handler set by the caller. accept reads both
 * widgets, calls the handler and then lets QDialog close with an accepted result. Without a
 * handler the dialog just closes.
 */
#include "ui/app/search_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/framework/cp1252.h"
#include "core/resources/string_ids.h"
#include "ui/editing/form_layout.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

CSearchDialog::CSearchDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QString("d%1").arg(IDD_SEARCH));
  setWindowTitle("Search");
  m_pFind = new QLineEdit(this);
  m_pFind->setObjectName("c1017");
  // Every typed or pasted letter becomes upper case, keeping the cursor.
  UpperCaseAsTyped(m_pFind);
  m_pWhere = new QComboBox(this);
  m_pWhere->setObjectName("c1047");
  // The handler gets the row number itself, 0 for "in ID" and 1 for "in Name", so the order of
  // these items matters.
  m_pWhere->addItems({"in ID", "in Name"});
  m_pWhere->setCurrentIndex(1);

  QDialogButtonBox* buttons = MakeOkCancelButtons(this);

  auto* form = new QFormLayout;
  form->addRow("Find what :", m_pFind);
  form->addRow("Where :", m_pWhere);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (parent != nullptr) move(parent->mapToGlobal(QPoint(30, 30)));
}

void CSearchDialog::accept() {
  // Station names are compared in their own upper case.
  if (m_onOk) m_onOk(UpperAnsi(FromQString(m_pFind->text())), m_pWhere->currentIndex());
  QDialog::accept();
}

}  // namespace nimbulon
