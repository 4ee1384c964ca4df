/*
 * Puts Qt's table model interface on top of varasto_, which holds the texts and gathers the
 * changes of a batch. Writes go to the store first, and what it reports decides whether and when
 * dataChanged is emitted. The fixes are kept apart from the texts in havainnot_, and data() looks
 * them up by row for the tint and the descriptions.
 */
#include "ui/etappimalli.h"

#include <QBrush>
#include <QColor>
#include <algorithm>
#include <utility>

EtappiMalli::EtappiMalli(const QStringList& otsikot, QObject* parent)
    : QAbstractTableModel(parent), otsikot_(otsikot) {}

void EtappiMalli::asetaSolu(int sarake, int rivi, std::string_view teksti) {
  // Nothing is announced when the store returns false. Within a batch the announcement is left to
  // ilmoita(), called from endBatch() or asetaRivit().
  if (!varasto_.asetaSolu(sarake, rivi, teksti) || varasto_.erassa()) return;
  const QModelIndex i = index(rivi, sarake);
  emit dataChanged(i, i, {Qt::DisplayRole});
}

void EtappiMalli::asetaRivit(int rivit) {
  // The table keeps at least one row: a request for 0 gives 1.
  rivit = std::max(rivit, 1);
  const int vanhat = varasto_.rivit();
  if (rivit == vanhat) return;
  // Cells changed so far in a batch are announced before the rows change.
  ilmoita(varasto_.otaMuutokset());
  if (rivit > vanhat) {
    // Both ends of the range are inclusive: growing from 3 rows to 5 inserts rows 3 to 4.
    beginInsertRows(QModelIndex(), vanhat, rivit - 1);
    varasto_.asetaRivit(rivit);
    endInsertRows();
  } else {
    // Shrinking from 5 rows to 3 removes rows 3 to 4. The store has to change between the begin
    // and end calls, as views rely on the old count before and the new one after.
    beginRemoveRows(QModelIndex(), rivit, vanhat - 1);
    varasto_.asetaRivit(rivit);
    endRemoveRows();
  }
}

void EtappiMalli::endBatch() {
  varasto_.endBatch();
  // Ending an inner batch leaves the store still in a batch, so only the outermost end announces.
  if (!varasto_.erassa()) ilmoita(varasto_.otaMuutokset());
}

void EtappiMalli::ilmoita(const std::optional<sheet::Rivivarasto::Muutokset>& m) {
  if (!m) return;
  emit dataChanged(index(m->riviAlku, m->sarakeAlku), index(m->riviLoppu, m->sarakeLoppu),
                   {Qt::DisplayRole});
}

int EtappiMalli::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rivit();
}

int EtappiMalli::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : sheet::kColumns;
}

void EtappiMalli::asetaHavainnot(const std::vector<sheet::Havainto>& havainnot) {
  if (havainnot == havainnot_) return;
  // The rows whose mark changes: every row of the old and the new fixes, as one range.
  int alku = -1, loppu = -1;
  for (const std::vector<sheet::Havainto>* lista : {&std::as_const(havainnot_), &havainnot}) {
    for (const sheet::Havainto& h : *lista) {
      alku = alku < 0 ? h.Rivi : std::min(alku, h.Rivi);
      loppu = std::max(loppu, h.Rivi);
    }
  }
  havainnot_ = havainnot;
  // Fixes may lie beyond the last row. With an old fix on row 2, a new one on row 5 and 4 rows in
  // the table, the range 2 to 5 is cut to 2 to 3.
  loppu = std::min(loppu, rivit() - 1);
  if (alku < 0 || alku > loppu) return;
  emit dataChanged(index(alku, 0), index(loppu, sheet::kColumns - 1),
                   {Qt::BackgroundRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
}

// The binary search needs havainnot_ in ascending order of Rivi. asetaHavainnot() stores the list
// as given, so its caller must keep that order. The pointer is good until the next
// asetaHavainnot() that changes the list.
const sheet::Havainto* EtappiMalli::havainto(int rivi) const {
  const auto h = std::lower_bound(havainnot_.begin(), havainnot_.end(), rivi,
                                  [](const sheet::Havainto& a, int r) { return a.Rivi < r; });
  return h != havainnot_.end() && h->Rivi == rivi ? &*h : nullptr;
}

QVariant EtappiMalli::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rivit() || index.column() >= sheet::kColumns) return {};
  if (role == Qt::BackgroundRole || role == Qt::ToolTipRole ||
      role == Qt::AccessibleDescriptionRole) {
    const sheet::Havainto* h = havainto(index.row());
    if (!h) return {};
    // A pale green for a fix the reckoning continues from, a pale yellow otherwise.
    if (role == Qt::BackgroundRole)
      return QBrush(h->Jatka ? QColor(0xdc, 0xf0, 0xdc) : QColor(0xf5, 0xf0, 0xd2));
    return QString::fromStdString(sheet::HavainnonSelite(*h));
  }
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  const std::string_view s = varasto_.teksti(index.column(), index.row());
  // The length is passed along because a string_view need not end in a null character.
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QVariant EtappiMalli::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && section >= 0 && section < otsikot_.size() &&
      (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
    return otsikot_.at(section);
  // Rows are known by their number in the number column, which counts from 0.
  if (orientation == Qt::Vertical && section >= 0 && section < rivit() &&
      (role == Qt::DisplayRole || role == Qt::AccessibleTextRole))
    return QString::number(section);
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags EtappiMalli::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
