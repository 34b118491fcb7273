/*
 * Maps resource numbers to pictures in the compiled-in Qt resources; a number not listed gives a
 * null icon or pixmap.
 */
#include "ui/app/artwork.h"

#include "core/resources/string_ids.h"

// Q_INIT_RESOURCE declares a function, so it must be used outside any namespace to link.
static void InitArtwork() { Q_INIT_RESOURCE(nimbulon); }

namespace nimbulon {
namespace {

QString Path(const char* name) {
  // Registers the resources once, before the first path is used.
  static const bool initialised = (InitArtwork(), true);
  (void)initialised;
  return QString(":/nimbulon/icons/") + name;
}

}  // namespace

QIcon LoadIcon(unsigned id) {
  switch (id) {
    case IDR_MAINFRAME: {
      QIcon icon;
      for (int size : {16, 22, 32, 48, 64, 128, 256}) icon.addFile(Path("nimbulon-") + QString::number(size) + ".png");
      return icon;
    }
    case IDI_RAINCLOUD: return QIcon(Path("rain_cloud.png"));
    case IDI_STORMCLOUD: return QIcon(Path("storm_cloud.png"));
    case IDI_STATION: return QIcon(Path("bolt.png"));
    default: return {};
  }
}

QPixmap LoadBitmap(unsigned id) {
  switch (id) {
    case IDB_ABOUT: return QPixmap(Path("about.png"));
    case IDR_MAINFRAME: return QPixmap(Path("toolbar.png"));
    default: return {};
  }
}

QIcon ToolbarIcon(int index) {
  // The strip is loaded once and kept; index 3 is cut from x = 48, 16 pixels wide.
  static const QPixmap strip = LoadBitmap(IDR_MAINFRAME);
  return QIcon(strip.copy(index * kToolbarImageWidth, 0, kToolbarImageWidth, kToolbarImageHeight));
}

}  // namespace nimbulon
