/*
 * Reads and writes whole files and turns system error numbers into messages for the user. An
 * atomic write goes to a temporary file beside the target, which is flushed and then renamed over
 * it, so the old content stays until the new is complete. A document written in pieces is instead
 * opened or created first, fed its bytes, and finally checked for size and ending. The low-level
 * steps return error numbers, while the whole-file functions throw. A process-wide count of guards
 * keeps the file size signal ignored while it is needed.
 */
#include "sheet/tiedosto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace sheet {

namespace {

// Never returns, which lets Kohde end on this call without a return value.
[[noreturn]] void Kirjoitusvirhe(const std::string& polku, int virhe) {
  throw Tallennusvirhe(polku, virhe);
}

}  // namespace

namespace {

// Every error number a file operation reports to the user, with its kind and the reason the
// user is told for that kind.
constexpr struct {
  // An errno value, except 0, which stands for a file that came out incomplete; Valmis returns it
  // in that case.
  int virhe;
  Vika laji;
  const char* syy;
} kVirheet[] = {
    {0, Vika::Kesken, "tiedosto jäi kesken"},
    {EACCES, Vika::Oikeudet, "ei käyttöoikeutta"},
    {EPERM, Vika::Oikeudet, "ei käyttöoikeutta"},
    {ENOENT, Vika::EiOle, "tiedostoa tai kansiota ei ole"},
    {ENOTDIR, Vika::EiKansio, "polussa on jotain, mikä ei ole kansio"},
    {EISDIR, Vika::OnKansio, "nimi on kansion nimi"},
    {ENOSPC, Vika::Taynna, "levyllä ei ole tilaa"},
    {EDQUOT, Vika::Taynna, "levyllä ei ole tilaa"},
    {EROFS, Vika::VainLuku, "levylle ei voi kirjoittaa"},
    {ENAMETOOLONG, Vika::PitkaNimi, "nimi on liian pitkä"},
    {EFBIG, Vika::LiianSuuri, "tiedosto olisi liian suuri"},
    {EIO, Vika::Levyvirhe, "levyn luku tai kirjoitus epäonnistui"},
};

}  // namespace

Vika VianLaji(int virhe) {
  for (const auto& v : kVirheet) {
    if (v.virhe == virhe) return v.laji;
  }
  return Vika::Muu;
}

// A number outside the table falls back to the system's own text, so an unlisted error still gets
// a reason.
std::string TiedostoSyy(int virhe) {
  for (const auto& v : kVirheet) {
    if (v.virhe == virhe) return v.syy;
  }
  return std::strerror(virhe);
}

// Builds the exception without throwing it; the caller throws.
TiedostoVirhe Tallennusvirhe(const std::string& polku, int virhe) {
  return TiedostoVirhe("Tiedostoa \"" + polku + "\" ei voitu tallentaa: " + TiedostoSyy(virhe));
}

// ---------------------------------------------------------------------------------------
// The pieces of a write

Kuvaaja::~Kuvaaja() {
  if (fd_ >= 0) ::close(fd_);
}

Kuvaaja& Kuvaaja::operator=(Kuvaaja&& o) noexcept {
  // Without this check a self-assignment would close the descriptor and then store its number
  // again as if it were open.
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.release();
  }
  return *this;
}

// Ownership passes to the caller, who must close the descriptor; the destructor then does nothing.
int Kuvaaja::release() {
  return std::exchange(fd_, -1);
}

// Returns 0 or the error number. A write may take only part of the bytes: if 4 of 10 are taken,
// the loop goes on with the remaining 6.
int KirjoitaKaikki(int fd, std::string_view tavut, Kirjoitus kirjoitus) {
  while (!tavut.empty()) {
    const ssize_t n = kirjoitus(fd, tavut.data(), tavut.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    // No progress on a non-empty write would repeat forever, so it is reported as a full disk.
    if (n == 0) return ENOSPC;
    tavut.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// Failures are ignored: the rename has already taken effect, and only its survival of a crash is
// at stake.
void SynkronoiKansio(const std::string& kansio) {
  Kuvaaja k(::open(kansio.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (k.get() >= 0) ::fsync(k.get());
}

std::string Kansio(const std::string& polku) {
  const std::size_t kauttaviiva = polku.rfind('/');
  if (kauttaviiva == std::string::npos) return ".";
  // For "/a" the cut would give an empty string, so the root is named outright.
  if (kauttaviiva == 0) return "/";
  return polku.substr(0, kauttaviiva);
}

std::string Nimi(const std::string& polku) {
  const std::size_t kauttaviiva = polku.rfind('/');
  return kauttaviiva == std::string::npos ? polku : polku.substr(kauttaviiva + 1);
}

// Follows links by hand to the final path. A path that is missing or is no link is returned as it
// is, so a link to a missing file gives the place where that file would be created.
std::string Kohde(const std::string& polku) {
  std::string p = polku;
  // The limit ends circular links: a chain of 40 or more fails with ELOOP.
  for (int i = 0; i < 40; ++i) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    // Some file systems report a link's length as 0, hence the 4096. The extra byte makes a
    // completely filled buffer a sign that the target may have been cut.
    std::vector<char> kohde(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
    const ssize_t n = ::readlink(p.c_str(), kohde.data(), kohde.size());
    if (n < 0 || static_cast<std::size_t>(n) >= kohde.size()) Kirjoitusvirhe(polku, errno);
    const std::string t(kohde.data(), static_cast<std::size_t>(n));
    // A relative target counts from the link's own folder: "/a/l" pointing to "x/y" becomes
    // "/a/x/y".
    p = t.starts_with('/') ? t : Kansio(p) + "/" + t;
  }
  Kirjoitusvirhe(polku, ELOOP);
}

// Gives the last n bytes, or an empty string if the file is shorter or cannot be read. For 100
// bytes and n = 16 reading starts at offset 84.
std::string Loppu(const std::string& polku, std::size_t n) {
  Kuvaaja fd(::open(polku.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat st {};
  if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0) return {};
  const auto koko = static_cast<std::size_t>(st.st_size);
  if (koko < n) return {};
  std::string loppu(n, '\0');
  std::size_t luettu = 0;
  while (luettu < n) {
    const ssize_t k =
        ::pread(fd.get(), loppu.data() + luettu, n - luettu, static_cast<off_t>(koko - n + luettu));
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return {};
    luettu += static_cast<std::size_t>(k);
  }
  return loppu;
}

namespace {

// The guards alive, and the signal's handling before the first of them.
struct Tiedostokoko {
  std::mutex lukko;
  int vartijoita = 0;
  struct sigaction vanha {};
  // Tells whether `vanha` holds a handling that can be put back.
  bool talletettu = false;
};
Tiedostokoko& TiedostokokoTila() {
  static Tiedostokoko tila;
  return tila;
}

}  // namespace

// By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, the write
// fails with EFBIG and can be reported. Only the first guard changes the handling, so `vanha`
// never records the ignoring set by another guard.
TiedostokokoSallittu::TiedostokokoSallittu() {
  Tiedostokoko& t = TiedostokokoTila();
  const std::lock_guard<std::mutex> lukko(t.lukko);
  if (t.vartijoita++ > 0) return;
  struct sigaction ohita {};
  ohita.sa_handler = SIG_IGN;
  sigemptyset(&ohita.sa_mask);
  t.talletettu = ::sigaction(SIGXFSZ, &ohita, &t.vanha) == 0;
}

TiedostokokoSallittu::~TiedostokokoSallittu() {
  Tiedostokoko& t = TiedostokokoTila();
  const std::lock_guard<std::mutex> lukko(t.lukko);
  // Guards may end in any order; the old handling returns with the last one.
  if (--t.vartijoita == 0 && t.talletettu) ::sigaction(SIGXFSZ, &t.vanha, nullptr);
}

TarkistettuTiedosto::~TarkistettuTiedosto() {
  Sulje();
  // Only a file made by Luo is deleted, so its content must be used while this object lives.
  if (oma_) ::unlink(polku_.c_str());
}

bool TarkistettuTiedosto::Avaa(const std::string& polku) {
  polku_ = polku;
  // There is no O_CREAT, so the file must exist already; truncating it lets the size be compared
  // with the bytes counted.
  fd_ = ::open(polku_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd_ < 0) return Epaonnistui(errno);
  return true;
}

bool TarkistettuTiedosto::Luo(const std::string& etuliite) {
  std::string nimi = etuliite + "XXXXXX";
  // The call replaces the X's in `nimi` with the real name. Path and ownership are set only after
  // success, so a failed creation deletes nothing.
  fd_ = ::mkostemp(nimi.data(), O_CLOEXEC);
  if (fd_ < 0) return Epaonnistui(errno);
  polku_ = nimi;
  oma_ = true;
  return true;
}

bool TarkistettuTiedosto::Kirjoita(std::string_view tavut) {
  if (epaonnistunut_ || fd_ < 0) return false;  // the document is lost already
  const std::size_t ennen = tavut.size();
  // What was written before a failure is not counted: the file is not whole anyway.
  if (const int e = KirjoitaKaikki(fd_, tavut)) return Epaonnistui(e);
  kirjoitettu_ += static_cast<off_t>(ennen);
  return true;
}

// Returns nothing for a whole file, 0 for an incomplete one and otherwise the error number.
// Closing comes first because it can still reveal a write error.
std::optional<int> TarkistettuTiedosto::Valmis(std::string_view paate, std::size_t hanta) {
  Sulje();
  if (epaonnistunut_) return virhe_;
  struct stat st {};
  if (::stat(polku_.c_str(), &st) != 0) return errno;
  // With 500 bytes counted and 480 on disk the file is incomplete; an empty file is never
  // accepted.
  if (st.st_size != kirjoitettu_ || st.st_size == 0) return 0;
  // A file shorter than `hanta` yields an empty tail, so a non-empty `paate` is not found and the
  // file counts as incomplete.
  if (Loppu(polku_, hanta).find(paate) == std::string::npos) return 0;
  return std::nullopt;
}

bool TarkistettuTiedosto::Epaonnistui(int virhe) {
  // The first error is kept, since later ones tend to follow from it.
  if (!epaonnistunut_) virhe_ = virhe;
  epaonnistunut_ = true;
  return false;
}

void TarkistettuTiedosto::Sulje() {
  if (fd_ < 0) return;
  if (::close(fd_) != 0) Epaonnistui(errno);
  // Cleared even after a failed close, so that the destructor does not close the same number
  // again.
  fd_ = -1;
}

// ---------------------------------------------------------------------------------------
// Whole files

std::string LueTiedosto(const std::string& polku, std::size_t enintaan) {
  const auto virhe = [&](const std::string& syy) {
    return TiedostoVirhe("Tiedostoa \"" + polku + "\" ei voitu avata: " + syy);
  };
  Kuvaaja fd(::open(polku.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw virhe(TiedostoSyy(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw virhe(TiedostoSyy(errno));
  // Opening a folder for reading succeeds, so it has to be recognised here.
  if (S_ISDIR(st.st_mode)) throw virhe(TiedostoSyy(EISDIR));
  std::string sisalto;
  std::vector<char> puskuri(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd.get(), puskuri.data(), puskuri.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      throw virhe(TiedostoSyy(errno));
    }
    if (n == 0) break;
    sisalto.append(puskuri.data(), static_cast<std::size_t>(n));
    // Checked after each block, so a file that grows while being read is caught too. Exactly
    // `enintaan` bytes are still accepted.
    if (sisalto.size() > enintaan) throw virhe("tiedosto on liian suuri");
  }
  return sisalto;
}

void KirjoitaAtomisesti(const std::string& annettu,
                        const std::function<void(const std::string& valiaikainen)>& kirjoita) {
  // A symbolic link stays; the file it points to is the one replaced, as editors do. The
  // failures still name the file as the user named it.
  const std::string polku = Kohde(annettu);
  const auto virhe = [&](int e) { return Tallennusvirhe(annettu, e); };
  const TiedostokokoSallittu koko;
  // The temporary file shares the target's folder because a rename cannot cross file systems.
  // "/t/a.csv" gives "/t/.a.csv." plus six characters.
  std::string malli = Kansio(polku) + "/." + Nimi(polku) + ".XXXXXX";
  Kuvaaja fd(::mkostemp(malli.data(), O_CLOEXEC));
  if (fd.get() < 0) throw virhe(errno);
  const std::string& valiaikainen = malli;
  // An existing file keeps its permissions; a new one gets the usual ones for the user.
  struct stat vanha {};
  if (::stat(polku.c_str(), &vanha) == 0) {
    ::fchmod(fd.get(), vanha.st_mode & 07777);
  } else {
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t maski = ::umask(0);
    ::umask(maski);
    ::fchmod(fd.get(), 0666 & ~maski);
  }
  // If anything fails before the rename succeeds, the temporary file is removed and the target is
  // left as it was.
  try {
    kirjoita(valiaikainen);
    // The writer may have replaced the file: flush what is under the name now.
    Kuvaaja tiedosto(::open(valiaikainen.c_str(), O_RDONLY | O_CLOEXEC));
    // Flushed before the rename; otherwise a crash could leave the final name on content that
    // never reached the disk.
    if (tiedosto.get() < 0 || ::fsync(tiedosto.get()) != 0) throw virhe(errno);
    if (::rename(valiaikainen.c_str(), polku.c_str()) != 0) throw virhe(errno);
  } catch (...) {
    ::unlink(valiaikainen.c_str());
    throw;
  }
  // The rename itself reaches the disk with the folder.
  SynkronoiKansio(Kansio(polku));
}

void KirjoitaAtomisesti(const std::string& polku, const std::string& sisalto) {
  KirjoitaAtomisesti(polku, [&](const std::string& valiaikainen) {
    Kuvaaja fd(::open(valiaikainen.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) Kirjoitusvirhe(polku, errno);
    if (const int e = KirjoitaKaikki(fd.get(), sisalto)) Kirjoitusvirhe(polku, e);
    // Closed by hand because the destructor would drop the result, and a failed close must stop
    // the rename.
    if (::close(fd.release()) != 0) Kirjoitusvirhe(polku, errno);
  });
}

}  // namespace sheet
