#include "ui/map/map_frame.h"

#include <QCloseEvent>
#include <QPointer>

#include "core/app/settings_table.h"
#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/nimbx_app.h"
#include "ui/framework/window_placement_qt.h"
#include "ui/map/map_view.h"

namespace nimbulon {

CMapFrame::CMapFrame(CNimbxDoc& doc, CNimbxApp* app, QWidget* parent)
    : CDocFrame(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  m_pView = new CMapView(doc, this);
  setWidget(m_pView);
  if (app != nullptr) {
    QPointer<CNimbxApp> owner(app);
    CNimbxDoc* set = &doc;
    m_pView->SetSituationPick([owner] { return owner != nullptr && owner->HasSituationPick(); },
                              [owner, set](int role, const std::string& id) {
                                if (owner != nullptr) owner->PickForSituation(*set, role, id);
                              });
  }
  KeepViews({m_pView}, &settings::kMapFramePosition);
  RestoreFramePlacement();
}

CMapFrame::~CMapFrame() = default;

CDocument* CMapFrame::GetDocument() const { return m_pView->GetDocument(); }

unsigned CMapFrame::MenuId() const { return kMenuWeather; }

bool CMapFrame::HandlesCommand(unsigned id) const { return id == ID_MAP_FIT_SET || id == ID_MAP_FIT_AREA; }

bool CMapFrame::IsCommandEnabled(unsigned id) const { return HandlesCommand(id); }

void CMapFrame::OnCommand(unsigned id) {
  if (id == ID_MAP_FIT_SET) m_pView->FitSet();
  if (id == ID_MAP_FIT_AREA) m_pView->FitListedArea();
}

QString CMapFrame::HelpPage() const { return QStringLiteral("map.html"); }

}  // namespace nimbulon
