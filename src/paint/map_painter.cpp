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

#include "core/map/land_data.h"

static void InitMapResources() { Q_INIT_RESOURCE(nimbulon_map); }

namespace nimbulon {
namespace {

constexpr double kPi = 3.14159265358979323846;

const QColor kOutside(200, 204, 208);
const QColor kSea(214, 230, 244);
const QColor kLand(243, 239, 227);
const QColor kCoast(128, 142, 128);
const QColor kGraticule(170, 192, 214);
const QColor kStation(140, 140, 140);
const QColor kInk(40, 40, 40);

constexpr qreal kDotRadius = 4.5;
constexpr qreal kStaffLength = 24.0;
constexpr qreal kFeather = 9.0;
constexpr qreal kFeatherStep = 3.5;

QFont MapFont(bool bold) {
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(11);
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  return font;
}

QString DegreesText(int degrees, bool meridian) {
  const QChar hemisphere = meridian ? (degrees < 0 ? 'W' : 'E') : (degrees < 0 ? 'S' : 'N');
  if (degrees == 0) return QStringLiteral("0%1").arg(QChar(0xB0));
  return QStringLiteral("%1%2%3").arg(std::abs(degrees)).arg(QChar(0xB0)).arg(hemisphere);
}

void ToPolygon(const std::vector<float>& xy, const MapPolyline& line, QPolygonF& polygon) {
  polygon.resize(qsizetype(line.count));
  for (std::uint32_t i = 0; i < line.count; ++i) {
    polygon[qsizetype(i)] = QPointF(xy[2 * (line.first + i)], xy[2 * (line.first + i) + 1]);
  }
}

}  // namespace

const CLandData& CompiledLand() {
  static const CLandData land = [] {
    InitMapResources();
    CLandData data;
    QFile file(QStringLiteral(":/nimbulon-map/land-50m.bin"));
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.readAll();
      data.Read(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    return data;
  }();
  return land;
}

QColor FlightRulesColor(int rules) {
  switch (rules) {
    case kRulesMVFR: return QColor(30, 90, 220);
    case kRulesIFR: return QColor(220, 30, 30);
    case kRulesLIFR: return QColor(200, 30, 200);
    case kRulesVFR:
    default: return QColor(20, 160, 60);
  }
}

void CMapPainter::PaintBase(QPainter& painter, const CMapScene& scene, const MapPaintOptions& options) {
  const CMapProjection& p = scene.projection;
  const QRectF view(0, 0, p.Width(), p.Height());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(view, kOutside);
  const QRectF world = QRectF(QPointF(scene.worldLeft, scene.worldTop), QPointF(scene.worldRight, scene.worldBottom))
                           .intersected(view.adjusted(-1, -1, 1, 1));
  painter.fillRect(world, kSea);

  QPainterPath land;
  land.setFillRule(Qt::OddEvenFill);
  QPolygonF ring;
  for (const MapPolyline& r : scene.landRings) {
    ToPolygon(scene.landXY, r, ring);
    land.addPolygon(ring);
    land.closeSubpath();
  }
  // Filled without antialiasing, which would cost three times the rest:
  // the antialiased coastline drawn over it smooths the edge.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.fillPath(land, kLand);
  painter.setRenderHint(QPainter::Antialiasing, true);

  // A cosmetic pen: one pixel whatever the scale, and drawn without the
  // stroker, which would cost more than the rest of the picture.
  QPen coast(kCoast, 1.0);
  coast.setCosmetic(true);
  painter.setPen(coast);
  painter.setBrush(Qt::NoBrush);
  QPolygonF line;
  for (const MapPolyline& c : scene.coastLines) {
    ToPolygon(scene.coastXY, c, line);
    painter.drawPolyline(line);
  }

  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(kGraticule, 1.0, Qt::DotLine));
  for (const MapGraticuleLine& g : scene.graticule) {
    painter.drawLine(QPointF(g.x1, g.y1), QPointF(g.x2, g.y2));
  }
  if (options.labels) {
    painter.setFont(MapFont(false));
    painter.setPen(QColor(90, 110, 135));
    for (const MapGraticuleLine& g : scene.graticule) {
      const QString text = DegreesText(g.degrees, g.meridian);
      if (g.meridian) {
        painter.drawText(QPointF(g.x1 + 3, std::max(g.y1, 0.0f) + 12), text);
      } else {
        painter.drawText(QPointF(std::max(g.x1, 0.0f) + 3, g.y1 - 3), text);
      }
    }
  }
  painter.restore();
}

void CMapPainter::CheckRatio(qreal dpr) {
  if (m_dSpriteRatio == dpr) return;
  for (QPixmap& dot : m_dots) dot = QPixmap();
  m_bolt = QPixmap();
  m_dSpriteRatio = dpr;
}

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
    p.scale(dpr, dpr);
    p.setPen(QPen(kInk, 0.9));
    p.setBrush(FlightRulesColor(rules));
    const qreal c = size / dpr / 2.0;
    p.drawEllipse(QPointF(c, c), kDotRadius, kDotRadius);
    p.end();
    dot = QPixmap::fromImage(image);
    dot.setDevicePixelRatio(dpr);
  }
  return dot;
}

const QPixmap& CMapPainter::StormSprite(qreal dpr) {
  CheckRatio(dpr);
  if (m_bolt.isNull()) {
    const int w = int(std::ceil(8 * dpr)) | 1, h = int(std::ceil(13 * dpr)) | 1;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(dpr, dpr);
    p.setPen(QPen(QColor(107, 78, 0), 0.8));
    p.setBrush(QColor(255, 210, 31));
    const QPointF o(0.7, 0.8);
    p.drawPolygon(QPolygonF({o + QPointF(3, 0), o + QPointF(0, 6), o + QPointF(2.5, 6), o + QPointF(1, 11),
                             o + QPointF(6.5, 4), o + QPointF(4, 4), o + QPointF(6, 0)}));
    p.end();
    m_bolt = QPixmap::fromImage(image);
    m_bolt.setDevicePixelRatio(dpr);
  }
  return m_bolt;
}

const QImage& CMapPainter::Label(const std::string& id, bool bold, qreal dpr) {
  if (m_dLabelRatio != dpr || m_labels.size() > 4096) {
    m_labels.clear();
    m_dLabelRatio = dpr;
  }
  // Identifiers are Windows-1252 bytes; the map shows them as Latin-1,
  // which agrees for every character a station identifier uses.
  const QString text = QString::fromLatin1(id.data(), qsizetype(id.size()));
  const QString key = (bold ? QStringLiteral("B") : QStringLiteral("R")) + text;
  auto it = m_labels.find(key);
  if (it != m_labels.end()) return *it;
  const QFont font = MapFont(bold);
  const QFontMetricsF metrics(font);
  const QSizeF size(metrics.horizontalAdvance(text) + 6, metrics.height() + 2);
  QImage image(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 200));
  p.drawRoundedRect(QRectF(QPointF(0, 0), size), 3, 3);
  p.setFont(font);
  p.setPen(kInk);
  p.drawText(QPointF(3, 1 + metrics.ascent()), text);
  p.end();
  return *m_labels.insert(key, image);
}

void CMapPainter::PaintBarb(QPainter& painter, const MapMark& mark, const MapReport& report, bool south) {
  const QPointF c(mark.x, mark.y);
  // Speeds to the nearest five knots: a pennant for 50, a line for 10, a
  // half line for 5. Calm is a ring; a variable wind has no direction.
  int knots = (std::max(report.windSpeed, 0) + 2) / 5 * 5;
  if (knots == 0) {
    painter.save();
    painter.setPen(QPen(kInk, 0.9));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(c, kDotRadius + 2.5, kDotRadius + 2.5);
    painter.restore();
    return;
  }
  if (report.windDir <= 0 || report.windDir > 360) return;
  const double a = report.windDir * kPi / 180.0;
  // Towards where the wind comes from, north up.
  const QPointF u(std::sin(a), -std::cos(a));
  // Feathers on the clockwise side in the northern hemisphere.
  QPointF side(std::cos(a), std::sin(a));
  if (south) side = -side;
  const QPointF start = c + u * kDotRadius;
  const QPointF end = c + u * kStaffLength;
  painter.drawLine(start, end);
  qreal along = kStaffLength;
  painter.setBrush(kInk);
  while (knots >= 50) {
    const QPointF base = c + u * along;
    const QPointF inner = c + u * (along - kFeatherStep * 1.6);
    painter.drawPolygon(QPolygonF({base, base + side * kFeather, inner}));
    along -= kFeatherStep * 2;
    knots -= 50;
  }
  if (along < kStaffLength) along -= kFeatherStep * 0.4;
  while (knots >= 10) {
    const QPointF base = c + u * along;
    painter.drawLine(base, base + side * kFeather + u * 2.5);
    along -= kFeatherStep;
    knots -= 10;
  }
  if (knots >= 5) {
    // A lone half barb stands back from the staff's end.
    if (along == kStaffLength) along -= kFeatherStep;
    const QPointF base = c + u * along;
    painter.drawLine(base, base + side * (kFeather / 2) + u * 1.25);
  }
}

void CMapPainter::PaintMarks(QPainter& painter, const CMapScene& scene, const CMapIndex& index,
                             const MapPaintOptions& options) {
  const CMapProjection& p = scene.projection;
  const qreal dpr = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  painter.save();
  if (scene.stationsShown && !scene.stationXY.empty()) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kStation, 2.0, Qt::SolidLine, Qt::SquareCap));
    QPolygonF points(qsizetype(scene.stationXY.size() / 2));
    for (qsizetype i = 0; i < points.size(); ++i) {
      points[i] = QPointF(scene.stationXY[std::size_t(2 * i)], scene.stationXY[std::size_t(2 * i + 1)]);
    }
    painter.drawPoints(points);
  }

  const std::vector<MapReport>& reports = index.Reports();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap));
  for (const MapMark& m : scene.marks) {
    if (m.details) PaintBarb(painter, m, reports[std::size_t(m.report)], p.Latitude(m.y) < 0);
  }
  // Dots and storm marks are the same few pictures many times over: one
  // batch of fragments for each run of one picture keeps the drawing order.
  m_fragments.clear();
  int runRules = -1;
  auto flushDots = [&] {
    if (!m_fragments.empty()) {
      painter.drawPixmapFragments(m_fragments.data(), int(m_fragments.size()), DotSprite(runRules, dpr));
    }
    m_fragments.clear();
  };
  const QPixmap& anyDot = DotSprite(kRulesVFR, dpr);
  const QRectF dotSource(0, 0, anyDot.width(), anyDot.height());
  for (const MapMark& m : scene.marks) {
    if (m.rules != runRules) {
      flushDots();
      runRules = m.rules;
    }
    m_fragments.push_back(QPainter::PixmapFragment::create(QPointF(m.x, m.y), dotSource));
  }
  flushDots();
  // Storm marks: a bolt at the dot's upper right.
  const QPixmap& bolt = StormSprite(dpr);
  const QRectF boltSource(0, 0, bolt.width(), bolt.height());
  for (const MapMark& m : scene.marks) {
    if (m.storm) m_fragments.push_back(QPainter::PixmapFragment::create(QPointF(m.x + 6.5, m.y - 9.5), boltSource));
  }
  if (!m_fragments.empty()) painter.drawPixmapFragments(m_fragments.data(), int(m_fragments.size()), bolt);
  m_fragments.clear();
  if (scene.current >= 0) {
    const MapMark& m = scene.marks[std::size_t(scene.current)];
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 4.0));
    painter.drawEllipse(QPointF(m.x, m.y), kDotRadius + 4, kDotRadius + 4);
    painter.setPen(QPen(QColor(0, 0, 0), 2.0));
    painter.drawEllipse(QPointF(m.x, m.y), kDotRadius + 4, kDotRadius + 4);
  }
  if (options.labels) {
    for (std::size_t k = 0; k < scene.marks.size(); ++k) {
      const MapMark& m = scene.marks[k];
      const bool current = int(k) == scene.current;
      if (!m.details && !current) continue;
      const QImage& label = Label(reports[std::size_t(m.report)].id, current, dpr);
      painter.drawImage(QPointF(m.x + kDotRadius + 4, m.y + 2), label);
    }
    PaintLegend(painter, scene);
  }
  painter.restore();
}

void CMapPainter::PaintLegend(QPainter& painter, const CMapScene& scene) {
  const QFont font = MapFont(false);
  const QFontMetricsF metrics(font);
  qreal width = 8;
  for (int r = 0; r < kFlightRulesCount; ++r) width += 2 * kDotRadius + 6 + metrics.horizontalAdvance(FlightRulesName(r)) + 8;
  const qreal height = metrics.height() + 8;
  const QRectF box(6, scene.projection.Height() - height - 6, width, height);
  painter.setPen(QColor(160, 160, 160));
  painter.setBrush(QColor(255, 255, 255, 215));
  painter.drawRoundedRect(box, 3, 3);
  painter.setFont(font);
  qreal x = box.left() + 8;
  const qreal cy = box.center().y();
  for (int r = 0; r < kFlightRulesCount; ++r) {
    painter.setPen(QPen(kInk, 0.9));
    painter.setBrush(FlightRulesColor(r));
    painter.drawEllipse(QPointF(x + kDotRadius, cy), kDotRadius, kDotRadius);
    x += 2 * kDotRadius + 4;
    painter.setPen(kInk);
    const QString name = QString::fromLatin1(FlightRulesName(r));
    painter.drawText(QPointF(x, cy + metrics.ascent() / 2 - 1), name);
    x += metrics.horizontalAdvance(name) + 10;
  }
}

QImage RenderMapImage(const CMapScene& scene, const CMapIndex& index, const MapPaintOptions& options) {
  QImage image(scene.projection.Width(), scene.projection.Height(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  CMapPainter mapPainter;
  mapPainter.Paint(painter, scene, index, options);
  painter.end();
  return image;
}

bool EncodePng(const QImage& image, std::string& bytes) {
  QByteArray data;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&buffer, "PNG")) return false;
  bytes.assign(data.constData(), std::size_t(data.size()));
  return true;
}

}  // namespace nimbulon
