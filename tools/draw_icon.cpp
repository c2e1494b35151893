// Draws the program's icon into the folder given as the only argument, laid out as the
// desktop's icon theme folders: hicolor/scalable/apps/orvan-mail.svg and
// hicolor/<size>x<size>/apps/orvan-mail.png for each size desktops ask for.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QSvgGenerator>
#include <cstdio>

#include "ui/theme/program_icon.h"

namespace {

// The base file name; callers append .svg or .png.
const QString kIconName = QStringLiteral("orvan-mail");
constexpr int kSvgSide = 64;
// One PNG is written for each side length, each into its own "<side>x<side>" folder.
constexpr int kPngSides[] = {16, 24, 32, 48, 64, 128, 256, 512};

// Creates root/hicolor/<sizeName>/apps if needed and returns the file path without extension; for
// root "out" and side 48 the PNG becomes out/hicolor/48x48/apps/orvan-mail.png.
QString IconFolder(const QString& root, const QString& sizeName) {
    const QString folder = root + QStringLiteral("/hicolor/") + sizeName + QStringLiteral("/apps");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + kIconName;
}

bool WriteSvg(const QString& root) {
    QSvgGenerator svg;
    svg.setFileName(IconFolder(root, QStringLiteral("scalable")) + QStringLiteral(".svg"));
    svg.setSize(QSize(kSvgSide, kSvgSide));
    svg.setViewBox(QRect(0, 0, kSvgSide, kSvgSide));
    svg.setTitle(QStringLiteral("ORVAN Mail"));
    QPainter painter;
    // Returns false when the painter cannot open the SVG file.
    if (!painter.begin(&svg)) return false;
    orv::ui::DrawProgramIcon(painter, kSvgSide);
    return painter.end();
}

bool WritePng(const QString& root, int side) {
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Starting fully transparent keeps whatever the icon does not paint clear in the PNG.
    image.fill(Qt::transparent);
    {
        // The painter is scoped to this block so it finishes painting before the image is saved.
        QPainter painter(&image);
        orv::ui::DrawProgramIcon(painter, side);
    }
    const QString sizeName = QStringLiteral("%1x%1").arg(side);
    return image.save(IconFolder(root, sizeName) + QStringLiteral(".png"));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    bool written = WriteSvg(root);
    // WritePng is called before `&& written`, so every size is still attempted after an earlier
    // failure.
    for (int side : kPngSides) written = WritePng(root, side) && written;
    if (!written) std::fprintf(stderr, "could not write the icon into %s\n", argv[1]);
    // Exits 0 when everything was written, 1 when any file failed, and 2 on wrong usage.
    return written ? 0 : 1;
}
