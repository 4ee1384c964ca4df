// Program-wide pieces of the window side: the application's title, the text of the error
// box, the decimal separator taken from the user's locale, the form font and the style.
#pragma once

#include <QFont>
#include <QProxyStyle>
#include <QString>

class QWidget;

class QCoreApplication;

// The application's title, from the executable's path: the file name without its folder
// and without everything from the first full stop on, the first character in upper case and
// every later one in lower case ("/usr/bin/ruvelo" gives "Ruvelo", "NAV.EXE" gives "Nav").
QString SovelluksenOtsikko(const QString& executablePath);

// The text the error box shows for a failure's message: a full stop is added when the
// message is not empty and its last character comes after "." in character-code order;
// otherwise the message is shown as it is.
QString VirheruudunTeksti(const QString& message);

// Asks a Finnish Yes/No question through the toolkit's message box, named `nimi`, its
// buttons "Kylla" and "Ei"; Escape answers "Ei", and `kyllaOletus` makes "Kyllä" the
// default (else "Ei"). True for "Kyllä".
bool KysyKyllaEi(QWidget* parent, const QString& otsikko, const QString& teksti,
                 const QString& nimi, bool kyllaOletus);

// The decimal separator the numbers use, from the locale's decimal point: that character
// when it is a single ASCII character, else ".".
char DesimaalierotinMerkki(const QString& decimalPoint);

// Sets the decimal separator of the number texts from the user's locale.
void PaivitaDesimaalierotin();

// Installs the toolkit's own translations for the user's locale ("qtbase": its dialogs,
// context menus and standard buttons), from the toolkit's translation folder. Where there
// is none for the locale the toolkit speaks English. Returns whether one was installed.
// Before it, the program's own catalogue for the locale ("ruvelo", from share/ruvelo/
// translations beside the installed program, or from the build folder), which holds the
// toolkit's texts that the toolkit's own catalogue lacks: the toolkit asks the catalogue
// installed last first, so the program's own only fills the gaps.
bool AsennaKaannokset(QCoreApplication& app);

// The form font: "MS Sans Serif" 8 point, or where it does not exist the nearest sans-serif
// of similar metrics.
QFont LomakkeenFontti();

// How much the windows are scaled: the form font's height on the screen over 13 pixels,
// the height the layout was drawn for.
double LomakkeenSkaala();

// The hemisphere lists are only a letter wide: their drop-down button is narrow enough to
// leave the letter room beside it.
class KapeaLista : public QProxyStyle {
 public:
  KapeaLista(int napinLeveys) : napinLeveys_(napinLeveys) {}
  QRect subControlRect(ComplexControl cc, const QStyleOptionComplex* option, SubControl sc,
                       const QWidget* widget = nullptr) const override;

 private:
  int napinLeveys_;
};

// The look every window shares: tool tips appear after half a second on a control. The
// menu bar's overflow button, which the two menus never need, gets its picture only if it is
// ever drawn.
class RuveloTyyli : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};
