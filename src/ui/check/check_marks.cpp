/*
 * Paints the severity marks in code and gives each severity its word. DrawMark sets up pixmap and
 * painter and calls a drawing function once per size; SeverityIcon keeps the finished icons, so
 * later calls paint nothing. The shapes are centred across on 8, the middle of a mark 16 units
 * wide.
 */
#include "ui/check/check_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace nimbulon {
namespace {

// Drawn at two sizes, so that a screen of twice the density gets sharp marks.
QIcon DrawMark(void (*draw)(QPainter&)) {
  QIcon icon;
  for (const int scale : {1, 2}) {
    QPixmap pixmap(kCheckMarkSize * scale, kCheckMarkSize * scale);
    // With the ratio set, the painter works in units of the mark: at scale 2 the pixmap has 32
    // pixels a side but is still drawn on from 0 to 16.
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

// A disc with its edge; what is drawn next is white on it.
void DrawDisc(QPainter& p, const QColor& edge, const QColor& fill) {
  p.setPen(QPen(edge, 1.0));
  p.setBrush(fill);
  // The disc spans 1.5 to 14.5; half the pen's width on each side brings it to 1 and 15, inside
  // the pixmap.
  p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
}

void DrawError(QPainter& p) {
  DrawDisc(p, QColor(140, 0, 0), QColor(215, 35, 35));
  p.drawRect(QRectF(4.5, 7, 7, 2));
}

void DrawWarning(QPainter& p) {
  QPainterPath triangle;
  triangle.moveTo(8, 1.5);
  triangle.lineTo(15, 14.5);
  triangle.lineTo(1, 14.5);
  triangle.closeSubpath();
  p.setPen(QPen(QColor(130, 90, 0), 1.0));
  p.setBrush(QColor(250, 190, 30));
  p.drawPath(triangle);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(40, 30, 0));
  p.drawRect(QRectF(7.2, 5.5, 1.6, 5));
  p.drawEllipse(QRectF(7.1, 11.4, 1.8, 1.8));
}

void DrawInformation(QPainter& p) {
  DrawDisc(p, QColor(20, 70, 150), QColor(60, 130, 220));
  p.drawEllipse(QRectF(7.1, 3.8, 1.8, 1.8));
  p.drawRect(QRectF(7.2, 6.8, 1.6, 5.5));
}

}  // namespace

const QIcon& SeverityIcon(CheckSeverity severity) {
  // Built at the first call, which must come after the QGuiApplication exists, since QPixmap needs
  // one.
  static const QIcon error = DrawMark(&DrawError);
  static const QIcon warning = DrawMark(&DrawWarning);
  static const QIcon information = DrawMark(&DrawInformation);
  switch (severity) {
    case CheckSeverity::error: return error;
    case CheckSeverity::warning: return warning;
    case CheckSeverity::information: break;
  }
  return information;
}

QString SeverityText(CheckSeverity severity) {
  switch (severity) {
    case CheckSeverity::error: return QStringLiteral("Error");
    case CheckSeverity::warning: return QStringLiteral("Warning");
    case CheckSeverity::information: break;
  }
  return QStringLiteral("Information");
}

}  // namespace nimbulon
