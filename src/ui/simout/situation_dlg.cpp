/*
 * Builds a dialog in code and keeps its controls in step with a CSituation, which holds the texts
 * and does the lookups, normalising and writing. Data moves through UpdateData in two directions:
 * true copies the edits into the situation, false copies the situation back into the edits and
 * name labels. A changed or newly focused identifier edit runs one cycle of read, look up, reload
 * and button update. Handlers that change or write the situation's data read the controls first,
 * because a reload overwrites whatever the edits hold. The edit and label maps must be filled
 * before the first exchange.
 */
#include "ui/simout/situation_dlg.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "core/framework/platform.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/weather/nimbx_doc.h"
#include "ui/editing/form_layout.h"
#include "ui/framework/qt_text.h"
#include "ui/weather/wx_print_view.h"

namespace nimbulon {
namespace {

// Tells the four station identifier edits from the coordinate and size edits. Only these four get
// the length limit and the validator, and only these are looked up on a text change or on gaining
// focus.
bool IsIdEdit(int id) {
  return id == IDC_AIRCRAFT_ID || id == IDC_DEPARTURE_ID || id == IDC_ENROUTE_ID || id == IDC_ARRIVAL_ID;
}

// Typed or pasted letters become capitals, as station identifiers are.
class CUpperCaseValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // QValidator passes the input by reference, so the edit takes over the rewritten text. Returning
  // Acceptable throughout means no text is refused here; the edit's maximum length is the only
  // limit on typing.
  State validate(QString& input, int& /*pos*/) const override {
    input = UpperAnsiText(input);
    return Acceptable;
  }
};

// The controls in tab order; the statics beside them take no focus.
constexpr int kTabOrder[] = {
    IDC_AIRCRAFT_ID,    IDC_DEPARTURE_ID, IDC_ENROUTE_ID,   IDC_ARRIVAL_ID,     IDC_SIT_PRINT,      IDC_SIT_STN,
    IDC_DEP_LON_FROM,   IDC_DEP_LON_TO,   IDC_DEP_LAT_FROM, IDC_DEP_LAT_TO,     IDC_DEP_TRANSITION, IDC_DEP_WIDTH,
    IDC_ARR_LON_FROM,   IDC_ARR_LON_TO,   IDC_ARR_LAT_FROM, IDC_ARR_LAT_TO,     IDC_ARR_TRANSITION, IDC_ARR_WIDTH,
    IDC_SIT_FIND,       IDC_SIT_NEAREST,  IDC_SIT_CLOSE,    IDC_SIT_ADVENTURE,  IDC_SIT_WINPLANNER,
};

}  // namespace

CSituationDlg::CSituationDlg(CNimbxDoc& doc, QPrinter& printer, QWidget* parent)
    : QDialog(parent), m_situation(doc), m_printer(printer) {
  setObjectName(QString("d%1").arg(IDD_SITUATION));
  setWindowTitle("Write to situation file");
  // Fills m_edits and m_names, which UpdateData walks and the setFocus call below indexes, so it
  // has to come first.
  BuildControls();
  // The framework's initialisation loads the controls; then every
  // identifier is looked up as it stands.
  UpdateData(false);
  // Works on the situation's members alone, so the controls show its results only after the second
  // UpdateData(false).
  m_situation.Initialize();
  UpdateData(false);
  UpdateButtons();
  m_edits[IDC_AIRCRAFT_ID]->setFocus(Qt::OtherFocusReason);
}

// Uses find rather than operator[], so an unknown id yields null and adds no empty entry to the
// map.
QLineEdit* CSituationDlg::Edit(int id) const {
  auto it = m_edits.find(id);
  return it == m_edits.end() ? nullptr : it->second;
}

QLabel* CSituationDlg::Name(int id) const {
  auto it = m_names.find(id);
  return it == m_names.end() ? nullptr : it->second;
}

// The search is recursive, so a button that a layout has moved into a group box is still found. An
// id that names no push button gives null.
QPushButton* CSituationDlg::Button(int id) const { return findChild<QPushButton*>(ControlName(unsigned(id))); }

void CSituationDlg::BuildControls() {
  auto edit = [this](int id, int widthUnits) {
    QLineEdit* e = MakeEdit(this, unsigned(id), widthUnits);
    m_edits[id] = e;
    // The reverse map lets eventFilter get from the watched object back to its control id.
    m_idOf[e] = id;
    if (IsIdEdit(id)) {
      e->setMaxLength(kStationIdLength);
      e->setValidator(new CUpperCaseValidator(e));
      connect(e, &QLineEdit::textChanged, this, [this, id] {
        // UpdateData(false) sets texts itself, which emits textChanged. Without this test a reload
        // would start another lookup from inside the running one.
        if (!m_bLoading) OnIdChanged(id);
      });
    }
    e->installEventFilter(this);
    return e;
  };
  auto name = [this](int id) {
    auto* label = new QLabel("Static", this);
    label->setObjectName(ControlName(unsigned(id)));
    label->setMinimumWidth(DialogUnitsX(label, 120));
    m_names[id] = label;
    return label;
  };
  auto button = [this](int id, const char* text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(ControlName(unsigned(id)));
    // No button is the default: Enter in an edit closes the dialog.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
  };
  auto idRow = [&](int idEdit, int nameStatic) {
    auto* row = new QHBoxLayout;
    // Wide enough for the longest identifier, six capitals.
    row->addWidget(edit(idEdit, 44));
    row->addWidget(name(nameStatic), 1);
    return row;
  };
  // Longitude and latitude from and to, transition and width of an area.
  auto areaGroup = [&](const char* title, int idEdit, int nameStatic, int lonFrom, int lonTo, int latFrom, int latTo,
                       int transition, int width) {
    auto* group = new QGroupBox(title, this);
    auto* grid = MakeGroupGrid(group);
    // The identifier row spans all five columns: the caption in column 0 and the two fields that
    // start at columns 1 and 3.
    grid->addLayout(idRow(idEdit, nameStatic), 0, 0, 1, 5);
    grid->addWidget(MakeLabel(group, "Longitude :"), 1, 0);
    AddField(grid, 1, 1, group, "From :", edit(lonFrom, 56), nullptr);
    AddField(grid, 1, 3, group, "To :", edit(lonTo, 56), nullptr);
    grid->addWidget(MakeLabel(group, "Latitude :"), 2, 0);
    AddField(grid, 2, 1, group, "From :", edit(latFrom, 56), nullptr);
    AddField(grid, 2, 3, group, "To :", edit(latTo, 56), nullptr);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(MakeLabel(group, "Transition :"));
    sizes->addWidget(edit(transition, 24));
    sizes->addWidget(MakeLabel(group, "NM"));
    sizes->addSpacing(12);
    sizes->addWidget(MakeLabel(group, "Width :"));
    sizes->addWidget(edit(width, 24));
    sizes->addWidget(MakeLabel(group, "NM"));
    sizes->addStretch(1);
    grid->addLayout(sizes, 3, 0, 1, 5);
    return group;
  };

  // The aircraft across the top, the areas below it on the left, the
  // buttons on the right.
  auto* top = new QHBoxLayout;
  top->addWidget(MakeLabel(this, "Aicraft Departure Location :"));
  top->addLayout(idRow(IDC_AIRCRAFT_ID, IDC_AIRCRAFT_NAME), 1);
  auto* left = new QVBoxLayout;
  left->addWidget(areaGroup("Departure Area", IDC_DEPARTURE_ID, IDC_DEPARTURE_NAME, IDC_DEP_LON_FROM, IDC_DEP_LON_TO,
                            IDC_DEP_LAT_FROM, IDC_DEP_LAT_TO, IDC_DEP_TRANSITION, IDC_DEP_WIDTH));
  auto* enRoute = new QGroupBox("EnRoute", this);
  auto* enRouteGrid = MakeGroupGrid(enRoute);
  enRouteGrid->addLayout(idRow(IDC_ENROUTE_ID, IDC_ENROUTE_NAME), 0, 0);
  left->addWidget(enRoute);
  left->addWidget(areaGroup("Arrival Area", IDC_ARRIVAL_ID, IDC_ARRIVAL_NAME, IDC_ARR_LON_FROM, IDC_ARR_LON_TO,
                            IDC_ARR_LAT_FROM, IDC_ARR_LAT_TO, IDC_ARR_TRANSITION, IDC_ARR_WIDTH));

  auto* right = new QVBoxLayout;
  m_btnPrint = button(IDC_SIT_PRINT, "&Print Weather Report");
  m_btnStn = button(IDC_SIT_STN, "&Write to .STN File...");
  m_btnAdventure = button(IDC_SIT_ADVENTURE, "Write to .&ADV File...");
  m_btnWinPlanner = button(IDC_SIT_WINPLANNER, "&Create WinPlanner Custom ADV");
  auto* station = new QGroupBox("Station", this);
  auto* stationLayout = new QVBoxLayout(station);
  m_btnFind = button(IDC_SIT_FIND, "&Find...");
  m_btnNearest = button(IDC_SIT_NEAREST, "&Nearest");
  stationLayout->addWidget(m_btnFind);
  stationLayout->addWidget(m_btnNearest);
  m_btnClose = button(IDC_SIT_CLOSE, "&Close");
  right->addWidget(m_btnPrint);
  right->addWidget(m_btnStn);
  right->addWidget(m_btnAdventure);
  right->addWidget(m_btnWinPlanner);
  right->addWidget(station);
  right->addStretch(1);
  right->addWidget(m_btnClose);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(columns);

  connect(m_btnStn, &QPushButton::clicked, this, &CSituationDlg::WriteStn);
  connect(m_btnPrint, &QPushButton::clicked, this, &CSituationDlg::OnPrintReport);
  connect(m_btnNearest, &QPushButton::clicked, this, &CSituationDlg::OnNearest);
  connect(m_btnFind, &QPushButton::clicked, this, &CSituationDlg::OnFind);
  connect(m_btnAdventure, &QPushButton::clicked, this, [this] { WriteAdventure(false); });
  connect(m_btnWinPlanner, &QPushButton::clicked, this, [this] { WriteAdventure(true); });
  connect(m_btnClose, &QPushButton::clicked, this, &CSituationDlg::OnOK);

  QWidget* previous = nullptr;
  // Each pair of neighbours in the table is linked in turn. This relies on every listed control
  // bearing ControlName(id) as its object name, and so runs after all of them are built.
  for (int id : kTabOrder) {
    QWidget* w = findChild<QWidget*>(ControlName(unsigned(id)));
    if (previous != nullptr) setTabOrder(previous, w);
    previous = w;
  }
}

void CSituationDlg::UpdateData(bool save) {
  if (save) {
    // Reads every edit, not just the one that changed. The name labels are output only and are
    // never read back.
    for (const auto& [id, e] : m_edits) *m_situation.Text(id) = FromQString(e->text());
    return;
  }
  m_bLoading = true;
  for (const auto& [id, e] : m_edits) {
    const QString text = ToQString(*m_situation.Text(id));
    // Setting a text moves the cursor to the end and drops the selection and undo history.
    // Skipping equal texts lets the user go on typing in the middle of an identifier while each
    // keystroke reloads the dialog.
    if (e->text() != text) e->setText(text);
  }
  for (const auto& [id, label] : m_names) label->setText(ToQString(*m_situation.Text(id)));
  m_bLoading = false;
}

// Find and Close are left out, so the situation's state never disables them.
void CSituationDlg::UpdateButtons() {
  const SituationButtons b = m_situation.UpdateButtons();
  m_btnPrint->setEnabled(b.print);
  m_btnStn->setEnabled(b.stn);
  m_btnAdventure->setEnabled(b.adventure);
  m_btnWinPlanner->setEnabled(b.winPlanner);
  m_btnNearest->setEnabled(b.nearest);
}

void CSituationDlg::Preset(const SituationPreset& preset) {
  // A role without an edit gives 0, and the preset is then ignored.
  const int id = EditOfRole(preset.role);
  if (id == 0) return;
  SetIdText(id, preset.stationId);
  m_edits[id]->setFocus(Qt::OtherFocusReason);
}

// Runs at each change of text: typing KSEA looks up K, KS, KSE and KSEA in turn, and the buttons
// follow each result.
void CSituationDlg::OnIdChanged(int id) {
  UpdateData(true);
  m_situation.LookupEdit(id);
  UpdateData(false);
  UpdateButtons();
}

void CSituationDlg::SetIdText(int id, const std::string& text) {
  // The id must be one of the built edits, since operator[] would insert a null pointer for any
  // other.
  QLineEdit* e = m_edits[id];
  // The whole identifier or nothing: the edit would cut a longer one.
  if (!m_situation.FitsIdEdit(text)) {
    e->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Set as the station table holds it; only typing is upper-cased.
  const QString shown = ToQString(text);
  // QLineEdit emits no textChanged when the text stays the same. If the edit already shows EGLL
  // and EGLL is set again, the lookup is therefore called directly; otherwise setText triggers it
  // through the signal.
  if (e->text() == shown) {
    OnIdChanged(id);
  } else {
    e->setText(shown);
  }
}

// Acts on focus changes of the edits and then hands the event on to the base class, so the edit
// still handles its own focus. Opening a context menu also takes the focus, with the popup reason;
// the user has not left the field then, so its text is not normalised yet.
bool CSituationDlg::eventFilter(QObject* watched, QEvent* event) {
  auto* e = qobject_cast<QLineEdit*>(watched);
  if (e == nullptr || (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut)) {
    return QDialog::eventFilter(watched, event);
  }
  const auto found = m_idOf.find(watched);
  const int id = found != m_idOf.end() ? found->second : 0;
  const auto reason = static_cast<QFocusEvent*>(event)->reason();
  if (event->type() == QEvent::FocusIn && IsIdEdit(id)) {
    // The lookup loads every control from the members: what was typed
    // elsewhere since the last read (a width, an end point) is read first,
    // so it is not lost. The identifier itself was read at its last change.
    OnIdChanged(id);
  } else if (event->type() == QEvent::FocusOut && m_situation.EndPointOf(id) && reason != Qt::PopupFocusReason) {
    // The typed text must reach the situation before it is normalised, and the reload then shows
    // the result in the edit.
    UpdateData(true);
    m_situation.NormalizeCoordinateEdit(id);
    UpdateData(false);
  }
  return QDialog::eventFilter(watched, event);
}

void CSituationDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // With no default button, Enter has to press the focused button explicitly. The ancestor test
    // limits this to buttons of this dialog; with the focus elsewhere, Enter closes it.
    if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()); b != nullptr && isAncestorOf(b)) {
      b->click();
    } else {
      OnOK();
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

// QDialog routes Escape and the window's close button here. As OnOK ends in accept, the dialog's
// result is Accepted on these ways out too.
void CSituationDlg::reject() { OnOK(); }

void CSituationDlg::OnNearest() {
  if (m_situation.m_nActiveEdit == 0) return;
  // An empty result leaves the edit as it was.
  if (const auto id = m_situation.Nearest()) SetIdText(m_situation.m_nActiveEdit, *id);
}

void CSituationDlg::OnFind() {
  // Taken before Find runs, so a change of the active edit during the call cannot redirect the
  // result. Find runs even with no active edit, but its result is then dropped.
  const int active = m_situation.m_nActiveEdit;
  if (const auto id = m_situation.Find(); id && active != 0) SetIdText(active, *id);
}

void CSituationDlg::OnPrintReport() {
  // The view lives only for this call. SetStations takes the en-route station before the
  // departure, unlike the order on screen, and strings swapped by mistake would still compile.
  CWxPrintView view;
  // The members as they stand, as the last lookups read them.
  view.SetStations(&m_situation.Document(), m_situation.m_strAircraftId, m_situation.m_strEnRouteId,
                   m_situation.m_strDepartureId, m_situation.m_strArrivalId);
  view.PrintReports(m_printer, this);
}

void CSituationDlg::WriteStn() {
  UpdateData(true);
  // The library passed its check when the dialog opened; one removed since
  // is said so rather than ignored.
  if (!m_situation.WriteStn()) {
    m_situation.Platform().MessageBox(LoadMessage(IDS_BGLDEC_NOT_FOUND), MsgIcon::exclamation, MsgButtons::ok);
  }
}

void CSituationDlg::WriteAdventure(bool winPlanner) {
  UpdateData(true);
  // The dialog closes only after a successful write; otherwise it stays open with its entries.
  if (m_situation.WriteAdventure(winPlanner)) OnOK();
}

void CSituationDlg::OnOK() {
  // Widths and transitions have no change handler, so the last ones typed reach the situation only
  // through this read, which must precede the saving.
  UpdateData(true);
  m_situation.SaveAreaSettings();
  QDialog::accept();
}

}  // namespace nimbulon
