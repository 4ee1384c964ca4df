// The leg table's contents as a table model for the view that draws them: the cell texts
// that the calculation sheet writes, kept compactly in a sheet::Rivivarasto.
//
// Every change is announced to the views: a row count change at once, a cell change at once
// or, between beginBatch() and endBatch(), as one change over all the cells written.
//
// A row that has a fix is marked so that a navigator sees it: its cells are tinted, and their
// tooltip and accessible description tell the fix's position and whether the reckoning
// continues from it (sheet::HavainnonSelite). The cells' texts are never changed by it.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/havainto.h"
#include "sheet/rivivarasto.h"

class EtappiMalli : public QAbstractTableModel {
  Q_OBJECT

 public:
  // One empty row; `otsikot` are the column headings, given as the horizontal header. The
  // vertical header gives each row its number, as the number column counts them (from 0).
  explicit EtappiMalli(const QStringList& otsikot, QObject* parent = nullptr);

  // The sheet's side (sheet::Rivivarasto).
  std::string solu(int sarake, int rivi) const { return varasto_.solu(sarake, rivi); }
  void asetaSolu(int sarake, int rivi, std::string_view teksti);
  int rivit() const { return varasto_.rivit(); }
  void asetaRivit(int rivit);

  // Holds back the cell changes until the matching endBatch(); batches nest.
  void beginBatch() { varasto_.beginBatch(); }
  void endBatch();

  // The fixes the sheet keeps, by row (sheet::Laskenta::Havainnot): the rows whose mark
  // changed are announced.
  void asetaHavainnot(const std::vector<sheet::Havainto>& havainnot);
  // The fix of the row, if it has one.
  const sheet::Havainto* havainto(int rivi) const;

  std::size_t varatutTavut() const { return varasto_.varatutTavut(); }
  std::size_t tekstienTavut() const { return varasto_.tekstienTavut(); }

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  void ilmoita(const std::optional<sheet::Rivivarasto::Muutokset>& m);

  QStringList otsikot_;
  sheet::Rivivarasto varasto_;
  std::vector<sheet::Havainto> havainnot_;  // by row
};
