/*
 * Paints the pictures with QPainter into QImages, so no image file is loaded. The button glyphs
 * start on a transparent ground, and Harmaannuta derives the disabled form from the finished
 * colour image, so a change to a drawing carries over to both. The program icon and the ship cover
 * an opaque image completely and are reduced to a colour table as the last step. The functions
 * that return a QIcon go through QPixmap and therefore need a QGuiApplication to exist.
 */
#include "ui/kuvat.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygon>

namespace {

constexpr int kGlyph = 18;

// The 16 colours of the classic palette.
QList<QRgb> Paletti16() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
          qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QImage TyhjaKuva(int w, int h) {
  // A new QImage has uninitialised pixels; the fill makes the ground transparent.
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  return img;
}

// The greyed form of a glyph: its dark lines in grey over a white shadow one pixel down and
// to the right, as a disabled control draws it; light areas drop out.
QImage Harmaannuta(const QImage& kuva) {
  const QImage lahde = kuva.convertToFormat(QImage::Format_ARGB32);
  QImage muoto(lahde.size(), QImage::Format_ARGB32);
  muoto.fill(Qt::transparent);
  for (int y = 0; y < lahde.height(); ++y)
    for (int x = 0; x < lahde.width(); ++x) {
      const QRgb c = lahde.pixel(x, y);
      // The check mark's green (0, 128, 0) has the grey value 64 and stays; the door's yellow,
      // 215, and light grey, 192, drop out, leaving its black lines.
      if (qAlpha(c) >= 128 && qGray(c) < 128) muoto.setPixel(x, y, qRgba(0, 0, 0, 255));
    }
  auto tayta = [&muoto](QColor vari) {
    QImage m = muoto;
    QPainter p(&m);
    // SourceIn keeps the alpha of the mask and replaces its colour, so the fill tints only the
    // marked pixels.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(m.rect(), vari);
    return m;
  };
  QImage tulos = TyhjaKuva(muoto.width(), muoto.height());
  QPainter p(&tulos);
  // The shadow goes first so that the grey covers it where they overlap. What moves past the edge
  // is cut: the door's floor line at y 17 has its shadow at y 18, outside the image.
  p.drawImage(1, 1, tayta(Qt::white));
  p.drawImage(0, 0, tayta(QColor(128, 128, 128)));
  return tulos;
}

QIcon Kuvake(const QImage& normaali, const QImage& harmaa) {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(normaali), QIcon::Normal);
  icon.addPixmap(QPixmap::fromImage(harmaa), QIcon::Disabled);
  return icon;
}

}  // namespace

QImage OkKuva(bool harmaa) {
  QImage img = TyhjaKuva(kGlyph, kGlyph);
  {
    // The block ends the painter before the image is read or returned.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPolygon merkki({QPoint(3, 9), QPoint(7, 13), QPoint(15, 4)});
    p.setPen(QPen(QColor(0, 128, 0), 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawPolyline(merkki);
  }
  return harmaa ? Harmaannuta(img) : img;
}

QImage SuljeKuva(bool harmaa) {
  QImage img = TyhjaKuva(kGlyph, kGlyph);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The door frame, the doorway inside it light.
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(192, 192, 192));
    // With a one-pixel pen the outline adds a pixel to each dimension: the frame covers x 4 to 13
    // and y 1 to 16.
    p.drawRect(QRect(4, 1, 9, 15));
    // The door leaf, swung open towards the viewer, with its knob.
    const QPolygon lehti({QPoint(5, 2), QPoint(10, 4), QPoint(10, 17), QPoint(5, 16)});
    p.setBrush(QColor(255, 255, 0));
    p.drawPolygon(lehti);
    p.fillRect(QRect(8, 9, 1, 2), QColor(0, 0, 0));
    // The floor line.
    p.fillRect(QRect(1, 17, 16, 1), QColor(0, 0, 0));
  }
  return harmaa ? Harmaannuta(img) : img;
}

QIcon OkKuvake() {
  return Kuvake(OkKuva(false), OkKuva(true));
}
QIcon SuljeKuvake() {
  return Kuvake(SuljeKuva(false), SuljeKuva(true));
}

void PiirraOhjelmanKuva(QPainter& p) {
  // The caller's pen and brush are put back at the end; render hints are left to the caller.
  p.save();
  // The opaque purple ground.
  p.fillRect(QRect(0, 0, 32, 32), QColor(128, 0, 128));
  // The letters DR, drawn as blocks so that they do not depend on a font.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 0, 0));
  // D
  p.drawRect(QRect(2, 8, 3, 18));
  p.drawRect(QRect(5, 8, 6, 3));
  p.drawRect(QRect(5, 23, 6, 3));
  p.drawRect(QRect(11, 10, 3, 14));
  // The corner blocks join the arms, which end at x 10, to the bow, which starts at x 11. Each
  // adds one new pixel, here (11, 9).
  p.drawRect(QRect(10, 9, 2, 2));
  p.drawRect(QRect(10, 23, 2, 2));
  // R
  p.drawRect(QRect(17, 8, 3, 18));
  p.drawRect(QRect(20, 8, 7, 3));
  p.drawRect(QRect(20, 15, 7, 3));
  p.drawRect(QRect(27, 9, 3, 8));
  const QPolygon jalka({QPoint(22, 18), QPoint(25, 18), QPoint(30, 26), QPoint(27, 26)});
  p.drawPolygon(jalka);
  // The route: a cyan zig-zag with yellow turning points.
  const QPolygon reitti(
      {QPoint(1, 29), QPoint(8, 4), QPoint(15, 27), QPoint(23, 5), QPoint(30, 20)});
  p.setPen(QPen(QColor(0, 255, 255), 2));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(reitti);
  // Without this the squares would get a cyan outline and grow beyond 3 × 3. The point (30, 20)
  // fills x 29 to 31, just inside the picture.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 0));
  for (const QPoint& k : reitti) p.drawRect(QRect(k.x() - 1, k.y() - 1, 3, 3));
  p.restore();
}

QImage OhjelmanKuva() {
  QImage img(32, 32, QImage::Format_RGB32);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    PiirraOhjelmanKuva(p);
  }
  // With antialiasing off only purple, red, cyan and yellow occur, all in the palette, so the
  // reduction changes no colour.
  return img.convertToFormat(QImage::Format_Indexed8, Paletti16(), Qt::ThresholdDither);
}

QIcon OhjelmanKuvake() {
  return QIcon(QPixmap::fromImage(OhjelmanKuva()));
}

QImage LaivanKuva() {
  QImage img(60, 60, QImage::Format_RGB32);
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Sky and sea.
    QLinearGradient taivas(0, 0, 0, 42);
    taivas.setColorAt(0, QColor(120, 170, 230));
    taivas.setColorAt(1, QColor(215, 235, 250));
    p.fillRect(QRect(0, 0, 60, 42), taivas);
    p.fillRect(QRect(0, 42, 60, 18), QColor(20, 70, 150));
    p.setPen(QPen(QColor(170, 200, 235), 1));
    // Alternate rows are shifted by 4: y 46 gives 11 % 2 * 4 = 4, y 50 gives 0. Angles are in
    // sixteenths of a degree, so each arc is an upper half.
    for (int y = 46; y < 60; y += 4)
      for (int x = (y / 4) % 2 * 4; x < 60; x += 9) p.drawArc(QRect(x, y, 6, 3), 0, 180 * 16);
    // Hull.
    QPainterPath runko;
    runko.moveTo(8, 38);
    runko.lineTo(52, 38);
    runko.lineTo(45, 47);
    runko.lineTo(14, 47);
    runko.closeSubpath();
    p.setPen(QPen(QColor(60, 30, 10), 1));
    p.setBrush(QColor(120, 60, 20));
    p.drawPath(runko);
    // Mast.
    p.fillRect(QRect(29, 6, 2, 32), QColor(80, 40, 15));
    // The sail, in red and white stripes.
    const QRect purje(14, 9, 31, 25);
    QPainterPath muoto;
    muoto.moveTo(purje.left(), purje.top());
    muoto.quadTo(purje.center().x(), purje.top() + 4, purje.right(), purje.top());
    muoto.lineTo(purje.right() + 2, purje.bottom());
    muoto.quadTo(purje.center().x(), purje.bottom() - 3, purje.left() - 2, purje.bottom());
    muoto.closeSubpath();
    // The clip must end before the outline and the pennant, which reach outside the sail.
    p.save();
    p.setClipPath(muoto);
    // The stripes cover y 9 to 38 and x 12 to 46, enough for the foot at y 33 with its 2-pixel
    // flare on both sides; the clip trims the rest.
    for (int i = 0; i < 6; ++i)
      p.fillRect(QRect(purje.left() - 2, purje.top() + i * 5, purje.width() + 4, 5),
                 i % 2 ? QColor(245, 245, 240) : QColor(200, 30, 30));
    p.restore();
    p.setPen(QPen(QColor(90, 60, 40), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(muoto);
    // Pennant.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 60, 160));
    p.drawPolygon(QPolygon({QPoint(31, 6), QPoint(38, 8), QPoint(31, 10)}));
  }
  // No colour table is given, so Qt chooses one; ThresholdDither takes the closest colour instead
  // of a dot pattern.
  return img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}
