/*
 * Keeps closed records on disk: the newest at one fixed path, the older ones in a sibling folder.
 * A record's closing time is not stored inside it but is the file's modification time, in
 * nanoseconds, so each copy must carry that time along. Writing a new record copies the present
 * newest aside, replaces it, then trims the list, all in that order. Listing, sorting and trimming
 * work on the same path and time pairs, while the summary and the time text describe one record.
 */
#include "journal/edelliset.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>

#include "journal/paivakirja.h"
#include "sheet/nauhuri.h"
#include "sheet/tallenne.h"
#include "sheet/taulukko.h"
#include "sheet/tiedosto.h"

namespace journal {

namespace {

constexpr std::size_t kTallenneEnintaan = 256u << 20;
// Both the naming and the folder scan use this prefix; a file without it is not listed or trimmed.
constexpr std::string_view kVanhempi = "edellinen-";

// Nothing for a missing path or for one that is not a regular file, so callers also use it as an
// existence test.
std::optional<std::int64_t> Muutettu(const std::string& polku) {
  struct stat st {};
  if (::stat(polku.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Gives the file the modification time `ns`; best effort.
void AsetaAika(const std::string& polku, std::int64_t ns) {
  // The access time is left as it is; only the second entry, the modification time, is set.
  const timespec ajat[2] = {
      {0, UTIME_OMIT}, {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}};
  ::utimensat(AT_FDCWD, polku.c_str(), ajat, 0);
}

std::tm Paikallinen(std::int64_t ns) {
  const std::time_t t = static_cast<std::time_t>(ns / 1000000000);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

// The older ones in their folder, in no order.
std::vector<Edellinen> Vanhemmat(const std::string& kansio) {
  std::vector<Edellinen> e;
  for (std::string& polku : Polut(EdellistenKansio(kansio), kVanhempi)) {
    if (const auto m = Muutettu(polku)) e.push_back({std::move(polku), *m});
  }
  return e;
}

}  // namespace

std::string EdellistenKansio(const std::string& kansio) {
  return kansio + "-edelliset";
}

std::string EdellisenNimi(std::int64_t suljettu, long pid) {
  const std::tm tm = Paikallinen(suljettu);
  char aika[32];
  std::strftime(aika, sizeof aika, "%Y%m%d-%H%M%S", &tm);
  char ns[16];
  // The double remainder keeps the nine digits non-negative for times before 1970: -1 gives
  // 999999999, and 5000000042 gives 000000042.
  std::snprintf(ns, sizeof ns, "%09lld",
                static_cast<long long>(((suljettu % 1000000000) + 1000000000) % 1000000000));
  return std::string(kVanhempi) + aika + "-" + ns + "-" + std::to_string(pid) + std::string(kPaate);
}

void JarjestaUusinEnsin(std::vector<Edellinen>& e) {
  std::sort(e.begin(), e.end(), [](const Edellinen& a, const Edellinen& b) {
    // Equal times fall back to the path, so the order is the same on every run.
    return a.suljettu != b.suljettu ? a.suljettu > b.suljettu : a.polku > b.polku;
  });
}

std::vector<Edellinen> Karsittavat(const std::vector<Edellinen>& uusinEnsin, std::size_t enintaan) {
  if (uusinEnsin.size() <= enintaan) return {};
  return {uusinEnsin.begin() + static_cast<std::ptrdiff_t>(enintaan), uusinEnsin.end()};
}

std::vector<Edellinen> Edelliset(const std::string& kansio) {
  std::vector<Edellinen> e = Vanhemmat(kansio);
  const std::string uusin = EdellinenPolku(kansio);
  if (const auto m = Muutettu(uusin)) e.push_back({uusin, *m});
  JarjestaUusinEnsin(e);
  return e;
}

void KirjoitaEdellinen(const std::string& kansio, const std::string& tallenne) {
  LuoKansio(kansio);
  // Windows closing at the same moment take turns, each under the lock on the folder.
  sheet::Kuvaaja lukko(::open(kansio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (lukko.get() >= 0) {
    while (::flock(lukko.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  const std::string uusin = EdellinenPolku(kansio);
  if (const auto suljettu = Muutettu(uusin)) {
    // The one there was goes among the older ones first, its closing time with it: a
    // failure before the new one is written leaves it where it was.
    const std::string vanhemmat = EdellistenKansio(kansio);
    LuoKansio(vanhemmat);
    std::string kopio = vanhemmat + "/" + EdellisenNimi(*suljettu, ::getpid());
    // The same process and closing time give the same name, so -2, -3 and so on go in before the
    // ending. The name is rebuilt each round, or the suffixes would pile up.
    for (int n = 2; Muutettu(kopio); ++n) {
      kopio = vanhemmat + "/" + EdellisenNimi(*suljettu, ::getpid());
      kopio.insert(kopio.size() - kPaate.size(), "-" + std::to_string(n));
    }
    sheet::KirjoitaAtomisesti(kopio, sheet::LueTiedosto(uusin, kTallenneEnintaan));
    AsetaAika(kopio, *suljettu);
  }
  sheet::KirjoitaAtomisesti(uusin, tallenne);
  // The file system's clock may not have moved since the one before: the newest stays the
  // newest in the list.
  std::int64_t vanhempi = 0;
  for (const Edellinen& e : Vanhemmat(kansio)) vanhempi = std::max(vanhempi, e.suljettu);
  // If the newest older record has time 500 and the new file 500 or less, the new one is set to
  // 501.
  if (const auto m = Muutettu(uusin); m && *m <= vanhempi) AsetaAika(uusin, vanhempi + 1);
  // The newest counts towards the limit too, as the full list is trimmed.
  for (const Edellinen& e : Karsittavat(Edelliset(kansio))) ::unlink(e.polku.c_str());
  sheet::SynkronoiKansio(EdellistenKansio(kansio));
}

Tiivistelma Tiivista(std::string_view tavut) {
  Tiivistelma t;
  try {
    auto kopio = std::make_unique<sheet::Kopio>();
    sheet::AvaaTallenne(tavut, *kopio);
    const sheet::View& v = kopio->nakyma;
    if (v.rowCount() > 0) {
      // Row 0 is the departure, so four rows mean three legs; an empty table leaves both fields at
      // their defaults.
      t.lahto = v.cell(sheet::kLati, 0) + " " + v.cell(sheet::kLongi, 0);
      t.etappeja = v.rowCount() - 1;
    }
  } catch (const std::exception& e) {
    // An unreadable record still gets a summary, with the reason in it, instead of stopping the
    // caller.
    t.virhe = e.what();
  }
  return t;
}

std::string SulkemisAika(std::int64_t suljettu) {
  const std::tm tm = Paikallinen(suljettu);
  char s[40];
  std::strftime(s, sizeof s, "%d.%m.%Y klo %H.%M", &tm);
  return s;
}

}  // namespace journal
