// After fixes, every place that shows the calculation tells one story: the leg table, the
// fix window's figures (Laskenta::LaskeVirta as VirranTekstit writes them), the plot's
// positions, the CSV and GPX exports and the printout give the same positions and figures,
// digit for digit as each of them writes them, whether the reckoning continues from the
// fixes or not. The route: nine long legs, fixes on rows 4 and 7.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "nav/nav.h"
#include "plot/merkatori.h"
#include "plot/reitti.h"
#include "print/printout.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "sheet/testing/havaintoreitit.h"
#include "sheet/vienti.h"

namespace {

using Texts = std::vector<std::string>;

// A position as the table writes it ("N60°12,3'", "E20°4,5'").
std::array<std::string, 2> Paikka(float lati, float longi) {
  return {nav::PaikkaTeksti(lati > 0 ? "N" : "S", lati),
          nav::PaikkaTeksti(longi > 0 ? "E" : "W", longi)};
}

// A point of the plot taken back to the position it was drawn for, written as the table
// writes positions.
std::array<std::string, 2> Piirretty(plot::Piste p) {
  return Paikka(static_cast<float>(plot::LatiY(p.y)), static_cast<float>(plot::Normaali(p.x / 60)));
}

// The lines of a CSV export, cut at ";" (no cell of these routes needs quoting).
std::vector<Texts> CsvRivit(const std::string& csv) {
  std::vector<Texts> rivit;
  for (std::size_t a = 0, b; a < csv.size(); a = b + 2) {
    b = csv.find("\r\n", a);
    const std::string line = csv.substr(a, b - a);
    rivit.emplace_back();
    for (std::size_t c = 0, d; c <= line.size(); c = d + 1) {
      d = std::min(line.find(';', c), line.size());
      rivit.back().push_back(line.substr(c, d - c));
    }
  }
  return rivit;
}

// The points of a GPX export: the waypoints' or the route points' positions as the table
// writes positions, and their descriptions.
struct GpxPiste {
  std::array<std::string, 2> paikka;
  std::string kuvaus;
};
std::string Arvo(const std::string& s, std::size_t at, const std::string& alku,
                 const std::string& loppu) {
  const std::size_t a = s.find(alku, at) + alku.size();
  return s.substr(a, s.find(loppu, a) - a);
}
std::vector<GpxPiste> GpxPisteet(const std::string& gpx, const std::string& tagi) {
  std::vector<GpxPiste> pisteet;
  for (std::size_t at = gpx.find("<" + tagi + " "); at != std::string::npos;
       at = gpx.find("<" + tagi + " ", at + 1)) {
    const float lat = std::strtof(Arvo(gpx, at, "lat=\"", "\"").c_str(), nullptr);
    const float lon = std::strtof(Arvo(gpx, at, "lon=\"", "\"").c_str(), nullptr);
    pisteet.push_back({Paikka(lat, lon), Arvo(gpx, at, "<desc>", "</desc>")});
  }
  return pisteet;
}

struct Valinta {
  const char* nimi;
  bool rivi4, rivi7;  // the reckoning continues from the fix of row 4, of row 7
};

class Yhtapitavyys : public ::testing::TestWithParam<Valinta> {
 protected:
  void SetUp() override { nav::SetDecimalSeparator(','); }
};

// The route with the choice for each fix, worked out on a sheet of its own.
struct Laskettu {
  sheet::MemoryView v;
  sheet::Laskenta s{v};
  explicit Laskettu(const Valinta& valinta) {
    s.FormCreate();
    sheet::testing::Havaintoreitti reitti = sheet::testing::Havaintoreitit()[0];
    EXPECT_EQ(std::string(reitti.nimi), "fixes on rows 4 and 7 of nine legs");
    reitti.havainnot[0].jatka = valinta.rivi4;
    reitti.havainnot[1].jatka = valinta.rivi7;
    sheet::testing::AjaHavaintoreitti(reitti, v, s);
  }
};

TEST_P(Yhtapitavyys, EveryPlaceGivesTheSamePositionsAndFigures) {
  const Valinta valinta = GetParam();
  const Laskettu w(valinta);
  const sheet::Laskenta& s = w.s;
  const sheet::View& v = w.v;
  ASSERT_EQ(v.rowCount(), 10);
  ASSERT_EQ(s.Havainnot().size(), 2u);

  plot::Reitti reitti;
  reitti.lue(s);
  ASSERT_EQ(reitti.etapit().size(), 9u);
  const std::string gpx = sheet::ReittiGpx(s);
  const std::vector<GpxPiste> reittipisteet = GpxPisteet(gpx, "rtept");
  const std::vector<GpxPiste> havaintopisteet = GpxPisteet(gpx, "wpt");
  const std::vector<Texts> csv = CsvRivit(sheet::LaskentaCsv(s));
  const print::Tuloste tuloste = print::Tilannekuva(s);
  ASSERT_EQ(reittipisteet.size(), 10u);
  ASSERT_EQ(havaintopisteet.size(), 2u);
  ASSERT_EQ(csv.size(), 1u + 10u + 1u + 1u + 2u);  // headings, rows, empty, fix headings, fixes
  ASSERT_EQ(tuloste.rivit.size(), 10u);
  ASSERT_EQ(tuloste.havainnot.size(), 2u);

  // Every position of the table: the plot's mark, the GPX route point, the CSV's and the
  // printout's cells.
  for (int r = 0; r <= 9; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    const auto ur = static_cast<std::size_t>(r);
    const std::array<std::string, 2> taulukko = {v.cell(sheet::kLati, r), v.cell(sheet::kLongi, r)};
    EXPECT_EQ(Paikka(s.PisteLati(r), s.PisteLongi(r)), taulukko);
    EXPECT_EQ(Piirretty(reitti.piste(r)), taulukko);
    EXPECT_EQ(reittipisteet[ur].paikka, taulukko);
    EXPECT_EQ(csv[1 + ur][sheet::kLati], taulukko[0]);
    EXPECT_EQ(csv[1 + ur][sheet::kLongi], taulukko[1]);
    EXPECT_EQ(tuloste.rivit[ur][sheet::kLati], taulukko[0]);
    EXPECT_EQ(tuloste.rivit[ur][sheet::kLongi], taulukko[1]);
  }

  for (std::size_t i = 0; i < 2; ++i) {
    const sheet::Havainto& h = s.Havainnot()[i];
    const int k = h.Rivi;
    SCOPED_TRACE("fix of row " + std::to_string(k));
    ASSERT_EQ(k, i == 0 ? 4 : 7);
    ASSERT_EQ(h.Jatka, i == 0 ? valinta.rivi4 : valinta.rivi7);
    const std::string jatkuu = h.Jatka ? "kyllä" : "ei";

    // The fix window's figures.
    const sheet::Virtalaskelma lk = s.LaskeVirta(k, h.Lati, h.Longi);
    const sheet::VirtaTekstit t = sheet::VirranTekstit(lk);
    ASSERT_FALSE(t.VN.empty());
    ASSERT_FALSE(t.Suunta.empty());

    // The estimate the fix is compared with is the table's row, unless the time runs from
    // a fix the reckoning did not continue from: then it is the legs reckoned again from
    // that fix, which is what the table gives when the reckoning does continue from it.
    const bool taulukonArvio = i == 0 || valinta.rivi4;
    EXPECT_EQ(t.Alku, i == 0 ? "lähtö" : "rivin 4 havainto");
    const std::array<std::string, 2> arvio = {t.ArvioLati, t.ArvioLongi};
    const std::array<std::string, 2> rivilla = {v.cell(sheet::kLati, k), v.cell(sheet::kLongi, k)};
    if (taulukonArvio) {
      EXPECT_EQ(arvio, rivilla);
    } else {
      EXPECT_NE(arvio, rivilla);
      const Laskettu jatkaen({"row 4 continued", true, valinta.rivi7});
      EXPECT_EQ(arvio, (std::array<std::string, 2>{jatkaen.v.cell(sheet::kLati, k),
                                                   jatkaen.v.cell(sheet::kLongi, k)}));
    }

    // The plot: the fix and its estimate where the window puts them; the next leg starts
    // at the fix when the reckoning continues from it, at the row's position otherwise.
    const plot::Havaintopiste& f = reitti.havainnot()[i];
    EXPECT_EQ(f.rivi, k);
    EXPECT_EQ(f.jatka, h.Jatka);
    EXPECT_EQ(Piirretty(f.paikka), (std::array<std::string, 2>{t.HavaittuLati, t.HavaittuLongi}));
    ASSERT_TRUE(f.arvioOn);
    EXPECT_EQ(Piirretty(f.arvio), arvio);
    EXPECT_EQ(Piirretty(f.paikkaRivilla), rivilla);
    const plot::Piste alku = reitti.alku(k + 1);
    const plot::Piste odotettu = h.Jatka ? f.paikka : reitti.piste(k);
    EXPECT_EQ(alku.x, odotettu.x);
    EXPECT_EQ(alku.y, odotettu.y);
    EXPECT_EQ((reitti.etapit()[static_cast<std::size_t>(k)].liput & plot::kHavainnosta) != 0,
              h.Jatka);

    // The CSV's fix line.
    EXPECT_EQ(csv[13 + i], (Texts{"Havainto", std::to_string(k), t.AikaLahdosta, t.HavaittuLati,
                                  t.HavaittuLongi, t.Suunta, t.Matka, t.VS, t.VN, t.Alku, t.Aika,
                                  t.ArvioLati, t.ArvioLongi, jatkuu}));

    // The GPX waypoint: the fix, and the figures in its words.
    const GpxPiste& wpt = havaintopisteet[i];
    EXPECT_EQ(wpt.paikka, (std::array<std::string, 2>{t.HavaittuLati, t.HavaittuLongi}));
    std::string kuvaus = "Havaittu paikka rivin " + std::to_string(k) + " lopussa, " +
                         t.AikaLahdosta + " h lähdöstä. Laskettu paikka ";
    if (i) kuvaus += t.Aika + " h rivin 4 havainnosta: ";
    kuvaus += t.ArvioLati + " " + t.ArvioLongi + ", ero " + t.Matka + " M suuntaan " + t.Suunta +
              ". Virta " + t.VS + " " + t.VN + " kn";
    if (i) kuvaus += " (" + t.Matka + " M / " + t.Aika + " h)";
    kuvaus += h.Jatka ? ". Laskenta jatkuu havaitusta paikasta."
                      : ". Laskenta jatkuu lasketusta paikasta.";
    EXPECT_EQ(wpt.kuvaus, kuvaus);

    // The printout's fix list.
    EXPECT_EQ(tuloste.havainnot[i], (std::array<std::string, print::kHavaintolistanOtsikot.size()>{
                                        std::to_string(k), t.HavaittuLati, t.HavaittuLongi, t.Aika,
                                        t.AikaLahdosta, t.Matka, t.Suunta, t.VS, t.VN, t.Alku}));
    EXPECT_EQ(tuloste.jatkuu[i], jatkuu);
  }

  // The fix list as printed: each fix's line in the order of the list's headings, then
  // whether the reckoning continues from each.
  std::string kirjoitettu;
  for (const std::string& w : print::Kirjoitukset(tuloste)) kirjoitettu += w;
  for (const auto& rivi : tuloste.havainnot) {
    std::string line;
    for (const std::string& solu : rivi) line += "\t" + solu;
    EXPECT_NE(kirjoitettu.find(line + "\r\n"), std::string::npos) << line;
  }
  EXPECT_TRUE(kirjoitettu.ends_with(std::string("\r\n\t") + print::kJatkuuHavainnosta + "\t4 " +
                                    (valinta.rivi4 ? "kyllä" : "ei") + "\t7 " +
                                    (valinta.rivi7 ? "kyllä" : "ei")))
      << kirjoitettu;
}

INSTANTIATE_TEST_SUITE_P(Havainnot, Yhtapitavyys,
                         ::testing::Values(Valinta{"both continued", true, true},
                                           Valinta{"neither continued", false, false},
                                           Valinta{"row 4 continued", true, false},
                                           Valinta{"row 7 continued", false, true}),
                         [](const auto& info) {
                           std::string n = info.param.nimi;
                           for (char& c : n)
                             if (c == ' ') c = '_';
                           return n;
                         });

}  // namespace
