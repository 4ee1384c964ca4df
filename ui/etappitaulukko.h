// The leg table of the main window (StringGrid1): a read-only grid over the sheet's cell
// texts, drawn as a classic string grid — each text 2 pixels in from the cell's left edge,
// vertically centred, clipped only at the cell's own edge — in a narrow bold font that
// fits the widest texts the columns show.
#pragma once

#include <QFont>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableView>

#include "ui/etappimalli.h"

// Draws one cell of the leg table.
class SolunPiirtaja : public QStyledItemDelegate {
 public:
  // The text's distance from the cell's left edge, in pixels.
  static constexpr int kSisennys = 2;

  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class Etappitaulukko : public QTableView {
  Q_OBJECT

 public:
  // `otsikot` are the 16 column headings, which the model gives as its header texts. The
  // table starts with one empty row.
  explicit Etappitaulukko(const QStringList& otsikot, QWidget* parent = nullptr);

  EtappiMalli* malli() const { return malli_; }

  // The table's font: bold, of the form font's size, in a narrow family where one is
  // installed ("Liberation Sans Narrow", or "Arial Narrow" with the same metrics), else
  // in the form font's own family.
  static QFont Fontti(const QFont& lomakkeenFontti);

 protected:
  // The table never scrolls by itself (rows added at the end leave the view where it is),
  // but the current cell that the keyboard moves stays in sight. The mouse wheel moves the
  // current cell a row per step, up or down, and the view follows it.
  void keyPressEvent(QKeyEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;

 private:
  void naytaNykyinen();

  EtappiMalli* malli_;
  int rulla_ = 0;  // wheel turn not yet a whole step, in eighths of a degree
};
