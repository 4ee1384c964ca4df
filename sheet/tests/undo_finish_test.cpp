/*
 * Runs the sheet through its click handlers and checks what finishing and undoing leave behind. A
 * test usually enters a departure as row 0, adds legs as further rows, runs the calculation, then
 * finishes or undoes. The results are read from the view `v` (status text, cells, enabled
 * commands) and from the sheet `s` (stored positions and the last interval). The calculation has
 * to come before the finish for leg positions to exist.
 */
#include <string>
#include <vector>

#include "sheet_fixture.h"

namespace sheet::testing {
namespace {

using Texts = std::vector<std::string>;

TEST_F(SheetTest, FinishShowsTheOverallCourseAndDistance) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  s.LaskenappiClick();
  s.LopetanappiClick();
  EXPECT_EQ(v.status(), "Pistevälin 0 - 1  Pääsuunta = 0,0° Päämatka = 10,0 M");
  EXPECT_EQ(s.Paasuunta(), 0.0f);
  // Ten miles north is 10/60 of a degree, so row 1 lies at about 60,1667 and the difference is
  // measured from the departure's 60.
  EXPECT_EQ(s.LatiEro(), s.PisteLati(1) - 60.0f);
  EXPECT_EQ(s.Poikkeama(), 0.0f);
}

TEST_F(SheetTest, FinishOnTheDepartureAlone) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  s.LaskenappiClick();
  s.LopetanappiClick();
  // Both ends are the departure here, so the distance is 0 and the course, having no direction to
  // follow, reads 90,0°.
  EXPECT_EQ(v.status(), "Pistevälin 0 - 0  Pääsuunta = 90,0° Päämatka = 0,0 M");
}

TEST_F(SheetTest, FinishMeasuresFromTheDepartureToTheLastRow) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0", .ks = "045", .vs = "135", .vn = "2,0"});
  EnterLeg({.aika = "0100", .matka = "10,0", .ks = "180"});
  s.LaskenappiClick();
  s.LopetanappiClick();
  // Legs of the run leave the last interval; finish replaces it with the overall one.
  const Arvot& a = s.arvot();
  EXPECT_EQ(a.Pv.MistaLati, 60.0f);
  EXPECT_EQ(a.Pv.MistaLongi, 25.0f);
  EXPECT_EQ(a.Pv.MihinLati, s.PisteLati(2));
  EXPECT_EQ(a.Pv.MihinLongi, s.PisteLongi(2));
  // Only the start and the end of the text are fixed; the figures between them depend on the
  // current of the first leg.
  EXPECT_EQ(v.status().rfind("Pistevälin 0 - 2  Pääsuunta = ", 0), 0u);
  EXPECT_EQ(v.status().substr(v.status().size() - 2), " M");
}

TEST_F(SheetTest, UndoTwiceAfterThreeLegs) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  EnterLeg({.aika = "0100", .matka = "10,0", .ks = "090"});
  EnterLeg({.aika = "0100", .matka = "10,0", .ks = "180"});
  s.LaskenappiClick();
  s.LopetanappiClick();
  // Taken before the undo, so that the later comparison shows row 1 keeps its calculated cells.
  const auto row1 = Cells(1, 0, 15);
  s.PerunappiClick();
  s.PerunappiClick();
  // The departure and three legs make four rows; two undos leave rows 0 and 1.
  EXPECT_EQ(v.rowCount(), 2);
  EXPECT_EQ(s.Rivi(), 1);
  EXPECT_EQ(v.status(), "");
  EXPECT_EQ(Cells(1, 0, 15), row1);
  EXPECT_EQ(s.arvot().PaikkaLati, s.PisteLati(1));
  EXPECT_EQ(s.arvot().PaikkaLongi, s.PisteLongi(1));
  // 60 + 10/60 as the nearest float, compared exactly.
  EXPECT_EQ(s.arvot().PaikkaLati, 60.166668f);
  // Finish stays off after finishing; print is off after undo.
  EXPECT_FALSE(v.isEnabled(Command::Lopetanappi));
  EXPECT_FALSE(v.isEnabled(Command::Tulostalaskenta1));
  // Rows taken back come back empty when the table grows again.
  v.setRowCount(4);
  EXPECT_EQ(Cells(2, 0, 15), Texts(16, ""));
  EXPECT_EQ(Cells(3, 0, 15), Texts(16, ""));
}

TEST_F(SheetTest, UndoAfterACalculationKeepsFinishOnForTheNewLastRow) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg({.aika = "0100", .matka = "10,0"});
  EnterLeg({.aika = "0100", .matka = "10,0"});
  s.LaskenappiClick();
  s.PerunappiClick();
  EXPECT_TRUE(v.isEnabled(Command::Lopetanappi));
  s.LopetanappiClick();
  EXPECT_EQ(v.status(), "Pistevälin 0 - 1  Pääsuunta = 0,0° Päämatka = 10,0 M");
}

TEST_F(SheetTest, UndoOfLegsNeverCalculatedReadsZeroPositions) {
  Depart("60", "00,0", "N", "025", "00,0", "E");
  EnterLeg(Leg{});
  EnterLeg(Leg{});
  EnterLeg(Leg{});
  s.PerunappiClick();
  EXPECT_EQ(s.Rivi(), 2);
  // Row 2 has no calculated position, so the current position becomes 0 and not the departure's 60
  // and 25.
  EXPECT_EQ(s.arvot().PaikkaLati, 0.0f);
  EXPECT_EQ(s.arvot().PaikkaLongi, 0.0f);
}

TEST_F(SheetTest, UndoOnOneRowEmptiesItAndKeepsIt) {
  Depart("60", "30,5", "S", "025", "10,0", "E");
  s.LopetanappiClick();
  s.PerunappiClick();
  // The table never shrinks below the departure row here: undo clears its cells instead of
  // removing it.
  EXPECT_EQ(v.rowCount(), 1);
  EXPECT_EQ(s.Rivi(), 0);
  EXPECT_EQ(Cells(0, 0, 15), Texts(16, ""));
  EXPECT_EQ(v.status(), "");
  EXPECT_EQ(s.arvot().PaikkaLati, s.arvot().LahtoLati);
  EXPECT_EQ(s.PisteLati(0), s.arvot().LahtoLati);
  // The departure is still held: a run shows it again, without the row number.
  s.LaskenappiClick();
  EXPECT_EQ(Cells(0, 10, 12), (Texts{"S60°30,5'", "E25°10,0'", ""}));
}

TEST_F(SheetTest, UndoAtStartSwitchesAcceptAndCalculateOn) {
  s.PerunappiClick();
  EXPECT_TRUE(v.isEnabled(Command::Okarvotnappi));
  EXPECT_TRUE(v.isEnabled(Command::Laskenappi));
  EXPECT_EQ(s.PisteLati(0), 0.0f);
  s.LaskenappiClick();
  EXPECT_EQ(Cells(0, 10, 11), (Texts{"N0°0,0'", "E0°0,0'"}));
}

TEST_F(SheetTest, UndoLeavesTheLegFields) {
  EnterLeg({.aika = "0130", .matka = "12,0", .ks = "350"});
  s.PerunappiClick();
  EXPECT_EQ(v.text(Field::Aikaruutu), "0130");
  EXPECT_EQ(v.text(Field::Kompassiruutu), "350");
  // The speed was worked out from the leg, 12,0 miles in 1 h 30 min, and survives the undo with
  // the typed fields.
  EXPECT_EQ(v.text(Field::Nopeusruutu), "8,0");
}

}  // namespace
}  // namespace sheet::testing
