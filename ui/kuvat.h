// The program's pictures, drawn here: the bitmap buttons' glyphs, the program icon and
// the About window's ship.
#pragma once

#include <QIcon>
#include <QImage>

class QPainter;

// Green check mark of the OK buttons, 18 × 18, with its greyed form for a disabled button.
QIcon OkKuvake();
// Open door of the close button, 18 × 18, with its greyed form.
QIcon SuljeKuvake();
// The two forms of a glyph as images (for tests and the icons above).
QImage OkKuva(bool harmaa);
QImage SuljeKuva(bool harmaa);

// The program icon: 32 × 32 in 16 colours, a cyan zig-zag route with yellow turning points
// over red capital letters DR on an opaque purple ground.
QImage OhjelmanKuva();
// Draws that picture on any painter in a 32 × 32 coordinate space (scale the painter for
// another size), in full colour; OhjelmanKuva reduces it to the 16 colours. The installed
// menu icons are drawn with it too, so the picture has this one source.
void PiirraOhjelmanKuva(QPainter& p);
QIcon OhjelmanKuvake();

// The About window's picture: 60 × 60 in 256 colours, a sailing ship with a striped sail on
// the sea.
QImage LaivanKuva();
