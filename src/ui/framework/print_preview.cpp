/*
 * Shows a document's pages in a QPrintPreviewWidget under a row of buttons. Whenever the widget
 * asks for its pages, the document is laid out for the given printer and painted in full. Paging,
 * switching between one and two pages, and the widget's own previewChanged signal end in
 * UpdateButtons, so Next and Prev follow the page in view. The dialog does not print: it ends with
 * kPrint and leaves the job to its caller.
 */
#include "ui/framework/print_preview.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "paint/print_document.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

// The printer and the document are used by reference, so both must outlive the dialog.
CPrintPreviewDlg::CPrintPreviewDlg(QPrinter& printer, CPrintDocument& document, int pages, QWidget* parent)
    : QDialog(parent), m_document(document) {
  setObjectName("printPreview");
  setWindowTitle(ToQString(LoadResourceString(IDS_APP_TITLE)) + " - Print Preview");
  m_pPreview = new QPrintPreviewWidget(&printer, this);
  m_pPreview->setObjectName("previewView");
  // The pages as the print job paints them, laid out for this printer.
  connect(m_pPreview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* device) {
    QPainter painter(device);
    PaintPages(painter, *device, m_document, PagesInRange(m_document.LayOut(*device), 0, 0));
  });
  connect(m_pPreview, &QPrintPreviewWidget::previewChanged, this, [this] { UpdateButtons(); });

  auto* buttons = new QHBoxLayout;
  auto button = [this, buttons](const char* name, const QString& text, auto onClick) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter could then press
    // Print.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, onClick);
    buttons->addWidget(b);
    return b;
  };
  button("previewPrint", "&Print...", [this] { done(kPrint); });
  m_pNext = button("previewNext", "&Next Page", [this] { GoToPage(CurrentPage() + m_nPages); });
  m_pPrev = button("previewPrev", "Pre&v Page", [this] { GoToPage(CurrentPage() - m_nPages); });
  m_pPages = button("previewOnePageTwoPages", QString(), [this] { ShowPages(m_nPages == 1 ? 2 : 1); });
  button("previewZoomIn", "Zoom &In", [this] { m_pPreview->zoomIn(); });
  button("previewZoomOut", "Zoom &Out", [this] { m_pPreview->zoomOut(); });
  button("previewClose", "&Close", [this] { reject(); });
  buttons->addStretch(1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(buttons);
  layout->addWidget(m_pPreview, 1);
  // Comes after the buttons are made, because it sets the text of one and the state of two others.
  ShowPages(pages);
  // As large as the window it previews for, which it covers.
  const QRect area = parent != nullptr ? parent->window()->geometry() : screen()->availableGeometry();
  resize(std::max(area.width(), 640), std::max(area.height(), 480));
}

int CPrintPreviewDlg::PageCount() const { return m_pPreview->pageCount(); }

int CPrintPreviewDlg::CurrentPage() const { return m_pPreview->currentPage(); }

QPushButton* CPrintPreviewDlg::Button(const char* name) const { return findChild<QPushButton*>(name); }

void CPrintPreviewDlg::ShowPages(int pages) {
  m_nPages = pages == 2 ? 2 : 1;
  m_pPreview->setViewMode(m_nPages == 2 ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
  // Whole pages, as they come out of the printer.
  m_pPreview->fitInView();
  m_pPages->setText(m_nPages == 2 ? "&One Page" : "&Two Page");
  UpdateButtons();
}

void CPrintPreviewDlg::GoToPage(int page) {
  // The inner max keeps the clamp's bounds in order when there are no pages. Prev from page 2 with
  // two pages shown asks for 0 and gets 1.
  m_pPreview->setCurrentPage(std::clamp(page, 1, std::max(1, PageCount())));
  UpdateButtons();
}

void CPrintPreviewDlg::UpdateButtons() {
  m_pPrev->setEnabled(CurrentPage() > 1);
  // Compares the last page in view with the count. Of 5 pages shown in twos, page 3 gives 4 and
  // Next stays enabled; page 4 gives 5 and Next is disabled.
  m_pNext->setEnabled(CurrentPage() + m_nPages - 1 < PageCount());
}

}  // namespace nimbulon
