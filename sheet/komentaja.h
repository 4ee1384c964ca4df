// The command runner: the one way a command reaches the calculation sheet. The window's
// handlers, the fix window, opening a saved calculation (a file or the journal) and any
// other source of commands run them here: through the recorder, which this object owns,
// so that every command is recorded. After each outermost command, failed or refused ones
// too, and after every opening, the runner sends one notice to its listeners (the window's
// menus, the route plot, the journal); it also tells, in one place, which commands can be
// given now. Standard C++ only.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sheet/nauhuri.h"
#include "sheet/sheet.h"
#include "sheet/tallenne.h"
#include "sheet/view.h"

namespace sheet {

// Which commands can be given now, each as its menu item or button is enabled.
struct Kaytettavyys {
  // The sheet's own states, by Command: the four buttons and "Tulosta laskenta".
  std::array<bool, kKomennot> komennot{};
  bool tallenna = false;   // "Tallenna laskenta…": a departure has been accepted
  bool csv = false;        // "Vie taulukko (CSV)…": the leg table has a row
  bool gpx = false;        // "Vie reitti (GPX)…": the table has calculated rows
  bool pdf = false;        // "Tallenna tuloste PDF:ksi…": exactly when printing is on
  bool havainto = false;   // "Havaittu paikka…": the table has a calculated leg row
  bool reittikuva = true;  // "Reittikuva": the plot opens at every stage, empty or not

  bool komento(Command c) const { return komennot[static_cast<std::size_t>(c)]; }
  bool operator==(const Kaytettavyys&) const = default;
};

// The states of every command for the sheet and its record as they stand.
Kaytettavyys KaytettavyysNyt(const Laskenta& laskenta, const Nauhuri& nauhuri);

// The notice after an outermost command or an opening.
struct Tiedote {
  // The recorder recorded a command or replaced its record: the journal has something to
  // write. A command refused as unavailable records nothing.
  bool kirjattu = false;
  // A calculation was opened in place of the current one.
  bool avattu = false;
};

class Komentaja {
 public:
  // `nakyma` is the view of `laskenta`.
  Komentaja(Laskenta& laskenta, View& nakyma);
  Komentaja(const Komentaja&) = delete;
  Komentaja& operator=(const Komentaja&) = delete;

  // The window's creation (FormCreate), unrecorded: a replay always starts with it.
  void Luo();
  // Runs the sheet's command, recorded with the field texts it reads. A failure is recorded
  // and passed on; a command the window could not run now is neither run nor recorded and
  // throws KomentoEiKaytettavissa. A command run from inside another one (a text a command
  // writes sets off the first field's change) is part of it: one notice for both.
  void Aja(Toiminto t);
  // Keeps a fix (Laskenta::KirjaaHavainto), recorded with its texts, likewise.
  void AjaHavainto(const std::vector<std::string>& tekstit);
  // Takes a row's fix away (Laskenta::PoistaHavainto), recorded with the row's number,
  // likewise.
  void AjaHavainnonPoisto(const std::string& rivi);
  // A leg entered as the window takes it: the leg's fields, from the time to the current's
  // rate, left in tab order (each exit check runs), each first given its text when `tekstit`
  // has one; then the accept-leg button is reached and pressed. One notice for it all; the
  // first failure stops it and is passed on, what ran before stays done. A text for a field
  // outside the leg, or for the speed (which only the sheet writes), is refused with a
  // nav::Exception before anything runs (the notice still goes).
  void AjaEtappi(const std::vector<std::pair<Field, std::string>>& tekstit);
  // Opens a saved calculation in place of the current one (AvaaLaskenta): on TallenneVirhe
  // nothing is changed and the error is passed on, after the notice.
  void Avaa(std::string_view tavut, Lukutapa tapa = Lukutapa::Tallenne);

  Kaytettavyys Kaytettavissa() const { return KaytettavyysNyt(laskenta_, nauhuri_); }
  const Nauhuri& nauhuri() const { return nauhuri_; }
  const Laskenta& laskenta() const { return laskenta_; }

  // A listener hears every notice, in the order the listeners were added; it must not
  // throw. Gives a number by which it is taken away again.
  using Kuuntelija = std::function<void(const Tiedote&)>;
  std::size_t Kuuntele(Kuuntelija kuuntelija);
  void LopetaKuuntelu(std::size_t tunnus);

 private:
  // Runs `f` as one command: the notice goes out when the outermost one ends, however it
  // ends.
  template <typename F>
  void Kerroksena(F&& f);
  void Ilmoita();

  Laskenta& laskenta_;
  View& nakyma_;
  Nauhuri nauhuri_;
  int sisakkain_ = 0;  // commands running, one inside the other
  Tiedote tulossa_;    // what the notice at the end of the outermost command tells
  std::vector<Kuuntelija> kuuntelijat_;  // by number; a removed one left empty
};

// The command that checks the field when it is left ("AikaruutuExit" for Aikaruutu), if
// the field has one.
std::optional<Toiminto> Poistuminen(Field f);

}  // namespace sheet
