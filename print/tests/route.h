// A calculation sheet over an in-memory window, driven as a navigator drives the window:
// departure, legs, calculate, finish.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/testing/typing.h"

namespace print::testing {

using Etappi = sheet::testing::Leg;

// Everything the window shows that the sheet can change.
struct Ikkuna {
  std::vector<std::string> texts;
  std::vector<int> tags;
  std::vector<bool> enabled;
  std::vector<sheet::MemoryView::Row> rows;
  std::string status;
  std::vector<float> arvot;  // Rivi, the overall results and the running position
  bool operator==(const Ikkuna&) const = default;
};

class Reitti {
 public:
  Reitti() {
    nav::SetDecimalSeparator(',');
    laskenta.FormCreate();
  }

  void Lahto(const std::string& latas, const std::string& latimin, const std::string& ns,
             const std::string& lonas, const std::string& lonmin, const std::string& ew) {
    sheet::testing::TypeDeparture(view, laskenta, latas, latimin, ns, lonas, lonmin, ew);
  }

  void Lisaa(const Etappi& e) { sheet::testing::TypeLeg(view, laskenta, e); }

  void LaskeJaLopeta() {
    laskenta.LaskenappiClick();
    laskenta.LopetanappiClick();
  }

  // A finished route of n legs from 60° N 25° E, with courses and currents that vary.
  void Valmis(int legs) {
    Lahto("60", "00,0", "N", "025", "00,0", "E");
    for (int i = 0; i < legs; ++i) {
      Etappi e;
      e.aika = i % 2 ? "0130" : "0045";
      e.matka = std::to_string(5 + i % 7) + ",5";
      e.ks = std::to_string(100 + (i * 37) % 250);
      e.eksyma = i % 3 ? "2  " : "-1 ";
      e.vs = std::to_string((i * 53) % 360);
      e.vn = "1,5";
      Lisaa(e);
    }
    LaskeJaLopeta();
  }

  Ikkuna Nakyma() const {
    Ikkuna k;
    for (int f = 0; f <= static_cast<int>(sheet::Field::Virnoruutu); ++f) {
      k.texts.push_back(view.text(static_cast<sheet::Field>(f)));
    }
    k.tags = {view.tag(sheet::Flag::Aikaruutu), view.tag(sheet::Flag::Matkaruutu)};
    for (int c = 0; c <= static_cast<int>(sheet::Command::Tulostalaskenta1); ++c) {
      k.enabled.push_back(view.isEnabled(static_cast<sheet::Command>(c)));
    }
    k.rows = view.rows();
    k.status = view.status();
    const sheet::Arvot& a = laskenta.arvot();
    k.arvot = {static_cast<float>(a.Rivi), laskenta.Paasuunta(), laskenta.LatiEro(),
               laskenta.Poikkeama(),       a.PaikkaLati,         a.PaikkaLongi};
    return k;
  }

  sheet::MemoryView view;
  sheet::Laskenta laskenta{view};
};

}  // namespace print::testing
