/*
 * Wraps a check view in an MDI child window and ties it to the application. A row opened in the
 * view travels through a callback to the application's weather window, and activating the frame
 * makes the view schedule a recheck. The document reported is the view's own.
 */
#include "ui/check/check_frame.h"

#include <QPointer>

#include "core/app/settings_table.h"
#include "core/resources/command_table.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/nimbx_app.h"
#include "ui/check/check_view.h"

namespace nimbulon {

CCheckFrame::CCheckFrame(CNimbxDoc& doc, CNimbxApp* app, QWidget* parent) : CDocFrame(parent) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("checkFrame"));
  m_pView = new CCheckView(doc, this);
  setWidget(m_pView);
  if (app != nullptr) {
    // The guarded pointer turns null if the application object goes first, and the callback then
    // does nothing.
    QPointer<CNimbxApp> owner(app);
    CNimbxDoc* set = &doc;
    m_pView->SetShowReport([owner, set](const std::string& station) {
      if (owner != nullptr) owner->ShowReportInWeatherWindow(*set, station);
    });
  }
  connect(this, &QMdiSubWindow::aboutToActivate, m_pView, &CCheckView::ScheduleRecheck);
  KeepViews({m_pView}, &settings::kCheckFramePosition);
  RestoreFramePlacement();
}

CCheckFrame::~CCheckFrame() = default;

CDocument* CCheckFrame::GetDocument() const { return m_pView->GetDocument(); }

unsigned CCheckFrame::MenuId() const { return kMenuWeather; }

QString CCheckFrame::HelpPage() const { return QStringLiteral("checking.html"); }

QString CCheckFrame::TitleSuffix() const { return QStringLiteral(" - Check"); }

}  // namespace nimbulon
