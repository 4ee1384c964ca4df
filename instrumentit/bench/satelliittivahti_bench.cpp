// The satellite watch over simulated passages and a real recording: how soon each event
// is told (seconds from the event's start to its alarm, median and worst over seeds), and
// the alarms raised where nothing was wrong (100 hours of clean sailing, and the Signal K
// server's recording plaka.log when its path is given). A plain program; its figures are
// printed, never checked.
//
//   satelliittivahti_bench [--plaka FILE] [--tunnit H] [--siemenet N]
//   satelliittivahti_bench --tallenne FILE [--jalki FILE]   (a simulator's recording)
//
// plaka.log is also found through the environment variable RUVELO_PLAKA; without it that
// part is skipped with a message.
//
// The ship: legs of 10 to 60 minutes on headings changed by 20° to 120°, at 4 to 8 kn
// through the water, turning at 3°/s, in a current of 0,5 kn whose set turns 30° an hour;
// its instruments: true heading (HDT) with noise σ 1°, speed through the water (VHW) with
// a log error of +3 % and noise σ 0,1 kn, RMC and GGA of one fix a second with noise σ 5 m
// east and north, ZDA; each sentence written as text and read by the program's reader.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "instrumentit/nmea.h"
#include "instrumentit/satelliittivahti.h"

namespace {

using namespace instrumentit;

constexpr double kPi = 3.14159265358979323846;
constexpr double kAste = kPi / 180;
constexpr double kMetri = 1 / 1852.0;  // M

enum class Tapahtuma { kEi, kHyppy, kRaahaus, kHidas, kVirheellinen, kHiljaa, kAikahyppy };

struct Laji {
  Tapahtuma tapahtuma;
  const char* nimi;
  Halytyslaji halytys;
  double tavoite;  // s
};

constexpr Laji kLajit[] = {
    {Tapahtuma::kHyppy, "hyppy 0,5 M", Halytyslaji::kHyppy, 10},
    {Tapahtuma::kRaahaus, "raahaus 3 kn", Halytyslaji::kRaahaus, 60},
    {Tapahtuma::kHidas, "raahaus 0→1 kn 30 min", Halytyslaji::kHidasRaahaus, 900},
    {Tapahtuma::kVirheellinen, "paikka virheellinen", Halytyslaji::kVirheellinen, 10},
    {Tapahtuma::kHiljaa, "vastaanotin vaiti", Halytyslaji::kEiPaikkaa, 10},
    {Tapahtuma::kAikahyppy, "aikahyppy 30 s", Halytyslaji::kAikahyppy, 10},
};

// A step on the sphere: from (lati, longi) `matka` M on course `suunta` (great circle).
void Askel(double& lati, double& longi, double suunta, double matka) {
  const double d = matka / (180 * 60 / kPi);
  const double f = lati * kAste, l = longi * kAste, c = suunta * kAste;
  const double f2 = std::asin(std::sin(f) * std::cos(d) + std::cos(f) * std::sin(d) * std::cos(c));
  const double l2 = l + std::atan2(std::sin(c) * std::sin(d) * std::cos(f),
                                   std::cos(d) - std::sin(f) * std::sin(f2));
  lati = f2 / kAste;
  longi = std::remainder(l2 / kAste, 360.0);
}

std::string Koordinaatti(double v, bool leveys) {
  const char kirjain = leveys ? (v >= 0 ? 'N' : 'S') : (v >= 0 ? 'E' : 'W');
  const double a = std::fabs(v);
  int asteet = static_cast<int>(a);
  double minuutit = std::round((a - asteet) * 60 * 10000) / 10000;
  if (minuutit >= 60) ++asteet, minuutit = 0;
  char b[32];
  std::snprintf(b, sizeof b, leveys ? "%02d%07.4f,%c" : "%03d%07.4f,%c", asteet, minuutit, kirjain);
  return b;
}

// A day of the month past its end carried into the months and years after.
void Paivays(int& vuosi, int& kuu, int& paiva) {
  for (;;) {
    const bool karkaus = (vuosi % 4 == 0 && vuosi % 100 != 0) || vuosi % 400 == 0;
    static constexpr int kPituus[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int pituus = kPituus[kuu - 1] + (kuu == 2 && karkaus);
    if (paiva <= pituus) return;
    paiva -= pituus;
    if (++kuu > 12) kuu = 1, ++vuosi;
  }
}

struct Tulos {
  std::vector<Halytystapahtuma> tapahtumat;
  double alku = 0;  // the event's start (s)
  long lauseita = 0;
};

// Sails `kesto` seconds; the event from `alku` on (for 60 s where it is an outage).
Tulos Purjehdi(unsigned siemen, double kesto, Tapahtuma tapahtuma, double alku,
               const Vahtiasetukset& asetukset = {}) {
  std::mt19937_64 arpa(siemen);
  std::normal_distribution<double> normaali(0, 1);
  std::uniform_real_distribution<double> tasainen(0, 1);
  Satelliittivahti vahti(asetukset);
  Reader lukija;
  Sentence s;
  Tulos tulos;
  tulos.alku = alku;

  double lati = 59.8 + tasainen(arpa), longi = 22 + 3 * tasainen(arpa);
  double suunta = 360 * tasainen(arpa), tavoite = suunta, nopeus = 6;
  double vaihto = 0;  // the next leg's start
  double virranSuunta = 360 * tasainen(arpa);
  const double raahaussuunta = 360 * tasainen(arpa);
  double siirtoPohjoinen = 0, siirtoIta = 0;  // the spoofed offset (M)
  const double dt = 1;
  char b[200];
  const auto lue = [&](double t, const std::string& lause) {
    ++tulos.lauseita;
    const Outcome o = lukija.Read(lause, s);
    vahti.Lue(t, o, s, tulos.tapahtumat);
  };
  for (double t = 0; t < kesto; t += dt) {
    if (t >= vaihto) {
      const double kaanto = (20 + 100 * tasainen(arpa)) * (tasainen(arpa) < 0.5 ? -1 : 1);
      tavoite = std::fmod(suunta + kaanto + 360, 360.0);
      nopeus = 4 + 4 * tasainen(arpa);
      vaihto = t + 600 + 3000 * tasainen(arpa);
    }
    double kaanna = std::remainder(tavoite - suunta, 360.0);
    kaanna = std::clamp(kaanna, -3 * dt, 3 * dt);
    suunta = std::fmod(suunta + kaanna + 360, 360.0);
    virranSuunta = std::fmod(virranSuunta + 30.0 / 3600 * dt, 360.0);
    // The ship moves: through the water, then with the current.
    Askel(lati, longi, suunta, nopeus * dt / 3600);
    Askel(lati, longi, virranSuunta, 0.5 * dt / 3600);

    const bool tapahtuu = tapahtuma != Tapahtuma::kEi && t >= alku;
    const bool katko = tapahtuu && t < alku + 60;
    if (tapahtuma == Tapahtuma::kHyppy && tapahtuu && siirtoPohjoinen == 0 && siirtoIta == 0) {
      siirtoPohjoinen = 0.5 * std::cos(raahaussuunta * kAste);
      siirtoIta = 0.5 * std::sin(raahaussuunta * kAste);
    }
    if ((tapahtuma == Tapahtuma::kRaahaus || tapahtuma == Tapahtuma::kHidas) && tapahtuu) {
      const double v = tapahtuma == Tapahtuma::kRaahaus ? 3 : std::min(1.0, (t - alku) / 1800);
      siirtoPohjoinen += v * dt / 3600 * std::cos(raahaussuunta * kAste);
      siirtoIta += v * dt / 3600 * std::sin(raahaussuunta * kAste);
    }

    std::snprintf(b, sizeof b, "HEHDT,%.1f,T", std::fmod(suunta + normaali(arpa) + 720, 360.0));
    lue(t, WithChecksum(b));
    const double loki = std::max(0.0, nopeus * 1.03 + 0.1 * normaali(arpa));
    std::snprintf(b, sizeof b, "VWVHW,,T,,M,%.2f,N,%.2f,K", loki, loki * 1.852);
    lue(t + 0.1, WithChecksum(b));

    const bool vaiti = tapahtuma == Tapahtuma::kHiljaa && katko;
    if (!vaiti) {
      double plati = lati, plongi = longi;
      const double n = siirtoPohjoinen + 5 * kMetri * normaali(arpa);
      const double e = siirtoIta + 5 * kMetri * normaali(arpa);
      Askel(plati, plongi, std::atan2(e, n) / kAste, std::hypot(e, n));
      const double satelliitti =
          t + 28800 + (tapahtuma == Tapahtuma::kAikahyppy && tapahtuu ? 30 : 0);
      const double vrk = std::fmod(satelliitti, 86400.0);
      const int h = static_cast<int>(vrk / 3600), m = static_cast<int>(std::fmod(vrk, 3600) / 60);
      const double sek = std::fmod(vrk, 60.0);
      int vuosi = 2026, kuu = 12, paiva = 16 + static_cast<int>(satelliitti / 86400);
      Paivays(vuosi, kuu, paiva);
      char aika[16];
      std::snprintf(aika, sizeof aika, "%02d%02d%05.2f", h, m, sek);
      const std::string paikka = Koordinaatti(plati, true) + "," + Koordinaatti(plongi, false);
      if (tapahtuma == Tapahtuma::kVirheellinen && katko) {
        std::snprintf(b, sizeof b, "GPRMC,%s,V,,,,,,,%02d%02d%02d,,,N", aika, paiva, kuu,
                      vuosi % 100);
        lue(t + 0.3, WithChecksum(b));
        std::snprintf(b, sizeof b, "GPGGA,%s,,,,,0,00,,,M,,M,,", aika);
        lue(t + 0.3, WithChecksum(b));
      } else {
        std::snprintf(b, sizeof b, "GPRMC,%s,A,%s,%.1f,%.1f,%02d%02d%02d,,,A", aika, paikka.c_str(),
                      nopeus, suunta, paiva, kuu, vuosi % 100);
        lue(t + 0.3, WithChecksum(b));
        std::snprintf(b, sizeof b, "GPGGA,%s,%s,1,09,0.9,12.0,M,18.0,M,,", aika, paikka.c_str());
        lue(t + 0.3, WithChecksum(b));
      }
    }
    vahti.Aika(t + 0.5, tulos.tapahtumat);
  }
  return tulos;
}

// plaka.log: a plain NMEA 0183 log without receive times; the receive clock is the
// satellite time of day read from it (GLL, ZDA), made continuous over midnight.
// Returns the alarms raised (-1 when the file does not open).
int Plaka(const std::string& polku, const Vahtiasetukset& asetukset = {}, bool kerro = true) {
  std::ifstream in(polku);
  if (!in) {
    std::printf("plaka.log: %s ei avaudu, ohitettu\n", polku.c_str());
    return -1;
  }
  Satelliittivahti vahti(asetukset);
  Reader lukija;
  Sentence s;
  std::vector<Halytystapahtuma> tapahtumat;
  std::string rivi;
  double t = 0, edellinen = -1, alku = -1, vainNopeudet = 0, paikkoja = 0;
  double sekunti = -1, suurinEro = 0;
  long rivit = 0;
  while (std::getline(in, rivi)) {
    ++rivit;
    const Outcome o = lukija.Read(rivi, s);
    if (o == Outcome::kUsed && s.utc_seconds) {
      double u = *s.utc_seconds;
      if (edellinen >= 0 && u < edellinen - 43200) u += 86400;
      if (alku < 0) alku = u;
      edellinen = u;
      t = std::max(t, u - alku);
    }
    vahti.Lue(t, o, s, tapahtumat);
    if (o == Outcome::kUsed && s.latitude) {
      ++paikkoja;
      const auto tila = vahti.tila(t);
      if (tila.vainNopeudet) ++vainNopeudet;
      if (tila.virranNopeus) suurinEro = std::max(suurinEro, *tila.virranNopeus);
    }
    if (std::floor(t) > sekunti) {
      sekunti = std::floor(t);
      vahti.Aika(t, tapahtumat);
    }
  }
  int nostettu = 0;
  for (const auto& x : tapahtumat)
    if (x.paalle) {
      ++nostettu;
      if (kerro) std::printf("  plaka.log %.0f s: %s\n", x.aika, x.teksti.c_str());
    }
  if (kerro) {
    std::printf(
        "plaka.log: %ld riviä, %.0f paikkaa, %.1f h, vain nopeudet %.0f %% paikoista, "
        "suurin nopeusero %.2f kn, vääriä hälytyksiä %d\n",
        rivit, paikkoja, t / 3600, paikkoja > 0 ? 100 * vainNopeudet / paikkoja : 0.0, suurinEro,
        nostettu);
  }
  return nostettu;
}

// A recording of the scenario simulator (--tallenne) read into the watch, the timer once a
// second of its clock; with its true track (--jalki), each event's start and the first
// alarm after it.
void Tallenne(const std::string& polku, const std::string& jalki) {
  std::ifstream in(polku);
  if (!in) {
    std::printf("tallenne: %s ei avaudu\n", polku.c_str());
    return;
  }
  std::vector<std::pair<std::string, double>> alut;
  if (!jalki.empty()) {
    std::ifstream j(jalki);
    std::string rivi;
    while (std::getline(j, rivi)) {
      char laji[32];
      double alku = 0, kesto = 0;
      if (std::sscanf(rivi.c_str(), "#tapahtuma,%31[^,],%lf,%lf", laji, &alku, &kesto) == 3) {
        alut.emplace_back(laji, alku);
      }
    }
  }
  Satelliittivahti vahti;
  Reader lukija;
  Sentence s;
  std::vector<Halytystapahtuma> tapahtumat;
  std::string rivi;
  double sekunti = 0, t = 0;
  long rivit = 0;
  const auto t0 = std::chrono::steady_clock::now();
  while (std::getline(in, rivi)) {
    const auto r = ReadRecordedLine(rivi);
    if (!r) continue;
    ++rivit;
    t = r->seconds;
    while (sekunti + 1 <= t) vahti.Aika(sekunti += 1, tapahtumat);
    vahti.Lue(t, lukija.Read(r->sentence, s), s, tapahtumat);
  }
  const double kesto = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  const double ensimmainen = alut.empty() ? 1e300 : alut.front().second;
  int ennen = 0;
  for (const auto& x : tapahtumat) {
    if (!x.paalle) continue;
    if (x.aika < ensimmainen) ++ennen;
    std::printf("  %.0f s: %s\n", x.aika, x.teksti.c_str());
  }
  for (const auto& [laji, alku] : alut) {
    std::optional<double> ensin;
    for (const auto& x : tapahtumat)
      if (x.paalle && x.aika >= alku) {
        ensin = x.aika;
        break;
      }
    std::printf("tapahtuma %s %.0f s: ensimmäinen hälytys %s\n", laji.c_str(), alku,
                ensin ? (std::to_string(static_cast<int>(*ensin - alku)) + " s jälkeen").c_str()
                      : "ei tullut");
  }
  std::printf("tallenne: %ld riviä, %.1f h, %.2f s, hälytyksiä ennen ensimmäistä tapahtumaa %d\n",
              rivit, t / 3600, kesto, ennen);
}

struct Viiveet {
  double mediaani = NAN, pisin = NAN;
  int ohi = 0, vaarat = 0;
};

// The event's detection over `siemenet` seeds: from its start to its alarm.
Viiveet Havaitse(const Laji& laji, int siemenet, const Vahtiasetukset& asetukset = {}) {
  Viiveet v;
  std::vector<double> viiveet;
  for (int k = 0; k < siemenet; ++k) {
    const double alku = 2400 + 37 * k;
    const Tulos r = Purjehdi(1000 + k, alku + 2400, laji.tapahtuma, alku, asetukset);
    std::optional<double> viive;
    for (const auto& x : r.tapahtumat) {
      if (!x.paalle) continue;
      if (x.aika < alku) {
        ++v.vaarat;
      } else if (x.laji == laji.halytys && !viive) {
        viive = x.aika - alku;
      }
    }
    if (viive) {
      viiveet.push_back(*viive);
    } else {
      ++v.ohi;
    }
  }
  if (!viiveet.empty()) {
    std::sort(viiveet.begin(), viiveet.end());
    v.mediaani = viiveet[viiveet.size() / 2];
    v.pisin = viiveet.back();
  }
  return v;
}

int Vaarat(const Tulos& r, bool kerro) {
  int n = 0;
  for (const auto& x : r.tapahtumat)
    if (x.paalle) {
      ++n;
      if (kerro) std::printf("  puhdas %.0f s: %s\n", x.aika, x.teksti.c_str());
    }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  std::string plaka, tallenne, jalki;
  if (const char* e = std::getenv("RUVELO_PLAKA")) plaka = e;
  double tunnit = 100;
  int siemenet = 10;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--plaka")) plaka = argv[i + 1];
    if (!std::strcmp(argv[i], "--tunnit")) tunnit = std::atof(argv[i + 1]);
    if (!std::strcmp(argv[i], "--siemenet")) siemenet = std::atoi(argv[i + 1]);
    if (!std::strcmp(argv[i], "--tallenne")) tallenne = argv[i + 1];
    if (!std::strcmp(argv[i], "--jalki")) jalki = argv[i + 1];
  }
  if (!tallenne.empty()) {
    Tallenne(tallenne, jalki);
    return 0;
  }

  std::printf("%-24s %10s %10s %10s %8s %s\n", "tapahtuma", "mediaani", "pisin", "tavoite", "ohi",
              "väärät ennen");
  for (const Laji& laji : kLajit) {
    const Viiveet v = Havaitse(laji, siemenet);
    std::printf("%-24s %8.0f s %8.0f s %8.0f s %8d %d\n", laji.nimi, v.mediaani, v.pisin,
                laji.tavoite, v.ohi, v.vaarat);
  }

  const auto t0 = std::chrono::steady_clock::now();
  const Tulos puhdas = Purjehdi(7, tunnit * 3600, Tapahtuma::kEi, 0);
  const double sek = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  int nostettu[kHalytyslajeja] = {};
  Vaarat(puhdas, true);
  for (const auto& x : puhdas.tapahtumat)
    if (x.paalle) ++nostettu[static_cast<int>(x.laji)];
  std::printf("puhdas purjehdus %.0f h: %ld lausetta, %.2f s (%.2f µs/lause), vääriä hälytyksiä:",
              tunnit, puhdas.lauseita, sek, 1e6 * sek / std::max(1L, puhdas.lauseita));
  for (int i = 0; i < kHalytyslajeja; ++i) std::printf(" %d", nostettu[i]);
  std::printf("\n");

  if (plaka.empty()) {
    std::printf("plaka.log: polkua ei annettu (--plaka tai RUVELO_PLAKA), ohitettu\n");
  } else {
    Plaka(plaka);
  }

  // The thresholds' trade-off: detection against false alarms for a few settings (the
  // events over the seeds, the clean sailing over a tenth of the hours, plaka.log).
  struct Vaihtoehto {
    const char* nimi;
    Vahtiasetukset a;
  };
  std::vector<Vaihtoehto> vaihtoehdot;
  const auto lisaa = [&](const char* nimi, auto muuta) {
    Vahtiasetukset a;
    muuta(a);
    vaihtoehdot.push_back({nimi, a});
  };
  lisaa("oletus", [](Vahtiasetukset&) {});
  lisaa("maksimivirta 1,0 kn", [](Vahtiasetukset& a) { a.maksimivirta = 1.0; });
  lisaa("maksimivirta 3,0 kn", [](Vahtiasetukset& a) { a.maksimivirta = 3.0; });
  lisaa("raahaus päälle 30 s", [](Vahtiasetukset& a) { a.viiveet[1].paalle = 30; });
  lisaa("virranMuutos 0,5 kn/h", [](Vahtiasetukset& a) { a.virranMuutos = 0.5; });
  lisaa("hidas päälle 120 s", [](Vahtiasetukset& a) { a.viiveet[2].paalle = 120; });
  lisaa("virranMuutos 1,0 kn/h", [](Vahtiasetukset& a) { a.virranMuutos = 1.0; });
  lisaa("virranMuutos 1,5 kn/h", [](Vahtiasetukset& a) { a.virranMuutos = 1.5; });
  lisaa("hidasIkkuna 180 s", [](Vahtiasetukset& a) { a.hidasIkkuna = 180; });
  lisaa("hidasIkkuna 600 s", [](Vahtiasetukset& a) { a.hidasIkkuna = 600; });
  lisaa("oppimisIkkuna 300 s", [](Vahtiasetukset& a) { a.oppimisIkkuna = 300; });
  lisaa("oppimisIkkuna 450 s", [](Vahtiasetukset& a) { a.oppimisIkkuna = 450; });
  lisaa("lokivirhe 0 %", [](Vahtiasetukset& a) { a.lokivirhe = 0; });
  lisaa("hyppyMatkavara 0,01 M", [](Vahtiasetukset& a) { a.hyppyMatkavara = 0.01; });
  std::printf("\n%-24s | %-11s | %-11s | %-11s | %6s | %6s\n", "asetus", "raahaus 3 kn",
              "hidas 0→1", "hyppy", "väärät", "plaka");
  for (const Vaihtoehto& v : vaihtoehdot) {
    const Viiveet r = Havaitse(kLajit[1], siemenet, v.a);
    const Viiveet h = Havaitse(kLajit[2], siemenet, v.a);
    const Viiveet j = Havaitse(kLajit[0], siemenet, v.a);
    const int vaarat = Vaarat(Purjehdi(7, tunnit * 360, Tapahtuma::kEi, 0, v.a), false) + r.vaarat +
                       h.vaarat + j.vaarat;
    const int p = plaka.empty() ? -1 : Plaka(plaka, v.a, false);
    std::printf("%-24s | %4.0f/%4.0f s | %4.0f/%4.0f s | %4.0f/%4.0f s | %6d | %6d\n", v.nimi,
                r.mediaani, r.pisin, h.mediaani, h.pisin, j.mediaani, j.pisin, vaarat, p);
  }
  return 0;
}
