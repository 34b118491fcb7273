/*
 * Edits the ten numbers of two wind layers, with member variables standing between the caller's
 * record and the edit boxes. The caller fills the members with SetValues before the dialog is
 * shown, showing copies them into the boxes, and OK reads the boxes back. Only then does GetValues
 * hand out what was typed. Cancel does no read-back of its own.
 */
#include "ui/editing/winds_aloft_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/resources/string_ids.h"
#include "core/weather/weather_data.h"
#include "ui/editing/form_exchange.h"
#include "ui/editing/form_layout.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

// MakeLayer fills this by position, so the field order must match the order of its rows.
struct LayerEdits {
  QLineEdit* dir;
  QLineEdit* speed;
  QLineEdit* top;
  QLineEdit* bottom;
  QLineEdit* temp;
};

// One layer's group: label, edit box and unit on each row.
LayerEdits MakeLayer(QWidget* parent, QVBoxLayout* into, const char* title, unsigned firstId, unsigned tempId) {
  // The first layer gets ids 1046 to 1049 and 1054, the second 1055 to 1058 and 1059. The
  // temperature id is a separate argument because the first layer's does not follow its bottom's.
  auto* group = new QGroupBox(ToQString(title), parent);
  auto* grid = MakeGroupGrid(group);
  struct Row {
    const char* label;
    unsigned id;
    int width;
    const char* unit;
  };
  // Octal 260 is the degree sign in Latin-1. An octal escape ends after three digits, so the C
  // after it stays a letter; a hex escape would take it as another digit.
  const Row rows[] = {
      {"True Direction :", firstId, 25, "\260"},
      {"Speed :", firstId + 1, 25, "Kts"},
      {"Top :", firstId + 2, 35, "Feet"},
      {"Bottom :", firstId + 3, 35, "Feet"},
      {"Temperature :", tempId, 20, "\260C"},
  };
  QLineEdit* edits[5];
  for (int i = 0; i < 5; ++i) {
    edits[i] = MakeEdit(group, rows[i].id, rows[i].width);
    AddField(grid, i, 0, group, rows[i].label, edits[i], rows[i].unit);
  }
  grid->setColumnStretch(2, 1);
  into->addWidget(group);
  return {edits[0], edits[1], edits[2], edits[3], edits[4]};
}

}  // namespace

CWindsAloftDlg::CWindsAloftDlg(CPlatformServices& platform, QWidget* parent)
    : QDialog(parent), m_platform(platform) {
  setObjectName(ControlName(IDD_WINDS_ALOFT));
  setWindowTitle(QStringLiteral("Winds Aloft"));

  auto* top = new QVBoxLayout(this);
  m_pHeading = new QLabel(this);
  m_pHeading->setObjectName(ControlName(1002));
  top->addWidget(m_pHeading);

  auto* layers = new QHBoxLayout;
  auto* first = new QVBoxLayout;
  auto* second = new QVBoxLayout;
  layers->addLayout(first);
  layers->addLayout(second);
  top->addLayout(layers);
  const LayerEdits l1 = MakeLayer(this, first, "First Layer", 1046, 1054);
  const LayerEdits l2 = MakeLayer(this, second, "Second Layer", 1055, 1059);
  m_pDir1 = l1.dir, m_pSpeed1 = l1.speed, m_pTop1 = l1.top, m_pBottom1 = l1.bottom, m_pTemp1 = l1.temp;
  m_pDir2 = l2.dir, m_pSpeed2 = l2.speed, m_pTop2 = l2.top, m_pBottom2 = l2.bottom, m_pTemp2 = l2.temp;

  QDialogButtonBox* buttons = MakeOkCancelButtons(this);
  // The buttons are found by object name, so this relies on MakeOkCancelButtons naming them with
  // ids 1 and 2.
  auto* ok = buttons->findChild<QPushButton*>(ControlName(1));
  auto* cancel = buttons->findChild<QPushButton*>(ControlName(2));
  top->addWidget(buttons);

  // The dialog's own order: first layer down, second layer down, buttons.
  QWidget* order[] = {m_pDir1, m_pSpeed1, m_pTop1, m_pBottom1, m_pTemp1,
                      m_pDir2, m_pSpeed2, m_pTop2, m_pBottom2, m_pTemp2, ok, cancel};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// Changes the members only; boxes already on screen keep their text until UpdateData(false).
void CWindsAloftDlg::SetValues(const CAlData& w) {
  m_lDir1 = w.m_lDir1, m_lSpeed1 = w.m_lSpeed1, m_lTop1 = w.m_lTop1, m_lBottom1 = w.m_lBottom1;
  m_lTemp1 = w.m_lTemp1;
  m_lDir2 = w.m_lDir2, m_lSpeed2 = w.m_lSpeed2, m_lTop2 = w.m_lTop2, m_lBottom2 = w.m_lBottom2;
  m_lTemp2 = w.m_lTemp2;
}

// Reads the members, not the boxes, so typed values appear here only after UpdateData(true).
void CWindsAloftDlg::GetValues(CAlData& w) const {
  w.m_lDir1 = m_lDir1, w.m_lSpeed1 = m_lSpeed1, w.m_lTop1 = m_lTop1, w.m_lBottom1 = m_lBottom1;
  w.m_lTemp1 = m_lTemp1;
  w.m_lDir2 = m_lDir2, w.m_lSpeed2 = m_lSpeed2, w.m_lTop2 = m_lTop2, w.m_lBottom2 = m_lBottom2;
  w.m_lTemp2 = m_lTemp2;
}

void CWindsAloftDlg::DoDataExchange(CFormExchange& dx) {
  // A direction is 0 to 360 as in the form, since the report says "from"
  // it; beyond that no ranges: a bottom above the top or a speed of 1000
  // is the user's.
  dx.Int(m_pBottom1, m_lBottom1);
  dx.Int(m_pSpeed1, m_lSpeed1);
  dx.Int(m_pBottom2, m_lBottom2);
  dx.Int(m_pDir1, m_lDir1, 0, kMaxDirection);
  dx.Int(m_pDir2, m_lDir2, 0, kMaxDirection);
  dx.Int(m_pSpeed2, m_lSpeed2);
  dx.Int(m_pTemp1, m_lTemp1);
  dx.Int(m_pTemp2, m_lTemp2);
  dx.Int(m_pTop1, m_lTop1);
  dx.Int(m_pTop2, m_lTop2);
  dx.Text(m_pHeading, m_strHeading);
}

// The flag given to the exchange object sets the direction, so one field list serves both showing
// and reading.
bool CWindsAloftDlg::UpdateData(bool saveAndValidate) {
  CFormExchange dx(m_platform, saveAndValidate);
  DoDataExchange(dx);
  return !dx.Failed();
}

// A failed field keeps the dialog open. On success the members are current before the dialog
// reports acceptance.
void CWindsAloftDlg::accept() {
  if (UpdateData(true)) QDialog::accept();
}

void CWindsAloftDlg::showEvent(QShowEvent* event) {
  // Spontaneous show events come from the window system, as when a minimized window is restored.
  // Refilling the boxes then would wipe out what the user has typed.
  if (!event->spontaneous()) UpdateData(false);
  QDialog::showEvent(event);
}

}  // namespace nimbulon
