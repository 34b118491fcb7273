#pragma once
// The program's pictures, compiled in from resources/icons: icons by their
// numbers (2 program, 6 rain cloud, 7 storm cloud, 8 station bolt), the
// About picture (bitmap 108) and the toolbar strip (bitmap 2).

#include <QIcon>
#include <QPixmap>

namespace nimbulon {

QIcon LoadIcon(unsigned id);
QPixmap LoadBitmap(unsigned id);
// Image index of the toolbar strip: 18 images of 16 x 15 pixels.
QIcon ToolbarIcon(int index);
inline constexpr int kToolbarImageWidth = 16;
inline constexpr int kToolbarImageHeight = 15;

}  // namespace nimbulon
