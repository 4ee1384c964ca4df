// The satellite watch at the real window: the scenario simulator's ten minutes, with the
// receiver's events a case needs (the position jumping, marked invalid, silent, dragged;
// the satellite time jumping), replayed through the window's own source as fast as possible
// while the instruments' data is recorded. An alarm raised is shown in the strip and the
// list with its time, announced, written into the recording as a note line right after the
// line that raised it, and acknowledged by "Kuittaa" (F9); a clean replay raises none. The
// satellite position taken as a fix ("Ota satelliittipaikka havainnoksi") is the last row's
// fix with the reckoning continuing from it, and survives a save and a reopening; while an
// alarm is active the navigator is asked first, and "Ei" keeps nothing.
#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "instrumentit/satelliittivahti.h"
#include "lahteet/lahde.h"
#include "lahteet/lahdemaaritys.h"
#include "sheet/havainto.h"
#include "sheet/komentaja.h"
#include "sheet/nauhuri.h"
#include "ui/instrumenttiohjain.h"
#include "ui/reittikuva.h"
#include "ui/saavutettavuus.h"
#include "ui/tests/ikkunatesti.h"
#include "ui/tests/instrumenttitesti.h"
#include "ui/vahtipaneeli.h"

namespace {

using instrumentit::Halytyslaji;
using instrumentit::Halytystapahtuma;

// The simulator's last satellite position in a recording (degrees, north and east).
std::pair<double, double> ViimeinenPaikka(const QByteArray& tallenne) {
  std::pair<double, double> p{};
  for (const QByteArray& rivi : tallenne.split('\n')) {
    const QList<QByteArray> k = rivi.split(',');
    if (k.size() < 7 || !k[0].endsWith("RMC")) continue;
    const auto aste = [](const QByteArray& t, int leveys) {
      return t.left(leveys).toDouble() + t.mid(leveys).toDouble() / 60;
    };
    p = {aste(k[3], 2), aste(k[5], 3)};
  }
  return p;
}

}  // namespace

class TstSatelliittivahti : public QObject {
  Q_OBJECT

  std::unique_ptr<ModalWatch> watch;
  std::unique_ptr<Ikkuna> ik;
  QTemporaryDir dir;
  QByteArray alkuperainen;  // the simulator's ten minutes as replayed, as recorded

  // What a replay brought: the watch's events, and what screen readers were told at each.
  std::vector<Halytystapahtuma> tapahtumat;
  QStringList kuullut;
  QByteArray tallennettu;  // the instruments' data recorded during the replay

  Vahtipaneeli* paneeli() const { return ik->w->vahtipaneeli(); }
  QTreeWidget* lista() const { return ik->get<QTreeWidget>("Halytyslista"); }
  QString kaista() const { return ik->get<QLabel>("Halytysteksti")->text(); }
  QPushButton* ota() const { return ik->get<QPushButton>("Satelliittipaikkahavainnoksi"); }

  // The departure accepted, then the simulator's ten minutes with the receiver's events
  // `tapahtumat` (the scenario's JSON list) replayed as fast as possible while "Tallenna
  // instrumenttidata" records it.
  void toista(const char* tapahtumat_json) {
    ik->acceptDeparture("59", "50,0", "024", "50,0");
    QCOMPARE(ik->rows(), 1);
    // The navigator is at the leg fields.
    ik->mask("Aikaruutu")->setFocus(Qt::TabFocusReason);
    const QString skenaario = dir.filePath(QStringLiteral("vahti.json"));
    QVERIFY(KirjoitaSkenaario(skenaario,
                              QByteArray(R"("osuudet": [{"suunta": 70, "nopeus": 6, "kesto": 600}],
 "kaantymisnopeus": 3, "virta": {"suunta": 135, "nopeus": 0.5},
 "lauseet": ["HDT", "VHW", "RMC", "GGA"], "siemen": 3,
 "tapahtumat": )") + tapahtumat_json));
    const QString tiedosto = dir.filePath(QStringLiteral("toisto.txt"));
    QVERIFY(Simuloi({"--skenaario", skenaario, "--tallenne", tiedosto}));
    {
      QFile f(tiedosto);
      QVERIFY(f.open(QIODevice::ReadOnly));
      alkuperainen = f.readAll();
    }
    tapahtumat.clear();
    kuullut.clear();
    QVERIFY(
        ik->w->avaaInstrumentit(lahteet::LueLahde(("file:" + tiedosto + ":max").toStdString())));
    QVERIFY(paneeli());
    // After the panel's own: what it announced is heard here.
    connect(&ik->w->instrumentit(), &Instrumenttiohjain::halytys, this,
            [this](const Halytystapahtuma& e) {
              tapahtumat.push_back(e);
              kuullut << ik->w->ilmoittaja().teksti();
            });
    const QString tallenne = dir.filePath(QStringLiteral("tallennettu.txt"));
    ik->valitsee(tallenne);
    auto* tallenna = ik->get<QAction>("Tallennainstrumenttidata1");
    QVERIFY(tallenna);
    tallenna->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(ik->w->instrumentit().lahde()->tila(), lahteet::Lahde::Tila::Suljettu,
                              60000);
    tallenna->trigger();
    QVERIFY(!ik->w->instrumentit().tallentaa());
    QFile f(tallenne);
    QVERIFY(f.open(QIODevice::ReadOnly));
    tallennettu = f.readAll();
  }

  // Opens the question and answers it; the question's text.
  QString vastaa(QAbstractButton* nappi, bool kylla) {
    QString kysytty;
    watch->expect([&](QWidget* d) {
      auto* box = qobject_cast<QMessageBox*>(d);
      QVERIFY(box);
      QCOMPARE(box->objectName(), QStringLiteral("Halytyskysymys"));
      kysytty = box->text();
      QTest::mouseClick(box->findChild<QPushButton*>(kylla ? "Kylla" : "Ei"), Qt::LeftButton);
    });
    QTest::mouseClick(nappi, Qt::LeftButton);
    return kysytty;
  }

 private slots:
  void init() {
    nav::SetDecimalSeparator(',');
    QVERIFY(AvaaIkkuna(watch, ik));
  }
  void cleanup() { SuljeIkkuna(watch, ik); }

  void alarm_data() {
    QTest::addColumn<QByteArray>(
        "vastaanotin");                     // the receiver's events, as the scenario lists them
    QTest::addColumn<double>("alku");       // when the event begins (s)
    QTest::addColumn<int>("laji");          // the first alarm raised; -1 none
    QTest::addColumn<bool>("otettavissa");  // the satellite position can be taken as a fix
    QTest::newRow("clean") << QByteArray("[]") << 0.0 << -1 << true;
    QTest::newRow("jump") << QByteArray(
                                 R"([{"laji": "hyppy", "alku": 570, "maara": 0.6, "suunta": 0}])")
                          << 570.0 << static_cast<int>(Halytyslaji::kHyppy) << true;
    QTest::newRow("invalid") << QByteArray(R"([{"laji": "virheellinen", "alku": 560}])") << 560.0
                             << static_cast<int>(Halytyslaji::kVirheellinen) << false;
    QTest::newRow("silent") << QByteArray(R"([{"laji": "vaiti", "alku": 570}])") << 570.0
                            << static_cast<int>(Halytyslaji::kEiPaikkaa) << false;
    QTest::newRow("drag") << QByteArray(R"([{"laji": "raahaus", "alku": 420, "maara": 4}])")
                          << 420.0 << static_cast<int>(Halytyslaji::kRaahaus) << true;
    QTest::newRow("time jump") << QByteArray(R"([{"laji": "aikahyppy", "alku": 570}])") << 570.0
                               << static_cast<int>(Halytyslaji::kAikahyppy) << true;
  }
  // An alarm raised is in the strip and the list with its time, announced and recorded as a
  // note right after the line that raised it, and "Kuittaa" (F9) acknowledges it; a clean
  // replay raises none and records no note.
  void alarm() {
    QFETCH(QByteArray, vastaanotin);
    QFETCH(double, alku);
    QFETCH(int, laji);
    QFETCH(bool, otettavissa);
    toista(vastaanotin.constData());
    QCOMPARE(ota()->isEnabled(), otettavissa);
    for (const Halytystapahtuma& e : tapahtumat)
      qInfo("%.3f %s %s", e.aika, e.paalle ? "raised" : "cleared", e.teksti.c_str());
    const QList<QByteArray> rivit = tallennettu.split('\n');
    if (laji < 0) {
      QCOMPARE(tapahtumat.size(), std::size_t{0});
      QCOMPARE(lista()->topLevelItemCount(), 0);
      QCOMPARE(kaista(), QStringLiteral("Satelliittivahti: ei hälytyksiä"));
      QCOMPARE(paneeli()->halytys(), QString());
      QCOMPARE(tallennettu.count("\n#"), 0);
      QVERIFY(!ik->button("Kuittaahalytys")->isEnabled());
      return;
    }
    QVERIFY(!tapahtumat.empty());
    const Halytystapahtuma& e = tapahtumat.front();
    QCOMPARE(static_cast<int>(e.laji), laji);
    QVERIFY(e.paalle);
    QVERIFY2(e.aika >= alku, qPrintable(QString::number(e.aika)));
    const QString teksti = QString::fromStdString(e.teksti);
    QVERIFY(!teksti.isEmpty());
    QCOMPARE(kuullut.front(), QStringLiteral("Hälytys: ") + teksti);
    // The strip shows the newest alarm still on, and how many others are.
    const auto tila = ik->w->instrumentit().vahtitila();
    int paalla = 0;
    for (const bool b : tila.aktiivinen) paalla += b;
    QVERIFY(paalla >= 1);
    QString uusin;
    for (const Halytystapahtuma& t : tapahtumat)
      if (t.paalle && tila.aktiivinen[static_cast<int>(t.laji)])
        uusin = QString::fromStdString(t.teksti);
    if (paalla == 2) uusin += QStringLiteral(" (ja 1 muu hälytys)");
    if (paalla > 2) uusin += QStringLiteral(" (ja %1 muuta hälytystä)").arg(paalla - 1);
    QCOMPARE(kaista(), QStringLiteral("HÄLYTYS: ") + uusin);
    QCOMPARE(paneeli()->halytys(), uusin);
    // The route plot opened now carries the same alarm in its banner.
    ik->get<QAction>("Reittikuva1")->trigger();
    QVERIFY(ik->w->reittikuva());
    QCOMPARE(QString::fromStdString(ik->w->reittikuva()->pohja()->elava().halytys), uusin);
    // Whole in the strip, as it wraps; the buttons' texts whole.
    {
      const auto* l = ik->get<QLabel>("Halytysteksti");
      const QRect tila = l->contentsRect().adjusted(l->indent(), 0, 0, 0);
      const QRect tarve = l->fontMetrics().boundingRect(tila, Qt::TextWordWrap, l->text());
      QVERIFY2(tarve.height() <= tila.height() && tarve.width() <= tila.width(),
               qPrintable(kaista()));
      for (const char* nimi : {"Kuittaahalytys", "Satelliittipaikkahavainnoksi"}) {
        const QAbstractButton* b = ik->button(nimi);
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(), nimi);
      }
    }
    // The oldest row is the first alarm, still on.
    QTreeWidgetItem* r = lista()->topLevelItem(lista()->topLevelItemCount() - 1);
    QCOMPARE(r->text(1), teksti);
    QCOMPARE(r->text(2), QStringLiteral("päällä"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d\\d$"))
                 .match(r->text(0))
                 .hasMatch(),
             qPrintable(r->text(0)));
    // The note comes after the line received at that moment, before any later line.
    char aika[32];
    std::snprintf(aika, sizeof aika, "%.3f", e.aika);
    const QByteArray huomautus = QByteArray("# ") + aika + " HÄLYTYS " + e.teksti.c_str();
    const qsizetype i = rivit.indexOf(huomautus);
    QVERIFY2(i > 1, huomautus.constData());
    QVERIFY(rivit[i - 1].startsWith(QByteArray(aika) + ' '));
    for (qsizetype j = i + 1; j < rivit.size(); ++j)
      if (!rivit[j].isEmpty() && !rivit[j].startsWith('#'))
        QVERIFY(rivit[j].left(rivit[j].indexOf(' ')).toDouble() > e.aika);

    // "Kuittaa" by its key.
    QVERIFY(ik->button("Kuittaahalytys")->isEnabled());
    Ikkuna::key(Qt::Key_F9);
    QTRY_COMPARE(r->text(2), QStringLiteral("kuitattu"));
    QCOMPARE(ik->w->ilmoittaja().teksti(), QStringLiteral("Hälytykset kuitattu."));
    QVERIFY2(kaista().startsWith(QStringLiteral("HÄLYTYS (kuitattu): ")), qPrintable(kaista()));
    QVERIFY(!ik->button("Kuittaahalytys")->isEnabled());
    QVERIFY(ik->w->instrumentit().vahtitila().kuitattu[laji]);
  }

  // The satellite position taken as a fix: the running leg closed and entered, the fix on
  // its row (the last) within the rounding of the simulator's last position, the reckoning
  // continuing from it; saved and opened again it is the same.
  void satellitePositionTakenAsFix() {
    toista("[]");
    QVERIFY(ota()->isEnabled());
    QTest::mouseClick(ota(), Qt::LeftButton);
    QCOMPARE(ik->rows(), 2);
    const std::vector<sheet::Havainto> havainnot = ik->w->laskenta().Havainnot();
    QCOMPARE(havainnot.size(), std::size_t{1});
    const sheet::Havainto& h = havainnot.front();
    QCOMPARE(h.Rivi, 1);
    QVERIFY(h.Jatka);
    const auto [lati, longi] = ViimeinenPaikka(alkuperainen);
    QVERIFY2(std::fabs(h.Lati - lati) * 60 <= 0.0501, qPrintable(QString::number(h.Lati, 'f', 6)));
    QVERIFY2(std::fabs(h.Longi - longi) * 60 <= 0.0501,
             qPrintable(QString::number(h.Longi, 'f', 6)));
    // The fix is the watch's reference from now on: the satellite position within the fix's
    // rounding of it.
    const auto vahti = ik->w->instrumentit().vahtitila();
    QVERIFY(vahti.ero);
    QVERIFY2(*vahti.ero <= 0.06, qPrintable(QString::number(*vahti.ero)));
    QTRY_VERIFY2(ik->get<QLabel>("Satelliittiarvio")
                     ->text()
                     .contains(QStringLiteral(" M merkinnästä (epävarmuus ")),
                 qPrintable(ik->get<QLabel>("Satelliittiarvio")->text()));
    // The next leg starts at the fix.
    QCOMPARE(ik->w->laskenta().AlkuLati(2), h.Lati);
    QVERIFY2(ik->w->ilmoittaja().teksti().startsWith(
                 QStringLiteral("Satelliittipaikka kirjattu rivin 1 havainnoksi.")),
             qPrintable(ik->w->ilmoittaja().teksti()));
    // Its texts as the fix window would show them: minutes to the tenth.
    const std::vector<std::string> t = sheet::HavainnonTekstit(h);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d,\\d$"))
                .match(QString::fromStdString(t[2]))
                .hasMatch());

    // Taken again at once, the leg too short to close: the row's fix is not replaced unasked.
    {
      const std::size_t kirjattuja = ik->w->komentaja().nauhuri().tapahtumat().size();
      QString kysytty;
      watch->expect([&](QWidget* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("Korvauskysymys"));
        kysytty = box->text();
        QTest::mouseClick(box->findChild<QPushButton*>("Ei"), Qt::LeftButton);
      });
      QTest::mouseClick(ota(), Qt::LeftButton);
      QVERIFY2(kysytty.startsWith(QStringLiteral("Rivillä 1 on jo havaittu paikka.")),
               qPrintable(kysytty));
      QCOMPARE(ik->w->laskenta().Havainnot(), havainnot);
      QCOMPARE(ik->w->komentaja().nauhuri().tapahtumat().size(), kirjattuja);
    }

    const QString polku = dir.filePath(QStringLiteral("laskenta.ruv"));
    ik->tallenna(polku);
    QVERIFY(QFile::exists(polku));
    Ikkuna toinen;
    QVERIFY(toinen.activate());
    toinen.avaa(polku);
    QCOMPARE(toinen.errors, QStringList());
    QCOMPARE(toinen.w->laskenta().Havainnot(), havainnot);
    QCOMPARE(Taulukko(toinen), Taulukko(*ik));
  }

  void questionWhileAlarm_data() {
    QTest::addColumn<bool>("kylla");
    QTest::newRow("no") << false;
    QTest::newRow("yes") << true;
  }
  // While an alarm is active the navigator is asked first (No by default): "Ei" keeps
  // nothing and records nothing, "Kyllä" keeps the fix.
  void questionWhileAlarm() {
    QFETCH(bool, kylla);
    toista(R"([{"laji": "hyppy", "alku": 570, "maara": 0.6, "suunta": 0}])");
    QVERIFY(!tapahtumat.empty());
    // The satellite is the jump away from the dead reckoning.
    const auto ero = [&] { return ik->w->instrumentit().vahtitila().ero.value_or(-1); };
    QVERIFY2(ero() > 0.5, qPrintable(QString::number(ero())));
    const std::size_t kirjattuja = ik->w->komentaja().nauhuri().tapahtumat().size();
    const QString kysytty = vastaa(ota(), kylla);
    QVERIFY2(kysytty.contains(QString::fromStdString(tapahtumat.front().teksti)),
             qPrintable(kysytty));
    QVERIFY(!watch->expectationPending());
    if (!kylla) {
      QCOMPARE(ik->w->komentaja().nauhuri().tapahtumat().size(), kirjattuja);
      QVERIFY(ik->w->laskenta().Havainnot().empty());
      QCOMPARE(ik->rows(), 1);
      QVERIFY(ero() > 0.5);
    } else {
      QCOMPARE(ik->w->laskenta().Havainnot().size(), std::size_t{1});
      QCOMPARE(ik->w->laskenta().Havainnot().front().Rivi, ik->rows() - 1);
      // The fix is the reference the satellite is compared with from now on.
      QVERIFY2(ero() >= 0 && ero() <= 0.06, qPrintable(QString::number(ero())));
    }
  }
};

QTEST_MAIN(TstSatelliittivahti)
#include "tst_satelliittivahti.moc"
