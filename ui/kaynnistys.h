// The program's start-up, shared by the program and its start-up benchmark: the
// application's style, icon and translations, then the main window, the About window and
// the instructions window, in that order, and the main window shown.
#pragma once

#include <memory>

class Paalomake;
class QApplication;

// Makes the application ready and creates and shows the three windows. The main window's
// closing ends the application's event loop. The About and instructions windows belong to
// the main window.
std::unique_ptr<Paalomake> Kaynnista(QApplication& app);
