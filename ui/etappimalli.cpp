#include "ui/etappimalli.h"

#include <algorithm>
#include <cstring>

namespace {

// A record: the 16 cell lengths, each in 7-bit groups, low group first, the high bit set
// on every group but the last; then the cells' bytes in column order.
char* KirjoitaPituus(char* p, std::size_t n) {
  while (n >= 0x80) {
    *p++ = static_cast<char>((n & 0x7f) | 0x80);
    n >>= 7;
  }
  *p++ = static_cast<char>(n);
  return p;
}

std::size_t PituudenKoko(std::size_t n) {
  std::size_t koko = 1;
  while (n >= 0x80) {
    n >>= 7;
    ++koko;
  }
  return koko;
}

std::size_t LuePituus(const char*& p) {
  std::size_t n = 0;
  for (int siirto = 0;; siirto += 7) {
    const auto tavu = static_cast<unsigned char>(*p++);
    n |= static_cast<std::size_t>(tavu & 0x7f) << siirto;
    if (!(tavu & 0x80)) return n;
  }
}

}  // namespace

EtappiMalli::EtappiMalli(const QStringList& otsikot, QObject* parent)
    : QAbstractTableModel(parent), otsikot_(otsikot), alku_(1, kTyhja) {}

EtappiMalli::Rivi EtappiMalli::lue(int rivi) const {
  Rivi r;
  const std::uint32_t alku = alku_[static_cast<std::size_t>(rivi)];
  if (alku == kTyhja) return r;
  const char* p = varasto_.data() + alku;
  std::size_t pituudet[kSarakkeet];
  for (std::size_t& n : pituudet) n = LuePituus(p);
  for (int c = 0; c < kSarakkeet; ++c) {
    r.solut[c] = std::string_view(p, pituudet[c]);
    p += pituudet[c];
  }
  r.koko = static_cast<std::size_t>(p - (varasto_.data() + alku));
  return r;
}

std::string_view EtappiMalli::teksti(int rivi, int sarake) const {
  if (rivi == auki_) return aukiSolut_[sarake];
  const std::uint32_t alku = alku_[static_cast<std::size_t>(rivi)];
  if (alku == kTyhja) return {};
  const char* p = varasto_.data() + alku;
  std::size_t ohi = 0, pituus = 0;
  for (int c = 0; c < kSarakkeet; ++c) {
    const std::size_t n = LuePituus(p);
    if (c < sarake) ohi += n;
    if (c == sarake) pituus = n;
  }
  return {p + ohi, pituus};
}

std::string EtappiMalli::solu(int sarake, int rivi) const {
  if (sarake < 0 || sarake >= kSarakkeet || rivi < 0 || rivi >= rivit()) return {};
  return std::string(teksti(rivi, sarake));
}

void EtappiMalli::asetaSolu(int sarake, int rivi, std::string_view teksti) {
  if (sarake < 0 || sarake >= kSarakkeet || rivi < 0 || rivi >= rivit()) return;
  if (era_ > 0) {
    if (rivi != auki_) {
      sulje();
      avaa(rivi);
    }
    std::string& solu = aukiSolut_[sarake];
    if (solu == teksti) return;
    solu.assign(teksti);
    aukiMuuttui_ = true;
    if (muutosRiviAlku_ < 0) {
      muutosRiviAlku_ = muutosRiviLoppu_ = rivi;
      muutosSarakeAlku_ = muutosSarakeLoppu_ = sarake;
    } else {
      muutosRiviAlku_ = std::min(muutosRiviAlku_, rivi);
      muutosRiviLoppu_ = std::max(muutosRiviLoppu_, rivi);
      muutosSarakeAlku_ = std::min(muutosSarakeAlku_, sarake);
      muutosSarakeLoppu_ = std::max(muutosSarakeLoppu_, sarake);
    }
    return;
  }

  const Rivi vanha = lue(rivi);
  if (vanha.solut[sarake] == teksti) return;
  if (vanha.solut[sarake].size() == teksti.size()) {
    // Same length: the bytes are replaced where they are.
    std::memmove(const_cast<char*>(vanha.solut[sarake].data()), teksti.data(), teksti.size());
  } else {
    std::string_view solut[kSarakkeet];
    std::copy(std::begin(vanha.solut), std::end(vanha.solut), solut);
    solut[sarake] = teksti;
    if (std::all_of(std::begin(solut), std::end(solut),
                    [](std::string_view s) { return s.empty(); }))
      vapauta(rivi, vanha);
    else
      kirjoita(rivi, vanha, solut);
  }

  const QModelIndex i = index(rivi, sarake);
  emit dataChanged(i, i, {Qt::DisplayRole});
  // Outside a batch the space left behind is reclaimed once it outweighs the texts.
  if (hukka_ > 4096 && hukka_ > varasto_.size() / 2) tiivista();
}

void EtappiMalli::kirjoita(int rivi, const Rivi& vanha,
                           const std::string_view (&solut)[kSarakkeet]) {
  std::size_t koko = 0;
  for (std::string_view t : solut) koko += PituudenKoko(t.size()) + t.size();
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

void EtappiMalli::avaa(int rivi) {
  const Rivi r = lue(rivi);
  for (int c = 0; c < kSarakkeet; ++c) aukiSolut_[c].assign(r.solut[c]);
  auki_ = rivi;
  aukiMuuttui_ = false;
}

void EtappiMalli::sulje() {
  if (auki_ < 0) return;
  const int rivi = auki_;
  auki_ = -1;
  if (!aukiMuuttui_) return;
  aukiMuuttui_ = false;
  const Rivi vanha = lue(rivi);
  std::string_view solut[kSarakkeet];
  bool tyhja = true;
  for (int c = 0; c < kSarakkeet; ++c) {
    solut[c] = aukiSolut_[c];
    tyhja = tyhja && solut[c].empty();
  }
  if (tyhja)
    vapauta(rivi, vanha);
  else
    kirjoita(rivi, vanha, solut);
}

void EtappiMalli::vapauta(int rivi, const Rivi& vanha) {
  std::uint32_t& alku = alku_[static_cast<std::size_t>(rivi)];
  if (alku == kTyhja) return;
  if (alku + vanha.koko == varasto_.size())
    varasto_.resize(alku);
  else
    hukka_ += vanha.koko;
  alku = kTyhja;
}

void EtappiMalli::tiivista() {
  std::vector<char> uusi;
  uusi.reserve(varasto_.size() - hukka_);
  for (int r = 0; r < rivit(); ++r) {
    std::uint32_t& alku = alku_[static_cast<std::size_t>(r)];
    if (alku == kTyhja) continue;
    const std::size_t koko = lue(r).koko;
    const std::uint32_t uusiAlku = static_cast<std::uint32_t>(uusi.size());
    uusi.insert(uusi.end(), varasto_.begin() + alku, varasto_.begin() + alku + koko);
    alku = uusiAlku;
  }
  varasto_.swap(uusi);
  hukka_ = 0;
}

void EtappiMalli::asetaRivit(int rivit) {
  rivit = std::max(rivit, 1);
  const int vanhat = this->rivit();
  if (rivit == vanhat) return;
  // Cells changed so far in a batch are stored and announced before the rows change.
  sulje();
  ilmoitaMuutokset();
  if (rivit > vanhat) {
    beginInsertRows(QModelIndex(), vanhat, rivit - 1);
    alku_.resize(static_cast<std::size_t>(rivit), kTyhja);
    endInsertRows();
  } else {
    beginRemoveRows(QModelIndex(), rivit, vanhat - 1);
    for (int r = vanhat - 1; r >= rivit; --r) vapauta(r, lue(r));
    alku_.resize(static_cast<std::size_t>(rivit));
    endRemoveRows();
  }
  if (era_ == 0 && hukka_ > 4096 && hukka_ > varasto_.size() / 2) tiivista();
}

void EtappiMalli::beginBatch() {
  ++era_;
}

void EtappiMalli::endBatch() {
  if (era_ == 0 || --era_ > 0) return;
  sulje();
  ilmoitaMuutokset();
  if (hukka_ > 0) tiivista();
}

void EtappiMalli::ilmoitaMuutokset() {
  if (muutosRiviAlku_ < 0) return;
  const int loppu = std::min(muutosRiviLoppu_, rivit() - 1);
  const int alku = muutosRiviAlku_;
  muutosRiviAlku_ = muutosRiviLoppu_ = -1;
  if (alku > loppu) return;
  emit dataChanged(index(alku, muutosSarakeAlku_), index(loppu, muutosSarakeLoppu_),
                   {Qt::DisplayRole});
}

std::size_t EtappiMalli::varatutTavut() const {
  return varasto_.capacity() + alku_.capacity() * sizeof(std::uint32_t) + tyotila_.capacity();
}

std::size_t EtappiMalli::tekstienTavut() const {
  std::size_t n = 0;
  for (int r = 0; r < rivit(); ++r)
    for (int c = 0; c < kSarakkeet; ++c) n += teksti(r, c).size();
  return n;
}

int EtappiMalli::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rivit();
}

int EtappiMalli::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kSarakkeet;
}

QVariant EtappiMalli::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rivit() || index.column() >= kSarakkeet) return {};
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const std::string_view s = teksti(index.row(), index.column());
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QVariant EtappiMalli::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < otsikot_.size() &&
      (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
    return otsikot_.at(section);
  // Rows are known by their number in the "N:o" column, which counts from 0.
  if (orientation == Qt::Vertical && section >= 0 && section < rivit() &&
      (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
    return QString::number(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EtappiMalli::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
