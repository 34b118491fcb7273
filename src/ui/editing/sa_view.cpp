#include "ui/editing/sa_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <tuple>

#include "core/check/observation_age.h"
#include "core/editing/random_weather.h"
#include "core/import/report_import.h"
#include "core/framework/cp1252.h"
#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/artwork.h"
#include "ui/editing/form_exchange.h"
#include "ui/editing/form_layout.h"
#include "ui/editing/sa_frame.h"
#include "ui/editing/winds_aloft_dlg.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

constexpr int kStationChars = 4;
constexpr double kDefaultAltimeter = 29.92;

// A drop-down list as wide as `chars` characters at the least.
QComboBox* MakeList(QWidget* parent, unsigned id, int chars) {
  auto* list = new QComboBox(parent);
  list->setObjectName(ControlName(id));
  list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  list->setMinimumContentsLength(chars);
  return list;
}

// An index outside the six codes leaves the list without selection.
void SelectCover(QComboBox* list, std::int32_t cover) {
  list->setCurrentIndex(cover >= 0 && cover < kCoverCount ? cover : -1);
}

QPushButton* MakeButton(QWidget* parent, unsigned id, const char* text) {
  auto* button = new QPushButton(ToQString(text), parent);
  button->setObjectName(ControlName(id));
  // As narrow as the dialog's 32 units when the pane is tight.
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  button->setMinimumWidth(std::min(button->sizeHint().width(), DialogUnitsX(button, 32) + 16));
  // Enter on a focused button presses it, as in any dialog.
  button->setAutoDefault(true);
  return button;
}

}  // namespace

CSAView::CSAView(QWidget* parent) : QWidget(parent), m_seedSource(&ClockSeed) {
  setObjectName(ControlName(IDD_WEATHER_FORM));
  BuildControls();
}

void CSAView::BuildControls() {
  // Compact spacing: the whole form fits the default window, 370 pixels
  // wide and about 290 high, without scrolling.
  auto* top = new QVBoxLayout(this);
  top->setContentsMargins(4, 4, 4, 4);
  top->setSpacing(kFormRowSpacing);

  // Station line and the buttons that end an add or an edit.
  auto* head = new QGridLayout;
  m_pStation = MakeEdit(this, 1002, 26);
  // A longer identifier already stored in the set is shown whole and then
  // refused by the data exchange, never cut silently.
  LimitTypedLength(m_pStation, kStationChars);
  // Typed letters become capitals; text set by the program stays as the
  // set stores it, so an edit never renames a report.
  UpperCaseAsTyped(m_pStation);
  m_pStationName = new QLabel(this);
  m_pStationName->setObjectName(ControlName(1019));
  // A long name is cut at the pane's edge rather than widening the form.
  m_pStationName->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_pIcon = new QLabel(this);
  m_pIcon->setObjectName(ControlName(1028));
  // As tall as the row it stands in, so it adds no height of its own.
  const int iconSize = m_pStation->sizeHint().height();
  m_pIcon->setPixmap(LoadIcon(IDI_STATION).pixmap(iconSize, iconSize));
  m_pIcon->setFixedSize(iconSize, iconSize);
  m_cbMode = MakeList(this, 1045, 12);
  for (const char* entry : {"Manual", "Random VFR", "Ramdom marginal VFR", "Random IFR"}) {
    m_cbMode->addItem(ToQString(entry));
  }
  m_pAdd = MakeButton(this, 1012, "&Add");
  m_pAccept = MakeButton(this, 1014, "&Accept");
  m_pCancel = MakeButton(this, 1013, "&Cancel");
  head->addWidget(MakeLabel(this, "Station :"), 0, 0, 1, 2, Qt::AlignRight);
  head->addWidget(m_pStation, 0, 2);
  head->addWidget(m_pStationName, 0, 3, 1, 3);
  head->addWidget(m_pIcon, 1, 0, Qt::AlignTop);
  head->addWidget(m_cbMode, 1, 1, 1, 3);
  // Add and Accept share one place; at most one of them shows.
  head->addWidget(m_pAdd, 1, 4);
  head->addWidget(m_pAccept, 1, 4);
  head->addWidget(m_pCancel, 1, 5);
  head->setColumnStretch(3, 1);
  head->setHorizontalSpacing(4);
  head->setVerticalSpacing(kFormRowSpacing);
  top->addLayout(head);

  // Surface wind on the left, temperatures and pressure on the right.
  auto* middle = new QHBoxLayout;
  auto* wind = new QGroupBox(QStringLiteral("Surface Wind"), this);
  auto* windGrid = MakeGroupGrid(wind);
  m_pWindDir = MakeEdit(wind, 1003, 26);
  m_pWindSpeed = MakeEdit(wind, 1004, 26);
  m_pWindGust = MakeEdit(wind, 1017, 26);
  AddField(windGrid, 0, 0, wind, "Direction :", m_pWindDir, "\260");
  AddField(windGrid, 1, 0, wind, "Speed :", m_pWindSpeed, "Kts");
  AddField(windGrid, 2, 0, wind, "Gusts :", m_pWindGust, "Kts");
  middle->addWidget(wind);
  auto* air = new QGridLayout;
  air->setHorizontalSpacing(4);
  air->setVerticalSpacing(kFormRowSpacing);
  m_pTemperature = MakeEdit(this, 1005, 16);
  m_pDewpoint = MakeEdit(this, 1006, 16);
  m_pVisibility = MakeEdit(this, 1008, 16);
  m_pAltimeter = MakeEdit(this, 1007, 24);
  AddField(air, 0, 0, this, "Temperature :", m_pTemperature, "\260F");
  AddField(air, 1, 0, this, "Dewpoint :", m_pDewpoint, "\260F");
  AddField(air, 2, 0, this, "Visibility :", m_pVisibility, "NM");
  AddField(air, 3, 0, this, "Altimeter :", m_pAltimeter, "Inch");
  middle->addLayout(air);
  top->addLayout(middle);

  // Two cloud layers side by side; the group's "&&" shows one ampersand.
  auto* sky = new QGroupBox(QStringLiteral("Sky Condition && Ceiling"), this);
  auto* skyGrid = MakeGroupGrid(sky);
  m_pCloud1Alt = MakeEdit(sky, 1009, 26);
  m_cbCover1 = MakeList(sky, 1010, 3);
  m_pCloud2Alt = MakeEdit(sky, 1011, 26);
  m_cbCover2 = MakeList(sky, 1015, 3);
  for (QComboBox* list : {m_cbCover1, m_cbCover2}) {
    for (int cover = 0; cover < kCoverCount; ++cover) list->addItem(ToQString(LoadResourceString(IDS_COVER_FIRST + cover)));
  }
  // Each layer: its altitude, and under it the coverage list reaching
  // under the unit as well.
  for (auto [column, altitude, cover] : {std::tuple{0, m_pCloud1Alt, m_cbCover1}, std::tuple{3, m_pCloud2Alt, m_cbCover2}}) {
    AddField(skyGrid, 0, column, sky, "Altitude :", altitude, "feet");
    skyGrid->addWidget(MakeLabel(sky, "Coverage :"), 1, column, Qt::AlignRight);
    skyGrid->addWidget(cover, 1, column + 1, 1, 2, Qt::AlignLeft);
  }
  skyGrid->setColumnStretch(2, 1);
  skyGrid->setColumnStretch(5, 1);
  top->addWidget(sky);

  auto* bottom = new QHBoxLayout;
  m_pWindsAloft = MakeButton(this, 1018, "&Winds and T\260 Aloft");
  m_pThunder = new QCheckBox(QStringLiteral("Thunderstorms in area"), this);
  m_pThunder->setObjectName(ControlName(1044));
  // Takes what the row leaves, never more: a narrow pane cuts it short.
  m_pObserved = new CClippedLabel(1, this);
  m_pObserved->setObjectName(QStringLiteral("observed"));
  m_pObserved->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  bottom->addWidget(m_pWindsAloft);
  bottom->addWidget(m_pThunder);
  bottom->addWidget(m_pObserved, 1);
  top->addLayout(bottom);
  // The age moves on with the clock.
  auto* ageTimer = new QTimer(this);
  ageTimer->setInterval(60 * 1000);
  connect(ageTimer, &QTimer::timeout, this, [this] {
    // Nothing shown (a report being added) stays so.
    if (!m_pObserved->text().isEmpty()) ShowObservationTime();
  });
  ageTimer->start();

  // Two lines at most: a long report would push the form out of its window.
  m_pReport = new CClippedLabel(2, this);
  m_pReport->setObjectName(ControlName(1016));
  m_pSpare = new QLabel(this);
  m_pSpare->setObjectName(ControlName(1020));
  // It never holds anything, so it takes no row of the form.
  m_pSpare->hide();
  top->addWidget(m_pReport);
  top->addWidget(m_pSpare);
  top->addStretch(1);

  QWidget* order[] = {m_pStation,     m_cbMode,     m_pAdd,       m_pAccept,   m_pCancel,    m_pWindDir,
                      m_pWindSpeed,   m_pWindGust,  m_pTemperature, m_pDewpoint, m_pVisibility, m_pAltimeter,
                      m_pCloud1Alt,   m_cbCover1,   m_pCloud2Alt, m_cbCover2,  m_pWindsAloft, m_pThunder};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  // Anything the user changes counts as typed input, which closing the set
  // then offers to store.
  for (QLineEdit* edit : findChildren<QLineEdit*>()) {
    connect(edit, &QLineEdit::textEdited, this, [this] { m_bTyped = true; });
  }
  for (QComboBox* list : {m_cbCover1, m_cbCover2, m_cbMode}) {
    connect(list, &QComboBox::activated, this, [this] { m_bTyped = true; });
  }
  connect(m_pThunder, &QCheckBox::clicked, this, [this] { m_bTyped = true; });

  connect(m_pAdd, &QPushButton::clicked, this, &CSAView::OnAdd);
  connect(m_pAccept, &QPushButton::clicked, this, &CSAView::OnAccept);
  connect(m_pCancel, &QPushButton::clicked, this, &CSAView::OnCancel);
  connect(m_pWindsAloft, &QPushButton::clicked, this, &CSAView::OnWindsAloft);
  // Only the user's choice runs the generator, not the form's own reset.
  connect(m_cbMode, &QComboBox::activated, this, &CSAView::OnSelchangeMode);

  SetLayout(kLayoutBrowse);
  m_pIcon->hide();
}

CNimbxDoc* CSAView::GetDocument() const { return static_cast<CNimbxDoc*>(CView::GetDocument()); }

void CSAView::DoDataExchange(CFormExchange& dx) {
  dx.Text(m_pStation, m_strStation, kStationChars);
  dx.Real(m_pAltimeter, m_dAltimeter, 27.0, 32.0);
  dx.Int(m_pCloud1Alt, m_lCloud1Alt, 0, 99999);
  dx.Int(m_pCloud2Alt, m_lCloud2Alt, 0, 99999);
  dx.Int(m_pDewpoint, m_lDewpoint, -100, 100);
  dx.Int(m_pWindDir, m_lWindDir, 0, kMaxDirection);
  dx.Int(m_pWindSpeed, m_lWindSpeed, 0, 200);
  dx.Int(m_pTemperature, m_lTemperature, -100, 100);
  dx.Int(m_pVisibility, m_lVisibility, 0, 50);
  dx.Text(m_pReport, m_strReport);
  dx.Int(m_pWindGust, m_lWindGust, 0, 200);
  dx.Text(m_pStationName, m_strStationName);
  dx.Check(m_pThunder, m_bThunder);
  dx.ListIndex(m_cbMode, m_nMode);
  dx.Text(m_pSpare, m_strSpare);
}

bool CSAView::UpdateData(bool saveAndValidate) {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return false;
  CFormExchange dx(doc->Platform(), saveAndValidate);
  DoDataExchange(dx);
  return !dx.Failed();
}

void CSAView::OnUpdate(int hint) {
  // Whatever happens to the form now, it shows the set again or begins a
  // new edit: nothing is typed yet.
  if (hint != HINT_RELIST && hint != HINT_FORECASTS) m_bTyped = false;
  switch (hint) {
    case HINT_FORECASTS:
      // The form shows no forecast: what is typed stays.
      break;
    case HINT_EDIT:
      SetLayout(kLayoutEdit);
      break;
    case HINT_ADD:
      ClearForm();
      SetLayout(kLayoutAdd);
      m_pObserved->clear();
      break;
    case HINT_RELIST:
      SetLayout(hint);
      break;
    case 5:
      ShowStationName();
      SetLayout(hint);
      break;
    default:
      LoadFromReport();
      break;
  }
}

void CSAView::LoadFromReport() {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  m_nMode = kFormManual;
  if (const CAlData* winds = doc->GetCurrentWinds()) {
    m_windsAloft.CopyFrom(*winds);
  } else {
    m_windsAloft.m_lTop1 = 0;
  }
  if (const CSAData* report = doc->GetCurrentReport()) {
    m_strReport = report->m_strReport;
    m_strStation = report->m_strStation;
    SelectCover(m_cbCover1, report->m_lCloud1Cover);
    SelectCover(m_cbCover2, report->m_lCloud2Cover);
    m_lCloud1Alt = report->m_lCloud1Alt;
    m_lCloud2Alt = report->m_lCloud2Alt;
    m_lWindDir = report->m_lWindDir;
    m_lWindSpeed = report->m_lWindSpeed;
    m_lWindGust = report->m_lWindGust;
    m_dAltimeter = report->m_dAltimeter;
    m_lTemperature = report->m_lTemperature;
    m_lDewpoint = report->m_lDewpoint;
    m_lVisibility = report->m_lVisibility;
    m_bThunder = report->m_lThunder != 0 ? 1 : 0;
  } else {
    ClearForm();
  }
  UpdateData(false);
  SetLayout(kLayoutBrowse);
  ShowStationName();
  ShowObservationTime();
}

void CSAView::ShowObservationTime() {
  CNimbxDoc* doc = GetDocument();
  const CSAData* report = doc != nullptr ? doc->GetCurrentReport() : nullptr;
  QString text;
  if (report != nullptr) {
    const std::int64_t now = doc->Platform().CurrentUtcMinutes();
    const std::int64_t observed = ReportObservationMinutes(*report, now);
    if (observed != kNoFramedDate) text = ToQString(FormatObservationAge(observed, now));
  }
  if (m_pObserved->text() != text) m_pObserved->setText(text);
}

void CSAView::ClearForm() {
  m_nMode = kFormManual;
  m_strStationName.clear();
  m_strReport.clear();
  m_strStation.clear();
  m_cbCover1->setCurrentIndex(kCoverCLR);
  m_cbCover2->setCurrentIndex(kCoverCLR);
  m_dAltimeter = kDefaultAltimeter;
  m_lCloud1Alt = m_lCloud2Alt = m_lDewpoint = m_lWindDir = m_lWindSpeed = m_lWindGust = 0;
  m_lTemperature = m_lVisibility = 0;
  m_bThunder = 0;
  // A new report starts without winds aloft rather than inheriting those
  // of the station shown before.
  m_windsAloft = CAlData();
  UpdateData(false);
}

void CSAView::ShowStationName() {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // The set keeps the last station it looked up; with no report current
  // (after an import, say) that name belongs to nothing the form shows.
  m_strStationName = doc->GetCurrentReport() != nullptr ? doc->GetStation().m_strName : std::string();
  m_pIcon->setVisible(!m_strStationName.empty());
  UpdateData(false);
}

void CSAView::StoreToReport(CSAData& report) const {
  report.m_strReport = m_strReport;
  report.m_strStation = m_strStation;
  report.m_lCloud1Cover = m_cbCover1->currentIndex();
  report.m_lCloud1Alt = m_lCloud1Alt;
  report.m_lCloud2Cover = m_cbCover2->currentIndex();
  report.m_lCloud2Alt = m_lCloud2Alt;
  report.m_lWindDir = m_lWindDir;
  report.m_lWindSpeed = m_lWindSpeed;
  report.m_lWindGust = m_lWindGust;
  report.m_dAltimeter = m_dAltimeter;
  report.m_lTemperature = m_lTemperature;
  report.m_lDewpoint = m_lDewpoint;
  report.m_lVisibility = m_lVisibility;
  report.m_lThunder = m_bThunder != 0 ? 1 : 0;
}

void CSAView::SetLayout(int mode) {
  const bool browse = mode == kLayoutBrowse;
  const bool add = mode == kLayoutAdd;
  const bool edit = mode == kLayoutEdit;

  m_pStation->setEnabled(add);
  for (QWidget* value : std::initializer_list<QWidget*>{
           m_pWindDir, m_pWindGust, m_pWindSpeed, m_pTemperature, m_pDewpoint, m_pAltimeter, m_pVisibility,
           m_pCloud1Alt, m_pCloud2Alt, m_cbCover1, m_cbCover2, m_pThunder}) {
    value->setEnabled(!browse);
  }
  for (QWidget* control : std::initializer_list<QWidget*>{m_pCancel, m_cbMode, m_pWindsAloft}) {
    control->setVisible(!browse);
  }
  m_pAdd->setVisible(add);
  m_pAccept->setVisible(edit);
  if (add) m_pStation->setFocus(Qt::OtherFocusReason);
  if (edit) m_pWindDir->setFocus(Qt::OtherFocusReason);
}

TypedInput CSAView::CommitTypedInput(bool onlyIfTyped) {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr || (onlyIfTyped && !m_bTyped)) return TypedInput::none;
  const std::int16_t mode = doc->GetMode();
  if (mode == kModeAdd) {
    OnAdd();
  } else if (mode == kModeEdit) {
    OnAccept();
  } else {
    return TypedInput::none;
  }
  return doc->GetMode() == mode ? TypedInput::refused : TypedInput::stored;
}

void CSAView::StoreWindsAloft(CNimbxDoc& doc, const std::string& station) {
  if (m_windsAloft.IsPresent()) {
    m_windsAloft.m_strStation = station;
    doc.SetWindsAloft(std::make_unique<CAlData>(m_windsAloft));
  } else {
    // The dialog's top of 0 means the station has no winds aloft now.
    doc.RemoveWindsAloft(station);
  }
}

void CSAView::OnAdd() {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr || !UpdateData(true)) return;
  if (m_strStation.empty()) {
    doc->Platform().MessageBox(LoadMessage(IDS_BAD_STATION_ID), MsgIcon::exclamation, MsgButtons::ok);
    return;
  }
  // The set's hints reload the form while it stores, so keep the station.
  const std::string station = m_strStation;
  if (CSAData* existing = doc->GetReports().Lookup(station)) {
    // What was typed is never dropped without a word: the user replaces
    // the stored report, or goes on typing.
    const std::string text = FormatMessage1(LoadMessage(IDS_ASK_REPLACE_REPORT), Cp1252ToUtf8(station));
    if (doc->Platform().MessageBox(text, MsgIcon::question, MsgButtons::yesNo) != MsgAnswer::yes) {
      m_pStation->setFocus(Qt::OtherFocusReason);
      return;
    }
    StoreWindsAloft(*doc, station);
    StoreToReport(*existing);
    existing->m_strReport = "Manual Input";
    doc->ReplaceReport(existing);
    RefreshCommandUI(this);
    return;
  }
  if (m_windsAloft.IsPresent()) {
    m_windsAloft.m_strStation = station;
    doc->SetWindsAloft(std::make_unique<CAlData>(m_windsAloft));
  }
  auto report = std::make_unique<CSAData>();
  StoreToReport(*report);
  report->m_strReport = "Manual Input";
  doc->AddReport(report);
  doc->SelectReport(station);
  RefreshCommandUI(this);
}

void CSAView::OnAccept() {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr || !UpdateData(true)) return;
  CSAData* current = doc->GetCurrentReport();
  // The station box is locked while editing; the key stays the report's.
  const std::string station = current != nullptr ? current->m_strStation : m_strStation;
  StoreWindsAloft(*doc, station);
  if (current != nullptr) {
    StoreToReport(*current);
    current->m_strStation = station;
    doc->ReplaceReport(current);
  }
  RefreshCommandUI(this);
}

void CSAView::OnCancel() {
  if (CNimbxDoc* doc = GetDocument()) doc->CancelEdit();
  // The set leaves the edit only after its refresh; show the result now.
  RefreshCommandUI(this);
}

void CSAView::OnWindsAloft() {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  CWindsAloftDlg dlg(doc->Platform(), window());
  UpdateData(true);  // a failed value was shown; the dialog still opens
  if (m_windsAloft.IsPresent()) {
    dlg.SetValues(m_windsAloft);
  } else {
    dlg.SetValues(CAlData());
  }
  dlg.m_strHeading = m_strStation + " " + m_strStationName;
  if (dlg.exec() == QDialog::Accepted) dlg.GetValues(m_windsAloft);
}

void CSAView::OnSelchangeMode() {
  UpdateData(true);  // a failed value was shown; the choice still counts
  // The list's own index, even when a value before it failed to read.
  m_nMode = static_cast<std::int16_t>(m_cbMode->currentIndex());
  if (m_nMode <= kFormManual) return;
  const int level = m_nMode - 1;
  m_strReport = RandomSourceText(level);
  TakeRandomWeather(level);
  UpdateData(false);
}

void CSAView::TakeRandomWeather(int level) {
  CNimbxDoc* doc = GetDocument();
  if (doc == nullptr) return;
  const CStationData* station = doc->GetStationDoc().GetCurrentStation();
  CRandomGenerator generator(m_seedSource());
  const auto weather = GenerateRandomWeather(level, station != nullptr ? station->m_lAltitude : 0, generator);
  if (!weather) return;
  m_lWindDir = weather->windDir;
  m_lWindSpeed = weather->windSpeed;
  m_lTemperature = weather->temperature;
  m_lDewpoint = weather->dewpoint;
  m_dAltimeter = weather->altimeter;
  m_lVisibility = weather->visibility;
  m_lCloud1Alt = weather->cloud1Alt;
  m_lCloud2Alt = weather->cloud2Alt;
  SelectCover(m_cbCover1, weather->cloud1Cover);
  SelectCover(m_cbCover2, weather->cloud2Cover);
  m_windsAloft.m_lDir1 = weather->dir1;
  m_windsAloft.m_lSpeed1 = weather->speed1;
  m_windsAloft.m_lTop1 = weather->top1;
  m_windsAloft.m_lBottom1 = weather->bottom1;
  m_windsAloft.m_lTemp1 = weather->temp1;
  m_windsAloft.m_lDir2 = weather->dir2;
  m_windsAloft.m_lSpeed2 = weather->speed2;
  m_windsAloft.m_lTop2 = weather->top2;
  m_windsAloft.m_lBottom2 = weather->bottom2;
  m_windsAloft.m_lTemp2 = weather->temp2;
}

void CSAView::keyPressEvent(QKeyEvent* event) {
  // The visible one of Add and Accept is the form's default button.
  if (!PressFormButton(event, {m_pAdd, m_pAccept}, m_pCancel)) QWidget::keyPressEvent(event);
}

}  // namespace nimbulon
