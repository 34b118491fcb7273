/*
 * Draws a planned scene back to front: PaintBase lays down sea, land and lines, and PaintMarks
 * puts stations, barbs, dots, plots, labels and the legend over them. Dots, sky circles and
 * station labels reach the painter in one of two ways, chosen by the vector option: as real shapes
 * and text, or as small pictures kept in the CMapPainter and copied many times. The kept pictures
 * belong to one device pixel ratio and are dropped when it changes. Sizes are in pixels of the
 * view, and LegendRect, shared by planning and painting, decides where the legend stands.
 */
#include "paint/map_painter.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <cmath>

#include "core/map/base_map.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function in the scope where it
// is used, and inside nimbulon the linker would look for the wrong name.
static void InitMapResources() { Q_INIT_RESOURCE(nimbulon_map); }

namespace nimbulon {
namespace {

constexpr double kPi = 3.14159265358979323846;

const QColor kOutside(200, 204, 208);
const QColor kSea(214, 230, 244);
const QColor kLand(243, 239, 227);
const QColor kCoast(128, 142, 128);
const QColor kShore(120, 150, 180);
const QColor kRiver(140, 175, 215);
const QColor kBorder(150, 100, 130);
const QColor kSubunitBorder(175, 160, 165);
const QColor kGraticule(170, 192, 214);
const QColor kGraticuleText(90, 110, 135);
const QColor kStation(140, 140, 140);
const QColor kInk(40, 40, 40);
const QColor kCountryText(125, 95, 115);
const QColor kSubunitText(150, 135, 140);
const QColor kTemperature(170, 40, 40);
const QColor kDewpoint(30, 120, 60);
const QColor kAloft(214, 110, 0);
// Partly transparent, so the map still shows faintly behind a text.
const QColor kHalo(255, 255, 255, 190);

// Lengths in pixels of the view. Staffs are measured from the mark's centre, so a staff of 24
// round a dot of 4.5 shows 19.5 of its length.
constexpr qreal kDotRadius = 4.5;
constexpr qreal kStaffLength = 24.0;
constexpr qreal kAloftStaffLength = 30.0;
constexpr qreal kFeather = 9.0;
constexpr qreal kFeatherStep = 3.5;

// Sized in pixels, not points, so texts keep their proportion to the marks whatever the device's
// resolution. Hinting would fit glyphs to the grid of one scale and let their widths stray from
// the measured ones at another.
QFont LabelFont(bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QFont PlaceFont() {
  QFont font = LabelFont(true);
  font.setPixelSize(10);
  return font;
}

// Core texts are Windows-1252; the map's (identifiers, degrees, codes)
// agree with Latin-1.
QString Latin1(const std::string& text) { return QString::fromLatin1(text.data(), qsizetype(text.size())); }

QRectF ToRect(const MapBox& box) { return QRectF(box.left, box.top, box.width, box.height); }

// Coordinates lie in xy as x, y pairs, and line.first counts points, not numbers: a line with
// first 3 starts at xy[6] and xy[7]. The caller's polygon is refilled, so a loop over many lines
// can reuse one buffer.
void ToPolygon(const MapSceneShapes& shapes, const MapPolyline& line, QPolygonF& polygon) {
  polygon.resize(qsizetype(line.count));
  for (std::uint32_t i = 0; i < line.count; ++i) {
    polygon[qsizetype(i)] = QPointF(shapes.xy[2 * (line.first + i)], shapes.xy[2 * (line.first + i) + 1]);
  }
}

// All rings go into one path under the odd-even rule, so a ring inside another becomes a hole.
// Filled ring by ring, the holes would be painted over.
void FillLayer(QPainter& painter, const MapSceneShapes& shapes, const QColor& color) {
  QPainterPath path;
  path.setFillRule(Qt::OddEvenFill);
  QPolygonF ring;
  for (const MapPolyline& r : shapes.lines) {
    ToPolygon(shapes, r, ring);
    path.addPolygon(ring);
    path.closeSubpath();
  }
  painter.fillPath(path, color);
}

// The pen's own width serves the screen; paperWidth replaces it for vector output only. The pen
// comes by value, so the changes stay in here.
void StrokeLayer(QPainter& painter, const MapSceneShapes& shapes, QPen pen, bool vector, qreal paperWidth) {
  // On screen a cosmetic pen of one pixel at most: that width whatever the
  // scale, and drawn without the stroker, which would cost more than the
  // rest. On paper, where a device pixel is a hair, a pen of the map's own
  // units, so lines and dashes have their width there too.
  pen.setCosmetic(!vector);
  if (vector) pen.setWidthF(paperWidth);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  QPolygonF line;
  for (const MapPolyline& l : shapes.lines) {
    ToPolygon(shapes, l, line);
    painter.drawPolyline(line);
  }
}

// A wind barb from a circle of the given radius round the centre: the
// staff towards where the wind comes from, a pennant for 50 knots, a line
// for 10, a half line for 5, to the nearest five. Calm is a ring; a
// variable wind (direction 0) has no staff.
// Wind barbs gathered, so hundreds of them go to the painter as a few
// calls: the staffs and feathers as lines, pennants as polygons, calm as
// rings.
struct BarbBatch {
  // Lines and pennants hold points in view pixels; a ring is its centre and its radius.
  std::vector<QLineF> lines;
  std::vector<QPolygonF> pennants;
  std::vector<std::pair<QPointF, qreal>> rings;

  // A barb from a circle of the given radius round the centre: the staff
  // towards where the wind comes from, a pennant for 50 knots, a line for
  // 10, a half line for 5, to the nearest five. Calm is a ring; a variable
  // wind (direction 0) has no staff.
  void Add(const QPointF& c, int dir, int speed, qreal radius, qreal staff, bool south) {
    // Rounds to the nearest five in whole numbers: 12 gives 14 / 5 * 5 = 10, 13 gives 15, and 2
    // gives 0, a calm. A negative speed counts as 0.
    int knots = (std::max(speed, 0) + 2) / 5 * 5;
    if (knots == 0) {
      rings.emplace_back(c, radius + 2.5);
      return;
    }
    // Tested after calm, so a calm with direction 0 still gets its ring. Wind from a direction
    // outside 1 to 360 draws nothing.
    if (dir <= 0 || dir > 360) return;
    const double a = dir * kPi / 180.0;
    // The painter's y grows downwards, hence the minus: from 90 degrees u is (1, 0), to the right,
    // and side is (0, 1), a quarter turn clockwise from it.
    const QPointF u(std::sin(a), -std::cos(a));
    // Feathers on the clockwise side in the northern hemisphere.
    QPointF side(std::cos(a), std::sin(a));
    if (south) side = -side;
    lines.emplace_back(c + u * radius, c + u * staff);
    // Distance of the next feather from the centre. It moves inwards from the staff's outer end
    // while the largest units are taken off first.
    qreal along = staff;
    while (knots >= 50) {
      const QPointF base = c + u * along;
      const QPointF inner = c + u * (along - kFeatherStep * 1.6);
      // The pennant takes 5.6 of the staff and the step below is 7, which leaves a gap of 1.4
      // before the next one.
      pennants.push_back(QPolygonF({base, base + side * kFeather, inner}));
      along -= kFeatherStep * 2;
      knots -= 50;
    }
    // Lines after a pennant start a little further in. On a staff of 24, 65 knots put a pennant at
    // 24, a line at 15.6 and a half line at 12.1.
    if (along < staff) along -= kFeatherStep * 0.4;
    while (knots >= 10) {
      const QPointF base = c + u * along;
      lines.emplace_back(base, base + side * kFeather + u * 2.5);
      along -= kFeatherStep;
      knots -= 10;
    }
    // At most one five is left after the loops. Alone on a staff of 24 it sits at 20.5, not at the
    // tip.
    if (knots >= 5) {
      // A lone half barb stands back from the staff's end.
      if (along == staff) along -= kFeatherStep;
      const QPointF base = c + u * along;
      lines.emplace_back(base, base + side * (kFeather / 2) + u * 1.25);
    }
  }

  // On screens and pictures one pixel wide, which Qt draws without its
  // stroker; on paper a little wider.
  void Paint(QPainter& painter, const QColor& color, bool vector) {
    QPen pen(color, vector ? 1.3 : 1.0, Qt::SolidLine, Qt::FlatCap);
    painter.setPen(pen);
    if (!lines.empty()) painter.drawLines(lines.data(), int(lines.size()));
    painter.setBrush(color);
    for (const QPolygonF& p : pennants) painter.drawPolygon(p);
    painter.setPen(QPen(color, 0.9));
    painter.setBrush(Qt::NoBrush);
    for (const auto& [c, r] : rings) painter.drawEllipse(c, r, r);
    // Emptied after painting, so PaintMarks can gather its next group, in another colour, in the
    // same batch.
    Clear();
  }
  void Clear() {
    lines.clear();
    pennants.clear();
    rings.clear();
  }
};

// One barb at once, where only a few are drawn (the legend).
void PaintBarb(QPainter& painter, const QPointF& c, int dir, int speed, qreal radius, qreal staff, bool south,
               const QColor& color) {
  // The legend's barbs have the screen's pen width in vector output too, as vector is fixed to
  // false below.
  BarbBatch one;
  one.Add(c, dir, speed, radius, staff, south);
  one.Paint(painter, color, false);
}

// The station circle in its flight rules' colour, filled by quarters of
// sky cover from the top clockwise.
void PaintSkyCircle(QPainter& painter, const QPointF& c, qreal radius, int rules, int sky) {
  // A white disc comes first, then the sky cover over it, then the outline, which hides the edges
  // of both. The painter's pen and brush are left changed.
  const QColor color = FlightRulesColor(rules);
  const QRectF r(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawEllipse(r);
  painter.setBrush(color);
  if (sky >= kSkyOvercast) {
    painter.drawEllipse(r);
  } else if (sky > kSkyClear) {
    // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock: 90 * 16 is the
    // top, and a negative span runs clockwise. A sky of 1 spans -1440, a quarter of the circle.
    painter.drawPie(r, 90 * 16, -sky * 90 * 16);
  }
  painter.setPen(QPen(color.darker(130), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(r);
}

// The thunderstorm of the plots: a post with a flag whose lightning ends
// in an arrow.
void PaintStormSymbol(QPainter& painter, const QRectF& box) {
  // At most 11 high and centred in the box's height: the legend's box of 17 - 4 = 13 gets the full
  // 11, while a box of 10 gets 8.
  const qreal h = std::min<qreal>(box.height() - 2, 11.0);
  const QPointF o(box.left() + 1.5, box.center().y() - h / 2);
  painter.save();
  painter.setPen(QPen(QColor(150, 30, 30), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(QPolygonF({o + QPointF(0, h), o, o + QPointF(6.5, 0), o + QPointF(3.5, h * 0.45),
                                  o + QPointF(7, h * 0.45), o + QPointF(4, h)}));
  // The arrowhead, its first corner on the last point of the line above.
  painter.setBrush(QColor(150, 30, 30));
  painter.drawPolygon(QPolygonF({o + QPointF(4, h), o + QPointF(3.6, h - 3), o + QPointF(5.9, h - 2.1)}));
  painter.restore();
}

// o is the upper left corner of a bolt 6.5 wide and 11 high, not counting the outline. The pen and
// brush stay changed, so a caller has to set its own afterwards.
void PaintBolt(QPainter& painter, const QPointF& o) {
  painter.setPen(QPen(QColor(107, 78, 0), 0.8));
  painter.setBrush(QColor(255, 210, 31));
  painter.drawPolygon(QPolygonF({o + QPointF(3, 0), o + QPointF(0, 6), o + QPointF(2.5, 6), o + QPointF(1, 11),
                                 o + QPointF(6.5, 4), o + QPointF(4, 4), o + QPointF(6, 0)}));
}

// The caller sets the font first; pen and brush are left changed. TextDontClip lets a text a
// little wider than its planned box run over the edge instead of losing its ends.
void PaintTextBox(QPainter& painter, const MapBox& box, const QString& text, const QColor& color, bool halo) {
  const QRectF r = ToRect(box);
  if (halo) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kHalo);
    painter.drawRoundedRect(r, 2.5, 2.5);
  }
  painter.setPen(color);
  painter.drawText(r, Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, text);
}

}  // namespace

// Built on the first call and kept until the program ends; C++ runs the initialiser of a local
// static once even when several threads arrive together. If the resource can't be opened, the map
// stays as its constructor made it.
const CBaseMap& CompiledBaseMap() {
  static const CBaseMap base = [] {
    // Registers the resource before the open below looks it up; a resource linked in from a static
    // library isn't found without this.
    InitMapResources();
    CBaseMap data;
    QFile file(QStringLiteral(":/nimbulon-map/base-50m.bin"));
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      data.Read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    return data;
  }();
  return base;
}

QColor FlightRulesColor(int rules) { return QColor::fromRgb(FlightRulesRgb(rules)); }

QColor MapSeaColor() { return kSea; }
QColor MapLandColor() { return kLand; }
QColor MapAloftColor() { return kAloft; }

std::array<MapTextMetrics, kFontCount> CMapPainter::FontMetrics() {
  std::array<MapTextMetrics, kFontCount> metrics;
  // Station labels measure in the bold of the current one, the widest.
  const QFont fonts[kFontCount] = {LabelFont(true), PlaceFont()};
  for (int f = 0; f < kFontCount; ++f) {
    const QFontMetricsF m(fonts[f]);
    // Covers printable ASCII from the space on: 'A', 0x41, lands at index 33. Characters from 0x7F
    // up are not measured here.
    for (int c = 0x20; c < 0x7F; ++c) metrics[std::size_t(f)].advance[std::size_t(c - 0x20)] = float(m.horizontalAdvance(QChar(c)));
    metrics[std::size_t(f)].height = float(std::ceil(m.height()));
  }
  return metrics;
}

// Joins a plan's options with what the painter will draw. Labels appear only if both option sets
// want them, and the legend's box comes from the rectangle the painter itself uses, so the planned
// room and the drawn legend agree. The metrics are measured once, on the first call, which needs a
// running Qt application for its fonts.
MapPlanOptions PlanOptionsFor(const MapPlanOptions& options, int width, int height, const MapPaintOptions& paint) {
  static const std::array<MapTextMetrics, kFontCount> metrics = CMapPainter::FontMetrics();
  MapPlanOptions out = options;
  out.fonts = metrics;
  out.labels = options.labels && paint.labels;
  out.legend = CMapPainter::LegendBox(width, height, paint);
  return out;
}

void CMapPainter::PaintBase(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options) {
  const CMapProjection& p = scene.projection;
  const QRectF view(0, 0, p.Width(), p.Height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(view, kOutside);
  // Cut to the view with a pixel to spare, since the world's edges can lie far outside the view
  // when it is zoomed in.
  const QRectF world = QRectF(QPointF(scene.worldLeft, scene.worldTop), QPointF(scene.worldRight, scene.worldBottom))
                           .intersected(view.adjusted(-1, -1, 1, 1));
  painter.fillRect(world, kSea);

  // Filled without antialiasing, which would cost three times the rest:
  // the antialiased outlines drawn over them smooth the edges.
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Lakes are filled after the land, in the sea's colour; the other way round the land would cover
  // them.
  FillLayer(painter, scene.layers[kSceneLand], kLand);
  FillLayer(painter, scene.layers[kSceneLakes], kSea);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const bool v = options.vector;
  // The order of the strokes is their stacking: country borders come last, so a border that
  // follows a river or a coast stays visible.
  StrokeLayer(painter, scene.layers[kSceneRivers], QPen(kRiver, 0.9), v, 0.7);
  StrokeLayer(painter, scene.layers[kSceneCoast], QPen(kCoast, 1.0), v, 0.8);
  StrokeLayer(painter, scene.layers[kSceneShores], QPen(kShore, 1.0), v, 0.8);
  StrokeLayer(painter, scene.layers[kSceneSubunitBorders], QPen(kSubunitBorder, 1.0, Qt::DashLine), v, 0.8);
  StrokeLayer(painter, scene.layers[kSceneBorders], QPen(kBorder, 1.0), v, 1.3);

  painter.setRenderHint(QPainter::Antialiasing, false);
  QPen graticule(kGraticule, v ? 0.7 : 1.0, Qt::DotLine);
  // The same rule as in StrokeLayer: a fixed device width on screen, the map's own units on paper.
  graticule.setCosmetic(!v);
  painter.setPen(graticule);
  for (const MapGraticuleLine& g : scene.graticule) {
    painter.drawLine(QPointF(g.x1, g.y1), QPointF(g.x2, g.y2));
  }
  painter.restore();
}

// A sprite's pixels suit one ratio only, and at another it would be resampled. Clearing leaves
// null pixmaps, which the sprite functions take as the sign to draw anew, so a picture that isn't
// needed again costs nothing.
void CMapPainter::CheckRatio(qreal dpr) {
  if (m_dSpriteRatio == dpr) return;
  for (QPixmap& dot : m_dots) dot = QPixmap();
  for (auto& row : m_sky) {
    for (QPixmap& circle : row) circle = QPixmap();
  }
  m_bolt = QPixmap();
  m_dSpriteRatio = dpr;
}

// Draws a dot on its first use and keeps one for each flight rules value. The reference points
// into m_dots, whose pictures a change of ratio empties, so it is for drawing at once and not for
// keeping.
const QPixmap& CMapPainter::DotSprite(int rules, qreal dpr) {
  CheckRatio(dpr);
  QPixmap& dot = m_dots[std::clamp(rules, 0, kFlightRulesCount - 1)];
  if (dot.isNull()) {
    // An odd number of pixels, so the dot's centre is a pixel's centre.
    const int size = int(std::ceil((2 * kDotRadius + 2) * dpr)) | 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The image has no ratio of its own, so the painter is scaled by hand. The pixmap gets its
    // ratio afterwards and is then drawn at its logical size.
    p.scale(dpr, dpr);
    p.setPen(QPen(kInk, 0.9));
    p.setBrush(FlightRulesColor(rules));
    // The centre in logical units: at a ratio of 2 the size is 22 | 1 = 23 pixels, and 23 / 2 / 2
    // gives 5.75.
    const qreal c = size / dpr / 2.0;
    p.drawEllipse(QPointF(c, c), kDotRadius, kDotRadius);
    p.end();
    dot = QPixmap::fromImage(image);
    dot.setDevicePixelRatio(dpr);
  }
  return dot;
}

// Kept by flight rules and sky cover together, and drawn by the same PaintSkyCircle as vector
// output. Size, scaling and the life of the reference follow DotSprite.
const QPixmap& CMapPainter::SkySprite(int rules, int sky, qreal dpr) {
  CheckRatio(dpr);
  QPixmap& sprite = m_sky[std::clamp(rules, 0, kFlightRulesCount - 1)][std::clamp(sky, 0, int(kSkyOvercast))];
  if (sprite.isNull()) {
    const int size = int(std::ceil((2 * kPlotCircleRadius + 3) * dpr)) | 1;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(dpr, dpr);
    const qreal c = size / dpr / 2.0;
    PaintSkyCircle(p, QPointF(c, c), kPlotCircleRadius, rules, sky);
    p.end();
    sprite = QPixmap::fromImage(image);
    sprite.setDevicePixelRatio(dpr);
  }
  return sprite;
}

const QPixmap& CMapPainter::StormSprite(qreal dpr) {
  CheckRatio(dpr);
  if (m_bolt.isNull()) {
    // Room for the bolt's 6.5 by 11 and its outline. The | 1 makes both sides odd, so at a ratio
    // of 1 the picture is 9 by 13.
    const int w = int(std::ceil(8 * dpr)) | 1, h = int(std::ceil(13 * dpr)) | 1;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(dpr, dpr);
    // The offset keeps the outline inside the picture. PaintDots adds the same 0.7 and 0.8 in
    // vector output, so the two must change together.
    PaintBolt(p, QPointF(0.7, 0.8));
    p.end();
    m_bolt = QPixmap::fromImage(image);
    m_bolt.setDevicePixelRatio(dpr);
  }
  return m_bolt;
}

namespace {

// A text's picture, made once for each device ratio and kept under key
// (which names the text and its style): the text's size with padding
// across, drawn by draw(painter, size, font, metrics). The font is made
// only for a picture not kept yet.
template <class MakeFont, class Draw>
const QImage& CachedTextPicture(QHash<QString, QImage>& cache, qreal& cacheRatio, const QString& key,
                                const QString& text, qreal padding, qreal dpr, MakeFont makeFont, Draw draw) {
  // Pictures for another ratio are of no use, and past 4096 of them the whole cache starts again,
  // which bounds its memory. A reference returned earlier may then be dead, so each picture has to
  // be drawn before the next one is asked for.
  if (cacheRatio != dpr || cache.size() > 4096) {
    cache.clear();
    cacheRatio = dpr;
  }
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  const QFont font = makeFont();
  const QFontMetricsF metrics(font);
  // The two extra units of height leave one above the text and one below.
  const QSizeF size(metrics.horizontalAdvance(text) + padding, metrics.height() + 2);
  QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
               QImage::Format_ARGB32_Premultiplied);
  // Set before the painter begins, so QPainter scales by itself and draw works in logical units,
  // with no scale call as in the sprites.
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  draw(p, size, font, metrics);
  p.end();
  return *cache.insert(key, image);
}

}  // namespace

const QImage& CMapPainter::Label(const std::string& id, bool bold, qreal dpr) {
  const QString text = Latin1(id);
  // B and R keep the bold and the plain picture of one text apart. PlaceLabel uses C and S and
  // PlotText uses P, because all three share m_labels and a clash would show the wrong style.
  const QString key = (bold ? QStringLiteral("B") : QStringLiteral("R")) + text;
  return CachedTextPicture(
      m_labels, m_dLabelRatio, key, text, 6, dpr, [bold] { return LabelFont(bold); },
      [&text](QPainter& p, QSizeF size, const QFont& font, const QFontMetricsF& metrics) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 200));
        p.drawRoundedRect(QRectF(QPointF(0, 0), size), 3, 3);
        p.setFont(font);
        p.setPen(kInk);
        // The baseline lies one unit of top margin plus the ascent down, and 3 is half of the
        // padding of 6.
        p.drawText(QPointF(3, 1 + metrics.ascent()), text);
      });
}

// Place names have no plate behind them, only coloured text. The colour depends on country, which
// is why the key carries it as C or S.
const QImage& CMapPainter::PlaceLabel(const std::string& text, bool country, qreal dpr) {
  const QString shown = Latin1(text);
  const QString key = (country ? QStringLiteral("C") : QStringLiteral("S")) + shown;
  return CachedTextPicture(
      m_labels, m_dLabelRatio, key, shown, 4, dpr, [] { return PlaceFont(); },
      [&shown, country](QPainter& p, QSizeF size, const QFont& font, const QFontMetricsF&) {
        p.setFont(font);
        p.setPen(country ? kCountryText : kSubunitText);
        p.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter | Qt::TextSingleLine, shown);
      });
}

void CMapPainter::PaintDots(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options, qreal dpr) {
  // Shapes instead of pictures, so the marks stay sharp when the output is scaled. The bolts wait
  // for a second pass, so that no neighbouring dot covers one.
  if (options.vector) {
    for (const MapMark& m : scene.marks) {
      painter.setPen(QPen(kInk, 0.9));
      painter.setBrush(FlightRulesColor(m.rules));
      painter.drawEllipse(QPointF(m.x, m.y), kDotRadius, kDotRadius);
    }
    for (const MapMark& m : scene.marks) {
      // Matches the sprite's place further down: a centre at x + 6.5 and y - 9.5, less half of 8
      // by 13, plus the bolt's offset within its picture.
      if (m.storm) PaintBolt(painter, QPointF(m.x + 6.5 - 4 + 0.7, m.y - 9.5 - 6.5 + 0.8));
    }
    return;
  }
  // Dots and storm marks are the same few pictures many times over, each
  // put on whole pixels, so it is copied, not resampled: the fastest way
  // the raster engine has.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Puts the sprite's centre on a pixel's centre. At a ratio of 1, a dot 11 wide at x 100.7 is
  // centred on 100.5 and its left edge falls on 95, a whole pixel.
  auto at = [](float x, float y, const QPixmap& sprite) {
    const QSizeF half = QSizeF(sprite.size()) / sprite.devicePixelRatio() / 2;
    return QPointF(std::floor(qreal(x)) + 0.5 - half.width(), std::floor(qreal(y)) + 0.5 - half.height());
  };
  for (const MapMark& m : scene.marks) {
    const QPixmap& dot = DotSprite(m.rules, dpr);
    painter.drawPixmap(at(m.x, m.y, dot), dot);
  }
  // Storm marks: a bolt at the dot's upper right.
  const QPixmap& bolt = StormSprite(dpr);
  for (const MapMark& m : scene.marks) {
    if (m.storm) painter.drawPixmap(at(m.x + 6, m.y - 10, bolt), bolt);
  }
  painter.restore();
}

// Works like CachedTextPicture, but the picture has the planned box's size instead of the text's
// own, and PaintTextBox draws it just as it does for vector output. It shares m_labels and its
// ratio with the other labels, hence the same clearing rule.
const QImage& CMapPainter::PlotText(const std::string& text, int field, bool bold, const MapBox& box, qreal dpr) {
  if (m_dLabelRatio != dpr || m_labels.size() > 4096) {
    m_labels.clear();
    m_dLabelRatio = dpr;
  }
  // One colour for each plot field, in field order. PaintPlot has the same table for vector
  // output, and the two have to stay equal.
  static const QColor colors[kPlotFieldCount] = {kTemperature, kDewpoint, kInk, kInk, kInk};
  const QString shown = Latin1(text);
  // The box's size in hundredths of a pixel, as whole numbers: cheap to key.
  const QString key = QLatin1Char('P') + QString::number(field * 2 + (bold ? 1 : 0)) + QLatin1Char(' ') +
                      QString::number(int(box.width * 100)) + QLatin1Char('x') +
                      QString::number(int(box.height * 100)) + QLatin1Char(' ') + shown;
  // Field and boldness enter the key as one number, 3 for field 1 in bold, since they set the
  // colour and the font. A box 31.25 wide enters as 3125.
  auto it = m_labels.find(key);
  if (it != m_labels.end()) return *it;
  QImage image(int(std::ceil(box.width * dpr)), int(std::ceil(box.height * dpr)), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setFont(LabelFont(bold));
  PaintTextBox(p, MapBox{0, 0, box.width, box.height}, shown, colors[field], true);
  p.end();
  return *m_labels.insert(key, image);
}

// Texts come first, then the storm symbol, the sky circle and the current plot's ring, so the halo
// behind a text can't cover its own plot's circle.
void CMapPainter::PaintPlot(QPainter& painter, const MapPlot& plot, const MapReport& report, bool current,
                            bool texts, bool vector, qreal dpr) {
  const QPointF c(plot.x, plot.y);
  if (texts) {
    static const QColor colors[kPlotFieldCount] = {kTemperature, kDewpoint, kInk, kInk, kInk};
    for (int f = 0; f < kPlotFieldCount; ++f) {
      const MapPlotText& t = plot.layout.fields[std::size_t(f)];
      // Skipped before the halo is drawn, which would otherwise leave an empty white box.
      if (t.text.empty()) continue;
      const bool bold = f == kPlotId && current;
      if (vector) {
        painter.setFont(LabelFont(bold));
        PaintTextBox(painter, t.box, Latin1(t.text), colors[f], true);
      } else {
        painter.drawImage(QPointF(t.box.left, t.box.top), PlotText(t.text, f, bold, t.box, dpr));
      }
    }
  }
  // A box of no width stands for a plot without the symbol.
  if (plot.layout.storm.width > 0) PaintStormSymbol(painter, ToRect(plot.layout.storm));
  if (vector) {
    PaintSkyCircle(painter, c, kPlotCircleRadius, report.rules, report.sky);
  } else {
    const QPixmap& circle = SkySprite(report.rules, report.sky, dpr);
    // The width in device pixels becomes a logical one. Unlike the dots, the circle is centred on
    // its exact place and not moved to whole pixels.
    const qreal half = circle.width() / circle.devicePixelRatio() / 2;
    painter.drawPixmap(c - QPointF(half, half), circle);
  }
  // White 4 wide under black 2 wide leaves a white rim of 1 on each side, so the ring stands out
  // on light and dark ground alike.
  if (current) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4.0));
    painter.drawEllipse(c, kPlotCircleRadius + 3.5, kPlotCircleRadius + 3.5);
    painter.setPen(QPen(QColor(0, 0, 0), 2.0));
    painter.drawEllipse(c, kPlotCircleRadius + 3.5, kPlotCircleRadius + 3.5);
  }
}

// PaintMarks calls this twice: with places true before the barbs and dots, so that country and
// subunit names lie beneath them, and with false after the plots, so that station and graticule
// labels lie on top.
void CMapPainter::PaintLabels(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options, qreal dpr,
                              bool places) {
  for (const MapLabel& l : scene.labels) {
    const bool place = l.kind == kLabelCountry || l.kind == kLabelSubunit;
    if (place != places) continue;
    switch (l.kind) {
      case kLabelCountry:
      case kLabelSubunit:
        if (options.vector) {
          painter.setFont(PlaceFont());
          painter.setPen(l.kind == kLabelCountry ? kCountryText : kSubunitText);
          painter.drawText(ToRect(l.box), Qt::AlignCenter | Qt::TextDontClip | Qt::TextSingleLine, Latin1(l.text));
        } else {
          // The picture has its text's own size, which can differ from the planned box, so it is
          // centred there. Image sizes are in device pixels and are divided by dpr first.
          const QImage& image = PlaceLabel(l.text, l.kind == kLabelCountry, dpr);
          painter.drawImage(QPointF(l.box.left + (l.box.width - image.width() / dpr) / 2,
                                    l.box.top + (l.box.height - image.height() / dpr) / 2),
                            image);
        }
        break;
      case kLabelMeridian:
      case kLabelParallel:
        // Drawn as text in both kinds of output. The space put in front sets it off from the left
        // edge of its box.
        painter.setFont(LabelFont(false));
        painter.setPen(kGraticuleText);
        painter.drawText(ToRect(l.box), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine,
                         QStringLiteral(" ") + Latin1(l.text));
        break;
      case kLabelCurrent:
      case kLabelStation:
        if (options.vector) {
          painter.setFont(LabelFont(l.kind == kLabelCurrent));
          PaintTextBox(painter, l.box, Latin1(l.text), kInk, true);
        } else {
          painter.drawImage(QPointF(l.box.left, l.box.top), Label(l.text, l.kind == kLabelCurrent, dpr));
        }
        break;
    }
  }
}

// The order of the steps is the stacking: station points, place names, winds aloft, report barbs,
// dots, the current ring, plot barbs, plots, the other labels, the legend. Moving a step changes
// what covers what.
void CMapPainter::PaintMarks(QPainter& painter, const CMapScene& scene, const CMapIndex& index,
                             const MapPaintOptions& options) {
  const CMapProjection& p = scene.projection;
  const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  const std::vector<MapReport>& reports = index.Reports();
  painter.save();
  if (scene.stationsShown && !scene.stationXY.empty()) {
    // Squares of two pixels as four points of a one-pixel pen: the
    // cheapest mark the raster engine draws.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen point(kStation, 1.0);
    point.setCosmetic(true);
    painter.setPen(point);
    // stationXY holds two numbers for a station, and a station needs four points, hence the factor
    // of 2. The buffer is a member, so its storage can serve the next frame.
    m_stationPoints.resize(qsizetype(scene.stationXY.size() * 2));
    for (std::size_t i = 0; i < scene.stationXY.size() / 2; ++i) {
      // Points lie on half pixels, so each fills one pixel: a station at x 10.3 gives 9.5 and
      // 10.5, the pixels 9 and 10.
      const qreal x = std::floor(scene.stationXY[2 * i]) - 0.5, y = std::floor(scene.stationXY[2 * i + 1]) - 0.5;
      QPointF* p = m_stationPoints.data() + 4 * i;
      p[0] = QPointF(x, y), p[1] = QPointF(x + 1, y), p[2] = QPointF(x, y + 1), p[3] = QPointF(x + 1, y + 1);
    }
    painter.drawPoints(m_stationPoints.data(), int(m_stationPoints.size()));
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  if (options.labels) PaintLabels(painter, scene, options, dpr, true);

  BarbBatch barbs;
  // With radius 0 the staff starts at the point itself. The latitude at the barb's own y picks the
  // side of its feathers, so a view across the equator shows both kinds.
  for (const MapAloftBarb& a : scene.aloft) {
    barbs.Add(QPointF(a.x, a.y), a.dir, a.speed, 0.0, kAloftStaffLength, p.Latitude(a.y) < 0);
  }
  // Painted before the report barbs are gathered, as a batch has a single colour.
  barbs.Paint(painter, kAloft, options.vector);
  for (const MapMark& m : scene.marks) {
    // Marks without details get no barb here, but PaintDots still draws their dots.
    if (!m.details) continue;
    const MapReport& r = reports[std::size_t(m.report)];
    barbs.Add(QPointF(m.x, m.y), r.windDir, r.windSpeed, kDotRadius, kStaffLength, p.Latitude(m.y) < 0);
  }
  barbs.Paint(painter, kInk, options.vector);
  PaintDots(painter, scene, options, dpr);
  // A negative index means that no mark is current.
  if (scene.current >= 0) {
    const MapMark& m = scene.marks[std::size_t(scene.current)];
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4.0));
    painter.drawEllipse(QPointF(m.x, m.y), kDotRadius + 4, kDotRadius + 4);
    painter.setPen(QPen(QColor(0, 0, 0), 2.0));
    painter.drawEllipse(QPointF(m.x, m.y), kDotRadius + 4, kDotRadius + 4);
  }
  // The plots' barbs under every plot, so no barb covers a plot's texts.
  for (const MapPlot& plot : scene.plots) {
    const MapReport& r = reports[std::size_t(plot.report)];
    barbs.Add(QPointF(plot.x, plot.y), r.windDir, r.windSpeed, kPlotCircleRadius, kStaffLength + 4,
              p.Latitude(plot.y) < 0);
  }
  barbs.Paint(painter, kInk, options.vector);
  for (std::size_t k = 0; k < scene.plots.size(); ++k) {
    const MapPlot& plot = scene.plots[k];
    PaintPlot(painter, plot, reports[std::size_t(plot.report)], int(k) == scene.currentPlot, options.labels,
              options.vector, dpr);
  }
  // With labels switched off the legend goes too, the same condition as in LegendBox.
  if (options.labels) {
    PaintLabels(painter, scene, options, dpr, false);
    if (options.legend) PaintLegend(painter, scene, options, dpr);
  }
  painter.restore();
}

// The legend: a box in the lower left corner, folded to its title.
namespace {

// In view pixels. LegendRect sizes the box with these and DrawLegend steps through it with them,
// so a change reaches both.
constexpr qreal kLegendMargin = 6;
constexpr qreal kLegendPad = 7;
constexpr qreal kLegendWidth = 226;
constexpr qreal kLegendRow = 17;

struct LegendRows {
  int rows = 0;
  qreal plotHeight = 0;
};

// Has to count just what DrawLegend draws, or the last rows run out of the box. A layer above 0
// adds a row, and the sample plot adds 58.
LegendRows CountRows(const MapLegendContent& content) {
  // Title, flight rules, sky cover, winds, storm, borders; aloft; a plot.
  LegendRows r;
  r.rows = 6 + (content.aloftLayer > 0 ? 1 : 0);
  r.plotHeight = content.plots ? 58 : 0;
  return r;
}

const char* const kLegendTitle = "Legend";

}  // namespace

// Measured from the bottom, so the box keeps its corner when the view grows. Open, with winds
// aloft and plots, it is 14 + 7 * 17 + 58 = 191 high, and in a view 600 high its top lies at 600 -
// 6 - 191 = 403.
QRectF CMapPainter::LegendRect(int width, int height, const MapLegendContent& content, bool collapsed) {
  (void)width;
  const QFontMetricsF metrics(LabelFont(true));
  if (collapsed) {
    // The 14 at the end is room for the fold mark beside the title.
    const qreal w = metrics.horizontalAdvance(QString::fromLatin1(kLegendTitle)) + 2 * kLegendPad + 14;
    const qreal h = metrics.height() + 8;
    return QRectF(kLegendMargin, height - kLegendMargin - h, w, h);
  }
  const LegendRows rows = CountRows(content);
  const qreal h = 2 * kLegendPad + rows.rows * kLegendRow + rows.plotHeight;
  return QRectF(kLegendMargin, height - kLegendMargin - h, kLegendWidth, h);
}

// Folded, the whole box is the toggle; open, it is the title row alone, the top 7 + 17 = 24.
QRectF CMapPainter::LegendToggleRect(const QRectF& legend, bool collapsed) {
  if (collapsed) return legend;
  return QRectF(legend.left(), legend.top(), legend.width(), kLegendPad + kLegendRow);
}

// Gives an empty box when no legend is drawn; otherwise the very rectangle PaintLegend fills.
MapBox CMapPainter::LegendBox(int width, int height, const MapPaintOptions& options) {
  if (!options.labels || !options.legend) return MapBox{};
  const QRectF r = LegendRect(width, height, options.legendContent, options.legendCollapsed);
  return MapBox{float(r.left()), float(r.top()), float(r.width()), float(r.height())};
}

void CMapPainter::PaintLegend(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options, qreal dpr) {
  const CMapProjection& proj = scene.projection;
  const MapLegendContent& content = options.legendContent;
  const QRectF box = LegendRect(proj.Width(), proj.Height(), content, options.legendCollapsed);
  if (options.vector) {
    DrawLegend(painter, box, options);
    return;
  }
  // The same picture frame after frame: drawn once into an image.
  const QString key = QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(content.plots)
                          .arg(content.aloftLayer)
                          .arg(content.celsius)
                          .arg(options.legendCollapsed)
                          .arg(dpr);
  // The key names what changes the picture. The view's size is not in it, as it moves the box
  // without altering it. Anything more that DrawLegend comes to read from the options has to join
  // the key, or an old picture stays on screen.
  if (m_legendKey != key) {
    // One unit larger on each side, so the frame's line isn't cut at the picture's edge. The
    // legend is drawn at (1, 1) in it, and the picture is put one unit up and left to make up for
    // that.
    m_legend = QImage(int(std::ceil((box.width() + 2) * dpr)), int(std::ceil((box.height() + 2) * dpr)),
                      QImage::Format_ARGB32_Premultiplied);
    m_legend.setDevicePixelRatio(dpr);
    m_legend.fill(Qt::transparent);
    QPainter p(&m_legend);
    DrawLegend(p, QRectF(1, 1, box.width(), box.height()), options);
    p.end();
    m_legendKey = key;
  }
  painter.drawImage(box.topLeft() - QPointF(1, 1), m_legend);
}

// Walks down the box with y, one kLegendRow at a time, and along a row with x, which the text
// lambda returns as the place where its words end. Used both for the kept picture and straight on
// a vector painter, so it places everything from box alone.
void CMapPainter::DrawLegend(QPainter& painter, const QRectF& box, const MapPaintOptions& options) {
  const MapLegendContent& content = options.legendContent;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QColor(160, 160, 160));
  painter.setBrush(QColor(255, 255, 255, 225));
  painter.drawRoundedRect(box, 3, 3);
  const QFont bold = LabelFont(true), plain = LabelFont(false);
  const QFontMetricsF metrics(plain);
  // The fold mark: a triangle pointing up to unfold, down to fold.
  auto foldMark = [&](const QPointF& c, bool up) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(kInk);
    // Turns the triangle over: with up, the flat side lies at +2 and the tip at -3.
    const qreal s = up ? -1 : 1;
    painter.drawPolygon(QPolygonF({c + QPointF(-4, -2 * s), c + QPointF(4, -2 * s), c + QPointF(0, 3 * s)}));
  };
  const qreal left = box.left() + kLegendPad;
  qreal y = box.top() + kLegendPad;
  auto text = [&](qreal x, qreal rowTop, const QString& t, const QColor& color = kInk) {
    painter.setPen(color);
    // Half the row plus half the ascent, less 1, centres the letters in the row. The returned x is
    // measured in the plain font, so it holds for plain text only; the bold title's is not used.
    painter.drawText(QPointF(x, rowTop + kLegendRow / 2 + metrics.ascent() / 2 - 1), t);
    return x + metrics.horizontalAdvance(t);
  };
  painter.setFont(bold);
  // The folded box has just the title and the mark, centred in its height, and ends here with its
  // own restore to match the save above.
  if (options.legendCollapsed) {
    text(left, box.top() + (box.height() - kLegendRow) / 2, QString::fromLatin1(kLegendTitle));
    foldMark(QPointF(box.right() - kLegendPad - 4, box.center().y()), true);
    painter.restore();
    return;
  }
  text(left, y, QString::fromLatin1(kLegendTitle));
  foldMark(QPointF(box.right() - kLegendPad - 4, y + kLegendRow / 2), false);
  y += kLegendRow;
  painter.setFont(plain);
  const QString degrees = content.celsius ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F");

  // Flight rules.
  qreal x = left;
  for (int r = 0; r < kFlightRulesCount; ++r) {
    painter.setPen(QPen(kInk, 0.9));
    painter.setBrush(FlightRulesColor(r));
    painter.drawEllipse(QPointF(x + kDotRadius, y + kLegendRow / 2), kDotRadius, kDotRadius);
    x = text(x + 2 * kDotRadius + 3, y, QString::fromLatin1(FlightRulesName(r))) + 9;
  }
  y += kLegendRow;
  // Sky cover, as the plots fill their circles.
  x = left;
  static const char* const kSky[] = {"CLR", "FEW", "SCT", "BKN", "OVC"};
  // The cover value is also the index into kSky, so the names have to follow the order of the
  // values.
  for (int s = kSkyClear; s <= kSkyOvercast; ++s) {
    PaintSkyCircle(painter, QPointF(x + 5, y + kLegendRow / 2), 5, kRulesVFR, s);
    x = text(x + 13, y, QString::fromLatin1(kSky[s])) + 7;
  }
  y += kLegendRow;
  // Winds: calm, 5, 10 and 50 knots, from the west.
  x = left;
  // Three below the row's middle, because the feathers of a west wind stand up from the staff.
  const qreal cy = y + kLegendRow / 2 + 3;
  // Speed 0 gives a ring of radius 2.5 + 2.5 = 5, as large as the sky circles in the row above.
  PaintBarb(painter, QPointF(x + 5, cy - 3), 270, 0, 2.5, 0, false, kInk);
  x = text(x + 13, y, QStringLiteral("calm")) + 8;
  for (const int knots : {5, 10, 50}) {
    // The barb's centre is at its right end: the staff runs 22 to the left, back to x.
    PaintBarb(painter, QPointF(x + 22, cy), 270, knots, 0, 22, false, kInk);
    x = text(x + 25, y, QStringLiteral("%1 kt").arg(knots)) + 8;
  }
  y += kLegendRow;
  // Storms, in both kinds of mark.
  x = left;
  PaintBolt(painter, QPointF(x, y + 3));
  PaintStormSymbol(painter, QRectF(x + 12, y + 2, 10, kLegendRow - 4));
  text(x + 26, y, QStringLiteral("thunderstorm"));
  y += kLegendRow;
  // Drawn under the same condition by which CountRows adds its row.
  if (content.aloftLayer > 0) {
    x = left;
    // 25 knots show two lines and a half line.
    PaintBarb(painter, QPointF(x + 26, y + kLegendRow / 2 + 3), 270, 25, 0, 26, false, kAloft);
    text(x + 32, y, QStringLiteral("winds aloft, layer %1").arg(content.aloftLayer), kAloft);
    y += kLegendRow;
  }
  // Borders.
  x = left;
  painter.setPen(QPen(kBorder, 1.0));
  painter.drawLine(QPointF(x, y + kLegendRow / 2), QPointF(x + 18, y + kLegendRow / 2));
  x = text(x + 22, y, QStringLiteral("country")) + 10;
  painter.setPen(QPen(kSubunitBorder, 1.0, Qt::DashLine));
  painter.drawLine(QPointF(x, y + kLegendRow / 2), QPointF(x + 18, y + kLegendRow / 2));
  text(x + 22, y, QStringLiteral("state, province"));
  y += kLegendRow;
  // Fills the 58 units that CountRows adds for plots; y isn't moved on, as nothing follows.
  if (content.plots) {
    // A plot with the names of its places.
    const QPointF c(left + 58, y + 26);
    PaintSkyCircle(painter, c, kPlotCircleRadius, kRulesVFR, kSkyScattered);
    PaintBarb(painter, c, 320, 15, kPlotCircleRadius, kStaffLength, false, kInk);
    painter.setFont(plain);
    const qreal h = metrics.height();
    // right is the text's right edge when alignRight is set and its left edge otherwise. The
    // ascent turns top into a baseline.
    auto at = [&](const QString& t, qreal right, qreal top, const QColor& color, bool alignRight) {
      const qreal w = metrics.horizontalAdvance(t);
      painter.setPen(color);
      painter.drawText(QPointF(alignRight ? right - w : right, top + metrics.ascent()), t);
    };
    // T, Vis and Td stand in three rows h - 2 apart, the middle one level with the circle's
    // centre.
    at(QStringLiteral("T"), c.x() - 8, c.y() - h / 2 - (h - 2), kTemperature, true);
    at(QStringLiteral("Vis"), c.x() - 8, c.y() - h / 2, kInk, true);
    at(QStringLiteral("Td"), c.x() - 8, c.y() - h / 2 + (h - 2), kDewpoint, true);
    at(QStringLiteral("Alt"), c.x() + 8, c.y() - h / 2 - (h - 2), kInk, false);
    at(QStringLiteral("ID"), c.x() - 5, c.y() + 7, kInk, false);
    painter.setPen(kInk);
    const qreal tx = left + 92;
    painter.drawText(QPointF(tx, y + 12), QStringLiteral("T, Td: ") + degrees);
    painter.drawText(QPointF(tx, y + 26), QStringLiteral("Vis: miles"));
    painter.drawText(QPointF(tx, y + 40), QStringLiteral("Alt: 992 = 29.92 inHg"));
  }
  painter.restore();
}

// One image pixel for one view pixel, at a ratio of 1. The CMapPainter made here starts with empty
// caches, so the pictures kept by a window's painter are neither used nor dropped.
QImage RenderMapImage(const CMapScene& scene, const CMapIndex& index, const MapPaintOptions& options) {
  QImage image(scene.projection.Width(), scene.projection.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  CMapPainter mapPainter;
  mapPainter.Paint(painter, scene, index, options);
  painter.end();
  return image;
}

// bytes is changed on success only. If the buffer doesn't open or the image can't be saved, as
// with a null image, it keeps its old content.
bool EncodePng(const QImage& image, std::string& bytes) {
  QByteArray data;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&buffer, "PNG")) return false;
  bytes.assign(data.constData(), std::size_t(data.size()));
  return true;
}

}  // namespace nimbulon
