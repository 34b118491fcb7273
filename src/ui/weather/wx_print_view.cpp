#include "ui/weather/wx_print_view.h"

#include "core/weather/nimbx_doc.h"
#include "core/weather/print_text.h"
#include "paint/print_document.h"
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

namespace {

// The three reports in the printer's plain text font, long lines broken as
// the report window's are. Their selections are made once a page prints.
class CReportsPrintout : public CTextPrintDocument {
 public:
  explicit CReportsPrintout(const CWxPrintView& view)
      : CTextPrintDocument(
            [&view] { return ReportsPrintText(*view.m_pDoc, view.m_strDepartureId, view.m_strEnRouteId, view.m_strArrivalId); },
            PrinterFont(), true),
        m_view(view) {}
  void BeginPrinting() override {
    SelectPrintedReports(*m_view.m_pDoc, m_view.m_strDepartureId, m_view.m_strEnRouteId, m_view.m_strArrivalId);
  }

 private:
  const CWxPrintView& m_view;
};

}  // namespace

PrintResult CWxPrintView::PrintReports(QPrinter& printer, QWidget* parent) {
  if (m_pDoc == nullptr) return PrintResult::cancelledInDialog;
  CReportsPrintout printout(*this);
  return RunPrintJob(printer, parent, printout);
}

}  // namespace nimbulon
