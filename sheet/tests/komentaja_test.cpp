// The command runner: which commands it says can be given at each stage of a route, the one
// notice after each outermost command, and a leg entered through it as the window enters it.
#include "sheet/komentaja.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/tallenne.h"
#include "sheet/testing/typing.h"

namespace sheet::testing {
namespace {

// The in-memory window with the window's one reflex: a change of the first field's text
// runs its command at once, from inside whatever command wrote it.
class Ikkunana : public MemoryView {
 public:
  std::function<void()> muuttui;
  void setText(Field f, const std::string& teksti) override {
    const bool muutos = f == Field::Lahtolatias && text(f) != teksti;
    MemoryView::setText(f, teksti);
    if (muutos && muuttui) muuttui();
  }
};

// A runner over such a window, created as the window creates it, hearing its notices.
struct Ajo {
  Ajo() {
    nav::SetDecimalSeparator(',');
    v.muuttui = [this] { k.Aja(Toiminto::LahtolatiasChange); };
    k.Kuuntele([this](const Tiedote& t) {
      tiedotteet.push_back(t);
      kuultu = k.Kaytettavissa();
    });
    k.Luo();
  }

  // The departure typed and left field by field, then accepted.
  void Lahto() {
    v.setText(Field::Lahtolatias, "60");
    k.Aja(Toiminto::LahtolatiasExit);
    v.setText(Field::Lahtolatimin, "10,0");
    k.Aja(Toiminto::LahtolatiminExit);
    v.setText(Field::LatiBox, "N");
    v.setText(Field::Lahtolonas, "024");
    k.Aja(Toiminto::LahtolonasExit);
    v.setText(Field::Lahtolonmin, "50,0");
    k.Aja(Toiminto::LahtolonminExit);
    v.setText(Field::LongiBox, "E");
    k.Aja(Toiminto::OklahtoClick);
  }
  void Etappi(const std::string& aika, const std::string& matka, const std::string& ks) {
    k.AjaEtappi({{Field::Aikaruutu, aika}, {Field::Matkaruutu, matka}, {Field::Kompassiruutu, ks}});
  }
  void Laskettu() {
    Lahto();
    Etappi("0100", "10,0", "045");
    Etappi("0200", "12,5", "120");
    k.Aja(Toiminto::LaskenappiClick);
  }

  Ikkunana v;
  Laskenta s{v};
  Komentaja k{s, v};
  std::vector<Tiedote> tiedotteet;
  Kaytettavyys kuultu;  // as the last notice's listener read it
};

// The states as one text: the buttons and print (Okarvotnappi, Laskenappi, Perunappi,
// Lopetanappi, Tulostalaskenta1), then save, CSV, GPX, PDF and fix, then the plot.
std::string Tilat(const Kaytettavyys& k) {
  std::string s;
  for (bool b : k.komennot) s += b ? '1' : '0';
  s += ' ';
  for (bool b : {k.tallenna, k.csv, k.gpx, k.pdf, k.havainto}) s += b ? '1' : '0';
  s += ' ';
  s += k.reittikuva ? '1' : '0';
  return s;
}

struct Vaihe {
  const char* nimi;
  std::function<void(Ajo&)> tee;
  const char* tilat;  // Tilat() after it
};

void PrintTo(const Vaihe& v, std::ostream* os) {
  *os << v.nimi;
}

const Vaihe kVaiheet[] = {
    {"empty", [](Ajo&) {}, "00100 00000 1"},
    {"departure", [](Ajo& a) { a.Lahto(); }, "10100 11000 1"},
    {"legs",
     [](Ajo& a) {
       a.Lahto();
       a.Etappi("0100", "10,0", "045");
       a.Etappi("0200", "12,5", "120");
     },
     "11100 11000 1"},
    {"calculated", [](Ajo& a) { a.Laskettu(); }, "11110 11101 1"},
    {"finished",
     [](Ajo& a) {
       a.Laskettu();
       a.k.Aja(Toiminto::LopetanappiClick);
     },
     "11101 11111 1"},
    {"undone_after_finishing",
     [](Ajo& a) {
       a.Laskettu();
       a.k.Aja(Toiminto::LopetanappiClick);
       a.k.Aja(Toiminto::PerunappiClick);
     },
     "11100 11101 1"},
    {"undone_to_the_departure",
     [](Ajo& a) {
       a.Laskettu();
       a.k.Aja(Toiminto::PerunappiClick);
       a.k.Aja(Toiminto::PerunappiClick);
     },
     "11110 11000 1"},
    {"fix_kept",
     [](Ajo& a) {
       a.Laskettu();
       a.k.AjaHavainto({"1", "60", "18,0", "N", "025", "00,0", "E"});
     },
     "11110 11101 1"},
};

class KaytettavyysVaiheittain : public ::testing::TestWithParam<Vaihe> {};

TEST_P(KaytettavyysVaiheittain, EveryCommandsStateAndTheNoticeHeardIt) {
  Ajo a;
  GetParam().tee(a);
  EXPECT_EQ(Tilat(a.k.Kaytettavissa()), GetParam().tilat);
  // The listeners hear of a command once it has changed everything it changes.
  EXPECT_EQ(a.kuultu, a.k.Kaytettavissa());
}

INSTANTIATE_TEST_SUITE_P(Komentaja, KaytettavyysVaiheittain, ::testing::ValuesIn(kVaiheet),
                         [](const auto& i) { return std::string(i.param.nimi); });

enum class Virhe { Ei, Huomautus, EiKaytettavissa, Tallenne, Muu };

Virhe VirheOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const Huomautus&) {
    return Virhe::Huomautus;
  } catch (const KomentoEiKaytettavissa&) {
    return Virhe::EiKaytettavissa;
  } catch (const TallenneVirhe&) {
    return Virhe::Tallenne;
  } catch (const std::exception&) {
    return Virhe::Muu;
  }
  return Virhe::Ei;
}

// A calculation of one departure and one leg, as its file.
std::string Tallennettu() {
  Ajo toinen;
  toinen.Lahto();
  toinen.Etappi("0130", "08,0", "200");
  return KirjoitaTallenne(toinen.k.nauhuri().Tallenna());
}

struct Komento {
  const char* nimi;
  std::function<void(Ajo&)> valmistele;
  std::function<void(Ajo&)> aja;
  Virhe virhe;
  std::size_t kirjattuja;  // commands the record gains
  bool avattu;
};

void PrintTo(const Komento& k, std::ostream* os) {
  *os << k.nimi;
}

const Komento kKomennot[] = {
    {"one_command", [](Ajo&) {}, [](Ajo& a) { a.k.Aja(Toiminto::LahtolatiminExit); }, Virhe::Ei, 1,
     false},
    // The exit check writes "90", whose change runs the first field's command inside it.
    {"command_set_off_inside_another", [](Ajo& a) { a.v.setText(Field::Lahtolatias, "95"); },
     [](Ajo& a) { a.k.Aja(Toiminto::LahtolatiasExit); }, Virhe::Ei, 2, false},
    // "Anna aika!"
    {"failing_command", [](Ajo& a) { a.Lahto(); },
     [](Ajo& a) { a.k.Aja(Toiminto::OkarvotnappiEnter); }, Virhe::Huomautus, 1, false},
    {"command_not_available", [](Ajo&) {}, [](Ajo& a) { a.k.Aja(Toiminto::LaskenappiClick); },
     Virhe::EiKaytettavissa, 0, false},
    {"leg_as_the_window_enters_it", [](Ajo& a) { a.Lahto(); },
     [](Ajo& a) { a.Etappi("0100", "10,0", "045"); }, Virhe::Ei, 11, false},
    {"leg_with_a_field_outside_it", [](Ajo& a) { a.Lahto(); },
     [](Ajo& a) {
       a.k.AjaEtappi({{Field::Lahtolatias, "10"}});
     },
     Virhe::Muu, 0, false},
    {"fix", [](Ajo& a) { a.Laskettu(); },
     [](Ajo& a) {
       a.k.AjaHavainto({"2", "60", "20,0", "N", "025", "10,0", "E"});
     },
     Virhe::Ei, 1, false},
    {"fix_for_a_row_not_calculated", [](Ajo& a) { a.Laskettu(); },
     [](Ajo& a) {
       a.k.AjaHavainto({"7", "60", "20,0", "N", "025", "10,0", "E"});
     },
     Virhe::Muu, 1, false},
    // Opening writes the first field too: its change is part of the opening.
    {"opening", [](Ajo&) {}, [](Ajo& a) { a.k.Avaa(Tallennettu()); }, Virhe::Ei, 0, true},
    {"opening_a_damaged_file", [](Ajo& a) { a.Lahto(); },
     [](Ajo& a) { a.k.Avaa(TallenteenOtsake() + "roskaa\n"); }, Virhe::Tallenne, 0, false},
};

class Tiedotteet : public ::testing::TestWithParam<Komento> {};

TEST_P(Tiedotteet, OneNoticeAfterEachOutermostCommandFailedOrNot) {
  const Komento& c = GetParam();
  Ajo a;
  c.valmistele(a);
  const std::vector<Tapahtuma> ennen = a.k.nauhuri().tapahtumat();
  const std::size_t sukupolvi = a.k.nauhuri().Sukupolvi();
  a.tiedotteet.clear();

  EXPECT_EQ(VirheOf([&] { c.aja(a); }), c.virhe);

  ASSERT_EQ(a.tiedotteet.size(), 1u);
  EXPECT_EQ(a.tiedotteet[0].avattu, c.avattu);
  EXPECT_EQ(a.k.nauhuri().Sukupolvi() - sukupolvi, c.avattu ? 1u : 0u);
  const std::vector<Tapahtuma>& nyt = a.k.nauhuri().tapahtumat();
  if (!c.avattu) {
    ASSERT_EQ(nyt.size(), ennen.size() + c.kirjattuja);
    EXPECT_TRUE(std::equal(ennen.begin(), ennen.end(), nyt.begin()));
  }
  // The journal writes after a notice that says the record changed.
  EXPECT_EQ(a.tiedotteet[0].kirjattu, c.avattu || c.kirjattuja > 0);
  EXPECT_EQ(a.kuultu, a.k.Kaytettavissa());
}

INSTANTIATE_TEST_SUITE_P(Komentaja, Tiedotteet, ::testing::ValuesIn(kKomennot),
                         [](const auto& i) { return std::string(i.param.nimi); });

TEST(Komentaja, AnOpenedCalculationIsTheOneSaved) {
  Ajo a;
  a.Lahto();
  const std::string tallenne = Tallennettu();
  a.k.Avaa(tallenne);
  EXPECT_EQ(KirjoitaTallenne(a.k.nauhuri().Tallenna()), tallenne);
  EXPECT_EQ(Tilat(a.k.Kaytettavissa()), "11100 11000 1");
}

TEST(Komentaja, ALegEnteredThroughItIsTheLegTypedIntoTheWindow) {
  Ajo a;
  a.Lahto();
  a.k.AjaEtappi({{Field::Aikaruutu, "0130"},
                 {Field::Matkaruutu, "08,0"},
                 {Field::Kompassiruutu, "200"},
                 {Field::Eksymaruutu, "-3 "},
                 {Field::Erantoruutu, "+5 "},
                 {Field::Virsuruutu, "090"},
                 {Field::Virnoruutu, "1,5"}});
  a.k.Aja(Toiminto::LaskenappiClick);

  MemoryView v;
  Laskenta s{v};
  s.FormCreate();
  TypeDeparture(v, s, "60", "10,0", "N", "024", "50,0", "E");
  Leg l;
  l.aika = "0130";
  l.matka = "08,0";
  l.ks = "200";
  l.eksyma = "-3 ";
  l.eranto = "+5 ";
  l.vs = "090";
  l.vn = "1,5";
  TypeLeg(v, s, l);
  s.LaskenappiClick();

  EXPECT_EQ(a.v.rows(), v.rows());
  EXPECT_EQ(a.v.status(), v.status());
  for (int f = 0; f <= static_cast<int>(Field::Virnoruutu); ++f)
    EXPECT_EQ(a.v.text(static_cast<Field>(f)), v.text(static_cast<Field>(f))) << f;
}

TEST(Komentaja, AListenerTakenAwayHearsNoMoreEvenFromItsOwnNotice) {
  Ajo a;
  int kuuli = 0;
  std::size_t oma = 0;
  oma = a.k.Kuuntele([&](const Tiedote&) {
    ++kuuli;
    a.k.LopetaKuuntelu(oma);
  });
  a.k.Aja(Toiminto::LahtolatiminExit);
  a.k.Aja(Toiminto::LahtolonminExit);
  EXPECT_EQ(kuuli, 1);
  EXPECT_EQ(a.tiedotteet.size(), 3u);  // FormCreate's and the two commands'
}

}  // namespace
}  // namespace sheet::testing
