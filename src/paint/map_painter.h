#pragma once
// Paints a planned scene of the weather map (core/map/map_scene.h) with
// QPainter: sea, land, lakes, rivers, coastlines and borders, the
// graticule, the faint stations, a dot per report coloured by its flight
// rules with its wind barb and storm mark, or its station plot, the
// winds-aloft barbs, the labels the scene placed, and the legend. The map
// window, the printout and the command-line tool paint through here, so
// all show the same picture.

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <array>
#include <string>
#include <vector>

#include "core/map/map_scene.h"

namespace nimbulon {

class CBaseMap;

// The base map compiled into the program, read once; empty if it were
// damaged.
const CBaseMap& CompiledBaseMap();

// The usual colours of the flight rules: green, blue, red, magenta.
QColor FlightRulesColor(int rules);
// The sea's colour, which lakes share, and the land's.
QColor MapSeaColor();
QColor MapLandColor();
// The winds-aloft barbs' own colour.
QColor MapAloftColor();

// What the legend explains beyond the marks every map has.
struct MapLegendContent {
  bool plots = false;
  int aloftLayer = 0;
  bool celsius = false;
};

struct MapPaintOptions {
  bool labels = true;  // every text: labels, plot texts and the legend
  bool legend = true;  // with labels: the legend in the lower left corner
  bool legendCollapsed = false;
  MapLegendContent legendContent;
  // For PDF and SVG: every mark drawn as shapes and text, no pictures.
  bool vector = false;
};

class CMapPainter {
 public:
  // The painter's fonts, measured for the plan.
  static std::array<MapTextMetrics, kFontCount> FontMetrics();
  // Where the legend stands in a view of this size, and the part of it a
  // click folds or unfolds (all of it when folded).
  static QRectF LegendRect(int width, int height, const MapLegendContent& content, bool collapsed);
  static QRectF LegendToggleRect(const QRectF& legend, bool collapsed);
  // The options' legend as the plan's room to keep free of labels.
  static MapBox LegendBox(int width, int height, const MapPaintOptions& options);

  // Sea, land, lakes, rivers, coastlines, borders and the graticule, over
  // the whole view.
  void PaintBase(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options);
  // Faint stations, place names, report marks and plots, winds aloft,
  // labels and the legend.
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
  const QPixmap& SkySprite(int rules, int sky, qreal dpr);
  const QImage& Label(const std::string& id, bool bold, qreal dpr);
  const QImage& PlaceLabel(const std::string& text, bool country, qreal dpr);
  void PaintDots(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options, qreal dpr);
  const QImage& PlotText(const std::string& text, int field, bool bold, const MapBox& box, qreal dpr);
  void PaintPlot(QPainter& painter, const MapPlot& plot, const MapReport& report, bool current, bool texts,
                 bool vector, qreal dpr);
  void PaintLabels(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options, qreal dpr,
                   bool places);
  void PaintLegend(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options, qreal dpr);
  static void DrawLegend(QPainter& painter, const QRectF& box, const MapPaintOptions& options);

  QPixmap m_dots[kFlightRulesCount];
  QPixmap m_sky[kFlightRulesCount][kSkyOvercast + 1];
  QPixmap m_bolt;
  qreal m_dSpriteRatio = 0;
  QList<QPointF> m_stationPoints;
  QHash<QString, QImage> m_labels;
  qreal m_dLabelRatio = 0;
  QImage m_legend;
  QString m_legendKey;
};

// The plan's options with the painter's fonts and the legend's room.
MapPlanOptions PlanOptionsFor(const MapPlanOptions& options, int width, int height, const MapPaintOptions& paint);

// The whole picture of a scene into an image of its size.
QImage RenderMapImage(const CMapScene& scene, const CMapIndex& index, const MapPaintOptions& options);

// PNG bytes of an image; false when the image cannot be encoded.
bool EncodePng(const QImage& image, std::string& bytes);

}  // namespace nimbulon
