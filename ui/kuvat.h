// The program's pictures, drawn here: the bitmap buttons' glyphs, the program icon and
// the About window's ship.
#pragma once

#include <QIcon>
#include <QImage>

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
QIcon OhjelmanKuvake();

// The About window's picture: 60 × 60 in 256 colours, a sailing ship with a striped sail on
// the sea.
QImage LaivanKuva();
