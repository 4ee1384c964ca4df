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

int Heksa(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Rivi> Jaa(std::string_view s) {
  Rivi r;
  const std::size_t vali = s.find(' ');
  r.avainsana = s.substr(0, vali);
  if (r.avainsana.empty()) return std::nullopt;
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

std::string KirjoitaTallenne(const Tallenne& tallenne) {
  std::string out;
  // A calculation without fixes is written as version 1, which every version reads.
  bool havaintoja = false;
  for (const Tapahtuma& e : tallenne.tapahtumat)
    havaintoja = havaintoja || e.toiminto == Toiminto::HavaittuPaikka;
  out += kTallenneTunniste;
  out += ' ' + std::to_string(havaintoja ? kTallenneVersio : 1) + '\n';
  out += "# RUVELO: tallennettu laskenta. Komennot siinä järjestyksessä kuin ne ajettiin,\n";
  out += "# lopuksi kenttien tekstit tallennushetkellä.\n";
  std::optional<char> erotin;
  for (const Tapahtuma& e : tallenne.tapahtumat) {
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
    if (e.virhe) {
      out += kVirhe;
      out += ' ';
      Lainaus(out, *e.virhe);
      out += '\n';
    }
  }
  for (const auto& [kentta, teksti] : tallenne.kentat) {
    out += kKentta;
    out += ' ';
    Lainaus(out, KentanNimi(kentta));
    out += ' ';
    Lainaus(out, teksti);
    out += '\n';
  }
  out += kLoppu;
  out += '\n';
  return out;
}

Tallenne LueTallenne(std::string_view tavut) {
  if (tavut.size() > kTallenneEnintaan) Virhe(0, "tiedosto on liian suuri laskennaksi");
  if (tavut.substr(0, 3) == "\xef\xbb\xbf") tavut.remove_prefix(3);

  Tallenne t;
  const std::vector<Field> tallennettavat = TallennettavatKentat();
  std::vector<std::optional<std::string>> kentat(tallennettavat.size());
  std::vector<int> kenttarivit(tallennettavat.size(), 0);
  std::optional<char> erotin;
  bool virheKay = false;  // the previous line was a command without its failure yet
  bool kenttiin = false;  // the field texts have begun: no more commands
  bool loppu = false;
  bool versio1 = false;  // a file of version 1: no fixes
  int n = 0;

  std::size_t alku = 0;
  while (alku < tavut.size()) {
    std::size_t loppuKohta = tavut.find('\n', alku);
    if (loppuKohta == std::string_view::npos) loppuKohta = tavut.size();
    std::string_view s = tavut.substr(alku, loppuKohta - alku);
    alku = loppuKohta + 1;
    ++n;
    if (!s.empty() && s.back() == '\r') s.remove_suffix(1);
    // Whatever else a file is, it is first told apart by its name on the first line.
    if (n == 1 && (s.substr(0, kTallenneTunniste.size()) != kTallenneTunniste ||
                   (s.size() > kTallenneTunniste.size() && s[kTallenneTunniste.size()] != ' '))) {
      Virhe(n, "tiedosto ei ole RUVELO-laskenta");
    }
    if (s.size() > kRiviEnintaan) Virhe(n, "rivi on liian pitkä");
    if (!OnUtf8(s)) Virhe(n, "rivillä on tavuja, jotka eivät ole UTF-8-tekstiä");

    if (n == 1) {
      const std::string_view versio =
          s.size() > kTallenneTunniste.size() ? s.substr(kTallenneTunniste.size() + 1) : "";
      bool numero = !versio.empty() && versio[0] != '0';
      for (const char c : versio) numero = numero && c >= '0' && c <= '9';
      if (!numero) Virhe(n, "tiedostomuodon versio puuttuu tai on virheellinen");
      if (versio == "1") {
        versio1 = true;
      } else if (versio != std::to_string(kTallenneVersio)) {
        Virhe(n, "tiedosto on tehty uudemmalla ohjelman versiolla (tiedostomuodon versio " +
                     std::string(versio) + "); tämä versio avaa vain versiot 1 ja " +
                     std::to_string(kTallenneVersio));
      }
      continue;
    }
    if (s.empty() || s[0] == '#') continue;
    if (loppu) Virhe(n, "loppu-rivin jälkeen on vielä tekstiä");

    const std::optional<Rivi> r = Jaa(s);
    if (!r) Virhe(n, "rivi ei ole muotoa: sana ja lainausmerkeissä olevat tekstit");

    if (r->avainsana == kErotin) {
      OdotaTekstit(*r, 1, n);
      if (!KelpaaErottimeksi(r->tekstit[0])) {
        Virhe(n, "\"" + r->tekstit[0] + "\" ei kelpaa desimaalierottimeksi");
      }
      erotin = r->tekstit[0][0];
      virheKay = false;
    } else if (r->avainsana == kVirhe) {
      OdotaTekstit(*r, 1, n);
      if (!virheKay) Virhe(n, "virhe-rivi kuuluu heti komennon jälkeen");
      t.tapahtumat.back().virhe = r->tekstit[0];
      virheKay = false;
    } else if (r->avainsana == kKentta) {
      OdotaTekstit(*r, 2, n);
      const std::optional<Field> f = KenttaNimelta(r->tekstit[0]);
      std::size_t k = 0;
      while (k < tallennettavat.size() && (!f || tallennettavat[k] != *f)) ++k;
      if (k == tallennettavat.size()) Virhe(n, "tuntematon kenttä \"" + r->tekstit[0] + "\"");
      if (kentat[k]) Virhe(n, "kenttä " + r->tekstit[0] + " on annettu jo aiemmin");
      if (!KenttaHyvaksyy(*f, r->tekstit[1])) {
        Virhe(n, "kenttä " + r->tekstit[0] + " ei hyväksy tekstiä \"" + r->tekstit[1] + "\"");
      }
      kentat[k] = r->tekstit[1];
      kenttarivit[k] = n;
      kenttiin = true;
      virheKay = false;
    } else if (r->avainsana == kLoppu) {
      OdotaTekstit(*r, 0, n);
      for (std::size_t k = 0; k < kentat.size(); ++k) {
        if (!kentat[k]) {
          Virhe(n, std::string("kentän ") + KentanNimi(tallennettavat[k]) + " teksti puuttuu");
        }
      }
      loppu = true;
    } else if (const std::optional<Toiminto> toiminto = ToimintoNimelta(r->avainsana)) {
      if (kenttiin) Virhe(n, "komento kenttien tekstien jälkeen");
      if (!erotin) Virhe(n, "desimaalierotin puuttuu ennen ensimmäistä komentoa");
      if (*toiminto == Toiminto::HavaittuPaikka) {
        if (versio1) Virhe(n, "havaittu paikka kuuluu vasta tiedostomuodon versioon 2");
        OdotaTekstit(*r, kHavaintotekstit, n);
        if (!HavaintoHyvaksyy(r->tekstit)) {
          Virhe(n, "havaitun paikan rivin numero tai kenttien tekstit eivät kelpaa");
        }
        t.tapahtumat.push_back(Tapahtuma{*toiminto, *erotin, r->tekstit, std::nullopt});
        t.rivit.push_back(n);
        virheKay = true;
        continue;
      }
      const std::vector<Field> luettavat = LuettavatKentat(*toiminto);
      OdotaTekstit(*r, luettavat.size(), n);
      for (std::size_t k = 0; k < luettavat.size(); ++k) {
        if (!KenttaHyvaksyy(luettavat[k], r->tekstit[k])) {
          Virhe(n, std::string("kenttä ") + KentanNimi(luettavat[k]) + " ei hyväksy tekstiä \"" +
                       r->tekstit[k] + "\"");
        }
      }
      t.tapahtumat.push_back(Tapahtuma{*toiminto, *erotin, r->tekstit, std::nullopt});
      t.rivit.push_back(n);
      virheKay = true;
    } else {
      Virhe(n, "tuntematon komento \"" + std::string(r->avainsana) + "\"");
    }
  }
  if (n == 0) Virhe(1, "tiedosto on tyhjä");
  if (!loppu) Virhe(n, "tiedosto loppuu kesken: viimeinen rivi \"loppu\" puuttuu");

  for (std::size_t k = 0; k < tallennettavat.size(); ++k) {
    t.kentat.emplace_back(tallennettavat[k], *kentat[k]);
    t.kenttarivit.push_back(kenttarivit[k]);
  }
  return t;
}

Tallenne AvaaTallenne(std::string_view tavut, Kopio& kopio) {
  Tallenne t = LueTallenne(tavut);
  Toista(t, kopio);
  return t;
}

std::optional<std::string> TarkistaTallenne(std::string_view tavut) {
  auto kopio = std::make_unique<Kopio>();
  try {
    AvaaTallenne(tavut, *kopio);
  } catch (const TallenneVirhe& e) {
    return e.what();
  }
  return std::nullopt;
}

void AvaaLaskenta(std::string_view tavut, Laskenta& laskenta, View& nakyma, Nauhuri& nauhuri) {
  auto kopio = std::make_unique<Kopio>();
  Tallenne t = AvaaTallenne(tavut, *kopio);
  KopioiNakyma(kopio->nakyma, nakyma);
  laskenta.OtaTila(kopio->laskenta);
  nauhuri.Jatka(std::move(t.tapahtumat));
}

}  // namespace sheet
