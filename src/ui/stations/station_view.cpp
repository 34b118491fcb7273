#include "ui/stations/station_view.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

#include "core/framework/cp1252.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "ui/editing/form_exchange.h"
#include "ui/editing/form_layout.h"
#include "ui/editing/sa_frame.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

constexpr int kIdChars = 4;
constexpr std::int32_t kMinAltitude = -1000;
constexpr std::int32_t kMaxAltitude = 35000;

QPushButton* MakeButton(QWidget* parent, unsigned id, const char* text) {
  auto* button = new QPushButton(ToQString(text), parent);
  button->setObjectName(ControlName(id));
  button->setAutoDefault(true);
  // Shown and hidden with the mode; the form keeps its height meanwhile.
  QSizePolicy policy = button->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  button->setSizePolicy(policy);
  return button;
}

}  // namespace

CStationView::CStationView(QWidget* parent) : QWidget(parent) {
  setObjectName(ControlName(IDD_STATION_FORM));
  BuildControls();
}

void CStationView::BuildControls() {
  // Compact, as the dialog is: the whole form fits the window's 290-pixel
  // pane at its default height without scrolling.
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  top->setSpacing(kFormRowSpacing);

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(4);
  grid->setVerticalSpacing(kFormRowSpacing);
  m_pID = MakeEdit(this, 1002, 28);
  // Typed input only: an identifier of five or six characters from a
  // WinPlanner file is shown whole, never cut.
  LimitTypedLength(m_pID, kIdChars);
  UpperCaseAsTyped(m_pID);
  m_cbType = new QComboBox(this);
  m_cbType->setObjectName(ControlName(1022));
  for (int type = 0; type < kStationTypeCount; ++type) m_cbType->addItem(ToQString(StationTypeText(type)));
  m_cbType->setCurrentIndex(-1);
  m_pName = new QLineEdit(this);
  m_pName->setObjectName(ControlName(1023));
  m_pName->setMinimumWidth(DialogUnitsX(m_pName, 60));
  m_pLongitude = MakeEdit(this, 1024, 60);
  m_pLatitude = MakeEdit(this, 1025, 60);
  m_pAltitude = MakeEdit(this, 1026, 32);

  AddField(grid, 0, 0, this, "Location ID :", m_pID, nullptr);
  AddField(grid, 1, 0, this, "Type :", m_cbType, nullptr);
  grid->addWidget(MakeLabel(this, "Name :"), 2, 0, Qt::AlignRight);
  grid->addWidget(m_pName, 2, 1, 1, 2);
  AddField(grid, 3, 0, this, "Longitude :", m_pLongitude, nullptr);
  AddField(grid, 4, 0, this, "Latitude :", m_pLatitude, nullptr);
  AddField(grid, 5, 0, this, "Altitude :", m_pAltitude, "feet");
  grid->setColumnStretch(2, 1);
  top->addLayout(grid);

  // Add and Change share one place; at most one of them shows. They stand
  // at the left, so a window tiled at the right of the main window, partly
  // out of its sight, still shows them.
  auto* buttons = new QGridLayout;
  buttons->setHorizontalSpacing(4);
  m_pAdd = MakeButton(this, 1012, "&Add");
  m_pChange = MakeButton(this, 1014, "&Change");
  m_pCancel = MakeButton(this, 1013, "&Cancel");
  buttons->addWidget(m_pAdd, 0, 0);
  buttons->addWidget(m_pChange, 0, 0);
  buttons->addWidget(m_pCancel, 0, 1);
  buttons->setColumnStretch(2, 1);
  top->addLayout(buttons);
  top->addStretch(1);

  QWidget* order[] = {m_pID, m_cbType, m_pName, m_pLongitude, m_pLatitude, m_pAltitude, m_pAdd, m_pChange, m_pCancel};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(m_pAdd, &QPushButton::clicked, this, &CStationView::OnAdd);
  connect(m_pChange, &QPushButton::clicked, this, &CStationView::OnChange);
  connect(m_pCancel, &QPushButton::clicked, this, &CStationView::OnCancel);

  SetLayout(kStationModeBrowse);
}

CStationDoc* CStationView::GetDocument() const { return static_cast<CStationDoc*>(CView::GetDocument()); }

void CStationView::DoDataExchange(CFormExchange& dx) {
  // While editing the box is locked and holds the station's own key, which
  // may be longer than a typed one.
  dx.Text(m_pID, m_strID, m_nLayout == kStationModeAdd ? kIdChars : -1);
  dx.Int(m_pAltitude, m_lAltitude, kMinAltitude, kMaxAltitude);
  dx.Text(m_pLongitude, m_strLongitude);
  dx.Text(m_pLatitude, m_strLatitude);
  dx.Text(m_pName, m_strName);
}

bool CStationView::UpdateData(bool saveAndValidate) {
  CStationDoc* doc = GetDocument();
  if (doc == nullptr) return false;
  CFormExchange dx(doc->Platform(), saveAndValidate);
  DoDataExchange(dx);
  return !dx.Failed();
}

void CStationView::OnUpdate(int hint) {
  switch (hint) {
    case HINT_STATION_EDIT:
      SetLayout(kStationModeEdit);
      break;
    case HINT_STATION_ADD:
      ClearFields();
      SetLayout(kStationModeAdd);
      break;
    case HINT_STATION_LIST:
      // The database shows the current station right after.
      SetLayout(hint);
      break;
    default:
      ShowCurrentStation();
      break;
  }
}

void CStationView::SetLayout(int mode) {
  m_nLayout = mode;
  const bool browse = mode == kStationModeBrowse;
  m_pID->setEnabled(mode == kStationModeAdd);
  for (QWidget* value : {static_cast<QWidget*>(m_cbType), static_cast<QWidget*>(m_pName),
                         static_cast<QWidget*>(m_pLongitude), static_cast<QWidget*>(m_pLatitude),
                         static_cast<QWidget*>(m_pAltitude)}) {
    value->setEnabled(!browse);
  }
  m_pCancel->setVisible(!browse);
  m_pAdd->setVisible(mode == kStationModeAdd);
  m_pChange->setVisible(mode == kStationModeEdit);
  if (mode == kStationModeAdd) m_pID->setFocus(Qt::OtherFocusReason);
  if (mode == kStationModeEdit) m_cbType->setFocus(Qt::OtherFocusReason);
  if (mode == kStationModeAdd || mode == kStationModeEdit) m_snapshot = Snapshot();
}

void CStationView::ClearFields() {
  m_strID.clear();
  m_strName.clear();
  m_strLongitude.clear();
  m_strLatitude.clear();
  m_lAltitude = 0;
  m_cbType->setCurrentIndex(-1);
  UpdateData(false);
}

void CStationView::ShowCurrentStation() {
  const CStationDoc* doc = GetDocument();
  const CStationData* station = doc != nullptr ? doc->GetCurrentStation() : nullptr;
  if (station != nullptr) {
    m_strID = station->m_strID;
    m_lAltitude = station->m_lAltitude;
    m_strLongitude = CStationData::FormatCoordinate(true, station->m_dLongitude);
    m_strLatitude = CStationData::FormatCoordinate(false, station->m_dLatitude);
    m_strName = station->m_strName;
    // A type outside the list (-1 for none chosen) leaves it unselected.
    const std::int32_t type = station->m_lType;
    m_cbType->setCurrentIndex(type >= 0 && type < kStationTypeCount ? type : -1);
    UpdateData(false);
    // A name longer than its box shows its beginning.
    for (QLineEdit* edit : {m_pID, m_pName, m_pLongitude, m_pLatitude, m_pAltitude}) edit->setCursorPosition(0);
  } else {
    ClearFields();
  }
  SetLayout(kStationModeBrowse);
}

void CStationView::CopyFormInto(CStationData& record) const {
  record.m_strID = m_strID;
  record.m_lAltitude = m_lAltitude;
  record.m_lType = m_cbType->currentIndex();
  record.m_dLongitude = CStationData::ParseCoordinate(m_strLongitude, CoordKind::longitude);
  record.m_dLatitude = CStationData::ParseCoordinate(m_strLatitude, CoordKind::latitude);
  record.m_strName = m_strName;
}

QStringList CStationView::Snapshot() const {
  return {m_pID->text(),        QString::number(m_cbType->currentIndex()), m_pName->text(),
          m_pLongitude->text(), m_pLatitude->text(),                       m_pAltitude->text()};
}

bool CStationView::HasTypedChanges() const {
  const CStationDoc* doc = GetDocument();
  if (doc == nullptr) return false;
  const bool editing = doc->GetMode() == kStationModeAdd || doc->GetMode() == kStationModeEdit;
  return editing && Snapshot() != m_snapshot;
}

bool CStationView::StoreTyped() {
  CStationDoc* doc = GetDocument();
  if (doc == nullptr) return true;
  if (doc->GetMode() == kStationModeAdd) Add();
  if (doc->GetMode() == kStationModeEdit) Change();
  return doc->GetMode() == kStationModeBrowse;
}

bool CStationView::Add() {
  CStationDoc* doc = GetDocument();
  if (doc == nullptr || !UpdateData(true)) return false;
  CPlatformServices& platform = doc->Platform();
  if (m_strID.empty()) {
    // Nothing could ever select a station without an identifier.
    platform.MessageBox(LoadMessage(IDS_BAD_STATION_ID), MsgIcon::exclamation, MsgButtons::ok);
    m_pID->setFocus(Qt::OtherFocusReason);
    return false;
  }
  // The database's hints reload the form while it stores.
  const std::string id = m_strID;
  if (CStationData* known = doc->GetStations().Lookup(id)) {
    const std::string question = FormatMessage1(LoadMessage(IDS_STATION_ALREADY_KNOWN), Cp1252ToUtf8(id));
    if (platform.MessageBox(question, MsgIcon::question, MsgButtons::yesNo) != MsgAnswer::yes) {
      // Still adding, with everything that was typed.
      m_pID->setFocus(Qt::OtherFocusReason);
      m_pID->selectAll();
      return false;
    }
    CopyFormInto(*known);
    doc->ChangeStation(known);
    return true;
  }
  auto record = std::make_unique<CStationData>();
  CopyFormInto(*record);
  doc->AddStation(record);
  doc->SelectStation(id);
  return true;
}

bool CStationView::Change() {
  CStationDoc* doc = GetDocument();
  if (doc == nullptr || !UpdateData(true)) return false;
  CStationData* current = doc->GetCurrentStation();
  if (current == nullptr) {
    doc->CancelEdit();
    return true;
  }
  // The ID box is locked while editing: the key stays the station's.
  m_strID = current->m_strID;
  CopyFormInto(*current);
  doc->ChangeStation(current);
  return true;
}

void CStationView::OnAdd() {
  Add();
  RefreshCommandUI(this);
}

void CStationView::OnChange() {
  Change();
  RefreshCommandUI(this);
}

void CStationView::OnCancel() {
  if (CStationDoc* doc = GetDocument()) doc->CancelEdit();
  RefreshCommandUI(this);
}

void CStationView::keyPressEvent(QKeyEvent* event) {
  // The visible one of Add and Change is the form's default button.
  if (!PressFormButton(event, {m_pAdd, m_pChange}, m_pCancel)) QWidget::keyPressEvent(event);
}

}  // namespace nimbulon
