// Start-up benchmark: the program's own start-up (the same as the program's entry), ended
// after the main window's first frame (see ensikuva.h).
#include <QApplication>

#include "ui/bench/ensikuva.h"
#include "ui/kaynnistys.h"
#include "ui/paalomake.h"

int main(int argc, char* argv[]) {
  static int qtArgc = argc > 0 ? 1 : 0;
  QApplication app(qtArgc, argv);
  const std::unique_ptr<Paalomake> paalomake = Kaynnista(app);
  EnsimmainenKuva vahti(*paalomake);
  app.exec();
  return 0;
}
