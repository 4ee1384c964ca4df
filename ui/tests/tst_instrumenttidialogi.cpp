// The instruments dialog ("Ohjelma" → "Instrumentit…") at the real window: every kind's
// source text through its fields and back, wrong values told in the dialog which keeps
// what was typed, the choices kept in the settings across windows (a corrupt value its
// default), the counters shown equal to the reader's after a replay, the navigator's values
// and the leeway and current of the main window in the legs formed, a recording begun in the
// dialog holding a replay from its first line, and the dialog's fit on the screen.
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdlib>
#include <map>

#include "instrumentit/etapinmuodostus.h"
#include "lahteet/lahde.h"
#include "lahteet/lahdemaaritys.h"
#include "lahteet/signalklahde.h"
#include "sheet/taulukko.h"
#include "ui/havaintoikkuna.h"
#include "ui/instrumenttidialogi.h"
#include "ui/instrumenttiohjain.h"
#include "ui/instrumenttipaneeli.h"
#include "ui/tests/ikkunatesti.h"
#include "ui/tests/instrumenttitesti.h"
#include "ui/tiedostokomennot.h"

namespace {

// Field texts by the controls' object names.
using Kentat = std::map<QString, QString>;

template <typename T = QWidget>
T* In(QWidget* d, const QString& nimi) {
  return d->findChild<T*>(nimi);
}

// Types into the dialog's fields: the kind picked, each field given its text.
void Tayta(Instrumenttidialogi& d, const QString& laji, const Kentat& kentat) {
  auto* l = In<QComboBox>(&d, QStringLiteral("Lahteenlaji"));
  if (!laji.isEmpty()) l->setCurrentIndex(l->findText(laji));
  for (const auto& [nimi, teksti] : kentat) {
    QWidget* w = In(&d, nimi);
    QVERIFY2(w, qPrintable(nimi));
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
      e->setFocus(Qt::TabFocusReason);
      e->selectAll();
      if (teksti.isEmpty())
        QTest::keyClick(e, Qt::Key_Delete);
      else
        QTest::keyClicks(e, teksti);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
      c->setCurrentIndex(c->findText(teksti));
    }
  }
}

QString Teksti(QWidget* d, const QString& nimi) {
  QWidget* w = In(d, nimi);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return QStringLiteral("(ei ole: %1)").arg(nimi);
}

void Avaa(Instrumenttidialogi& d) {
  QTest::mouseClick(In<QPushButton>(&d, QStringLiteral("Avaalahde")), Qt::LeftButton);
}

}  // namespace

class TstInstrumenttidialogi : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;
  std::unique_ptr<QTemporaryDir> dir;

  // A fresh settings folder of the test's own.
  void uudetAsetukset() {
    dir = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir->filePath("asetukset"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir->filePath("asetukset"));
  }
  QString asetustiedosto() const { return dir->filePath("asetukset/ruvelo/ruvelo.conf"); }
  void uusiIkkuna() {
    SuljeIkkuna(watch, ik);
    QVERIFY(AvaaIkkuna(watch, ik));
  }

 private slots:
  void init() {
    nav::SetDecimalSeparator(',');
    uudetAsetukset();
    QVERIFY(AvaaIkkuna(watch, ik));
  }
  void cleanup() { SuljeIkkuna(watch, ik); }

  // The menu item opens the dialog modally; OK closes it.
  void menuOpensTheDialog() {
    auto* a = ik->get<QAction>("Instrumentit1");
    QVERIFY(a && a->isEnabled());
    QCOMPARE(a->text(), QStringLiteral("I&nstrumentit…"));
    bool nahty = false;
    watch->expect([&](QWidget* w) {
      auto* d = qobject_cast<Instrumenttidialogi*>(w);
      nahty = d && d->isModal() && d->windowTitle() == QStringLiteral("Instrumentit");
      if (d) QTest::keyClick(d, Qt::Key_Return);
      if (w->isVisible()) static_cast<QDialog*>(w)->reject();
    });
    a->trigger();
    QVERIFY(nahty);
  }

  void kinds_data() {
    QTest::addColumn<QString>("laji");
    QTest::addColumn<Kentat>("kentat");
    QTest::addColumn<QString>("teksti");
    QTest::newRow("udp") << "UDP" << Kentat{{"Udpportti", "2000"}} << "udp:2000";
    QTest::newRow("udp default") << "UDP" << Kentat{} << "udp:10110";
    QTest::newRow("tcp name") << "TCP" << Kentat{{"Tcppalvelin", "localhost"}}
                              << "tcp:localhost:10110";
    QTest::newRow("tcp ipv4") << "TCP" << Kentat{{"Tcppalvelin", "192.168.1.20"}, {"Tcpportti", "1"}}
                              << "tcp:192.168.1.20:1";
    QTest::newRow("tcp ipv6 bare") << "TCP" << Kentat{{"Tcppalvelin", "::1"}, {"Tcpportti", "65535"}}
                                   << "tcp:[::1]:65535";
    QTest::newRow("serial pty") << "Sarjaportti"
                                << Kentat{{"Sarjalaite", "/tmp/x"}, {"Siirtonopeus", "38400"}}
                                << "serial:/tmp/x:38400";
    QTest::newRow("serial 4800") << "Sarjaportti" << Kentat{{"Sarjalaite", "/dev/ttyUSB0"}}
                                 << "serial:/dev/ttyUSB0:4800";
    QTest::newRow("file max") << "Tiedosto"
                              << Kentat{{"Toistettavatiedosto", "/tmp/loki.nmea"}, {"Toistonopeus", "max"}}
                              << "file:/tmp/loki.nmea:max";
    QTest::newRow("file path like a speed")
        << "Tiedosto" << Kentat{{"Toistettavatiedosto", "/tmp/loki:12"}} << "file:/tmp/loki:12:1";
    QTest::newRow("file blank in path")
        << "Tiedosto" << Kentat{{"Toistettavatiedosto", "/tmp/a b.txt"}, {"Toistonopeus", "100"}}
        << "file:/tmp/a b.txt:100";
    QTest::newRow("signal k default port")
        << "Signal K" << Kentat{{"Signalkpalvelin", "localhost"}} << "ws://localhost:3000";
    QTest::newRow("signal k ipv6 bare")
        << "Signal K" << Kentat{{"Signalkpalvelin", "::1"}, {"Signalkportti", "3443"}}
        << "ws://[::1]:3443";
  }
  // The fields give the source text LahdeTeksti writes; kept, it fills the same fields in a
  // dialog of a new window.
  void kinds() {
    QFETCH(QString, laji);
    QFETCH(Kentat, kentat);
    QFETCH(QString, teksti);
    Kentat naytetyt;
    {
      Instrumenttidialogi d(*ik->w);
      d.show();
      Tayta(d, laji, kentat);
      const lahteet::Lahdemaaritys m = d.maaritys();
      QCOMPARE(QString::fromStdString(lahteet::LahdeTeksti(m)), teksti);
      QCOMPARE(m, lahteet::LueLahde(teksti.toStdString()));
      TallennaInstrumenttilahde(m);
      for (const auto& [nimi, t] : kentat) naytetyt[nimi] = Teksti(&d, nimi);
    }
    uusiIkkuna();
    Instrumenttidialogi d(*ik->w);
    d.show();
    QCOMPARE(In<QComboBox>(&d, QStringLiteral("Lahteenlaji"))->currentText(), laji);
    QCOMPARE(QString::fromStdString(lahteet::LahdeTeksti(d.maaritys())), teksti);
    for (const auto& [nimi, t] : naytetyt) QCOMPARE(Teksti(&d, nimi), t);
    QVERIFY(!ik->w->instrumentit().lahde());
  }

  void wrongValues_data() {
    QTest::addColumn<QString>("laji");
    QTest::addColumn<Kentat>("kentat");
    QTest::addColumn<bool>("ok");  // pressed OK rather than "Avaa lähde"
    QTest::addColumn<QString>("virhe");
    QTest::newRow("udp port") << "UDP" << Kentat{{"Udpportti", "70000"}} << false
                              << "Portti 1–65535: \"70000\"";
    QTest::newRow("tcp no host") << "TCP" << Kentat{{"Tcppalvelin", ""}} << false
                                 << "Palvelin puuttuu";
    QTest::newRow("serial baud device") << "Sarjaportti" << Kentat{{"Sarjalaite", ""}} << false
                                        << "Laite puuttuu";
    QTest::newRow("file speed") << "Tiedosto"
                                << Kentat{{"Toistettavatiedosto", "/tmp/a"}, {"Toistonopeus", "0"}}
                                << false << "Nopeus 1–100 tai max: \"0\"";
    QTest::newRow("missing file")
        << "Tiedosto" << Kentat{{"Toistettavatiedosto", "/eiole/loki.nmea"}} << false
        << "Instrumenttilähdettä file:/eiole/loki.nmea ei voitu avata";
    QTest::newRow("signal k port")
        << "Signal K" << Kentat{{"Signalkpalvelin", "localhost"}, {"Signalkportti", "70000"}}
        << false << "Portti 1–65535: \"70000\"";
    QTest::newRow("signal k path")
        << "Signal K" << Kentat{{"Signalkpalvelin", "palvelin/signalk"}} << false
        << "Anna Signal K -palvelin ilman polkua";
    QTest::newRow("deviation") << "UDP" << Kentat{{"Udpportti", "1"}, {"Instrumenttieksyma", "120"}}
                               << false << "Eksymä \u221299…99 astetta: \"120\"";
    QTest::newRow("variation by OK") << "" << Kentat{{"Instrumenttieranto", "8,5"}} << true
                                     << "Eranto \u221299…99 astetta: \"8,5\"";
    QTest::newRow("angle by OK") << "" << Kentat{{"Kaantymiskulma", "0"}} << true
                                 << "Kääntymiskulma 1–90 astetta: \"0\"";
    QTest::newRow("interval") << "UDP" << Kentat{{"Udpportti", "1"}, {"Etapinpituus", "2000"}}
                              << false << "Etapin enimmäispituus 1–1440 minuuttia: \"2000\"";
    QTest::newRow("hold by OK") << "" << Kentat{{"Pitoaika", "-1"}} << true
                                << "Vanhan datan pitoaika 0–3600 sekuntia: \"-1\"";
    QTest::newRow("maximum current by OK") << "" << Kentat{{"Halytysvirta", "12"}} << true
                                           << "Hälytysvirta 0,1–9,9 solmua: \"12\"";
  }
  // A wrong value is told in the dialog; it stays open with what was typed, nothing is
  // opened or changed, and no other box appears.
  void wrongValues() {
    QFETCH(QString, laji);
    QFETCH(Kentat, kentat);
    QFETCH(bool, ok);
    QFETCH(QString, virhe);
    const instrumentit::Kasiarvot ennen = ik->w->instrumentit().kasiarvot();
    const instrumentit::Paattamisarvot asetukset =
        instrumentit::Paattamisarvoiksi(ik->w->instrumentit().asetukset());
    Instrumenttidialogi d(*ik->w);
    d.show();
    Tayta(d, laji, kentat);
    if (ok)
      QTest::mouseClick(In<QPushButton>(&d, QStringLiteral("Instrumenttiok")), Qt::LeftButton);
    else
      Avaa(d);
    QVERIFY(d.isVisible());
    QVERIFY2(d.virhe().startsWith(virhe), qPrintable(d.virhe()));
    QVERIFY(In<QLabel>(&d, QStringLiteral("Instrumenttivirhe"))->isVisible());
    for (const auto& [nimi, t] : kentat) QCOMPARE(Teksti(&d, nimi), t);
    QVERIFY(!ik->w->instrumentit().lahde());
    QVERIFY(!ik->w->instrumenttipaneeli());
    QCOMPARE(ik->w->instrumentit().kasiarvot().eksyma, ennen.eksyma);
    QCOMPARE(ik->w->instrumentit().kasiarvot().eranto, ennen.eranto);
    QCOMPARE(instrumentit::Paattamisarvoiksi(ik->w->instrumentit().asetukset()), asetukset);
    QCOMPARE(ik->w->instrumentit().vahtiasetukset().maksimivirta, 2.0);
    // Put right, it is taken.
    Tayta(d, laji, {{"Udpportti", "1"}, {"Instrumenttieksyma", "0"}, {"Instrumenttieranto", "0"},
                    {"Kaantymiskulma", "10"}, {"Pitoaika", "60"}, {"Etapinpituus", "60"},
                    {"Halytysvirta", "2,0"}});
    QVERIFY(d.otaArvotKayttoon());
    QVERIFY(d.virhe().isEmpty());
  }

  // The Signal K access token is kept only in the settings file, which only the user may then
  // read (one readable by all before), never in the source text, the source kept or the
  // state shown; a new window's dialog has it masked, and emptied and confirmed it is gone.
  void signalKToken() {
    const QString tunnus = QStringLiteral("salainen-Tunnus_9f3");
    TallennaInstrumenttiarvot({});
    QFile::setPermissions(asetustiedosto(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup | QFileDevice::ReadOther);
    {
      Instrumenttidialogi d(*ik->w);
      d.show();
      // Peru keeps nothing.
      Tayta(d, "Signal K", {{"Signalkpalvelin", "127.0.0.1"}, {"Signalktunnus", tunnus}});
      d.reject();
      QVERIFY(lahteet::SignalKLahde::Tunnus().isEmpty());
    }
    {
      Instrumenttidialogi d(*ik->w);
      d.show();
      // A closed port of loopback: the source opens and keeps trying, no server is needed.
      Tayta(d, "Signal K",
            {{"Signalkpalvelin", "127.0.0.1"}, {"Signalkportti", "9"}, {"Signalktunnus", tunnus}});
      auto* kentta = In<QLineEdit>(&d, QStringLiteral("Signalktunnus"));
      QCOMPARE(kentta->echoMode(), QLineEdit::Password);
      QVERIFY(!kentta->displayText().contains(tunnus));
      QCOMPARE(QString::fromStdString(lahteet::LahdeTeksti(d.maaritys())),
               QStringLiteral("ws://127.0.0.1:9"));
      Avaa(d);
      QCOMPARE(d.virhe(), QString());
      QVERIFY(ik->w->instrumentit().lahde());
      QCOMPARE(lahteet::SignalKLahde::Tunnus(), tunnus);
      QTest::qWait(300);  // a try refused, its reason shown
      QVERIFY(!In<QLabel>(&d, QStringLiteral("Lahteentila"))->text().contains(tunnus));
      ik->w->instrumentit().sulje();
    }
    QFile asetukset(asetustiedosto());
    QCOMPARE(asetukset.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(asetukset.open(QIODevice::ReadOnly));
    const QByteArray sisalto = asetukset.readAll();
    QCOMPARE(sisalto.count(tunnus.toUtf8()), 1);  // the token's key alone holds it
    QCOMPARE(LueInstrumenttiasetukset().lahde, std::string("ws://127.0.0.1:9"));
    uusiIkkuna();
    Instrumenttidialogi d(*ik->w);
    d.show();
    QCOMPARE(In<QComboBox>(&d, QStringLiteral("Lahteenlaji"))->currentText(), QStringLiteral("Signal K"));
    QCOMPARE(Teksti(&d, "Signalktunnus"), tunnus);
    Tayta(d, {}, {{"Signalktunnus", ""}});
    QTest::mouseClick(In<QPushButton>(&d, QStringLiteral("Instrumenttiok")), Qt::LeftButton);
    QVERIFY(!d.isVisible());
    QVERIFY(lahteet::SignalKLahde::Tunnus().isEmpty());
  }

  // What the navigator chose is kept: a new window's leg former has the values at once and
  // its dialog shows them and the last source, which is not opened by itself; a source
  // named on the command line is kept too.
  void settingsRemembered() {
    {
      Instrumenttidialogi d(*ik->w);
      d.show();
      Tayta(d, "UDP", {{"Udpportti", "0"}});  // a wrong one first: nothing kept of it
      Avaa(d);
      QVERIFY(!d.virhe().isEmpty());
      Tayta(d, "Tiedosto",
            {{"Toistettavatiedosto", dir->filePath("tyhja.nmea")},
             {"Toistonopeus", "5"},
             {"Instrumenttieksyma", "-3"},
             {"Instrumenttieranto", "7"},
             {"Halytysvirta", "1.5"},
             {"Kaantymiskulma", "15"},
             {"Kaantymisaika", "30"},
             {"Etapinpituus", "20"},
             {"Pitoaika", "90"}});
      QFile tyhja(dir->filePath("tyhja.nmea"));
      QVERIFY(tyhja.open(QIODevice::WriteOnly));
      tyhja.close();
      Avaa(d);
      QCOMPARE(d.virhe(), QString());
      QVERIFY(ik->w->instrumenttipaneeli());
      QTest::mouseClick(In<QPushButton>(&d, QStringLiteral("Instrumenttiok")), Qt::LeftButton);
      QVERIFY(!d.isVisible());
    }
    const QString lahde = "file:" + dir->filePath("tyhja.nmea") + ":5";
    for (int kerta = 0; kerta < 2; ++kerta) {
      uusiIkkuna();
      QVERIFY(!ik->w->instrumentit().lahde());
      QVERIFY(!ik->w->instrumenttipaneeli());
      const instrumentit::Kasiarvot& k = ik->w->instrumentit().kasiarvot();
      QCOMPARE(k.eksyma, -3);
      QCOMPARE(k.eranto, 7);
      const instrumentit::Muodostusasetukset& a = ik->w->instrumentit().asetukset();
      QCOMPARE(a.kaantoKulma, 15.0);
      QCOMPARE(a.kaantoAika, 30.0);
      QCOMPARE(a.vali, 1200.0);
      QCOMPARE(a.pitoaika, 90.0);
      // The satellite watch's maximum current, typed with a point, shown with the comma.
      QCOMPARE(ik->w->instrumentit().vahtiasetukset().maksimivirta, 1.5);
      Instrumenttidialogi d(*ik->w);
      d.show();
      QCOMPARE(QString::fromStdString(lahteet::LahdeTeksti(d.maaritys())),
               kerta == 0 ? lahde : lahde.chopped(1) + QStringLiteral("max"));
      QCOMPARE(Teksti(&d, "Instrumenttieksyma"), QStringLiteral("-3"));
      QCOMPARE(Teksti(&d, "Etapinpituus"), QStringLiteral("20"));
      QCOMPARE(Teksti(&d, "Halytysvirta"), QStringLiteral("1,5"));
      // The command line's source, as main() opens it.
      if (kerta == 0)
        QVERIFY(ik->w->avaaInstrumentit(lahteet::LueLahde((lahde.chopped(1) + "max").toStdString())));
    }
  }

  void corruptSettings_data() {
    QTest::addColumn<QByteArray>("tiedosto");
    QTest::newRow("values") << QByteArray(
        "[Instrumentit]\nlahde=http:1\neksyma=abc\neranto=1e9\nkaantokulma=@Variant(\\0\\0\\0\\x7f)\n"
        "kaantoaika=-5\nvali=\npitoaika=999999999999999999999\nhalytysvirta=2,55\n");
    QTest::newRow("wrong types") << QByteArray(
        "[Instrumentit]\nlahde=@Rect(1 2 3 4)\neksyma=@Point(1 2)\neranto=true\nvali=1, 2, 3\n");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe[Instrumentit\n\x01=\x02\n\xc3\x28", 14);
  }
  // A settings file spoilt by hand or by a crash: every value that does not read is its
  // default, and the window and the dialog work.
  void corruptSettings() {
    QFETCH(QByteArray, tiedosto);
    SuljeIkkuna(watch, ik);
    QDir().mkpath(QFileInfo(asetustiedosto()).absolutePath());
    {
      QFile f(asetustiedosto());
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(tiedosto);
    }
    QVERIFY(AvaaIkkuna(watch, ik));
    const instrumentit::Kasiarvot& k = ik->w->instrumentit().kasiarvot();
    QCOMPARE(k.eksyma, 0);
    QCOMPARE(k.eranto, 0);
    QCOMPARE(instrumentit::Paattamisarvoiksi(ik->w->instrumentit().asetukset()),
             instrumentit::Paattamisarvot{});
    QCOMPARE(ik->w->instrumentit().vahtiasetukset().maksimivirta, 2.0);
    Instrumenttidialogi d(*ik->w);
    d.show();
    QCOMPARE(QString::fromStdString(lahteet::LahdeTeksti(d.maaritys())), QStringLiteral("udp:10110"));
    QVERIFY(d.otaArvotKayttoon());
  }

  // A replay's counters: the table shows the reader's, refreshed while the dialog is open.
  void countersAfterReplay() {
    const QString loki = dir->filePath("loki.nmea");
    {
      QFile f(loki);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(QByteArray::fromStdString(instrumentit::WithChecksum("IIHDT,274.1,T")) + "\r\n");
      f.write("$IIHDT,274.1,T*00\r\n");                    // the checksum wrong
      f.write("$IIHDT,400.0,T\r\n");                       // a heading over 360
      f.write("$VWVHW,,T,,M,5.20,N,9.63,K\r\n");           // no checksum: used
      f.write("$GPGSV,3,1,11,03,03,111,00*74\r\n");        // another type
      f.write("$IIHDT,,T\r\n");                            // no data
    }
    Instrumenttidialogi d(*ik->w);
    d.show();
    Tayta(d, "Tiedosto", {{"Toistettavatiedosto", loki}, {"Toistonopeus", "max"}});
    Avaa(d);
    QCOMPARE(d.virhe(), QString());
    QTRY_COMPARE(ik->w->instrumentit().lahde()->tila(), lahteet::Lahde::Tila::Suljettu);
    const instrumentit::Reader& r = ik->w->instrumentit().lukija();
    QCOMPARE(r.counters(instrumentit::SentenceType::kHDT).received, 4u);
    auto* taulukko = In<QTableView>(&d, QStringLiteral("Lauselaskurit"));
    QAbstractItemModel* m = taulukko->model();
    QCOMPARE(m->rowCount(), static_cast<int>(instrumentit::kSentenceTypes));
    QCOMPARE(m->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Tarkistussumma väärä"));
    QVERIFY(taulukko->editTriggers() == QAbstractItemView::NoEditTriggers);
    auto naytetty = [&](int rivi, int sarake) { return m->index(rivi, sarake).data().toString(); };
    QTRY_COMPARE(naytetty(0, 1), QStringLiteral("4"));
    for (int rivi = 0; rivi < m->rowCount(); ++rivi) {
      const auto t = static_cast<instrumentit::SentenceType>(rivi);
      const instrumentit::Counters& c = r.counters(t);
      QCOMPARE(naytetty(rivi, 0), t == instrumentit::SentenceType::kOther
                                      ? QStringLiteral("Muut")
                                      : QString::fromLatin1(instrumentit::SentenceName(t)));
      QCOMPARE(naytetty(rivi, 1), QString::number(c.received));
      QCOMPARE(naytetty(rivi, 2), QString::number(c.used));
      QCOMPARE(naytetty(rivi, 3), QString::number(c.checksum));
      QCOMPARE(naytetty(rivi, 4), QString::number(c.malformed));
    }
    QCOMPARE(naytetty(0, 2) + naytetty(0, 3) + naytetty(0, 4), QStringLiteral("111"));
    QCOMPARE(naytetty(static_cast<int>(instrumentit::SentenceType::kOther), 1), QStringLiteral("1"));
  }

  // The dialog's variation and interval, and the leeway and the current as the main window
  // last set them, in the legs formed of a plain log whose heading is HDM only.
  void navigatorValuesReachLegs() {
    const QString loki = dir->filePath("hdm.nmea");
    QVERIFY(Simuloi({"--lauseet", "HDM,VLW,ZDA", "--nmea", loki}));
    ik->acceptDeparture("59", "50,0", "024", "50,0");
    // The leeway and the current typed into the main window's fields and left.
    // (the last one left for the current's rate, not for the accept button, whose check
    // would ask for the time).
    ik->typeFields({{"Sortoruutu", "-3"}, {"Virsuruutu", "135"}});
    Ikkuna::type(QStringLiteral("05"));
    ik->mask("Aikaruutu")->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(ik->w->instrumentit().kasiarvot().sorto, -3);
    QCOMPARE(ik->w->instrumentit().kasiarvot().virranSuunta, 135);
    QCOMPARE(ik->w->instrumentit().kasiarvot().virranNopeus, 5);
    std::vector<instrumentit::Muodostettu> annetut;
    connect(&ik->w->instrumentit(), &Instrumenttiohjain::etappiAnnettu, this,
            [&](const instrumentit::Muodostettu& e) { annetut.push_back(e); });
    {
      Instrumenttidialogi d(*ik->w);
      d.show();
      QCOMPARE(In<QLabel>(&d, QStringLiteral("Sortojavirta"))->text(),
               QStringLiteral("Sorto \u22123°, virta 135° 0,5 kn (pääikkunasta)"));
      Tayta(d, "Tiedosto",
            {{"Toistettavatiedosto", loki},
             {"Toistonopeus", "max"},
             {"Instrumenttieranto", "8"},
             {"Etapinpituus", "30"}});
      Avaa(d);
      QCOMPARE(d.virhe(), QString());
      QTRY_COMPARE_WITH_TIMEOUT(ik->w->instrumentit().lahde()->tila(),
                                lahteet::Lahde::Tila::Suljettu, 60000);
      d.accept();
    }
    QTRY_VERIFY(ik->w->instrumentit().odottavat() == 0 && !annetut.empty());
    QVERIFY(ik->w->instrumentit().paataEtappi());
    QTRY_COMPARE(ik->w->instrumentit().odottavat(), std::size_t{0});
    QVERIFY(annetut.size() >= 12);  // six hours in half hours at most
    int vali = 0;
    for (const instrumentit::Muodostettu& e : annetut) {
      std::map<sheet::Field, std::string> f(e.kentat.begin(), e.kentat.end());
      QCOMPARE(f[sheet::Field::Eksymaruutu].substr(0, 1), std::string("0"));
      QCOMPARE(f[sheet::Field::Erantoruutu].substr(0, 1), std::string("8"));
      QVERIFY2(e.aika <= 1800 + 1, qPrintable(QString::number(e.aika)));
      QCOMPARE(f[sheet::Field::Sortoruutu].substr(0, 2), std::string("-3"));
      QCOMPARE(f[sheet::Field::Virsuruutu], std::string("135"));
      QCOMPARE(f[sheet::Field::Virnoruutu], std::string("0,5"));
      if (e.syy == instrumentit::Paattymissyy::kVali) ++vali;
    }
    QVERIFY(vali >= 3);
    QCOMPARE(ik->rows(), static_cast<int>(annetut.size()) + 1);
    QCOMPARE(ik->cell(sheet::kEranto, 1), QStringLiteral("8"));
  }

  // "Käytä virtaa" from a fix sets the current the next legs are given.
  void currentFromAFix() {
    ik->acceptDeparture();
    ik->acceptLeg({{"Aikaruutu", "0100"}, {"Matkaruutu", "10,0"}});
    ik->w->ohjain().click(ik->button("Laskenappi"));
    watch->expect([&](QWidget* d) {
      TypeFields(d, {{"Havlatias", "60"},
                     {"Havlatimin", "100"},
                     {"HavLatiBox", "N"},
                     {"Havlonas", "025"},
                     {"Havlonmin", "040"},
                     {"HavLongiBox", "E"}});
      QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Kaytavirtaa")), Qt::LeftButton);
    });
    ik->get<QAction>("Havaittupaikka1")->trigger();
    QVERIFY(!watch->expectationPending());
    QCOMPARE(ik->mask("Virsuruutu")->maskText(), QStringLiteral("090"));
    QCOMPARE(ik->w->instrumentit().kasiarvot().virranSuunta, 90);
    QCOMPARE(ik->w->instrumentit().kasiarvot().virranNopeus, 20);
  }

  void recordingFromTheFirstLine_data() {
    QTest::addColumn<QString>("muoto");
    QTest::addColumn<QString>("nopeus");
    QTest::newRow("recording at max") << QStringLiteral("--tallenne") << QStringLiteral("max");
    QTest::newRow("plain log at max") << QStringLiteral("--nmea") << QStringLiteral("max");
  }
  // "Tallenna samalla tiedostoon…" chosen before "Avaa lähde": the recording holds the
  // replay from its first line.
  void recordingFromTheFirstLine() {
    QFETCH(QString, muoto);
    QFETCH(QString, nopeus);
    const QString tiedosto = dir->filePath("reitti.txt");
    QVERIFY(Simuloi({"--lauseet", "HDT,VLW,GLL", muoto, tiedosto}));
    const QString tallennettu = dir->filePath("tallennettu.nmea");
    ik->w->tiedostot().setValitsin([&](QWidget*, const Tiedostokomennot::Kysely& k) {
      return k.laji == Tiedostokomennot::Laji::Toisto ? tiedosto : tallennettu;
    });
    {
      Instrumenttidialogi d(*ik->w);
      d.show();
      Tayta(d, "Tiedosto", {{"Toistonopeus", nopeus}});
      QTest::mouseClick(In<QPushButton>(&d, QStringLiteral("Selaatiedosto")), Qt::LeftButton);
      QCOMPARE(Teksti(&d, "Toistettavatiedosto"), tiedosto);
      auto* samalla = In<QCheckBox>(&d, QStringLiteral("Tallennasamalla"));
      samalla->click();
      QVERIFY(samalla->isChecked());
      QVERIFY(In<QLabel>(&d, QStringLiteral("Lahteentila"))->text().contains(tallennettu));
      Avaa(d);
      QCOMPARE(d.virhe(), QString());
      QVERIFY(ik->w->instrumentit().tallentaa());
      QVERIFY(!samalla->isEnabled());
      QVERIFY(In<QLabel>(&d, QStringLiteral("Lahteentila"))->text().contains(tallennettu));
      QTRY_COMPARE_WITH_TIMEOUT(ik->w->instrumentit().lahde()->tila(),
                                lahteet::Lahde::Tila::Suljettu, 60000);
      d.reject();
    }
    auto* menu = ik->get<QAction>("Tallennainstrumenttidata1");
    QVERIFY(menu);
    QCOMPARE(menu->text(), QStringLiteral("Lopeta &instrumenttidatan tallennus"));
    menu->trigger();
    QVERIFY(!ik->w->instrumentit().tallentaa());
    QFile a(tiedosto), b(tallennettu);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray alkuperainen = a.readAll(), uusi = b.readAll();
    if (muoto == QLatin1String("--tallenne")) {
      QCOMPARE(uusi, alkuperainen);
    } else {
      QList<QByteArray> rivit = uusi.split('\n');
      QVERIFY(rivit.takeFirst().startsWith("# RUVELO-instrumenttitallenne"));
      QByteArray lauseet;
      for (const QByteArray& r : rivit)
        if (!r.isEmpty()) lauseet += r.mid(r.indexOf(' ') + 1) + "\r\n";
      QCOMPARE(lauseet, alkuperainen);
    }
    // Legs were waiting for the departure, none was lost; errors none.
    QCOMPARE(ik->errors, QStringList());
  }

  // Tab goes down the source's column, then the values, the counters and the buttons; a
  // disabled button ("Sulje lähde" with no source open) is passed by.
  void tabOrder() {
    Instrumenttidialogi d(*ik->w);
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QTRY_COMPARE(QApplication::focusWidget(), In<QComboBox>(&d, QStringLiteral("Lahteenlaji")));
    QStringList jarjestys;
    for (int i = 0; i < 15; ++i) {
      jarjestys << QApplication::focusWidget()->objectName();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(jarjestys, QStringList({"Lahteenlaji", "Udpportti", "Tallennasamalla", "Avaalahde",
                                     "Instrumenttieksyma", "Instrumenttieranto", "Halytysvirta",
                                     "Kaantymiskulma",
                                     "Kaantymisaika", "Etapinpituus", "Pitoaika", "Lauselaskurit",
                                     "Instrumenttiok", "Instrumenttiperu", "Lahteenlaji"}));
  }

  // The dialog fits a 1280 × 1024 screen at twice the scale (640 × 512 of its own pixels),
  // no text of it is cut, and every control a screen reader meets has a Finnish name of its
  // own; each kind's page in turn.
  void fitsTheScreen() {
    Instrumenttidialogi d(*ik->w);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto* laji = In<QComboBox>(&d, QStringLiteral("Lahteenlaji"));
    for (int i = 0; i < laji->count(); ++i) {
      laji->setCurrentIndex(i);
      d.adjustSize();
      QCoreApplication::processEvents();
      const QSize koko = d.frameGeometry().size();
      QVERIFY2(koko.width() <= 640 && koko.height() <= 512,
               qPrintable(QStringLiteral("%1×%2").arg(koko.width()).arg(koko.height())));
      QSet<QString> nimet;
      for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) {
          QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
          QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        }
        if (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // a list's own edit
        const QString nimi = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        QVERIFY2(!nimi.isEmpty(), qPrintable(w->objectName()));
        QVERIFY2(!nimet.contains(nimi), qPrintable(nimi));
        nimet << nimi;
      }
    }
  }
};

QTEST_MAIN(TstInstrumenttidialogi)
#include "tst_instrumenttidialogi.moc"
