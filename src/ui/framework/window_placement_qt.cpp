#include "ui/framework/window_placement_qt.h"

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QScreen>

#include "core/framework/platform.h"

namespace nimbulon {
namespace {

PlacementArea AreaOf(const QRect& r) { return {r.left(), r.top(), r.width(), r.height()}; }

WindowPlacement PlacementOf(const QRect& r, WindowPlacement p = {}) {
  p.left = static_cast<std::int16_t>(r.left());
  p.top = static_cast<std::int16_t>(r.top());
  p.right = static_cast<std::int16_t>(r.left() + r.width());
  p.bottom = static_cast<std::int16_t>(r.top() + r.height());
  return p;
}

// The placement inside the work area of the screen it opens on: the one
// under its middle, else under its corner, else the primary screen. The
// rectangle's corner is where the frame goes and its size the window's,
// so the frame, once the window system has told its width, fits too.
WindowPlacement FitToScreen(const QWidget& window, const WindowPlacement& p) {
  const QRect rect(p.left, p.top, std::max(1, int(p.right) - int(p.left)), std::max(1, int(p.bottom) - int(p.top)));
  QScreen* screen = QGuiApplication::screenAt(rect.center());
  if (screen == nullptr) screen = QGuiApplication::screenAt(rect.topLeft());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return p;
  QRect area = screen->availableGeometry();
  if (window.isVisible()) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    area.setWidth(area.width() - (frame.width() - inner.width()));
    area.setHeight(area.height() - (frame.height() - inner.height()));
  }
  return FitPlacement(p, AreaOf(area));
}

}  // namespace

QRect FitRect(const QRect& rect, const QRect& area) {
  const WindowPlacement p = FitPlacement(PlacementOf(rect), AreaOf(area));
  return QRect(p.left, p.top, p.Width(), p.Height());
}

WindowPlacement ApplyPlacement(QWidget& window, const WindowPlacement& placement) {
  // A document window not yet in its main window stands alone for now;
  // the main window keeps it inside its own area.
  const bool ownWindow = window.isWindow() && qobject_cast<QMdiSubWindow*>(&window) == nullptr;
  const WindowPlacement p = ownWindow ? FitToScreen(window, placement) : placement;
  // In int: the 16-bit fields' difference may not fit 16 bits.
  const int width = std::max(1, int(p.right) - int(p.left));
  const int height = std::max(1, int(p.bottom) - int(p.top));
  if (window.isWindow()) {
    // move() places the frame, resize() sizes the window itself.
    window.move(p.left, p.top);
    window.resize(width, height);
  } else {
    window.setGeometry(p.left, p.top, width, height);
  }
  Qt::WindowStates state = window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (p.showCmd == kShowMinimized) state |= Qt::WindowMinimized;
  if (p.showCmd == kShowMaximized) state |= Qt::WindowMaximized;
  window.setWindowState(state);
  return p;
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
  return PlacementOf(rect, p);
}

bool RestorePlacement(QWidget& window, CPlatformServices& platform, const SettingKey& key,
                      WindowPlacement* applied) {
  const std::string text = ReadSetting(platform, key);
  if (text.empty()) return false;
  const WindowPlacement p = ApplyPlacement(window, ParsePlacement(text));
  if (applied != nullptr) *applied = p;
  return true;
}

void SavePlacement(const QWidget& window, CPlatformServices& platform, const SettingKey& key,
                   const WindowPlacement& base) {
  WriteSetting(platform, key, FormatPlacement(ReadPlacement(window, base)));
}

}  // namespace nimbulon
