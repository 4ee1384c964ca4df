// End to end at the library's level: the scenario simulator sails its six-hour route with a
// real receiver's noise, a log error and a turning current, and its receiver jumps, is
// dragged fast and slowly, marks its position invalid, falls silent and shifts its time;
// the recording is read line by line into the satellite watch. Each event, as the true
// track says it starts, raises its alarm within the time the watch is built for, and
// nothing is raised before the first. The slow drag starts 800 s into the last section:
// an alteration of course inside the watch's windows widens what it allows for the log's
// error, and delays the slow drag's alarm by up to the windows' length.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "instrumentit/nmea.h"
#include "instrumentit/satelliittivahti.h"

namespace instrumentit {
namespace {

namespace fs = std::filesystem;

TEST(Satelliittisimulaatio, EachEventRaisedInTime) {
  if (std::string(RUVELO_PYTHON3).empty() || !fs::exists(RUVELO_PYTHON3)) {
    GTEST_SKIP() << "python3 is not installed";
  }
  const fs::path kansio = fs::path(::testing::TempDir()) / "ruvelo-satelliittisimulaatio";
  fs::create_directories(kansio);
  const fs::path tallenne = kansio / "reitti.txt", jalki = kansio / "jalki.csv";
  const std::string komento =
      std::string(RUVELO_PYTHON3) + " " + RUVELO_SIMULAATTORI +
      " --satelliitti --lauseet HDG,VHW,RMC,GGA,ZDA --tapahtuma hyppy@2400:600"
      " --tapahtuma raahaus@5400:180 --tapahtuma virheellinen@12000:30"
      " --tapahtuma vaiti@13000:30 --tapahtuma aikahyppy@14000:30 --tapahtuma hidas@17000:1800"
      " --tallenne " +
      tallenne.string() + " --jalki " + jalki.string();
  ASSERT_EQ(std::system(komento.c_str()), 0) << komento;

  // The events as the true track gives them.
  struct Odotus {
    Halytyslaji laji;
    double enintaan;  // s from the start
  };
  const std::map<std::string, Odotus> odotukset = {
      {"hyppy", {Halytyslaji::kHyppy, 10}},
      {"raahaus", {Halytyslaji::kRaahaus, 60}},
      {"hidas", {Halytyslaji::kHidasRaahaus, 900}},
      {"virheellinen", {Halytyslaji::kVirheellinen, 10}},
      {"vaiti", {Halytyslaji::kEiPaikkaa, 10}},
      {"aikahyppy", {Halytyslaji::kAikahyppy, 10}},
  };
  std::vector<std::pair<std::string, double>> alut;
  {
    std::ifstream in(jalki);
    std::string rivi;
    while (std::getline(in, rivi)) {
      char laji[32];
      double alku = 0, kesto = 0;
      if (std::sscanf(rivi.c_str(), "#tapahtuma,%31[^,],%lf,%lf", laji, &alku, &kesto) == 3) {
        alut.emplace_back(laji, alku);
      }
    }
  }
  ASSERT_EQ(alut.size(), odotukset.size());

  Satelliittivahti vahti;
  Reader lukija;
  Sentence s;
  std::vector<Halytystapahtuma> tapahtumat;
  std::ifstream in(tallenne);
  std::string rivi;
  double sekunti = 0;
  while (std::getline(in, rivi)) {
    const auto r = ReadRecordedLine(rivi);
    if (!r) continue;
    // The watch's timer, once a second of the recording's clock.
    while (sekunti + 1 <= r->seconds) vahti.Aika(sekunti += 1, tapahtumat);
    vahti.Lue(r->seconds, lukija.Read(r->sentence, s), s, tapahtumat);
  }
  std::string kaikki;
  for (const auto& x : tapahtumat) {
    char b[32];
    std::snprintf(b, sizeof b, "%.1f %s ", x.aika, x.paalle ? "+" : "-");
    kaikki += b + x.teksti + "\n";
  }
  SCOPED_TRACE(kaikki);
  for (const auto& x : tapahtumat) EXPECT_GE(x.aika, 2400) << x.teksti;
  for (const auto& [laji, alku] : alut) {
    const Odotus& o = odotukset.at(laji);
    std::optional<double> nosto;
    for (const auto& x : tapahtumat) {
      if (x.laji == o.laji && x.paalle && x.aika >= alku) {
        nosto = x.aika;
        break;
      }
    }
    ASSERT_TRUE(nosto) << laji;
    EXPECT_LE(*nosto - alku, o.enintaan) << laji;
  }
}

}  // namespace
}  // namespace instrumentit
