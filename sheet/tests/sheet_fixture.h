// A sheet over an in-memory window, created as the window creates it, with the typing
// and focus moves a navigator makes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"

namespace sheet::testing {

// A leg as typed into the leg fields.
struct Leg {
  std::string aika = "0100";
  std::string matka = "10,0";
  std::string ks = "0  ";
  std::string eksyma = "0  ";
  std::string eranto = "0  ";
  std::string sorto = "0  ";
  std::string vs = "0  ";
  std::string vn = "0,0";
};

class SheetTest : public ::testing::Test {
 protected:
  SheetTest() {
    nav::SetDecimalSeparator(',');
    s.FormCreate();
  }

  // Types the departure, leaving every field in turn, and clicks the accept button.
  void Depart(const std::string& latas, const std::string& latimin, const std::string& ns,
              const std::string& lonas, const std::string& lonmin, const std::string& ew) {
    v.setText(Field::Lahtolatias, latas);
    s.LahtolatiasChange();
    s.LahtolatiasExit();
    v.setText(Field::Lahtolatimin, latimin);
    s.LahtolatiminExit();
    v.setText(Field::LatiBox, ns);
    v.setText(Field::Lahtolonas, lonas);
    s.LahtolonasExit();
    v.setText(Field::Lahtolonmin, lonmin);
    s.LahtolonminExit();
    v.setText(Field::LongiBox, ew);
    s.OklahtoClick();
  }

  // Types a leg, leaving every field in tab order, and clicks the accept-leg button.
  void EnterLeg(const Leg& l) {
    v.setText(Field::Aikaruutu, l.aika);
    s.AikaruutuExit();
    v.setText(Field::Matkaruutu, l.matka);
    s.MatkaruutuExit();
    s.NopeusruutuExit();
    v.setText(Field::Kompassiruutu, l.ks);
    s.KompassiruutuExit();
    v.setText(Field::Eksymaruutu, l.eksyma);
    s.EksymaruutuExit();
    v.setText(Field::Erantoruutu, l.eranto);
    s.ErantoruutuExit();
    v.setText(Field::Sortoruutu, l.sorto);
    s.SortoruutuExit();
    v.setText(Field::Virsuruutu, l.vs);
    s.VirsuruutuExit();
    v.setText(Field::Virnoruutu, l.vn);
    s.VirnoruutuExit();
    s.OkarvotnappiEnter();
    s.OkarvotnappiClick();
  }

  // The texts of one table row, columns from..to.
  std::vector<std::string> Cells(int row, int from, int to) const {
    std::vector<std::string> out;
    for (int c = from; c <= to; ++c) out.push_back(v.cell(c, row));
    return out;
  }

  MemoryView v;
  Laskenta s{v};
};

// Runs f, expecting it to throw E with the given message.
template <typename E, typename F>
void ExpectThrows(F&& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "expected a failure: " << message;
  } catch (const E& e) {
    EXPECT_EQ(e.what(), message);
  } catch (const std::exception& e) {
    ADD_FAILURE() << "wrong kind of failure: " << e.what();
  }
}

}  // namespace sheet::testing
