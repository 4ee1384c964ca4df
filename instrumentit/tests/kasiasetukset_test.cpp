// The navigator's settings for legs from the instruments read from their texts, with the
// Finnish message for a text that does not read or lies outside its range; and the closing
// settings changed while a leg runs.
#include "instrumentit/kasiasetukset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace instrumentit {
namespace {

struct Tapaus {
  const char* teksti;
  const Asetusraja* raja;
  int arvo;             // when it reads
  const char* virhe;    // else the message (nullptr: it reads)
};

const Tapaus kTapaukset[] = {
    {"0", &kEksymaRaja, 0, nullptr},
    {"  -99 ", &kEksymaRaja, -99, nullptr},
    {"+99", &kEksymaRaja, 99, nullptr},
    {"\u22128", &kErantoRaja, -8, nullptr},
    {"007", &kErantoRaja, 7, nullptr},
    {"90", &kKaantoKulmaRaja, 90, nullptr},
    {"0", &kPitoaikaRaja, 0, nullptr},
    {"1440", &kValiRaja, 1440, nullptr},
    {"100", &kEksymaRaja, 0, "Eksymä \u221299…99 astetta: \"100\""},
    {"-100", &kErantoRaja, 0, "Eranto \u221299…99 astetta: \"-100\""},
    {"", &kEksymaRaja, 0, "Eksymä \u221299…99 astetta: \"\""},
    {"-", &kEksymaRaja, 0, "Eksymä \u221299…99 astetta: \"-\""},
    {"5,5", &kErantoRaja, 0, "Eranto \u221299…99 astetta: \"5,5\""},
    {"1 0", &kKaantoKulmaRaja, 0, "Kääntymiskulma 1–90 astetta: \"1 0\""},
    {"0", &kKaantoKulmaRaja, 0, "Kääntymiskulma 1–90 astetta: \"0\""},
    {"601", &kKaantoAikaRaja, 0, "Kääntymisaika 1–600 sekuntia: \"601\""},
    {"99999999999", &kValiRaja, 0, "Etapin enimmäispituus 1–1440 minuuttia: \"99999999999\""},
    {"-1", &kPitoaikaRaja, 0, "Vanhan datan pitoaika 0–3600 sekuntia: \"-1\""},
    {"6x", &kPitoaikaRaja, 0, "Vanhan datan pitoaika 0–3600 sekuntia: \"6x\""},
    {"2", &kHalytysvirtaRaja, 20, nullptr},
    {" 2,5", &kHalytysvirtaRaja, 25, nullptr},
    {"0.1", &kHalytysvirtaRaja, 1, nullptr},
    {"9,9", &kHalytysvirtaRaja, 99, nullptr},
    {"0", &kHalytysvirtaRaja, 0, "Hälytysvirta 0,1–9,9 solmua: \"0\""},
    {"10", &kHalytysvirtaRaja, 0, "Hälytysvirta 0,1–9,9 solmua: \"10\""},
    {"2,55", &kHalytysvirtaRaja, 0, "Hälytysvirta 0,1–9,9 solmua: \"2,55\""},
    {",5", &kHalytysvirtaRaja, 0, "Hälytysvirta 0,1–9,9 solmua: \",5\""},
    {"2,", &kHalytysvirtaRaja, 0, "Hälytysvirta 0,1–9,9 solmua: \"2,\""},
    {"1,x", &kHalytysvirtaRaja, 0, "Hälytysvirta 0,1–9,9 solmua: \"1,x\""},
};

TEST(Kasiasetukset, TextsReadOrRefusedWithTheirMessage) {
  for (const Tapaus& t : kTapaukset) {
    SCOPED_TRACE(t.teksti);
    if (!t.virhe) {
      EXPECT_EQ(LueAsetus(t.teksti, *t.raja), t.arvo);
      EXPECT_EQ(AsetusTaiOletus(t.teksti, *t.raja), t.arvo);
      continue;
    }
    try {
      LueAsetus(t.teksti, *t.raja);
      ADD_FAILURE() << "read";
    } catch (const nav::Exception& e) {
      EXPECT_EQ(std::string(e.what()), t.virhe);
    }
    EXPECT_EQ(AsetusTaiOletus(t.teksti, *t.raja), t.raja->oletus);
  }
}

TEST(Kasiasetukset, ClosingSettingsInTheirUnits) {
  const Paattamisarvot oletus;
  EXPECT_EQ(Paattamisarvoiksi(Muodostusasetukset{}), oletus);
  const Paattamisarvot p{.kaantoKulma = 15, .kaantoAika = 30, .vali = 20, .pitoaika = 0};
  Muodostusasetukset pohja;
  pohja.valvonta.dataVanhenee = 7;
  const Muodostusasetukset a = Asetuksiksi(p, pohja);
  EXPECT_EQ(a.vali, 1200);
  EXPECT_EQ(a.valvonta.dataVanhenee, 7);
  EXPECT_EQ(Paattamisarvoiksi(a), p);
}

// A steady run of HDT and VHW, one sentence pair a second.
void Aja(Etapinmuodostaja& m, Reader& r, double a, double b, std::vector<Muodostettu>& legs) {
  for (double t = a; t < b; t += 1) {
    for (const char* runko : {"IIHDT,090.0,T", "VWVHW,,T,,M,6.00,N,,K"}) {
      Sentence s;
      const Outcome o = r.Read(WithChecksum(runko), s);
      m.Lue(t, o, s, legs);
    }
  }
}

// A shorter interval set while a leg runs closes it at the next time given, and the legs
// after it run to the new interval; the leg already formed is kept.
TEST(Kasiasetukset, IntervalChangedWhileALegRuns) {
  Etapinmuodostaja m;
  Reader r;
  std::vector<Muodostettu> legs;
  Aja(m, r, 0, 1500, legs);
  EXPECT_TRUE(legs.empty());
  m.AsetaAsetukset(Asetuksiksi({.vali = 20}));
  EXPECT_EQ(m.asetukset().vali, 1200);
  Aja(m, r, 1500, 4000, legs);
  ASSERT_GE(legs.size(), 2u);
  EXPECT_EQ(legs[0].syy, Paattymissyy::kVali);
  EXPECT_NEAR(legs[0].loppu, 1500, 1);
  EXPECT_EQ(legs[1].syy, Paattymissyy::kVali);
  EXPECT_NEAR(legs[1].aika, 1200, 1);
}

}  // namespace
}  // namespace instrumentit
