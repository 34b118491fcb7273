#pragma once
// The window of a set's check results (Weather > Check Set...): one per
// set, opened again where the last one closed. It brings the weather
// menus, so the set's commands work from it, and checks again whenever it
// comes to the front (a station may have changed meanwhile).

#include "ui/framework/doc_frame.h"

namespace nimbulon {

class CCheckView;
class CNimbxApp;
class CNimbxDoc;

class CCheckFrame : public CDocFrame {
  Q_OBJECT
 public:
  // With an application a double click shows the report in a weather
  // window of the set, opening one when the set has none. The frame is not
  // shown yet.
  explicit CCheckFrame(CNimbxDoc& doc, CNimbxApp* app = nullptr, QWidget* parent = nullptr);
  ~CCheckFrame() override;

  CCheckView* View() const { return m_pView; }

  CDocument* GetDocument() const override;
  unsigned MenuId() const override;
  QString HelpPage() const override;
  QString TitleSuffix() const override;

 private:
  CCheckView* m_pView;
};

}  // namespace nimbulon
