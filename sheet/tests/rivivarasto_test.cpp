// The leg table's compact row store: it keeps the texts as the in-memory view does, through
// rewrites that move rows about in the store, in and out of batches; it gathers a batch's
// changes into one range; and it gives back the space rewrites leave behind.
#include "sheet/rivivarasto.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sheet/memory_view.h"

namespace sheet {
namespace {

struct Satunnainen {
  const char* nimi;
  unsigned siemen;
  int eraProsentti;  // chance of beginning or ending a batch, per step, each
  int rivejaEnintaan;
};

class RivivarastoSatunnaisesti : public testing::TestWithParam<Satunnainen> {};

// Random row counts, cell writes inside and outside the columns and rows, texts of many
// lengths (one longer than one length byte can tell), against the in-memory view.
TEST_P(RivivarastoSatunnaisesti, PitaaTekstitKuinMuistinakyma) {
  const Satunnainen& p = GetParam();
  Rivivarasto m;
  MemoryView v;
  const std::string pitka(300, 'x');
  const std::string tekstit[] = {"", "0", "12,5", "N60°10,0'", "W179°59,9'", "1378,3", pitka};
  std::mt19937 g(p.siemen);
  auto luku = [&g](int alku, int loppu) {  // alku .. loppu - 1
    return std::uniform_int_distribution<int>(alku, loppu - 1)(g);
  };
  int syvyys = 0;
  for (int i = 0; i < 20000; ++i) {
    const int op = luku(0, 100);
    if (op < 3) {
      const int n = luku(-1, p.rivejaEnintaan);
      m.asetaRivit(n);
      v.setRowCount(n);
    } else if (op < 3 + p.eraProsentti) {
      m.beginBatch();
      ++syvyys;
    } else if (op < 3 + 2 * p.eraProsentti && syvyys > 0) {
      m.endBatch();
      --syvyys;
    } else {
      const int c = luku(-1, kColumns + 1), r = luku(-1, v.rowCount() + 1);
      const std::string& t = tekstit[luku(0, static_cast<int>(std::size(tekstit)))];
      const bool muuttui =
          v.cell(c, r) != t && c >= 0 && c < kColumns && r >= 0 && r < v.rowCount();
      ASSERT_EQ(m.asetaSolu(c, r, t), muuttui) << "askel " << i;
      v.setCell(c, r, t);
    }
    ASSERT_EQ(m.erassa(), syvyys > 0);
    if (i % 97 == 0 || op < 3 + 2 * p.eraProsentti) {
      ASSERT_EQ(m.rivit(), v.rowCount()) << "askel " << i;
      for (int r = 0; r < v.rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c) ASSERT_EQ(m.solu(c, r), v.cell(c, r)) << "askel " << i;
    }
  }
  while (syvyys-- > 0) m.endBatch();
  std::size_t tavut = 0;
  for (int r = 0; r < v.rowCount(); ++r)
    for (int c = 0; c < kColumns; ++c) tavut += v.cell(c, r).size();
  EXPECT_EQ(m.tekstienTavut(), tavut);
}

INSTANTIATE_TEST_SUITE_P(, RivivarastoSatunnaisesti,
                         testing::Values(Satunnainen{"Erissa", 20261216, 2, 60},
                                         Satunnainen{"IlmanEria", 7, 0, 60},
                                         Satunnainen{"PitkissaTaulukoissa", 99, 5, 400}),
                         [](const testing::TestParamInfo<Satunnainen>& i) {
                           return std::string(i.param.nimi);
                         });

// What a batch reports: writes given as (column, row, text) on a store of 10 rows, some of
// them before the batch; then the row count set inside the batch, or not.
struct Kirjoitus {
  int sarake, rivi;
  const char* teksti;
};
struct Muutostapaus {
  const char* nimi;
  std::vector<Kirjoitus> ennen;  // outside the batch
  std::vector<Kirjoitus> erassa;
  int rivitLopuksi;  // 0: unchanged
  std::optional<Rivivarasto::Muutokset> odotettu;
};

class RivivarastonMuutokset : public testing::TestWithParam<Muutostapaus> {};

TEST_P(RivivarastonMuutokset, EraKertooKirjoitettujenSolujenAlueen) {
  const Muutostapaus& p = GetParam();
  Rivivarasto m;
  m.asetaRivit(10);
  for (const Kirjoitus& k : p.ennen) m.asetaSolu(k.sarake, k.rivi, k.teksti);
  EXPECT_FALSE(m.otaMuutokset()) << "a write outside a batch is not gathered";
  m.beginBatch();
  for (const Kirjoitus& k : p.erassa) m.asetaSolu(k.sarake, k.rivi, k.teksti);
  if (p.rivitLopuksi) m.asetaRivit(p.rivitLopuksi);
  m.endBatch();
  const auto saatu = m.otaMuutokset();
  ASSERT_EQ(saatu.has_value(), p.odotettu.has_value());
  if (saatu) {
    EXPECT_EQ(saatu->riviAlku, p.odotettu->riviAlku);
    EXPECT_EQ(saatu->riviLoppu, p.odotettu->riviLoppu);
    EXPECT_EQ(saatu->sarakeAlku, p.odotettu->sarakeAlku);
    EXPECT_EQ(saatu->sarakeLoppu, p.odotettu->sarakeLoppu);
  }
  EXPECT_FALSE(m.otaMuutokset()) << "taken once";
}

INSTANTIATE_TEST_SUITE_P(
    , RivivarastonMuutokset,
    testing::Values(
        Muutostapaus{"Yksi", {}, {{kLati, 3, "N60"}}, 0, {{3, 3, kLati, kLati}}},
        Muutostapaus{"AlueKaikenYli",
                     {},
                     {{kNPS, 2, "1"}, {kAika, 7, "2"}, {kLongi, 4, "3"}},
                     0,
                     {{2, 7, kAika, kNPS}}},
        Muutostapaus{"SamatTekstitEivatMuuta", {{kTS, 1, "90"}}, {{kTS, 1, "90"}}, 0, {}},
        Muutostapaus{"TaulukonUlkopuolellaEiMuutu", {}, {{kColumns, 1, "x"}, {0, 10, "x"}}, 0, {}},
        Muutostapaus{"PoistetutRivitJaavatPois",
                     {},
                     {{kMatka, 2, "a"}, {kMatka, 8, "b"}},
                     5,
                     {{2, 4, kMatka, kMatka}}},
        Muutostapaus{"KaikkiPoistettu", {}, {{kMatka, 8, "b"}}, 5, {}}),
    [](const testing::TestParamInfo<Muutostapaus>& i) { return std::string(i.param.nimi); });

// Rewrites that change the texts' lengths leave the old records behind; the store gives the
// space back, outside batches once it outweighs the texts, in a batch (here one over the
// whole table, as a calculation run writes it) when the batch ends.
class RivivarastonTila : public testing::TestWithParam<bool> {};

TEST_P(RivivarastonTila, UudelleenKirjoitetutRivitEivatKasvataVarastoa) {
  const bool erissa = GetParam();
  constexpr int kRivit = 2000;
  Rivivarasto m;
  m.asetaRivit(kRivit);
  for (int kierros = 0; kierros < 20; ++kierros) {
    const std::string teksti(kierros % 2 ? 6 : 9, static_cast<char>('a' + kierros));
    if (erissa) m.beginBatch();
    for (int r = 0; r < kRivit; ++r)
      for (int c = 0; c < kColumns; ++c) m.asetaSolu(c, r, teksti);
    if (erissa) m.endBatch();
  }
  // The texts with a length byte each and the row offsets; the space left behind may grow
  // as large before it is given back, and the vectors grow by doubling. Kept, the old
  // records would take 320 times the texts.
  const std::size_t elavat = m.tekstienTavut() + kRivit * (kColumns + 4);
  EXPECT_LT(m.varatutTavut(), 4 * elavat + 4 * 4096);
  EXPECT_EQ(m.solu(kNPS, kRivit - 1), std::string(6, 'a' + 19));
}

INSTANTIATE_TEST_SUITE_P(, RivivarastonTila, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "Erissa" : "IlmanEria");
                         });

}  // namespace
}  // namespace sheet
