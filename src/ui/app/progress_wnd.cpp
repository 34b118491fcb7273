/*
 * Arranges the status bar's panes and paints a small cloud over them whose position stands for a
 * percentage. SetProgress stores the number and repaints at once; paintEvent lets the base class
 * draw the bar first and then puts the cloud on top at CloudRect. Every paint with a percentage
 * other than 0 takes one number from the generator seeded in the constructor, so the icon can
 * change with any repaint.
 */
#include "ui/app/progress_wnd.h"

#include <algorithm>

#include <QDateTime>
#include <QLabel>
#include <QPainter>

#include "core/resources/string_ids.h"
#include "core/resources/string_table.h"
#include "ui/app/artwork.h"
#include "ui/framework/qt_text.h"

namespace nimbulon {

CProgressWnd::CProgressWnd(QWidget* parent)
    : QStatusBar(parent), m_rainCloud(LoadIcon(IDI_RAINCLOUD)), m_stormCloud(LoadIcon(IDI_STORMCLOUD)) {
  setObjectName("statusBar");
  SeedRandom(static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch()));
  const unsigned ids[3] = {IDS_INDICATOR_CAPS, IDS_INDICATOR_NUM, IDS_INDICATOR_SCRL};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(ToQString(LoadResourceString(ids[i])), this);
    label->setObjectName(QString("indicator%1").arg(ids[i]));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance("SCRL") + 8);
    m_pIndicators[i] = label;
    addPermanentWidget(label);
  }
  m_pSharing = new QLabel(this);
  m_pSharing->setObjectName("sharingStatus");
  m_pSharing->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  m_pSharing->hide();
  insertPermanentWidget(0, m_pSharing);
  UpdateIndicators();
  // The message pane falls back to the idle text whenever a prompt ends.
  const QString idle = ToQString(LoadResourceString(IDS_IDLE_MESSAGE));
  // Showing the idle text emits this signal again; the test for an empty text ends the round
  // there.
  connect(this, &QStatusBar::messageChanged, this, [this, idle](const QString& text) {
    if (text.isEmpty()) showMessage(idle);
  });
  showMessage(idle);
}

void CProgressWnd::UpdateIndicators() {
  // Qt does not tell the lock keys' state on every platform, so the
  // indicators stand greyed, as they do while a lock is off.
  for (QLabel* label : m_pIndicators) label->setEnabled(false);
}

void CProgressWnd::SetSharingText(const QString& text) {
  if (m_pSharing->text() == text) return;
  m_pSharing->setText(text);
  m_pSharing->setVisible(!text.isEmpty());
}

int CProgressWnd::NextRandom() {
  // The unsigned arithmetic wraps at 32 bits, and bits 16 to 30 are handed out. Seed 1 gives the
  // state 2745024 and the result 41.
  m_nRandom = m_nRandom * 214013u + 2531011u;
  return static_cast<int>((m_nRandom >> 16) & 0x7fff);
}

void CProgressWnd::SetProgress(int percent) {
  const auto value = static_cast<std::int16_t>(percent);
  if (value == m_nPercent) return;
  m_nPercent = value;
  // The import runs on this thread; paint now so the cloud moves.
  repaint();
}

int CProgressWnd::ProgressIconX() const {
  // A width of 800 at 50 percent gives 400; fractions are cut off.
  return static_cast<int>(static_cast<std::int32_t>(m_nPercent) * static_cast<std::int32_t>(width()) / 100);
}

QRect CProgressWnd::CloudRect() const {
  constexpr int kCloudSize = 32;
  // A bar 24 pixels high gives a side of 22, one 40 high stops at 32.
  const int side = std::clamp(height() - 2, 1, kCloudSize);
  return QRect(ProgressIconX(), 1, side, side);
}

void CProgressWnd::paintEvent(QPaintEvent* event) {
  QStatusBar::paintEvent(event);
  if (m_nPercent == 0) {
    m_nLastIcon = 0;
    return;
  }
  // 3276 of the 32768 possible values choose the storm cloud, just under one paint in ten.
  const bool storm = NextRandom() < 3276;
  m_nLastIcon = storm ? IDI_STORMCLOUD : IDI_RAINCLOUD;
  QPainter painter(this);
  (storm ? m_stormCloud : m_rainCloud).paint(&painter, CloudRect());
}

}  // namespace nimbulon
