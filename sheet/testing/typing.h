// Test support: drives a sheet over an in-memory window as a navigator drives the window,
// typing each field and leaving it in tab order so that its exit check runs.
#pragma once

#include <string>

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

// Types the departure, leaving every field in turn, and clicks the accept button.
inline void TypeDeparture(MemoryView& v, Laskenta& s, const std::string& latas,
                          const std::string& latimin, const std::string& ns,
                          const std::string& lonas, const std::string& lonmin,
                          const std::string& ew) {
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
inline void TypeLeg(MemoryView& v, Laskenta& s, const Leg& l) {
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

}  // namespace sheet::testing
