// Test support: random sessions run through the recorder as a navigator might run them in
// the window: texts typed into fields (mostly sensible, sometimes with blanks a number
// cannot have), fields left in and out of order, departures, legs, calculations, undos and
// finishes, now and then under another decimal separator; failures included.
#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "nav/nav.h"
#include "sheet/memory_view.h"
#include "sheet/nauhuri.h"
#include "sheet/sheet.h"
#include "sheet/testing/arvot.h"

namespace sheet::testing {

// A sheet over an in-memory window with its recorder, created as the window creates it.
struct Nauhoitettu {
  MemoryView v;
  Laskenta s{v};
  Nauhuri n{s};
  Nauhoitettu() { s.FormCreate(); }

  // Runs a command as the window does: a failure is shown, not passed on.
  bool Aja(Toiminto t) {
    try {
      n.Aja(t);
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }
};

class Satunnainen {
 public:
  explicit Satunnainen(unsigned siemen) : g_(siemen) {}

  int Luku(int alku, int loppu) { return std::uniform_int_distribution<int>(alku, loppu)(g_); }
  bool Joskus(int prosenttia) { return Luku(0, 99) < prosenttia; }

  // A text the field can hold, in the shape of its mask.
  std::string Teksti(Field f) {
    auto numero = [&] { return static_cast<char>('0' + Luku(0, 9)); };
    // Now and then a blank in a digit's place.
    auto paikka = [&] { return Joskus(3) ? ' ' : numero(); };
    switch (f) {
      case Field::LatiBox: {
        const char* k[] = {"", "N", "S", "S"};
        return k[Luku(0, 3)];
      }
      case Field::LongiBox: {
        const char* k[] = {"", "E", "W", "W"};
        return k[Luku(0, 3)];
      }
      case Field::Lahtolatias:
        return {paikka(), paikka()};
      case Field::Lahtolonas:
      case Field::Kompassiruutu:
      case Field::Virsuruutu:
        if (Joskus(30)) return std::string(1, numero()) + "  ";
        return {paikka(), paikka(), paikka()};
      case Field::Lahtolatimin:
      case Field::Lahtolonmin:
      case Field::Matkaruutu:
        return {paikka(), paikka(), ',', paikka()};
      case Field::Virnoruutu:
        return {paikka(), ',', paikka()};
      case Field::Eksymaruutu:
      case Field::Erantoruutu:
      case Field::Sortoruutu: {
        const char merkki[] = {'-', '+', ' ', '1', '0'};
        std::string t{merkki[Luku(0, 4)], paikka(), paikka()};
        if (Joskus(40)) t = std::string(1, numero()) + "  ";
        return t;
      }
      case Field::Aikaruutu: {
        if (Joskus(5)) return Joskus(50) ? "" : "01";
        std::string t{static_cast<char>('0' + Luku(0, 1)), numero(),
                      static_cast<char>('0' + Luku(0, 5)), numero()};
        if (Joskus(3)) t[static_cast<std::size_t>(Luku(0, 2))] = ' ';
        return t;
      }
      default:
        return "";
    }
  }

  // Types a text into the field and leaves it, running its exit check.
  void Kirjoita(Nauhoitettu& w, Field f) {
    w.v.setText(f, Teksti(f));
    if (f == Field::Lahtolatias) w.Aja(Toiminto::LahtolatiasChange);
    if (const auto t = Poistuminen(f)) w.Aja(*t);
  }

  static std::optional<Toiminto> Poistuminen(Field f) {
    switch (f) {
      case Field::Lahtolatias:
        return Toiminto::LahtolatiasExit;
      case Field::Lahtolatimin:
        return Toiminto::LahtolatiminExit;
      case Field::Lahtolonas:
        return Toiminto::LahtolonasExit;
      case Field::Lahtolonmin:
        return Toiminto::LahtolonminExit;
      case Field::Aikaruutu:
        return Toiminto::AikaruutuExit;
      case Field::Matkaruutu:
        return Toiminto::MatkaruutuExit;
      case Field::Nopeusruutu:
        return Toiminto::NopeusruutuExit;
      case Field::Kompassiruutu:
        return Toiminto::KompassiruutuExit;
      case Field::Eksymaruutu:
        return Toiminto::EksymaruutuExit;
      case Field::Erantoruutu:
        return Toiminto::ErantoruutuExit;
      case Field::Sortoruutu:
        return Toiminto::SortoruutuExit;
      case Field::Virsuruutu:
        return Toiminto::VirsuruutuExit;
      case Field::Virnoruutu:
        return Toiminto::VirnoruutuExit;
      default:
        return std::nullopt;
    }
  }

  // A whole leg typed field by field in tab order and accepted.
  void Etappi(Nauhoitettu& w) {
    for (int f = static_cast<int>(Field::Aikaruutu); f <= static_cast<int>(Field::Virnoruutu);
         ++f) {
      const auto kentta = static_cast<Field>(f);
      if (kentta == Field::Nopeusruutu) {
        w.Aja(Toiminto::NopeusruutuExit);
      } else if (Joskus(60)) {
        Kirjoita(w, kentta);
      } else {
        w.Aja(*Poistuminen(kentta));  // left as it was
      }
    }
    if (w.Aja(Toiminto::OkarvotnappiEnter) || Joskus(50)) w.Aja(Toiminto::OkarvotnappiClick);
  }

  void Lahto(Nauhoitettu& w) {
    for (Field f : {Field::Lahtolatias, Field::Lahtolatimin, Field::LatiBox, Field::Lahtolonas,
                    Field::Lahtolonmin, Field::LongiBox}) {
      if (Joskus(80)) Kirjoita(w, f);
    }
    w.Aja(Toiminto::OklahtoClick);
  }

  // One random step of a session.
  void Askel(Nauhoitettu& w) {
    const int k = Luku(0, 99);
    if (k < 5) {
      Lahto(w);
    } else if (k < 55) {
      Etappi(w);
    } else if (k < 60) {
      // A leg accepted again with the fields as they are (the button kept the focus).
      w.Aja(Toiminto::OkarvotnappiClick);
    } else if (k < 70) {
      w.Aja(Toiminto::LaskenappiClick);
    } else if (k < 76) {
      w.Aja(Toiminto::PerunappiClick);
    } else if (k < 82) {
      w.Aja(Toiminto::LopetanappiClick);
    } else if (k < 97) {
      // A field typed into, and left or not.
      const auto f = static_cast<Field>(Luku(0, static_cast<int>(Field::Virnoruutu)));
      if (f == Field::Nopeusruutu) return;
      if (Joskus(70)) {
        Kirjoita(w, f);
      } else {
        w.v.setText(f, Teksti(f));
        if (f == Field::Lahtolatias) w.Aja(Toiminto::LahtolatiasChange);
      }
    } else {
      nav::SetDecimalSeparator(Joskus(80) ? ',' : '.');
    }
  }

  // A session of the given number of steps, after a departure. Ends with the comma.
  void Istunto(Nauhoitettu& w, int askeleet) {
    nav::SetDecimalSeparator(',');
    Lahto(w);
    for (int i = 0; i < askeleet; ++i) Askel(w);
    nav::SetDecimalSeparator(',');
  }

 private:
  std::mt19937 g_;
};

// Everything a sheet and its window hold, for comparing two of them bit for bit.
struct Tila {
  std::vector<std::string> tekstit;
  std::vector<int> tagit;
  std::vector<bool> kaytossa;
  std::vector<MemoryView::Row> rivit;
  std::string tilarivi;
  std::vector<std::uint32_t> arvot;      // every working value's bits
  std::vector<std::uint32_t> reitti;     // the route store's bits
  std::vector<std::uint32_t> havainnot;  // every fix kept: its row, its position's bits, its choice
  bool operator==(const Tila&) const = default;
};

inline Tila TilaOf(const MemoryView& v, const Laskenta& s) {
  Tila t;
  for (int f = 0; f <= static_cast<int>(Field::Virnoruutu); ++f)
    t.tekstit.push_back(v.text(static_cast<Field>(f)));
  t.tagit = {v.tag(Flag::Aikaruutu), v.tag(Flag::Matkaruutu)};
  for (int c = 0; c <= static_cast<int>(Command::Tulostalaskenta1); ++c)
    t.kaytossa.push_back(v.isEnabled(static_cast<Command>(c)));
  t.rivit = v.rows();
  t.tilarivi = v.status();
  for (float x : KaikkiArvot(s.arvot())) t.arvot.push_back(std::bit_cast<std::uint32_t>(x));
  t.arvot.push_back(static_cast<std::uint32_t>(s.arvot().Rivi));
  // The store as far as any row of these sessions may have reached.
  for (int i = 0; i < v.rowCount() + 1100; ++i) {
    t.reitti.push_back(std::bit_cast<std::uint32_t>(s.PisteLati(i)));
    t.reitti.push_back(std::bit_cast<std::uint32_t>(s.PisteLongi(i)));
  }
  for (const Havainto& h : s.Havainnot()) {
    t.havainnot.push_back(static_cast<std::uint32_t>(h.Rivi));
    t.havainnot.push_back(std::bit_cast<std::uint32_t>(h.Lati));
    t.havainnot.push_back(std::bit_cast<std::uint32_t>(h.Longi));
    t.havainnot.push_back(h.Jatka ? 1u : 0u);
  }
  return t;
}

}  // namespace sheet::testing
