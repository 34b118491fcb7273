#pragma once
// The status bar: the message pane with its idle text and the command
// prompts, the pane that says while the weather is shared, the CAP, NUM
// and SCRL indicators, and the progress cloud that long imports move
// across it.

#include <QIcon>
#include <QStatusBar>

#include <cstdint>

class QLabel;

namespace nimbulon {

class CProgressWnd : public QStatusBar {
  Q_OBJECT
 public:
  explicit CProgressWnd(QWidget* parent = nullptr);

  // Stores the percentage and repaints at once when it changed; 0 turns
  // the cloud off.
  void SetProgress(int percent);
  int Percent() const { return m_nPercent; }
  // Left edge of the cloud for the current percentage and width.
  int ProgressIconX() const;
  // Where the cloud is drawn: at ProgressIconX, one pixel from the top, its
  // 32 pixels scaled down to the bar's height so none of it is cut.
  QRect CloudRect() const;
  // The icon chosen at the last painting (0 when none was drawn).
  unsigned LastIconId() const { return m_nLastIcon; }
  // The indicator labels, for their state.
  QLabel* Indicator(int index) const { return m_pIndicators[index]; }
  void UpdateIndicators();
  // The pane that says the weather is shared; hidden with an empty text.
  void SetSharingText(const QString& text);
  QLabel* SharingPane() const { return m_pSharing; }

  // The run-time library's generator: 0 to 32767.
  int NextRandom();
  void SeedRandom(std::uint32_t seed) { m_nRandom = seed; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::int16_t m_nPercent = 0;
  unsigned m_nLastIcon = 0;
  std::uint32_t m_nRandom = 1;
  QLabel* m_pIndicators[3] = {};
  QLabel* m_pSharing = nullptr;
  QIcon m_rainCloud;
  QIcon m_stormCloud;
};

}  // namespace nimbulon
