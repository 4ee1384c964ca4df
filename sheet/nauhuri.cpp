/*
 * Records the commands run on the sheet as events, and runs a record again to see that it gives
 * what it claims. The table in Kuvaukset ties a command to its name, method, field texts and
 * button, and both recording and replay go by it. Aja and AjaOmin check that the command is
 * available, append its event, run it and note a failure in the event; Tallenna adds the results
 * and the field texts. Toista starts from FormCreate, takes the events in order under the same
 * availability rule and throws TallenneVirhe at the first difference. KopioiNakyma carries a view
 * kept in memory over to another view.
 */
#include "sheet/nauhuri.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <iterator>
#include <utility>

#include "sheet/vienti.h"

namespace sheet {

namespace {

struct Kuvaus {
  Toiminto toiminto;
  const char* nimi;
  // Null for the two fix commands, which take their texts as an argument and run through
  // SuoritaOmin.
  void (Laskenta::*komento)();
  // The order matters: the texts are recorded in it, and a replay pairs them with the fields by
  // position.
  std::vector<Field> luettavat;
  const char* selite;              // in a navigator's words
  std::optional<Command> painike;  // the button whose command it is, on only while it is
};

// The rows must stand in the order of the Toiminto enum, since KuvausOf uses the enum value as the
// index. A row out of place would give a command another one's name, method and button.
const std::vector<Kuvaus>& Kuvaukset() {
  using F = Field;
  using L = Laskenta;
  // Built once, at the first call, and never changed, so references into it stay valid for the
  // rest of the run.
  static const std::vector<Kuvaus> k = {
      {Toiminto::LahtolatiasChange,
       "LahtolatiasChange",
       &L::LahtolatiasChange,
       {},
       "lähtöpaikan latitudin asteiden muutos",
       {}},
      {Toiminto::LahtolatiasExit,
       "LahtolatiasExit",
       &L::LahtolatiasExit,
       {F::Lahtolatias},
       "lähtöpaikan latitudin asteiden tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::LahtolatiminExit,
       "LahtolatiminExit",
       &L::LahtolatiminExit,
       {F::Lahtolatimin, F::Lahtolatias},
       "lähtöpaikan latitudin minuuttien tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::LahtolonasExit,
       "LahtolonasExit",
       &L::LahtolonasExit,
       {F::Lahtolonas},
       "lähtöpaikan longitudin asteiden tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::LahtolonminExit,
       "LahtolonminExit",
       &L::LahtolonminExit,
       {F::Lahtolonmin, F::Lahtolonas},
       "lähtöpaikan longitudin minuuttien tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::OklahtoClick,
       "OklahtoClick",
       &L::OklahtoClick,
       {F::Lahtolatias, F::Lahtolatimin, F::LatiBox, F::Lahtolonas, F::Lahtolonmin, F::LongiBox},
       "lähtöpaikan hyväksyminen (OK)",
       {}},
      {Toiminto::AikaruutuExit,
       "AikaruutuExit",
       &L::AikaruutuExit,
       {F::Aikaruutu},
       "ajan tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::MatkaruutuExit,
       "MatkaruutuExit",
       &L::MatkaruutuExit,
       {F::Matkaruutu},
       "matkan tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::NopeusruutuExit,
       "NopeusruutuExit",
       &L::NopeusruutuExit,
       {},
       "nopeuskentästä poistuminen",
       {}},
      {Toiminto::KompassiruutuExit,
       "KompassiruutuExit",
       &L::KompassiruutuExit,
       {F::Kompassiruutu},
       "kompassisuunnan tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::EksymaruutuExit,
       "EksymaruutuExit",
       &L::EksymaruutuExit,
       {F::Eksymaruutu},
       "eksymän tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::ErantoruutuExit,
       "ErantoruutuExit",
       &L::ErantoruutuExit,
       {F::Erantoruutu},
       "erannon tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::SortoruutuExit,
       "SortoruutuExit",
       &L::SortoruutuExit,
       {F::Sortoruutu},
       "sorron tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::VirsuruutuExit,
       "VirsuruutuExit",
       &L::VirsuruutuExit,
       {F::Virsuruutu},
       "virran suunnan tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::VirnoruutuExit,
       "VirnoruutuExit",
       &L::VirnoruutuExit,
       {F::Virnoruutu},
       "virran nopeuden tarkistus kentästä poistuttaessa",
       {}},
      {Toiminto::OkarvotnappiEnter,
       "OkarvotnappiEnter",
       &L::OkarvotnappiEnter,
       {},
       "siirtyminen etapin OK-painikkeeseen",
       Command::Okarvotnappi},
      {Toiminto::OkarvotnappiClick,
       "OkarvotnappiClick",
       &L::OkarvotnappiClick,
       {F::Aikaruutu, F::Matkaruutu, F::Kompassiruutu, F::Eksymaruutu, F::Erantoruutu,
        F::Sortoruutu},
       "etapin hyväksyminen (OK)",
       Command::Okarvotnappi},
      {Toiminto::LaskenappiClick,
       "LaskenappiClick",
       &L::LaskenappiClick,
       {},
       "Laske",
       Command::Laskenappi},
      {Toiminto::PerunappiClick,
       "PerunappiClick",
       &L::PerunappiClick,
       {},
       "Peru",
       Command::Perunappi},
      {Toiminto::LopetanappiClick,
       "LopetanappiClick",
       &L::LopetanappiClick,
       {},
       "Lopeta",
       Command::Lopetanappi},
      {Toiminto::HavaittuPaikka, "HavaittuPaikka", nullptr, {}, "havaittu paikka", {}},
      {Toiminto::PoistaHavainto, "PoistaHavainto", nullptr, {}, "havainnon poisto", {}},
  };
  return k;
}

const Kuvaus& KuvausOf(Toiminto t) {
  return Kuvaukset().at(static_cast<std::size_t>(t));
}

// Both name lists are indexed by Command and must follow its order. The asserts below catch a
// missing or extra name, but not two that have changed places.
constexpr const char* kKomentojenNimet[] = {"Okarvotnappi", "Laskenappi", "Perunappi",
                                            "Lopetanappi", "Tulostalaskenta1"};
constexpr const char* kKomentojenSelitteet[] = {"etapin OK", "Laske", "Peru", "Lopeta",
                                                "Tulosta laskenta"};
static_assert(std::size(kKomentojenNimet) == kKomennot);
static_assert(std::size(kKomentojenSelitteet) == kKomennot);

// The kinds of failure the program raises, as VirheenLaji names them.
constexpr const char* kVirhelajit[] = {"EConvertError", "EInvalidOp", "EZeroDivide", "EOverflow",
                                       "EMathError",    "Huomautus",  "Exception",   "muu"};

// Restores the process's decimal separator when a replay ends, however it ends.
class ErotinTalteen {
 public:
  // The separator is one setting for the whole process, and a replay changes it for each event.
  // Keeping the old value here and putting it back in the destructor covers the exceptions that
  // end a replay early too. Copying is barred so that it is put back just once.
  ErotinTalteen() : erotin_(nav::DecimalSeparator()) {}
  ~ErotinTalteen() { nav::SetDecimalSeparator(erotin_); }
  ErotinTalteen(const ErotinTalteen&) = delete;
  ErotinTalteen& operator=(const ErotinTalteen&) = delete;

 private:
  char erotin_;
};

// A replay runs at most this many steps (a calculation run, and a fix that works the rows
// after it out again, count one per table row), so that no file, however built, keeps the
// window busy for long.
constexpr long long kToistonRaja = 50'000'000;

}  // namespace

const char* ToiminnonNimi(Toiminto t) {
  return KuvausOf(t).nimi;
}

const char* ToiminnonSelite(Toiminto t) {
  return KuvausOf(t).selite;
}

// The name must match exactly, letter case included; an unknown one gives nullopt.
std::optional<Toiminto> ToimintoNimelta(std::string_view nimi) {
  for (const Kuvaus& k : Kuvaukset())
    if (nimi == k.nimi) return k.toiminto;
  return std::nullopt;
}

std::vector<Field> LuettavatKentat(Toiminto t) {
  return KuvausOf(t).luettavat;
}

void Suorita(Laskenta& laskenta, Toiminto t) {
  // Does nothing for the fix commands, whose method is null.
  if (const auto komento = KuvausOf(t).komento) (laskenta.*komento)();
}

// True for the commands whose texts come with the call instead of being read from the view's
// fields. Recording and replay both handle these separately.
bool OmatTekstit(Toiminto t) {
  return t == Toiminto::HavaittuPaikka || t == Toiminto::PoistaHavainto;
}

bool OmatTekstitKelpaavat(Toiminto t, const std::vector<std::string>& tekstit) {
  if (t == Toiminto::HavaittuPaikka) return HavaintoHyvaksyy(tekstit);
  // A removal takes exactly one text, the row's number; the size is tested first so that
  // tekstit[0] exists. Any command other than the two fix commands gives false.
  return t == Toiminto::PoistaHavainto && tekstit.size() == 1 && HavainnonRivi(tekstit[0]);
}

void SuoritaOmin(Laskenta& laskenta, Toiminto t, const std::vector<std::string>& tekstit) {
  if (t == Toiminto::HavaittuPaikka) laskenta.KirjaaHavainto(tekstit);
  // An empty list makes at(0) throw std::out_of_range. Toista tests the texts with
  // OmatTekstitKelpaavat before it comes here, and AjaHavainnonPoisto passes exactly one.
  if (t == Toiminto::PoistaHavainto) laskenta.PoistaHavainto(tekstit.at(0));
}

std::optional<Toiminto> ToimintoKomennolle(void (Laskenta::*komento)()) {
  for (const Kuvaus& k : Kuvaukset())
    if (k.komento && k.komento == komento) return k.toiminto;
  return std::nullopt;
}

// Gives the reason why the command cannot be run now, or nullopt when it can. Recording and replay
// both ask here, so a file cannot hold a step that the window would have refused. The reason
// starts in lower case, since Toista puts it in the middle of a sentence; VaadiKaytettavissa
// raises the first letter for its own message.
std::optional<std::string> EiKaytettavissa(Toiminto t, const View& nakyma) {
  if (OmatTekstit(t)) {
    // The fix commands have no button in the table, so they go by whether the leg table has been
    // calculated.
    if (EtappiLaskettu(nakyma)) return std::nullopt;
    return "komento ”Havaittu paikka” on käytössä vasta, kun paikat on laskettu";
  }
  const std::optional<Command> painike = KuvausOf(t).painike;
  // A command without a button, such as a field's exit check, can be run at any time.
  if (!painike || nakyma.isEnabled(*painike)) return std::nullopt;
  const std::string nimi = std::string("painike ”") + KomennonSelite(*painike) + "”";
  if (t == Toiminto::OkarvotnappiEnter) {
    return nimi + " ei ole tässä kohdassa käytössä, joten siihen ei voi siirtyä";
  }
  return nimi + " ei ole tässä kohdassa käytössä, joten sitä ei voi painaa";
}

const char* KomennonNimi(Command c) {
  return kKomentojenNimet[static_cast<int>(c)];
}

const char* KomennonSelite(Command c) {
  return kKomentojenSelitteet[static_cast<int>(c)];
}

std::optional<Command> KomentoNimelta(std::string_view nimi) {
  for (int c = 0; c < kKomennot; ++c)
    if (nimi == kKomentojenNimet[c]) return static_cast<Command>(c);
  return std::nullopt;
}

std::string VirheenLaji(const std::exception& virhe) {
  // The named kinds are tested before the general nav::Exception, so that a type derived from it
  // is reported by its own name. An exception from outside these types gives "muu". The names are
  // kept in the record and compared in a replay, so changing one would make older records
  // disagree.
  if (dynamic_cast<const Huomautus*>(&virhe)) return "Huomautus";
  if (dynamic_cast<const nav::EConvertError*>(&virhe)) return "EConvertError";
  if (dynamic_cast<const nav::EZeroDivide*>(&virhe)) return "EZeroDivide";
  if (dynamic_cast<const nav::EInvalidOp*>(&virhe)) return "EInvalidOp";
  if (dynamic_cast<const nav::EOverflow*>(&virhe)) return "EOverflow";
  if (dynamic_cast<const nav::EMathError*>(&virhe)) return "EMathError";
  if (dynamic_cast<const nav::Exception*>(&virhe)) return "Exception";
  return "muu";
}

bool TunnettuVirhelaji(std::string_view laji) {
  // The list has to hold each name that VirheenLaji can return, or a kind that was recorded would
  // not be known when read.
  for (const char* k : kVirhelajit)
    if (laji == k) return true;
  return false;
}

// Works out the kind of a failure from its message alone. A message that fits none of the known
// forms gives nullopt, so the caller can tell an unknown failure from a known one.
std::optional<std::string> LajiViestista(std::string_view viesti) {
  // The messages as the program gave them when it wrote version-1 files; they stay here as
  // they were, whatever the program says now.
  static constexpr std::string_view kMuunnos = "' is not a valid floating point value";
  if (viesti == "Anna aika!" || viesti == "Anna matka!") return "Huomautus";
  if (viesti == "Invalid floating point operation") return "EInvalidOp";
  if (viesti == "Floating point division by zero") return "EZeroDivide";
  if (viesti == "Floating point overflow") return "EOverflow";
  // The extra 1 stands for the opening quote. Without it the ending alone would pass, as it begins
  // with a quote itself, and for a shorter message the subtraction would wrap round. With it,
  // '12x' followed by the ending matches, and so does an empty text between the quotes.
  if (viesti.size() >= 1 + kMuunnos.size() && viesti.front() == '\'' &&
      viesti.substr(viesti.size() - kMuunnos.size()) == kMuunnos) {
    return "EConvertError";
  }
  return std::nullopt;
}

// Copies the table, the status text and the command states out of the view, so the result stays as
// it is when the sheet changes later. Tallenna stores such a copy and Toista makes another to
// compare with it.
Tulokset TuloksetNyt(const Laskenta& laskenta) {
  const View& v = laskenta.view();
  Tulokset t;
  t.rivit.resize(static_cast<std::size_t>(v.rowCount()));
  for (int r = 0; r < v.rowCount(); ++r)
    for (int c = 0; c < kColumns; ++c)
      t.rivit[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = v.cell(c, r);
  t.tilarivi = v.statusText();
  for (int c = 0; c < kKomennot; ++c)
    t.kaytossa[static_cast<std::size_t>(c)] = v.isEnabled(static_cast<Command>(c));
  return t;
}

std::vector<Field> TallennettavatKentat() {
  std::vector<Field> k;
  // The speed field is left out because only the sheet writes it; Toista refuses a saved text for
  // it.
  for (int f = 0; f < kKentat; ++f)
    if (static_cast<Field>(f) != Field::Nopeusruutu) k.push_back(static_cast<Field>(f));
  return k;
}

// ---------------------------------------------------------------------------------------
// Recording

void Nauhuri::VaadiKaytettavissa(Toiminto t) const {
  if (const auto syy = EiKaytettavissa(t, laskenta_.view())) {
    throw KomentoEiKaytettavissa(
        std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>((*syy)[0])))) +
        syy->substr(1));
  }
}

void Nauhuri::Aja(Toiminto t) {
  // Checked before anything is recorded, so a refused command leaves no event behind.
  VaadiKaytettavissa(t);
  Kerros kerros(*this);
  Tapahtuma e;
  e.toiminto = t;
  e.erotin = nav::DecimalSeparator();
  // Read before the command runs, because a command may itself write to the fields; the event must
  // hold the texts that it started from.
  for (Field f : LuettavatKentat(t)) e.tekstit.push_back(laskenta_.view().text(f));
  // Every change of the first field's text switches the same button off: one of a run of
  // them is enough.
  const bool toisto =
      t == Toiminto::LahtolatiasChange && !tapahtumat_.empty() && tapahtumat_.back() == e;
  if (toisto) {
    // The repeat is still run; only a second event is left out.
    Suorita(laskenta_, t);
    return;
  }
  // The command takes its place before it runs: a command it sets off (a text it writes
  // changes the first field) comes after it, in the order they started.
  tapahtumat_.push_back(std::move(e));
  // An index, not a reference: a command set off from inside this one appends to the same vector,
  // which may move its elements, and back() would then be the inner command's event.
  const std::size_t paikka = tapahtumat_.size() - 1;
  try {
    Suorita(laskenta_, t);
  } catch (const std::exception& virhe) {
    // The event stays in the record with its failure, since a replay has to meet the same failure
    // at the same step. The exception itself goes on to the caller unchanged.
    tapahtumat_[paikka].virhe = Epaonnistuminen{VirheenLaji(virhe), virhe.what()};
    throw;
  }
  // Reached only when the command succeeded; Jatka counts by the same rule when it takes over a
  // record.
  if (t == Toiminto::OklahtoClick) ++lahtoja_;
}

void Nauhuri::AjaHavainto(const std::vector<std::string>& tekstit) {
  AjaOmin(Toiminto::HavaittuPaikka, tekstit);
}

void Nauhuri::AjaHavainnonPoisto(const std::string& rivi) {
  AjaOmin(Toiminto::PoistaHavainto, {rivi});
}

// The counterpart of Aja for commands with their own texts: these go into the event as the caller
// gave them, and no field is read. The order is the same, so a refusal records nothing and a
// failure is kept in the event.
void Nauhuri::AjaOmin(Toiminto t, const std::vector<std::string>& tekstit) {
  VaadiKaytettavissa(t);
  Kerros kerros(*this);
  // The empty last member means no failure; the handler below fills it in if the command throws.
  tapahtumat_.push_back(Tapahtuma{t, nav::DecimalSeparator(), tekstit, {}});
  const std::size_t paikka = tapahtumat_.size() - 1;
  try {
    SuoritaOmin(laskenta_, t, tekstit);
  } catch (const std::exception& virhe) {
    tapahtumat_[paikka].virhe = Epaonnistuminen{VirheenLaji(virhe), virhe.what()};
    throw;
  }
}

void Nauhuri::Aja(void (Laskenta::*komento)()) {
  // A method that the table does not list is run directly and leaves no event.
  if (const auto t = ToimintoKomennolle(komento)) {
    Aja(*t);
  } else {
    (laskenta_.*komento)();
  }
}

Tallenne Nauhuri::Tallenna() const {
  Tallenne t;
  t.tapahtumat = tapahtumat_;
  t.tulokset = TuloksetNyt(laskenta_);
  // Kept apart from the events because a text may have been typed since the last command that read
  // the field; Toista puts these back after all the commands.
  for (Field f : TallennettavatKentat()) t.kentat.emplace_back(f, laskenta_.view().text(f));
  return t;
}

// Takes over a whole record in place of the current one without running anything, so the sheet
// must already be in the state that these events lead to.
void Nauhuri::Jatka(std::vector<Tapahtuma> tapahtumat) {
  tapahtumat_ = std::move(tapahtumat);
  lahtoja_ = 0;
  // A departure that failed is not counted: two OklahtoClick events, one of them with a failure,
  // give 1.
  for (const Tapahtuma& e : tapahtumat_)
    if (e.toiminto == Toiminto::OklahtoClick && !e.virhe) ++lahtoja_;
  ++sukupolvi_;
  // Called last, when the events and the counters already agree, so the listener sees the new
  // record whole.
  if (kuuntelija_) kuuntelija_();
}

// ---------------------------------------------------------------------------------------
// Replay

TallenneVirhe::TallenneVirhe(int rivi, const std::string& selitys)
    : nav::Exception(rivi > 0 ? "rivi " + std::to_string(rivi) + ": " + selitys : selitys),
      Rivi(rivi) {}

namespace {

// "”text”", the way the messages quote a text.
std::string Lainaa(const std::string& teksti) {
  return "”" + teksti + "”";
}

// The opening of every refusal for results that the commands do not give.
constexpr const char* kEriTulokset =
    "tiedoston komennot eivät anna niitä tuloksia, jotka siihen on tallennettu (tiedosto on "
    "vioittunut, muutettu tai tehty toisella ohjelman versiolla): ";

// Compares what the replay shows with the results kept in the record; throws at the first
// difference, naming its table row and column, or the status text or the command.
void VertaaTuloksia(const Tulokset& tallennettu, const TulostenRivit& rivit, const Tulokset& nyt) {
  // The file's line for table row r, or the line where the results begin when that row has none of
  // its own.
  auto rivinRivi = [&](std::size_t r) {
    return r < rivit.rivit.size() ? rivit.rivit[r] : rivit.alku;
  };
  // The rows that both have are compared first, so a differing cell is named before a differing
  // row count. With 4 rows saved and 3 given, rows 0 to 2 are compared and the count is then
  // reported at the line of saved row 3.
  const std::size_t n = std::min(tallennettu.rivit.size(), nyt.rivit.size());
  for (std::size_t r = 0; r < n; ++r) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(kColumns); ++c) {
      const std::string& a = nyt.rivit[r][c];
      const std::string& b = tallennettu.rivit[r][c];
      if (a == b) continue;
      throw TallenneVirhe(rivinRivi(r), kEriTulokset + std::string("taulukon rivillä ") +
                                            std::to_string(r) + " sarakkeessa " +
                                            Lainaa(kSarakeotsikot[c]) + " komennot antavat " +
                                            Lainaa(a) + ", tiedostossa on " + Lainaa(b));
    }
  }
  if (tallennettu.rivit.size() != nyt.rivit.size()) {
    const std::string maara = "taulukossa on komentojen jälkeen " +
                              std::to_string(nyt.rivit.size()) + " riviä, tiedostossa " +
                              std::to_string(tallennettu.rivit.size());
    // At the first row one of them lacks.
    const int rivi = tallennettu.rivit.size() > n ? rivinRivi(n) : rivit.tilarivi;
    throw TallenneVirhe(rivi > 0 ? rivi : rivit.alku, kEriTulokset + maara);
  }
  if (tallennettu.tilarivi != nyt.tilarivi) {
    throw TallenneVirhe(rivit.tilarivi, kEriTulokset + std::string("tilarivillä lukee ") +
                                            Lainaa(nyt.tilarivi) + ", tiedostossa " +
                                            Lainaa(tallennettu.tilarivi));
  }
  for (std::size_t c = 0; c < static_cast<std::size_t>(kKomennot); ++c) {
    if (tallennettu.kaytossa[c] == nyt.kaytossa[c]) continue;
    const auto komento = static_cast<Command>(c);
    auto tila = [](bool on) { return on ? std::string("käytössä") : std::string("pois käytöstä"); };
    throw TallenneVirhe(
        rivit.kaytossa[c],
        kEriTulokset + std::string(komento == Command::Tulostalaskenta1 ? "komento " : "painike ") +
            Lainaa(KomennonSelite(komento)) + " on komentojen jälkeen " + tila(nyt.kaytossa[c]) +
            ", tiedoston mukaan " + tila(tallennettu.kaytossa[c]) + " (" + KomennonNimi(komento) +
            ")");
  }
}

}  // namespace

// Runs the record on a separate sheet and throws at the first step or result that does not hold,
// so a caller can leave the current sheet alone until the whole record has passed. Each event is
// checked for its texts and its availability, then its texts are put in the fields, its cost is
// counted and it is run. After a throw the copy is left half done and is of no further use.
void Toista(const Tallenne& tallenne, Kopio& kopio) {
  ErotinTalteen talteen;
  // Gives 0 for an event without a known line, and TallenneVirhe then leaves out the "rivi"
  // prefix.
  auto rivi = [&](std::size_t i) { return i < tallenne.rivit.size() ? tallenne.rivit[i] : 0; };
  // The creation is not among the events, so it has to be run here before the first of them.
  kopio.laskenta.FormCreate();
  long long askeleet = 0;
  for (std::size_t i = 0; i < tallenne.tapahtumat.size(); ++i) {
    const Tapahtuma& e = tallenne.tapahtumat[i];
    const std::string nimi = ToiminnonNimi(e.toiminto);
    const std::string komento = "komento " + Lainaa(ToiminnonSelite(e.toiminto));
    const bool havainto = OmatTekstit(e.toiminto);
    const std::vector<Field> kentat = LuettavatKentat(e.toiminto);
    // Has to come before tekstit.at(0) and std::stoi are used further down, which need a row
    // number as the first text.
    if (havainto && !OmatTekstitKelpaavat(e.toiminto, e.tekstit)) {
      throw TallenneVirhe(rivi(i), e.toiminto == Toiminto::HavaittuPaikka
                                       ? "havainnon tekstit eivät ole havaitun paikan muotoa"
                                       : "havainnon poiston teksti ei ole rivin numero");
    }
    // The loop below pairs fields and texts by index, so the counts must agree first.
    if (!havainto && kentat.size() != e.tekstit.size()) {
      throw TallenneVirhe(rivi(i), std::string("komennolle ") + nimi + " kuuluu " +
                                       std::to_string(kentat.size()) + " kenttätekstiä");
    }
    // Only what the window could have done in the state the commands so far have left.
    if (const auto syy = EiKaytettavissa(e.toiminto, kopio.nakyma)) {
      throw TallenneVirhe(
          rivi(i), komento + " ei ole tässä kohdassa mahdollinen: " + *syy + " (" + nimi + ")");
    }
    // The command reads its texts from the view, so they must be there before it runs. Each is
    // first held to what the field accepts, since a text in a file need not have been typed in the
    // window.
    for (std::size_t k = 0; k < kentat.size(); ++k) {
      if (!KenttaHyvaksyy(kentat[k], e.tekstit[k])) {
        throw TallenneVirhe(rivi(i), std::string("kenttä ") + KentanNimi(kentat[k]) +
                                         " ei hyväksy tekstiä \"" + e.tekstit[k] + "\"");
      }
      kopio.nakyma.setText(kentat[k], e.tekstit[k]);
    }
    // A run, and a fix the reckoning continues (or continued) from, work out the rows.
    const bool rivit =
        e.toiminto == Toiminto::LaskenappiClick ||
        (havainto && (HavaintoJatkuu(e.tekstit) ||
                      kopio.laskenta.JatkuvaHavainto(std::stoi(e.tekstit.at(0))) != nullptr));
    // Counted before the command runs, so a step that goes over the limit is never started. With
    // 200 rows a calculation run adds 200 and an exit check 1. Reaching the limit exactly is
    // allowed: 1000 runs over 50,000 rows pass, and the next step is refused.
    askeleet += rivit ? kopio.nakyma.rowCount() : 1;
    if (askeleet > kToistonRaja) {
      throw TallenneVirhe(rivi(i), "laskenta on liian suuri avattavaksi");
    }
    // Set anew for each event, because the commands of one record may have been given under
    // different decimal separators, and the same text may be a number under one and an error under
    // another.
    nav::SetDecimalSeparator(e.erotin);
    std::optional<Epaonnistuminen> virhe;
    // A failure does not end the replay here, as the record may expect it; it is kept and compared
    // with the recorded one below.
    try {
      if (havainto) {
        SuoritaOmin(kopio.laskenta, e.toiminto, e.tekstit);
      } else {
        Suorita(kopio.laskenta, e.toiminto);
      }
    } catch (const std::exception& v) {
      virhe = Epaonnistuminen{VirheenLaji(v), v.what()};
    }
    // A failure is matched by its kind; the message is for the reader of the file.
    const bool sama =
        virhe.has_value() == e.virhe.has_value() && (!virhe || virhe->laji == e.virhe->laji);
    if (!sama) {
      // With no failure now and the two not alike, the event must hold one, so e.virhe can be read
      // without a test.
      if (!virhe) {
        throw TallenneVirhe(rivi(i), komento +
                                         " onnistuu, vaikka tiedoston mukaan se "
                                         "epäonnistui (\"" +
                                         e.virhe->viesti + "\") (" + nimi + ")");
      }
      throw TallenneVirhe(
          rivi(i), komento + " epäonnistuu (\"" + virhe->viesti + "\"), " +
                       (e.virhe ? "mutta tiedoston mukaan toisin (\"" + e.virhe->viesti + "\")"
                                : std::string("vaikka tiedoston mukaan se onnistui")) +
                       " (" + nimi + ")");
    }
  }
  // A record without results is accepted on its events alone.
  if (tallenne.tulokset) {
    VertaaTuloksia(*tallenne.tulokset, tallenne.tulosrivit, TuloksetNyt(kopio.laskenta));
  }
  // Done after the comparison, as the last step: these are the texts that stood in the fields at
  // saving, and no command is run on them.
  for (std::size_t k = 0; k < tallenne.kentat.size(); ++k) {
    const auto& [kentta, teksti] = tallenne.kentat[k];
    if (kentta == Field::Nopeusruutu || !KenttaHyvaksyy(kentta, teksti)) {
      throw TallenneVirhe(
          k < tallenne.kenttarivit.size() ? tallenne.kenttarivit[k] : 0,
          std::string("kenttä ") + KentanNimi(kentta) + " ei hyväksy tekstiä \"" + teksti + "\"");
    }
    kopio.nakyma.setText(kentta, teksti);
  }
}

// Makes the other view show the same state, without running any command itself.
void KopioiNakyma(const MemoryView& mista, View& mihin) {
  // The texts go first and the command states last: changing the first field switches a button
  // off, so states set earlier could be undone by the texts.
  for (int f = 0; f < kKentat; ++f) {
    const auto kentta = static_cast<Field>(f);
    mihin.setText(kentta, mista.text(kentta));
  }
  mihin.setTag(Flag::Aikaruutu, mista.tag(Flag::Aikaruutu));
  mihin.setTag(Flag::Matkaruutu, mista.tag(Flag::Matkaruutu));
  // Shrinking to one row first leaves every other row to be made anew, empty.
  mihin.setRowCount(1);
  mihin.setRowCount(mista.rowCount());
  for (int r = 0; r < mista.rowCount(); ++r) {
    for (int c = 0; c < kColumns; ++c) mihin.setCell(c, r, mista.cell(c, r));
  }
  mihin.setStatus(mista.status());
  // The bound is inclusive, because Tulostalaskenta1 is the last command and its state is copied
  // too.
  for (int c = 0; c <= static_cast<int>(Command::Tulostalaskenta1); ++c) {
    const auto komento = static_cast<Command>(c);
    mihin.setEnabled(komento, mista.isEnabled(komento));
  }
}

}  // namespace sheet
