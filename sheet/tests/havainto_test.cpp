// Fixes on the sheet: typed with the departure's checks, kept with their row, the current
// they reveal, reckoned again from an earlier fix, undone with the row.
#include "sheet/havainto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

using Texts = std::vector<std::string>;

// The message a command fails with, or "" when it does not fail.
template <typename F>
std::string Failure(F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

struct CheckCase {
  const char* name;
  Texts form;           // the fix's texts, the row's number first
  std::size_t field;    // the field left (1..6)
  const char* failure;  // the message, "" when the field passes
};

// clang-format off
const CheckCase kChecks[] = {
  {"latitude_within", {"1", "60", "30,5", "N", "025", "00,0", "E"}, 1, ""},
  {"latitude_90_whole", {"1", "90", "00,0", "N", "025", "00,0", "E"}, 2, ""},
  {"latitude_degrees_over_90", {"1", "91", "  , ", "", "   ", "  , ", ""}, 1,
   "Havaitun paikan latitudin asteet: 0–90"},
  {"latitude_minutes_75", {"1", "60", "75,0", "", "   ", "  , ", ""}, 2,
   "Havaitun paikan latitudin minuutit: 0–59,9"},
  {"latitude_90_with_minutes", {"1", "90", "00,1", "N", "   ", "  , ", ""}, 2,
   "Havaitun paikan latitudi: enintään 90°00,0'"},
  {"latitude_90_typed_after_minutes", {"1", "90", "30,0", "N", "   ", "  , ", ""}, 1,
   "Havaitun paikan latitudi: enintään 90°00,0'"},
  {"longitude_degrees_over_180", {"1", "60", "00,0", "N", "181", "  , ", ""}, 4,
   "Havaitun paikan longitudin asteet: 0–180"},
  {"longitude_180_whole", {"1", "60", "00,0", "N", "180", "00,0", "W"}, 5, ""},
  {"longitude_180_with_minutes", {"1", "60", "00,0", "N", "180", "10,0", "W"}, 5,
   "Havaitun paikan longitudi: enintään 180°00,0'"},
  {"longitude_minutes_60", {"1", "60", "00,0", "N", "025", "60,0", "E"}, 5,
   "Havaitun paikan longitudin minuutit: 0–59,9"},
  {"minutes_59_9_pass", {"1", "60", "59,9", "N", "025", "59,9", "E"}, 5, ""},
  // Not typed yet: nothing to say, and nothing read as 0.
  {"untyped_minutes", {"1", "60", "  , ", "N", "025", "  , ", "E"}, 2, ""},
  {"minutes_do_not_read", {"1", "60", "5 , ", "N", "025", "00,0", "E"}, 2,
   "'5 , ' is not a valid floating point value"},
};
// clang-format on

void PrintTo(const CheckCase& c, std::ostream* os) {
  *os << c.name;
}

class FixFieldChecks : public ::testing::TestWithParam<CheckCase> {};

// A field out of range is refused with its name and range; nothing is ever changed.
TEST_P(FixFieldChecks, NameTheFieldAndItsRange) {
  nav::SetDecimalSeparator(',');
  const CheckCase& c = GetParam();
  const Texts before = c.form;
  EXPECT_EQ(Failure([&] { TarkistaHavaintokentta(c.form, c.field); }), c.failure);
  EXPECT_EQ(c.form, before);
  if (HavaintoValmis(c.form)) {
    EXPECT_EQ(Failure([&] { TarkistaHavainto(c.form); }), c.failure);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FixFieldChecks, ::testing::ValuesIn(kChecks),
                         [](const auto& info) { return std::string(info.param.name); });

// The form is complete only when every field is typed and both hemispheres picked.
TEST(FixForm, IsCompleteOnlyWhenEveryFieldIsTyped) {
  const struct {
    Texts form;
    bool complete;
  } cases[] = {
      {{"1", "60", "10,0", "N", "025", "00,0", "E"}, true},
      {{"1", "00", "00,0", "S", "000", "00,0", "W"}, true},
      {{"1", "  ", "  , ", "", "   ", "  , ", ""}, false},    // the window as it opens
      {{"1", "60", "10,0", "", "025", "00,0", "E"}, false},   // no latitude hemisphere
      {{"1", "60", "10,0", "N", "025", "00,0", ""}, false},   // no longitude hemisphere
      {{"1", "60", "  , ", "N", "025", "00,0", "E"}, false},  // letters leave blanks
      {{"1", "  ", "10,0", "N", "025", "00,0", "E"}, false},
      {{"1", "60", "10,0", "N", "   ", "00,0", "E"}, false},
      {{"1", "60", "10,0", "N", "025", "  , ", "E"}, false},
      {{"1", "6 ", "10,0", "N", "025", "5 , ", "E"}, true},  // typed; read when checked
  };
  for (const auto& c : cases) EXPECT_EQ(HavaintoValmis(c.form), c.complete) << c.form[1];
}

// A kept fix shown again gives the same fix back, a minute rounding to 60 carried over.
TEST(FixTexts, GiveTheKeptFixBack) {
  nav::SetDecimalSeparator(',');
  const Texts typed[] = {{"1", "60", "12,0", "N", "025", "04,0", "E"},
                         {"3", "00", "00,0", "N", "000", "00,0", "E"},
                         {"12", "89", "59,9", "S", "179", "59,9", "W"},
                         {"2", "05", "00,1", "S", "007", "30,5", "E"},
                         {"4", "90", "00,0", "N", "180", "00,0", "W"}};
  for (const Texts& t : typed) {
    Havainto h = HavaintoPaikka(t);
    h.Rivi = std::stoi(t[0]);
    EXPECT_EQ(HavainnonTekstit(h), t);
  }
  EXPECT_EQ(HavainnonTekstit(Havainto{1, 59.99999f, -0.5f}),
            (Texts{"1", "60", "00,0", "N", "000", "30,0", "W"}));
}

TEST(FixPosition, IsFormedAsTheDepartureIs) {
  nav::SetDecimalSeparator(',');
  const Havainto h = HavaintoPaikka({"1", "60", "30,5", "S", "025", "10,0", "W"});
  EXPECT_EQ(h.Lati, -60.508335f);
  EXPECT_EQ(h.Longi, -25.166666f);
  // Lists left empty mean north and east, as for the departure.
  const Havainto ne = HavaintoPaikka({"1", "60", "30,5", "", "025", "10,0", ""});
  EXPECT_EQ(ne.Lati, 60.508335f);
  EXPECT_EQ(ne.Longi, 25.166666f);
}

// Departure 60° N 25° E, then legs due north, 10 miles an hour, no current.
class Fixes : public SheetTest {
 protected:
  void Route(int legs) {
    Depart("60", "00,0", "N", "025", "00,0", "E");
    for (int i = 0; i < legs; ++i) EnterLeg({.aika = "0100", .matka = "10,0"});
    s.LaskenappiClick();
  }
  static Texts Fix(const char* row, const char* latias, const char* latimin,
                   const char* lonas = "025", const char* lonmin = "00,0") {
    return {row, latias, latimin, "N", lonas, lonmin, "E"};
  }
};

TEST_F(Fixes, RevealTheCurrentSinceTheDeparture) {
  Route(1);
  // Estimated N60°10,0'; observed 2' further north an hour after the departure.
  const Havainto h = HavaintoPaikka(Fix("1", "60", "12,0"));
  const Virtalaskelma lk = s.LaskeVirta(1, h.Lati, h.Longi);
  EXPECT_FALSE(lk.AlkuHavainto);
  EXPECT_EQ(lk.ArvioLati, s.PisteLati(1));
  EXPECT_EQ(lk.ArvioLongi, s.PisteLongi(1));
  const VirtaTekstit t = VirranTekstit(lk);
  EXPECT_EQ(t.ArvioLati + " " + t.ArvioLongi, "N60°10,0' E25°0,0'");
  EXPECT_EQ(t.HavaittuLati + " " + t.HavaittuLongi, "N60°12,0' E25°0,0'");
  EXPECT_EQ(t.Suunta, "0,0°");
  EXPECT_EQ(t.Matka, "2,0");
  EXPECT_EQ(t.Aika, "1,00");
  EXPECT_EQ(t.AikaLahdosta, "1,00");
  EXPECT_EQ(t.Alku, "lähtö");
  EXPECT_EQ(t.Havainnosta, "");
  EXPECT_EQ(t.VS, "0,0°");
  EXPECT_EQ(t.VN, "2,0");
  const auto kentat = VirtaKenttiin(lk.Virta);
  ASSERT_TRUE(kentat);
  EXPECT_EQ(kentat->Virsuruutu, "000");
  EXPECT_EQ(kentat->Virnoruutu, "2,0");
}

TEST_F(Fixes, AfterAFixTheEstimateRunsFromIt) {
  Route(2);
  s.KirjaaHavainto(Fix("1", "60", "12,0"));  // 2' north of N60°10,0'
  // Row 2 reckoned from the fix: N60°22,0'. The table's N60°20,0' would make 4 miles.
  const Havainto h = HavaintoPaikka(Fix("2", "60", "24,0"));
  const Virtalaskelma lk = s.LaskeVirta(2, h.Lati, h.Longi);
  EXPECT_TRUE(lk.AlkuHavainto);
  EXPECT_EQ(lk.Alku, 1);
  const VirtaTekstit t = VirranTekstit(lk);
  EXPECT_EQ(t.ArvioLati, "N60°22,0'");
  EXPECT_EQ(t.Matka, "2,0");
  EXPECT_EQ(t.Aika, "1,00");
  EXPECT_EQ(t.AikaLahdosta, "2,00");
  EXPECT_EQ(t.Alku, "rivin 1 havainto");
  EXPECT_EQ(t.Havainnosta, "rivin 1 havainnosta");
  EXPECT_EQ(t.VN, "2,0");
  // A fix of the same row is not an earlier fix: row 1 again still runs from the departure.
  EXPECT_FALSE(s.LaskeVirta(1, h.Lati, h.Longi).AlkuHavainto);
}

TEST_F(Fixes, AtTheEstimateThereIsNoCurrent) {
  Route(1);
  const Virtalaskelma lk = s.LaskeVirta(1, s.PisteLati(1), s.PisteLongi(1));
  EXPECT_TRUE(lk.Virta.Paikallaan());
  const VirtaTekstit t = VirranTekstit(lk);
  EXPECT_EQ(t.Matka, "0,0");
  EXPECT_EQ(t.Suunta, "");
  EXPECT_EQ(t.VN, "0,0");
  const auto kentat = VirtaKenttiin(lk.Virta);
  ASSERT_TRUE(kentat);
  EXPECT_EQ(kentat->Virsuruutu + kentat->Virnoruutu, "0000,0");
}

TEST(FixCurrentFields, OnlyARateTheFieldHolds) {
  nav::SetDecimalSeparator(',');
  nav::HavaittuVirta v;
  v.Nopeus = true;
  v.Matka = 1;
  v.VS = 359.6f;
  v.VN = 9.94f;
  ASSERT_TRUE(VirtaKenttiin(v));
  EXPECT_EQ(VirtaKenttiin(v)->Virsuruutu, "360");
  EXPECT_EQ(VirtaKenttiin(v)->Virnoruutu, "9,9");
  v.VS = 5.4f;
  EXPECT_EQ(VirtaKenttiin(v)->Virsuruutu, "005");
  v.VN = 9.96f;  // shows 10,0: more than the field holds
  EXPECT_FALSE(VirtaKenttiin(v));
  v.VN = 1;
  v.Nopeus = false;  // no time run
  EXPECT_FALSE(VirtaKenttiin(v));
  // Under another separator the field still gets its comma.
  nav::SetDecimalSeparator('.');
  v.Nopeus = true;
  v.VN = 1.25f;
  EXPECT_EQ(VirtaKenttiin(v)->Virnoruutu, "1,3");
  nav::SetDecimalSeparator(',');
}

TEST_F(Fixes, KeptOncePerRowAndUndoneWithTheirRow) {
  Route(3);
  s.KirjaaHavainto(Fix("2", "60", "25,0"));
  s.KirjaaHavainto(Fix("1", "60", "11,0"));
  s.KirjaaHavainto(Fix("1", "60", "12,0"));  // replaces the first fix of row 1
  s.KirjaaHavainto(Fix("3", "60", "33,0"));
  ASSERT_EQ(s.Havainnot().size(), 3u);
  EXPECT_EQ(s.Havainnot()[0].Rivi, 1);
  EXPECT_EQ(s.Havainnot()[0].Lati, HavaintoPaikka(Fix("1", "60", "12,0")).Lati);
  EXPECT_EQ(s.Havainnot()[1].Rivi, 2);
  EXPECT_EQ(s.Havainnot()[2].Rivi, 3);

  s.PerunappiClick();
  ASSERT_EQ(s.Havainnot().size(), 2u);
  EXPECT_EQ(s.Havainnot().back().Rivi, 2);
  // The row accepted again is not calculated: no fix for it until the next run.
  EnterLeg({.aika = "0100", .matka = "10,0"});
  EXPECT_EQ(Failure([&] { s.KirjaaHavainto(Fix("3", "60", "33,0")); }),
            "Rivillä 3 ei ole laskettua paikkaa.");
  s.PerunappiClick();
  s.PerunappiClick();
  s.PerunappiClick();
  EXPECT_TRUE(s.Havainnot().empty());
}

// Whether the fix command has a row to offer, at each stage of a route.
TEST_F(Fixes, ARowIsOfferedOnlyOnceCalculated) {
  const auto tarjolla = [&] {
    EXPECT_EQ(s.HavaintoRiviOn(), !s.HavaintoRivit().empty());
    return s.HavaintoRiviOn();
  };
  EXPECT_FALSE(tarjolla());  // nothing entered
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  EnterLeg({.aika = "0100", .matka = "10,0"});
  EXPECT_FALSE(tarjolla());  // legs accepted, none calculated
  s.LaskenappiClick();
  EXPECT_TRUE(tarjolla());
  EnterLeg({.aika = "0100", .matka = "10,0"});
  EXPECT_TRUE(tarjolla());  // a leg more, not calculated
  s.PerunappiClick();
  s.PerunappiClick();
  EXPECT_TRUE(tarjolla());
  s.PerunappiClick();
  EXPECT_FALSE(tarjolla());  // every leg undone
}

TEST_F(Fixes, RefusedWithTheNamedErrors) {
  Route(1);
  EXPECT_EQ(Failure([&] { s.KirjaaHavainto(Fix("1", "60", "5 , ")); }),
            "'5 , ' is not a valid floating point value");
  EXPECT_EQ(Failure([&] { s.KirjaaHavainto(Fix("0", "60", "10,0")); }),
            "Rivillä 0 ei ole laskettua paikkaa.");
  EXPECT_EQ(Failure([&] { s.KirjaaHavainto(Fix("2", "60", "10,0")); }),
            "Rivillä 2 ei ole laskettua paikkaa.");
  EXPECT_EQ(Failure([&] { s.KirjaaHavainto({"1", "60"}); }), "Havainnon tekstit eivät kelpaa.");
  EXPECT_EQ(Failure([&] { (void)s.LaskeVirta(2, 60, 25); }), "Rivillä 2 ei ole laskettua paikkaa.");
  EXPECT_TRUE(s.Havainnot().empty());
}

}  // namespace
}  // namespace sheet::testing
