#include "sheet/havainto.h"

#include "sheet/nauhuri.h"

namespace sheet {

namespace {

constexpr std::array<Field, kHavaintotekstit - 1> kHavaintokentat = {
    Field::Lahtolatias, Field::Lahtolatimin, Field::LatiBox,
    Field::Lahtolonas,  Field::Lahtolonmin,  Field::LongiBox};

bool RivinNumero(std::string_view s) {
  if (s.empty() || s.size() > 9 || (s.size() > 1 && s[0] == '0')) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

bool HavaintoHyvaksyy(const std::vector<std::string>& tekstit) {
  if (tekstit.size() != kHavaintotekstit || !RivinNumero(tekstit[0])) return false;
  for (std::size_t k = 0; k < kHavaintokentat.size(); ++k)
    if (!KenttaHyvaksyy(kHavaintokentat[k], tekstit[k + 1])) return false;
  return true;
}

std::string AsteetRajattu(std::string_view asteet, int raja) {
  if (nav::TekstiLuku(asteet) > raja) return std::to_string(raja);
  return std::string(asteet);
}

std::string MinuutitRajattu(std::string_view minuutit, std::string_view asteet, int asteRaja) {
  std::string tulos(minuutit);
  if (nav::TekstiLuku(minuutit) > 59.9L) tulos = "59,9";
  if (nav::TekstiLuku(asteet) == asteRaja) tulos = "00,0";
  return tulos;
}

Havainto HavaintoPaikka(const std::vector<std::string>& t) {
  Havainto h;
  h.Lati = nav::Store(nav::TekstiLuku(t.at(1)) + nav::Divide(nav::TekstiLuku(t.at(2)), 60));
  h.Longi = nav::Store(nav::TekstiLuku(t.at(4)) + nav::Divide(nav::TekstiLuku(t.at(5)), 60));
  if (t.at(3) == "S") h.Lati = nav::Store(0 - nav::Extended{h.Lati});
  if (t.at(6) == "W") h.Longi = nav::Store(0 - nav::Extended{h.Longi});
  return h;
}

VirtaTekstit VirranTekstit(const Virtalaskelma& v) {
  VirtaTekstit t;
  t.HavaittuLati = nav::PaikkaTeksti(v.HavaittuLati >= 0 ? "N" : "S", v.HavaittuLati);
  t.HavaittuLongi = nav::PaikkaTeksti(v.HavaittuLongi >= 0 ? "E" : "W", v.HavaittuLongi);
  t.ArvioLati = nav::PaikkaTeksti(v.ArvioLati > 0 ? "N" : "S", v.ArvioLati);
  t.ArvioLongi = nav::PaikkaTeksti(v.ArvioLongi > 0 ? "E" : "W", v.ArvioLongi);
  t.AikaLahdosta = nav::LukuTeksti(v.AikaLahdosta, 6, 2);
  t.Aika = nav::LukuTeksti(v.Virta.Aika, 6, 2);
  t.Matka = nav::MatkaTeksti(v.Virta.Pv.Poikkeama, v.Virta.Pv.LatiEro);
  if (!v.Virta.Paikallaan()) t.Suunta = nav::SuuntaTeksti(v.Virta.Pv.Paasuunta);
  if (v.Virta.Nopeus) {
    t.VS = nav::SuuntaTeksti(v.Virta.VS);
    t.VN = nav::LukuTeksti(v.Virta.VN, 6, 1);
  }
  return t;
}

std::optional<VirtakenttienTekstit> VirtaKenttiin(const nav::HavaittuVirta& v) {
  if (!v.Nopeus) return std::nullopt;
  VirtakenttienTekstit t;
  t.Virsuruutu = nav::LukuTeksti(v.VS, 3, 0);
  if (t.Virsuruutu.size() > 3) return std::nullopt;  // never: the set is 0..360
  t.Virsuruutu.insert(0, 3 - t.Virsuruutu.size(), '0');
  std::string vn = nav::LukuTeksti(v.VN, 3, 1);
  // One digit, the separator, one digit: what the rate field holds, with its comma.
  if (vn.size() != 3 || vn[1] != nav::DecimalSeparator()) return std::nullopt;
  vn[1] = ',';
  t.Virnoruutu = vn;
  return t;
}

}  // namespace sheet
