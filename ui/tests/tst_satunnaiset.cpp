// The main window under a long seeded stream of random events, as a person hammering at it
// would make them: digits, signs, commas, Tab and Shift+Tab, Enter, Space, Escape, arrows,
// Alt+letters, cut, copy and paste of random clipboard texts, and mouse clicks on the
// controls, every error box closed with Enter, Escape, Space or a click on its button (the
// stream of ui/tests/satunnaisajuri.h, which the journal's kill test runs too).
// After every event the program is alive with no window left open over it, the leg table
// has a row, every accepted leg is still in the table until it is undone, every field holds
// a text its mask can hold, and the command states are ones the sheet can reach.
//
// RUVELO_RANDOM_SEED and RUVELO_RANDOM_EVENTS override the seed and the number of events;
// the figures of the run are printed at its end (with RUVELO_RANDOM_TEXTS set, every text of
// an invalid number counted apart).
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>
#include <array>
#include <memory>
#include <random>

#include "nav/nav.h"
#include "sheet/sheet.h"
#include "ui/errorbox.h"
#include "ui/maskedit.h"
#include "ui/paalomake.h"
#include "ui/tests/satunnaisajuri.h"

using sheet::Command;

namespace {

constexpr std::array<Command, 5> kCommands = {Command::Okarvotnappi, Command::Laskenappi,
                                              Command::Perunappi, Command::Lopetanappi,
                                              Command::Tulostalaskenta1};

// The command states as bits, in the order of kCommands.
int Bit(Command c) {
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (kCommands[i] == c) return 1 << i;
  }
  return 0;
}

// Every combination of command states the sheet's commands can lead to from the start:
// each command switches some on and some off and leaves the rest; a command that fails
// does so before it switches any.
QSet<int> ReachableStates() {
  const int O = Bit(Command::Okarvotnappi), L = Bit(Command::Laskenappi),
            P = Bit(Command::Perunappi), Lo = Bit(Command::Lopetanappi),
            T = Bit(Command::Tulostalaskenta1);
  struct Step {
    int on, off;
  };
  const Step steps[] = {
      {0, O},           // a change of the departure latitude degrees
      {O, T},           // accept departure
      {O, 0},           // the accept-leg button gains the focus with time and distance
      {O | L, Lo | T},  // accept leg
      {O | L | Lo, T},  // calculate
      {O | L, T},       // undo
      {T, Lo},          // finish
  };
  QSet<int> seen{P};
  QList<int> todo{P};
  while (!todo.isEmpty()) {
    const int s = todo.takeLast();
    for (const Step& st : steps) {
      const int next = (s | st.on) & ~st.off;
      if (!seen.contains(next)) {
        seen.insert(next);
        todo << next;
      }
    }
  }
  return seen;
}

// The templates of the masked fields: "9" a digit, "#" a digit or a sign, ":" the time
// separator, anything else a literal; an empty position shows a space.
const QMap<QString, QString>& Templates() {
  static const QMap<QString, QString> t = {
      {"Lahtolatias", "99"},    {"Lahtolatimin", "99,9"}, {"Lahtolonas", "999"},
      {"Lahtolonmin", "99,9"},  {"Aikaruutu", "99:99"},   {"Matkaruutu", "99,9"},
      {"Kompassiruutu", "999"}, {"Eksymaruutu", "#99"},   {"Erantoruutu", "#99"},
      {"Sortoruutu", "#99"},    {"Virsuruutu", "999"},    {"Virnoruutu", "9,9"}};
  return t;
}

bool Fits(const QString& tmpl, const QString& shown) {
  if (tmpl.size() != shown.size()) return false;
  for (qsizetype i = 0; i < tmpl.size(); ++i) {
    const QChar t = tmpl[i], c = shown[i];
    bool ok = false;
    if (t == u'9')
      ok = c == u' ' || (c >= u'0' && c <= u'9');
    else if (t == u'#')
      ok = c == u' ' || c == u'+' || c == u'-' || (c >= u'0' && c <= u'9');
    else if (t == u':')
      ok = c == MaskEdit::localeTimeSeparator();
    else
      ok = c == t;
    if (!ok) return false;
  }
  return true;
}

quint64 EnvOr(const char* name, quint64 fallback) {
  bool ok = false;
  const quint64 v = qEnvironmentVariable(name).toULongLong(&ok);
  return ok ? v : fallback;
}

}  // namespace

// One run of random events at a fresh main window.
class Satunnaisajo : public QObject {
 public:
  explicit Satunnaisajo(quint64 seed) : reachable_(ReachableStates()) {
    w_ = std::make_unique<Paalomake>();
    w_->ohjain().setErrorBox([this](const QString& caption, const QString& text) {
      ++errorBoxes;
      // The texts of invalid numbers counted together unless asked for one by one.
      const bool together =
          text.startsWith(u'\'') && !qEnvironmentVariableIsSet("RUVELO_RANDOM_TEXTS");
      ++errorTexts[together ? QStringLiteral("'...' is not a valid floating point value.") : text];
      closeWhenShown(0);
      NaytaVirheruutu(w_.get(), caption, text);
    });
    w_->show();
    w_->activateWindow();
    for (const QString& name : Templates().keys()) {
      auto* f = w_->findChild<MaskEdit*>(name);
      if (f) fields_ << f;
    }
    sarja_ = std::make_unique<Satunnaissarja>(w_.get(), seed, true);
  }

  bool start() { return QTest::qWaitForWindowActive(w_.get()); }

  // Runs `events` events; an empty result when every check held, else what failed.
  QString run(quint64 events) {
    if (fields_.size() != Templates().size() || !sarja_->valmis())
      return QStringLiteral("controls not found");
    rows_ = view().rowCount();
    for (quint64 i = 0; i < events; ++i) {
      const QString what = sarja_->tapahtuma(i);
      recent_ << what;
      if (recent_.size() > 25) recent_.removeFirst();
      QCoreApplication::processEvents();
      if (!w_->isVisible()) {
        // Closed by its own button: open it again, the sheet as it was.
        ++closes;
        w_->show();
        w_->activateWindow();
        if (!QTest::qWaitForWindowActive(w_.get())) return fail(i, "the window did not come back");
      }
      const QString problem = check();
      if (!problem.isEmpty()) return fail(i, problem);
      if ((i + 1) % 10000 == 0) {
        qInfo("%llu events: %d rows, %llu error boxes, %llu legs accepted, %llu rows undone", i + 1,
              rows_, errorBoxes, accepted, undone);
      }
    }
    return {};
  }

  quint64 errorBoxes = 0, accepted = 0, emptyRows = 0, undone = 0, closes = 0;
  int maxRows = 1;
  QMap<QString, quint64> errorTexts;
  QStringList unexpected;

  const sheet::View& view() const { return w_->laskenta().view(); }

 private:
  // Closes the error box as a person would, once it is up.
  void closeWhenShown(int tries) {
    QTimer::singleShot(tries == 0 ? 0 : 1, this, [this, tries] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) {
        if (tries < 1000) closeWhenShown(tries + 1);
        return;
      }
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (!box || box->objectName() != QLatin1String("Virheruutu")) {
        unexpected << QString::fromLatin1(modal->metaObject()->className()) + u' ' +
                          modal->objectName();
        modal->close();
        return;
      }
      if (!sarja_->suljeVirheruutu(box)) unexpected << QStringLiteral("the error box stayed open");
    });
  }

  QStringList legTexts(int row) const {
    QStringList t;
    for (int c = 0; c < 10; ++c) t << QString::fromStdString(view().cell(c, row));
    return t;
  }

  QString check() {
    if (!unexpected.isEmpty()) return QStringLiteral("unexpected: ") + unexpected.join(u"; ");
    if (QWidget* m = QApplication::activeModalWidget())
      return QStringLiteral("a modal window stayed open: ") + m->objectName();

    const int rows = view().rowCount();
    if (rows < 1) return QStringLiteral("row count %1").arg(rows);
    if (rows == rows_ + 1) {
      legs_ << legTexts(rows - 1);
      if (legs_.last().first().isEmpty())
        ++emptyRows;  // a leg whose accepting failed: its row stays empty
      else
        ++accepted;
    } else if (rows == rows_ - 1) {
      legs_.removeLast();
      ++undone;
    } else if (rows != rows_) {
      return QStringLiteral("row count went from %1 to %2 in one event").arg(rows_).arg(rows);
    }
    rows_ = rows;
    maxRows = qMax(maxRows, rows);
    for (int i = 0; i < legs_.size(); ++i) {
      const QStringList now = legTexts(i + 1);
      if (now != legs_[i]) {
        return QStringLiteral("leg in row %1 changed from [%2] to [%3]")
            .arg(i + 1)
            .arg(legs_[i].join(u'|'), now.join(u'|'));
      }
    }

    for (MaskEdit* f : fields_) {
      if (!Fits(Templates().value(f->objectName()), f->text()))
        return QStringLiteral("%1 shows \"%2\"").arg(f->objectName(), f->text());
    }

    int state = 0;
    for (Command c : kCommands) {
      if (view().isEnabled(c)) state |= Bit(c);
    }
    if (!reachable_.contains(state)) return QStringLiteral("command states %1").arg(state, 5, 2);
    return {};
  }

  QString fail(quint64 i, const QString& problem) const {
    return QStringLiteral("after event %1: %2\nlast events:\n  %3")
        .arg(i)
        .arg(problem, recent_.join(QStringLiteral("\n  ")));
  }

  const QSet<int> reachable_;
  std::unique_ptr<Paalomake> w_;
  std::unique_ptr<Satunnaissarja> sarja_;
  QList<MaskEdit*> fields_;
  int rows_ = 1;
  QList<QStringList> legs_;  // columns 0-9 of rows 1.. as they were when the row came
  QStringList recent_;
};

class TstSatunnaiset : public QObject {
  Q_OBJECT

  static void runOnce(quint64 seed, quint64 events, bool report) {
    Satunnaisajo ajo(seed);
    QVERIFY(ajo.start());
    QElapsedTimer clock;
    clock.start();
    const QString failure = ajo.run(events);
    const double seconds = clock.elapsed() / 1000.0;
    if (report || !failure.isEmpty()) {
      qInfo(
          "seed %llu: %llu events in %.1f s; %llu error boxes; %llu legs accepted, %llu "
          "rows of failed accepts, %llu rows undone, %d rows at most, %d at the end; "
          "window closed %llu times",
          seed, events, seconds, ajo.errorBoxes, ajo.accepted, ajo.emptyRows, ajo.undone,
          ajo.maxRows, ajo.view().rowCount(), ajo.closes);
      for (auto it = ajo.errorTexts.cbegin(); it != ajo.errorTexts.cend(); ++it)
        qInfo("  %6llu × %s", it.value(), qPrintable(it.key()));
    }
    QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("seed %1 ").arg(seed) + failure));
  }

 private slots:
  void initTestCase() {
    nav::SetDecimalSeparator(',');
    // The offscreen platform notes every window function it lacks, for each error box.
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& m) {
      if (type == QtWarningMsg && m.startsWith(QLatin1String("This plugin does not support")))
        return;
      previous(type, context, m);
    });
  }

  void commandStatesReachable() {
    // The start, a departure accepted, a leg accepted, calculated, finished.
    const QSet<int> r = ReachableStates();
    const int O = Bit(Command::Okarvotnappi), L = Bit(Command::Laskenappi),
              P = Bit(Command::Perunappi), Lo = Bit(Command::Lopetanappi),
              T = Bit(Command::Tulostalaskenta1);
    for (int s : {P, O | P, O | L | P, O | L | P | Lo, O | L | P | T}) QVERIFY(r.contains(s));
    for (int s : r) QVERIFY(s & P);
  }

  void randomEvents() {
    runOnce(EnvOr("RUVELO_RANDOM_SEED", 1), EnvOr("RUVELO_RANDOM_EVENTS", 3000), true);
  }
};

QTEST_MAIN(TstSatunnaiset)
#include "tst_satunnaiset.moc"
