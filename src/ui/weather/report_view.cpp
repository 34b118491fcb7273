/*
 * Shows the report text of a weather set in a read-only window and prints that same text. The
 * frame creates the view, registers it with the document and then sends it a first update; from
 * then on both the frame and the view reach the document through the view. The field and the print
 * job each ask the document for its text anew, so a printout does not depend on what the field
 * last received.
 */
#include "ui/weather/report_view.h"

#include <QCloseEvent>
#include <QPrinter>

#include "core/resources/command_table.h"
#include "core/resources/string_ids.h"
#include "core/weather/nimbx_doc.h"
#include "paint/print_document.h"
#include "paint/text_pages.h"
#include "ui/app/frame_factory.h"
#include "ui/app/main_frame.h"
#include "ui/app/nimbx_app.h"
#include "ui/framework/print_job.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

std::unique_ptr<QPrinter> MakeOwnPrinter() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  ApplyDefaultMargins(*printer);
  return printer;
}

}  // namespace

CWeatherReportView::CWeatherReportView(QWidget* parent) : QPlainTextEdit(parent) {
  setObjectName("reportView");
  setReadOnly(true);
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  setFont(ReportFont());
  setLineWrapMode(QPlainTextEdit::NoWrap);
}

CNimbxDoc* CWeatherReportView::Document() const { return static_cast<CNimbxDoc*>(GetDocument()); }

void CWeatherReportView::OnUpdate(int /*hint*/) {
  CNimbxDoc* doc = Document();
  std::string text;
  // A true result means there is no text to show: whatever the call left in the string is dropped,
  // and the field goes empty.
  if (doc == nullptr || doc->GetReportWindowText(text)) text.clear();
  // The lines end in CR LF; the field breaks lines at the line feeds.
  std::erase(text, '\r');
  const QString shown = ToQString(text);
  // setPlainText resets the cursor, the selection and the scroll position, so a hint that changes
  // nothing must not reach it.
  if (toPlainText() != shown) setPlainText(shown);
}

// The own printer is declared before m_pPrinter and so is initialized first, which lets the second
// initializer take its pointer.
CReportFrame::CReportFrame(CNimbxDoc& doc, QPrinter* printer, QWidget* parent)
    : CDocFrame(parent),
      m_pOwnPrinter(printer == nullptr ? MakeOwnPrinter() : nullptr),
      m_pPrinter(printer != nullptr ? printer : m_pOwnPrinter.get()) {
  // Closing the window deletes the frame, so it has to be created with new, as CreateReportFrame
  // does.
  setAttribute(Qt::WA_DeleteOnClose);
  m_pView = new CWeatherReportView(this);
  setWidget(m_pView);
  doc.AddView(m_pView);
  KeepViews({m_pView}, nullptr);
  // Has to follow AddView: OnUpdate asks the view for its document and shows an empty field when
  // there is none.
  m_pView->OnUpdate(HINT_INITIAL);
  resize(620, 420);
}

CReportFrame::~CReportFrame() = default;

CDocument* CReportFrame::GetDocument() const { return m_pView->GetDocument(); }

unsigned CReportFrame::MenuId() const { return kMenuMain; }

bool CReportFrame::HandlesCommand(unsigned id) const { return IsPrintCommand(id); }

bool CReportFrame::IsCommandEnabled(unsigned id) const { return IsPrintCommand(id) && GetDocument() != nullptr; }

void CReportFrame::OnCommand(unsigned id) {
  CNimbxDoc* doc = m_pView->Document();
  if (!IsPrintCommand(id) || doc == nullptr) return;
  // What the window shows is what prints: the text as the set has it now,
  // in the window's font, long lines broken to the page width.
  CTextPrintDocument printout(
      [doc] {
        std::string text;
        return doc->GetReportWindowText(text) ? std::string() : text;
      },
      m_pView->font(), true);
  RunPrintCommand(id, *m_pPrinter, this, printout, doc->Platform());
}

CDocFrame* CreateReportFrame(CMainFrame& mainFrame, CNimbxDoc& doc) {
  // Without an application the null pointer makes the frame create a printer of its own.
  return new CReportFrame(doc, mainFrame.App() != nullptr ? &mainFrame.App()->Printer() : nullptr);
}

}  // namespace nimbulon
