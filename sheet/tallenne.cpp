/*
 * Turns a recorded calculation into lines of text and reads such text back, refusing whatever does
 * not fit with the line number and a Finnish message. The writers append to one string: header,
 * commands, results, field texts and a closing line. Reading splits the bytes into lines, and each
 * line passes through a state machine that accepts the parts in that same order. Opening goes
 * further and replays the commands on a separate copy, so a caller's sheet, view and recorder
 * change only after reading and replay have succeeded.
 */
#include "sheet/tallenne.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace sheet {

namespace {

constexpr std::string_view kErotin = "erotin";
constexpr std::string_view kVirhe = "virhe";
constexpr std::string_view kKentta = "kentta";
constexpr std::string_view kLoppu = "loppu";
constexpr std::string_view kTulokset = "tulokset";
constexpr std::string_view kRivi = "rivi";
constexpr std::string_view kTilarivi = "tilarivi";
constexpr std::string_view kKaytossa = "kaytossa";

// A text in double quotes; a quote, a backslash and control characters are escaped.
void Lainaus(std::string& out, std::string_view teksti) {
  static const char* const kHeksa = "0123456789abcdef";
  out += '"';
  for (const char c : teksti) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20 || u == 0x7f) {
      out += "\\x";
      out += kHeksa[u >> 4];
      out += kHeksa[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// A decimal separator the number texts can use: one printable ASCII character that is no
// digit, sign or exponent letter.
bool KelpaaErottimeksi(std::string_view s) {
  if (s.size() != 1) return false;
  const char c = s[0];
  return c > 0x20 && c < 0x7f && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' &&
         c != 'E';
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most
// U+10FFFF).
bool OnUtf8(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    int n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xc2 && c <= 0xdf) {
      // Lead bytes C0 and C1 are left out of this range because they could only start overlong
      // forms, so two-byte sequences need no range check after the loop.
      n = 1;
      cp = c & 0x1f;
    } else if (c >= 0xe0 && c <= 0xef) {
      n = 2;
      cp = c & 0x0f;
    } else if (c >= 0xf0 && c <= 0xf4) {
      n = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    // The last continuation byte must lie inside the text: E2 82 alone has i = 0, n = 2 and size
    // 2, so it is refused before the loop reads past the end.
    if (i + static_cast<std::size_t>(n) >= s.size()) return false;
    for (int k = 1; k <= n; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d & 0xc0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3f);
    }
    if ((n == 2 && (cp < 0x800 || (cp >= 0xd800 && cp <= 0xdfff))) ||
        (n == 3 && (cp < 0x10000 || cp > 0x10ffff)))
      return false;
    i += static_cast<std::size_t>(n) + 1;
  }
  return true;
}

// One line split into its keyword and its quoted texts.
struct Rivi {
  std::string_view avainsana;
  std::vector<std::string> tekstit;
};

// Returns -1 for a character that is no hexadecimal digit. Capitals are read too, although Lainaus
// writes small letters.
int Heksa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits a line strictly: a keyword, then for each text exactly one blank and a quoted string. An
// empty line, a leading or trailing blank, two blanks in a row, an unclosed quote or an unknown
// escape gives nullopt. A keyword alone is accepted with no texts. The keyword itself is not
// checked here; that is left to the caller.
std::optional<Rivi> Jaa(std::string_view s) {
  Rivi r;
  const std::size_t vali = s.find(' ');
  r.avainsana = s.substr(0, vali);
  if (r.avainsana.empty()) return std::nullopt;
  // Without a blank the keyword is the whole line, and starting at its end skips the loop.
  std::size_t i = vali == std::string_view::npos ? s.size() : vali;
  while (i < s.size()) {
    // A blank, then a quoted text.
    if (s[i] != ' ' || i + 1 >= s.size() || s[i + 1] != '"') return std::nullopt;
    i += 2;
    std::string t;
    for (;;) {
      if (i >= s.size()) return std::nullopt;
      const char c = s[i++];
      if (c == '"') break;
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        t += c;
        continue;
      }
      if (i >= s.size()) return std::nullopt;
      const char e = s[i++];
      if (e == '"' || e == '\\') {
        t += e;
      } else if (e == 'x' && i + 1 < s.size() && Heksa(s[i]) >= 0 && Heksa(s[i + 1]) >= 0) {
        // Two digits make one byte, so \x0a gives 0*16+10 = 10, a line feed. The bound i + 1 <
        // s.size() in the condition guarantees that both digits exist.
        t += static_cast<char>(Heksa(s[i]) * 16 + Heksa(s[i + 1]));
        i += 2;
      } else {
        return std::nullopt;
      }
    }
    r.tekstit.push_back(std::move(t));
  }
  return r;
}

// Being noreturn matters to the callers: they test an optional, call this when it is empty, and
// dereference it on the next line without another branch.
[[noreturn]] void Virhe(int rivi, const std::string& selitys) {
  throw TallenneVirhe(rivi, selitys);
}

void OdotaTekstit(const Rivi& r, std::size_t n, int rivi) {
  if (r.tekstit.size() != n) {
    Virhe(rivi, std::string(r.avainsana) + "-rivillä kuuluu olla " + std::to_string(n) +
                    (n == 1 ? " teksti" : " tekstiä") + ", nyt " +
                    std::to_string(r.tekstit.size()));
  }
}

}  // namespace

// The version follows from the content: one fix from which the reckoning continues requires 3, and
// everything else is written as 2. The reader refuses that continuation mark under a lower
// version, so the two must change together.
int TallenteenVersio(const std::vector<Tapahtuma>& tapahtumat) {
  for (const Tapahtuma& e : tapahtumat)
    if (e.toiminto == Toiminto::HavaittuPaikka && HavaintoJatkuu(e.tekstit)) return 3;
  return 2;
}

// The two lines after the version start with #, which the reader skips.
std::string TallenteenOtsake(const std::vector<Tapahtuma>& tapahtumat) {
  std::string out;
  out += kTallenneTunniste;
  out += ' ' + std::to_string(TallenteenVersio(tapahtumat)) + '\n';
  out += "# RUVELO: tallennettu laskenta. Komennot siinä järjestyksessä kuin ne ajettiin,\n";
  out += "# sitten niiden tulokset ja lopuksi kenttien tekstit tallennushetkellä.\n";
  return out;
}

// The caller keeps erotin from one command to the next. It starts empty, which differs from every
// character, so the first command is preceded by an erotin line; later ones get it only when the
// separator changes. With commands recorded under ',' ',' '.' the line appears before the first
// and the third.
void KirjoitaKomento(std::string& out, const Tapahtuma& e, std::optional<char>& erotin) {
  if (erotin != e.erotin) {
    out += kErotin;
    out += ' ';
    Lainaus(out, std::string(1, e.erotin));
    out += '\n';
    erotin = e.erotin;
  }
  out += ToiminnonNimi(e.toiminto);
  for (const std::string& t : e.tekstit) {
    out += ' ';
    Lainaus(out, t);
  }
  out += '\n';
  // The failure must follow its command directly, because the reader attaches it to the last
  // command read.
  if (e.virhe) {
    out += kVirhe;
    out += ' ';
    Lainaus(out, e.virhe->laji);
    out += ' ';
    Lainaus(out, e.virhe->viesti);
    out += '\n';
  }
}

// Rows are numbered from 0 and the parts come as table, status text, command states. The reader
// insists on this order, on consecutive numbers and on a state for each of the kKomennot commands.
void KirjoitaTulokset(std::string& out, const Tulokset& t) {
  out += "# Tulokset: taulukon rivit (numero ja 16 solua), tilarivi ja komentojen tilat.\n";
  out += kTulokset;
  out += '\n';
  for (std::size_t r = 0; r < t.rivit.size(); ++r) {
    out += kRivi;
    out += ' ';
    Lainaus(out, std::to_string(r));
    for (const std::string& solu : t.rivit[r]) {
      out += ' ';
      Lainaus(out, solu);
    }
    out += '\n';
  }
  out += kTilarivi;
  out += ' ';
  Lainaus(out, t.tilarivi);
  out += '\n';
  for (int c = 0; c < kKomennot; ++c) {
    out += kKaytossa;
    out += ' ';
    Lainaus(out, KomennonNimi(static_cast<Command>(c)));
    out += t.kaytossa[static_cast<std::size_t>(c)] ? " \"1\"\n" : " \"0\"\n";
  }
}

void KirjoitaKentta(std::string& out, Field kentta, std::string_view teksti) {
  out += kKentta;
  out += ' ';
  Lainaus(out, KentanNimi(kentta));
  out += ' ';
  Lainaus(out, teksti);
  out += '\n';
}

void KirjoitaLoppu(std::string& out, const std::vector<std::pair<Field, std::string>>& kentat) {
  for (const auto& [kentta, teksti] : kentat) KirjoitaKentta(out, kentta, teksti);
  out += kLoppu;
  out += '\n';
}

// The separator state lives for the whole record, so it is shared by the successive
// KirjoitaKomento calls. Results are optional here, but a version 2 or 3 record without them is
// accepted only when read as Lukutapa::Paivakirja.
std::string KirjoitaTallenne(const Tallenne& tallenne) {
  std::string out = TallenteenOtsake(tallenne.tapahtumat);
  std::optional<char> erotin;
  for (const Tapahtuma& e : tallenne.tapahtumat) KirjoitaKomento(out, e, erotin);
  if (tallenne.tulokset) KirjoitaTulokset(out, *tallenne.tulokset);
  KirjoitaLoppu(out, tallenne.kentat);
  return out;
}

// Reads a single field line outside a whole record. Nullopt means that the line does not begin
// with the keyword kentta as a full word; once it does, a fault in the rest throws instead. A bare
// kentta therefore throws for having 0 texts, while kenttax gives nullopt.
std::optional<std::pair<Field, std::string>> LueKenttarivi(std::string_view s, int rivi) {
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  if (s.substr(0, kKentta.size()) != kKentta ||
      (s.size() > kKentta.size() && s[kKentta.size()] != ' '))
    return std::nullopt;
  if (s.size() > kRiviEnintaan) Virhe(rivi, "rivi on liian pitkä");
  if (!OnUtf8(s)) Virhe(rivi, "rivillä on tavuja, jotka eivät ole UTF-8-tekstiä");
  const std::optional<Rivi> r = Jaa(s);
  if (!r) Virhe(rivi, "rivi ei ole muotoa: sana ja lainausmerkeissä olevat tekstit");
  OdotaTekstit(*r, 2, rivi);
  const std::optional<Field> f = KenttaNimelta(r->tekstit[0]);
  if (!f || *f == Field::Nopeusruutu) Virhe(rivi, "tuntematon kenttä \"" + r->tekstit[0] + "\"");
  if (!KenttaHyvaksyy(*f, r->tekstit[1])) {
    Virhe(rivi, "kenttä " + r->tekstit[0] + " ei hyväksy tekstiä \"" + r->tekstit[1] + "\"");
  }
  return std::pair{*f, r->tekstit[1]};
}

// Judges the form alone and does not throw for a bad line: length, UTF-8 and the split into
// keyword and texts. An unknown keyword or a wrong number of texts still passes.
bool OnTallennerivi(std::string_view s) {
  if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return s.size() <= kRiviEnintaan && OnUtf8(s) && Jaa(s).has_value();
}

namespace {

// Reads a saved calculation line by line: the first line, then one function for each part
// of the file as tallenne.txt describes it (the commands, the results, the field texts, the
// last line), and the checks once the bytes have ended.
class Lukija {
 public:
  explicit Lukija(Lukutapa tapa)
      : tapa_(tapa),
        tallennettavat_(TallennettavatKentat()),
        kentat_(tallennettavat_.size()),
        kenttarivit_(tallennettavat_.size(), 0) {}

  // Line n (counted from 1), without its line end.
  void Lue(int n, std::string_view s);
  // The checks at the end of the bytes, and the record read.
  Tallenne Valmis() &&;

 private:
  // Where the reading stands: the parts of the file come in this order.
  enum class Osa { Komennot, Taulukko, Tilat, Kentat, Loppu };

  void Otsake(std::string_view s);  // line 1: the format's version
  void Komento(const Rivi& r);      // the commands: erotin, a command
  void Virherivi(const Rivi& r);    // the commands: virhe after a failed one
  void Tulos(const Rivi& r);        // the results: tulokset, rivi, tilarivi, kaytossa
  void Kentta(const Rivi& r);       // the field texts
  void Loppu(const Rivi& r);        // the last line

  // The results begun and not complete: the table without its status text, or command
  // states missing.
  bool TuloksetKesken() const {
    return osa_ == Osa::Taulukko || (osa_ == Osa::Tilat && tiloja_ < kKomennot);
  }
  // The results are complete: rows, the status text and every command state.
  bool TuloksetValmiit() const { return t_.tulokset && osa_ >= Osa::Tilat && tiloja_ == kKomennot; }
  // Refuses the line being read when a field's text has not been given.
  void VaadiKentat() const {
    for (std::size_t k = 0; k < kentat_.size(); ++k) {
      if (!kentat_[k]) {
        Virhe(n_, std::string("kentän ") + KentanNimi(tallennettavat_[k]) + " teksti puuttuu");
      }
    }
  }

  const Lukutapa tapa_;
  // Declared before kentat_ and kenttarivit_ because members are initialised in declaration order
  // and both take their size from it. The three share one index k.
  const std::vector<Field> tallennettavat_;
  std::vector<std::optional<std::string>> kentat_;
  std::vector<int> kenttarivit_;
  Tallenne t_;
  // The separator in force, copied into each command read until another erotin line replaces it.
  std::optional<char> erotin_;
  int versio_ = 0;
  Osa osa_ = Osa::Komennot;
  bool virheKay_ = false;  // the previous line was a command without its failure yet
  // Marks which commands have had their state read. Since repeats are refused, tiloja_ counts
  // distinct commands, and reaching kKomennot means that none is missing.
  std::array<bool, kKomennot> tilaLuettu_{};
  int tiloja_ = 0;
  int n_ = 0;  // the line being read
};

void Lukija::Lue(int n, std::string_view s) {
  n_ = n;
  // Whatever else a file is, it is first told apart by its name on the first line.
  if (n_ == 1 && (s.substr(0, kTallenneTunniste.size()) != kTallenneTunniste ||
                  (s.size() > kTallenneTunniste.size() && s[kTallenneTunniste.size()] != ' '))) {
    Virhe(n_, "tiedosto ei ole RUVELO-laskenta");
  }
  if (s.size() > kRiviEnintaan) Virhe(n_, "rivi on liian pitkä");
  if (!OnUtf8(s)) Virhe(n_, "rivillä on tavuja, jotka eivät ole UTF-8-tekstiä");
  if (n_ == 1) return Otsake(s);
  if (s.empty() || s[0] == '#') return;
  if (osa_ == Osa::Loppu) Virhe(n_, "loppu-rivin jälkeen on vielä tekstiä");

  const std::optional<Rivi> r = Jaa(s);
  if (!r) Virhe(n_, "rivi ei ole muotoa: sana ja lainausmerkeissä olevat tekstit");
  const std::string_view sana = r->avainsana;
  const bool tulosrivi =
      sana == kTulokset || sana == kRivi || sana == kTilarivi || sana == kKaytossa;
  if (tulosrivi && versio_ < 2) {
    Virhe(n_, "tuntematon komento \"" + std::string(sana) +
                  "\" (tulokset kuuluvat vasta tiedostomuodon versioon 2)");
  }
  // Each part in its place.
  if (sana != kKentta && sana != kLoppu && !tulosrivi && osa_ != Osa::Komennot) {
    Virhe(n_,
          "komento " +
              std::string(osa_ == Osa::Kentat ? "kenttien tekstien" : "tallennettujen tulosten") +
              " jälkeen");
  }
  // Cleared before the dispatch; Komento sets it again for a real command but returns early for
  // erotin, so a virhe line after an erotin line is refused.
  if (sana != kVirhe) virheKay_ = false;

  if (tulosrivi) {
    Tulos(*r);
  } else if (sana == kKentta) {
    Kentta(*r);
  } else if (sana == kLoppu) {
    Loppu(*r);
  } else if (sana == kVirhe) {
    Virherivi(*r);
  } else {
    Komento(*r);
  }
}

// The version must be plain decimal without a leading zero: 01 is malformed, while 10 is
// well-formed but not supported, and is reported as made by a newer program. The test against '0'
// + kTallenneVersio works for single-digit versions.
void Lukija::Otsake(std::string_view s) {
  const std::string_view v =
      s.size() > kTallenneTunniste.size() ? s.substr(kTallenneTunniste.size() + 1) : "";
  bool numero = !v.empty() && v[0] != '0';
  for (const char c : v) numero = numero && c >= '0' && c <= '9';
  if (!numero) Virhe(n_, "tiedostomuodon versio puuttuu tai on virheellinen");
  if (v.size() == 1 && v[0] >= '1' && v[0] <= '0' + kTallenneVersio) {
    versio_ = v[0] - '0';
  } else {
    Virhe(n_, "tiedosto on tehty uudemmalla ohjelman versiolla (tiedostomuodon versio " +
                  std::string(v) + "); tämä versio avaa versiot 1–" +
                  std::to_string(kTallenneVersio));
  }
}

// Checks a command's texts against what that command reads before recording it, so a replay is
// given only texts the fields accept. Fix commands carry their own texts and have their own
// checks; the others have one text for each field in LuettavatKentat, in that order.
void Lukija::Komento(const Rivi& r) {
  if (r.avainsana == kErotin) {
    OdotaTekstit(r, 1, n_);
    if (!KelpaaErottimeksi(r.tekstit[0])) {
      Virhe(n_, "\"" + r.tekstit[0] + "\" ei kelpaa desimaalierottimeksi");
    }
    erotin_ = r.tekstit[0][0];
    return;
  }
  const std::optional<Toiminto> toiminto = ToimintoNimelta(r.avainsana);
  if (!toiminto) Virhe(n_, "tuntematon komento \"" + std::string(r.avainsana) + "\"");
  if (!erotin_) Virhe(n_, "desimaalierotin puuttuu ennen ensimmäistä komentoa");
  if (*toiminto == Toiminto::HavaittuPaikka) {
    if (versio_ < 2) {
      Virhe(n_,
            "tuntematon komento \"HavaittuPaikka\" (havaittu paikka kuuluu vasta "
            "tiedostomuodon versioon 2)");
    }
    // Sorts out the optional last text of a fix. In version 3, 8 texts go on to the check of the
    // continuation mark and other counts must be 7. Before version 3, 8 texts get a message naming
    // the version that allows them, and other counts again must be 7.
    if (versio_ < 3 || r.tekstit.size() != kHavaintotekstit + 1) {
      if (versio_ < 3 && r.tekstit.size() == kHavaintotekstit + 1) {
        Virhe(n_,
              "HavaittuPaikka-rivillä kuuluu olla 7 tekstiä, nyt 8 (laskennan jatkaminen "
              "havaitusta paikasta kuuluu vasta tiedostomuodon versioon 3)");
      }
      OdotaTekstit(r, kHavaintotekstit, n_);
    } else if (!HavaintoJatkuu(r.tekstit)) {
      Virhe(n_,
            "HavaittuPaikka-rivin viimeinen teksti voi olla vain \"" + std::string(kJatka) + "\"");
    }
    if (!HavaintoHyvaksyy(r.tekstit)) {
      Virhe(n_, "havaitun paikan rivin numero tai kenttien tekstit eivät kelpaa");
    }
  } else if (*toiminto == Toiminto::PoistaHavainto) {
    if (versio_ < 2) {
      Virhe(n_,
            "tuntematon komento \"PoistaHavainto\" (havainnon poisto kuuluu vasta "
            "tiedostomuodon versioon 2)");
    }
    OdotaTekstit(r, 1, n_);
    if (!OmatTekstitKelpaavat(*toiminto, r.tekstit)) {
      Virhe(n_, "havainnon poiston rivin numero ei kelpaa");
    }
  } else {
    const std::vector<Field> luettavat = LuettavatKentat(*toiminto);
    OdotaTekstit(r, luettavat.size(), n_);
    for (std::size_t k = 0; k < luettavat.size(); ++k) {
      if (!KenttaHyvaksyy(luettavat[k], r.tekstit[k])) {
        Virhe(n_, std::string("kenttä ") + KentanNimi(luettavat[k]) + " ei hyväksy tekstiä \"" +
                      r.tekstit[k] + "\"");
      }
    }
  }
  // The line number goes into a parallel list, so tapahtumat[k] was read from line rivit[k]. The
  // failure stays empty unless a virhe line follows.
  t_.tapahtumat.push_back(Tapahtuma{*toiminto, *erotin_, r.tekstit, std::nullopt});
  t_.rivit.push_back(n_);
  virheKay_ = true;
}

// The flag guarantees that a command has been stored, so back() exists. It is cleared at the end,
// which refuses a second failure for the same command.
void Lukija::Virherivi(const Rivi& r) {
  if (!virheKay_) Virhe(n_, "virhe-rivi kuuluu heti komennon jälkeen");
  Epaonnistuminen e;
  if (versio_ == 1) {
    // The message alone: its kind is the one the program's message then told.
    OdotaTekstit(r, 1, n_);
    const std::optional<std::string> laji = LajiViestista(r.tekstit[0]);
    if (!laji) Virhe(n_, "tuntematon virheilmoitus \"" + r.tekstit[0] + "\"");
    e = {*laji, r.tekstit[0]};
  } else {
    OdotaTekstit(r, 2, n_);
    if (!TunnettuVirhelaji(r.tekstit[0])) {
      Virhe(n_, "tuntematon virheen laji \"" + r.tekstit[0] + "\"");
    }
    e = {r.tekstit[0], r.tekstit[1]};
  }
  t_.tapahtumat.back().virhe = std::move(e);
  virheKay_ = false;
}

// Moves the state on: tulokset opens the table, tilarivi closes it, and the command states follow.
// The table must have at least one row, and the states may come in whatever order. Each value's
// line number is kept beside it in tulosrivit.
void Lukija::Tulos(const Rivi& r) {
  const std::string_view sana = r.avainsana;
  if (sana == kTulokset) {
    OdotaTekstit(r, 0, n_);
    if (osa_ != Osa::Komennot) Virhe(n_, "tulokset on annettu jo aiemmin");
    t_.tulokset.emplace();
    t_.tulosrivit.alku = n_;
    osa_ = Osa::Taulukko;
  } else if (sana == kRivi) {
    if (osa_ != Osa::Taulukko) Virhe(n_, "taulukon rivi tulosten ulkopuolella");
    OdotaTekstit(r, 1 + kColumns, n_);
    // The expected number is the count of rows already read: after three rows the next must be
    // "3". It is compared as text, so "03" is refused.
    const std::string odotettu = std::to_string(t_.tulokset->rivit.size());
    if (r.tekstit[0] != odotettu) {
      Virhe(n_, "taulukon rivin numero on \"" + r.tekstit[0] + "\", kuuluu olla " + odotettu);
    }
    MemoryView::Row rivi;
    for (std::size_t c = 0; c < rivi.size(); ++c) rivi[c] = r.tekstit[c + 1];
    t_.tulokset->rivit.push_back(std::move(rivi));
    t_.tulosrivit.rivit.push_back(n_);
  } else if (sana == kTilarivi) {
    if (osa_ != Osa::Taulukko) Virhe(n_, "tilarivi tulosten ulkopuolella tai toiseen kertaan");
    if (t_.tulokset->rivit.empty()) Virhe(n_, "taulukon rivit puuttuvat ennen tilariviä");
    OdotaTekstit(r, 1, n_);
    t_.tulokset->tilarivi = r.tekstit[0];
    t_.tulosrivit.tilarivi = n_;
    osa_ = Osa::Tilat;
  } else {  // kaytossa
    if (osa_ != Osa::Tilat) Virhe(n_, "komennon tila kuuluu tulosten loppuun tilarivin jälkeen");
    OdotaTekstit(r, 2, n_);
    const std::optional<Command> c = KomentoNimelta(r.tekstit[0]);
    if (!c) Virhe(n_, "tuntematon painike tai komento \"" + r.tekstit[0] + "\"");
    const auto k = static_cast<std::size_t>(*c);
    if (tilaLuettu_[k]) Virhe(n_, "komennon " + r.tekstit[0] + " tila on annettu jo aiemmin");
    if (r.tekstit[1] != "0" && r.tekstit[1] != "1") {
      Virhe(n_, "komennon tilan kuuluu olla \"1\" tai \"0\", nyt \"" + r.tekstit[1] + "\"");
    }
    t_.tulokset->kaytossa[k] = r.tekstit[1] == "1";
    t_.tulosrivit.kaytossa[k] = n_;
    tilaLuettu_[k] = true;
    ++tiloja_;
  }
}

// Field texts may come in free order, but each once. Read as Lukutapa::Tallenne, a record of
// version 2 or later must have complete results before the first of them; a journal may leave the
// results out, though not half given.
void Lukija::Kentta(const Rivi& r) {
  if (TuloksetKesken()) Virhe(n_, "tulokset jäävät kesken ennen kenttien tekstejä");
  if (versio_ >= 2 && tapa_ == Lukutapa::Tallenne && !TuloksetValmiit()) {
    Virhe(n_, "tallennetut tulokset puuttuvat ennen kenttien tekstejä");
  }
  OdotaTekstit(r, 2, n_);
  const std::optional<Field> f = KenttaNimelta(r.tekstit[0]);
  std::size_t k = 0;
  while (k < tallennettavat_.size() && (!f || tallennettavat_[k] != *f)) ++k;
  if (k == tallennettavat_.size()) Virhe(n_, "tuntematon kenttä \"" + r.tekstit[0] + "\"");
  if (kentat_[k]) Virhe(n_, "kenttä " + r.tekstit[0] + " on annettu jo aiemmin");
  if (!KenttaHyvaksyy(*f, r.tekstit[1])) {
    Virhe(n_, "kenttä " + r.tekstit[0] + " ei hyväksy tekstiä \"" + r.tekstit[1] + "\"");
  }
  kentat_[k] = r.tekstit[1];
  kenttarivit_[k] = n_;
  osa_ = Osa::Kentat;
}

void Lukija::Loppu(const Rivi& r) {
  OdotaTekstit(r, 0, n_);
  if (TuloksetKesken()) Virhe(n_, "tulokset jäävät kesken ennen loppu-riviä");
  if (versio_ >= 2 && tapa_ == Lukutapa::Tallenne && !TuloksetValmiit()) {
    Virhe(n_, "tallennetut tulokset puuttuvat");
  }
  // A journal may end without field texts, but once one has been given the rest are required too.
  if (tapa_ == Lukutapa::Tallenne || osa_ == Osa::Kentat) VaadiKentat();
  osa_ = Osa::Loppu;
}

// Callable only on an rvalue, since it moves the record out and leaves the reader spent. A journal
// may stop without loppu, but not inside the results or with only some of the field texts.
Tallenne Lukija::Valmis() && {
  if (n_ == 0) Virhe(1, "tiedosto on tyhjä");
  if (tapa_ == Lukutapa::Tallenne && osa_ != Osa::Loppu) {
    Virhe(n_, "tiedosto loppuu kesken: viimeinen rivi \"loppu\" puuttuu");
  }
  if (tapa_ == Lukutapa::Paivakirja) {
    if (TuloksetKesken()) Virhe(n_, "tiedosto loppuu kesken tulosten");
    if (osa_ == Osa::Kentat) VaadiKentat();
  }
  // The texts are handed over in the order of tallennettavat_, not that of the lines, with
  // kenttarivit kept in step.
  if (osa_ == Osa::Kentat || osa_ == Osa::Loppu) {
    for (std::size_t k = 0; k < tallennettavat_.size(); ++k) {
      if (!kentat_[k]) continue;  // a journal's end without the field texts
      t_.kentat.emplace_back(tallennettavat_[k], *kentat_[k]);
      t_.kenttarivit.push_back(kenttarivit_[k]);
    }
  }
  return std::move(t_);
}

}  // namespace

Tallenne LueTallenne(std::string_view tavut, Lukutapa tapa) {
  if (tavut.size() > kTallenneEnintaan) Virhe(0, "tiedosto on liian suuri laskennaksi");
  if (tavut.substr(0, 3) == "\xef\xbb\xbf") tavut.remove_prefix(3);
  Lukija lukija(tapa);
  int n = 0;
  std::size_t alku = 0;
  while (alku < tavut.size()) {
    std::size_t loppuKohta = tavut.find('\n', alku);
    if (loppuKohta == std::string_view::npos) loppuKohta = tavut.size();
    std::string_view s = tavut.substr(alku, loppuKohta - alku);
    alku = loppuKohta + 1;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    lukija.Lue(++n, s);
  }
  return std::move(lukija).Valmis();
}

// The copy is changed by the replay, and results missing from the record can be taken from it only
// afterwards. When this throws, the copy may be left partly replayed.
Tallenne AvaaTallenne(std::string_view tavut, Kopio& kopio, Lukutapa tapa) {
  Tallenne t = LueTallenne(tavut, tapa);
  Toista(t, kopio);
  // What the file held or, for a record without them, what its replay showed: the same.
  if (!t.tulokset) t.tulokset = TuloksetNyt(kopio.laskenta);
  return t;
}

// Returns the message of the first refusal, or nullopt when the record opens. Only TallenneVirhe
// is turned into a message; other exceptions pass on to the caller. The copy used for the replay
// is discarded.
std::optional<std::string> TarkistaTallenne(std::string_view tavut) {
  auto kopio = std::make_unique<Kopio>();
  try {
    AvaaTallenne(tavut, *kopio);
  } catch (const TallenneVirhe& e) {
    return e.what();
  }
  return std::nullopt;
}

// Reading and replay come first on a private copy, so a refused record leaves the caller's three
// objects as they were. The view is copied separately because OtaTila takes over only working
// values and the route store. The recorder is then given the commands read, moved out of the
// record, which is not used again.
void AvaaLaskenta(std::string_view tavut, Laskenta& laskenta, View& nakyma, Nauhuri& nauhuri,
                  Lukutapa tapa) {
  auto kopio = std::make_unique<Kopio>();
  Tallenne t = AvaaTallenne(tavut, *kopio, tapa);
  KopioiNakyma(kopio->nakyma, nakyma);
  laskenta.OtaTila(kopio->laskenta);
  nauhuri.Jatka(std::move(t.tapahtumat));
}

}  // namespace sheet
