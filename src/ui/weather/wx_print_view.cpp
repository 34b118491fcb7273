#include "ui/weather/wx_print_view.h"

#include "core/weather/nimbx_doc.h"
#include "paint/text_pages.h"

namespace nimbulon {

void CWxPrintView::SetStations(CNimbxDoc* doc, const std::string& aircraft, const std::string& enRoute,
                               const std::string& departure, const std::string& arrival) {
  m_pDoc = doc;
  m_strAircraftId = aircraft;
  m_strEnRouteId = enRoute;
  m_strDepartureId = departure;
  m_strArrivalId = arrival;
}

PrintResult CWxPrintView::PrintReports(QPrinter& printer, QWidget* parent) {
  if (m_pDoc == nullptr) return PrintResult::cancelledInDialog;
  return RunPrintJob(
      printer, parent, [this] { return BuildReportsPrintText(*m_pDoc, m_strDepartureId, m_strEnRouteId, m_strArrivalId); },
      PrinterFont(), false);
}

}  // namespace nimbulon
