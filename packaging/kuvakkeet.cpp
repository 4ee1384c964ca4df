// Build tool: writes the program icon into a hicolor icon tree for installation, as PNG at
// the theme's usual sizes and as a scalable SVG, all drawn by PiirraOhjelmanKuva, the code
// that draws the icon of the running program.
//
//   ruvelo_kuvakkeet <hicolor folder> <icon name> <size>...
//
// writes <folder>/<n>x<n>/apps/<name>.png for every size n given and
// <folder>/scalable/apps/<name>.svg.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <cstdio>
#include <cstdlib>

#include "ui/kuvat.h"

namespace {

// The icon at n × n pixels. At 32 it is the program's own 16-colour picture, pixel for pixel;
// other sizes draw the same picture scaled, smoothed, in full colour.
QImage Kuvake(int n) {
  if (n == 32) return OhjelmanKuva().convertToFormat(QImage::Format_ARGB32);
  QImage img(n, n, QImage::Format_ARGB32);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.scale(n / 32.0, n / 32.0);
  PiirraOhjelmanKuva(p);
  return img;
}

bool KirjoitaSvg(const QString& polku) {
  QSvgGenerator svg;
  svg.setFileName(polku);
  svg.setSize(QSize(32, 32));
  svg.setViewBox(QRect(0, 0, 32, 32));
  svg.setTitle(QStringLiteral("Ruvelo"));
  svg.setDescription(QStringLiteral("Ruvelo, merenkulun merkintälaskin"));
  QPainter p;
  if (!p.begin(&svg)) return false;
  PiirraOhjelmanKuva(p);
  return p.end();
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s <hicolor folder> <icon name> <size>...\n", argv[0]);
    return 2;
  }
  const QDir juuri(QString::fromLocal8Bit(argv[1]));
  const QString nimi = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int n = std::atoi(argv[i]);
    if (n < 1 || n > 1024) {
      std::fprintf(stderr, "bad icon size %s\n", argv[i]);
      return 2;
    }
    const QString kansio = QStringLiteral("%1x%1/apps").arg(n);
    const QString polku = juuri.filePath(kansio + QLatin1Char('/') + nimi + ".png");
    if (!juuri.mkpath(kansio) || !Kuvake(n).save(polku, "PNG")) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(polku));
      return 1;
    }
  }
  const QString svgPolku = juuri.filePath(QStringLiteral("scalable/apps/") + nimi + ".svg");
  if (!juuri.mkpath(QStringLiteral("scalable/apps")) || !KirjoitaSvg(svgPolku)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(svgPolku));
    return 1;
  }
  return 0;
}
