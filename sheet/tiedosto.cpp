#include "sheet/tiedosto.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace sheet {

namespace {

std::string Kansio(const std::string& polku) {
  const std::size_t kauttaviiva = polku.rfind('/');
  if (kauttaviiva == std::string::npos) return ".";
  if (kauttaviiva == 0) return "/";
  return polku.substr(0, kauttaviiva);
}

std::string Nimi(const std::string& polku) {
  const std::size_t kauttaviiva = polku.rfind('/');
  return kauttaviiva == std::string::npos ? polku : polku.substr(kauttaviiva + 1);
}

[[noreturn]] void Kirjoitusvirhe(const std::string& polku, int virhe) {
  throw Tallennusvirhe(polku, virhe);
}

class Kuvaaja {
 public:
  explicit Kuvaaja(int fd) : fd_(fd) {}
  ~Kuvaaja() {
    if (fd_ >= 0) ::close(fd_);
  }
  Kuvaaja(const Kuvaaja&) = delete;
  Kuvaaja& operator=(const Kuvaaja&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// The file a name stands for: the name itself, or, for a symbolic link, the file it points
// to (through any chain of links), which need not exist yet.
std::string Kohde(const std::string& polku) {
  std::string p = polku;
  for (int i = 0; i < 40; ++i) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> kohde(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 4096) + 1);
    const ssize_t n = ::readlink(p.c_str(), kohde.data(), kohde.size());
    if (n < 0 || static_cast<std::size_t>(n) >= kohde.size()) Kirjoitusvirhe(polku, errno);
    const std::string t(kohde.data(), static_cast<std::size_t>(n));
    p = t.starts_with('/') ? t : Kansio(p) + "/" + t;
  }
  Kirjoitusvirhe(polku, ELOOP);
}

}  // namespace

std::string TiedostoSyy(int virhe) {
  switch (virhe) {
    case EACCES:
    case EPERM:
      return "ei käyttöoikeutta";
    case ENOENT:
      return "tiedostoa tai kansiota ei ole";
    case ENOTDIR:
      return "polussa on jotain, mikä ei ole kansio";
    case EISDIR:
      return "nimi on kansion nimi";
    case ENOSPC:
    case EDQUOT:
      return "levyllä ei ole tilaa";
    case EROFS:
      return "levylle ei voi kirjoittaa";
    case ENAMETOOLONG:
      return "nimi on liian pitkä";
    case EFBIG:
      return "tiedosto olisi liian suuri";
    case EIO:
      return "levyn luku tai kirjoitus epäonnistui";
    case 0:
      return "tiedosto jäi kesken";
    default:
      return std::strerror(virhe);
  }
}

TiedostoVirhe Tallennusvirhe(const std::string& polku, int virhe) {
  return TiedostoVirhe("Tiedostoa \"" + polku + "\" ei voitu tallentaa: " + TiedostoSyy(virhe));
}

std::string LueTiedosto(const std::string& polku, std::size_t enintaan) {
  const auto virhe = [&](const std::string& syy) {
    return TiedostoVirhe("Tiedostoa \"" + polku + "\" ei voitu avata: " + syy);
  };
  Kuvaaja fd(::open(polku.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw virhe(TiedostoSyy(errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw virhe(TiedostoSyy(errno));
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
  std::string malli = Kansio(polku) + "/." + Nimi(polku) + ".XXXXXX";
  std::vector<char> nimi(malli.begin(), malli.end());
  nimi.push_back('\0');
  Kuvaaja fd(::mkostemp(nimi.data(), O_CLOEXEC));
  if (fd.get() < 0) throw virhe(errno);
  const std::string valiaikainen(nimi.data());
  // An existing file keeps its permissions; a new one gets the usual ones for the user.
  struct stat vanha {};
  if (::stat(polku.c_str(), &vanha) == 0) {
    ::fchmod(fd.get(), vanha.st_mode & 07777);
  } else {
    const mode_t maski = ::umask(0);
    ::umask(maski);
    ::fchmod(fd.get(), 0666 & ~maski);
  }
  try {
    kirjoita(valiaikainen);
    // The writer may have replaced the file: flush what is under the name now.
    Kuvaaja tiedosto(::open(valiaikainen.c_str(), O_RDONLY | O_CLOEXEC));
    if (tiedosto.get() < 0 || ::fsync(tiedosto.get()) != 0) throw virhe(errno);
    if (::rename(valiaikainen.c_str(), polku.c_str()) != 0) throw virhe(errno);
  } catch (...) {
    ::unlink(valiaikainen.c_str());
    throw;
  }
  // The rename itself reaches the disk with the folder.
  Kuvaaja kansio(::open(Kansio(polku).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (kansio.get() >= 0) ::fsync(kansio.get());
}

void KirjoitaAtomisesti(const std::string& polku, const std::string& sisalto) {
  KirjoitaAtomisesti(polku, [&](const std::string& valiaikainen) {
    Kuvaaja fd(::open(valiaikainen.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (fd.get() < 0) Kirjoitusvirhe(polku, errno);
    std::size_t kirjoitettu = 0;
    while (kirjoitettu < sisalto.size()) {
      const ssize_t n =
          ::write(fd.get(), sisalto.data() + kirjoitettu, sisalto.size() - kirjoitettu);
      if (n < 0) {
        if (errno == EINTR) continue;
        Kirjoitusvirhe(polku, errno);
      }
      kirjoitettu += static_cast<std::size_t>(n);
    }
    if (::close(fd.release()) != 0) Kirjoitusvirhe(polku, errno);
  });
}

}  // namespace sheet
