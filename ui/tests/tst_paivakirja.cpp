// The journal in the real program: `ruvelo` on the offscreen platform, its state folder in
// a temporary folder, worked by the test driver plugin with the random-event stream of
// tst_satunnaiset. Killed (SIGKILL) at random moments and started again, it offers the
// interrupted calculation and restores, bit for bit, the state after the last command that
// had ended before the kill, and no command of an event that had ended is lost. Also: a
// journal locked by a living window is not offered; an unwritable state folder is said in
// the status bar and the work goes on as without a journal; a clean end keeps the
// calculation as the previous one and offers nothing.
//
// RUVELO_KILLS (default 24), RUVELO_KILL_EVENTS (events a run has before it is killed at
// a random one, default 250) and RUVELO_KILL_SEED (default 1) set the kill test; its figures
// are printed every 100 kills and at its end. RUVELO_KILL_PROGRAM and RUVELO_KILL_PLUGINS
// name another copy of the program and of the driver plugin's folder.
#include <signal.h>
#include <sys/types.h>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <bit>
#include <random>
#include <thread>

#include "journal/paivakirja.h"
#include "nav/nav.h"
#include "sheet/sheet.h"
#include "sheet/testing/arvot.h"
#include "ui/dispatcher.h"
#include "ui/kaynnistys.h"
#include "ui/paalomake.h"
#include "ui/tests/satunnaisajuri.h"
#include "ui/tiedostokomennot.h"

namespace {

quint64 EnvOr(const char* name, quint64 fallback) {
  bool ok = false;
  const quint64 v = qEnvironmentVariable(name).toULongLong(&ok);
  return ok ? v : fallback;
}

// Everything the sheet and its window hold, through the sheet's view (the status text is in
// what the window shows, NakyvaTila).
struct IkkunanTila {
  std::vector<std::string> tekstit;
  std::vector<int> tagit;
  std::vector<bool> kaytossa;
  std::vector<std::string> solut;
  std::vector<std::uint32_t> arvot, reitti;
  bool operator==(const IkkunanTila&) const = default;
};

IkkunanTila TilaOf(Paalomake& w) {
  const sheet::Laskenta& s = w.laskenta();
  const sheet::View& v = s.view();
  IkkunanTila t;
  for (int f = 0; f <= static_cast<int>(sheet::Field::Virnoruutu); ++f)
    t.tekstit.push_back(v.text(static_cast<sheet::Field>(f)));
  t.tagit = {v.tag(sheet::Flag::Aikaruutu), v.tag(sheet::Flag::Matkaruutu)};
  for (int c = 0; c <= static_cast<int>(sheet::Command::Tulostalaskenta1); ++c)
    t.kaytossa.push_back(v.isEnabled(static_cast<sheet::Command>(c)));
  for (int r = 0; r < v.rowCount(); ++r)
    for (int c = 0; c < sheet::kColumns; ++c) t.solut.push_back(v.cell(c, r));
  for (float x : sheet::testing::KaikkiArvot(s.arvot()))
    t.arvot.push_back(std::bit_cast<std::uint32_t>(x));
  t.arvot.push_back(static_cast<std::uint32_t>(s.arvot().Rivi));
  for (int i = 0; i < v.rowCount() + 50; ++i) {
    t.reitti.push_back(std::bit_cast<std::uint32_t>(s.PisteLati(i)));
    t.reitti.push_back(std::bit_cast<std::uint32_t>(s.PisteLongi(i)));
  }
  return t;
}

QByteArray Lue(const QString& polku) {
  QFile f(polku);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Paivakirjat(const QString& kansio) {
  return QDir(kansio).entryList({QStringLiteral("paivakirja-*.ruvelo")}, QDir::Files);
}

// The real program, with the test driver's orders.
class Ohjelma {
 public:
  Ohjelma(const QString& tila, const QString& ohje) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_STATE_HOME"), tila);
    env.insert(QStringLiteral("QT_PLUGIN_PATH"),
               qEnvironmentVariable("RUVELO_KILL_PLUGINS", QStringLiteral(RUVELO_LIITANNAISET)));
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("ruvelotestiajuri"));
    env.insert(QStringLiteral("RUVELO_TESTIAJO"), ohje);
    p_.setProcessEnvironment(env);
    p_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p_.setStandardOutputFile(QProcess::nullDevice());
    p_.start(qEnvironmentVariable("RUVELO_KILL_PROGRAM", QStringLiteral(RUVELO_OHJELMA)), {});
    p_.waitForStarted();
  }
  ~Ohjelma() {
    if (p_.state() != QProcess::NotRunning) {
      p_.kill();
      p_.waitForFinished();
    }
  }
  bool loppuu(int ms = 60000) {
    return p_.waitForFinished(ms) && p_.exitStatus() == QProcess::NormalExit && p_.exitCode() == 0;
  }
  void tapa() {
    ::kill(static_cast<pid_t>(p_.processId()), SIGKILL);
    p_.waitForFinished();
  }
  bool kaynnissa() const { return p_.state() == QProcess::Running; }

 private:
  QProcess p_;
};

// Lines of the progress file: events done.
quint64 Tehty(const QString& polku) {
  return static_cast<quint64>(Lue(polku).count('\n'));
}

QMap<QString, QString> Tulos(const QString& polku) {
  QMap<QString, QString> m;
  for (const QString& l : QString::fromUtf8(Lue(polku)).split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype i = l.indexOf(u'=');
    const QString k = l.left(i);
    m[k] = m.contains(k) ? m[k] + u'\n' + l.mid(i + 1) : l.mid(i + 1);
  }
  return m;
}

// What a test window shows, as the driver writes it, from a result file.
QString NakyvaOsa(const QString& polku) {
  QStringList t;
  for (const QString& l : QString::fromUtf8(Lue(polku)).split(u'\n', Qt::SkipEmptyParts)) {
    if (!l.startsWith(QLatin1String("kysytty=")) && !l.startsWith(QLatin1String("ilmoitus=")) &&
        !l.startsWith(QLatin1String("edellinen=")) && !l.startsWith(QLatin1String("virhe=")))
      t << l;
  }
  return t.join(u'\n') + u'\n';
}

// The stream run in this process on a window made as the program makes it.
struct Vertailu {
  std::unique_ptr<Paalomake> w;
  std::vector<std::size_t> komentojaTapahtumanJalkeen;  // after event i
  std::optional<IkkunanTila> tila;                      // when the record reached K
  QString nakyva;

  bool aja(quint64 siemen, quint64 tapahtumia, std::size_t K) {
    QGuiApplication::clipboard()->clear();
    w = Kaynnista(*static_cast<QApplication*>(QCoreApplication::instance()));
    if (!QTest::qWaitForWindowActive(w.get())) return false;
    std::size_t komentoja = 0;
    auto katso = [&] {
      if (K == 0 && !tila) {
        tila = TilaOf(*w);
        nakyva = NakyvaTila(w.get());
      }
    };
    katso();
    const std::size_t kuuntelu = w->komentaja().Kuuntele([&](const sheet::Tiedote&) {
      const std::size_t n = w->komentaja().nauhuri().tapahtumat().size();
      if (n == komentoja) return;
      komentoja = n;
      if (n == K) {
        tila = TilaOf(*w);
        nakyva = NakyvaTila(w.get());
      }
    });
    Satunnaisajuri ajuri(w.get(), siemen);
    if (!ajuri.valmis()) return false;
    for (quint64 i = 0; i < tapahtumia; ++i) {
      ajuri.aja(i);
      komentojaTapahtumanJalkeen.push_back(komentoja);
    }
    w->komentaja().LopetaKuuntelu(kuuntelu);
    return true;
  }
};

}  // namespace

class TstPaivakirja : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
      if (type == QtWarningMsg && m.startsWith(QLatin1String("This plugin does not support")))
        return;
      previous(type, context, m);
    });
  }

  // Killed at random moments, restarted, restored.
  void tappoJaPalautus() {
    const quint64 tappoja = EnvOr("RUVELO_KILLS", 24);
    const quint64 tapahtumia = EnvOr("RUVELO_KILL_EVENTS", 250);
    const quint64 siemen = EnvOr("RUVELO_KILL_SEED", 1);
    std::mt19937_64 rng(siemen);
    quint64 palautettuja = 0, tyhjia = 0, komentojaYht = 0, kesken = 0;
    QElapsedTimer kello;
    kello.start();
    for (quint64 k = 0; k < tappoja; ++k) {
      const quint64 ajonSiemen = siemen * 100000 + k;
      QTemporaryDir tmp;
      QVERIFY(tmp.isValid());
      const QString tila = tmp.filePath(QStringLiteral("tila"));
      const QString kansio = tila + QStringLiteral("/ruvelo");
      const QString edistys = tmp.filePath(QStringLiteral("edistys"));
      const quint64 kohde = std::uniform_int_distribution<quint64>(0, tapahtumia - 1)(rng);
      const int viive = std::uniform_int_distribution<int>(0, 20000)(rng);
      {
        Ohjelma ajo(tila,
                    QStringLiteral("ajo %1 %2 %3").arg(ajonSiemen).arg(tapahtumia).arg(edistys));
        QElapsedTimer odotus;
        odotus.start();
        while (Tehty(edistys) < kohde && ajo.kaynnissa() && odotus.elapsed() < 120000)
          std::this_thread::sleep_for(std::chrono::microseconds(500));
        std::this_thread::sleep_for(std::chrono::microseconds(viive));
        QVERIFY2(ajo.kaynnissa(), "the program ended before it was killed");
        ajo.tapa();
      }
      const quint64 tehty = Tehty(edistys);
      if (tehty < tapahtumia) ++kesken;

      // The journal as the kill left it.
      const QStringList paivakirjat = Paivakirjat(kansio);
      QVERIFY(paivakirjat.size() <= 1);
      journal::Palautus luettu;
      if (!paivakirjat.isEmpty()) {
        luettu = journal::LuePaivakirja(Lue(kansio + u'/' + paivakirjat[0]).toStdString());
        QVERIFY2(!luettu.katkennut, "a kill cut an entry short");
      }
      const std::size_t K = luettu.komentoja;

      Vertailu v;
      QVERIFY(v.aja(ajonSiemen, qMin(tehty + 1, tapahtumia), K));
      const QString missa = QStringLiteral("kill %1 (seed %2) after %3 events, %4 commands")
                                .arg(k)
                                .arg(ajonSiemen)
                                .arg(tehty)
                                .arg(K);
      // Every command of an event that had ended is in the journal, and nothing beyond the
      // event that was running.
      if (tehty > 0) QVERIFY2(K >= v.komentojaTapahtumanJalkeen[tehty - 1], qPrintable(missa));
      QVERIFY2(K <= v.komentojaTapahtumanJalkeen.back(), qPrintable(missa));
      QVERIFY2(
          v.tila.has_value(),
          qPrintable(missa + QStringLiteral(": the journal's command count was never reached")));

      // Started again: asked, restored.
      const QString tulos = tmp.filePath(QStringLiteral("tulos"));
      {
        Ohjelma palautus(tila, QStringLiteral("vastaa Kylla ") + tulos);
        QVERIFY2(palautus.loppuu(), qPrintable(missa));
      }
      const auto t = Tulos(tulos);
      QCOMPARE(t.value(QStringLiteral("virhe")), QString());
      QCOMPARE(t.value(QStringLiteral("kysytty")),
               K > 0 ? QStringLiteral("1") : QStringLiteral("0"));
      QCOMPARE(NakyvaOsa(tulos), v.nakyva);
      if (K == 0) {
        ++tyhjia;
        continue;
      }
      ++palautettuja;
      komentojaYht += K;
      // The restored window's record, kept as the previous calculation at its clean end,
      // opens to the same sheet, working values and route store included.
      QVERIFY(Paivakirjat(kansio).isEmpty());
      Paalomake avattu;
      avattu.tiedostot().avaaTiedosto(kansio + QStringLiteral("/edellinen.ruvelo"), false);
      QVERIFY2(TilaOf(avattu) == *v.tila, qPrintable(missa));
      QCOMPARE(avattu.komentaja().nauhuri().tapahtumat().size(), K);
      if ((k + 1) % 100 == 0) {
        qInfo("%llu kills, %.1f s: %llu restored with %llu commands in all", k + 1,
              kello.elapsed() / 1000.0, palautettuja, komentojaYht);
      }
    }
    qInfo(
        "%llu kills in %.1f s (%llu events a run, seed %llu): %llu restored with %llu commands "
        "in all, %llu killed before the first command, %llu killed before the run's end",
        tappoja, kello.elapsed() / 1000.0, tapahtumia, siemen, palautettuja, komentojaYht, tyhjia,
        kesken);
  }

  // A journal held by a living window is not offered; once its process is gone it is.
  void elavanIkkunanPaivakirjaaEiTarjota() {
    QTemporaryDir tmp;
    const QString tila = tmp.filePath(QStringLiteral("tila"));
    const QString kansio = tila + QStringLiteral("/ruvelo");
    const QString edistys = tmp.filePath(QStringLiteral("edistys"));
    const QString tulos = tmp.filePath(QStringLiteral("tulos"));
    Ohjelma elava(tila, QStringLiteral("ajo 7 80 ") + edistys);
    QElapsedTimer odotus;
    odotus.start();
    while (Tehty(edistys) < 80 && odotus.elapsed() < 60000) QTest::qWait(10);
    QCOMPARE(Tehty(edistys), 80ull);
    const QStringList paivakirjat = Paivakirjat(kansio);
    QCOMPARE(paivakirjat.size(), 1);
    const QByteArray ennen = Lue(kansio + u'/' + paivakirjat[0]);
    {
      Ohjelma toinen(tila, QStringLiteral("vastaa Kylla ") + tulos);
      QVERIFY(toinen.loppuu());
    }
    QCOMPARE(Tulos(tulos).value(QStringLiteral("kysytty")), QStringLiteral("0"));
    QCOMPARE(Lue(kansio + u'/' + paivakirjat[0]), ennen);
    elava.tapa();
    {
      Ohjelma kolmas(tila, QStringLiteral("vastaa Ei ") + tulos);
      QVERIFY(kolmas.loppuu());
    }
    const auto t = Tulos(tulos);
    QCOMPARE(t.value(QStringLiteral("kysytty")), QStringLiteral("1"));
    // Refused: kept as the previous calculation, which the menu can now open.
    QCOMPARE(t.value(QStringLiteral("edellinen")), QStringLiteral("1"));
    QVERIFY(Paivakirjat(kansio).isEmpty());
    QVERIFY(QFile::exists(kansio + QStringLiteral("/edellinen.ruvelo")));
  }

  // A state folder that cannot be made: the notice in the status bar, and the work goes on
  // exactly as without a journal.
  void kirjoittamatonKansio() {
    QTemporaryDir tmp;
    const QString este = tmp.filePath(QStringLiteral("este"));
    QFile f(este);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    const QString tulos = tmp.filePath(QStringLiteral("tulos"));
    {
      Ohjelma ajo(este, QStringLiteral("ajo 5 120 %1 sulje %2")
                            .arg(tmp.filePath(QStringLiteral("edistys")), tulos));
      QVERIFY(ajo.loppuu());
    }
    const auto t = Tulos(tulos);
    QVERIFY2(t.value(QStringLiteral("ilmoitus")).contains(QStringLiteral("päiväkirjaan")),
             qPrintable(t.value(QStringLiteral("ilmoitus"))));
    Vertailu v;
    QVERIFY(v.aja(5, 120, ~std::size_t{0}));
    QCOMPARE(NakyvaOsa(tulos), NakyvaTila(v.w.get()));
  }

  // A clean end keeps the calculation as the previous one and offers nothing at the next
  // start.
  void puhdasLopetus() {
    QTemporaryDir tmp;
    const QString tila = tmp.filePath(QStringLiteral("tila"));
    const QString kansio = tila + QStringLiteral("/ruvelo");
    const QString tulos = tmp.filePath(QStringLiteral("tulos"));
    {
      Ohjelma ajo(tila, QStringLiteral("ajo 3 100 %1 sulje %2")
                            .arg(tmp.filePath(QStringLiteral("edistys")), tulos));
      QVERIFY(ajo.loppuu());
    }
    QVERIFY(Paivakirjat(kansio).isEmpty());
    QVERIFY(QFile::exists(kansio + QStringLiteral("/edellinen.ruvelo")));
    QFileInfo kansionTiedot(kansio);
    QCOMPARE(int(kansionTiedot.permissions() & 0x7777),
             int(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                 QFile::WriteUser | QFile::ExeUser));
    Paalomake avattu;
    avattu.tiedostot().avaaTiedosto(kansio + QStringLiteral("/edellinen.ruvelo"), false);
    QCOMPARE(NakyvaTila(&avattu), NakyvaOsa(tulos));
    {
      Ohjelma uusi(tila, QStringLiteral("vastaa Kylla ") + tulos);
      QVERIFY(uusi.loppuu());
    }
    const auto t = Tulos(tulos);
    QCOMPARE(t.value(QStringLiteral("kysytty")), QStringLiteral("0"));
    QCOMPARE(t.value(QStringLiteral("edellinen")), QStringLiteral("1"));
  }
};

QTEST_MAIN(TstPaivakirja)
#include "tst_paivakirja.moc"
