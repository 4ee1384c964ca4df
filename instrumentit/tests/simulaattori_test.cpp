// End to end at the library's level: the scenario simulator sails its six-hour route (three
// alterations of course, a current, the heading gone for 30 s) and writes the instruments'
// sentences with their receive times; they are read, formed into legs, entered through the
// command runner as typed legs are and calculated; the positions are compared with the
// simulator's true track, within what the fields' rounding allows, and the table with the
// same legs typed by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "instrumentit/etapinmuodostus.h"
#include "instrumentit/nmea.h"
#include "instrumentit/tests/jalki.h"
#include "nav/nav.h"
#include "sheet/komentaja.h"
#include "sheet/memory_view.h"
#include "sheet/testing/typing.h"

namespace instrumentit {
namespace {

namespace fs = std::filesystem;
using sheet::Field;

using simulointi::Jaljella;
using simulointi::LueJalki;
using simulointi::Piste;

struct Lauseet {
  const char* nimi;
  const char* lauseet;
};

void PrintTo(const Lauseet& l, std::ostream* os) {
  *os << l.lauseet;
}

class Simulaattori : public ::testing::TestWithParam<Lauseet> {};

TEST_P(Simulaattori, LegsFromTheInstrumentsFollowTheTrueTrack) {
  if (std::string(RUVELO_PYTHON3).empty() || !fs::exists(RUVELO_PYTHON3)) {
    GTEST_SKIP() << "python3 is not installed";
  }
  nav::SetDecimalSeparator(',');
  const fs::path kansio =
      fs::path(::testing::TempDir()) / (std::string("ruvelo-simulaattori-") + GetParam().nimi);
  fs::create_directories(kansio);
  const fs::path tallenne = kansio / "reitti.txt", jalki = kansio / "jalki.csv";
  const std::string komento = std::string(RUVELO_PYTHON3) + " " + RUVELO_SIMULAATTORI +
                              " --lauseet " + GetParam().lauseet + " --tallenne " +
                              tallenne.string() + " --jalki " + jalki.string();
  ASSERT_EQ(std::system(komento.c_str()), 0) << komento;

  // Read and formed into legs.
  Reader lukija;
  Etapinmuodostaja muodostaja;
  muodostaja.AsetaKasiarvot({.virranSuunta = 135, .virranNopeus = 5});
  std::vector<Muodostettu> etapit;
  std::ifstream in(tallenne);
  std::string rivi;
  double t = 0;
  Sentence s;
  std::uint64_t rivit = 0;
  ASSERT_TRUE(std::getline(in, rivi));
  EXPECT_EQ(rivi, "# RUVELO-instrumenttitallenne 1");  // the recording's header
  while (std::getline(in, rivi)) {
    const auto r = ReadRecordedLine(rivi);
    ASSERT_TRUE(r) << rivi;
    t = r->seconds;
    muodostaja.Lue(t, lukija.Read(r->sentence, s), s, etapit);
    ++rivit;
  }
  ASSERT_TRUE(muodostaja.Paata(t, Paattymissyy::kKomento, etapit));
  const Counters c = lukija.Total();
  EXPECT_EQ(c.received, rivit);
  EXPECT_EQ(c.used, rivit);

  int kaannokset = 0, katkot = 0;
  for (const Muodostettu& e : etapit) {
    kaannokset += e.syy == Paattymissyy::kKaanto;
    katkot += e.syy == Paattymissyy::kKatko;
  }
  EXPECT_EQ(kaannokset, 3);
  EXPECT_EQ(katkot, 0) << "the heading's 30 s dropout is held";

  // Entered through the command runner, and typed by hand on a sheet of its own.
  sheet::MemoryView nakyma, kasin;
  sheet::Laskenta laskenta(nakyma), kasinLaskenta(kasin);
  sheet::Komentaja k(laskenta, nakyma);
  k.Luo();
  kasinLaskenta.FormCreate();
  const std::vector<std::pair<Field, std::string>> lahto = {
      {Field::Lahtolatias, "59"}, {Field::Lahtolatimin, "50,0"}, {Field::LatiBox, "N"},
      {Field::Lahtolonas, "024"}, {Field::Lahtolonmin, "50,0"},  {Field::LongiBox, "E"}};
  for (const auto& [f, teksti] : lahto) nakyma.setText(f, teksti);
  k.Aja(sheet::Toiminto::OklahtoClick);
  sheet::testing::TypeDeparture(kasin, kasinLaskenta, "59", "50,0", "N", "024", "50,0", "E");
  for (const Muodostettu& e : etapit) {
    k.AjaEtappi(e.kentat);
    sheet::testing::Leg l;
    std::string* kentat[] = {&l.aika,   &l.matka, &l.ks, &l.eksyma,
                             &l.eranto, &l.sorto, &l.vs, &l.vn};
    for (std::size_t i = 0; i < e.kentat.size(); ++i) *kentat[i] = e.kentat[i].second;
    sheet::testing::TypeLeg(kasin, kasinLaskenta, l);
  }
  k.Aja(sheet::Toiminto::LaskenappiClick);
  kasinLaskenta.LaskenappiClick();
  ASSERT_EQ(nakyma.rowCount(), static_cast<int>(etapit.size()) + 1);
  EXPECT_EQ(nakyma.rows(), kasin.rows());

  // Each leg's end against the true track at its receive time.
  const std::vector<Piste> j = LueJalki(jalki.string());
  ASSERT_FALSE(j.empty());
  double suurin = 0, sallittu = 0.05 + 0.03;  // the distance's carry; the step's model
  std::ostringstream taulu;
  for (std::size_t i = 0; i < etapit.size(); ++i) {
    const Muodostettu& e = etapit[i];
    // Per leg: the course to 1° (half a degree across the distance) and the current's
    // drift to 0,1 M.
    sallittu += e.matka * std::sin(0.5 * std::numbers::pi / 180) + 0.05;
    const int r = static_cast<int>(i) + 1;
    const Piste tosi = Jaljella(j, e.loppu);
    const double dn = (laskenta.PisteLati(r) - tosi.lati) * 60;
    const double de =
        (laskenta.PisteLongi(r) - tosi.longi) * 60 * std::cos(tosi.lati * std::numbers::pi / 180);
    const double ero = std::hypot(dn, de);
    suurin = std::max(suurin, ero);
    taulu << "  " << SyyTeksti(e.syy) << " " << e.kentat[0].second << " " << e.kentat[1].second
          << " " << e.kentat[2].second << ": " << ero << " M\n";
    EXPECT_LE(ero, sallittu) << "row " << r;
  }
  std::cout << GetParam().lauseet << ": " << etapit.size() << " legs, largest difference from "
            << "the true track " << suurin << " M (allowed " << sallittu << " M)\n"
            << taulu.str();
  RecordProperty("suurin_ero_mailia", std::to_string(suurin));
  fs::remove_all(kansio);
}

INSTANTIATE_TEST_SUITE_P(Reitti, Simulaattori,
                         ::testing::Values(Lauseet{"kompassi_ja_nopeus", "HDG,VHW,RMC,GGA,ZDA"},
                                           Lauseet{"gyro_ja_loki", "HDT,VLW,VTG,GLL"},
                                           Lauseet{"ths_ja_vbw", "THS,VBW,GNS,HDM"}),
                         [](const auto& i) { return std::string(i.param.nimi); });

}  // namespace
}  // namespace instrumentit
