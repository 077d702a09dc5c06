// Writes the program's icon as PNG files for the desktop's icon theme: DIR/<size>/shangtong.png
// for each size given, and DIR/scalable/shangtong.svg. Run at build time; the icon itself is drawn by ProgramIcon().
#include "app/ui/programicon.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: shangtong-icons DIR SIZE...\n");
        return 2;
    }
    const QIcon icon = ProgramIcon();
    for (const QString& s : args.mid(2)) {
        const int size = s.toInt();
        const QString folder = args.at(1) + QLatin1Char('/') + s;
        const QPixmap pix = icon.pixmap(size, size);
        if (size <= 0 || !QDir().mkpath(folder) || pix.isNull()
            || !pix.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).save(folder + QStringLiteral("/shangtong.png"))) {
            std::fprintf(stderr, "cannot write the %s px icon\n", qPrintable(s));
            return 1;
        }
    }
    QFile svg(args.at(1) + QStringLiteral("/scalable/shangtong.svg"));
    if (!QDir().mkpath(args.at(1) + QStringLiteral("/scalable")) || !svg.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || svg.write(ProgramIconSvg().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write the scalable icon\n");
        return 1;
    }
    return 0;
}
