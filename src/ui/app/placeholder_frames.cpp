// Stand-in window for documents whose real windows live elsewhere. It is a
// weak definition: the real window's strong one wins when it is linked.

#include <QPlainTextEdit>

#include "core/framework/document.h"
#include "core/resources/command_table.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/frame_factory.h"
#include "ui/framework/doc_frame.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {
namespace {

// The decoded report of the set's current report, read-only.
class CPlaceholderFrame : public CDocFrame, public CView {
 public:
  explicit CPlaceholderFrame(CNimbxDoc& doc) : m_doc(doc) {
    setAttribute(Qt::WA_DeleteOnClose);
    m_pText = new QPlainTextEdit(this);
    m_pText->setReadOnly(true);
    setWidget(m_pText);
    doc.AddView(this);
    OnUpdate(HINT_INITIAL);
  }

  CDocument* GetDocument() const override { return CView::GetDocument(); }
  unsigned MenuId() const override { return kMenuMain; }

  void OnUpdate(int /*hint*/) override {
    std::string text;
    m_pText->setPlainText(m_doc.GetReportText(text) ? QString() : ToQString(text));
  }

 private:
  CNimbxDoc& m_doc;
  QPlainTextEdit* m_pText = nullptr;
};

}  // namespace

__attribute__((weak)) CDocFrame* CreateReportFrame(CMainFrame& /*mainFrame*/, CNimbxDoc& doc) {
  return new CPlaceholderFrame(doc);
}

}  // namespace nimbulon
