/*
 * Keeps a journal of the calculation in step with the command runner, so that work cut off by a
 * crash can be brought back at the next start. The runner's notices lead to a write after each
 * recorded command, and the window's closing or the session's end finishes the journal. Once the
 * window has been painted, the folder is searched for interrupted calculations, and one may be
 * offered for restoring. Failures go to the window's error box or to a status bar notice. The
 * window must already have its menu and runner when the constructor runs, because it looks the
 * menu up by object name.
 */
#include "ui/paivakirjanpito.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QWindow>

#include "journal/edelliset.h"
#include "sheet/komentaja.h"
#include "sheet/tiedosto.h"
#include "ui/dispatcher.h"
#include "ui/edellisetikkuna.h"
#include "ui/paalomake.h"
#include "ui/sovellus.h"
#include "ui/tiedostokomennot.h"

namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// A failure shown in the window's error box, as a command's failure is.
void NaytaVirhe(Paalomake& ikkuna, const QString& nimi, const std::string& viesti) {
  // The message is thrown inside a handler so that it takes the same path through the dispatcher
  // as a command's own failure.
  ikkuna.ohjain().run(Dispatcher::Handler{nimi, [viesti] { throw sheet::TiedostoVirhe(viesti); }});
}

}  // namespace

Paivakirjanpito::Paivakirjanpito(Paalomake& ikkuna, std::string kansio)
    : QObject(&ikkuna), ikkuna_(ikkuna), paivakirja_(std::move(kansio)) {
  // After every command the recorder recorded, and after every opened calculation. Heard
  // only while this object lives: it may go before the runner.
  ikkuna_.komentaja().Kuuntele(
      [kirjanpito = QPointer<Paivakirjanpito>(this)](const sheet::Tiedote& t) {
        if (kirjanpito && t.kirjattu) kirjanpito->kirjaa();
      });

  // "Avaa edellinen laskenta…" below "Avaa laskenta…", enabled once a previous calculation
  // is known to be there.
  if (QMenu* ohjelma = ikkuna_.findChild<QMenu*>(QStringLiteral("Ohjelma1"))) {
    QAction* avaa = ikkuna_.findChild<QAction*>(QStringLiteral("Avaalaskenta1"));
    const QList<QAction*> kohdat = ohjelma->actions();
    const qsizetype i = avaa ? kohdat.indexOf(avaa) : -1;
    edellinen_ = new QAction(QStringLiteral("Avaa &edellinen laskenta…"), ohjelma);
    edellinen_->setObjectName(QStringLiteral("Avaaedellinen1"));
    edellinen_->setEnabled(false);
    // A null position makes Qt append the action. With "Avaalaskenta1" at index 1 of 4 the new
    // item goes before index 2; at index 3 of 4, or when it isn't found, it goes last.
    ohjelma->insertAction(i >= 0 && i + 1 < kohdat.size() ? kohdat[i + 1] : nullptr, edellinen_);
    // Another window may have closed meanwhile.
    connect(ohjelma, &QMenu::aboutToShow, this, &Paivakirjanpito::paivitaEdellinen);
    connect(edellinen_, &QAction::triggered, this, [this] {
      ikkuna_.ohjain().run(
          Dispatcher::Handler{QStringLiteral("Avaaedellinen1Click"), [this] { avaaEdellinen(); }});
    });
  }

  // A clean end: the window closed by any means, or the session ending.
  connect(&ikkuna_, &Paalomake::suljettu, this, &Paivakirjanpito::lopeta);
  // One shutdown can raise several of these signals; lopetettu_ lets only the first of them write.
  connect(qApp, &QGuiApplication::commitDataRequest, this, &Paivakirjanpito::lopeta);
  connect(qApp, &QCoreApplication::aboutToQuit, this, &Paivakirjanpito::lopeta);

  // The search waits for the first frame, so that the start-up stays as it was.
  QWindow* w = ikkuna_.windowHandle();
  if (w && !w->isExposed()) {
    w->installEventFilter(this);
  } else {
    // No first expose is left to wait for here. The zero timer still puts the search off until the
    // event loop runs, after the constructor has returned.
    nahty_ = true;
    QTimer::singleShot(0, this, &Paivakirjanpito::etsi);
  }
}

Paivakirjanpito::~Paivakirjanpito() = default;

bool Paivakirjanpito::eventFilter(QObject*, QEvent* e) {
  if (e->type() == QEvent::Expose && !nahty_) {
    nahty_ = true;
    // Queued: the expose paints the frame first.
    QTimer::singleShot(0, this, &Paivakirjanpito::etsi);
  }
  // The event is only watched; returning true would keep it from the window, which would then not
  // paint.
  return false;
}

// isVisible is also false while the window itself is hidden, so the result is then empty even if a
// text is set.
QString Paivakirjanpito::ilmoitus() const {
  return ilmoitus_ && ilmoitus_->isVisible() ? ilmoitus_->text() : QString();
}

void Paivakirjanpito::ilmoita(const QString& teksti) {
  // The label is made at the first notice and belongs to the status bar.
  if (!ilmoitus_) {
    ilmoitus_ = new QLabel(ikkuna_.statusBar());
    ilmoitus_->setObjectName(QStringLiteral("Paivakirjailmoitus"));
    ilmoitus_->setAccessibleName(QStringLiteral("Päiväkirjan ilmoitus"));
    ilmoitus_->setTextFormat(Qt::PlainText);
    ikkuna_.statusBar()->addPermanentWidget(ilmoitus_);
  }
  ilmoitus_->setText(teksti);
  ilmoitus_->setToolTip(teksti);
  ilmoitus_->setVisible(!teksti.isEmpty());
}

void Paivakirjanpito::kirjaa() {
  // A command after a clean end (a logout called off): the journal starts anew.
  lopetettu_ = false;
  try {
    paivakirja_.Kirjaa(ikkuna_.komentaja().nauhuri(), ikkuna_.laskenta().view());
    // A notice stays until the next command has been written.
    kirjoitusvirhe_ = false;
    // This clears whatever notice is showing, including one left by the search at start-up.
    if (ilmoitus_ && ilmoitus_->isVisible()) ilmoita({});
  } catch (const std::exception& e) {
    // Said once, without a box in the middle of typing; the next command tries again.
    if (!kirjoitusvirhe_) {
      // If three writes in a row fail, only the first is announced; a write that succeeds rearms
      // the notice for the next failure.
      kirjoitusvirhe_ = true;
      ilmoita(QStringLiteral("Laskentaa ei voitu kirjata päiväkirjaan (%1). Työ jatkuu; "
                             "kirjaamista yritetään uudelleen seuraavan komennon jälkeen.")
                  .arg(Q(e.what())));
    }
  }
}

void Paivakirjanpito::paivitaEdellinen() {
  if (edellinen_) {
    edellinen_->setEnabled(!journal::Edelliset(paivakirja_.kansio()).empty());
  }
}

void Paivakirjanpito::avaaEdellinen() {
  std::vector<EdellisetIkkuna::Rivi> rivit;
  for (const journal::Edellinen& e : journal::Edelliset(paivakirja_.kansio())) {
    EdellisetIkkuna::Rivi r;
    r.polku = Q(e.polku);
    r.aika = Q(journal::SulkemisAika(e.suljettu));
    // A file that can't be read or summarised still gets its row, with the reason in virhe, so one
    // bad file doesn't hide the others.
    try {
      const journal::Tiivistelma t =
          journal::Tiivista(sheet::LueTiedosto(e.polku, std::size_t{256} << 20));
      r.lahto = Q(t.lahto);
      r.etappeja = t.etappeja;
      r.virhe = Q(t.virhe);
    } catch (const std::exception& v) {
      r.virhe = Q(v.what());
    }
    rivit.push_back(std::move(r));
  }
  paivitaEdellinen();
  // The files may have gone since the menu was opened; the item has just been updated and no empty
  // list is shown.
  if (rivit.empty()) return;
  EdellisetIkkuna ikkuna(rivit, &ikkuna_);
  if (ikkuna.exec() != QDialog::Accepted || ikkuna.valittu().isEmpty()) return;
  ikkuna_.tiedostot().avaaTiedosto(ikkuna.valittu(), false);
}

void Paivakirjanpito::lopeta() {
  if (lopetettu_) return;
  // Set before the write, so a failed ending isn't tried again by a later signal; only a newly
  // recorded command clears it.
  lopetettu_ = true;
  try {
    paivakirja_.Lopeta(ikkuna_.komentaja().nauhuri().Tallenna());
  } catch (const std::exception&) {
    // The journal stays: the next start offers it as an interrupted calculation.
  }
}

void Paivakirjanpito::etsi() {
  journal::Loydot l;
  try {
    l = journal::Etsi(paivakirja_.kansio());
  } catch (const std::exception& e) {
    // A search that throws is reported like the errors it collects itself, and l keeps its initial
    // state.
    l.virheet.push_back(e.what());
  }
  paivitaEdellinen();
  for (const std::string& v : l.virheet) NaytaVirhe(ikkuna_, QStringLiteral("Paivakirja"), v);
  if (!l.sailytetyt.empty()) {
    ilmoita(QStringLiteral("Muita keskeytyneitä laskentoja tallennettiin kansioon %1 (%2 kpl).")
                .arg(Q(paivakirja_.kansio()))
                .arg(l.sailytetyt.size()));
  }
  if (!l.tarjottava) return;

  const journal::Palautus& p = l.palautus;
  QString teksti = QStringLiteral(
                       "Edellinen laskenta keskeytyi: ohjelma päättyi sitä lopettamatta.\n\n"
                       "Palautetaanko keskeytynyt laskenta? Siitä saadaan takaisin %1 "
                       "komentoa.")
                       .arg(p.komentoja);
  if (p.katkennut) {
    teksti +=
        QStringLiteral("\n\nPäiväkirjan viimeinen kirjaus oli jäänyt kesken, ja se jätetään pois.");
  }
  teksti += QStringLiteral(
      "\n\nJos et palauta sitä, se säilyy edellisenä laskentana (Ohjelma > Avaa edellinen "
      "laskenta…).");
  const bool palautetaan = KysyKyllaEi(&ikkuna_, ikkuna_.ohjain().caption(), teksti,
                                       QStringLiteral("Palautuskysymys"), true);

  // k and p refer into the local l, which outlives the handler below because run's result is used
  // before this method returns.
  journal::Keskeytynyt& k = *l.tarjottava;
  if (palautetaan) {
    const bool onnistui = ikkuna_.ohjain().run(
        Dispatcher::Handler{QStringLiteral("Palautalaskenta"), [this, &k, &p] {
                              try {
                                ikkuna_.komentaja().Avaa(p.tallenne);
                              } catch (const sheet::TallenneVirhe& e) {
                                // The journal is marked as damaged first, because the message must
                                // name the path that the marking returns. The rethrown error then
                                // reaches the user through the dispatcher.
                                const std::string polku = journal::MerkitseVioittuneeksi(k);
                                throw sheet::TiedostoVirhe(
                                    "Keskeytynyttä laskentaa ei voitu palauttaa päiväkirjasta \"" +
                                    polku + "\": " + e.what());
                              }
                            }});
    if (onnistui) {
      // The old journal is removed only after the restore succeeded; after a failure it stays on
      // disk. The notice comes last, since a write set off by the opening would clear it.
      journal::Poista(k);
      ilmoita(QStringLiteral("Keskeytynyt laskenta palautettiin: %1 komentoa.").arg(p.komentoja));
    }
  } else {
    try {
      journal::SailytaEdellisena(paivakirja_.kansio(), k, p);
    } catch (const std::exception& e) {
      NaytaVirhe(ikkuna_, QStringLiteral("Paivakirja"), e.what());
    }
    // The declined calculation now counts as a previous one, so the menu item is brought up to
    // date at once.
    paivitaEdellinen();
  }
}
