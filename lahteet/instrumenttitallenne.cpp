#include "lahteet/instrumenttitallenne.h"

namespace lahteet {

std::string_view IlmanRivinvaihtoa(std::string_view rivi) {
  while (!rivi.empty() && (rivi.back() == '\n' || rivi.back() == '\r')) rivi.remove_suffix(1);
  return rivi;
}

}  // namespace lahteet
