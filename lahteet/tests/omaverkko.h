// Test support: a test program run again in a network namespace of its own, where the only
// interface is loopback (`unshare -n`, `unshare -rn` for a user other than root, then `ip
// link set lo up` there), so that what its cases send and listen to never reaches the
// machine's real interfaces. The run inside is told by the environment (kOmaVerkko).
#pragma once

#include <unistd.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

namespace lahteet::testing {

// Set (to 1) in the run inside the namespace.
constexpr const char* kOmaVerkko = "RUVELO_OMA_VERKKO";

// unshare's options: a network namespace, and for a user other than root a user namespace
// too (in which the user is root, so that loopback can be set up).
inline QStringList Unshare() {
  return ::geteuid() == 0 ? QStringList{"-n"} : QStringList{"-rn"};
}

// Why no namespace of its own can be made here (unshare's words on its error output, as
// they are, perhaps empty); nothing when one can be made (`unshare … true` ended well
// within 10 s).
inline std::optional<std::string> EiOmaaVerkkoa() {
  QProcess koe;
  koe.start("unshare", Unshare() << "true");
  if (koe.waitForFinished(10000) && koe.exitStatus() == QProcess::NormalExit && koe.exitCode() == 0)
    return std::nullopt;
  return koe.readAllStandardError().trimmed().toStdString();
}

// How the run inside went.
struct Ajo {
  bool paattyi = false;  // it ended within the time given (else it was killed)
  int koodi = -1;        // its exit code, when it ended
  std::string tuloste;   // its output and error output together, when it ended
};

// Runs this test program again inside a namespace of its own, loopback up there, with only
// the cases `suodin` selects (--gtest_filter), and waits `ms` at the most for it to end.
inline Ajo AjaOmassaVerkossa(const char* suodin, int ms) {
  QProcess lapsi;
  QProcessEnvironment ymparisto = QProcessEnvironment::systemEnvironment();
  ymparisto.insert(kOmaVerkko, "1");
  lapsi.setProcessEnvironment(ymparisto);
  lapsi.setProcessChannelMode(QProcess::MergedChannels);
  lapsi.start("unshare", Unshare()
                             << "sh"
                             << "-c"
                             << QStringLiteral("ip link set lo up && exec \"$0\" --gtest_filter=%1")
                                    .arg(QString::fromLatin1(suodin))
                             << QCoreApplication::applicationFilePath());
  Ajo ajo;
  ajo.paattyi = lapsi.waitForFinished(ms);
  if (!ajo.paattyi) return ajo;
  ajo.tuloste = lapsi.readAll().toStdString();
  ajo.koodi = lapsi.exitCode();
  return ajo;
}

}  // namespace lahteet::testing
