#include "lahteet/instrumenttitallenne.h"

#include <charconv>
#include <cmath>

namespace lahteet {

void LisaaTallenneRivi(std::string& kohde, double aika, std::string_view rivi) {
  char luku[64];
  const auto tulos = std::to_chars(luku, luku + sizeof luku, aika, std::chars_format::fixed, 3);
  kohde.append(luku, tulos.ptr);
  kohde += ' ';
  kohde.append(rivi);
  kohde += '\n';
}

void LisaaHuomautusRivi(std::string& kohde, double aika, std::string_view teksti) {
  kohde += "# ";
  char luku[64];
  const auto tulos = std::to_chars(luku, luku + sizeof luku, aika, std::chars_format::fixed, 3);
  kohde.append(luku, tulos.ptr);
  kohde += ' ';
  for (const char c : teksti) kohde += c == '\n' || c == '\r' ? ' ' : c;
  kohde += '\n';
}

std::optional<TallennettuRivi> LueTallenneRivi(std::string_view rivi) {
  const std::size_t tyhja = rivi.find(' ');
  if (tyhja == std::string_view::npos || tyhja == 0) return std::nullopt;
  double aika = 0;
  const auto tulos = std::from_chars(rivi.data(), rivi.data() + tyhja, aika);
  if (tulos.ec != std::errc() || tulos.ptr != rivi.data() + tyhja || !std::isfinite(aika)) {
    return std::nullopt;
  }
  return TallennettuRivi{aika, rivi.substr(tyhja + 1)};
}

std::string_view IlmanRivinvaihtoa(std::string_view rivi) {
  while (!rivi.empty() && (rivi.back() == '\n' || rivi.back() == '\r')) rivi.remove_suffix(1);
  return rivi;
}

}  // namespace lahteet
