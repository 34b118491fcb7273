#pragma once
// A map window on a weather set (Window > New Map Window). Several may be
// open on one set; each keeps its own view. Every new one opens at the
// saved "Map Frame position" and closing one writes its place there. It
// brings the weather menus, so the set's commands work from it, and
// handles the map's fit commands.

#include "ui/framework/doc_frame.h"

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
  void OnCommand(unsigned id) override;
  QString HelpPage() const override;

 private:
  CMapView* m_pView;
};

}  // namespace nimbulon
