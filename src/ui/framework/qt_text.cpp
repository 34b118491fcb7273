#include "ui/framework/qt_text.h"

#include "core/framework/cp1252.h"

namespace nimbulon {

QString ToQString(std::string_view cp1252) { return QString::fromStdString(Cp1252ToUtf8(cp1252)); }

std::string FromQString(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

QString PathToQString(const std::string& path) { return QString::fromStdString(path); }

std::string PathFromQString(const QString& path) { return path.toStdString(); }

}  // namespace nimbulon
