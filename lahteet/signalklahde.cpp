/*
 * Keeps a WebSocket open to a Signal K server and passes each text message on as one line with its
 * receive time. avaa() starts the first try and yrita() opens the socket with the token kept in
 * the settings; the signals connected in the constructor carry the rest. The timeout, error and
 * disconnected signals lead to katkesi(), which asks the base class for a new try. `auki_` tells
 * whether the program still wants the source, and the state tells whether a failure has already
 * been reported.
 */
#include "lahteet/signalklahde.h"

#include <QFile>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSettings>

#include "instrumentit/signalk.h"
#include "lahteet/asetukset.h"
#include "lahteet/udplahde.h"

namespace lahteet {

namespace {

constexpr const char* kTunnusAvain = "signalk/paasytunnus";

// The HTTP status the server answered the WebSocket's opening with, or 0.
int HttpTila(const QString& virhe) {
  // The code is read out of Qt's error text, so it depends on that wording. A text without it
  // gives 0 and the failure is told as a network error.
  static const QRegularExpression kTila(QStringLiteral("status code: (\\d{3})"));
  const auto m = kTila.match(virhe);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

}  // namespace

SignalKLahde::SignalKLahde(const Lahdemaaritys& maaritys, QObject* parent)
    : Lahde(maaritys, parent) {
  // Memory stays bounded whatever a server sends: a message of more than 1 MiB ends the
  // connection (one over kMaxDelta arrives and is counted bad by the reader).
  pistoke_.setMaxAllowedIncomingMessageSize(1 << 20);
  pistoke_.setMaxAllowedIncomingFrameSize(1 << 20);
  odotus_.setSingleShot(true);
  // The timer runs only while a connection is being made, so the state is not Auki here and the
  // disconnected handler stays quiet during the abort.
  connect(&odotus_, &QTimer::timeout, this, [this] {
    pistoke_.abort();
    katkesi("Signal K -palvelimeen " + palvelin() +
            " ei saatu yhteyttä: " + VerkkovirheSyy(QAbstractSocket::SocketTimeoutError));
  });
  connect(&pistoke_, &QWebSocket::connected, this, [this] {
    // Stopped first; left running, it would abort the working connection later.
    odotus_.stop();
    onnistui();
    asetaTila(Tila::Auki, "Yhdistetty Signal K -palvelimeen " + palvelin());
    // The address asks for subscribe=none, so the wanted paths must be named in this message.
    pistoke_.sendTextMessage(QString::fromStdString(instrumentit::SignalKSubscription()));
  });
  connect(&pistoke_, &QWebSocket::textMessageReceived, this, [this](const QString& viesti) {
    // Taken before the conversion, so that the work on a long message does not delay its time.
    const double aika = Vastaanottoaika();
    QByteArray rivi = viesti.toUtf8();
    // Lines are split at LF later on, so one inside a message would break it in two. In valid JSON
    // a raw CR or LF stands only between tokens, and a blank there changes no value.
    rivi.replace('\r', ' ').replace('\n', ' ');
    rivi.append('\n');
    emit vastaanotettu(rivi, aika);
  });
  connect(&pistoke_, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this,
          [this](QAbstractSocket::SocketError e) {
            // Read before katkesi() changes the state, because it chooses between a dropped
            // connection and one never made.
            const bool oliAuki = tila() == Tila::Auki;
            const int http = HttpTila(pistoke_.errorString());
            QString syy;
            if (http == 401 || http == 403) {
              syy = "Signal K -palvelin " + palvelin() +
                    (tunnuksella_ ? " ei hyväksynyt pääsytunnusta" : " vaatii pääsytunnuksen") +
                    " (HTTP " + QString::number(http) + ")";
            } else if (http != 0) {
              syy = "Signal K -palvelin " + palvelin() + " ei avannut virtaa (HTTP " +
                    QString::number(http) + ")";
            } else {
              syy = (oliAuki ? "Yhteys Signal K -palvelimeen " + palvelin() + " katkesi: "
                             : "Signal K -palvelimeen " + palvelin() + " ei saatu yhteyttä: ") +
                    VerkkovirheSyy(e);
            }
            katkesi(syy);  // before the abort, whose own notice finds the state told already
            pistoke_.abort();
          });
  connect(&pistoke_, &QWebSocket::disconnected, this, [this] {
    if (tila() == Tila::Auki) katkesi("Signal K -palvelin " + palvelin() + " sulki yhteyden");
  });
}

SignalKLahde::~SignalKLahde() {
  auki_ = false;
  // Cut off before the abort, so that neither it nor the socket's own destruction runs the
  // handlers on an object being torn down.
  pistoke_.disconnect(this);
  pistoke_.abort();
}

QUrl SignalKLahde::Osoite(const Lahdemaaritys& m) {
  QUrl u;
  u.setScheme(QStringLiteral("ws"));
  u.setHost(QString::fromStdString(m.nimi));
  u.setPort(m.portti);
  u.setPath(QStringLiteral("/signalk/v1/stream"));
  u.setQuery(QStringLiteral("subscribe=none"));
  return u;
}

QString SignalKLahde::palvelin() const {
  const QString nimi = QString::fromStdString(maaritys().nimi);
  return (nimi.contains(':') ? "[" + nimi + "]" : nimi) + ":" + QString::number(maaritys().portti);
}

QString SignalKLahde::Tunnus() {
  return KayttajanAsetukset().value(kTunnusAvain).toString();
}

bool SignalKLahde::AsetaTunnus(const QString& tunnus) {
  QSettings a = KayttajanAsetukset();
  if (tunnus.isEmpty())
    a.remove(kTunnusAvain);
  else
    a.setValue(kTunnusAvain, tunnus);
  // Writes the file now, so that status() tells of this change and the permissions below are set
  // on a file that holds it.
  a.sync();
  if (a.status() != QSettings::NoError) return false;
  if (tunnus.isEmpty() && !QFile::exists(a.fileName())) return true;  // nothing kept
  // Only the user may read the file that holds the token; the toolkit keeps the file's
  // permissions when it writes it again.
  return QFile::setPermissions(a.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void SignalKLahde::avaa() {
  if (auki_) return;
  auki_ = true;
  yrita();
}

void SignalKLahde::sulje() {
  // Cleared before the abort, so that a signal it raises ends in katkesi() without starting a new
  // try.
  auki_ = false;
  peruUusinta();
  odotus_.stop();
  pistoke_.abort();
  asetaTila(Tila::Suljettu, "Suljettu");
}

void SignalKLahde::yrita() {
  if (!auki_) return;
  asetaTila(Tila::Avataan, "Yhdistetään Signal K -palvelimeen " + palvelin());
  odotus_.start(yhteysaika_);
  QNetworkRequest pyynto(Osoite(maaritys()));
  const QString tunnus = Tunnus();
  // Remembered for the error handler: a 401 then reads as a token refused, or, when none was sent,
  // as a token required.
  tunnuksella_ = !tunnus.isEmpty();
  if (tunnuksella_) pyynto.setRawHeader("Authorization", "Bearer " + tunnus.toUtf8());
  pistoke_.open(pyynto);
}

void SignalKLahde::katkesi(const QString& syy) {
  odotus_.stop();
  // One failure can raise several signals; the first gives the reason and the later ones stop
  // here.
  if (!auki_ || tila() == Tila::OdottaaUudelleen) return;
  yritaUudelleen(syy);
}

}  // namespace lahteet
