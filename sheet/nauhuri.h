// The session recorder: every command of the sheet that ran, in order, with the texts of
// the fields it read and the decimal separator it read them with, and whether it failed.
// Replaying such a record on a fresh sheet runs the same commands on the same texts, so it
// rebuilds the calculation bit for bit, failures and what they left behind included.
#pragma once

#include <array>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/memory_view.h"
#include "sheet/sheet.h"
#include "sheet/taulukko.h"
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
  // A row's fix taken away from the fix window (Laskenta::PoistaHavainto); its one text is
  // the row's number. Runs only through Nauhuri::AjaHavainnonPoisto and Toista.
  PoistaHavainto,
};
// The commands that read their texts from the main window's fields (all but the fix's).
inline constexpr int kToiminnot = static_cast<int>(Toiminto::LopetanappiClick) + 1;

// The command's name, as the window's handler is named ("OklahtoClick").
const char* ToiminnonNimi(Toiminto t);
// The command in a navigator's words ("etapin hyväksyminen (OK)").
const char* ToiminnonSelite(Toiminto t);
// The command named so, if any.
std::optional<Toiminto> ToimintoNimelta(std::string_view nimi);
// The fields whose texts the command reads, in the order the record keeps them.
std::vector<Field> LuettavatKentat(Toiminto t);
// Runs the command on the sheet (not the fix's commands, whose texts are their own).
void Suorita(Laskenta& laskenta, Toiminto t);
// The fix's commands (HavaittuPaikka, PoistaHavainto) carry texts of their own.
bool OmatTekstit(Toiminto t);
// Whether a fix command's texts have its shape (HavaintoHyvaksyy; a row's number).
bool OmatTekstitKelpaavat(Toiminto t, const std::vector<std::string>& tekstit);
// Runs a fix command on the sheet with its own texts.
void SuoritaOmin(Laskenta& laskenta, Toiminto t, const std::vector<std::string>& tekstit);
// The command that the member function is, if it is one of the recorded ones.
std::optional<Toiminto> ToimintoKomennolle(void (Laskenta::*komento)());

// Whether the window could run the command in the state its view shows. A button's
// commands (the button gaining the focus, its click) run only while the button is on: a
// switched-off button takes neither the focus nor a click. The exit check of a field runs
// whenever the field can hold the focus, which every field of the window always can (none
// is ever switched off); the accept-departure button and the change of the first field's
// text are always there. A fix (HavaittuPaikka) is given, or removed, while the table has a
// calculated leg row, as its menu command is on only then. When it is not, the reason in a
// navigator's words.
std::optional<std::string> EiKaytettavissa(Toiminto t, const View& nakyma);

// The fields' names, descriptions and masks: taulukko.h.
// The fields whose texts a record keeps from the moment of saving: all but the speed field.
std::vector<Field> TallennettavatKentat();

// The commands the sheet switches on and off, named as the window's controls
// ("Laskenappi", "Tulostalaskenta1"), and in a navigator's words ("Laske").
inline constexpr int kKomennot = static_cast<int>(Command::Tulostalaskenta1) + 1;
const char* KomennonNimi(Command c);
const char* KomennonSelite(Command c);
std::optional<Command> KomentoNimelta(std::string_view nimi);

// A failure as the record keeps it: its kind, by which a replay matches it, and the message
// it was shown with, which is kept for whoever reads the file and never compared (a
// reworded or translated message leaves old files readable).
struct Epaonnistuminen {
  std::string laji;    // VirheenLaji() of the failure: "EZeroDivide", "Huomautus", ...
  std::string viesti;  // what the error box said
  bool operator==(const Epaonnistuminen&) const = default;
};
// The kind of a failure: the class of what the command threw ("EConvertError",
// "EInvalidOp", "EZeroDivide", "EOverflow", "Huomautus"; "Exception" for the program's
// base failure, "muu" for anything else).
std::string VirheenLaji(const std::exception& virhe);
// Whether a record may name the kind.
bool TunnettuVirhelaji(std::string_view laji);
// The kind of a failure known only by its message, as records of format version 1 keep
// it: the messages the program gave then. Nothing for a message it never gave.
std::optional<std::string> LajiViestista(std::string_view viesti);

// One command that ran.
struct Tapahtuma {
  Toiminto toiminto{};
  char erotin = ',';  // the decimal separator in effect
  // Texts of LuettavatKentat(toiminto), in order; for HavaittuPaikka the fix's texts.
  std::vector<std::string> tekstit;
  std::optional<Epaonnistuminen> virhe;  // the failure, when it failed
  bool operator==(const Tapahtuma&) const = default;
};

// What the calculation shows after its commands: every cell of the leg table, the status
// text and the command states. A saved calculation keeps them, so that opening it can tell
// a record that no longer gives what was saved.
struct Tulokset {
  std::vector<MemoryView::Row> rivit;  // the table's rows, row 0 first
  std::string tilarivi;
  std::array<bool, kKomennot> kaytossa{};  // by Command
  bool operator==(const Tulokset&) const = default;
};
// The results the sheet shows now.
Tulokset TuloksetNyt(const Laskenta& laskenta);

// Where the results stand in the file they were read from (line numbers).
struct TulostenRivit {
  int alku = 0;            // the section's first line
  std::vector<int> rivit;  // each table row's line
  int tilarivi = 0;
  std::array<int, kKomennot> kaytossa{};
};

// A saved calculation: the commands that built it, what they gave, and the texts left in
// the fields.
struct Tallenne {
  std::vector<Tapahtuma> tapahtumat;
  std::optional<Tulokset> tulokset;                   // absent in a record kept without them
  std::vector<std::pair<Field, std::string>> kentat;  // TallennettavatKentat(), in order
  // Where each command stands in the file it was read from (line numbers; empty when the
  // record did not come from a file). Used only to name the place of a fault.
  std::vector<int> rivit;
  std::vector<int> kenttarivit;  // likewise for the field texts
  TulostenRivit tulosrivit;      // likewise for the results
  bool operator==(const Tallenne& o) const {
    return tapahtumat == o.tapahtumat && tulokset == o.tulokset && kentat == o.kentat;
  }
};

// Records the commands run through it. The window runs every handler of the sheet through
// Aja, so the record holds the session since the window was created or a calculation was
// opened.
class Nauhuri {
 public:
  explicit Nauhuri(Laskenta& laskenta) : laskenta_(laskenta) {}

  // Runs the command, recording it with the texts it reads; a failure is recorded and then
  // passed on. FormCreate runs unrecorded: a replay always starts with it. A command the
  // window could not run now (EiKaytettavissa) is neither run nor recorded: it throws
  // KomentoEiKaytettavissa, so that every record can be replayed.
  void Aja(Toiminto t);
  void Aja(void (Laskenta::*komento)());
  // Keeps a fix (Laskenta::KirjaaHavainto), recorded with its texts, likewise.
  void AjaHavainto(const std::vector<std::string>& tekstit);
  // Takes a row's fix away (Laskenta::PoistaHavainto), recorded with the row's number,
  // likewise.
  void AjaHavainnonPoisto(const std::string& rivi);

  // The record as it stands, with the results and the texts the fields hold now.
  Tallenne Tallenna() const;
  // Continues from an opened calculation's record.
  void Jatka(std::vector<Tapahtuma> tapahtumat);

  const std::vector<Tapahtuma>& tapahtumat() const { return tapahtumat_; }
  // How many times Jatka has replaced the record.
  std::size_t Sukupolvi() const { return sukupolvi_; }
  // Called when a command run through Aja has ended, failed or not, unless another command
  // set it off (then when that one ends), and when Jatka has replaced the record: the
  // journal writes what came since it was last called.
  void AsetaKuuntelija(std::function<void()> kuuntelija) { kuuntelija_ = std::move(kuuntelija); }

  // A departure has been accepted (OklahtoClick has run to its end at least once).
  bool LahtoHyvaksytty() const { return lahtoja_ > 0; }

 private:
  // Throws KomentoEiKaytettavissa when the window could not run `t` now.
  void VaadiKaytettavissa(Toiminto t) const;
  // Runs and records a fix command with its own texts.
  void AjaOmin(Toiminto t, const std::vector<std::string>& tekstit);
  // Held while a command runs: the listener hears of the outermost one once it has ended,
  // however it ends.
  class Kerros {
   public:
    explicit Kerros(Nauhuri& n) : n_(n) { ++n_.sisakkain_; }
    ~Kerros() {
      if (--n_.sisakkain_ == 0 && n_.kuuntelija_) n_.kuuntelija_();
    }
    Kerros(const Kerros&) = delete;
    Kerros& operator=(const Kerros&) = delete;

   private:
    Nauhuri& n_;
  };

  Laskenta& laskenta_;
  std::vector<Tapahtuma> tapahtumat_;
  std::size_t lahtoja_ = 0;
  std::size_t sukupolvi_ = 0;
  int sisakkain_ = 0;  // commands running, one inside the other
  std::function<void()> kuuntelija_;
};

// A sheet over an in-memory window, as a replay builds it before it replaces anything.
struct Kopio {
  MemoryView nakyma;
  Laskenta laskenta{nakyma};
  Kopio() = default;
  Kopio(const Kopio&) = delete;
  Kopio& operator=(const Kopio&) = delete;
};

// A command that the window could not have run in the sheet's state.
class KomentoEiKaytettavissa : public nav::Exception {
 public:
  using nav::Exception::Exception;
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
// one first checked to be one the window could have run then (EiKaytettavissa) and its
// outcome checked against the record (failed or not, and the failure's kind); then the
// results, when the record has them, compared with what the replay shows; then the field
// texts of the moment of saving. The process's decimal separator is the same afterwards as
// before. Throws TallenneVirhe, naming the line and what is wrong in a navigator's words,
// when any of that fails or the replay would be unreasonably long.
void Toista(const Tallenne& tallenne, Kopio& kopio);

// Copies what the replayed window shows into another view: field texts, flags, table,
// status text and command states, the command states last.
void KopioiNakyma(const MemoryView& mista, View& mihin);

}  // namespace sheet
