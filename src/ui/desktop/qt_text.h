// The edge between the libraries' UTF-8 strings and Qt's QString: the only place where the
// interface converts text.
#pragma once

#include <QString>
#include <string>

namespace orv::ui {

// Library text (UTF-8) as QString and back; invalid bytes show as U+FFFD.
QString FromUtf8(const std::string& text);
std::string ToUtf8(const QString& text);
// A file system path as QString and back, in Qt's file name encoding (UTF-8 on Linux).
QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

}  // namespace orv::ui
