#include "ui/desktop/qt_text.h"

#include "core/text_codec.h"

namespace orv::ui {

QString FromCp1252(const std::string& text) {
    return QString::fromUtf8(Cp1252ToUtf8(text));
}

std::string ToCp1252(const QString& text) {
    return Utf8ToCp1252(text.toUtf8().toStdString());
}

QString FromPath(const std::string& path) {
    return QString::fromUtf8(path);
}

std::string ToPath(const QString& path) {
    return path.toUtf8().toStdString();
}

}  // namespace orv::ui
