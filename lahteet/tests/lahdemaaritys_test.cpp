/*
 * Checks the reading and writing of source texts with two tables. The first pairs a text with the
 * structure it must give and the form it is written back in; the second pairs a wrong text with
 * its whole error message. Each case runs under SCOPED_TRACE with its text, so a failure names the
 * case. A change to the grammar or to the wording of a message has to be made in these tables too.
 */
#include "lahteet/lahdemaaritys.h"

#include <gtest/gtest.h>

namespace lahteet {
namespace {

using L = Lahdelaji;

// Every kind of source read from its text, and written back in the form that reads to it.
TEST(Lahdemaaritys, ReadsEveryKindAndWritesItBack) {
  const struct {
    const char* teksti;
    Lahdemaaritys lahde;
    const char* takaisin;  // nullptr: the text itself
  } tapaukset[] = {
      {"udp:10110", {L::Udp, "", 10110, 0, 1}, nullptr},
      {"UDP:1", {L::Udp, "", 1, 0, 1}, "udp:1"},
      {"udp:65535", {L::Udp, "", 65535, 0, 1}, nullptr},
      {"tcp:192.168.1.10:10110", {L::Tcp, "192.168.1.10", 10110, 0, 1}, nullptr},
      {"tcp:localhost:2000", {L::Tcp, "localhost", 2000, 0, 1}, nullptr},
      {"tcp:mux-1.laiva.local:10110", {L::Tcp, "mux-1.laiva.local", 10110, 0, 1}, nullptr},
      {"tcp:[::1]:10110", {L::Tcp, "::1", 10110, 0, 1}, nullptr},
      {"tcp:[fe80::1%eth0]:10110", {L::Tcp, "fe80::1%eth0", 10110, 0, 1}, nullptr},
      {"tcp:[::ffff:192.0.2.1]:5", {L::Tcp, "::ffff:192.0.2.1", 5, 0, 1}, nullptr},
      {"tcp:[2001:db8:0:0:0:0:0:1]:7", {L::Tcp, "2001:db8:0:0:0:0:0:1", 7, 0, 1}, nullptr},
      {"serial:/dev/ttyUSB0:4800", {L::Sarja, "/dev/ttyUSB0", 0, 4800, 1}, nullptr},
      {"serial:ttyS1:38400", {L::Sarja, "ttyS1", 0, 38400, 1}, nullptr},
      {"file:/tmp/matka.log", {L::Tiedosto, "/tmp/matka.log", 0, 0, 1}, nullptr},
      {"file:matka.log:1", {L::Tiedosto, "matka.log", 0, 0, 1}, "file:matka.log"},
      {"file:matka.log:100", {L::Tiedosto, "matka.log", 0, 0, 100}, nullptr},
      {"file:matka.log:MAX", {L::Tiedosto, "matka.log", 0, 0, kNopeinToisto}, "file:matka.log:max"},
      // A path with a colon of its own keeps it; one ending like a speed needs the speed.
      {"file:C:kansio:matka.log", {L::Tiedosto, "C:kansio:matka.log", 0, 0, 1}, nullptr},
      {"file:loki:12:1", {L::Tiedosto, "loki:12", 0, 0, 1}, nullptr},
      {"file:loki:max:5", {L::Tiedosto, "loki:max", 0, 0, 5}, nullptr},
      {"ws://192.168.1.10:3000", {L::SignalK, "192.168.1.10", 3000, 0, 1}, nullptr},
      {"WS://signalk.local", {L::SignalK, "signalk.local", kSignalKPortti, 0, 1}, "ws://signalk.local:3000"},
      {"ws://localhost:80/", {L::SignalK, "localhost", 80, 0, 1}, "ws://localhost:80"},
      {"ws://[::1]:3443", {L::SignalK, "::1", 3443, 0, 1}, nullptr},
      {"ws://[fe80::1%eth0]", {L::SignalK, "fe80::1%eth0", 3000, 0, 1}, "ws://[fe80::1%eth0]:3000"},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.teksti);
    const Lahdemaaritys lahde = LueLahde(t.teksti);
    EXPECT_EQ(lahde, t.lahde);
    const std::string takaisin = LahdeTeksti(lahde);
    // Both branches are C strings, and the std::string on the left makes this a comparison of the
    // text, not of pointers.
    EXPECT_EQ(takaisin, t.takaisin ? t.takaisin : t.teksti);
    EXPECT_EQ(LueLahde(takaisin), lahde);
  }
}

// A wrong text gets one Finnish line that says what is wrong with which part.
TEST(Lahdemaaritys, WrongTextSaysWhatIsWrong) {
  // The tail of the message for an unknown source, beginning with the quote that closes the text.
  // It repeats kLahteet word for word, so the two must be changed together.
  const std::string lahteet =
      "\": anna udp:PORTTI, tcp:PALVELIN:PORTTI, serial:LAITE:BAUDIT, file:POLKU[:NOPEUS] tai "
      "ws://PALVELIN:PORTTI";
  // The messages are std::string because some are joined with the tail above. What stands in
  // quotes depends on the fault: a part that is there but wrong is quoted alone, as "70000", while
  // a missing server, device or path quotes the whole text. Several cases fix which check speaks:
  // "tcp:::1:10110" has a good port, so it is the address "::1" without brackets that is told, and
  // "file:matka.log:2.5" is a wrong pace, not a path. The row of twenty nines holds the reader to
  // its limit on a number too long for the integer types.
  const struct {
    const char* teksti;
    std::string viesti;
  } tapaukset[] = {
      {"", "Tuntematon lähde \"" + lahteet},
      {"10110", "Tuntematon lähde \"10110" + lahteet},
      {"http:10110", "Tuntematon lähde \"http:10110" + lahteet},
      {"udp:", "Portti 1–65535: \"\""},
      {"udp:0", "Portti 1–65535: \"0\""},
      {"udp:65536", "Portti 1–65535: \"65536\""},
      {"udp:99999999999999999999", "Portti 1–65535: \"99999999999999999999\""},
      {"udp:-5", "Portti 1–65535: \"-5\""},
      {"udp:10110 ", "Portti 1–65535: \"10110 \""},
      {"tcp:localhost", "Portti puuttuu (tcp:PALVELIN:PORTTI): \"tcp:localhost\""},
      {"tcp:10110", "Portti puuttuu (tcp:PALVELIN:PORTTI): \"tcp:10110\""},
      {"tcp::10110", "Palvelin puuttuu (tcp:PALVELIN:PORTTI): \"tcp::10110\""},
      {"tcp:::1:10110",
       "IPv6-osoite hakasulkeisiin, esimerkiksi tcp:[::1]:10110: \"tcp:::1:10110\""},
      {"tcp:[::1:10110", "IPv6-osoite ei kelpaa: \"[::1\""},
      {"tcp:[1::2::3]:10110", "IPv6-osoite ei kelpaa: \"[1::2::3]\""},
      {"tcp:[12345::1]:10110", "IPv6-osoite ei kelpaa: \"[12345::1]\""},
      {"tcp:[1:2:3:4:5:6:7:8:9]:1", "IPv6-osoite ei kelpaa: \"[1:2:3:4:5:6:7:8:9]\""},
      {"tcp:laiva_1:10110", "Palvelin ei ole nimi eikä osoite: \"laiva_1\""},
      {"tcp:-laiva:10110", "Palvelin ei ole nimi eikä osoite: \"-laiva\""},
      {"tcp:192.168.1.300:10110", "Palvelin ei ole nimi eikä osoite: \"192.168.1.300\""},
      {"tcp:192.168.1:10110", "Palvelin ei ole nimi eikä osoite: \"192.168.1\""},
      {"tcp:laiva..fi:10110", "Palvelin ei ole nimi eikä osoite: \"laiva..fi\""},
      {"tcp:localhost:0", "Portti 1–65535: \"0\""},
      {"serial:/dev/ttyUSB0",
       "Siirtonopeus puuttuu (serial:LAITE:4800 tai serial:LAITE:38400): \"serial:/dev/ttyUSB0\""},
      {"serial::4800", "Laite puuttuu (serial:LAITE:BAUDIT): \"serial::4800\""},
      {"serial:/dev/ttyUSB0:9600", "Siirtonopeus 4800 tai 38400: \"9600\""},
      {"serial:/dev/ttyUSB0:", "Siirtonopeus 4800 tai 38400: \"\""},
      {"file:", "Polku puuttuu (file:POLKU[:NOPEUS]): \"file:\""},
      {"file::100", "Polku puuttuu (file:POLKU[:NOPEUS]): \"file::100\""},
      {"file:matka.log:0", "Nopeus 1–100 tai max: \"0\""},
      {"file:matka.log:101", "Nopeus 1–100 tai max: \"101\""},
      {"file:matka.log:2.5", "Nopeus 1–100 tai max: \"2.5\""},
      {"file:matka.log:2,5", "Nopeus 1–100 tai max: \"2,5\""},
      {"ws://", "Palvelin puuttuu (ws://PALVELIN:PORTTI): \"ws://\""},
      {"ws://:3000", "Palvelin puuttuu (ws://PALVELIN:PORTTI): \"ws://:3000\""},
      {"ws://laiva:70000", "Portti 1–65535: \"70000\""},
      {"ws://laiva:", "Portti 1–65535: \"\""},
      {"ws://::1:3000", "IPv6-osoite hakasulkeisiin, esimerkiksi ws://[::1]:3000: \"ws://::1:3000\""},
      {"ws://laiva_1:3000", "Palvelin ei ole nimi eikä osoite: \"laiva_1\""},
      {"ws://laiva:3000/signalk/v1/stream",
       "Anna Signal K -palvelin ilman polkua, esimerkiksi ws://192.168.1.10:3000: "
       "\"ws://laiva:3000/signalk/v1/stream\""},
      {"wss://laiva:3443", "Salattua yhteyttä (wss) ei tueta: anna ws://PALVELIN:PORTTI: \"wss://laiva:3443\""},
      {"http://laiva:3000", "Tuntematon lähde \"http://laiva:3000" + lahteet},
  };
  for (const auto& t : tapaukset) {
    SCOPED_TRACE(t.teksti);
    try {
      LueLahde(t.teksti);
      // Reached only when nothing was thrown. It marks the test as failed and lets the loop go on
      // to the other cases.
      ADD_FAILURE() << "read as a source";
    } catch (const LahdeVirhe& e) {
      // The whole message is compared, so the quoted part is checked along with the wording.
      EXPECT_EQ(e.Message(), t.viesti);
      // The message has to stay on one line.
      EXPECT_EQ(e.Message().find('\n'), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace lahteet
