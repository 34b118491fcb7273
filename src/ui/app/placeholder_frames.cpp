// Stand-in windows for documents whose real windows live elsewhere. Each is
// a weak definition: the real window's strong one wins when it is linked.

#include <QListWidget>
#include <QPlainTextEdit>

#include "core/app/settings_table.h"
#include "core/framework/document.h"
#include "core/resources/command_table.h"
#include "core/weather/nimbx_doc.h"
#include "ui/app/frame_factory.h"
#include "ui/framework/doc_frame.h"
#include "ui/framework/qt_text.h"
#include "ui/framework/window_placement_qt.h"

namespace nimbulon {
namespace {

class CPlaceholderFrame : public CDocFrame, public CView {
 public:
  CPlaceholderFrame(CNimbxDoc& doc, unsigned menu, bool report) : m_doc(doc), m_nMenu(menu), m_bReport(report) {
    setAttribute(Qt::WA_DeleteOnClose);
    if (report) {
      m_pText = new QPlainTextEdit(this);
      m_pText->setReadOnly(true);
      setWidget(m_pText);
    } else {
      m_pList = new QListWidget(this);
      m_pList->setSortingEnabled(true);
      setWidget(m_pList);
      connect(m_pList, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!m_bFilling && !text.isEmpty()) m_doc.SelectReport(FromQString(text));
      });
      RestorePlacement(*this, doc.Platform(), settings::kFramePosition, &m_placement);
    }
    doc.AddView(this);
    OnUpdate(HINT_INITIAL);
  }
  ~CPlaceholderFrame() override {
    if (!m_bReport && GetDocument() != nullptr) {
      SavePlacement(*this, m_doc.Platform(), settings::kFramePosition, m_placement);
    }
  }

  CDocument* GetDocument() const override { return CView::GetDocument(); }
  unsigned MenuId() const override { return m_nMenu; }

  void OnUpdate(int hint) override {
    if (m_bReport) {
      std::string text;
      m_pText->setPlainText(m_doc.GetReportText(text) ? QString() : ToQString(text));
      return;
    }
    if (hint == HINT_INITIAL || hint == HINT_RELIST) {
      m_bFilling = true;
      m_pList->clear();
      for (const auto& item : m_doc.GetReports()) m_pList->addItem(ToQString(item.key));
      m_bFilling = false;
    }
  }

 private:
  CNimbxDoc& m_doc;
  unsigned m_nMenu;
  bool m_bReport;
  bool m_bFilling = false;
  QListWidget* m_pList = nullptr;
  QPlainTextEdit* m_pText = nullptr;
  WindowPlacement m_placement;
};

}  // namespace

__attribute__((weak)) CDocFrame* CreateWeatherFrame(CMainFrame& /*mainFrame*/, CNimbxDoc& doc) {
  return new CPlaceholderFrame(doc, kMenuWeather, false);
}

__attribute__((weak)) CDocFrame* CreateReportFrame(CMainFrame& /*mainFrame*/, CNimbxDoc& doc) {
  return new CPlaceholderFrame(doc, kMenuMain, true);
}

}  // namespace nimbulon
