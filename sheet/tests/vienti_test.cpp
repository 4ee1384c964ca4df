// The exports read back by other programs: the CSV by Python's csv module, the GPX by
// gpsbabel and xmllint.
#include "sheet/vienti.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "sheet/testing/havaintoreitit.h"
#include "sheet/testing/satunnainen.h"
#include "sheet/testing/typing.h"
#include "sheet/tiedosto.h"

namespace sheet::testing {
namespace {

struct Tulos {
  int koodi = -1;
  std::string tuloste;
};

// Runs a shell command and gives its exit code and standard output.
Tulos Komento(const std::string& komento) {
  Tulos t;
  FILE* p = ::popen(komento.c_str(), "r");
  if (!p) return t;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) t.tuloste.append(buf, n);
  const int status = ::pclose(p);
  t.koodi = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return t;
}

std::vector<std::string> Rivit(const std::string& s) {
  std::vector<std::string> rivit;
  std::size_t alku = 0;
  while (alku < s.size()) {
    std::size_t loppu = s.find('\n', alku);
    if (loppu == std::string::npos) loppu = s.size();
    rivit.push_back(s.substr(alku, loppu - alku));
    if (!rivit.back().empty() && rivit.back().back() == '\r') rivit.back().pop_back();
    alku = loppu + 1;
  }
  return rivit;
}

std::string Heksana(const std::string& hex) {
  std::string s;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    s += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return s;
}

class Vienti : public ::testing::Test {
 protected:
  void SetUp() override {
    nav::SetDecimalSeparator(',');
    char malli[] = "/tmp/ruvelo-vienti-XXXXXX";
    ASSERT_NE(::mkdtemp(malli), nullptr);
    kansio = malli;
  }
  void TearDown() override { std::filesystem::remove_all(kansio); }

  // The CSV file read with Python's csv module (";" between cells): every row's cells.
  std::vector<std::vector<std::string>> PythoninCsv(const std::string& tiedosto) {
    const Tulos t = Komento(
        "python3 -c 'import csv,sys\n"
        "with open(sys.argv[1], newline=\"\", encoding=\"utf-8\") as f:\n"
        "  for row in csv.reader(f, delimiter=\";\"):\n"
        "    print(\" \".join(c.encode().hex() or \"-\" for c in row))' " +
        tiedosto);
    EXPECT_EQ(t.koodi, 0) << "python3 failed";
    std::vector<std::vector<std::string>> taulu;
    for (const std::string& rivi : Rivit(t.tuloste)) {
      std::vector<std::string> solut;
      std::size_t alku = 0;
      while (alku <= rivi.size()) {
        std::size_t loppu = rivi.find(' ', alku);
        if (loppu == std::string::npos) loppu = rivi.size();
        const std::string h = rivi.substr(alku, loppu - alku);
        solut.push_back(h == "-" ? "" : Heksana(h));
        alku = loppu + 1;
      }
      taulu.push_back(solut);
    }
    return taulu;
  }

  static std::vector<std::vector<std::string>> Taulu(const View& v) {
    std::vector<std::vector<std::string>> t{{kSarakeotsikot.begin(), kSarakeotsikot.end()}};
    for (int r = 0; r < v.rowCount(); ++r) {
      t.emplace_back();
      for (int c = 0; c < kColumns; ++c) t.back().push_back(v.cell(c, r));
    }
    return t;
  }

  std::string kansio;
};

TEST_F(Vienti, CsvReadsBackAsTheTableCells) {
  Nauhoitettu w;
  Satunnainen r(31);
  r.Istunto(w, 120);
  w.Aja(Toiminto::LaskenappiClick);
  ASSERT_GT(w.v.rowCount(), 10);
  const std::string csv = TaulukkoCsv(w.v);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
            "aika;matka;KS;eks.;eranto;sorto;TS;VS;VN;VM;Latitudi;Longitudi;N:o;SPS;MPS;NPS");
  EXPECT_NE(csv.find("°"), std::string::npos);
  KirjoitaAtomisesti(kansio + "/taulukko.csv", csv);
  EXPECT_EQ(PythoninCsv(kansio + "/taulukko.csv"), Taulu(w.v));

  // Cells that need quoting come back exactly too.
  MemoryView v;
  v.setRowCount(2);
  v.setCell(0, 0, "a;b");
  v.setCell(1, 0, "sanoi \"hei\"");
  v.setCell(2, 0, "kaksi\r\nriviä");
  v.setCell(3, 0, " reunat ");
  v.setCell(15, 1, "\"");
  KirjoitaAtomisesti(kansio + "/lainattu.csv", TaulukkoCsv(v));
  EXPECT_EQ(PythoninCsv(kansio + "/lainattu.csv"), Taulu(v));
  EXPECT_NE(TaulukkoCsv(v).find(";\"sanoi \"\"hei\"\"\";"), std::string::npos);
}

TEST_F(Vienti, EnabledWhenThereIsSomethingToExport) {
  Nauhoitettu w;
  EXPECT_FALSE(TaulukossaOnRivi(w.v));
  EXPECT_TRUE(LasketutRivit(w.v).empty());
  TypeDeparture(w.v, w.s, "60", "00,0", "N", "025", "00,0", "E");
  EXPECT_TRUE(TaulukossaOnRivi(w.v));
  TypeLeg(w.v, w.s, {});
  TypeLeg(w.v, w.s, {});
  EXPECT_TRUE(LasketutRivit(w.v).empty());
  w.s.LaskenappiClick();
  EXPECT_EQ(LasketutRivit(w.v), (std::vector<int>{0, 1, 2}));
  TypeLeg(w.v, w.s, {});  // not yet calculated
  EXPECT_EQ(LasketutRivit(w.v), (std::vector<int>{0, 1, 2}));
  for (int i = 0; i < 3; ++i) w.s.PerunappiClick();
  EXPECT_TRUE(LasketutRivit(w.v).empty());
  w.s.PerunappiClick();  // the departure row emptied
  EXPECT_FALSE(TaulukossaOnRivi(w.v));
}

TEST(GpxAlue, PositionsOutsideTheRangeAreReflectedAndWrapped) {
  const struct {
    float lat, lon;
    float odotettuLat, odotettuLon;
    bool peilattu, kierretty;
  } tapaukset[] = {
      {60.5f, 25.25f, 60.5f, 25.25f, false, false},
      {90, -180, 90, -180, false, false},
      {-90, 179.5f, -90, 179.5f, false, false},
      {95, 10, 85, -170, true, true},
      {-100, -170, -80, 10, true, false},
      {45, 190, 45, -170, false, true},
      {45, 180, 45, -180, false, true},
      {45, -540.5f, 45, 179.5f, false, true},
      {270, 0, -90, 0, true, false},
      {91, 170, 89, -10, true, true},
      {5000.5f, 0, -39.5f, 180 - 180, true, false},
  };
  for (const auto& t : tapaukset) {
    const GpxPaikka p = GpxAlueelle(t.lat, t.lon);
    EXPECT_EQ(p.lat, t.odotettuLat) << t.lat << " " << t.lon;
    EXPECT_EQ(p.lon, t.odotettuLon) << t.lat << " " << t.lon;
    EXPECT_EQ(p.peilattu, t.peilattu) << t.lat << " " << t.lon;
    EXPECT_EQ(p.kierretty, t.kierretty) << t.lat << " " << t.lon;
  }
}

TEST(GpxLuku, EveryFloatReadsBackTheSameWithoutAnExponent) {
  std::mt19937 g(5);
  std::uniform_real_distribution<float> d(-180, 180);
  std::vector<float> arvot = {0.0f, -0.0f, 1e-30f, -1e-7f, 90.0f, -179.99998f, 60.508335f};
  for (int i = 0; i < 100000; ++i) arvot.push_back(d(g));
  for (float x : arvot) {
    const std::string s = GpxLuku(x);
    ASSERT_EQ(s.find_first_not_of("-0123456789."), std::string::npos) << s;
    ASSERT_EQ(std::strtof(s.c_str(), nullptr), x == 0 ? 0.0f : x) << s;
  }
  EXPECT_EQ(GpxLuku(-0.0f), "0");
  EXPECT_EQ(GpxLuku(60.508335f), "60.508335");
}

class GpxTest : public Vienti {
 protected:
  // The GPX of the sheet, checked by xmllint and read back by gpsbabel: each point's
  // position, name and description as gpsbabel gives them.
  struct Piste {
    std::string lat, lon, nimi, kuvaus;
  };
  // `mita` is gpsbabel's choice of points: "-r" the route, "-w" the waypoints.
  std::vector<Piste> Gpsbabel(const std::string& gpx, const std::string& mita = "-r") {
    const std::string tiedosto = kansio + "/reitti.gpx";
    KirjoitaAtomisesti(tiedosto, gpx);
    EXPECT_EQ(Komento("xmllint --noout " + tiedosto + " 2>&1").koodi, 0) << gpx;
    const Tulos t =
        Komento("gpsbabel " + mita + " -i gpx -f " + tiedosto + " -o unicsv,prec=9 -F -");
    EXPECT_EQ(t.koodi, 0) << "gpsbabel failed";
    std::vector<Piste> pisteet;
    const auto rivit = Rivit(t.tuloste);
    EXPECT_GE(rivit.size(), 1u);
    if (rivit.empty()) return pisteet;
    // gpsbabel gives a waypoint's desc as its description, a route point's as its notes.
    EXPECT_EQ(rivit[0], mita == "-w" ? "No,Latitude,Longitude,Name,Description"
                                     : "No,Latitude,Longitude,Name,Notes");
    for (std::size_t i = 1; i < rivit.size(); ++i) {
      // No,lat,lon,"name","notes"
      const std::string& r = rivit[i];
      std::vector<std::string> osat;
      std::string osa;
      bool lainaus = false;
      for (std::size_t k = 0; k < r.size(); ++k) {
        const char c = r[k];
        if (lainaus && c == '"' && k + 1 < r.size() && r[k + 1] == '"') {
          osa += '"';
          ++k;
        } else if (c == '"') {
          lainaus = !lainaus;
        } else if (c == ',' && !lainaus) {
          osat.push_back(osa);
          osa.clear();
        } else {
          osa += c;
        }
      }
      osat.push_back(osa);
      EXPECT_EQ(osat.size(), 5u) << r;
      if (osat.size() == 5) pisteet.push_back({osat[1], osat[2], osat[3], osat[4]});
    }
    return pisteet;
  }

  // The digits gpsbabel writes (nine decimals) of the value our file gives.
  static std::string Yhdeksan(float x) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.9f", std::strtod(GpxLuku(x).c_str(), nullptr));
    return buf;
  }
};

TEST_F(GpxTest, GpsbabelReadsBackEveryStoredPosition) {
  Nauhoitettu w;
  TypeDeparture(w.v, w.s, "60", "30,5", "S", "025", "10,0", "W");
  for (int i = 0; i < 30; ++i) {
    Leg l;
    l.aika = i % 2 ? "0130" : "0045";
    l.matka = std::to_string(10 + i % 9) + ",5";
    l.ks = std::to_string(100 + (i * 37) % 250);
    l.vs = std::to_string((i * 53) % 360);
    l.vn = "1,5";
    TypeLeg(w.v, w.s, l);
  }
  w.s.LaskenappiClick();
  TypeLeg(w.v, w.s, {});  // accepted after the run: not part of the route

  const auto pisteet = Gpsbabel(ReittiGpx(w.s));
  ASSERT_EQ(pisteet.size(), 31u);
  for (int i = 0; i <= 30; ++i) {
    const Piste& p = pisteet[static_cast<std::size_t>(i)];
    EXPECT_EQ(p.lat, Yhdeksan(w.s.PisteLati(i))) << i;
    EXPECT_EQ(p.lon, Yhdeksan(w.s.PisteLongi(i))) << i;
    EXPECT_EQ(p.nimi, std::to_string(i));
  }
  EXPECT_EQ(pisteet[0].kuvaus, "Lähtöpaikka");
  EXPECT_EQ(pisteet[1].kuvaus, "TS " + w.v.cell(6, 1) + "°, matka " + w.v.cell(1, 1) + " M, aika " +
                                   w.v.cell(0, 1) + " h");
  const std::string gpx = ReittiGpx(w.s);
  EXPECT_NE(gpx.find("<gpx version=\"1.1\" creator=\"RUVELO\" "
                     "xmlns=\"http://www.topografix.com/GPX/1/1\""),
            std::string::npos);
  EXPECT_NE(gpx.find("<rtept lat=\"" + GpxLuku(w.s.PisteLati(3)) + "\" lon=\"" +
                     GpxLuku(w.s.PisteLongi(3)) + "\">"),
            std::string::npos);
}

// Near the pole a leg east moves the longitude by thousands of degrees, beyond what one
// wrap of the dead-reckoning step brings back: the export wraps it and says so.
TEST_F(GpxTest, LongitudeBeyondTheRangeIsWrappedAndSaysSo) {
  Nauhoitettu w;
  TypeDeparture(w.v, w.s, "89", "59,0", "N", "179", "59,0", "E");
  TypeLeg(w.v, w.s, {.aika = "0100", .matka = "90,0", .ks = "90 "});
  TypeLeg(w.v, w.s, {.aika = "0100", .matka = "10,0", .ks = "180"});
  w.s.LaskenappiClick();
  ASSERT_GT(w.s.PisteLongi(1), 180.0f);

  const auto pisteet = Gpsbabel(ReittiGpx(w.s));
  ASSERT_EQ(pisteet.size(), 3u);
  const GpxPaikka p1 = GpxAlueelle(w.s.PisteLati(1), w.s.PisteLongi(1));
  EXPECT_TRUE(p1.kierretty);
  EXPECT_FALSE(p1.peilattu);
  EXPECT_GE(p1.lon, -180.0f);
  EXPECT_LT(p1.lon, 180.0f);
  EXPECT_EQ(pisteet[1].lat, Yhdeksan(w.s.PisteLati(1)));
  EXPECT_EQ(pisteet[1].lon, Yhdeksan(p1.lon));
  EXPECT_NE(pisteet[1].kuvaus.find("longitudi kierretty välille -180...180"), std::string::npos)
      << pisteet[1].kuvaus;
  EXPECT_NE(pisteet[1].kuvaus.find(w.v.cell(11, 1)), std::string::npos);
  EXPECT_EQ(pisteet[0].kuvaus, "Lähtöpaikka");
}

// Two legs due north, 10 miles an hour, with a fix kept for each row.
void RouteWithFixes(Nauhoitettu& w) {
  TypeDeparture(w.v, w.s, "60", "00,0", "N", "025", "00,0", "E");
  TypeLeg(w.v, w.s, {.aika = "0100", .matka = "10,0"});
  TypeLeg(w.v, w.s, {.aika = "0130", .matka = "15,0"});
  w.s.LaskenappiClick();
  w.n.AjaHavainto({"1", "60", "12,0", "N", "025", "00,0", "E"});
  w.n.AjaHavainto({"2", "60", "27,0", "S", "025", "04,0", "W"});
}

// The fixes follow the table after an empty line, under their own headings; the table's
// lines are those of TaulukkoCsv.
TEST_F(Vienti, CsvGivesTheFixesAfterTheTable) {
  Nauhoitettu w;
  RouteWithFixes(w);
  KirjoitaAtomisesti(kansio + "/havainnot.csv", LaskentaCsv(w.s));
  auto odotettu = Taulu(w.v);
  odotettu.push_back({""});  // the empty line (as the reading helper gives it)
  odotettu.push_back({kHavaintootsikot.begin(), kHavaintootsikot.end()});
  // After the figures: what the time run and the estimate run from, the hours run (the rate
  // is worked over them), and the estimate.
  odotettu.push_back({"Havainto", "1", "1,00", "N60°12,0'", "E25°0,0'", "0,0°", "2,0", "0,0°",
                      "2,0", "lähtö", "1,00", "N60°10,0'", "E25°0,0'", "ei"});
  const VirtaTekstit t =
      VirranTekstit(w.s.LaskeVirta(2, w.s.Havainnot()[1].Lati, w.s.Havainnot()[1].Longi));
  odotettu.push_back({"Havainto", "2", "2,50", "S60°27,0'", "W25°4,0'", t.Suunta, t.Matka, t.VS,
                      t.VN, "rivin 1 havainto", "1,50", t.ArvioLati, t.ArvioLongi, "ei"});
  EXPECT_EQ(t.Aika, "1,50");  // since the fix of row 1
  EXPECT_EQ(PythoninCsv(kansio + "/havainnot.csv"), odotettu);
  // Without fixes the export is the table alone.
  Nauhoitettu ilman;
  TypeDeparture(ilman.v, ilman.s, "60", "00,0", "N", "025", "00,0", "E");
  EXPECT_EQ(LaskentaCsv(ilman.s), TaulukkoCsv(ilman.v));
}

// Each fix is a waypoint named as a fix, its time from the departure in the description,
// before the route as GPX 1.1 orders them; gpsbabel reads the waypoints back.
TEST_F(GpxTest, FixesAreWaypoints) {
  Nauhoitettu w;
  RouteWithFixes(w);
  const std::string gpx = ReittiGpx(w.s);
  ASSERT_LT(gpx.find("<wpt "), gpx.find("<rte>"));
  const std::string tiedosto = kansio + "/havainnot.gpx";
  KirjoitaAtomisesti(tiedosto, gpx);
  ASSERT_EQ(Komento("xmllint --noout " + tiedosto + " 2>&1").koodi, 0) << gpx;
  const Tulos t = Komento("gpsbabel -w -i gpx -f " + tiedosto + " -o unicsv,prec=9 -F -");
  ASSERT_EQ(t.koodi, 0);
  const auto rivit = Rivit(t.tuloste);
  ASSERT_EQ(rivit.size(), 3u) << t.tuloste;
  EXPECT_EQ(rivit[1], "1," + Yhdeksan(w.s.Havainnot()[0].Lati) + "," +
                          Yhdeksan(w.s.Havainnot()[0].Longi) +
                          ",\"Havainto 1\",\"Havaittu paikka rivin 1 lopussa, 1,00 h lähdöstä. "
                          "Laskettu paikka N60°10,0' E25°0,0', ero 2,0 M suuntaan 0,0°. Virta "
                          "0,0° 2,0 kn. Laskenta jatkuu lasketusta paikasta.\"");
  EXPECT_EQ(rivit[2].substr(0, rivit[2].find(",\"Havainto 2\"")),
            "2," + Yhdeksan(w.s.Havainnot()[1].Lati) + "," + Yhdeksan(w.s.Havainnot()[1].Longi));
  EXPECT_NE(rivit[2].find("rivin 2 lopussa, 2,50 h lähdöstä."), std::string::npos) << rivit[2];
  // The route is still all there.
  EXPECT_EQ(Gpsbabel(gpx).size(), 3u);
}

// A number as the exports write it ("9,25", "45,0°").
double Luku(const std::string& teksti) {
  std::string s = teksti;
  for (char& c : s)
    if (c == ',') c = '.';
  return std::strtod(s.c_str(), nullptr);
}

// A position text ("N60°12,0'", "W179°57,7'") in degrees, south and west below 0.
double Asteina(const std::string& teksti) {
  const std::size_t aste = teksti.find("°");
  const double d = Luku(teksti.substr(1, aste - 1)) + Luku(teksti.substr(aste + 2)) / 60;
  return teksti[0] == 'S' || teksti[0] == 'W' ? -d : d;
}

// The hours of the table's rows alku+1 .. loppu, from their time cells.
double Tunnit(const View& v, int alku, int loppu) {
  double h = 0;
  for (int r = alku + 1; r <= loppu; ++r) h += Luku(v.cell(kAika, r));
  return h;
}

// Course (degrees) and distance (miles) from one position text pair to another by
// mid-latitude sailing, the longitude difference taken the short way round.
struct Suuntima {
  double suunta, matka;
};
Suuntima Valilta(double lat1, double lon1, double lat2, double lon2) {
  double dlon = std::fmod(lon2 - lon1 + 540, 360) - 180;
  const double pohjoinen = (lat2 - lat1) * 60;
  const double itainen = dlon * 60 * std::cos((lat1 + lat2) / 2 * M_PI / 180);
  double suunta = std::atan2(itainen, pohjoinen) * 180 / M_PI;
  if (suunta < 0) suunta += 360;
  return {suunta, std::hypot(pohjoinen, itainen)};
}

// Each fix line of the CSV agrees with itself and with the table: the hours from the
// departure and from the start named are those of the table's rows, the rate is the
// distance over the hours run (within the rounding of the texts), the estimate is the
// table's position when the time runs from the departure and is reckoned from the fix named
// otherwise, and the distance and direction are those from that estimate to the fix. The
// GPX waypoint says the same in words; gpsbabel and xmllint read it.
TEST_F(GpxTest, EachFixLineAgreesWithItselfAndTheTable) {
  for (const Havaintoreitti& reitti : Havaintoreitit()) {
    SCOPED_TRACE(reitti.nimi);
    Nauhoitettu w;
    AjaHavaintoreitti(reitti, w.v, w.s);
    ASSERT_EQ(w.s.Havainnot().size(), reitti.havainnot.size());
    const std::string csv = LaskentaCsv(w.s);
    const std::string gpx = ReittiGpx(w.s);
    if (reitti.havainnot.empty()) {
      EXPECT_EQ(csv, TaulukkoCsv(w.v));
      EXPECT_EQ(gpx.find("<wpt"), std::string::npos);
      continue;
    }
    KirjoitaAtomisesti(kansio + "/havainnot.csv", csv);
    const auto taulu = PythoninCsv(kansio + "/havainnot.csv");
    const std::size_t alku = static_cast<std::size_t>(w.v.rowCount()) + 1;
    ASSERT_EQ(taulu.size(), alku + 2 + reitti.havainnot.size());
    EXPECT_EQ(taulu[alku], (std::vector<std::string>{""}));
    EXPECT_EQ(taulu[alku + 1],
              std::vector<std::string>(kHavaintootsikot.begin(), kHavaintootsikot.end()));
    const auto pisteet = Gpsbabel(gpx, "-w");
    ASSERT_EQ(pisteet.size(), reitti.havainnot.size());

    int edellinen = 0;  // the row of the previous fix
    for (std::size_t i = 0; i < reitti.havainnot.size(); ++i) {
      const int rivi = reitti.havainnot[i].rivi;
      SCOPED_TRACE("row " + std::to_string(rivi));
      const std::vector<std::string>& c = taulu[alku + 2 + i];
      ASSERT_EQ(c.size(), kHavaintootsikot.size());
      EXPECT_EQ(c[0], "Havainto");
      EXPECT_EQ(c[1], std::to_string(rivi));
      EXPECT_EQ(c[9], edellinen ? "rivin " + std::to_string(edellinen) + " havainto" : "lähtö");
      EXPECT_NEAR(Luku(c[2]), Tunnit(w.v, 0, rivi), 0.006);
      const double aika = Luku(c[10]);
      EXPECT_NEAR(aika, Tunnit(w.v, edellinen, rivi), 0.006);
      ASSERT_GT(aika, 1);

      // The rate is the distance over the hours run.
      const double matka = Luku(c[6]), vn = Luku(c[8]);
      EXPECT_GE(vn, (matka - 0.05) / (aika + 0.005) - 0.05) << matka << " M / " << aika << " h";
      EXPECT_LE(vn, (matka + 0.05) / (aika - 0.005) + 0.05) << matka << " M / " << aika << " h";
      EXPECT_GT(matka, 2);
      EXPECT_EQ(c[7], c[5]);  // the current sets from the estimate to the fix

      // The distance and direction are from the estimate given to the fix.
      const double arvioLat = Asteina(c[11]), arvioLon = Asteina(c[12]);
      const Suuntima s = Valilta(arvioLat, arvioLon, Asteina(c[3]), Asteina(c[4]));
      EXPECT_NEAR(s.matka, matka, 0.15);
      EXPECT_NEAR(std::fmod(s.suunta - Luku(c[5]) + 540, 360) - 180, 0, 1.5);

      if (!edellinen) {
        EXPECT_EQ(c[11], w.v.cell(kLati, rivi));
        EXPECT_EQ(c[12], w.v.cell(kLongi, rivi));
      } else {
        // Reckoned from the previous fix: its latitude moved by the legs' northings since,
        // over the water and with the current, as the table gives them.
        double pohjoinen = 0;
        for (int r = edellinen + 1; r <= rivi; ++r) {
          pohjoinen += Luku(w.v.cell(kMatka, r)) * std::cos(Luku(w.v.cell(kTS, r)) * M_PI / 180) +
                       Luku(w.v.cell(kVM, r)) * std::cos(Luku(w.v.cell(kVS, r)) * M_PI / 180);
        }
        const double havaittu = Asteina(taulu[alku + 1 + i][3]);
        EXPECT_NEAR((arvioLat - havaittu) * 60, pohjoinen, 0.2 * (rivi - edellinen) + 0.1);
      }

      // The waypoint says the same.
      const Piste& p = pisteet[i];
      EXPECT_EQ(p.nimi, "Havainto " + std::to_string(rivi));
      const std::string havainnosta =
          edellinen ? c[10] + " h rivin " + std::to_string(edellinen) + " havainnosta: " : "";
      EXPECT_EQ(p.kuvaus, "Havaittu paikka rivin " + c[1] + " lopussa, " + c[2] +
                              " h lähdöstä. Laskettu paikka " + havainnosta + c[11] + " " + c[12] +
                              ", ero " + c[6] + " M suuntaan " + c[5] + ". Virta " + c[7] + " " +
                              c[8] + " kn" +
                              (edellinen ? " (" + c[6] + " M / " + c[10] + " h)" : "") +
                              ". Laskenta jatkuu " +
                              (c[13] == "kyllä" ? "havaitusta" : "lasketusta") + " paikasta.");
      EXPECT_NEAR(std::strtod(p.lat.c_str(), nullptr), Asteina(c[3]), 0.001);
      EXPECT_NEAR(std::strtod(p.lon.c_str(), nullptr), Asteina(c[4]), 0.001);
      edellinen = rivi;
    }
  }
}

}  // namespace
}  // namespace sheet::testing
