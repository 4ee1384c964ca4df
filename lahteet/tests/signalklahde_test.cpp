// The Signal K source against a WebSocket server on the loopback interface only: the
// subscription sent, each message one line, a dropped connection tried again after a
// growing pause; a server that asks for an access token, the token sent and never told,
// and the settings file that keeps it readable by the user alone.
#include "lahteet/signalklahde.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QWebSocket>
#include <QWebSocketServer>
#include <algorithm>
#include <memory>

#include "instrumentit/signalk.h"
#include "vastaanotin.h"

namespace lahteet {
namespace {

using namespace testing;

// The user's settings in a folder of the test's own.
class Asetuskansio {
 public:
  Asetuskansio() {
    vanha_ = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", kansio_.path().toLocal8Bit());
  }
  ~Asetuskansio() { qputenv("XDG_CONFIG_HOME", vanha_); }

 private:
  QTemporaryDir kansio_;
  QByteArray vanha_;
};

TEST(SignalKLahde, TilaaOmanAluksenPolutJaAntaaViestitRiveina) {
  Asetuskansio asetukset;
  ASSERT_TRUE(SignalKLahde::AsetaTunnus({}));
  QWebSocketServer palvelin(QStringLiteral("testi"), QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(palvelin.listen(QHostAddress::LocalHost, 0));
  std::vector<std::unique_ptr<QWebSocket>> asiakkaat;
  std::vector<QString> tilaukset;
  QString polku;
  QObject::connect(&palvelin, &QWebSocketServer::newConnection, [&] {
    asiakkaat.emplace_back(palvelin.nextPendingConnection());
    QWebSocket* a = asiakkaat.back().get();
    polku = a->requestUrl().path() + "?" + a->requestUrl().query();
    QObject::connect(a, &QWebSocket::textMessageReceived,
                     [&](const QString& t) { tilaukset.push_back(t); });
    a->sendTextMessage(
        R"({"name":"signalk-server","version":"2.23.0","self":"vessels.urn:x","roles":["main"]})");
    a->sendTextMessage("{\"context\":\"vessels.urn:x\",\r\n\"updates\":[]}");
  });

  const int portti = palvelin.serverPort();
  const std::unique_ptr<Lahde> l = LuoLahde(LueLahde("ws://127.0.0.1:" + std::to_string(portti)));
  Lahde& lahde = *l;
  lahde.asetaTauot(50, 100);
  Vastaanotin v(lahde);
  lahde.avaa();
  const QString nimi = "127.0.0.1:" + QString::number(portti);
  ASSERT_TRUE(v.odotaTilaa(Tila::Auki));
  EXPECT_EQ(v.tilat.front().syy, "Yhdistetään Signal K -palvelimeen " + nimi);
  EXPECT_EQ(lahde.syy(), "Yhdistetty Signal K -palvelimeen " + nimi);
  ASSERT_TRUE(Odota([&] { return tilaukset.size() == 1 && v.kimput.size() == 2; }));
  EXPECT_EQ(polku, "/signalk/v1/stream?subscribe=none");
  EXPECT_EQ(tilaukset[0].toStdString(), instrumentit::SignalKSubscription());
  // Each message one line; its own line ends made blanks.
  EXPECT_EQ(
      v.kaikki(),
      R"({"name":"signalk-server","version":"2.23.0","self":"vessels.urn:x","roles":["main"]})"
      "\n{\"context\":\"vessels.urn:x\",  \"updates\":[]}\n");

  // The server drops the client and stops listening: tried again after the first pause,
  // refused, tried again after twice it; listening again, subscribed again.
  palvelin.close();
  asiakkaat.back()->close();
  ASSERT_TRUE(v.odotaTilaa(Tila::OdottaaUudelleen, 1));
  const auto& tilat = v.tilat;
  auto i = std::find_if(tilat.begin(), tilat.end(),
                        [](const Tilamuutos& t) { return t.tila == Tila::OdottaaUudelleen; });
  ASSERT_NE(i, tilat.end());
  EXPECT_EQ(i->syy, "Signal K -palvelin " + nimi + " sulki yhteyden; uusi yritys 0,05 s kuluttua");
  const QString& toinen = v.viimeinen(Tila::OdottaaUudelleen)->syy;
  EXPECT_TRUE(toinen.startsWith("Signal K -palvelimeen " + nimi + " ei saatu yhteyttä: "))
      << toinen.toStdString();
  EXPECT_TRUE(toinen.endsWith("; uusi yritys 0,1 s kuluttua")) << toinen.toStdString();
  ASSERT_TRUE(palvelin.listen(QHostAddress::LocalHost, static_cast<quint16>(portti)));
  ASSERT_TRUE(v.odotaTilaa(Tila::Auki, 1));
  ASSERT_TRUE(Odota([&] { return tilaukset.size() == 2; }));
  EXPECT_EQ(tilaukset.size(), asiakkaat.size());
  // A message past the bound (2 MiB) is never taken whole: the connection ends and is tried
  // again.
  const qsizetype ennen = v.koko;
  const int odottanut = v.montako(Tila::OdottaaUudelleen);
  asiakkaat.back()->sendTextMessage(QString(2 << 20, u'x'));
  ASSERT_TRUE(v.odotaTilaa(Tila::OdottaaUudelleen, odottanut));
  EXPECT_EQ(v.koko, ennen);
  lahde.sulje();
  EXPECT_EQ(lahde.tila(), Tila::Suljettu);
}

// A server whose WebSocket opening answers 401: what it was asked, and what is told.
class Kieltava {
 public:
  Kieltava() {
    palvelin_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&palvelin_, &QTcpServer::newConnection, [this] {
      QTcpSocket* s = palvelin_.nextPendingConnection();
      QObject::connect(s, &QTcpSocket::readyRead, [this, s] {
        pyynto += s->readAll();
        if (!pyynto.contains("\r\n\r\n")) return;
        s->write("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        s->disconnectFromHost();
      });
    });
  }
  int portti() const { return palvelin_.serverPort(); }
  QByteArray pyynto;

 private:
  QTcpServer palvelin_;
};

TEST(SignalKLahde, PaasytunnusLahetetaanEikaSitaKerrota) {
  Asetuskansio asetukset;
  const QString tunnus = QStringLiteral("eyJhbGciOiJIUzI1NiJ9.salainen.allekirjoitus");
  const auto kokeile = [&](const QString& odotettu) {
    Kieltava kieltava;
    SignalKLahde lahde(
        {.laji = Lahdelaji::SignalK, .nimi = "127.0.0.1", .portti = kieltava.portti()});
    lahde.asetaTauot(60000, 60000);
    Vastaanotin v(lahde);
    lahde.avaa();
    EXPECT_TRUE(v.odotaTilaa(Tila::OdottaaUudelleen));
    EXPECT_EQ(lahde.syy(), "Signal K -palvelin 127.0.0.1:" + QString::number(kieltava.portti()) +
                               odotettu + "; uusi yritys 60 s kuluttua");
    for (const auto& t : v.tilat)
      EXPECT_FALSE(t.syy.contains(QStringLiteral("salainen"))) << t.syy.toStdString();
    return kieltava.pyynto;
  };

  ASSERT_TRUE(SignalKLahde::AsetaTunnus({}));
  EXPECT_FALSE(kokeile(" vaatii pääsytunnuksen (HTTP 401)").toLower().contains("authorization"));

  ASSERT_TRUE(SignalKLahde::AsetaTunnus(tunnus));
  EXPECT_EQ(SignalKLahde::Tunnus(), tunnus);
  EXPECT_TRUE(kokeile(" ei hyväksynyt pääsytunnusta (HTTP 401)")
                  .contains("\r\nAuthorization: Bearer " + tunnus.toUtf8() + "\r\n"));

  // The settings file is the user's alone, and stays so when the program writes it again.
  const QString tiedosto = QSettings(QStringLiteral("ruvelo"), QStringLiteral("ruvelo")).fileName();
  const auto vainKayttaja = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  EXPECT_EQ(QFileInfo(tiedosto).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            vainKayttaja);
  {
    QSettings muu(QStringLiteral("ruvelo"), QStringLiteral("ruvelo"));
    muu.setValue(QStringLiteral("reittikuva/paikka"), 5);
  }
  EXPECT_EQ(QFileInfo(tiedosto).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            vainKayttaja);
  EXPECT_EQ(SignalKLahde::Tunnus(), tunnus);
  ASSERT_TRUE(SignalKLahde::AsetaTunnus({}));
  EXPECT_TRUE(SignalKLahde::Tunnus().isEmpty());
}

}  // namespace
}  // namespace lahteet
