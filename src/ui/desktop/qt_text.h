// The edge between the libraries' Windows-1252 byte strings and Qt's QString.
#pragma once

#include <QString>
#include <string>

namespace orv::ui {

QString FromCp1252(const std::string& text);
std::string ToCp1252(const QString& text);
// A file system path (UTF-8 bytes) as QString and back.
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

}  // namespace orv::ui
