// Start-up reference: a bare Qt main window of the program's size and title, shown and
// ended after its first frame (see ensikuva.h).
#include <QApplication>
#include <QMainWindow>

#include "ui/bench/ensikuva.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QMainWindow ikkuna;
  ikkuna.setWindowTitle(QStringLiteral("Ruvelo"));
  ikkuna.resize(681, 357);
  ikkuna.show();
  EnsimmainenKuva vahti(ikkuna);
  return app.exec();
}
