#pragma once
// Paints a planned scene of the weather map (core/map/map_scene.h) with
// QPainter: sea, land and coastlines, the graticule, the faint stations and
// a dot per report coloured by its flight rules, with its wind barb, its
// storm mark and its label where the scene left room. The map window and
// the command-line tool paint through here, so both show the same picture.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QString>

#include <string>
#include <vector>

#include "core/map/map_scene.h"

namespace nimbulon {

class CLandData;

// The land compiled into the program, read once; empty if it were damaged.
const CLandData& CompiledLand();

// The usual colours of the flight rules: green, blue, red, magenta.
QColor FlightRulesColor(int rules);

struct MapPaintOptions {
  bool labels = true;  // station identifiers, graticule degrees, the legend
};

class CMapPainter {
 public:
  // Sea, land, coastlines and graticule, over the whole view.
  void PaintBase(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options);
  // Faint stations, report marks, and the legend.
  void PaintMarks(QPainter& painter, const CMapScene& scene, const CMapIndex& index,
                  const MapPaintOptions& options);
  void Paint(QPainter& painter, const CMapScene& scene, const CMapIndex& index, const MapPaintOptions& options) {
    PaintBase(painter, scene, options);
    PaintMarks(painter, scene, index, options);
  }

 private:
  void CheckRatio(qreal dpr);
  const QPixmap& DotSprite(int rules, qreal dpr);
  const QPixmap& StormSprite(qreal dpr);
  const QImage& Label(const std::string& id, bool bold, qreal dpr);
  void PaintBarb(QPainter& painter, const MapMark& mark, const MapReport& report, bool south);
  void PaintLegend(QPainter& painter, const CMapScene& scene);

  QPixmap m_dots[kFlightRulesCount];
  QPixmap m_bolt;
  qreal m_dSpriteRatio = 0;
  std::vector<QPainter::PixmapFragment> m_fragments;
  QHash<QString, QImage> m_labels;
  qreal m_dLabelRatio = 0;
};

// The whole picture of a scene into an image of its size.
QImage RenderMapImage(const CMapScene& scene, const CMapIndex& index, const MapPaintOptions& options);

// PNG bytes of an image; false when the image cannot be encoded.
bool EncodePng(const QImage& image, std::string& bytes);

}  // namespace nimbulon
