/*
 * Lets the user pick one of three export layouts with a folder and file name, and hands the result
 * to a callback that may refuse it. One pair of fields serves all the layouts: m_choice remembers
 * the values, and m_shown tells which layout the fields currently belong to. Switching layouts
 * stores the fields under the old one before loading the new one's values. Choice combines the
 * remembered values with what is in the fields now, and OK passes that on.
 */
#include "ui/export/export_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/export/weather_export.h"
#include "core/resources/string_ids.h"
#include "ui/editing/form_layout.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

CExportDialog::CExportDialog(const ExportChoice& choice, QWidget* parent)
    : QDialog(parent), m_choice(choice), m_shown(choice.layout) {
  setObjectName(QString("d%1").arg(IDD_EXPORT));
  setWindowTitle(QStringLiteral("Export Weather"));

  auto* kinds = new QGroupBox(QStringLiteral("Write the set as"), this);
  m_pXPlane = new QRadioButton(QStringLiteral("X-&Plane's real weather file (%1)").arg(kXPlaneWeatherFile), kinds);
  m_pXPlane->setObjectName(ControlName(IDC_EXPORT_XPLANE));
  m_pCycle = new QRadioButton(QStringLiteral("A &cycle file of the public feed"), kinds);
  m_pCycle->setObjectName(ControlName(IDC_EXPORT_CYCLE));
  m_pLines = new QRadioButton(QStringLiteral("Report &lines, one report per line"), kinds);
  m_pLines->setObjectName(ControlName(IDC_EXPORT_LINES));
  auto* group = new QButtonGroup(this);
  auto* kindsLayout = new QVBoxLayout(kinds);
  for (QRadioButton* b : {m_pXPlane, m_pCycle, m_pLines}) {
    group->addButton(b);
    kindsLayout->addWidget(b);
  }

  m_pFolderLabel = new QLabel(this);
  m_pFolder = new QLineEdit(this);
  m_pFolder->setObjectName(ControlName(IDC_EXPORT_FOLDER));
  m_pFolder->setMinimumWidth(m_pFolder->fontMetrics().horizontalAdvance(QString(48, 'x')));
  m_pFolderLabel->setBuddy(m_pFolder);
  m_pBrowse = new QPushButton(QStringLiteral("&Browse..."), this);
  m_pBrowse->setObjectName(ControlName(IDC_EXPORT_BROWSE));
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
  // Browse instead of OK.
  m_pBrowse->setAutoDefault(false);
  m_pFileName = new QLineEdit(this);
  m_pFileName->setObjectName(ControlName(IDC_EXPORT_FILE_NAME));
  auto* nameLabel = new QLabel(QStringLiteral("File &name :"), this);
  nameLabel->setBuddy(m_pFileName);

  auto* fields = new QGridLayout;
  fields->addWidget(m_pFolderLabel, 0, 0);
  fields->addWidget(m_pFolder, 0, 1);
  fields->addWidget(m_pBrowse, 0, 2);
  fields->addWidget(nameLabel, 1, 0);
  fields->addWidget(m_pFileName, 1, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(kinds);
  layout->addLayout(fields);
  layout->addWidget(MakeOkCancelButtons(this));

  switch (m_shown) {
    case ExportLayout::xplane: m_pXPlane->setChecked(true); break;
    case ExportLayout::cycle: m_pCycle->setChecked(true); break;
    case ExportLayout::lines: m_pLines->setChecked(true); break;
  }
  // The fields start from the choice: nothing to take from them yet.
  m_pFolder->setText(PathToQString(m_shown == ExportLayout::xplane ? m_choice.xplaneFolder : m_choice.folder));
  m_pFileName->setText(PathToQString(m_choice.fileName));
  // This call first stores the fields under m_shown, so the folder had to be filled in beforehand;
  // an empty box would replace the remembered folder. It also sets the label, the placeholder and
  // the state of the name box.
  ShowLayout(m_shown);
  // Connected after the initial button is checked, so the constructor's own setChecked does not
  // trigger a switch. Changing the selection signals once for the button going off and once for
  // the one going on; only the second is acted on.
  connect(group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool checked) {
    if (checked) ShowLayout(ShownLayout());
  });
  connect(m_pBrowse, &QPushButton::clicked, this, [this] { Browse(); });
  group->checkedButton()->setFocus();
}

// X-Plane is the fallback when neither of the other two buttons is checked.
ExportLayout CExportDialog::ShownLayout() const {
  if (m_pCycle->isChecked()) return ExportLayout::cycle;
  if (m_pLines->isChecked()) return ExportLayout::lines;
  return ExportLayout::xplane;
}

// Cycle and lines share one folder and file name; only X-Plane has a folder of its own. With /xp
// remembered for X-Plane and /out for the others, going from X-Plane to cycle stores the box in
// xplaneFolder and then shows /out. Going on to lines stores and reloads the same /out.
void CExportDialog::ShowLayout(ExportLayout layout) {
  const std::string folder = PathFromQString(m_pFolder->text().trimmed());
  // The old layout decides where the text goes, so m_shown must not change before this. The name
  // box is skipped for X-Plane because it shows the fixed name, which would overwrite the user's
  // own.
  if (m_shown == ExportLayout::xplane) {
    m_choice.xplaneFolder = folder;
  } else {
    m_choice.folder = folder;
    m_choice.fileName = PathFromQString(m_pFileName->text().trimmed());
  }
  m_shown = layout;
  const bool xplane = layout == ExportLayout::xplane;
  m_pFolderLabel->setText(xplane ? QStringLiteral("X-Plane's main &folder :") : QStringLiteral("&Folder :"));
  m_pFolder->setPlaceholderText(xplane ? QStringLiteral("the folder that holds X-Plane and its Resources folder")
                                       : QString());
  m_pFolder->setText(PathToQString(xplane ? m_choice.xplaneFolder : m_choice.folder));
  // X-Plane looks for its file under one name.
  m_pFileName->setText(xplane ? QString(kXPlaneWeatherFile) : PathToQString(m_choice.fileName));
  m_pFileName->setEnabled(!xplane);
}

void CExportDialog::Browse() {
  // The caption is the label without its mnemonic mark and colon, such as "X-Plane's main folder".
  const QString folder = QFileDialog::getExistingDirectory(this, m_pFolderLabel->text().remove('&').remove(" :"),
                                                           m_pFolder->text());
  // Cancelling the folder picker returns an empty string, and the box then keeps its text.
  if (!folder.isEmpty()) m_pFolder->setText(folder);
}

// For the layout on screen m_choice may be out of date, since it is updated only by ShowLayout.
// The fields are therefore laid over a copy, while the other layout's remembered values pass
// through unchanged.
ExportChoice CExportDialog::Choice() const {
  ExportChoice choice = m_choice;
  choice.layout = ShownLayout();
  const std::string folder = PathFromQString(m_pFolder->text().trimmed());
  if (choice.layout == ExportLayout::xplane) {
    choice.xplaneFolder = folder;
  } else {
    choice.folder = folder;
    choice.fileName = PathFromQString(m_pFileName->text().trimmed());
  }
  return choice;
}

void CExportDialog::accept() {
  // Without a callback, OK simply closes the dialog. A refusal leaves it open with the fields as
  // they are.
  if (m_onOk && !m_onOk(Choice())) return;
  QDialog::accept();
}

}  // namespace nimbulon
