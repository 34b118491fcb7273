/*
 * Builds the document window that shows a form and a list side by side, both registered as views
 * of one CNimbxDoc. The views are made first, placed in the splitter, added to the document and
 * only then given their initial update.
 */
#include "ui/editing/sa_frame.h"

#include <QCloseEvent>
#include <QSplitter>

#include "core/app/settings_table.h"
#include "core/resources/command_table.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/frame_factory.h"
#include "ui/app/main_frame.h"
#include "ui/editing/form_layout.h"
#include "ui/editing/sa_list_view.h"
#include "ui/editing/sa_view.h"
#include "ui/framework/window_placement_qt.h"

namespace nimbulon {

CSAFrame::CSAFrame(CNimbxDoc& doc, QWidget* parent)
    : CDocFrame(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  m_pForm = new CSAView;
  m_pList = new CSAListView;
  m_wndSplitter = MakeFormAndListSplitter(this, m_pForm, m_pList);
  setWidget(m_wndSplitter);

  doc.AddView(m_pForm);
  doc.AddView(m_pList);
  m_pForm->OnUpdate(HINT_INITIAL);
  m_pList->OnUpdate(HINT_INITIAL);

  KeepViews({m_pForm, m_pList}, &settings::kFramePosition);
  m_bRestorePos = RestoreFramePlacement();
  // Must follow RestoreFramePlacement(), since it uses the frame's width. In a frame narrower than
  // kFormPaneWidth the list asks for 1 pixel, not a negative size.
  m_wndSplitter->setSizes({kFormPaneWidth, std::max(1, width() - kFormPaneWidth)});
}

CSAFrame::~CSAFrame() = default;

CDocument* CSAFrame::GetDocument() const { return m_pForm->GetDocument(); }

unsigned CSAFrame::MenuId() const { return kMenuWeather; }

void RefreshCommandUI(QWidget* from) {
  // Starts with the widget itself; without a CMainFrame above it, or with a null one, nothing
  // happens.
  for (QWidget* w = from; w != nullptr; w = w->parentWidget()) {
    if (auto* main = qobject_cast<CMainFrame*>(w)) {
      main->UpdateCommandUI();
      return;
    }
  }
}

CDocFrame* CreateWeatherFrame(CMainFrame& /*mainFrame*/, CNimbxDoc& doc) { return new CSAFrame(doc); }

}  // namespace nimbulon
