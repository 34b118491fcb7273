#pragma once
// The one boundary between the core's Windows-1252 text and Qt's strings.
// Paths are native strings on both sides and only change type.

#include <QString>

#include <string>
#include <string_view>

namespace nimbulon {

QString ToQString(std::string_view cp1252);
std::string FromQString(const QString& text);
// Upper case by the rule of the core's text (UpperAnsi), one character at a
// time, so the text keeps its length: a typed ß stays ß rather than
// becoming SS. A character that Windows-1252 cannot hold stays as it is.
QString UpperAnsiText(const QString& text);

QString PathToQString(const std::string& path);
std::string PathFromQString(const QString& path);

}  // namespace nimbulon
