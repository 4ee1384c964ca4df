#include "ui/etappitaulukko.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

void SolunPiirtaja::paint(QPainter* painter, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const {
  const QRect solu = option.rect;
  const bool valittu = option.state & QStyle::State_Selected;
  const QPalette::ColorGroup ryhma = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
  painter->save();
  painter->setClipRect(solu);
  // The row of a fix is tinted (EtappiMalli), its text dark on the pale tint in any theme.
  const QVariant tausta = valittu ? QVariant() : index.data(Qt::BackgroundRole);
  if (valittu) painter->fillRect(solu, option.palette.brush(ryhma, QPalette::Highlight));
  if (tausta.isValid()) painter->fillRect(solu, tausta.value<QBrush>());
  painter->setFont(option.font);
  painter->setPen(tausta.isValid() ? QColor(Qt::black)
                                   : option.palette.color(ryhma, valittu ? QPalette::HighlightedText
                                                                         : QPalette::Text));
  const QRect tekstille = solu.adjusted(kSisennys, 0, 0, 0);
  painter->drawText(tekstille, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();

  // The current cell carries the focus frame while the table has the focus.
  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect kehys;
    kehys.QStyleOption::operator=(option);
    kehys.rect = solu;
    kehys.state |= QStyle::State_KeyboardFocusChange;
    kehys.backgroundColor =
        option.palette.color(ryhma, valittu ? QPalette::Highlight : QPalette::Base);
    const QWidget* w = option.widget;
    QStyle* tyyli = w ? w->style() : QApplication::style();
    tyyli->drawPrimitive(QStyle::PE_FrameFocusRect, &kehys, painter, w);
  }
}

QSize SolunPiirtaja::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QFontMetrics fm(option.font);
  return {kSisennys + fm.horizontalAdvance(index.data(Qt::DisplayRole).toString()), fm.height()};
}

Etappitaulukko::Etappitaulukko(const QStringList& otsikot, QWidget* parent)
    : QTableView(parent), malli_(new EtappiMalli(otsikot, this)) {
  // The headings are the model's header texts for screen readers; the window never shows
  // the header rows. Hidden before the model comes, the view does not lay out and measure
  // sixteen heading texts it will not draw.
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setModel(malli_);
  setItemDelegate(new SolunPiirtaja(this));
}

void Etappitaulukko::naytaNykyinen() {
  const QModelIndex nykyinen = currentIndex();
  if (nykyinen.isValid()) scrollTo(nykyinen);
}

void Etappitaulukko::keyPressEvent(QKeyEvent* e) {
  const QModelIndex ennen = currentIndex();
  QTableView::keyPressEvent(e);
  if (currentIndex() != ennen) naytaNykyinen();
}

void Etappitaulukko::wheelEvent(QWheelEvent* e) {
  e->accept();
  rulla_ += e->angleDelta().y();
  const int askeleet = rulla_ / QWheelEvent::DefaultDeltasPerStep;
  rulla_ -= askeleet * QWheelEvent::DefaultDeltasPerStep;
  const int rivit = model()->rowCount();
  if (askeleet == 0 || rivit == 0) return;
  QModelIndex nykyinen = currentIndex();
  if (!nykyinen.isValid()) nykyinen = model()->index(0, 0);
  // Turned away from the user, the wheel moves down the table.
  const int rivi = std::clamp(nykyinen.row() - askeleet, 0, rivit - 1);
  selectionModel()->setCurrentIndex(model()->index(rivi, nykyinen.column()),
                                    QItemSelectionModel::ClearAndSelect);
  naytaNykyinen();
}

QFont Etappitaulukko::Fontti(const QFont& lomakkeenFontti) {
  QFont f = lomakkeenFontti;
  f.setFamilies({QStringLiteral("Liberation Sans Narrow"), QStringLiteral("Arial Narrow"),
                 lomakkeenFontti.family()});
  f.setBold(true);
  return f;
}
