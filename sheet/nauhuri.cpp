#include "sheet/nauhuri.h"

#include <exception>
#include <iterator>
#include <utility>

namespace sheet {

namespace {

struct Kuvaus {
  Toiminto toiminto;
  const char* nimi;
  void (Laskenta::*komento)();
  std::vector<Field> luettavat;
};

const std::vector<Kuvaus>& Kuvaukset() {
  using F = Field;
  using L = Laskenta;
  static const std::vector<Kuvaus> k = {
      {Toiminto::LahtolatiasChange, "LahtolatiasChange", &L::LahtolatiasChange, {}},
      {Toiminto::LahtolatiasExit, "LahtolatiasExit", &L::LahtolatiasExit, {F::Lahtolatias}},
      {Toiminto::LahtolatiminExit,
       "LahtolatiminExit",
       &L::LahtolatiminExit,
       {F::Lahtolatimin, F::Lahtolatias}},
      {Toiminto::LahtolonasExit, "LahtolonasExit", &L::LahtolonasExit, {F::Lahtolonas}},
      {Toiminto::LahtolonminExit,
       "LahtolonminExit",
       &L::LahtolonminExit,
       {F::Lahtolonmin, F::Lahtolonas}},
      {Toiminto::OklahtoClick,
       "OklahtoClick",
       &L::OklahtoClick,
       {F::Lahtolatias, F::Lahtolatimin, F::LatiBox, F::Lahtolonas, F::Lahtolonmin, F::LongiBox}},
      {Toiminto::AikaruutuExit, "AikaruutuExit", &L::AikaruutuExit, {F::Aikaruutu}},
      {Toiminto::MatkaruutuExit, "MatkaruutuExit", &L::MatkaruutuExit, {F::Matkaruutu}},
      {Toiminto::NopeusruutuExit, "NopeusruutuExit", &L::NopeusruutuExit, {}},
      {Toiminto::KompassiruutuExit, "KompassiruutuExit", &L::KompassiruutuExit, {F::Kompassiruutu}},
      {Toiminto::EksymaruutuExit, "EksymaruutuExit", &L::EksymaruutuExit, {F::Eksymaruutu}},
      {Toiminto::ErantoruutuExit, "ErantoruutuExit", &L::ErantoruutuExit, {F::Erantoruutu}},
      {Toiminto::SortoruutuExit, "SortoruutuExit", &L::SortoruutuExit, {F::Sortoruutu}},
      {Toiminto::VirsuruutuExit, "VirsuruutuExit", &L::VirsuruutuExit, {F::Virsuruutu}},
      {Toiminto::VirnoruutuExit, "VirnoruutuExit", &L::VirnoruutuExit, {F::Virnoruutu}},
      {Toiminto::OkarvotnappiEnter, "OkarvotnappiEnter", &L::OkarvotnappiEnter, {}},
      {Toiminto::OkarvotnappiClick,
       "OkarvotnappiClick",
       &L::OkarvotnappiClick,
       {F::Aikaruutu, F::Matkaruutu, F::Kompassiruutu, F::Eksymaruutu, F::Erantoruutu,
        F::Sortoruutu}},
      {Toiminto::LaskenappiClick, "LaskenappiClick", &L::LaskenappiClick, {}},
      {Toiminto::PerunappiClick, "PerunappiClick", &L::PerunappiClick, {}},
      {Toiminto::LopetanappiClick, "LopetanappiClick", &L::LopetanappiClick, {}},
      {Toiminto::HavaittuPaikka, "HavaittuPaikka", nullptr, {}},
  };
  return k;
}

const Kuvaus& KuvausOf(Toiminto t) {
  return Kuvaukset().at(static_cast<std::size_t>(t));
}

constexpr const char* kKenttienNimet[] = {
    "Lahtolatias", "Lahtolatimin", "LatiBox",    "Lahtolonas",  "Lahtolonmin",
    "LongiBox",    "Aikaruutu",    "Matkaruutu", "Nopeusruutu", "Kompassiruutu",
    "Eksymaruutu", "Erantoruutu",  "Sortoruutu", "Virsuruutu",  "Virnoruutu"};
constexpr int kKentat = static_cast<int>(Field::Virnoruutu) + 1;
static_assert(std::size(kKenttienNimet) == kKentat);

// The templates of the masked fields: "9" a digit, "#" a sign or digit, anything else a
// literal. An empty position is read as a blank.
const char* Malli(Field f) {
  switch (f) {
    case Field::Lahtolatias:
      return "99";
    case Field::Lahtolatimin:
    case Field::Lahtolonmin:
    case Field::Matkaruutu:
      return "99,9";
    case Field::Lahtolonas:
    case Field::Kompassiruutu:
    case Field::Virsuruutu:
      return "999";
    case Field::Eksymaruutu:
    case Field::Erantoruutu:
    case Field::Sortoruutu:
      return "#99";
    case Field::Virnoruutu:
      return "9,9";
    case Field::Aikaruutu:
      return "9999";  // the time separator is not part of the text
    default:
      return nullptr;
  }
}

bool Numero(char c) {
  return c >= '0' && c <= '9';
}

// Restores the process's decimal separator when a replay ends, however it ends.
class ErotinTalteen {
 public:
  ErotinTalteen() : erotin_(nav::DecimalSeparator()) {}
  ~ErotinTalteen() { nav::SetDecimalSeparator(erotin_); }
  ErotinTalteen(const ErotinTalteen&) = delete;
  ErotinTalteen& operator=(const ErotinTalteen&) = delete;

 private:
  char erotin_;
};

// A replay runs at most this many steps (a calculation run counts one per table row), so
// that no file, however built, keeps the window busy for long.
constexpr long long kToistonRaja = 50'000'000;

}  // namespace

const char* ToiminnonNimi(Toiminto t) {
  return KuvausOf(t).nimi;
}

std::optional<Toiminto> ToimintoNimelta(std::string_view nimi) {
  for (const Kuvaus& k : Kuvaukset())
    if (nimi == k.nimi) return k.toiminto;
  return std::nullopt;
}

std::vector<Field> LuettavatKentat(Toiminto t) {
  return KuvausOf(t).luettavat;
}

void Suorita(Laskenta& laskenta, Toiminto t) {
  if (const auto komento = KuvausOf(t).komento) (laskenta.*komento)();
}

std::optional<Toiminto> ToimintoKomennolle(void (Laskenta::*komento)()) {
  for (const Kuvaus& k : Kuvaukset())
    if (k.komento && k.komento == komento) return k.toiminto;
  return std::nullopt;
}

const char* KentanNimi(Field f) {
  return kKenttienNimet[static_cast<int>(f)];
}

std::optional<Field> KenttaNimelta(std::string_view nimi) {
  for (int f = 0; f < kKentat; ++f)
    if (nimi == kKenttienNimet[f]) return static_cast<Field>(f);
  return std::nullopt;
}

bool KenttaHyvaksyy(Field f, std::string_view teksti) {
  if (f == Field::LatiBox) return teksti.empty() || teksti == "N" || teksti == "S";
  if (f == Field::LongiBox) return teksti.empty() || teksti == "E" || teksti == "W";
  const char* malli = Malli(f);
  if (!malli) return false;
  const std::string_view m(malli);
  // The text the exit checks of these fields write back. The window fits it to the
  // template ("0" and two blanks); the in-memory window keeps it as written.
  if (teksti == "0" && (m == "999" || m == "#99")) return true;
  if (f == Field::Aikaruutu) {
    // Only the digit positions, the empty ones at the end left out.
    if (teksti.size() > m.size()) return false;
    if (!teksti.empty() && teksti.back() == ' ') return false;
  } else if (teksti.size() != m.size()) {
    return false;
  }
  for (std::size_t i = 0; i < teksti.size(); ++i) {
    const char c = teksti[i];
    switch (m[i]) {
      case '9':
        if (!Numero(c) && c != ' ') return false;
        break;
      case '#':
        if (!Numero(c) && c != ' ' && c != '+' && c != '-') return false;
        break;
      default:
        if (c != m[i]) return false;
        break;
    }
  }
  return true;
}

std::vector<Field> TallennettavatKentat() {
  std::vector<Field> k;
  for (int f = 0; f < kKentat; ++f)
    if (static_cast<Field>(f) != Field::Nopeusruutu) k.push_back(static_cast<Field>(f));
  return k;
}

// ---------------------------------------------------------------------------------------
// Recording

void Nauhuri::Aja(Toiminto t) {
  Tapahtuma e;
  e.toiminto = t;
  e.erotin = nav::DecimalSeparator();
  for (Field f : LuettavatKentat(t)) e.tekstit.push_back(laskenta_.view().text(f));
  // Every change of the first field's text switches the same button off: one of a run of
  // them is enough.
  const bool toisto =
      t == Toiminto::LahtolatiasChange && !tapahtumat_.empty() && tapahtumat_.back() == e;
  if (toisto) {
    Suorita(laskenta_, t);
    return;
  }
  // The command takes its place before it runs: a command it sets off (a text it writes
  // changes the first field) comes after it, in the order they started.
  tapahtumat_.push_back(std::move(e));
  const std::size_t paikka = tapahtumat_.size() - 1;
  try {
    Suorita(laskenta_, t);
  } catch (const std::exception& virhe) {
    tapahtumat_[paikka].virhe = virhe.what();
    throw;
  }
  if (t == Toiminto::OklahtoClick) ++lahtoja_;
}

void Nauhuri::AjaHavainto(const std::vector<std::string>& tekstit) {
  tapahtumat_.push_back(Tapahtuma{Toiminto::HavaittuPaikka, nav::DecimalSeparator(), tekstit, {}});
  const std::size_t paikka = tapahtumat_.size() - 1;
  try {
    laskenta_.KirjaaHavainto(tekstit);
  } catch (const std::exception& virhe) {
    tapahtumat_[paikka].virhe = virhe.what();
    throw;
  }
}

void Nauhuri::Aja(void (Laskenta::*komento)()) {
  if (const auto t = ToimintoKomennolle(komento)) {
    Aja(*t);
  } else {
    (laskenta_.*komento)();
  }
}

Tallenne Nauhuri::Tallenna() const {
  Tallenne t;
  t.tapahtumat = tapahtumat_;
  for (Field f : TallennettavatKentat()) t.kentat.emplace_back(f, laskenta_.view().text(f));
  return t;
}

void Nauhuri::Jatka(std::vector<Tapahtuma> tapahtumat) {
  tapahtumat_ = std::move(tapahtumat);
  lahtoja_ = 0;
  for (const Tapahtuma& e : tapahtumat_)
    if (e.toiminto == Toiminto::OklahtoClick && !e.virhe) ++lahtoja_;
}

// ---------------------------------------------------------------------------------------
// Replay

TallenneVirhe::TallenneVirhe(int rivi, const std::string& selitys)
    : nav::Exception(rivi > 0 ? "rivi " + std::to_string(rivi) + ": " + selitys : selitys),
      Rivi(rivi) {}

void Toista(const Tallenne& tallenne, Kopio& kopio) {
  ErotinTalteen talteen;
  auto rivi = [&](std::size_t i) { return i < tallenne.rivit.size() ? tallenne.rivit[i] : 0; };
  kopio.laskenta.FormCreate();
  long long askeleet = 0;
  for (std::size_t i = 0; i < tallenne.tapahtumat.size(); ++i) {
    const Tapahtuma& e = tallenne.tapahtumat[i];
    const bool havainto = e.toiminto == Toiminto::HavaittuPaikka;
    const std::vector<Field> kentat = LuettavatKentat(e.toiminto);
    if (havainto && !HavaintoHyvaksyy(e.tekstit)) {
      throw TallenneVirhe(rivi(i), "havainnon tekstit eivät ole havaitun paikan muotoa");
    }
    if (!havainto && kentat.size() != e.tekstit.size()) {
      throw TallenneVirhe(rivi(i), std::string("komennolle ") + ToiminnonNimi(e.toiminto) +
                                       " kuuluu " + std::to_string(kentat.size()) +
                                       " kenttätekstiä");
    }
    for (std::size_t k = 0; k < kentat.size(); ++k) {
      if (!KenttaHyvaksyy(kentat[k], e.tekstit[k])) {
        throw TallenneVirhe(rivi(i), std::string("kenttä ") + KentanNimi(kentat[k]) +
                                         " ei hyväksy tekstiä \"" + e.tekstit[k] + "\"");
      }
      kopio.nakyma.setText(kentat[k], e.tekstit[k]);
    }
    askeleet += e.toiminto == Toiminto::LaskenappiClick ? kopio.nakyma.rowCount() : 1;
    if (askeleet > kToistonRaja) {
      throw TallenneVirhe(rivi(i), "laskenta on liian suuri avattavaksi");
    }
    nav::SetDecimalSeparator(e.erotin);
    std::optional<std::string> virhe;
    try {
      if (havainto) {
        kopio.laskenta.KirjaaHavainto(e.tekstit);
      } else {
        Suorita(kopio.laskenta, e.toiminto);
      }
    } catch (const std::exception& v) {
      virhe = v.what();
    }
    if (virhe != e.virhe) {
      const std::string nimi = ToiminnonNimi(e.toiminto);
      if (!virhe) {
        throw TallenneVirhe(rivi(i), "komento " + nimi +
                                         " onnistuu, vaikka tiedoston mukaan se epäonnistui (\"" +
                                         *e.virhe + "\")");
      }
      throw TallenneVirhe(rivi(i), "komento " + nimi + " epäonnistuu: \"" + *virhe + "\"" +
                                       (e.virhe ? ", tiedoston mukaan \"" + *e.virhe + "\"" : ""));
    }
  }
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

void KopioiNakyma(const MemoryView& mista, View& mihin) {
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
  for (int c = 0; c <= static_cast<int>(Command::Tulostalaskenta1); ++c) {
    const auto komento = static_cast<Command>(c);
    mihin.setEnabled(komento, mista.isEnabled(komento));
  }
}

}  // namespace sheet
