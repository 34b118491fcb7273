/*
 * Converts between Windows-1252 text and Qt's strings with UTF-8 as the step between, while paths
 * skip the code page and pass as UTF-8.
 */
#include "ui/framework/qt_text.h"

#include "core/framework/cp1252.h"

namespace nimbulon {

QString ToQString(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

std::string FromQString(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QString UpperAnsiText(const QString& text) {
  QString upper;
  upper.reserve(text.size());
  for (const QChar c : text) {
    const std::string byte = FromQString(QString(c));
    // A '?' returned for any other character is taken to mean that the code page lacks it.
    const bool held = byte.size() == 1 && (byte[0] != '?' || c == u'?');
    upper += held ? ToQString(std::string(1, UpperAnsi(byte[0]))) : QString(c);
  }
  return upper;
}

QString PathToQString(const std::string& path) { return QString::fromStdString(path); }

std::string PathFromQString(const QString& path) { return path.toStdString(); }

}  // namespace nimbulon
