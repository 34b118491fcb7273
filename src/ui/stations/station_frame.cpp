/*
 * Joins the station form and the station list in one splitter window over a shared CStationDoc.
 * The constructor registers both views with the document, fills them, then restores the placement.
 * On a close request, closeEvent first lets SettlePendingEdit end an open add or change through
 * the form or the document, and only then saves the placement and hides the window.
 */
#include "ui/stations/station_frame.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QSplitter>

#include <algorithm>

#include "core/app/settings_table.h"
#include "core/framework/cp1252.h"
#include "core/framework/platform.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "core/stations/station_doc.h"
#include "ui/app/main_frame.h"
#include "ui/editing/form_layout.h"
#include "ui/framework/window_placement_qt.h"
#include "ui/stations/station_list_view.h"
#include "ui/stations/station_view.h"

namespace nimbulon {

CStationFrame::CStationFrame(CStationDoc& doc, QWidget* parent)
    : CDocFrame(parent), m_doc(doc) {
  setObjectName("stationFrame");
  m_pForm = new CStationView;
  m_pList = new CStationListView;
  m_wndSplitter = MakeFormAndListSplitter(this, m_pForm, m_pList);
  setWidget(m_wndSplitter);

  // Registration comes before the updates: both OnUpdate calls read the stations through the
  // view's GetDocument, and a null document would leave form and list empty.
  doc.AddView(m_pForm);
  doc.AddView(m_pList);
  m_pForm->OnUpdate(HINT_STATION_AREA);
  m_pList->OnUpdate(HINT_STATION_AREA);

  KeepViews({m_pForm, m_pList}, &settings::kStationFramePosition);
  RestoreFramePlacement();
  // Uses the width left by the restored placement: 800 gives panes of 290 and 510, while 200 gives
  // 290 and 1, never a negative size.
  m_wndSplitter->setSizes({kStationFormPaneWidth, std::max(1, width() - kStationFormPaneWidth)});
}

// The end of the run: the place is kept for the next one (CDocFrame).
CStationFrame::~CStationFrame() = default;

CDocument* CStationFrame::GetDocument() const { return m_pForm->GetDocument(); }

unsigned CStationFrame::MenuId() const { return kMenuStations; }

bool CStationFrame::SettlePendingEdit() {
  const std::int16_t mode = m_doc.GetMode();
  if (mode != kStationModeAdd && mode != kStationModeEdit) return true;
  bool settled = true;
  // Nothing typed means nothing to lose, so the edit ends without a question.
  if (!m_pForm->HasTypedChanges()) {
    m_doc.CancelEdit();
  } else {
    const CStationData* current = m_doc.GetCurrentStation();
    const std::string question =
        mode == kStationModeAdd || current == nullptr
            ? LoadMessage(IDS_ASK_KEEP_STATION_ADD)
            : FormatMessage1(LoadMessage(IDS_ASK_KEEP_STATION_CHANGE), Cp1252ToUtf8(current->m_strID));
    switch (m_doc.Platform().MessageBox(question, MsgIcon::question, MsgButtons::yesNoCancel)) {
      case MsgAnswer::yes:
        // False when a value fails its check or the user declines to overwrite a known station;
        // the form then stays open.
        settled = m_pForm->StoreTyped();
        break;
      case MsgAnswer::no:
        m_doc.CancelEdit();
        break;
      default:
        settled = false;
        break;
    }
  }
  if (!settled) {
    // Back to the form, in sight, where the prompt left the focus.
    if (QMdiArea* area = mdiArea()) {
      show();
      area->setActiveSubWindow(this);
    }
  }
  return settled;
}

void CStationFrame::closeEvent(QCloseEvent* event) {
  event->ignore();
  if (!SettlePendingEdit()) return;
  SaveFramePlacement();
  QMdiArea* area = mdiArea();
  // Read before hide(), which can change the area's current window.
  const bool wasActive = area != nullptr && area->currentSubWindow() == this;
  hide();
  if (!wasActive) return;
  for (QWidget* w = area; w != nullptr; w = w->parentWidget()) {
    if (auto* main = qobject_cast<CMainFrame*>(w)) {
      main->ActivateWindowInSight();
      return;
    }
  }
}

}  // namespace nimbulon
