// A passage far beyond fifty legs is accepted, calculated, finished and undone like a
// short one.
#include <cmath>
#include <string>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

constexpr int kLegs = 1000;

class LongRoute : public SheetTest {
 protected:
  LongRoute() {
    // 1000 legs of 3 miles due north from the equator: 50 degrees in all.
    Depart("00", "00,0", "N", "020", "00,0", "E");
    EnterLeg({.aika = "0030", .matka = "03,0"});
    for (int i = 1; i < kLegs; ++i) s.OkarvotnappiClick();  // the fields keep the leg
  }
};

TEST_F(LongRoute, IsAcceptedCalculatedAndFinished) {
  ASSERT_EQ(v.rowCount(), kLegs + 1);
  EXPECT_EQ(s.Rivi(), kLegs);
  s.LaskenappiClick();
  for (int i = 1; i <= kLegs; ++i) {
    ASSERT_EQ(v.cell(12, i), std::to_string(i));
    ASSERT_EQ(Cells(i, 13, 15), (std::vector<std::string>{"0,0°", "3,0", "6,00"})) << "row " << i;
    ASSERT_GT(s.PisteLati(i), s.PisteLati(i - 1)) << "row " << i;
    ASSERT_EQ(s.PisteLongi(i), 20.0f);
  }
  EXPECT_NEAR(s.PisteLati(kLegs), 50.0, 1e-3);
  EXPECT_EQ(s.PisteLati(kLegs + 1), 0.0f);  // never written
  // Rounding over the legs leaves the end just short of 50 degrees; the minutes are
  // rounded by themselves.
  EXPECT_LT(s.PisteLati(kLegs), 50.0f);
  EXPECT_EQ(v.cell(10, kLegs), "N49°60,0'");
  s.LopetanappiClick();
  EXPECT_EQ(v.status(), "Pistevälin 0 - 1000  Pääsuunta = 0,0° Päämatka = 3000,0 M");
  EXPECT_TRUE(v.isEnabled(Command::Tulostalaskenta1));
}

TEST_F(LongRoute, IsUndoneToTheDeparture) {
  s.LaskenappiClick();
  const float lati700 = s.PisteLati(700);
  for (int i = kLegs; i > 700; --i) s.PerunappiClick();
  EXPECT_EQ(s.Rivi(), 700);
  EXPECT_EQ(s.arvot().PaikkaLati, lati700);
  for (int i = 700; i > 0; --i) s.PerunappiClick();
  EXPECT_EQ(v.rowCount(), 1);
  EXPECT_EQ(s.arvot().PaikkaLati, 0.0f);
  EXPECT_EQ(s.arvot().PaikkaLongi, 20.0f);
}

TEST_F(LongRoute, LegsPastFiftyStoreTheSameStepAsTheFirst) {
  // Every leg adds the same 0.05 degrees: the store grows without disturbing earlier
  // indices around the old end of 50 legs.
  s.LaskenappiClick();
  for (int i : {49, 50, 51, 52, 63, 64, 65, 128, 129}) {
    const double step = double{s.PisteLati(i)} - s.PisteLati(i - 1);
    EXPECT_NEAR(step, 0.05, 1e-5) << "leg " << i;
  }
}

}  // namespace
}  // namespace sheet::testing
