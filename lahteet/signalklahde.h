// A Signal K server's stream as an instrument source: a WebSocket client of
// ws://PALVELIN:PORTTI/signalk/v1/stream?subscribe=none that, once connected, subscribes to
// the own vessel's paths the program reads (instrumentit::SignalKSubscription, each value as
// it comes) and delivers every message received as one line: the message's text with any
// CR or LF in it made a blank, then LF, with its receive time. So a Signal K session is
// recorded and replayed as any other source's lines are (a line beginning with "{" is a
// Signal K message). When the connection cannot be made, drops or stays silent while being
// made, it is tried again after a pause that grows 1, 2, 4 … up to 30 s.
//
// The access token: a server with its security on may refuse a client without one (HTTP
// 401 or 403 at the WebSocket's opening). The token the navigator sets is sent as
// "Authorization: Bearer …" at every opening; it is kept only in the user's settings file
// (QSettings "ruvelo", made readable by the user alone, mode 0600) and never shown in a
// state's reason, printed or logged.
#pragma once

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include "lahteet/lahde.h"

namespace lahteet {

class SignalKLahde : public Lahde {
  Q_OBJECT

 public:
  explicit SignalKLahde(const Lahdemaaritys& maaritys, QObject* parent = nullptr);
  ~SignalKLahde() override;

  void avaa() override;
  void sulje() override;

  // The longest wait for a connection being made before it is given up and tried again.
  void asetaYhteysaika(int ms) { yhteysaika_ = ms; }

  // The stream's address for a server.
  static QUrl Osoite(const Lahdemaaritys& maaritys);

  // The access token kept in the user's settings; empty for none.
  static QString Tunnus();
  // Keeps the token (empty removes it) in the user's settings and makes the settings file
  // readable by the user alone. False when the file could not be written or protected.
  static bool AsetaTunnus(const QString& tunnus);

 private:
  void yrita() override;
  void katkesi(const QString& syy);
  QString palvelin() const;

  QWebSocket pistoke_;
  QTimer odotus_;
  int yhteysaika_ = 10000;
  bool auki_ = false;         // opened and not closed by the program
  bool tunnuksella_ = false;  // the try under way sent a token
};

}  // namespace lahteet
