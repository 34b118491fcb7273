/*
 * Shows the program's options for editing and stores them when the user accepts. The constructor
 * builds the fields and fills the string members from the settings; UpdateData then carries text
 * between members and fields in either direction. The simulator version bypasses UpdateData and is
 * held by the combo box alone. On OK the members are refreshed and written out, and they stay
 * readable for the caller once the dialog has closed.
 */
#include "ui/app/options_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/app/options.h"
#include "core/resources/string_ids.h"
#include "ui/editing/form_layout.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

// Minimum above maximum, as in the dialog.
QGroupBox* MakeRangeGroup(QWidget* parent, const char* title, QLineEdit* minimum, QLineEdit* maximum) {
  auto* group = new QGroupBox(ToQString(title), parent);
  auto* grid = MakeGroupGrid(group);
  AddField(grid, 0, 0, group, "Minimum :", minimum, nullptr);
  AddField(grid, 1, 0, group, "Maximum :", maximum, nullptr);
  return group;
}

}  // namespace

COptionsDlg::COptionsDlg(CPlatformServices& platform, QWidget* parent) : QDialog(parent), m_platform(platform) {
  setObjectName(QString("d%1").arg(IDD_OPTIONS));
  setWindowTitle(QStringLiteral("Options"));

  m_pPilotName = MakeEdit(this, 1013, 110);
  m_pAdvDir = new QLineEdit(this);
  m_pAdvDir->setObjectName(ControlName(1018));
  m_cbVersion = new QComboBox(this);
  m_cbVersion->setObjectName(ControlName(1055));
  // Entries are added in version order from 0, so an entry's index is the version number itself.
  // Loading and saving use the index directly and depend on this order.
  for (int version = 0; version < kFsVersionCount; ++version) m_cbVersion->addItem(ToQString(FsVersionText(version)));
  m_pMinLon = MakeEdit(this, 1014, 60);
  m_pMaxLon = MakeEdit(this, 1015, 60);
  m_pMinLat = MakeEdit(this, 1016, 60);
  m_pMaxLat = MakeEdit(this, 1017, 60);
  // Only these four fields are watched; eventFilter casts whatever it is given to QLineEdit and
  // relies on that.
  for (QLineEdit* area : {m_pMinLon, m_pMaxLon, m_pMinLat, m_pMaxLat}) area->installEventFilter(this);

  auto* top = new QVBoxLayout(this);
  auto* pilot = new QHBoxLayout;
  pilot->addWidget(new QLabel(QStringLiteral("Pilot Name :"), this));
  pilot->addWidget(m_pPilotName);
  pilot->addStretch(1);
  top->addLayout(pilot);
  top->addWidget(new QLabel(QStringLiteral("Adventure Compiler Directory :"), this));
  top->addWidget(m_pAdvDir);

  auto* version = new QGroupBox(QStringLiteral("Simulator Version"), this);
  auto* versionLayout = new QVBoxLayout(version);
  versionLayout->addWidget(m_cbVersion);
  top->addWidget(version);

  auto* area = new QGroupBox(QStringLiteral("Listed Station Area"), this);
  auto* areaLayout = new QHBoxLayout(area);
  areaLayout->addWidget(MakeRangeGroup(area, "Longitude", m_pMinLon, m_pMaxLon));
  areaLayout->addWidget(MakeRangeGroup(area, "Latitude", m_pMinLat, m_pMaxLat));
  top->addWidget(area);

  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  // The buttons are looked up by name because the tab order below needs them singly.
  auto* ok = buttons->findChild<QPushButton*>(ControlName(1));
  auto* cancel = buttons->findChild<QPushButton*>(ControlName(2));
  top->addWidget(buttons);

  QWidget* order[] = {m_pPilotName, m_pAdvDir, m_cbVersion, m_pMinLon, m_pMaxLon, m_pMinLat, m_pMaxLat, ok, cancel};
  // setTabOrder links two widgets at a time, so the nine entries take eight calls: pilot name to
  // directory, directory to version, and so on to Cancel.
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  const OptionsValues values = ReadOptions(m_platform);
  m_strPilotName = values.strPilotName;
  m_strAdvDir = values.strAdvDir;
  m_strMaxLat = values.strMaxLat;
  m_strMinLat = values.strMinLat;
  m_strMaxLon = values.strMaxLon;
  m_strMinLon = values.strMinLon;
  m_cbVersion->setCurrentIndex(values.nVersion);
  UpdateData(false);
}

// True copies fields to members, false members to fields. One table serves both directions, so a
// new text option needs one row here, besides its place in the constructor and accept.
void COptionsDlg::UpdateData(bool save) {
  struct Pair {
    QLineEdit* edit;
    std::string* value;
    bool typed;  // kept as typed (UTF-8) rather than as core text
  };
  const Pair pairs[] = {{m_pPilotName, &m_strPilotName, true}, {m_pMaxLat, &m_strMaxLat, false},
                        {m_pMinLat, &m_strMinLat, false},      {m_pMaxLon, &m_strMaxLon, false},
                        {m_pMinLon, &m_strMinLon, false},      {m_pAdvDir, &m_strAdvDir, true}};
  for (const Pair& p : pairs) {
    if (save) {
      *p.value = p.typed ? p.edit->text().toStdString() : FromQString(p.edit->text());
    } else {
      // The flag must choose the same conversion as in the saving branch, or text beyond ASCII
      // would change on its way through the dialog.
      p.edit->setText(p.typed ? QString::fromStdString(*p.value) : ToQString(*p.value));
    }
  }
}

bool COptionsDlg::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    auto* edit = static_cast<QLineEdit*>(watched);
    // The two latitude fields are named; either of the others is a longitude.
    const CoordKind kind = edit == m_pMinLat || edit == m_pMaxLat ? CoordKind::latitude : CoordKind::longitude;
    const QString text = ToQString(NormaliseCoordinateText(FromQString(edit->text()), kind));
    // Set only when it differs, because setText moves the cursor and clears the undo history.
    if (text != edit->text()) edit->setText(text);
  }
  // The event is passed on, so the field still handles losing the focus itself.
  return QDialog::eventFilter(watched, event);
}

void COptionsDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as when a minimised window is restored;
  // the focus then stays where the user left it.
  if (!event->spontaneous()) m_pPilotName->setFocus(Qt::OtherFocusReason);
}

// The settings are written before the base class ends the dialog, so code that runs after exec
// already reads the new values. Cancel does not come through here and writes nothing.
void COptionsDlg::accept() {
  UpdateData(true);
  OptionsValues values;
  values.strPilotName = m_strPilotName;
  values.strAdvDir = m_strAdvDir;
  values.nVersion = m_cbVersion->currentIndex();
  values.strMaxLat = m_strMaxLat;
  values.strMinLat = m_strMinLat;
  values.strMaxLon = m_strMaxLon;
  values.strMinLon = m_strMinLon;
  WriteOptions(m_platform, values);
  QDialog::accept();
}

}  // namespace nimbulon
