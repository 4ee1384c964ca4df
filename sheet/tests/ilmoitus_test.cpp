// The sentences a screen reader announces after each command, read from the window the
// commands leave behind.
#include "sheet/ilmoitus.h"

#include <functional>
#include <string>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

// A sheet over an in-memory window with a departure accepted.
struct Ikkuna {
  Ikkuna() {
    // Set before anything is typed, because texts such as "30,5" are read with the current
    // separator and the expected sentences are written with a comma.
    nav::SetDecimalSeparator(',');
    s.FormCreate();
    TypeDeparture(v, s, "12", "30,5", "S", "170", "00,0", "W");
  }
  void EnterLeg(const Leg& l) { TypeLeg(v, s, l); }
  MemoryView v;
  // Must stay declared after v, since members are initialised in declaration order and s is built
  // on v.
  Laskenta s{v};
};

struct Tapaus {
  const char* nimi;
  std::function<void(Ikkuna&)> tee;  // the commands after the departure, the announced last
  Ilmoitettava mika;
  const char* odotettu;
};

// Speed is distance over time: 10,0 in "0200", two hours, gives 5,0 knots.
const Tapaus kTapaukset[] = {
    {"departure", [](Ikkuna&) {}, Ilmoitettava::Lahto,
     "Lähtöpaikka hyväksytty: S12°30,5' W170°0,0'"},
    {"first_leg", [](Ikkuna& t) { t.EnterLeg({.aika = "0200", .matka = "10,0"}); },
     Ilmoitettava::Etappi, "Etappi 1 hyväksytty, nopeus 5,0 solmua"},
    {"third_leg",
     [](Ikkuna& t) {
       for (int i = 0; i < 3; ++i) t.EnterLeg({.aika = "0100", .matka = "12,0"});
     },
     Ilmoitettava::Etappi, "Etappi 3 hyväksytty, nopeus 12,0 solmua"},
    {"run_without_legs", [](Ikkuna& t) { t.s.LaskenappiClick(); }, Ilmoitettava::Laske,
     "Laskettu: lähtöpaikka S12°30,5' W170°0,0'"},
    {"run_of_two_legs",
     [](Ikkuna& t) {
       // Due south, 60,0 and 30,0 miles add 90' of latitude, so S12°30,5' becomes S14°0,5' and the
       // longitude stays.
       t.EnterLeg({.aika = "0100", .matka = "60,0", .ks = "180"});
       t.EnterLeg({.aika = "0100", .matka = "30,0", .ks = "180"});
       t.s.LaskenappiClick();
     },
     Ilmoitettava::Laske, "Laskettu: etapin 2 loppupaikka S14°0,5' W170°0,0'"},
    {"undo_of_one_of_two",
     [](Ikkuna& t) {
       t.EnterLeg({});
       t.EnterLeg({});
       t.s.PerunappiClick();
     },
     Ilmoitettava::Peru, "Peruttu: etappeja jäljellä 1"},
    {"undo_to_the_departure",
     [](Ikkuna& t) {
       // Undo takes back the leg but not the departure, so the count reaches 0.
       t.EnterLeg({});
       t.s.PerunappiClick();
     },
     Ilmoitettava::Peru, "Peruttu: etappeja jäljellä 0"},
};

class Ilmoitukset : public ::testing::TestWithParam<Tapaus> {};

TEST_P(Ilmoitukset, KertovatMitaTehtiin) {
  Ikkuna t;
  GetParam().tee(t);
  // The last argument is empty because these sentences come from the window; the finishing test
  // below passes the status line there.
  EXPECT_EQ(Ilmoitus(GetParam().mika, t.v, ""), GetParam().odotettu);
}

INSTANTIATE_TEST_SUITE_P(Komennot, Ilmoitukset, ::testing::ValuesIn(kTapaukset),
                         [](const ::testing::TestParamInfo<Tapaus>& i) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique.
                           return std::string(i.param.nimi);
                         });

// Finishing announces the status line's new text, whatever it is.
TEST_F(SheetTest, LopetusIlmoittaaTilarivin) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  s.LaskenappiClick();
  s.LopetanappiClick();
  EXPECT_EQ(Ilmoitus(Ilmoitettava::Lopeta, v, v.status()), v.status());
  // Pins the actual text, as the comparison above would also hold if both sides were empty. With a
  // single leg, the overall distance is that leg's 10,0.
  EXPECT_EQ(v.status(), "Pistevälin 0 - 1  Pääsuunta = 0,0° Päämatka = 10,0 M");
}

}  // namespace
}  // namespace sheet::testing
