// Under a Finnish locale the toolkit's own dialogs, menus and buttons speak Finnish: the
// print dialog of the print command, the masked fields' context menu (whose items go through
// the mask), the read-only field's menu and the error box's button.
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <iostream>

#include "print/printcommand.h"
#include "ui/errorbox.h"
#include "ui/sovellus.h"
#include "ui/tests/ikkunatesti.h"

namespace {

// The items of a menu, without their shortcut keys; separators left out.
QStringList Kohdat(const QMenu* menu) {
  QStringList kohdat;
  for (const QAction* a : menu->actions())
    if (!a->isSeparator()) kohdat << a->text().section(u'\t', 0, 0);
  return kohdat;
}

// Every text the print dialog shows, with the options below the printer opened: the tabs'
// titles and, on each tab brought to the front, the texts of its labels, buttons and groups
// and the items of its lists, then the texts around the tabs; mnemonic marks removed, texts
// without a letter left out.
QStringList TulostusdialogiTekstit(QPrintDialog* dialogi) {
  for (QPushButton* b : dialogi->findChildren<QPushButton*>())
    if (b->isVisible() && b->text().endsWith(QStringLiteral(">>"))) {
      b->click();
      break;
    }
  QStringList tekstit;
  auto lisaa = [&tekstit](QString t) {
    t.remove(u'&');
    if (std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetter(); })) tekstit << t;
  };
  for (QTabWidget* valilehdet : dialogi->findChildren<QTabWidget*>()) {
    if (!valilehdet->isVisible()) continue;
    for (int i = 0; i < valilehdet->count(); ++i) {
      valilehdet->setCurrentIndex(i);
      lisaa(valilehdet->tabText(i));
      for (QWidget* w : valilehdet->widget(i)->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) lisaa(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) lisaa(b->text());
        if (auto* g = qobject_cast<QGroupBox*>(w)) lisaa(g->title());
        if (auto* c = qobject_cast<QComboBox*>(w))
          for (int k = 0; k < c->count(); ++k) lisaa(c->itemText(k));
      }
    }
  }
  // And the rest of the dialog around the tabs.
  for (QWidget* w : dialogi->findChildren<QWidget*>()) {
    if (!w->isVisible()) continue;
    if (auto* l = qobject_cast<QLabel*>(w)) lisaa(l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w)) lisaa(b->text());
    if (auto* g = qobject_cast<QGroupBox*>(w)) lisaa(g->title());
  }
  tekstit.removeDuplicates();
  return tekstit;
}

// Started with this variable set, the test program only prints the print dialog's texts in
// the toolkit's own English, one a line, and ends.
constexpr char kEnglanniksi[] = "RUVELO_TULOSTUSDIALOGI_ENGLANNIKSI";

int TulostaEnglanninkielisetTekstit(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QPrinter tulostin;
  QPrintDialog dialogi(&tulostin);
  print::SetUpPrintDialog(dialogi);
  dialogi.show();
  if (!QTest::qWaitForWindowExposed(&dialogi)) return 1;
  for (const QString& t : TulostusdialogiTekstit(&dialogi)) std::cout << t.toStdString() << '\n';
  return 0;
}

QAction* Kohta(const QMenu* menu, const QString& teksti) {
  for (QAction* a : menu->actions())
    if (a->text().section(u'\t', 0, 0) == teksti) return a;
  return nullptr;
}

}  // namespace

class TstSuomeksi : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;

  // Opens a control's context menu as a right click does.
  static QMenu* avaaValikko(QWidget* w) {
    QContextMenuEvent klikkaus(QContextMenuEvent::Mouse, QPoint(5, 5),
                               w->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w, &klikkaus);
    return w->findChild<QMenu*>();
  }

 private slots:
  void initTestCase() {
    QCOMPARE(QLocale::system().language(), QLocale::Finnish);
    nav::SetDecimalSeparator(',');
  }

  void init() { QVERIFY(AvaaIkkuna(watch, ik)); }

  void cleanup() {
    const QStringList unexpected = watch->unexpected();
    const bool pending = watch->expectationPending();
    const QStringList errors = ik->errors;
    ik.reset();
    watch.reset();
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join(u"; ")));
    QVERIFY(!pending);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u"; ")));
  }

  // "Tulosta laskenta" opens the standard print dialog: its title, buttons and group read
  // in Finnish.
  void printDialogIsFinnish() {
    auto* tulosta = ik->w->findChild<QAction*>(QStringLiteral("Tulostalaskenta1"));
    tulosta->setEnabled(true);
    bool nahty = false;
    watch->expect([&](QWidget* modal) {
      auto* dialogi = qobject_cast<QPrintDialog*>(modal);
      QVERIFY(dialogi);
      nahty = true;
      QStringList napit;
      for (const QAbstractButton* b : dialogi->findChildren<QAbstractButton*>())
        if (b->isVisible()) napit << b->text();
      QStringList ryhmat;
      for (const QGroupBox* g : dialogi->findChildren<QGroupBox*>())
        if (g->isVisible()) ryhmat << g->title();
      dialogi->reject();
      QCOMPARE(dialogi->windowTitle(), QStringLiteral("Tulosta"));
      for (const char* nappi : {"T&ulosta", "Peru", "&Asetukset >>", "&Ominaisuudet"})
        QVERIFY2(napit.contains(QString::fromUtf8(nappi)), qPrintable(napit.join(u", ")));
      QVERIFY2(ryhmat.contains(QStringLiteral("Tulostin")), qPrintable(ryhmat.join(u", ")));
    });
    tulosta->trigger();
    QVERIFY(nahty);
  }

  // Every text of the print dialog's tabs reads in Finnish: none is the toolkit's English
  // text for the same place (the dialog's texts in English, from this program started in an
  // English locale without translations), save the few that are the same in both languages.
  void printDialogTabsHaveNoEnglish() {
    QProcess englanniksi;
    QProcessEnvironment ymparisto = QProcessEnvironment::systemEnvironment();
    ymparisto.insert(QString::fromLatin1(kEnglanniksi), QStringLiteral("1"));
    ymparisto.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    ymparisto.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    ymparisto.insert(QStringLiteral("LANGUAGE"), QStringLiteral("en"));
    englanniksi.setProcessEnvironment(ymparisto);
    englanniksi.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(englanniksi.waitForFinished(30000));
    QCOMPARE(englanniksi.exitCode(), 0);
    const QStringList englanti =
        QString::fromUtf8(englanniksi.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(englanti.contains(QStringLiteral("Options")), qPrintable(englanti.join(u", ")));

    auto* tulosta = ik->w->findChild<QAction*>(QStringLiteral("Tulostalaskenta1"));
    tulosta->setEnabled(true);
    QStringList suomi;
    watch->expect([&](QWidget* modal) {
      auto* dialogi = qobject_cast<QPrintDialog*>(modal);
      QVERIFY(dialogi);
      suomi = TulostusdialogiTekstit(dialogi);
      dialogi->reject();
    });
    tulosta->trigger();
    QVERIFY(!suomi.isEmpty());
    // Names that read the same in Finnish: paper sizes, and units.
    const QStringList samat = {"A4", "A5", "Letter", "Legal", "mm"};
    QStringList englanniksiJaaneet;
    for (const QString& t : suomi)
      if (englanti.contains(t) && !samat.contains(t)) englanniksiJaaneet << t;
    QVERIFY2(englanniksiJaaneet.isEmpty(), qPrintable(englanniksiJaaneet.join(u" | ")));
    // The duplex choices that the toolkit's own catalogue lacks come from the program's.
    for (const char* t : {"Kaksipuolinen tulostus", "Ei käytössä", "Sidonta pidemmältä reunalta",
                          "Sidonta lyhyemmältä reunalta"})
      QVERIFY2(suomi.contains(QString::fromUtf8(t)), qPrintable(suomi.join(u" | ")));
  }

  // The masked field's menu: the toolkit's Finnish words, each item done through the mask.
  void maskedFieldMenuIsFinnishAndKeepsTheMask() {
    MaskEdit* matka = ik->mask("Matkaruutu");
    matka->setFocus(Qt::TabFocusReason);
    Ikkuna::type(QStringLiteral("12"));  // "12,0"
    QMenu* valikko = avaaValikko(matka);
    QVERIFY(valikko);
    QCOMPARE(Kohdat(valikko),
             QStringList({"&Kumoa", "L&eikkaa", "K&opioi", "&Liitä", "Poista", "Valitse kaikki"}));
    Kohta(valikko, QStringLiteral("Valitse kaikki"))->trigger();
    valikko->close();
    delete valikko;
    // Delete empties the positions; the comma stays.
    valikko = avaaValikko(matka);
    Kohta(valikko, QStringLiteral("Poista"))->trigger();
    valikko->close();
    delete valikko;
    QCOMPARE(matka->maskText(), QStringLiteral("  , "));
    // Undo puts back the text from when the field gained the focus.
    valikko = avaaValikko(matka);
    QAction* kumoa = Kohta(valikko, QStringLiteral("&Kumoa"));
    QVERIFY(kumoa->isEnabled());
    kumoa->trigger();
    valikko->close();
    delete valikko;
    QCOMPARE(matka->maskText(), QStringLiteral("00,0"));
    valikko = avaaValikko(matka);
    QVERIFY(!Kohta(valikko, QStringLiteral("&Kumoa"))->isEnabled());
    valikko->close();
    delete valikko;
  }

  // The read-only speed field keeps the toolkit's own menu: copy and select, in Finnish.
  void readOnlyFieldMenuIsFinnish() {
    auto* nopeus = ik->get<QLineEdit>("Nopeusruutu");
    std::unique_ptr<QMenu> valikko(nopeus->createStandardContextMenu());
    QVERIFY(Kohta(valikko.get(), QStringLiteral("K&opioi")));
    QVERIFY(Kohta(valikko.get(), QStringLiteral("Valitse kaikki")));
    QVERIFY(!Kohta(valikko.get(), QStringLiteral("&Liitä")));
  }

  // The real error box: its one button is the toolkit's Finnish "OK".
  void errorBoxButtonIsFinnish() {
    std::unique_ptr<QMessageBox> box(
        TeeVirheruutu(ik->w.get(), QStringLiteral("Ruvelo"), QStringLiteral("Anna aika!")));
    box->show();
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    QVERIFY(ok);
    QCOMPARE(ok->text(), QCoreApplication::translate("QPlatformTheme", "OK"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    // The same catalogue gives the toolkit's other standard buttons in Finnish.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Peru"));
    box->close();
  }
};

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsSet(kEnglanniksi)) return TulostaEnglanninkielisetTekstit(argc, argv);
  // The user's locale is Finnish, whatever the test is started in.
  qputenv("LC_ALL", "fi_FI.UTF-8");
  qputenv("LANG", "fi_FI.UTF-8");
  qputenv("LANGUAGE", "fi");
  QApplication app(argc, argv);
  if (!AsennaKaannokset(app)) qWarning("no Finnish translations of the toolkit installed");
  TstSuomeksi t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_suomeksi.moc"
