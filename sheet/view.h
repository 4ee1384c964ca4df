// The calculation sheet's view of the main window: the only way the sheet reaches it.
// The window binds it to real controls; tests and the printout's tests use MemoryView.
#pragma once

#include <string>

namespace sheet {

// Fields and lists whose text the sheet reads or writes, named as the window's controls.
enum class Field {
  Lahtolatias,   // departure latitude, whole degrees
  Lahtolatimin,  // departure latitude, minutes
  LatiBox,       // "N" / "S" list (read only; empty while nothing is selected)
  Lahtolonas,    // departure longitude, whole degrees
  Lahtolonmin,   // departure longitude, minutes
  LongiBox,      // "E" / "W" list (read only; empty while nothing is selected)
  Aikaruutu,     // time hhmm
  Matkaruutu,    // distance
  Nopeusruutu,   // speed (written only)
  Kompassiruutu,
  Eksymaruutu,
  Erantoruutu,
  Sortoruutu,
  Virsuruutu,
  Virnoruutu,
};

// The two value-given flags (the Tag of the time and the distance fields).
enum class Flag { Aikaruutu, Matkaruutu };

// Commands the sheet switches on and off.
enum class Command { Okarvotnappi, Laskenappi, Perunappi, Lopetanappi, Tulostalaskenta1 };

class View {
 public:
  virtual ~View() = default;

  virtual std::string text(Field f) const = 0;
  virtual void setText(Field f, const std::string& text) = 0;

  virtual int tag(Flag f) const = 0;
  virtual void setTag(Flag f, int value) = 0;

  // The leg table: cells by (column, row), the columns as taulukko.h names them. A cell
  // never written reads empty. The row
  // count never goes below 1: setting it lower leaves 1. Growing adds empty rows at the
  // end, shrinking drops the last rows.
  virtual std::string cell(int col, int row) const = 0;
  virtual void setCell(int col, int row, const std::string& text) = 0;
  virtual int rowCount() const = 0;
  virtual void setRowCount(int rows) = 0;
  // Around a command that writes many cells: a view may hold back its notices of changed
  // cells until the batch ends. Batches nest; by default they do nothing.
  virtual void beginBatch() {}
  virtual void endBatch() {}

  virtual void setStatus(const std::string& text) = 0;
  // The status text as last written (empty at start). The commands never read it; a saved
  // calculation keeps it among its results.
  virtual std::string statusText() const = 0;

  virtual bool isEnabled(Command c) const = 0;
  virtual void setEnabled(Command c, bool on) = 0;
};

}  // namespace sheet
