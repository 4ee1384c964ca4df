/*
 * Records received lines to a file through a buffer in memory. aloita() makes the file with its
 * header and reopens it for appending; kirjaa() and huomauta() gather text in `kerattu_`, and a
 * timer or lopeta() writes it out. An open `fd_` is what marks a recording as going on.
 * `kirjoitettu_` holds the length of the file up to its last known whole line, and katkaise() cuts
 * the file back to it after a failure.
 */
#include "lahteet/tallentaja.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lahteet {

Tallentaja::Tallentaja(QObject* parent) : QObject(parent) {
  ajastin_.setSingleShot(true);
  connect(&ajastin_, &QTimer::timeout, this, [this] {
    if (!kaynnissa()) return;
    if (const int e = kirjoita()) {
      // Closed before the signal, so a receiver finds the recording already ended.
      katkaise();
      emit keskeytyi("Instrumenttidatan tallennus pysähtyi. " +
                     QString::fromStdString(sheet::Tallennusvirhe(polku_, e).Message()) +
                     ". Siihen asti vastaanotetut rivit ovat tiedostossa.");
    }
  });
}

Tallentaja::~Tallentaja() {
  if (!kaynnissa()) return;
  try {
    lopeta();
  } catch (const sheet::TiedostoVirhe&) {
    // The file is whole up to its last complete line; nobody is left to tell.
  }
}

void Tallentaja::aloita(const std::string& polku) {
  if (kaynnissa()) lopeta();
  std::string otsake(kTallenneOtsake);
  otsake += '\n';
  sheet::KirjoitaAtomisesti(polku, otsake);
  sheet::Kuvaaja fd(::open(sheet::Kohde(polku).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
  if (fd.get() < 0) throw sheet::Tallennusvirhe(polku, errno);
  // The members change only once the new file is open; a throw above leaves no recording running.
  polku_ = polku;
  fd_ = std::move(fd);
  koko_ = std::make_unique<sheet::TiedostokokoSallittu>();
  rivittaja_ = Rivittaja();
  kerattu_.clear();
  kirjoitettu_ = static_cast<off_t>(otsake.size());
}

void Tallentaja::kirjaa(const QByteArray& tavut, double aika) {
  if (!kaynnissa()) return;
  viimeisin_ = aika;
  rivittaja_.Lisaa(std::string_view(tavut.constData(), static_cast<std::size_t>(tavut.size())),
                   [&](std::string_view rivi) { LisaaTallenneRivi(kerattu_, aika, rivi); });
  if (kerattu_.size() >= kPuskuri) {
    ajastin_.stop();
    ajastin_.start(0);  // written at once, outside the source's signal
  } else if (!kerattu_.empty() && !ajastin_.isActive()) {
    ajastin_.start(kOdotusMs);
  }
}

void Tallentaja::huomauta(double aika, const std::string& teksti) {
  if (!kaynnissa()) return;
  LisaaHuomautusRivi(kerattu_, aika, teksti);
  if (!ajastin_.isActive()) ajastin_.start(kerattu_.size() >= kPuskuri ? 0 : kOdotusMs);
}

int Tallentaja::kirjoita() {
  if (kerattu_.empty()) return 0;
  // On failure the gathered text stays, because katkaise() needs it to find the last whole line.
  if (const int e = sheet::KirjoitaKaikki(fd_.get(), kerattu_)) return e;
  kirjoitettu_ += static_cast<off_t>(kerattu_.size());
  kerattu_.clear();
  return 0;
}

void Tallentaja::katkaise() {
  ajastin_.stop();
  // A write cut short keeps the whole lines it wrote; the part of a line after them goes.
  struct stat st {};
  if (::fstat(fd_.get(), &st) == 0 && st.st_size > kirjoitettu_) {
    const auto ehti = static_cast<std::size_t>(st.st_size - kirjoitettu_);
    // Say 1000 bytes were known and the file has 1050: the last LF among the first 50 gathered
    // bytes, at index 39, moves the end to 1040 and the other 10 bytes are cut off.
    const std::size_t lf = std::string_view(kerattu_).substr(0, ehti).rfind('\n');
    if (lf != std::string_view::npos) kirjoitettu_ += static_cast<off_t>(lf + 1);
  }
  kerattu_.clear();
  if (::ftruncate(fd_.get(), kirjoitettu_) == 0) ::fsync(fd_.get());
  fd_ = sheet::Kuvaaja();
  koko_.reset();
}

void Tallentaja::lopeta() {
  if (!kaynnissa()) return;
  ajastin_.stop();
  // The bytes after the last line end were received too: they make the last line.
  if (!rivittaja_.kesken().empty()) {
    LisaaTallenneRivi(kerattu_, viimeisin_, rivittaja_.kesken());
  }
  // Each step runs only if those before it succeeded, so `e` keeps the first error. The exception
  // waits until the file is closed, so the recording has ended even when this throws.
  int e = kirjoita();
  if (e == 0 && ::fsync(fd_.get()) != 0) e = errno;
  if (e == 0 && ::close(fd_.release()) != 0) e = errno;
  if (e != 0) katkaise();
  fd_ = sheet::Kuvaaja();
  koko_.reset();
  if (e != 0) throw sheet::Tallennusvirhe(polku_, e);
}

}  // namespace lahteet
