#pragma once
// The three-station printout of the situation dialog: the departure,
// en-route and arrival reports one after another, separated by dashed
// lines, in the printer's plain text font, long lines broken to the page
// width. A view without a window of its own, living for one press of the
// print button. Its pages are a text document (paint/print_document.h), as
// the command-line tool prints them.

#include <string>

#include "ui/framework/print_job.h"

class QPrinter;
class QWidget;

namespace nimbulon {

class CNimbxDoc;

class CWxPrintView {
 public:
  // The set and the identifiers in this order: aircraft departure location
  // (kept, not printed), en route, departure, arrival.
  void SetStations(CNimbxDoc* doc, const std::string& aircraft, const std::string& enRoute,
                   const std::string& departure, const std::string& arrival);
  // The print dialog, then the pages of the chosen range. The reports are
  // selected in the set only once a page prints, so the arrival station's
  // report (or none) is current after a printed job, and a job that prints
  // no page (cancelled, never started, a range after the last page)
  // selects none.
  PrintResult PrintReports(QPrinter& printer, QWidget* parent);

  CNimbxDoc* m_pDoc = nullptr;
  std::string m_strAircraftId;
  std::string m_strEnRouteId;
  std::string m_strDepartureId;
  std::string m_strArrivalId;
};

}  // namespace nimbulon
