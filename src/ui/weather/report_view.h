#pragma once
// The report window: the decoded report of a weather set's current station
// and its forecast in a read-only text field that follows every hint of
// the set (several such windows on one set are normal). File Print and
// File Print Preview show its text in the field's font, long lines broken
// to the page width; the main window's menu 2 stays while it is active.
//
// The main window creates them through CreateReportFrame
// (ui/app/frame_factory.h).

#include <QPlainTextEdit>

#include <memory>

#include "core/framework/document.h"
#include "ui/framework/doc_frame.h"

class QPrinter;

namespace nimbulon {

class CNimbxDoc;

class CWeatherReportView : public QPlainTextEdit, public CView {
  Q_OBJECT
 public:
  explicit CWeatherReportView(QWidget* parent = nullptr);
  // The text is rebuilt on every hint: the set's current report and its
  // station's forecast, or nothing without a report. Setting it never marks the set modified, and the
  // user cannot change it (selecting and copying work).
  void OnUpdate(int hint) override;
  CNimbxDoc* Document() const;
};

class CReportFrame : public CDocFrame {
  Q_OBJECT
 public:
  // Registers the view with the set and sends it the initial update; the
  // frame is not shown yet. File Print uses the printer given (the
  // application's, which Print Setup sets up), or one of its own.
  CReportFrame(CNimbxDoc& doc, QPrinter* printer, QWidget* parent = nullptr);
  ~CReportFrame() override;

  CDocument* GetDocument() const override;
  unsigned MenuId() const override;
  bool HandlesCommand(unsigned id) const override;
  bool IsCommandEnabled(unsigned id) const override;
  void OnCommand(unsigned id) override;

  CWeatherReportView* View() const { return m_pView; }

 private:
  CWeatherReportView* m_pView;
  std::unique_ptr<QPrinter> m_pOwnPrinter;
  QPrinter* m_pPrinter;
};

}  // namespace nimbulon
