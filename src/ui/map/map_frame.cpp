/*
 * Hosts one map view as a document window and turns menu commands into calls on it. The
 * constructor connects the view to the application's station picks, registers it with the base
 * class and applies the saved placement. A command leads to a fit or zoom of the view, to
 * printing, or to a change of the shared map choices, which are saved and handed to the map views
 * under the same top-level window. HandlesCommand and OnCommand list the same ids and have to
 * change together.
 */
#include "ui/map/map_frame.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrinter>

#include "core/app/settings_table.h"
#include "core/map/map_choices.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/nimbx_app.h"
#include "ui/framework/window_placement_qt.h"
#include "ui/map/map_view.h"
#include "ui/framework/print_job.h"

namespace nimbulon {

// With an application its printer is shared; without one the frame makes its own. m_pPrinter is
// initialised from m_pOwnPrinter, so the header has to keep m_pOwnPrinter declared first.
CMapFrame::CMapFrame(CNimbxDoc& doc, CNimbxApp* app, QWidget* parent)
    : CDocFrame(parent),
      m_pOwnPrinter(app == nullptr ? std::make_unique<QPrinter>() : nullptr),
      m_pPrinter(app != nullptr ? &app->Printer() : m_pOwnPrinter.get()) {
  setAttribute(Qt::WA_DeleteOnClose);
  m_pView = new CMapView(doc, this);
  setWidget(m_pView);
  if (app != nullptr) {
    // The guarded pointer turns null when the application goes, and both callbacks test it before
    // use.
    QPointer<CNimbxApp> owner(app);
    CNimbxDoc* set = &doc;
    m_pView->SetSituationPick([owner] { return owner != nullptr && owner->HasSituationPick(); },
                              [owner, set](int role, const std::string& id) {
                                if (owner != nullptr) owner->PickForSituation(*set, role, id);
                              });
  }
  // Has to come before the restore, which finds the platform through the registered view's
  // document.
  KeepViews({m_pView}, &settings::kMapFramePosition);
  RestoreFramePlacement();
}

// Defaulted here because unique_ptr needs the complete QPrinter, which the header only declares.
CMapFrame::~CMapFrame() = default;

CDocument* CMapFrame::GetDocument() const { return m_pView->GetDocument(); }

unsigned CMapFrame::MenuId() const { return kMenuWeather; }

bool CMapFrame::HandlesCommand(unsigned id) const {
  return id == ID_MAP_FIT_SET || id == ID_MAP_FIT_AREA || id == ID_MAP_ZOOM_SELECTION || IsPrintCommand(id) ||
         IsMapChoiceCommand(id);
}

bool CMapFrame::IsCommandEnabled(unsigned id) const {
  if (id == ID_MAP_ZOOM_SELECTION) return m_pView->HasSelectionOnMap();
  return HandlesCommand(id);
}

std::optional<bool> CMapFrame::IsCommandChecked(unsigned id) const { return MapChoiceChecked(id, m_pView->Choices()); }

void CMapFrame::OnCommand(unsigned id) {
  switch (id) {
    case ID_MAP_FIT_SET: m_pView->FitSet(); break;
    case ID_MAP_FIT_AREA: m_pView->FitListedArea(); break;
    case ID_MAP_ZOOM_SELECTION: m_pView->ZoomToSelection(); break;
    default:
      if (IsPrintCommand(id)) {
        OnPrintCommand(id);
      } else if (IsMapChoiceCommand(id)) {
        // Kept for every map window, the open ones included.
        const MapViewChoices choices = ApplyMapChoiceCommand(id, m_pView->Choices());
        CNimbxDoc* doc = m_pView->GetDocument();
        if (doc != nullptr) WriteMapChoices(doc->Platform(), choices);
        for (CMapView* view : window()->findChildren<CMapView*>()) view->SetChoices(choices);
        // Changes nothing if the loop has already reached this view, as SetChoices returns early
        // on equal choices.
        m_pView->SetChoices(choices);
      }
      break;
  }
}

void CMapFrame::OnPrintCommand(unsigned id) {
  CNimbxDoc* doc = m_pView->GetDocument();
  if (doc == nullptr) return;
  // The page shows the map as the window does when the job starts.
  CMapPrintDocument page(m_pView->PageRequest());
  RunPrintCommand(id, *m_pPrinter, this, page, doc->Platform());
}

QString CMapFrame::HelpPage() const { return QStringLiteral("map.html"); }

}  // namespace nimbulon
