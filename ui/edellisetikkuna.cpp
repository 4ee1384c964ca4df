/*
 * Shows the given rows as a list and turns the chosen row back into a path. Items are added in the
 * order of rivit_ and nothing here reorders either of them, so the list's row number doubles as
 * the index into rivit_. The list's activation and the Avaa button both end in accept(), and
 * valittu() is meant to be read after that.
 */
#include "ui/edellisetikkuna.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

EdellisetIkkuna::EdellisetIkkuna(const std::vector<Rivi>& rivit, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), rivit_(rivit) {
  setObjectName(QStringLiteral("Edelliset"));
  setWindowTitle(QStringLiteral("Avaa edellinen laskenta"));
  setAccessibleName(QStringLiteral("Avaa edellinen laskenta"));

  auto* ohje = new QLabel(QStringLiteral("Suljetut laskennat, uusin ensin:"), this);
  ohje->setObjectName(QStringLiteral("Edellisetohje"));
  ohje->setTextFormat(Qt::PlainText);

  lista_ = new QListWidget(this);
  lista_->setObjectName(QStringLiteral("Edellisetlista"));
  lista_->setAccessibleName(QStringLiteral("Edelliset laskennat"));
  lista_->setAccessibleDescription(
      QStringLiteral("Sulkemisaika, lähtöpaikka ja etappien määrä; Enter avaa"));
  lista_->setSelectionMode(QAbstractItemView::SingleSelection);
  ohje->setBuddy(lista_);
  for (const Rivi& r : rivit_) {
    auto* kohta = new QListWidgetItem(Teksti(r), lista_);
    kohta->setToolTip(r.virhe.isEmpty() ? r.polku : r.virhe);
  }

  auto* napit = new QDialogButtonBox(this);
  avaa_ = napit->addButton(QStringLiteral("&Avaa"), QDialogButtonBox::AcceptRole);
  avaa_->setObjectName(QStringLiteral("Avaa"));
  avaa_->setAccessibleName(QStringLiteral("Avaa valittu laskenta"));
  avaa_->setDefault(true);
  QPushButton* peru = napit->addButton(QStringLiteral("&Peru"), QDialogButtonBox::RejectRole);
  peru->setObjectName(QStringLiteral("Peru"));
  peru->setAccessibleName(QStringLiteral("Peru"));
  connect(napit, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(napit, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(lista_, &QListWidget::itemActivated, this, &QDialog::accept);
  // The row is -1 when no item is current, so Avaa is enabled just while there is something to
  // open.
  connect(lista_, &QListWidget::currentRowChanged, this,
          [this](int rivi) { avaa_->setEnabled(rivi >= 0); });

  auto* asettelu = new QVBoxLayout(this);
  asettelu->addWidget(ohje);
  asettelu->addWidget(lista_);
  asettelu->addWidget(napit);

  // Wide enough for the longest line, never narrower than the title.
  const int leveys = qMax(lista_->sizeHintForColumn(0) + 2 * lista_->frameWidth() +
                              lista_->verticalScrollBar()->sizeHint().width(),
                          320);
  lista_->setMinimumWidth(leveys);
  lista_->setCurrentRow(rivit_.empty() ? -1 : 0);
  // In an empty list the current row is -1 from the start, so setting it to -1 signals no change
  // and the button has to be disabled here.
  avaa_->setEnabled(!rivit_.empty());
  lista_->setFocus();
}

// A set virhe wins over a missing departure, and both leave out the leg count. One leg gives "1
// etappi", while 0 or 3 give "0 etappia" and "3 etappia".
QString EdellisetIkkuna::Teksti(const Rivi& r) {
  if (!r.virhe.isEmpty()) return QStringLiteral("%1 – ei avaudu").arg(r.aika);
  if (r.lahto.isEmpty()) return QStringLiteral("%1 – ei lähtöpaikkaa").arg(r.aika);
  // The three texts are filled in by one arg() call, so a percent sign inside one of them is not
  // taken for a place marker.
  return QStringLiteral("%1 – lähtö %2, %3")
      .arg(r.aika, r.lahto,
           r.etappeja == 1 ? QStringLiteral("1 etappi")
                           : QStringLiteral("%1 etappia").arg(r.etappeja));
}

QString EdellisetIkkuna::valittu() const {
  const int i = lista_->currentRow();
  // Before acceptance or after Peru the result is not Accepted, and the path stays empty even
  // though a row is current.
  if (result() != QDialog::Accepted || i < 0 || i >= static_cast<int>(rivit_.size())) return {};
  return rivit_[static_cast<std::size_t>(i)].polku;
}
