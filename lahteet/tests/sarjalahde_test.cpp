// The serial source on a pair of pseudo-terminals made by socat: what is written at one end
// arrives at the source on the other; the pair taken away and made again.
#include "lahteet/sarjalahde.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "sheet/tiedosto.h"
#include "vastaanotin.h"

namespace lahteet {
namespace {

using namespace testing;

// Two pseudo-terminals joined by socat, reached by the links `a` and `b`.
class Sarjapari {
 public:
  Sarjapari(QString a, QString b) : a_(std::move(a)), b_(std::move(b)) {}
  ~Sarjapari() { lopeta(); }
  bool kaynnista() {
    socat_.start("socat", {"-d", "-d", "pty,raw,echo=0,link=" + a_, "pty,raw,echo=0,link=" + b_});
    if (!socat_.waitForStarted(5000)) return false;
    return Odota([&] { return QFileInfo::exists(a_) && QFileInfo::exists(b_); }, 5000);
  }
  // Ends socat (the process this test started): both terminals go away.
  void lopeta() {
    if (socat_.state() == QProcess::NotRunning) return;
    socat_.terminate();
    if (!socat_.waitForFinished(5000)) {
      socat_.kill();
      socat_.waitForFinished(5000);
    }
  }
  // Writes the bytes into the other end, `b`.
  bool kirjoita(const QByteArray& tavut) {
    sheet::Kuvaaja fd(::open(b_.toLocal8Bit().constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    return fd.get() >= 0 &&
           sheet::KirjoitaKaikki(
               fd.get(),
               std::string_view(tavut.constData(), static_cast<std::size_t>(tavut.size()))) == 0;
  }

 private:
  QString a_, b_;
  QProcess socat_;
};

class SarjaLahdeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable("socat").isEmpty()) GTEST_SKIP() << "socat is not installed";
  }
  QTemporaryDir kansio;
};

// Bytes written at the other end arrive unharmed (NUL bytes, binary, a line of 10 kB). The
// pair taken away: the source says the device went away and waits for it, without a crash;
// the pair made again: the source opens it again by itself and bytes arrive.
TEST_F(SarjaLahdeTest, BytesArriveAndARemovedDeviceIsWaitedFor) {
  const QString a = kansio.path() + "/ttyA";
  Sarjapari pari(a, kansio.path() + "/ttyB");
  ASSERT_TRUE(pari.kaynnista());
  SarjaLahde lahde({.laji = Lahdelaji::Sarja, .nimi = a.toStdString(), .baudit = 38400});
  lahde.asetaTauot(50, 200);
  Vastaanotin v(lahde);
  lahde.avaa();
  ASSERT_EQ(lahde.tila(), Tila::Auki) << lahde.syy().toStdString();
  EXPECT_EQ(lahde.syy(), "Sarjaportti " + a + " auki, 38400 baudia");
  ASSERT_TRUE(pari.kirjoita(Roskaa()));
  ASSERT_TRUE(v.odotaTavuja(Roskaa().size()));
  EXPECT_EQ(v.kaikki(), Roskaa());

  pari.lopeta();
  ASSERT_TRUE(v.odotaTilaa(Tila::OdottaaUudelleen));
  EXPECT_TRUE(v.viimeinen(Tila::OdottaaUudelleen)->syy.startsWith("Sarjaportti " + a + " katosi: "))
      << v.viimeinen(Tila::OdottaaUudelleen)->syy.toStdString();
  ASSERT_TRUE(v.odotaTilaa(Tila::OdottaaUudelleen, 2));  // and waits on while it is not there
  EXPECT_EQ(v.viimeinen(Tila::OdottaaUudelleen)->syy,
            "Sarjaporttia " + a + " ei ole: laitetta ei ole; uusi yritys 0,2 s kuluttua");

  ASSERT_TRUE(pari.kaynnista());
  ASSERT_TRUE(v.odotaTilaa(Tila::Auki, 1));
  v.kimput.clear();
  v.koko = 0;
  ASSERT_TRUE(pari.kirjoita("$IIHDT,123.4,T*2F\r\n"));
  ASSERT_TRUE(v.odotaTavuja(19));
  EXPECT_EQ(v.kaikki(), "$IIHDT,123.4,T*2F\r\n");
  lahde.sulje();
  EXPECT_EQ(lahde.tila(), Tila::Suljettu);
}

// A device that is not there fails at once with the reason; the list of ports can be read.
TEST_F(SarjaLahdeTest, MissingDeviceFails) {
  const QString laite = kansio.path() + "/ttyEiOle";
  SarjaLahde lahde({.laji = Lahdelaji::Sarja, .nimi = laite.toStdString(), .baudit = 4800});
  lahde.avaa();
  EXPECT_EQ(lahde.tila(), Tila::Virhe);
  EXPECT_EQ(lahde.syy(), "Sarjaporttia " + laite + " ei voitu avata: laitetta ei ole");
  for (const Sarjaportti& p : SarjaLahde::Portit()) EXPECT_FALSE(p.laite.isEmpty());
}

}  // namespace
}  // namespace lahteet
