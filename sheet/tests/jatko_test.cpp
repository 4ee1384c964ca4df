// The reckoning goes on from a fix: with the choice on, the legs after the fix's row are
// laid off from the fix, the row itself keeping its estimated position. The oracle: those
// rows equal, bit for bit, the same legs typed as a new calculation whose departure is the
// fix, typed with the fix's own texts. With the choice off, or without fixes, the table is
// the calculation as it always was.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "sheet/havainto.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
#include "sheet/testing/arvot.h"
#include "sheet/testing/satunnainen.h"
#include "sheet/testing/typing.h"

namespace sheet::testing {
namespace {

using Texts = std::vector<std::string>;

struct Lahto {
  const char *latas, *latimin, *ns, *lonas, *lonmin, *ew;
};

// A fix as the window records it: the row, the six fields, the choice.
struct Fix {
  const char* rivi;
  Lahto paikka;
  bool jatka;
  Texts tekstit() const {
    return KirjattavatTekstit(
        {rivi, paikka.latas, paikka.latimin, paikka.ns, paikka.lonas, paikka.lonmin, paikka.ew},
        jatka);
  }
};

// A calculation of its own: a departure, legs, a run.
struct Laskettu {
  MemoryView v;
  Laskenta s{v};
  Laskettu(const Lahto& l, const std::vector<Leg>& legs) {
    nav::SetDecimalSeparator(',');
    s.FormCreate();
    TypeDeparture(v, s, l.latas, l.latimin, l.ns, l.lonas, l.lonmin, l.ew);
    for (const Leg& leg : legs) TypeLeg(v, s, leg);
    s.LaskenappiClick();
  }
};

// The calculated columns of a row: position, number, made good; and the route store's bits.
struct Rivi {
  Texts solut;
  std::uint32_t lati, longi;
  bool operator==(const Rivi&) const = default;
};
Rivi RiviOf(const Laskenta& s, int r, int numero) {
  const View& v = s.view();
  Rivi out{{v.cell(kLati, r), v.cell(kLongi, r), v.cell(kNumero, r), v.cell(kSPS, r),
            v.cell(kMPS, r), v.cell(kNPS, r)},
           std::bit_cast<std::uint32_t>(s.PisteLati(r)),
           std::bit_cast<std::uint32_t>(s.PisteLongi(r))};
  // The number column counts the rows of its own table.
  out.solut[2] = out.solut[2] == nav::IntTeksti(numero) ? "#" : out.solut[2];
  return out;
}

// The table the legs give with the fixes kept, as the oracle builds it: from the departure up
// to the first fix continued from, then from each such fix a new calculation of its own.
std::vector<Rivi> Oraakkeli(const Lahto& lahto, const std::vector<Leg>& legs,
                            const std::vector<Fix>& fixes) {
  std::vector<Rivi> rivit;
  const Laskettu alusta(lahto, legs);
  for (int r = 0; r <= static_cast<int>(legs.size()); ++r) rivit.push_back(RiviOf(alusta.s, r, r));
  for (const Fix& f : fixes) {
    if (!f.jatka) continue;
    const int k = std::stoi(f.rivi);
    // Every later fix continued from starts a calculation of its own, which overwrites these.
    const std::vector<Leg> loput(legs.begin() + k, legs.end());
    const Laskettu fixista(f.paikka, loput);
    for (int j = 1; j <= static_cast<int>(loput.size()); ++j)
      rivit[static_cast<std::size_t>(k + j)] = RiviOf(fixista.s, j, j);
  }
  return rivit;
}

std::vector<Rivi> TaulukkoOf(const Laskenta& s) {
  std::vector<Rivi> rivit;
  for (int r = 0; r < s.view().rowCount(); ++r) rivit.push_back(RiviOf(s, r, r));
  return rivit;
}

// Legs with a current and courses round the compass, so that every column has a figure.
std::vector<Leg> Legs(int n, const char* ks = "045") {
  std::vector<Leg> legs;
  const char* kurssit[] = {ks, "090", "180", "315", "010", "270"};
  for (int i = 0; i < n; ++i) {
    Leg l;
    l.aika = i % 2 ? "0130" : "0045";
    l.matka = i % 2 ? "12,5" : "07,3";
    l.ks = kurssit[i % 6];
    l.eksyma = "-2 ";
    l.eranto = "+7 ";
    l.vs = "120";
    l.vn = "1,5";
    legs.push_back(l);
  }
  return legs;
}

constexpr Lahto kPorkkala{"59", "58,0", "N", "024", "20,0", "E"};

struct Case {
  const char* name;
  Lahto lahto;
  std::vector<Leg> legs;
  std::vector<Fix> fixes;  // kept in this order after the run
};

// clang-format off
const Case kCases[] = {
  {"first_row", kPorkkala, Legs(4), {{"1", {"60", "05,0", "N", "024", "30,0", "E"}, true}}},
  {"middle_row", kPorkkala, Legs(5), {{"3", {"60", "11,2", "N", "024", "41,7", "E"}, true}}},
  {"last_row", kPorkkala, Legs(3), {{"3", {"60", "30,0", "N", "025", "00,0", "E"}, true}}},
  {"two_fixes", kPorkkala, Legs(6),
   {{"4", {"60", "12,0", "N", "024", "50,0", "E"}, true},
    {"2", {"60", "01,5", "N", "024", "35,0", "E"}, true}}},
  {"two_fixes_second_off", kPorkkala, Legs(6),
   {{"2", {"60", "01,5", "N", "024", "35,0", "E"}, true},
    {"4", {"60", "12,0", "N", "024", "50,0", "E"}, false}}},
  {"choice_off", kPorkkala, Legs(4), {{"2", {"60", "05,0", "N", "024", "30,0", "E"}, false}}},
  // The fix lies west of 180°, the estimate east of it: the legs go on from the west.
  {"across_180", {"10", "00,0", "S", "179", "40,0", "E"}, Legs(4, "090"),
   {{"1", {"09", "58,0", "S", "179", "55,0", "W"}, true}}},
  // Near the pole the legs reflect over it from the fix as from a departure.
  {"near_pole", {"89", "40,0", "N", "010", "00,0", "E"}, Legs(5, "000"),
   {{"2", {"89", "52,5", "N", "170", "00,0", "W"}, true}}},
  {"southern_pole", {"89", "30,0", "S", "045", "00,0", "W"}, Legs(4, "180"),
   {{"1", {"89", "45,0", "S", "135", "00,0", "E"}, true}}},
};
// clang-format on

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class Continued : public ::testing::TestWithParam<Case> {};

// Kept after the run, each fix reworks the rows after it at once; the whole table then equals
// the oracle's, and a run after it gives the same table again.
TEST_P(Continued, RowsAfterTheFixEqualANewCalculationFromIt) {
  const Case& c = GetParam();
  Laskettu l(c.lahto, c.legs);
  const std::vector<Rivi> ilman = TaulukkoOf(l.s);
  std::vector<Fix> kirjatut;
  for (const Fix& f : c.fixes) {
    l.s.KirjaaHavainto(f.tekstit());
    kirjatut.push_back(f);
    // Fixes kept later in the record but for an earlier row are the oracle's first.
    std::vector<Fix> jarjestyksessa = kirjatut;
    std::sort(jarjestyksessa.begin(), jarjestyksessa.end(),
              [](const Fix& a, const Fix& b) { return std::stoi(a.rivi) < std::stoi(b.rivi); });
    EXPECT_EQ(TaulukkoOf(l.s), Oraakkeli(c.lahto, c.legs, jarjestyksessa));
  }
  const std::vector<Rivi> kirjattuna = TaulukkoOf(l.s);
  l.s.LaskenappiClick();
  EXPECT_EQ(TaulukkoOf(l.s), kirjattuna);
  // The row of each fix keeps its estimated position: as the other fixes alone give it.
  for (std::size_t i = 0; i < c.fixes.size(); ++i) {
    const int k = std::stoi(c.fixes[i].rivi);
    std::vector<Fix> muut = c.fixes;
    muut.erase(muut.begin() + static_cast<std::ptrdiff_t>(i));
    std::sort(muut.begin(), muut.end(),
              [](const Fix& a, const Fix& b) { return std::stoi(a.rivi) < std::stoi(b.rivi); });
    EXPECT_EQ(RiviOf(l.s, k, k), Oraakkeli(c.lahto, c.legs, muut)[static_cast<std::size_t>(k)]);
  }
  // With every choice off, or the one fix on the last row, nothing moved.
  bool jatkuu = false;
  for (const Fix& f : c.fixes) jatkuu = jatkuu || f.jatka;
  const bool viimeisella = c.fixes.size() == 1 && std::stoi(c.fixes[0].rivi) == int(c.legs.size());
  EXPECT_EQ(TaulukkoOf(l.s) == ilman, !jatkuu || viimeisella);
}

// The estimate the fix window shows for a later row: the table's own position when the
// previous fix is continued from, reckoned again from it (as before) when it is not. Either
// way it is the oracle's position.
TEST_P(Continued, TheFixWindowsEstimateIsTheTablesOrReckonedFromTheFix) {
  const Case& c = GetParam();
  Laskettu l(c.lahto, c.legs);
  for (const Fix& f : c.fixes) l.s.KirjaaHavainto(f.tekstit());
  for (const Fix& f : c.fixes) {
    const int k = std::stoi(f.rivi);
    for (int r = k + 1; r <= static_cast<int>(c.legs.size()); ++r) {
      const Virtalaskelma lk = l.s.LaskeVirta(r, 0, 0);
      if (lk.Alku != k) continue;
      EXPECT_TRUE(lk.AlkuHavainto);
      const std::vector<Leg> loput(c.legs.begin() + k, c.legs.end());
      const Laskettu fixista(f.paikka, loput);
      EXPECT_EQ(std::bit_cast<std::uint32_t>(lk.ArvioLati),
                std::bit_cast<std::uint32_t>(fixista.s.PisteLati(r - k)))
          << r;
      EXPECT_EQ(std::bit_cast<std::uint32_t>(lk.ArvioLongi),
                std::bit_cast<std::uint32_t>(fixista.s.PisteLongi(r - k)))
          << r;
      if (f.jatka) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(lk.ArvioLati),
                  std::bit_cast<std::uint32_t>(l.s.PisteLati(r)));
        EXPECT_EQ(std::bit_cast<std::uint32_t>(lk.ArvioLongi),
                  std::bit_cast<std::uint32_t>(l.s.PisteLongi(r)));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Continued, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Removing, replacing and undoing a fix: each leaves the table as the oracle gives it for the
// fixes that remain. No command's state changes; a finished calculation's summary follows
// the new last position.
class ContinuedChanges : public ::testing::Test {
 protected:
  ContinuedChanges() : l(kPorkkala, legs) {}
  std::vector<std::uint32_t> KaikkiBitit() const {
    std::vector<std::uint32_t> b;
    for (const float x : KaikkiArvot(l.s.arvot())) b.push_back(std::bit_cast<std::uint32_t>(x));
    b.push_back(static_cast<std::uint32_t>(l.s.arvot().Rivi));
    return b;
  }
  std::vector<bool> Tilat() const {
    std::vector<bool> t;
    for (int c = 0; c <= static_cast<int>(Command::Tulostalaskenta1); ++c)
      t.push_back(l.v.isEnabled(static_cast<Command>(c)));
    return t;
  }
  // The summary a finish would make now: the run and the finish on a copy of the table.
  std::string Yhteenveto(const std::vector<Fix>& fixes) {
    Laskettu toinen(kPorkkala, legs);
    for (const Fix& f : fixes) toinen.s.KirjaaHavainto(f.tekstit());
    toinen.s.LopetanappiClick();
    return toinen.v.statusText();
  }

  const std::vector<Leg> legs = Legs(5);
  const Fix fix{"2", {"60", "09,0", "N", "024", "25,0", "E"}, true};
  const Fix toinen{"2", {"60", "03,0", "N", "024", "45,0", "E"}, true};
  Laskettu l;
};

TEST_F(ContinuedChanges, RemovedReplacedAndUndone) {
  const std::vector<Rivi> ilman = TaulukkoOf(l.s);
  l.s.LopetanappiClick();
  const std::string alussa = l.v.statusText();
  const std::vector<bool> tilat = Tilat();

  l.s.KirjaaHavainto(fix.tekstit());
  EXPECT_EQ(TaulukkoOf(l.s), Oraakkeli(kPorkkala, legs, {fix}));
  EXPECT_EQ(Tilat(), tilat);
  EXPECT_EQ(l.v.statusText(), Yhteenveto({fix}));
  EXPECT_NE(l.v.statusText(), alussa);

  // Replaced by another position, then by one the reckoning does not continue from.
  l.s.KirjaaHavainto(toinen.tekstit());
  EXPECT_EQ(TaulukkoOf(l.s), Oraakkeli(kPorkkala, legs, {toinen}));
  EXPECT_EQ(l.v.statusText(), Yhteenveto({toinen}));
  Fix pois = toinen;
  pois.jatka = false;
  l.s.KirjaaHavainto(pois.tekstit());
  EXPECT_EQ(TaulukkoOf(l.s), ilman);
  EXPECT_EQ(l.v.statusText(), alussa);

  // Removed: the rows after it as they were without it.
  l.s.KirjaaHavainto(fix.tekstit());
  l.s.PoistaHavainto("2");
  EXPECT_EQ(TaulukkoOf(l.s), ilman);
  EXPECT_EQ(l.v.statusText(), alussa);
  EXPECT_EQ(Tilat(), tilat);

  // Undone with its row: legs typed again after it are reckoned from the estimate.
  l.s.KirjaaHavainto(fix.tekstit());
  for (int i = 0; i < 4; ++i) l.s.PerunappiClick();
  EXPECT_TRUE(l.s.Havainnot().empty());
  for (std::size_t i = 1; i < legs.size(); ++i) TypeLeg(l.v, l.s, legs[i]);
  l.s.LaskenappiClick();
  EXPECT_EQ(TaulukkoOf(l.s), ilman);
}

// The working values of the fields stay as they were; a row accepted after the last run is
// neither calculated nor touched; a calculation not finished gets no summary.
TEST_F(ContinuedChanges, OnlyTheCalculatedRowsChange) {
  TypeLeg(l.v, l.s, legs[0]);  // row 6, not calculated
  const auto arvot = KaikkiBitit();
  const MemoryView::Row kuudes = l.v.rows().back();
  l.s.KirjaaHavainto(fix.tekstit());
  EXPECT_EQ(KaikkiBitit(), arvot);
  EXPECT_EQ(l.v.rows().back(), kuudes);
  EXPECT_EQ(l.v.statusText(), "");
  std::vector<Rivi> odotettu = Oraakkeli(kPorkkala, legs, {fix});
  odotettu.push_back(RiviOf(l.s, 6, 6));
  EXPECT_EQ(TaulukkoOf(l.s), odotettu);
}

// ---------------------------------------------------------------------------------------
// Sessions without fixes: the calculation run and the finish as they were before a fix could
// be continued from, kept here frozen, step for step, as the reference.

// What the run and the finish read and write: the window, the working values, the route
// store.
struct Jaadytetty {
  MemoryView v;
  Arvot a;
  std::vector<float> lati, longi;

  float P(const std::vector<float>& x, int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < x.size() ? x[static_cast<std::size_t>(i)] : 0.0f;
  }
  void Talleta(int i, float la, float lo) {
    const auto n = static_cast<std::size_t>(i);
    if (n >= lati.size()) {
      lati.resize(n + 1, 0.0f);
      longi.resize(n + 1, 0.0f);
    }
    lati[n] = la;
    longi[n] = lo;
  }
  void Pistevali(float a1, float o1, float a2, float o2) {
    a.Pv.MistaLati = a1;
    a.Pv.MistaLongi = o1;
    a.Pv.MihinLati = a2;
    a.Pv.MihinLongi = o2;
    nav::PistevaliLasku(a.Pv);
  }
  void Etappi() {
    nav::Etappi e;
    e.PaikkaLati = a.PaikkaLati;
    e.PaikkaLongi = a.PaikkaLongi;
    e.EdellinenLati = a.EdellinenLati;
    e.TSRad = a.TSRad;
    e.Matka = a.Matka;
    e.VSRad = a.VSRad;
    e.VM = a.VM;
    e.KeskiLati = a.KeskiLati;
    auto takaisin = [&] {
      a.PaikkaLati = e.PaikkaLati;
      a.PaikkaLongi = e.PaikkaLongi;
      a.EdellinenLati = e.EdellinenLati;
      a.KeskiLati = e.KeskiLati;
    };
    try {
      nav::EtappiLasku(e);
    } catch (...) {
      takaisin();
      throw;
    }
    takaisin();
  }

  void Laske() {
    v.setCell(kLati, 0, nav::PaikkaTeksti(a.LahtoLati >= 0 ? "N" : "S", a.LahtoLati));
    v.setCell(kLongi, 0, nav::PaikkaTeksti(a.LahtoLongi >= 0 ? "E" : "W", a.LahtoLongi));
    const int rivit = v.rowCount();
    for (int i = 1; i < rivit; ++i) {
      a.Aika = nav::Store(nav::TekstiLuku(v.cell(kAika, i)));
      a.Matka = nav::Store(nav::TekstiLuku(v.cell(kMatka, i)));
      a.KS = nav::Store(nav::TekstiLuku(v.cell(kKS, i)));
      a.Eksyma = nav::Store(nav::TekstiLuku(v.cell(kEksyma, i)));
      a.Eranto = nav::Store(nav::TekstiLuku(v.cell(kEranto, i)));
      a.Sorto = nav::Store(nav::TekstiLuku(v.cell(kSorto, i)));
      a.TS = nav::Store(nav::TekstiLuku(v.cell(kTS, i)));
      a.VS = nav::Store(nav::TekstiLuku(v.cell(kVS, i)));
      a.VM = nav::Store(nav::TekstiLuku(v.cell(kVM, i)));
      a.TSRad = nav::Store(nav::Divide(a.TS, nav::kDegreeDivisor));
      a.VSRad = nav::Store(nav::Divide(a.VS, nav::kDegreeDivisor));
      a.EdellinenLati = P(lati, i - 1);
      a.PaikkaLati = P(lati, i - 1);
      a.PaikkaLongi = P(longi, i - 1);
      Etappi();
      Talleta(i, a.PaikkaLati, a.PaikkaLongi);
      v.setCell(kLati, i, nav::PaikkaTeksti(a.PaikkaLati > 0 ? "N" : "S", a.PaikkaLati));
      v.setCell(kLongi, i, nav::PaikkaTeksti(a.PaikkaLongi > 0 ? "E" : "W", a.PaikkaLongi));
      v.setCell(kNumero, i, nav::IntTeksti(i));
      Pistevali(P(lati, i - 1), P(longi, i - 1), P(lati, i), P(longi, i));
      v.setCell(kSPS, i, nav::SuuntaTeksti(a.Pv.Paasuunta));
      v.setCell(kMPS, i, nav::MatkaTeksti(a.Pv.Poikkeama, a.Pv.LatiEro));
      const float d = nav::Store(nav::PistevaliMatka(a.Pv.Poikkeama, a.Pv.LatiEro));
      const float sp = nav::Store(nav::Divide(d, a.Aika));
      v.setCell(kNPS, i, nav::LukuTeksti(sp, 3, 2));
    }
    v.setEnabled(Command::Laskenappi, true);
    v.setEnabled(Command::Okarvotnappi, true);
    v.setEnabled(Command::Lopetanappi, true);
    v.setEnabled(Command::Tulostalaskenta1, false);
  }

  void Lopeta() {
    Pistevali(P(lati, 0), P(longi, 0), P(lati, a.Rivi), P(longi, a.Rivi));
    v.setStatus(sheet::Yhteenveto(a.Rivi, a.Pv.Paasuunta, a.Pv.Poikkeama, a.Pv.LatiEro));
    v.setEnabled(Command::Lopetanappi, false);
    v.setEnabled(Command::Tulostalaskenta1, true);
  }
};

// The route store as far as a session reaches, bit for bit.
std::vector<std::uint32_t> Reittibitit(const Laskenta& s, int n) {
  std::vector<std::uint32_t> b;
  for (int i = 0; i < n; ++i) {
    b.push_back(std::bit_cast<std::uint32_t>(s.PisteLati(i)));
    b.push_back(std::bit_cast<std::uint32_t>(s.PisteLongi(i)));
  }
  return b;
}
std::vector<std::uint32_t> Reittibitit(const Jaadytetty& j, int n) {
  std::vector<std::uint32_t> b;
  for (int i = 0; i < n; ++i) {
    b.push_back(std::bit_cast<std::uint32_t>(j.P(j.lati, i)));
    b.push_back(std::bit_cast<std::uint32_t>(j.P(j.longi, i)));
  }
  return b;
}
std::vector<std::uint32_t> Arvobitit(const Arvot& a) {
  std::vector<std::uint32_t> b;
  for (const float x : KaikkiArvot(a)) b.push_back(std::bit_cast<std::uint32_t>(x));
  b.push_back(static_cast<std::uint32_t>(a.Rivi));
  return b;
}

// Random sessions (departures, legs, runs, undos, finishes, failures; no fixes) replayed
// command by command: after every command the table, the status line, the command states,
// the working values and the route store equal the frozen run's and finish's, given the
// state before the command.
TEST(ContinuedSessions, WithoutFixesTheRunIsAsItWas) {
  int ajoja = 0;
  for (unsigned siemen = 1; siemen <= 40; ++siemen) {
    SCOPED_TRACE(siemen);
    Nauhoitettu alku;
    Satunnainen(siemen).Istunto(alku, 150);
    MemoryView v;
    Laskenta s(v);
    s.FormCreate();
    for (const Tapahtuma& e : alku.n.tapahtumat()) {
      const std::vector<Field> kentat = LuettavatKentat(e.toiminto);
      for (std::size_t k = 0; k < kentat.size(); ++k) v.setText(kentat[k], e.tekstit[k]);
      nav::SetDecimalSeparator(e.erotin);
      const int n = v.rowCount() + 2;
      Jaadytetty j{v, s.arvot(), {}, {}};
      for (int i = 0; i < n; ++i) j.Talleta(i, s.PisteLati(i), s.PisteLongi(i));
      const bool ajo = e.toiminto == Toiminto::LaskenappiClick;
      const bool loppu = e.toiminto == Toiminto::LopetanappiClick;
      bool kaatui = false, jaatynytKaatui = false;
      try {
        Suorita(s, e.toiminto);
      } catch (const std::exception&) {
        kaatui = true;
      }
      if (!ajo && !loppu) continue;
      ++ajoja;
      try {
        ajo ? j.Laske() : j.Lopeta();
      } catch (const std::exception&) {
        jaatynytKaatui = true;
      }
      ASSERT_EQ(kaatui, jaatynytKaatui);
      ASSERT_EQ(v.rows(), j.v.rows());
      ASSERT_EQ(v.status(), j.v.status());
      for (int c = 0; c <= static_cast<int>(Command::Tulostalaskenta1); ++c)
        ASSERT_EQ(v.isEnabled(static_cast<Command>(c)), j.v.isEnabled(static_cast<Command>(c)));
      ASSERT_EQ(Arvobitit(s.arvot()), Arvobitit(j.a));
      ASSERT_EQ(Reittibitit(s, n), Reittibitit(j, n));
    }
    nav::SetDecimalSeparator(',');
  }
  EXPECT_GT(ajoja, 400);  // the sessions did run and finish
}

}  // namespace
}  // namespace sheet::testing
