/*
 * Tells which table rows the calculation has worked out, builds the finish's summary text and
 * finds its course part again, and decides what text a field may hold. The row questions rest on
 * RiviLaskettu, which reads the number column of the view each time, so they follow the table as
 * it stands. The field questions rest on one constant table indexed by the Field value. Its masks
 * are reduced to templates once, and KenttaHyvaksyy holds a text against its template character by
 * character.
 */
#include "sheet/taulukko.h"

#include "nav/nav.h"

namespace sheet {

// The range test comes first, so the view is never asked for a cell outside the table. A blank
// cell or another row's number counts as not calculated.
bool RiviLaskettu(const View& view, int rivi) {
  return rivi >= 0 && rivi < view.rowCount() && view.cell(kNumero, rivi) == nav::IntTeksti(rivi);
}

std::vector<int> LasketutEtapit(const View& view) {
  std::vector<int> rivit;
  for (int r = 1; r < view.rowCount(); ++r)
    if (RiviLaskettu(view, r)) rivit.push_back(r);
  return rivit;
}

bool EtappiLaskettu(const View& view) {
  // The calculated leg rows are the first ones: row 1 tells whether there are any. Asked
  // after every command, this stays quick however long the table grows.
  return RiviLaskettu(view, 1);
}

std::vector<int> LasketutRivit(const View& view) {
  std::vector<int> rivit = LasketutEtapit(view);
  // Row 0 is added without a check of its own: a calculated leg is taken to imply the departure.
  // Legs 1 and 2 give 0, 1, 2; an accepted departure alone gives nothing.
  if (!rivit.empty()) rivit.insert(rivit.begin(), 0);
  return rivit;
}

namespace {

// Both the writer and the search below use this text, so a change of wording keeps them in step.
constexpr std::string_view kPaasuunta = "Pääsuunta = ";

}  // namespace

std::string PaasuuntaJaMatka(float paasuunta, float poikkeama, float latiero) {
  return std::string(kPaasuunta) + nav::SuuntaTeksti(paasuunta) +
         " Päämatka = " + nav::MatkaTeksti(poikkeama, latiero) + " M";
}

std::string Yhteenveto(int rivi, float paasuunta, float poikkeama, float latiero) {
  return "Pistevälin 0 - " + nav::IntTeksti(rivi) + "  " +
         PaasuuntaJaMatka(paasuunta, poikkeama, latiero);
}

std::string PaasuuntaJaMatkaTekstista(std::string_view teksti) {
  const std::size_t alku = teksti.find(kPaasuunta);
  if (alku == std::string_view::npos) return {};
  return std::string(teksti.substr(alku));
}

const std::array<Kenttatieto, kKentat>& Kentat() {
  using F = Field;
  static constexpr std::array<Kenttatieto, kKentat> k = {{
      {F::Lahtolatias, "Lahtolatias", "lähtöpaikan latitudin asteet", "99;1; "},
      {F::Lahtolatimin, "Lahtolatimin", "lähtöpaikan latitudin minuutit", "99,9;1; "},
      {F::LatiBox, "LatiBox", "lähtöpaikan latitudin N/S", nullptr},
      {F::Lahtolonas, "Lahtolonas", "lähtöpaikan longitudin asteet", "999;1; "},
      {F::Lahtolonmin, "Lahtolonmin", "lähtöpaikan longitudin minuutit", "99,9;1; "},
      {F::LongiBox, "LongiBox", "lähtöpaikan longitudin E/W", nullptr},
      {F::Aikaruutu, "Aikaruutu", "aika", "99:99;0; "},
      {F::Matkaruutu, "Matkaruutu", "matka", "99,9;1; "},
      {F::Nopeusruutu, "Nopeusruutu", "nopeus", nullptr},
      {F::Kompassiruutu, "Kompassiruutu", "KS (kompassisuunta)", "999;1; "},
      {F::Eksymaruutu, "Eksymaruutu", "eksymä", "#99;1; "},
      {F::Erantoruutu, "Erantoruutu", "eranto", "#99;1; "},
      {F::Sortoruutu, "Sortoruutu", "sorto", "#99;1; "},
      {F::Virsuruutu, "Virsuruutu", "VS (virran suunta)", "999;1; "},
      {F::Virnoruutu, "Virnoruutu", "VN (virran nopeus)", "9,9;1; "},
  }};
  // Kentta indexes the table by the enum value without searching, so an entry out of order would
  // give another field's name and mask. This stops the build instead.
  static_assert([] {
    for (int f = 0; f < kKentat; ++f)
      if (static_cast<int>(k[static_cast<std::size_t>(f)].kentta) != f) return false;
    return true;
  }());
  return k;
}

const Kenttatieto& Kentta(Field f) {
  return Kentat()[static_cast<std::size_t>(f)];
}

const char* KentanNimi(Field f) {
  return Kentta(f).nimi;
}

const char* KentanSelite(Field f) {
  return Kentta(f).selite;
}

std::optional<Field> KenttaNimelta(std::string_view nimi) {
  for (const Kenttatieto& k : Kentat())
    if (nimi == k.nimi) return k.kentta;
  return std::nullopt;
}

const char* KentanMaski(Field f) {
  return Kentta(f).maski;
}

namespace {

bool Numero(char c) {
  return c >= '0' && c <= '9';
}

bool Paikka(char c) {
  return c == '9' || c == '0' || c == '#';
}

// The template of the mask: the part before the first ";", without its literals when the
// flag after it is "0".
std::string Malli(std::string_view maski) {
  const std::size_t loppu = maski.find(';');
  const std::string_view malli = maski.substr(0, loppu);
  // "99:99;0; " has "0" after the first ";", so the colon goes and "9999" is left; "99,9;1; "
  // keeps its comma. The npos test must come first, because npos + 1 wraps to 0.
  const bool literaalit = loppu == std::string_view::npos || maski.substr(loppu + 1, 1) != "0";
  std::string tulos;
  for (const char c : malli)
    if (literaalit || Paikka(c)) tulos += c;
  return tulos;
}

}  // namespace

std::string_view KentanMalli(Field f) {
  // The strings are static because callers get views into them. A field without a mask keeps an
  // empty string, which KenttaHyvaksyy refuses.
  static const std::array<std::string, kKentat> mallit = [] {
    std::array<std::string, kKentat> m;
    for (const Kenttatieto& k : Kentat())
      if (k.maski) m[static_cast<std::size_t>(k.kentta)] = Malli(k.maski);
    return m;
  }();
  return mallit[static_cast<std::size_t>(f)];
}

bool KenttaHyvaksyy(Field f, std::string_view teksti) {
  // The hemisphere lists have no mask, so they must be settled before the empty template is
  // refused.
  if (f == Field::LatiBox) return teksti.empty() || teksti == "N" || teksti == "S";
  if (f == Field::LongiBox) return teksti.empty() || teksti == "E" || teksti == "W";
  const std::string_view m = KentanMalli(f);
  if (m.empty()) return false;
  // The text the exit checks of these fields write back. The window fits it to the
  // template ("0" and two blanks); the in-memory window keeps it as written.
  if (teksti == "0" && (m == "999" || m == "#99")) return true;
  if (f == Field::Aikaruutu) {
    // Only the digit positions, the empty ones at the end left out.
    if (teksti.size() > m.size()) return false;
    // "093" passes and "093 " does not, while a blank further in, as in "0 30", is accepted. Empty
    // text passes too.
    if (!teksti.empty() && teksti.back() == ' ') return false;
  } else if (teksti.size() != m.size()) {
    return false;
  }
  // The length tests above keep m[i] within the template. With "99,9", both "12,5" and " 2, " pass
  // but "12.5" fails; with "#99", "-5 " passes.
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

}  // namespace sheet
