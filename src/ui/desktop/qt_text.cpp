/*
 * Converts between std::string and QString: library text as UTF-8, paths in Qt's file name
 * encoding; passing the size keeps embedded null bytes.
 */
#include "ui/desktop/qt_text.h"

#include <QFile>

namespace orv::ui {

QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

QString FromPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string ToPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

}  // namespace orv::ui
