// The session recorder: every command of the sheet that ran, in order, with the texts of
// the fields it read and the decimal separator it read them with, and whether it failed.
// Replaying such a record on a fresh sheet runs the same commands on the same texts, so it
// rebuilds the calculation bit for bit, failures and what they left behind included.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/view.h"

namespace sheet {

// The commands of the sheet that a session runs after the window's creation.
enum class Toiminto {
  LahtolatiasChange,
  LahtolatiasExit,
  LahtolatiminExit,
  LahtolonasExit,
  LahtolonminExit,
  OklahtoClick,
  AikaruutuExit,
  MatkaruutuExit,
  NopeusruutuExit,
  KompassiruutuExit,
  EksymaruutuExit,
  ErantoruutuExit,
  SortoruutuExit,
  VirsuruutuExit,
  VirnoruutuExit,
  OkarvotnappiEnter,
  OkarvotnappiClick,
  LaskenappiClick,
  PerunappiClick,
  LopetanappiClick,
  // A fix kept from the fix window (Laskenta::KirjaaHavainto). It reads no field of the
  // main window: its texts are the fix's own (havainto.h), and it runs only through
  // Nauhuri::AjaHavainto and Toista.
  HavaittuPaikka,
};
// The commands that read their texts from the main window's fields (all but HavaittuPaikka).
inline constexpr int kToiminnot = static_cast<int>(Toiminto::LopetanappiClick) + 1;

// The command's name, as the window's handler is named ("OklahtoClick").
const char* ToiminnonNimi(Toiminto t);
// The command named so, if any.
std::optional<Toiminto> ToimintoNimelta(std::string_view nimi);
// The fields whose texts the command reads, in the order the record keeps them.
std::vector<Field> LuettavatKentat(Toiminto t);
// Runs the command on the sheet (not HavaittuPaikka, whose texts are its own).
void Suorita(Laskenta& laskenta, Toiminto t);
// The command that the member function is, if it is one of the recorded ones.
std::optional<Toiminto> ToimintoKomennolle(void (Laskenta::*komento)());

// The name of a field as the window's control is named ("Aikaruutu").
const char* KentanNimi(Field f);
std::optional<Field> KenttaNimelta(std::string_view nimi);
// Whether a field can hold the text: the shape of its edit mask (digits, blanks, signs
// and the literal comma in their places) or, for the hemisphere lists, one of the items or
// nothing. The speed field is written only by the sheet and is never restored.
bool KenttaHyvaksyy(Field f, std::string_view teksti);
// The fields whose texts a record keeps from the moment of saving: all but the speed field.
std::vector<Field> TallennettavatKentat();

// One command that ran.
struct Tapahtuma {
  Toiminto toiminto{};
  char erotin = ',';  // the decimal separator in effect
  // Texts of LuettavatKentat(toiminto), in that order; for HavaittuPaikka the fix's texts.
  std::vector<std::string> tekstit;
  std::optional<std::string> virhe;  // the failure's message, when it failed
  bool operator==(const Tapahtuma&) const = default;
};

// A saved calculation: the commands that built it and the texts left in the fields.
struct Tallenne {
  std::vector<Tapahtuma> tapahtumat;
  std::vector<std::pair<Field, std::string>> kentat;  // TallennettavatKentat(), in order
  // Where each command stands in the file it was read from (line numbers; empty when the
  // record did not come from a file). Used only to name the place of a fault.
  std::vector<int> rivit;
  std::vector<int> kenttarivit;  // likewise for the field texts
  bool operator==(const Tallenne& o) const {
    return tapahtumat == o.tapahtumat && kentat == o.kentat;
  }
};

// Records the commands run through it. The window runs every handler of the sheet through
// Aja, so the record holds the session since the window was created or a calculation was
// opened.
class Nauhuri {
 public:
  explicit Nauhuri(Laskenta& laskenta) : laskenta_(laskenta) {}

  // Runs the command, recording it with the texts it reads; a failure is recorded and then
  // passed on. FormCreate runs unrecorded: a replay always starts with it.
  void Aja(Toiminto t);
  void Aja(void (Laskenta::*komento)());
  // Keeps a fix (Laskenta::KirjaaHavainto), recorded with its texts.
  void AjaHavainto(const std::vector<std::string>& tekstit);

  // The record as it stands, with the texts the fields hold now.
  Tallenne Tallenna() const;
  // Continues from an opened calculation's record.
  void Jatka(std::vector<Tapahtuma> tapahtumat);

  const std::vector<Tapahtuma>& tapahtumat() const { return tapahtumat_; }
  // A departure has been accepted (OklahtoClick has run to its end at least once).
  bool LahtoHyvaksytty() const { return lahtoja_ > 0; }

 private:
  Laskenta& laskenta_;
  std::vector<Tapahtuma> tapahtumat_;
  std::size_t lahtoja_ = 0;
};

// A sheet over an in-memory window, as a replay builds it before it replaces anything.
struct Kopio {
  MemoryView nakyma;
  Laskenta laskenta{nakyma};
  Kopio() = default;
  Kopio(const Kopio&) = delete;
  Kopio& operator=(const Kopio&) = delete;
};

// A record that cannot be replayed, or a file that cannot be read: the message names the
// line of the file ("rivi 12: ...").
class TallenneVirhe : public nav::Exception {
 public:
  TallenneVirhe(int rivi, const std::string& selitys);
  int Rivi;
};

// Replays the record on `kopio`, a freshly made sheet: FormCreate, then every command with
// the fields it reads set to the recorded texts and the recorded decimal separator, each
// outcome checked against the record, then the field texts of the moment of saving. The
// process's decimal separator is the same afterwards as before. Throws TallenneVirhe when
// a command's outcome differs from the record or the replay would be unreasonably long.
void Toista(const Tallenne& tallenne, Kopio& kopio);

// Copies what the replayed window shows into another view: field texts, flags, table,
// status text and command states, the command states last.
void KopioiNakyma(const MemoryView& mista, View& mihin);

}  // namespace sheet
