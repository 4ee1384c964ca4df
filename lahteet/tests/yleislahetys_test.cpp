// Broadcast datagrams, received in a network namespace of the test's own, where the only
// interface is loopback: the test program runs itself again under `unshare -n` (`unshare -rn`
// for a user other than root) and sends to 127.255.255.255 there, never on the machine's
// real interfaces.
#include <gtest/gtest.h>

#include <QNetworkInterface>
#include <QUdpSocket>

#include "lahteet/udplahde.h"
#include "omaverkko.h"
#include "vastaanotin.h"

namespace lahteet {
namespace {

using namespace testing;

// Runs this test again in a namespace of its own.
TEST(Yleislahetys, ReachesEveryListenerOnThePort) {
  if (qEnvironmentVariableIsSet(kOmaVerkko)) {
    // In the namespace: nothing but loopback may be up here.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
      ASSERT_TRUE(i.flags().testFlag(QNetworkInterface::IsLoopBack) ||
                  !i.flags().testFlag(QNetworkInterface::IsUp))
          << i.name().toStdString();
    }
    const int portti = 10110;
    UdpLahde eka({.laji = Lahdelaji::Udp, .nimi = {}, .portti = portti});
    UdpLahde toka({.laji = Lahdelaji::Udp, .nimi = {}, .portti = portti});
    Vastaanotin v1(eka), v2(toka);
    eka.avaa();
    toka.avaa();
    ASSERT_EQ(eka.tila(), Lahde::Tila::Auki) << eka.syy().toStdString();
    ASSERT_EQ(toka.tila(), Lahde::Tila::Auki) << toka.syy().toStdString();
    const QByteArray lause = "$IIHDT,123.4,T*2F\r\n$VWVHW,,T,,M,5.20,N,9.63,K*57\r\n";
    QUdpSocket lahettaja;
    ASSERT_EQ(lahettaja.writeDatagram(lause, QHostAddress("127.255.255.255"), portti), lause.size())
        << lahettaja.errorString().toStdString();
    ASSERT_TRUE(Odota([&] { return !v1.kimput.empty() && !v2.kimput.empty(); }, 5000));
    EXPECT_EQ(v1.kaikki(), lause);
    EXPECT_EQ(v2.kaikki(), lause);
    return;
  }
  if (const auto syy = EiOmaaVerkkoa()) {
    GTEST_SKIP() << "no network namespace of its own here (unshare "
                 << Unshare().join(' ').toStdString() << ": " << *syy
                 << "); broadcast reception not tested";
  }
  const Ajo lapsi = AjaOmassaVerkossa("Yleislahetys.*", 30000);
  ASSERT_TRUE(lapsi.paattyi);
  EXPECT_EQ(lapsi.koodi, 0) << lapsi.tuloste;
  EXPECT_NE(lapsi.tuloste.find("[  PASSED  ] 1 test"), std::string::npos) << lapsi.tuloste;
}

}  // namespace
}  // namespace lahteet
