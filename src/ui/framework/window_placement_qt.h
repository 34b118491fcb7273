#pragma once
// Applying the placement text of the settings to a window and reading it
// back: the main window (a top-level window, screen coordinates) and the
// document windows (MDI children, coordinates in the MDI area).
//
// The rectangle's left and top are the window's position, its width and
// height the window's size, so an unmoved window writes back exactly the
// numbers it was given. Fields the windowing system does not report (flags,
// minimized and maximized positions) are kept from the placement applied.

#include <QWidget>

#include "core/app/settings_table.h"
#include "core/app/window_placement.h"

namespace nimbulon {

class CPlatformServices;

// Sets the normal geometry and the show state; the window is not shown. A
// window of its own (the main window) is brought inside the screen it
// opens on, at most that screen's size; returns the placement as applied.
WindowPlacement ApplyPlacement(QWidget& window, const WindowPlacement& placement);
// The rectangle brought inside the area, at most its size (FitPlacement).
QRect FitRect(const QRect& rect, const QRect& area);
// The window's placement now, with the fields Qt does not know from base.
WindowPlacement ReadPlacement(const QWidget& window, const WindowPlacement& base);

// Reads the placement setting and applies it. False when the setting is
// empty: the window then keeps its position.
bool RestorePlacement(QWidget& window, CPlatformServices& platform, const SettingKey& key,
                      WindowPlacement* applied = nullptr);
// Writes the window's placement to the setting.
void SavePlacement(const QWidget& window, CPlatformServices& platform, const SettingKey& key,
                   const WindowPlacement& base);

}  // namespace nimbulon
