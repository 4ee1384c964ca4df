// The user's settings: one file for the whole program, QSettings of the organisation and the
// application "ruvelo" in the toolkit's native format (on Linux $XDG_CONFIG_HOME/ruvelo/
// ruvelo.conf, by default ~/.config/ruvelo/ruvelo.conf). What is kept there: the route plot
// window's place (ui/reittikuva), the instruments dialog's choices (ui/instrumenttidialogi)
// and the Signal K server's access token (SignalKLahde::AsetaTunnus, which makes the file
// readable and writable by the user alone, mode 0600; the toolkit keeps the file's
// permissions when any of them writes it again). Here, below the window, so that the
// instrument sources and the window keep their settings in the same file.
#pragma once

#include <QSettings>

namespace lahteet {

// The user's settings, read from their file when made; what is set is written back when the
// object ends (or at sync()).
QSettings KayttajanAsetukset();

}  // namespace lahteet
