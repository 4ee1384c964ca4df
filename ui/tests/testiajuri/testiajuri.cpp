// Test driver plugin: loaded into the real program by the toolkit
// (QT_QPA_GENERIC_PLUGINS=ruvelotestiajuri, QT_PLUGIN_PATH at this build's test plugins), it
// works the main window as tst_paivakirja asks through RUVELO_TESTIAJO:
//
//   ajo <seed> <events> <progress file> [sulje <result file>]
//       runs the seeded random-event stream, appending the number of every event done to
//       the progress file; then waits to be killed, or writes the result file as below and
//       closes the window ("sulje").
//   vastaa <Kylla|Ei> <result file>
//       answers the restoring question if one comes after the first frame, then writes
//       what the window shows (and whether it asked, the journal's notice, whether the
//       previous calculation can be opened) to the result file and closes the window.
#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QGenericPlugin>
#include <QTimer>

#include "ui/tests/satunnaisajuri.h"

namespace {

QWidget* Paaikkuna() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->objectName() == QLatin1String("Paalomake")) return w;
  return nullptr;
}

class Testiajo : public QObject {
 public:
  explicit Testiajo(const QStringList& ohje) : ohje_(ohje) {
    QTimer::singleShot(0, this, [this] { odota(); });
  }

 private:
  void odota() {
    QWidget* w = Paaikkuna();
    if (!w || QApplication::activeWindow() != w) {
      QTimer::singleShot(5, this, [this] { odota(); });
      return;
    }
    w_ = w;
    if (ohje_.value(0) == QLatin1String("ajo")) {
      ajuri_ = std::make_unique<Satunnaisajuri>(w, ohje_.value(1).toULongLong());
      tapahtumia_ = ohje_.value(2).toULongLong();
      edistys_ = ::open(QFile::encodeName(ohje_.value(3)).constData(),
                        O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
      QTimer::singleShot(0, this, [this] { askel(); });
    } else if (ohje_.value(0) == QLatin1String("vastaa")) {
      alku_.start();
      QTimer::singleShot(0, this, [this] { vastaa(); });
    }
  }

  void askel() {
    if (i_ >= tapahtumia_) {
      if (ohje_.value(4) == QLatin1String("sulje")) tulos(ohje_.value(5));
      return;
    }
    const QString mita = ajuri_->aja(i_);
    if (qEnvironmentVariableIsSet("RUVELO_TESTIAJO_LOKI")) qInfo("%llu %s", i_, qPrintable(mita));
    ++i_;
    const QByteArray rivi = QByteArray::number(i_) + '\n';
    (void)!::write(edistys_, rivi.constData(), static_cast<size_t>(rivi.size()));
    QTimer::singleShot(0, this, [this] { askel(); });
  }

  void vastaa() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (box->objectName() == QLatin1String("Palautuskysymys")) {
        kysytty_ = true;
        if (auto* b = box->findChild<QAbstractButton*>(ohje_.value(1))) b->click();
      } else {
        virheet_ << box->text();
        box->done(0);
      }
      alku_.restart();
    }
    // Settled: half a second after the first frame or the last box, no box open.
    if (modal || alku_.elapsed() < 500) {
      QTimer::singleShot(5, this, [this] { vastaa(); });
      return;
    }
    tulos(ohje_.value(2));
  }

  void tulos(const QString& polku) {
    QString t = NakyvaTila(w_);
    t += QStringLiteral("kysytty=%1\n").arg(kysytty_ ? 1 : 0);
    auto* ilmoitus = w_->findChild<QLabel*>(QStringLiteral("Paivakirjailmoitus"));
    t += QStringLiteral("ilmoitus=") +
         (ilmoitus && ilmoitus->isVisible() ? ilmoitus->text() : QString()) + u'\n';
    auto* edellinen = w_->findChild<QAction*>(QStringLiteral("Avaaedellinen1"));
    t += QStringLiteral("edellinen=%1\n").arg(edellinen && edellinen->isEnabled() ? 1 : 0);
    for (const QString& v : virheet_) t += QStringLiteral("virhe=") + v + u'\n';
    QFile f(polku);
    if (f.open(QIODevice::WriteOnly)) f.write(t.toUtf8());
    f.close();
    w_->close();
  }

  QStringList ohje_;
  QWidget* w_ = nullptr;
  std::unique_ptr<Satunnaisajuri> ajuri_;
  quint64 tapahtumia_ = 0, i_ = 0;
  int edistys_ = -1;
  QElapsedTimer alku_;
  bool kysytty_ = false;
  QStringList virheet_;
};

}  // namespace

class Testiajuri : public QGenericPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "testiajuri.json")

 public:
  QObject* create(const QString& key, const QString&) override {
    if (key.compare(QLatin1String("ruvelotestiajuri"), Qt::CaseInsensitive) != 0) return nullptr;
    return new Testiajo(qEnvironmentVariable("RUVELO_TESTIAJO").split(u' '));
  }
};

#include "testiajuri.moc"
