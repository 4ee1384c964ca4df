// Start-up benchmark: the program's own start-up (the same as the program's entry), ended
// after the main window's first frame (see ensikuva.h). Built twice: startup_window as the
// program starts, with the calculation's journal bound, and startup_window_ilman without
// it, to show what the journal adds to the start-up.
#include <QApplication>

#include "ui/bench/ensikuva.h"
#include "ui/kaynnistys.h"
#include "ui/paalomake.h"
#ifndef ILMAN_PAIVAKIRJAA
#include "ui/paivakirjanpito.h"
#endif

int main(int argc, char* argv[]) {
  static int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  const std::unique_ptr<Paalomake> paalomake = Kaynnista(app);
#ifndef ILMAN_PAIVAKIRJAA
  new Paivakirjanpito(*paalomake, journal::Tilakansio());
#endif
  EnsimmainenKuva vahti(*paalomake);
  app.exec();
  return 0;
}
