// The leg table's contents: the cell texts that the calculation sheet writes, 16 columns by
// any number of rows, as a table model for the view that draws them.
//
// The texts are kept compactly: each row is one record in a shared byte store, its 16 cell
// lengths followed by the cells' UTF-8 bytes, and a row that was never written takes no
// record at all. A rewritten row moves to the end of the store; the space it leaves behind
// is reclaimed when it grows large and when a batch of changes ends. During a batch, the
// row being written is rebuilt once, when the writing moves on, rather than on every cell.
//
// Every change is announced to the views: a row count change at once, a cell change at once
// or, between beginBatch() and endBatch(), as one change over all the cells written.
#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class EtappiMalli : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kSarakkeet = 16;

  // One empty row; `otsikot` are the column headings, given as the horizontal header. The
  // vertical header gives each row its number, as the "N:o" column counts them (from 0).
  explicit EtappiMalli(const QStringList& otsikot, QObject* parent = nullptr);

  // The sheet's side. Cells outside the columns or the current rows read empty and are not
  // written. The row count never goes below 1; growing adds empty rows at the end,
  // shrinking drops the last rows.
  std::string solu(int sarake, int rivi) const;
  void asetaSolu(int sarake, int rivi, std::string_view teksti);
  int rivit() const { return static_cast<int>(alku_.size()); }
  void asetaRivit(int rivit);

  // Holds back the cell changes until the matching endBatch(); batches nest.
  void beginBatch();
  void endBatch();

  // Bytes the texts' storage takes (its capacity), and what the texts themselves take in
  // UTF-8.
  std::size_t varatutTavut() const;
  std::size_t tekstienTavut() const;

  // QAbstractTableModel
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  static constexpr std::uint32_t kTyhja = UINT32_MAX;  // a row without a record

  // The 16 texts of a row, pointing into the store.
  struct Rivi {
    std::string_view solut[kSarakkeet];
    std::size_t koko = 0;  // the record's size in bytes, 0 without a record
  };
  Rivi lue(int rivi) const;
  // One cell's text, pointing into the store.
  std::string_view teksti(int rivi, int sarake) const;
  // Replaces the record of `rivi` by one built from `solut`.
  void kirjoita(int rivi, const Rivi& vanha, const std::string_view (&solut)[kSarakkeet]);
  // Drops the record of `rivi`, leaving the row empty.
  void vapauta(int rivi, const Rivi& vanha);
  // Copies the live records into a store of their exact size.
  void tiivista();
  void ilmoitaMuutokset();
  // During a batch the row being written is held open, its texts apart from the store, and
  // goes back into the store as one record when another row is written or the batch ends.
  void avaa(int rivi);
  void sulje();

  QStringList otsikot_;
  std::vector<std::uint32_t> alku_;  // each row's record offset in the store, or kTyhja
  std::vector<char> varasto_;        // the records
  std::size_t hukka_ = 0;            // bytes of the store no row refers to
  std::string tyotila_;              // scratch for building a record

  int era_ = 0;    // depth of batches
  int auki_ = -1;  // the row held open, or none
  bool aukiMuuttui_ = false;
  std::string aukiSolut_[kSarakkeet];
  // The cells changed during the batch: rows and columns from .. to, or none.
  int muutosRiviAlku_ = -1, muutosRiviLoppu_ = -1;
  int muutosSarakeAlku_ = 0, muutosSarakeLoppu_ = 0;
};
