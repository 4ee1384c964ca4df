/*
 * Turns the text that names an instrument source into a Lahdemaaritys and back. LueLahde picks the
 * reader by the start of the text, and the reader splits off the port, speed or pace at the last
 * ':' and checks each part. The small checkers work on views into the caller's text and answer
 * with a bool or -1, which the readers turn into a LahdeVirhe, so a structure comes back only when
 * its parts have passed. LahdeTeksti shares NopeudenNakoinen with the file reader, so both agree
 * on which path endings look like a pace.
 */
#include "lahteet/lahdemaaritys.h"

#include <algorithm>
#include <cctype>

namespace lahteet {

namespace {

constexpr const char* kLahteet =
    "udp:PORTTI, tcp:PALVELIN:PORTTI, serial:LAITE:BAUDIT, file:POLKU[:NOPEUS] tai "
    "ws://PALVELIN:PORTTI";

// Does not return, so callers go on after a check as if it had held. The offending part ends the
// message in quotes.
[[noreturn]] void Vaara(const std::string& mika, std::string_view kohta) {
  throw LahdeVirhe(mika + ": \"" + std::string(kohta) + "\"");
}

bool Numeroita(std::string_view s) {
  // An empty text does not count as digits, which is how a missing port or speed becomes -1 in
  // Luku. The character is taken as unsigned because isdigit is undefined for negative values,
  // such as the bytes of UTF-8 letters.
  return !s.empty() &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool Heksoja(std::string_view s) {
  return !s.empty() && s.size() <= 4 &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c); });
}

std::string Pienin(std::string_view s) {
  std::string p(s);
  for (char& c : p) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return p;
}

// The digits' value, or -1 when it is not digits or passes `suurin`.
int Luku(std::string_view s, int suurin) {
  if (!Numeroita(s)) return -1;
  long arvo = 0;
  for (const char c : s) {
    arvo = arvo * 10 + (c - '0');
    // Leaving at the first value over the limit keeps `arvo` from overflowing however long the
    // text is: with 65535, a row of twenty nines ends at its fifth digit.
    if (arvo > suurin) return -1;
  }
  return static_cast<int>(arvo);
}

int Portti(std::string_view s) {
  const int p = Luku(s, 65535);
  if (p < 1) Vaara("Portti 1–65535", s);
  return p;
}

bool Ipv4(std::string_view s) {
  int osia = 0;
  for (;;) {
    const std::size_t piste = s.find('.');
    const std::string_view osa = s.substr(0, piste);
    // The length is tested apart from the value, so "0001" is refused although it is 1. An empty
    // part, as in "1..2.3", gets -1 from Luku.
    if (osa.size() > 3 || Luku(osa, 255) < 0) return false;
    ++osia;
    if (piste == std::string_view::npos) break;
    s.remove_prefix(piste + 1);
  }
  return osia == 4;
}

// The 16-bit groups that ':'-separated text stands for, or -1; an IPv4 address may end it
// when `ipv4Lopussa`.
int Ryhmia(std::string_view s, bool ipv4Lopussa) {
  int ryhmia = 0;
  for (;;) {
    const std::size_t kp = s.find(':');
    const std::string_view osa = s.substr(0, kp);
    if (kp == std::string_view::npos && ipv4Lopussa && osa.find('.') != std::string_view::npos) {
      return Ipv4(osa) ? ryhmia + 2 : -1;
    }
    // An empty part fails here, so a ':' at either end or two in a row give -1; Ipv6 therefore
    // cuts the text at "::" before it calls.
    if (!Heksoja(osa)) return -1;
    ++ryhmia;
    if (kp == std::string_view::npos) return ryhmia;
    s.remove_prefix(kp + 1);
  }
}

bool Ipv6(std::string_view s) {
  // The zone after '%' names a network interface and is no part of the 128 bits, so it is checked
  // by itself and cut off: "fe80::1%eth0" goes on as "fe80::1".
  if (const std::size_t vyohyke = s.find('%'); vyohyke != std::string_view::npos) {
    const std::string_view nimi = s.substr(vyohyke + 1);
    if (nimi.empty() || !std::all_of(nimi.begin(), nimi.end(), [](unsigned char c) {
          return std::isalnum(c) || c == '.' || c == '-' || c == '_';
        })) {
      return false;
    }
    s = s.substr(0, vyohyke);
  }
  const std::size_t tiivis = s.find("::");
  if (tiivis == std::string_view::npos) return Ryhmia(s, true) == 8;
  // The search starts one character on, not two, so that ":::" is refused as well.
  if (s.find("::", tiivis + 1) != std::string_view::npos) return false;
  const std::string_view vasen = s.substr(0, tiivis);
  const std::string_view oikea = s.substr(tiivis + 2);
  const int v = vasen.empty() ? 0 : Ryhmia(vasen, false);
  const int o = oikea.empty() ? 0 : Ryhmia(oikea, true);
  return v >= 0 && o >= 0 && v + o <= 7;
}

// A host name of labels of letters, digits and hyphens, or an IPv4 address.
bool Palvelinnimi(std::string_view s) {
  if (s.empty() || s.size() > 253) return false;
  bool numeroita = true;
  std::string_view loput = s;
  for (;;) {
    const std::size_t piste = loput.find('.');
    const std::string_view osa = loput.substr(0, piste);
    if (osa.empty() || osa.size() > 63 || osa.front() == '-' || osa.back() == '-') return false;
    if (!std::all_of(osa.begin(), osa.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-'; })) {
      return false;
    }
    numeroita = numeroita && Numeroita(osa);
    if (piste == std::string_view::npos) break;
    loput.remove_prefix(piste + 1);
  }
  return !numeroita || Ipv4(s);
}

// Whether the text after a file's last ':' is meant as the replay's pace.
bool NopeudenNakoinen(std::string_view s) {
  // Wider than the paces Tiedosto accepts, so that "2.5" is reported as a wrong pace instead of
  // becoming part of the path. An empty ending is no pace: "file:a:" names the path "a:".
  return Pienin(s) == "max" || (!s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
           return std::isdigit(c) || c == '.' || c == ',';
         }));
}

Lahdemaaritys Udp(std::string_view loput) {
  return {.laji = Lahdelaji::Udp, .nimi = {}, .portti = Portti(loput)};
}

// The server of a text (a name, an IPv4 address or an IPv6 address in brackets, returned
// without them); `esimerkki` is how the text is written.
std::string_view Palvelin(std::string_view palvelin, std::string_view teksti, const char* esimerkki,
                          const char* ipv6Esimerkki) {
  if (palvelin.empty()) Vaara(std::string("Palvelin puuttuu (") + esimerkki + ")", teksti);
  if (palvelin.front() == '[') {
    if (palvelin.size() < 2 || palvelin.back() != ']' ||
        !Ipv6(palvelin.substr(1, palvelin.size() - 2))) {
      Vaara("IPv6-osoite ei kelpaa", palvelin);
    }
    return palvelin.substr(1, palvelin.size() - 2);
  }
  // Without brackets the last group of an IPv6 address could not be told from a port.
  if (palvelin.find(':') != std::string_view::npos) {
    Vaara(std::string("IPv6-osoite hakasulkeisiin, esimerkiksi ") + ipv6Esimerkki, teksti);
  }
  if (!Palvelinnimi(palvelin)) Vaara("Palvelin ei ole nimi eikä osoite", palvelin);
  return palvelin;
}

Lahdemaaritys Tcp(std::string_view loput, std::string_view teksti) {
  const std::size_t kp = loput.rfind(':');
  if (kp == std::string_view::npos) Vaara("Portti puuttuu (tcp:PALVELIN:PORTTI)", teksti);
  const int portti = Portti(loput.substr(kp + 1));
  const std::string_view palvelin =
      Palvelin(loput.substr(0, kp), teksti, "tcp:PALVELIN:PORTTI", "tcp:[::1]:10110");
  return {.laji = Lahdelaji::Tcp, .nimi = std::string(palvelin), .portti = portti};
}

// After "ws://": PALVELIN[:PORTTI][/]. The stream's path is the program's to add.
Lahdemaaritys SignalK(std::string_view loput, std::string_view teksti) {
  if (loput.ends_with('/')) loput.remove_suffix(1);
  if (loput.find('/') != std::string_view::npos || loput.find('?') != std::string_view::npos) {
    Vaara("Anna Signal K -palvelin ilman polkua, esimerkiksi ws://192.168.1.10:3000", teksti);
  }
  // A port after the last ':' that is not inside an IPv6 address's brackets.
  const std::size_t kp = loput.rfind(':');
  // In "[::1]" the last ':' stands before the ']' and belongs to the address, so there is no port;
  // in "[::1]:3443" it stands after. front() is reached only when a ':' was found, so the text is
  // not empty there.
  const bool portillinen =
      kp != std::string_view::npos && (loput.front() != '[' || loput.rfind(']') < kp);
  int portti = kSignalKPortti;
  std::string_view palvelin = loput;
  // Without brackets the ':' must be the only one. "::1:3000" is left whole, and Palvelin then
  // asks for the brackets.
  if (portillinen && (loput.front() == '[' || loput.find(':') == kp)) {
    portti = Portti(loput.substr(kp + 1));
    palvelin = loput.substr(0, kp);
  }
  palvelin = Palvelin(palvelin, teksti, "ws://PALVELIN:PORTTI", "ws://[::1]:3000");
  return {.laji = Lahdelaji::SignalK, .nimi = std::string(palvelin), .portti = portti};
}

Lahdemaaritys Sarja(std::string_view loput, std::string_view teksti) {
  const std::size_t kp = loput.rfind(':');
  if (kp == std::string_view::npos) {
    Vaara("Siirtonopeus puuttuu (serial:LAITE:4800 tai serial:LAITE:38400)", teksti);
  }
  const std::string_view laite = loput.substr(0, kp);
  const std::string_view baudit = loput.substr(kp + 1);
  if (laite.empty()) Vaara("Laite puuttuu (serial:LAITE:BAUDIT)", teksti);
  const int b = Luku(baudit, 38400);
  // The -1 that Luku gives for text or too large a number fails this test too.
  if (b != 4800 && b != 38400) Vaara("Siirtonopeus 4800 tai 38400", baudit);
  return {.laji = Lahdelaji::Sarja, .nimi = std::string(laite), .baudit = b};
}

Lahdemaaritys Tiedosto(std::string_view loput, std::string_view teksti) {
  Lahdemaaritys l{.laji = Lahdelaji::Tiedosto, .nimi = std::string(loput)};
  const std::size_t kp = loput.rfind(':');
  if (kp != std::string_view::npos && NopeudenNakoinen(loput.substr(kp + 1))) {
    const std::string_view nopeus = loput.substr(kp + 1);
    l.nimi = std::string(loput.substr(0, kp));
    if (Pienin(nopeus) == "max") {
      l.nopeus = kNopeinToisto;
    } else {
      l.nopeus = Luku(nopeus, 100);
      // A typed 0 must be refused here, because 0 is the value of kNopeinToisto and would
      // otherwise mean `max`.
      if (l.nopeus < 1) Vaara("Nopeus 1–100 tai max", nopeus);
    }
  }
  if (l.nimi.empty()) Vaara("Polku puuttuu (file:POLKU[:NOPEUS])", teksti);
  return l;
}

}  // namespace

Lahdemaaritys LueLahde(std::string_view teksti) {
  // Tested before the split at the first ':', which would leave "ws" as the kind and the slashes
  // in the rest. Only the prefix is compared in lower case; the names after it keep their case.
  if (Pienin(teksti.substr(0, 5)) == "ws://") return SignalK(teksti.substr(5), teksti);
  if (Pienin(teksti.substr(0, 6)) == "wss://") {
    Vaara("Salattua yhteyttä (wss) ei tueta: anna ws://PALVELIN:PORTTI", teksti);
  }
  const std::size_t kp = teksti.find(':');
  const std::string laji = Pienin(teksti.substr(0, kp));
  const std::string_view loput =
      kp == std::string_view::npos ? std::string_view() : teksti.substr(kp + 1);
  // A bare "udp" without ':' is told as an unknown source, not as a missing port.
  if (kp != std::string_view::npos) {
    if (laji == "udp") return Udp(loput);
    if (laji == "tcp") return Tcp(loput, teksti);
    if (laji == "serial") return Sarja(loput, teksti);
    if (laji == "file") return Tiedosto(loput, teksti);
  }
  throw LahdeVirhe("Tuntematon lähde \"" + std::string(teksti) + "\": anna " + kLahteet);
}

std::string LahdeTeksti(const Lahdemaaritys& l) {
  switch (l.laji) {
    case Lahdelaji::Udp:
      return "udp:" + std::to_string(l.portti);
    case Lahdelaji::Tcp: {
      // The name is kept without brackets, and a ':' in it can only come from an IPv6 address,
      // since Palvelin refuses it elsewhere.
      const bool ipv6 = l.nimi.find(':') != std::string::npos;
      return "tcp:" + (ipv6 ? "[" + l.nimi + "]" : l.nimi) + ":" + std::to_string(l.portti);
    }
    case Lahdelaji::Sarja:
      return "serial:" + l.nimi + ":" + std::to_string(l.baudit);
    case Lahdelaji::SignalK: {
      const bool ipv6 = l.nimi.find(':') != std::string::npos;
      return "ws://" + (ipv6 ? "[" + l.nimi + "]" : l.nimi) + ":" + std::to_string(l.portti);
    }
    case Lahdelaji::Tiedosto: {
      std::string t = "file:" + l.nimi;
      const std::size_t kp = l.nimi.rfind(':');
      const bool nakoinen = kp != std::string::npos && NopeudenNakoinen(l.nimi.substr(kp + 1));
      if (l.nopeus == kNopeinToisto) return t + ":max";
      // A pace of 1 is left out unless the path itself ends like a pace. The path "loki:12" is
      // written "file:loki:12:1", since "file:loki:12" would read back as "loki" at pace 12.
      if (l.nopeus != 1 || nakoinen) t += ":" + std::to_string(l.nopeus);
      return t;
    }
  }
  return {};
}

}  // namespace lahteet
