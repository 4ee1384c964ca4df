#include "instrumentit/satelliittivahti.h"

namespace instrumentit {

const char* HalytysTeksti(Halytyslaji laji) {
  switch (laji) {
    case Halytyslaji::kHyppy:
      return "Satelliittipaikka hyppäsi";
    case Halytyslaji::kRaahaus:
      return "Satelliittipaikan mukaan virta on suurinta sallittua voimakkaampi";
    case Halytyslaji::kHidasRaahaus:
      return "Satelliittipaikka erkanee hitaasti merkinnästä";
    case Halytyslaji::kVirheellinen:
      return "Satelliittipaikka ei kelpaa";
    case Halytyslaji::kEiPaikkaa:
      return "Satelliittipaikkaa ei tule";
    case Halytyslaji::kAikahyppy:
      return "Satelliittiaika hyppäsi";
  }
  return "";
}

Satelliittivahti::Satelliittivahti(Vahtiasetukset a) : a_(a) {}
void Satelliittivahti::Lue(double, Outcome, const Sentence&, std::vector<Halytystapahtuma>&) {}
void Satelliittivahti::Aika(double, std::vector<Halytystapahtuma>&) {}
void Satelliittivahti::Havainto(double, double, double) {}
void Satelliittivahti::Kuittaa() {}
void Satelliittivahti::AsetaAsetukset(const Vahtiasetukset& a) {
  a_ = a;
}
Satelliittivahti::Tila Satelliittivahti::tila(double) const {
  return {};
}

}  // namespace instrumentit
