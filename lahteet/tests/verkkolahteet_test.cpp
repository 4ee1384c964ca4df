// The network sources against real sockets on the loopback interface only.
#include <gtest/gtest.h>

#include <QNetworkDatagram>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <memory>

#include "lahteet/tcplahde.h"
#include "lahteet/udplahde.h"
#include "vastaanotin.h"

namespace lahteet {
namespace {

using namespace testing;

// A UDP port free on the loopback interface now.
int VapaaUdpPortti() {
  QUdpSocket s;
  s.bind(QHostAddress::LocalHost, 0);
  return s.localPort();
}

// Datagrams to 127.0.0.1 and to ::1 reach the one source, each datagram one chunk exactly as
// sent (one sentence, several, binary noise, a line of 10 kB), with its receive time.
TEST(UdpLahde, DatagramsArriveWholeOverIpv4AndIpv6) {
  const int portti = VapaaUdpPortti();
  const std::unique_ptr<Lahde> l = LuoLahde(LueLahde("udp:" + std::to_string(portti)));
  Lahde& lahde = *l;
  Vastaanotin v(lahde);
  lahde.avaa();
  ASSERT_EQ(lahde.tila(), Tila::Auki) << lahde.syy().toStdString();
  EXPECT_EQ(lahde.syy(), "Kuunnellaan UDP-porttia " + QString::number(portti));

  const QByteArray datagrammit[] = {
      "$IIHDT,123.4,T*2F\r\n",
      "$IIHDT,123.4,T*2F\r\n$VWVHW,,T,,M,5.20,N,9.63,K*57\r\n$VWVLW,1234.5,N,12.3,N*4B\r\n",
      Roskaa(),
  };
  for (const QHostAddress& osoite :
       {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
    SCOPED_TRACE(osoite.toString().toStdString());
    v.kimput.clear();
    QUdpSocket lahettaja;
    const double ennen = Lahde::Vastaanottoaika();
    for (const QByteArray& d : datagrammit) {
      ASSERT_EQ(lahettaja.writeDatagram(d, osoite, static_cast<quint16>(portti)), d.size());
    }
    ASSERT_TRUE(Odota([&] { return v.kimput.size() == std::size(datagrammit); }));
    for (std::size_t i = 0; i < std::size(datagrammit); ++i) {
      EXPECT_EQ(v.kimput[i].tavut, datagrammit[i]) << i;
      EXPECT_GE(v.kimput[i].aika, ennen);
      EXPECT_LE(v.kimput[i].aika, v.kimput[i].saapui);
    }
  }
  lahde.sulje();
  EXPECT_EQ(lahde.tila(), Tila::Suljettu);
}

// A port held by a program that does not share it: the source fails and says why in Finnish.
TEST(UdpLahde, PortHeldByAnotherProgramFails) {
  QUdpSocket toinen;
  ASSERT_TRUE(toinen.bind(QHostAddress::Any, 0));
  UdpLahde lahde({.laji = Lahdelaji::Udp, .nimi = {}, .portti = toinen.localPort()});
  Vastaanotin v(lahde);
  lahde.avaa();
  EXPECT_EQ(lahde.tila(), Tila::Virhe);
  EXPECT_EQ(lahde.syy(), "UDP-porttia " + QString::number(toinen.localPort()) +
                             " ei voitu avata: portti on toisen ohjelman käytössä");
  ASSERT_EQ(v.tilat.size(), 2u);
  EXPECT_EQ(v.tilat[0].tila, Tila::Avataan);
}

// An instrument server on the loopback interface that can drop its client and go away.
class Palvelin {
 public:
  explicit Palvelin(const QHostAddress& osoite) : osoite_(osoite) {}
  bool kuuntele(quint16 portti = 0) {
    palvelin_ = std::make_unique<QTcpServer>();
    QObject::connect(palvelin_.get(), &QTcpServer::newConnection, [this] {
      while (QTcpSocket* s = palvelin_->nextPendingConnection()) asiakkaat_.push_back(s);
    });
    if (!palvelin_->listen(osoite_, portti)) return false;
    portti_ = palvelin_->serverPort();
    return true;
  }
  // Drops every client and stops listening.
  void katkaise() {
    for (QTcpSocket* s : asiakkaat_) s->abort();
    asiakkaat_.clear();
    palvelin_.reset();
  }
  bool odotaAsiakasta() {
    return Odota([&] { return !asiakkaat_.empty(); });
  }
  void laheta(const QByteArray& tavut) {
    for (QTcpSocket* s : asiakkaat_) s->write(tavut);
  }
  quint16 portti() const { return portti_; }

 private:
  QHostAddress osoite_;
  std::unique_ptr<QTcpServer> palvelin_;
  std::vector<QTcpSocket*> asiakkaat_;
  quint16 portti_ = 0;
};

// The client gets the server's bytes unharmed; when the server drops it and goes away the
// client says so and tries again after pauses that grow to their longest; when the server is
// back it connects again, the bytes flow, and the pause is back to the first.
TEST(TcpLahde, ReconnectsWithGrowingPauseWhenTheServerComesBack) {
  for (const QHostAddress& osoite :
       {QHostAddress(QHostAddress::LocalHost), QHostAddress(QHostAddress::LocalHostIPv6)}) {
    SCOPED_TRACE(osoite.toString().toStdString());
    Palvelin palvelin(osoite);
    ASSERT_TRUE(palvelin.kuuntele());
    TcpLahde lahde({.laji = Lahdelaji::Tcp,
                    .nimi = osoite.toString().toStdString(),
                    .portti = palvelin.portti()});
    lahde.asetaTauot(40, 160);
    Vastaanotin v(lahde);
    lahde.avaa();
    ASSERT_TRUE(palvelin.odotaAsiakasta());
    ASSERT_TRUE(v.odotaTilaa(Tila::Auki));
    const QString nimi =
        (osoite.protocol() == QAbstractSocket::IPv6Protocol ? "[::1]:" : "127.0.0.1:") +
        QString::number(palvelin.portti());
    EXPECT_EQ(lahde.syy(), "Yhdistetty palvelimeen " + nimi);
    palvelin.laheta(Roskaa());
    ASSERT_TRUE(v.odotaTavuja(Roskaa().size()));
    EXPECT_EQ(v.kaikki(), Roskaa());

    palvelin.katkaise();
    // Five tries refused: pauses 40, 80, 160, 160, 160 ms.
    ASSERT_TRUE(v.odotaTilaa(Tila::OdottaaUudelleen, 5));
    const auto* katkos = &v.tilat[0];
    for (const auto& t : v.tilat) {
      if (t.tila == Tila::OdottaaUudelleen) {
        katkos = &t;
        break;
      }
    }
    EXPECT_EQ(katkos->syy, "Yhteys palvelimeen " + nimi +
                               " katkesi: palvelin sulki yhteyden; uusi yritys 0,04 s kuluttua");
    std::vector<int> tauot;
    for (std::size_t i = 0; i + 1 < v.tilat.size(); ++i) {
      if (v.tilat[i].tila != Tila::OdottaaUudelleen || v.tilat[i + 1].tila != Tila::Avataan)
        continue;
      const QString& syy = v.tilat[i].syy;
      const int alku = syy.lastIndexOf("yritys ") + 7;
      const double s = syy.mid(alku, syy.indexOf(" s ", alku) - alku).replace(',', '.').toDouble();
      tauot.push_back(static_cast<int>(s * 1000 + 0.5));
      // The try came no sooner than the pause said.
      EXPECT_GE(v.tilat[i + 1].hetki - v.tilat[i].hetki, s - 0.001) << syy.toStdString();
    }
    ASSERT_GE(tauot.size(), 5u);
    EXPECT_EQ(std::vector<int>(tauot.begin(), tauot.begin() + 5),
              (std::vector<int>{40, 80, 160, 160, 160}));
    EXPECT_EQ(v.viimeinen(Tila::OdottaaUudelleen)->syy,
              "Palvelimeen " + nimi +
                  " ei saatu yhteyttä: palvelin ei ottanut yhteyttä vastaan; uusi yritys 0,16 s "
                  "kuluttua");

    const int aukiEnnen = v.montako(Tila::Auki);
    ASSERT_TRUE(palvelin.kuuntele(palvelin.portti()));
    ASSERT_TRUE(palvelin.odotaAsiakasta());
    ASSERT_TRUE(v.odotaTilaa(Tila::Auki, aukiEnnen));
    EXPECT_EQ(lahde.tauko(), 40);
    v.kimput.clear();
    v.koko = 0;
    palvelin.laheta("$IIHDT,123.4,T*2F\r\n");
    ASSERT_TRUE(v.odotaTavuja(19));
    EXPECT_EQ(v.kaikki(), "$IIHDT,123.4,T*2F\r\n");

    lahde.sulje();
    EXPECT_EQ(lahde.tila(), Tila::Suljettu);
    palvelin.katkaise();
    QTest::qWait(100);
    EXPECT_EQ(lahde.tila(), Tila::Suljettu);  // no try after closing
  }
}

// A server not there when the source opens is no failure: it is tried again and again.
TEST(TcpLahde, NoServerIsTriedAgain) {
  Palvelin palvelin(QHostAddress::LocalHost);
  ASSERT_TRUE(palvelin.kuuntele());
  const quint16 portti = palvelin.portti();
  palvelin.katkaise();
  TcpLahde lahde({.laji = Lahdelaji::Tcp, .nimi = "localhost", .portti = portti});
  lahde.asetaTauot(20, 20);
  Vastaanotin v(lahde);
  lahde.avaa();
  ASSERT_TRUE(v.odotaTilaa(Tila::OdottaaUudelleen, 1));
  EXPECT_EQ(v.montako(Tila::Virhe), 0);
  EXPECT_TRUE(v.viimeinen(Tila::OdottaaUudelleen)
                  ->syy.startsWith("Palvelimeen localhost:" + QString::number(portti) +
                                   " ei saatu yhteyttä: "));
}

}  // namespace
}  // namespace lahteet
