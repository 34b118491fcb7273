#pragma once
// The print preview: a window's pages as they will print on the printer,
// one or two at a time, with the buttons of the framework's preview: Print,
// Next Page, Prev Page, One Page or Two Page, Zoom In, Zoom Out and Close.
// The pages are those of the window's CPrintDocument, painted as the print
// job paints them.

#include <QDialog>

class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

namespace nimbulon {

class CPrintDocument;

class CPrintPreviewDlg : public QDialog {
  Q_OBJECT
 public:
  // What exec() gives when the user pressed Print: the caller then prints.
  static constexpr int kPrint = 2;

  // Shows pages (1 or 2) side by side to begin with.
  CPrintPreviewDlg(QPrinter& printer, CPrintDocument& document, int pages, QWidget* parent = nullptr);

  int PagesShown() const { return m_nPages; }
  int PageCount() const;
  // The first page in view, from 1.
  int CurrentPage() const;
  QPrintPreviewWidget* Preview() const { return m_pPreview; }
  QPushButton* Button(const char* name) const;

 private:
  void ShowPages(int pages);
  void GoToPage(int page);
  void UpdateButtons();

  CPrintDocument& m_document;
  QPrintPreviewWidget* m_pPreview;
  QPushButton* m_pNext;
  QPushButton* m_pPrev;
  QPushButton* m_pPages;
  int m_nPages = 1;
};

}  // namespace nimbulon
