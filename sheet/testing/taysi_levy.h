// Test support: a folder on a disk that is full or cannot be written. As root, where the
// system allows it, the folder gets a small file system of its own (tmpfs), filled up or
// mounted read-only, so that writes fail as they do on a real disk. Elsewhere a full disk is
// imitated by a limit on the size of the files this process writes (the writes then fail
// with EFBIG), and an unwritable folder by taking away its write permission.
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace sheet::testing {

// The ways the tests of writes make a disk bad: no room at all, room for a part of what is
// written, a folder that cannot be written.
struct Levyvika {
  const char* mika;
  long vapaa;  // bytes left free; -1: the folder unwritable
};
inline constexpr Levyvika kLevyviat[] = {
    {"no room", 0}, {"8 KiB free", 8192}, {"unwritable folder", -1}};

class TaysiLevy {
 public:
  // `kansio` is an empty folder.
  explicit TaysiLevy(std::string kansio) : kansio_(std::move(kansio)) {
    omaLevy_ = ::geteuid() == 0 &&
               ::mount("ruvelo-testi", kansio_.c_str(), "tmpfs", 0, "size=1m,mode=0755") == 0;
  }
  ~TaysiLevy() {
    Vapauta();
    if (omaLevy_) ::umount2(kansio_.c_str(), MNT_DETACH);
    ::chmod(kansio_.c_str(), 0755);
  }
  TaysiLevy(const TaysiLevy&) = delete;
  TaysiLevy& operator=(const TaysiLevy&) = delete;

  // Whether the folder has a file system of its own (else the limits stand in for it).
  bool OmaLevy() const { return omaLevy_; }

  // Leaves `vapaa` bytes for new data: fills the file system, or limits the size of the
  // files this process writes until Vapauta(). False when neither can be done.
  bool Tayta(std::size_t vapaa) {
    if (!omaLevy_) {
      ::getrlimit(RLIMIT_FSIZE, &raja_);
      rlimit uusi = raja_;
      uusi.rlim_cur = vapaa;
      rajoitettu_ = ::setrlimit(RLIMIT_FSIZE, &uusi) == 0;
      return rajoitettu_;
    }
    struct statvfs st {};
    if (::statvfs(kansio_.c_str(), &st) != 0) return false;
    const std::size_t vapaana = st.f_bavail * st.f_frsize;
    if (vapaana < vapaa) return false;
    const int fd = ::open((kansio_ + "/.tayte").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    std::vector<char> lohko(4096, 'x');
    std::size_t jaljella = vapaana - vapaa;
    while (jaljella > 0) {
      const std::size_t n = jaljella < lohko.size() ? jaljella : lohko.size();
      const ssize_t k = ::write(fd, lohko.data(), n);
      if (k <= 0) break;
      jaljella -= static_cast<std::size_t>(k);
    }
    ::close(fd);
    return true;
  }

  // Makes the folder unwritable: its file system read-only, or its permissions taken away
  // (which binds only a user other than root). False when neither holds.
  bool VainLuku() {
    if (omaLevy_) {
      return ::mount(nullptr, kansio_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    return ::geteuid() != 0 && ::chmod(kansio_.c_str(), 0555) == 0;
  }

  // Makes the disk bad as `vika` says; false, said on the output, when that cannot be done
  // here (root without a file system of its own cannot make a folder unwritable).
  bool Aseta(const Levyvika& vika) {
    const bool tehty = vika.vapaa < 0 ? VainLuku() : Tayta(static_cast<std::size_t>(vika.vapaa));
    if (!tehty)
      std::printf("%s: not possible here (root without a file system of its own)\n", vika.mika);
    return tehty;
  }

  // The system's error number that a write fails with on the disk made bad as `vika` says.
  int Virhe(const Levyvika& vika) const {
    if (vika.vapaa >= 0) return omaLevy_ ? ENOSPC : EFBIG;
    return omaLevy_ ? EROFS : EACCES;
  }

  // Lifts the limit on the size of files.
  void Vapauta() {
    if (rajoitettu_) ::setrlimit(RLIMIT_FSIZE, &raja_);
    rajoitettu_ = false;
  }

 private:
  std::string kansio_;
  bool omaLevy_ = false;
  bool rajoitettu_ = false;
  rlimit raja_{};
};

}  // namespace sheet::testing
