/*
 * Packs the texts of each row into one record in a shared byte store and finds them again through
 * a table of offsets, one per row. Reads decode a record in place, while a text of a new length
 * makes kirjoita append a new record and count the old one as waste, or cut it off when it was the
 * last. Inside a batch, writes go to the open row's own strings and reach the store through sulje.
 * Appending, cutting and compacting can move or drop bytes, so views into the store must be used
 * up before that.
 */
#include "sheet/rivivarasto.h"

#include <algorithm>
#include <cstring>

namespace sheet {

namespace {

// A record: the cell lengths, each in 7-bit groups, low group first, the high bit set on
// every group but the last; then the cells' bytes in column order.
char* KirjoitaPituus(char* p, std::size_t n) {
  // The length 300 has 44 in its low seven bits, so the first byte is 0xAC (44 with the high bit
  // set) and the second is 2.
  while (n >= 0x80) {
    *p++ = static_cast<char>((n & 0x7f) | 0x80);
    n >>= 7;
  }
  *p++ = static_cast<char>(n);
  return p;
}

// Must count the same groups KirjoitaPituus writes, since kirjoita sizes its buffer by it: 127
// takes one byte, 128 takes two, and zero still takes one.
std::size_t PituudenKoko(std::size_t n) {
  std::size_t koko = 1;
  while (n >= 0x80) {
    n >>= 7;
    ++koko;
  }
  return koko;
}

// Moves the caller's pointer past the length, so that one call per column leaves it at the first
// cell's bytes. The bytes 0xAC and 2 give 44 + (2 << 7) = 300.
std::size_t LuePituus(const char*& p) {
  std::size_t n = 0;
  for (int siirto = 0;; siirto += 7) {
    const auto tavu = static_cast<unsigned char>(*p++);
    n |= static_cast<std::size_t>(tavu & 0x7f) << siirto;
    if (!(tavu & 0x80)) return n;
  }
}

}  // namespace

Rivivarasto::Rivivarasto() : alku_(1, kTyhja) {}

Rivivarasto::Rivi Rivivarasto::lue(int rivi) const {
  Rivi r;
  const std::uint32_t alku = alku_[static_cast<std::size_t>(rivi)];
  if (alku == kTyhja) return r;
  const char* p = varasto_.data() + alku;
  std::size_t pituudet[kColumns];
  for (std::size_t& n : pituudet) n = LuePituus(p);
  for (int c = 0; c < kColumns; ++c) {
    r.solut[c] = std::string_view(p, pituudet[c]);
    p += pituudet[c];
  }
  r.koko = static_cast<std::size_t>(p - (varasto_.data() + alku));
  return r;
}

std::string_view Rivivarasto::tekstiRivilla(int rivi, int sarake) const {
  // The open row's strings may be newer than its record, so they are read instead of the store.
  if (rivi == auki_) return aukiSolut_[sarake];
  const std::uint32_t alku = alku_[static_cast<std::size_t>(rivi)];
  if (alku == kTyhja) return {};
  const char* p = varasto_.data() + alku;
  std::size_t ohi = 0, pituus = 0;
  for (int c = 0; c < kColumns; ++c) {
    // The lengths after the wanted column are read too, because the cell bytes begin only behind
    // the last length.
    const std::size_t n = LuePituus(p);
    if (c < sarake) ohi += n;
    if (c == sarake) pituus = n;
  }
  return {p + ohi, pituus};
}

std::string_view Rivivarasto::teksti(int sarake, int rivi) const {
  if (sarake < 0 || sarake >= kColumns || rivi < 0 || rivi >= rivit()) return {};
  return tekstiRivilla(rivi, sarake);
}

bool Rivivarasto::asetaSolu(int sarake, int rivi, std::string_view teksti) {
  if (sarake < 0 || sarake >= kColumns || rivi < 0 || rivi >= rivit()) return false;
  if (era_ > 0) {
    if (rivi != auki_) {
      sulje();
      avaa(rivi);
    }
    std::string& solu = aukiSolut_[sarake];
    if (solu == teksti) return false;
    solu.assign(teksti);
    aukiMuuttui_ = true;
    Muutokset& m = muutokset_;
    // The first change sets the range, and later ones widen it to a rectangle: row 2, column 1 and
    // then row 5, column 3 give rows 2 to 5 and columns 1 to 3, untouched cells between them
    // included.
    if (m.riviAlku < 0) {
      m = {rivi, rivi, sarake, sarake};
    } else {
      m.riviAlku = std::min(m.riviAlku, rivi);
      m.riviLoppu = std::max(m.riviLoppu, rivi);
      m.sarakeAlku = std::min(m.sarakeAlku, sarake);
      m.sarakeLoppu = std::max(m.sarakeLoppu, sarake);
    }
    return true;
  }

  const Rivi vanha = lue(rivi);
  if (vanha.solut[sarake] == teksti) return false;
  if (vanha.solut[sarake].size() == teksti.size()) {
    // Same length: the bytes are replaced where they are.
    std::memmove(const_cast<char*>(vanha.solut[sarake].data()), teksti.data(), teksti.size());
  } else {
    std::string_view solut[kColumns];
    std::copy(std::begin(vanha.solut), std::end(vanha.solut), solut);
    solut[sarake] = teksti;
    if (std::all_of(std::begin(solut), std::end(solut),
                    [](std::string_view s) { return s.empty(); }))
      vapauta(rivi, vanha);
    else
      kirjoita(rivi, vanha, solut);
  }
  tiivistaTarvittaessa();
  return true;
}

void Rivivarasto::kirjoita(int rivi, const Rivi& vanha, const std::string_view (&solut)[kColumns]) {
  std::size_t koko = 0;
  for (std::string_view t : solut) koko += PituudenKoko(t.size()) + t.size();
  // The record is built apart from the store because the views in solut may point into varasto_,
  // which is cut or grown below.
  tyotila_.resize(koko);
  char* p = tyotila_.data();
  for (std::string_view t : solut) p = KirjoitaPituus(p, t.size());
  for (std::string_view t : solut) {
    if (!t.empty()) std::memcpy(p, t.data(), t.size());
    p += t.size();
  }

  std::uint32_t& alku = alku_[static_cast<std::size_t>(rivi)];
  if (alku != kTyhja) {
    if (alku + vanha.koko == varasto_.size())
      varasto_.resize(alku);  // the last record is simply replaced
    else
      hukka_ += vanha.koko;
  }
  alku = static_cast<std::uint32_t>(varasto_.size());
  varasto_.insert(varasto_.end(), tyotila_.begin(), tyotila_.end());
}

void Rivivarasto::avaa(int rivi) {
  const Rivi r = lue(rivi);
  for (int c = 0; c < kColumns; ++c) aukiSolut_[c].assign(r.solut[c]);
  auki_ = rivi;
  aukiMuuttui_ = false;
}

void Rivivarasto::sulje() {
  if (auki_ < 0) return;
  const int rivi = auki_;
  auki_ = -1;
  // A row that was opened but not changed still has a valid record, or rightly none, so nothing is
  // written.
  if (!aukiMuuttui_) return;
  aukiMuuttui_ = false;
  const Rivi vanha = lue(rivi);
  std::string_view solut[kColumns];
  bool tyhja = true;
  for (int c = 0; c < kColumns; ++c) {
    solut[c] = aukiSolut_[c];
    tyhja = tyhja && solut[c].empty();
  }
  if (tyhja)
    vapauta(rivi, vanha);
  else
    kirjoita(rivi, vanha, solut);
}

void Rivivarasto::vapauta(int rivi, const Rivi& vanha) {
  std::uint32_t& alku = alku_[static_cast<std::size_t>(rivi)];
  if (alku == kTyhja) return;
  if (alku + vanha.koko == varasto_.size())
    varasto_.resize(alku);
  else
    hukka_ += vanha.koko;
  alku = kTyhja;
}

void Rivivarasto::tiivista() {
  std::vector<char> uusi;
  uusi.reserve(varasto_.size() - hukka_);
  for (int r = 0; r < rivit(); ++r) {
    std::uint32_t& alku = alku_[static_cast<std::size_t>(r)];
    if (alku == kTyhja) continue;
    // The size is read through the old offset, which is replaced only after the bytes have been
    // copied.
    const std::size_t koko = lue(r).koko;
    const std::uint32_t uusiAlku = static_cast<std::uint32_t>(uusi.size());
    uusi.insert(uusi.end(), varasto_.begin() + alku, varasto_.begin() + alku + koko);
    alku = uusiAlku;
  }
  varasto_.swap(uusi);
  hukka_ = 0;
}

void Rivivarasto::tiivistaTarvittaessa() {
  // Both limits must be passed: 4000 wasted bytes of 6000 are left alone, while 5001 of 10000 are
  // reclaimed.
  if (era_ == 0 && hukka_ > 4096 && hukka_ > varasto_.size() / 2) tiivista();
}

void Rivivarasto::asetaRivit(int rivit) {
  rivit = std::max(rivit, 1);
  const int vanhat = this->rivit();
  if (rivit == vanhat) return;
  // The open row is put back while its offset still exists, as it may be among the rows dropped.
  sulje();
  if (rivit > vanhat) {
    alku_.resize(static_cast<std::size_t>(rivit), kTyhja);
  } else {
    // Going from the last row up lets records that lie in row order be cut off the end instead of
    // becoming waste.
    for (int r = vanhat - 1; r >= rivit; --r) vapauta(r, lue(r));
    alku_.resize(static_cast<std::size_t>(rivit));
  }
  tiivistaTarvittaessa();
}

void Rivivarasto::endBatch() {
  // An end without a begin is ignored, and an inner end only lowers the depth.
  if (era_ == 0 || --era_ > 0) return;
  sulje();
  if (hukka_ > 0) tiivista();
}

std::optional<Rivivarasto::Muutokset> Rivivarasto::otaMuutokset() {
  Muutokset m = muutokset_;
  muutokset_.riviAlku = muutokset_.riviLoppu = -1;
  if (m.riviAlku < 0) return std::nullopt;
  // Rows may have been dropped since the change: a range of rows 4 to 9 becomes 4 to 5 when six
  // rows remain, and nothing when three do.
  m.riviLoppu = std::min(m.riviLoppu, rivit() - 1);
  if (m.riviAlku > m.riviLoppu) return std::nullopt;
  return m;
}

std::size_t Rivivarasto::varatutTavut() const {
  return varasto_.capacity() + alku_.capacity() * sizeof(std::uint32_t) + tyotila_.capacity();
}

std::size_t Rivivarasto::tekstienTavut() const {
  std::size_t n = 0;
  for (int r = 0; r < rivit(); ++r)
    for (int c = 0; c < kColumns; ++c) n += tekstiRivilla(r, c).size();
  return n;
}

}  // namespace sheet
