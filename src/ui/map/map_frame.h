#pragma once
// A map window on a weather set (Window > New Map Window). Several may be
// open on one set; each keeps its own view. Every new one opens at the
// saved "Map Frame position" and closing one writes its place there. It
// brings the weather menus, so the set's commands work from it, and
// handles the map's View commands (fits, zoom to the selection, the View
// choices every map window shares) and File > Print and Print Preview,
// which show the map as the window does on one page with the set's name
// and the date.

#include <memory>

#include "ui/framework/doc_frame.h"

class QPrinter;

namespace nimbulon {

class CMapView;
class CNimbxApp;
class CNimbxDoc;

class CMapFrame : public CDocFrame {
  Q_OBJECT
 public:
  // The application, when there is one, receives the stations picked for
  // the situation. The frame is not shown yet.
  explicit CMapFrame(CNimbxDoc& doc, CNimbxApp* app = nullptr, QWidget* parent = nullptr);
  ~CMapFrame() override;

  CMapView* View() const { return m_pView; }

  CDocument* GetDocument() const override;
  unsigned MenuId() const override;
  bool HandlesCommand(unsigned id) const override;
  bool IsCommandEnabled(unsigned id) const override;
  std::optional<bool> IsCommandChecked(unsigned id) const override;
  void OnCommand(unsigned id) override;
  QString HelpPage() const override;

 private:
  void OnPrintCommand(unsigned id);

  CMapView* m_pView;
  std::unique_ptr<QPrinter> m_pOwnPrinter;
  QPrinter* m_pPrinter;
};

}  // namespace nimbulon
