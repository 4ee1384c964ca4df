/*
 * Formats note lines for a recording and trims line ends.
 */
#include "lahteet/instrumenttitallenne.h"

#include <charconv>

namespace lahteet {

void LisaaHuomautusRivi(std::string& kohde, double aika, std::string_view teksti) {
  kohde += "# ";
  char luku[64];
  // to_chars ignores the locale, so 61.25 gives "61.250" everywhere.
  const auto tulos = std::to_chars(luku, luku + sizeof luku, aika, std::chars_format::fixed, 3);
  kohde.append(luku, tulos.ptr);
  kohde += ' ';
  for (const char c : teksti) kohde += c == '\n' || c == '\r' ? ' ' : c;
  kohde += '\n';
}

std::string_view IlmanRivinvaihtoa(std::string_view rivi) {
  while (!rivi.empty() && (rivi.back() == '\n' || rivi.back() == '\r')) rivi.remove_suffix(1);
  // Still a view into the caller's buffer, valid only as long.
  return rivi;
}

}  // namespace lahteet
