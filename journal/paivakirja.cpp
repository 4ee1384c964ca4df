#include "journal/paivakirja.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <utility>

#include "journal/edelliset.h"
#include "sheet/tallenne.h"
#include "sheet/tiedosto.h"

namespace journal {

namespace {

constexpr std::size_t kPaivakirjaEnintaan = 256u << 20;

using sheet::Kansio;
using sheet::Nimi;
using sheet::SynkronoiKansio;

// Why the journal's folder or file failed: as for any file, but a journal's file is
// always made by the program, so a missing name is its folder.
std::string Syy(int virhe) {
  return virhe == ENOENT ? "kansiota ei ole" : sheet::TiedostoSyy(virhe);
}

[[noreturn]] void Kirjoitusvirhe(const std::string& polku, int virhe) {
  throw sheet::TiedostoVirhe("Laskennan päiväkirjaa \"" + polku +
                             "\" ei voitu kirjoittaa: " + Syy(virhe));
}

void KirjoitaKaikki(int fd, std::string_view s, const std::string& polku) {
  if (const int virhe = sheet::KirjoitaKaikki(fd, s)) Kirjoitusvirhe(polku, virhe);
}

std::int64_t Nyt() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A free name "<etuliite><local time>[-n].ruvelo" in the folder.
std::string VapaaNimi(const std::string& kansio, const std::string& etuliite) {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  char aika[32];
  std::strftime(aika, sizeof aika, "%Y%m%d-%H%M%S", &tm);
  for (int n = 1;; ++n) {
    std::string p = kansio + "/" + etuliite + aika + (n > 1 ? "-" + std::to_string(n) : "") +
                    std::string(kPaate);
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) return p;
  }
}

}  // namespace

std::string Tilakansio(const char* xdgStateHome, const char* home) {
  if (xdgStateHome && xdgStateHome[0] == '/') return std::string(xdgStateHome) + "/ruvelo";
  if (home && home[0] != '\0') return std::string(home) + "/.local/state/ruvelo";
  return {};
}

std::string Tilakansio() {
  return Tilakansio(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::string EdellinenPolku(const std::string& kansio) {
  return kansio + "/" + std::string(kEdellinen);
}

bool MuuttaaLaskentaa(sheet::Toiminto t) {
  using sheet::Toiminto;
  return t == Toiminto::OklahtoClick || t == Toiminto::OkarvotnappiClick ||
         t == Toiminto::LaskenappiClick || t == Toiminto::PerunappiClick ||
         t == Toiminto::LopetanappiClick || t == Toiminto::HavaittuPaikka ||
         t == Toiminto::PoistaHavainto;
}

void LuoKansio(const std::string& kansio) {
  if (kansio.empty()) {
    throw sheet::TiedostoVirhe(
        "Laskennan päiväkirjalle ei löydy kansiota: kotikansio ei ole tiedossa");
  }
  // The parents as the user's other folders are made, the folder itself for the user only.
  for (std::size_t i = 1; i <= kansio.size(); ++i) {
    if (i < kansio.size() && kansio[i] != '/') continue;
    const std::string osa = kansio.substr(0, i);
    const bool viimeinen = i == kansio.size();
    if (::mkdir(osa.c_str(), viimeinen ? 0700 : 0755) != 0 && errno != EEXIST) {
      throw sheet::TiedostoVirhe("Laskennan päiväkirjan kansiota \"" + kansio +
                                 "\" ei voitu tehdä: " + Syy(errno));
    }
  }
  struct stat st {};
  if (::stat(kansio.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    throw sheet::TiedostoVirhe("Laskennan päiväkirjan kansiota \"" + kansio +
                               "\" ei voitu tehdä: " + Syy(errno ? errno : ENOTDIR));
  }
}

// ---------------------------------------------------------------------------------------
// Writing

Paivakirja::Paivakirja(std::string kansio) : kansio_(std::move(kansio)) {}

Paivakirja::~Paivakirja() = default;

void Paivakirja::Kentat(std::string& out, const sheet::View& nakyma) {
  const std::vector<sheet::Field> kentat = sheet::TallennettavatKentat();
  kentat_.resize(kentat.size());
  for (std::size_t k = 0; k < kentat.size(); ++k) {
    std::string teksti = nakyma.text(kentat[k]);
    if (kentat_[k] == teksti) continue;
    sheet::KirjoitaKentta(out, kentat[k], teksti);
    kentat_[k] = std::move(teksti);
  }
}

void Paivakirja::Aloita(const sheet::Nauhuri& nauhuri, const sheet::View& nakyma) {
  const std::vector<sheet::Tapahtuma>& t = nauhuri.tapahtumat();
  Kuvaaja uusi;
  std::string uusiPolku;
  std::optional<char> erotin;
  std::vector<std::optional<std::string>> kentat;
  if (!t.empty()) {
    LuoKansio(kansio_);
    // Made under a name no search looks at, locked, filled and flushed, then named a
    // journal: another window never finds it unlocked or half written.
    const std::string nimi = std::string(kEtuliite) + std::to_string(::getpid()) + "-" +
                             std::to_string(Nyt()) + std::string(kPaate);
    const std::string valiaikainen = kansio_ + "/." + nimi;
    const std::string polku = kansio_ + "/" + nimi;
    Kuvaaja fd(
        ::open(valiaikainen.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600));
    if (fd.get() < 0) Kirjoitusvirhe(polku, errno);
    try {
      if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) Kirjoitusvirhe(polku, errno);
      std::string out = sheet::TallenteenOtsake(t);
      out += "# Laskennan päiväkirja: kukin kirjaus päättyy tyhjään riviin.\n";
      for (const sheet::Tapahtuma& e : t) sheet::KirjoitaKomento(out, e, erotin);
      for (const sheet::Field f : sheet::TallennettavatKentat()) {
        std::string teksti = nakyma.text(f);
        sheet::KirjoitaKentta(out, f, teksti);
        kentat.emplace_back(std::move(teksti));
      }
      out += '\n';
      KirjoitaKaikki(fd.get(), out, polku);
      if (::fdatasync(fd.get()) != 0) Kirjoitusvirhe(polku, errno);
      if (::rename(valiaikainen.c_str(), polku.c_str()) != 0) Kirjoitusvirhe(polku, errno);
    } catch (...) {
      ::unlink(valiaikainen.c_str());
      throw;
    }
    SynkronoiKansio(kansio_);
    uusi = std::move(fd);
    uusiPolku = polku;
  }
  // Only now does the new journal take the old one's place: until then the old one stays
  // locked, and a failure leaves everything as it was for the next try.
  const std::string vanha = std::exchange(polku_, uusiPolku);
  fd_ = std::move(uusi);
  erotin_ = erotin;
  kentat_ = std::move(kentat);
  kirjattu_ = t.size();
  versio_ = sheet::TallenteenVersio(t);
  sukupolvi_ = nauhuri.Sukupolvi();
  rikki_ = false;
  if (!vanha.empty()) ::unlink(vanha.c_str());
}

void Paivakirja::Kirjaa(const sheet::Nauhuri& nauhuri, const sheet::View& nakyma) {
  const std::vector<sheet::Tapahtuma>& t = nauhuri.tapahtumat();
  if (fd_.get() < 0 || rikki_ || sukupolvi_ != nauhuri.Sukupolvi() || kirjattu_ > t.size()) {
    if (fd_.get() < 0 && t.empty() && sukupolvi_ == nauhuri.Sukupolvi()) return;
    Aloita(nauhuri, nakyma);
    return;
  }
  if (kirjattu_ == t.size()) return;
  // A command of a later file version than the journal's first line says (a fix the
  // reckoning continues from, in a journal of version 2): the journal is written anew.
  if (sheet::TallenteenVersio({t.begin() + static_cast<std::ptrdiff_t>(kirjattu_), t.end()}) >
      versio_) {
    Aloita(nauhuri, nakyma);
    return;
  }
  std::string out;
  bool synkronoi = false;
  for (std::size_t i = kirjattu_; i < t.size(); ++i) {
    sheet::KirjoitaKomento(out, t[i], erotin_);
    synkronoi = synkronoi || MuuttaaLaskentaa(t[i].toiminto);
  }
  Kentat(out, nakyma);
  out += '\n';
  try {
    KirjoitaKaikki(fd_.get(), out, polku_);
    if (synkronoi && ::fdatasync(fd_.get()) != 0) Kirjoitusvirhe(polku_, errno);
  } catch (...) {
    rikki_ = true;
    throw;
  }
  kirjattu_ = t.size();
}

void Paivakirja::Lopeta(const sheet::Tallenne& tallenne) {
  if (!tallenne.tapahtumat.empty()) {
    KirjoitaEdellinen(kansio_, sheet::KirjoitaTallenne(tallenne));
  }
  if (!polku_.empty()) ::unlink(polku_.c_str());
  fd_ = Kuvaaja();
  polku_.clear();
  kirjattu_ = 0;
  kentat_.clear();
  erotin_.reset();
}

// ---------------------------------------------------------------------------------------
// Reading

Palautus LuePaivakirja(std::string_view tavut) {
  Palautus p;
  const std::size_t otsake = tavut.find('\n');
  if (otsake == std::string_view::npos) {
    // Not even the first line: nothing of a calculation.
    p.katkennut = !tavut.empty();
    if (!tavut.empty()) sheet::LueTallenne(tavut);  // names a file of another kind
    return p;
  }
  // The first line names the format and its version: what the saved calculation's reader
  // refuses there (another kind of file, a later version) is refused alike.
  sheet::LueTallenne(std::string(tavut.substr(0, otsake)) + "\n", sheet::Lukutapa::Paivakirja);
  // The complete entries end at the last empty line after the first line.
  std::size_t ehja = otsake + 1;
  const std::size_t tyhja = tavut.rfind("\n\n");
  if (tyhja != std::string_view::npos && tyhja >= otsake) ehja = tyhja + 2;

  // The cut-short entry: its whole lines must still be lines of the format.
  int n = 0;
  for (std::size_t i = 0; i < ehja;) {
    const std::size_t j = tavut.find('\n', i);
    ++n;
    i = j + 1;
  }
  {
    int m = n;
    std::size_t i = ehja;
    while (i < tavut.size()) {
      const std::size_t j = tavut.find('\n', i);
      if (j == std::string_view::npos) break;  // the torn line itself
      ++m;
      const std::string_view s = tavut.substr(i, j - i);
      if (!s.empty() && s[0] != '#' && !sheet::OnTallennerivi(s)) {
        throw sheet::TallenneVirhe(m,
                                   "rivi ei ole muotoa: sana ja lainausmerkeissä olevat tekstit");
      }
      i = j + 1;
    }
  }
  p.katkennut = ehja < tavut.size();

  // The complete part as a saved calculation: the field lines blanked where they stand
  // (the line numbers stay those of the journal), their last texts written at the end.
  const std::vector<sheet::Field> tallennettavat = sheet::TallennettavatKentat();
  std::vector<std::optional<std::string>> kentat(tallennettavat.size());
  std::string s;
  s.reserve(ehja + 1024);
  int rivi = 0;
  bool komentoja = false;
  for (std::size_t i = 0; i < ehja;) {
    const std::size_t j = tavut.find('\n', i);
    const std::string_view r = tavut.substr(i, j - i);
    ++rivi;
    i = j + 1;
    if (rivi > 1) {
      if (auto kentta = sheet::LueKenttarivi(r, rivi)) {
        std::size_t k = 0;
        while (tallennettavat[k] != kentta->first) ++k;
        kentat[k] = std::move(kentta->second);
        s += '\n';
        continue;
      }
      komentoja = komentoja || (!r.empty() && r[0] != '#');
    }
    s += r;
    s += '\n';
  }
  if (!komentoja) return p;
  std::vector<std::pair<sheet::Field, std::string>> lopuksi;
  for (std::size_t k = 0; k < tallennettavat.size(); ++k) {
    if (kentat[k]) lopuksi.emplace_back(tallennettavat[k], std::move(*kentat[k]));
  }
  sheet::KirjoitaLoppu(s, lopuksi);
  // Replayed here, so that a journal that does not replay is refused at its line before
  // anything is offered; what comes back is written as a saved calculation of the current
  // version, results included, which "Avaa laskenta" opens as it opens any.
  auto kopio = std::make_unique<sheet::Kopio>();
  const sheet::Tallenne t = sheet::AvaaTallenne(s, *kopio, sheet::Lukutapa::Paivakirja);
  p.komentoja = t.tapahtumat.size();
  p.tallenne = sheet::KirjoitaTallenne(t);
  return p;
}

std::vector<std::string> Polut(const std::string& kansio, std::string_view etuliite) {
  std::vector<std::string> polut;
  DIR* d = ::opendir(kansio.c_str());
  if (!d) return polut;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view nimi = e->d_name;
    if (nimi.substr(0, etuliite.size()) != etuliite ||
        nimi.size() < etuliite.size() + kPaate.size() ||
        nimi.substr(nimi.size() - kPaate.size()) != kPaate)
      continue;
    polut.push_back(kansio + "/" + std::string(nimi));
  }
  ::closedir(d);
  return polut;
}

std::vector<Keskeytynyt> EtsiKeskeytyneet(const std::string& kansio) {
  std::vector<Keskeytynyt> loydetyt;
  for (std::string& polku : Polut(kansio, kEtuliite)) {
    Keskeytynyt k;
    k.polku = std::move(polku);
    k.lukko = Kuvaaja(::open(k.polku.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (k.lukko.get() < 0) continue;
    // A journal whose window still runs is locked: never touched.
    if (::flock(k.lukko.get(), LOCK_EX | LOCK_NB) != 0) continue;
    struct stat st {};
    // Gone meanwhile (another window took it), or not a file.
    if (::fstat(k.lukko.get(), &st) != 0 || st.st_nlink == 0 || !S_ISREG(st.st_mode)) continue;
    k.muutettu = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    loydetyt.push_back(std::move(k));
  }
  std::sort(loydetyt.begin(), loydetyt.end(), [](const Keskeytynyt& a, const Keskeytynyt& b) {
    return a.muutettu != b.muutettu ? a.muutettu > b.muutettu : a.polku > b.polku;
  });
  return loydetyt;
}

std::string LueKokonaan(const Keskeytynyt& k) {
  std::string s;
  char puskuri[1 << 16];
  off_t kohta = 0;
  for (;;) {
    const ssize_t n = ::pread(k.lukko.get(), puskuri, sizeof puskuri, kohta);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw sheet::TiedostoVirhe("Laskennan päiväkirjaa \"" + k.polku +
                                 "\" ei voitu lukea: " + Syy(errno));
    }
    if (n == 0) break;
    s.append(puskuri, static_cast<std::size_t>(n));
    kohta += n;
    if (s.size() > kPaivakirjaEnintaan) {
      throw sheet::TiedostoVirhe("Laskennan päiväkirja \"" + k.polku + "\" on liian suuri");
    }
  }
  return s;
}

void Poista(Keskeytynyt& k) {
  ::unlink(k.polku.c_str());
  SynkronoiKansio(Kansio(k.polku));
  k.lukko = Kuvaaja();
}

std::string MerkitseVioittuneeksi(Keskeytynyt& k) {
  const std::string uusi = Kansio(k.polku) + "/vioittunut-" + Nimi(k.polku);
  if (::rename(k.polku.c_str(), uusi.c_str()) != 0) return k.polku;
  k.lukko = Kuvaaja();
  return uusi;
}

void SailytaEdellisena(const std::string& kansio, Keskeytynyt& k, const Palautus& p) {
  if (p.komentoja > 0) KirjoitaEdellinen(kansio, p.tallenne);
  Poista(k);
}

Loydot Etsi(const std::string& kansio) {
  Loydot l;
  for (Keskeytynyt& k : EtsiKeskeytyneet(kansio)) {
    Palautus p;
    try {
      p = LuePaivakirja(LueKokonaan(k));
    } catch (const sheet::TallenneVirhe& v) {
      // A journal of a later version (or of some other kind) is left exactly as it is.
      const std::string polku = v.Rivi == 1 ? k.polku : MerkitseVioittuneeksi(k);
      l.virheet.push_back("Keskeytynyttä laskentaa ei voitu palauttaa päiväkirjasta \"" + polku +
                          "\": " + v.what());
      continue;
    } catch (const sheet::TiedostoVirhe& v) {
      l.virheet.push_back(v.what());
      continue;
    }
    if (p.komentoja == 0) {
      Poista(k);
    } else if (!l.tarjottava) {
      l.tarjottava = std::move(k);
      l.palautus = std::move(p);
    } else {
      try {
        const std::string polku = VapaaNimi(kansio, "keskeytynyt-");
        sheet::KirjoitaAtomisesti(polku, p.tallenne);
        l.sailytetyt.push_back(polku);
        Poista(k);
      } catch (const sheet::TiedostoVirhe& v) {
        l.virheet.push_back(v.what());
      }
    }
  }
  return l;
}

}  // namespace journal
