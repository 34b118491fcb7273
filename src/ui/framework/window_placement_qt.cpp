#include "ui/framework/window_placement_qt.h"

#include <QMdiSubWindow>

#include "core/framework/platform.h"

namespace nimbulon {

void ApplyPlacement(QWidget& window, const WindowPlacement& p) {
  if (window.isWindow()) {
    // move() places the frame, resize() sizes the window itself.
    window.move(p.left, p.top);
    window.resize(std::max(1, int(p.Width())), std::max(1, int(p.Height())));
  } else {
    window.setGeometry(p.left, p.top, std::max(1, int(p.Width())), std::max(1, int(p.Height())));
  }
  Qt::WindowStates state = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (p.showCmd == kShowMinimized) state |= Qt::WindowMinimized;
  if (p.showCmd == kShowMaximized) state |= Qt::WindowMaximized;
  window.setWindowState(state);
}

WindowPlacement ReadPlacement(const QWidget& window, const WindowPlacement& base) {
  WindowPlacement p = base;
  p.length = 22;
  const Qt::WindowStates state = window.windowState();
  p.showCmd = (state & Qt::WindowMinimized)   ? kShowMinimized
              : (state & Qt::WindowMaximized) ? kShowMaximized
                                              : kShowNormal;
  QRect rect;
  if (p.showCmd == kShowNormal) {
    rect = QRect(window.pos(), window.size());
  } else if (window.isWindow()) {
    rect = window.normalGeometry();
    if (!rect.isValid()) rect = QRect(base.left, base.top, base.Width(), base.Height());
  } else {
    // An MDI child does not report its restored geometry; keep the one it
    // was given.
    rect = QRect(base.left, base.top, base.Width(), base.Height());
  }
  p.left = static_cast<std::int16_t>(rect.left());
  p.top = static_cast<std::int16_t>(rect.top());
  p.right = static_cast<std::int16_t>(rect.left() + rect.width());
  p.bottom = static_cast<std::int16_t>(rect.top() + rect.height());
  return p;
}

bool RestorePlacement(QWidget& window, CPlatformServices& platform, const SettingKey& key,
                      WindowPlacement* applied) {
  const std::string text = ReadSetting(platform, key);
  if (text.empty()) return false;
  const WindowPlacement p = ParsePlacement(text);
  ApplyPlacement(window, p);
  if (applied != nullptr) *applied = p;
  return true;
}

void SavePlacement(const QWidget& window, CPlatformServices& platform, const SettingKey& key,
                   const WindowPlacement& base) {
  WriteSetting(platform, key, FormatPlacement(ReadPlacement(window, base)));
}

}  // namespace nimbulon
