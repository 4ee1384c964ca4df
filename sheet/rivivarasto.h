// The leg table's texts kept compactly, without any toolkit: the cell texts that the
// calculation sheet writes, kColumns columns by any number of rows (at least one).
//
// Each row is one record in a shared byte store, its cell lengths followed by the cells'
// UTF-8 bytes, and a row that was never written takes no record at all. A rewritten row
// moves to the end of the store; the space it leaves behind is reclaimed when it grows large
// and when a batch of changes ends. During a batch, the row being written is rebuilt once,
// when the writing moves on, rather than on every cell.
//
// The store keeps account of what changed for whoever shows it: a cell write tells whether
// the text changed, and between beginBatch() and endBatch() the cells written are gathered
// into one range, taken with otaMuutokset().
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sheet/taulukko.h"

namespace sheet {

class Rivivarasto {
 public:
  // The cells changed during a batch: rows and columns from .. to, inclusive.
  struct Muutokset {
    int riviAlku, riviLoppu, sarakeAlku, sarakeLoppu;
  };

  Rivivarasto();  // one empty row

  // A cell's text; cells outside the columns or the current rows read empty. The view
  // points into the store and holds until the next change.
  std::string_view teksti(int sarake, int rivi) const;
  std::string solu(int sarake, int rivi) const { return std::string(teksti(sarake, rivi)); }
  // Writes a cell; cells outside the columns or the current rows are not written. True
  // when the text changed.
  bool asetaSolu(int sarake, int rivi, std::string_view teksti);
  int rivit() const { return static_cast<int>(alku_.size()); }
  // The row count never goes below 1; growing adds empty rows at the end, shrinking drops
  // the last rows.
  void asetaRivit(int rivit);

  // Batches nest; the changes are gathered until the outermost one ends.
  void beginBatch() { ++era_; }
  void endBatch();
  bool erassa() const { return era_ > 0; }
  // The cells changed in batches since they were last taken, within the current rows; none
  // when nothing changed.
  std::optional<Muutokset> otaMuutokset();

  // Bytes the texts' storage takes (its capacity), and what the texts themselves take in
  // UTF-8.
  std::size_t varatutTavut() const;
  std::size_t tekstienTavut() const;

 private:
  static constexpr std::uint32_t kTyhja = UINT32_MAX;  // a row without a record

  // The texts of a row, pointing into the store.
  struct Rivi {
    std::string_view solut[kColumns];
    std::size_t koko = 0;  // the record's size in bytes, 0 without a record
  };
  Rivi lue(int rivi) const;
  // One cell's text of a current row, pointing into the store.
  std::string_view tekstiRivilla(int rivi, int sarake) const;
  // Replaces the record of `rivi` by one built from `solut`.
  void kirjoita(int rivi, const Rivi& vanha, const std::string_view (&solut)[kColumns]);
  // Drops the record of `rivi`, leaving the row empty.
  void vapauta(int rivi, const Rivi& vanha);
  // Copies the live records into a store of their exact size.
  void tiivista();
  // Outside a batch the space left behind is reclaimed once it outweighs the texts.
  void tiivistaTarvittaessa();
  // During a batch the row being written is held open, its texts apart from the store, and
  // goes back into the store as one record when another row is written, the row count
  // changes or the batch ends.
  void avaa(int rivi);
  void sulje();

  std::vector<std::uint32_t> alku_;  // each row's record offset in the store, or kTyhja
  std::vector<char> varasto_;        // the records
  std::size_t hukka_ = 0;            // bytes of the store no row refers to
  std::string tyotila_;              // scratch for building a record

  int era_ = 0;    // depth of batches
  int auki_ = -1;  // the row held open, or none
  bool aukiMuuttui_ = false;
  std::string aukiSolut_[kColumns];
  // The cells changed during batches, or none (riviAlku < 0).
  Muutokset muutokset_{-1, -1, 0, 0};
};

}  // namespace sheet
