// Which instrument source to read, as the navigator names it on the command line
// (`ruvelo --nmea udp:10110`) and as the instruments dialog keeps it: the text read into a
// structure and written back. Standard C++ only.
//
//   udp:PORTTI                 datagrams to this port, on any address (IPv4 and IPv6)
//   tcp:PALVELIN:PORTTI        a TCP client; PALVELIN a name, an IPv4 address or [IPv6]
//   serial:LAITE:BAUDIT        a serial device at 4800 or 38400 baud, 8N1
//   file:POLKU[:NOPEUS]        a recording replayed at 1–100 times its pace or `max`
//   ws://PALVELIN[:PORTTI]     a Signal K server's stream (port 3000 when not given);
//                              PALVELIN as for TCP, an IPv6 address in brackets
#pragma once

#include <string>
#include <string_view>

#include "nav/errors.h"

namespace lahteet {

enum class Lahdelaji { Udp, Tcp, Sarja, Tiedosto, SignalK };

// A Signal K server's port when the text gives none.
inline constexpr int kSignalKPortti = 3000;

// The replay's pace `max`: as fast as the program reads.
inline constexpr int kNopeinToisto = 0;

struct Lahdemaaritys {
  Lahdelaji laji = Lahdelaji::Udp;
  // The TCP or Signal K server (an IPv6 address without its brackets), the serial device,
  // or the recording's path; empty for UDP.
  std::string nimi;
  int portti = 0;  // UDP, TCP and Signal K: 1–65535
  int baudit = 0;  // serial: 4800 or 38400
  int nopeus = 1;  // file: 1–100 times the recorded pace, or kNopeinToisto

  friend bool operator==(const Lahdemaaritys&, const Lahdemaaritys&) = default;
};

// A source text that does not name a source; the message is one line in Finnish and says
// what is wrong ("Portti 1–65535: \"70000\"").
class LahdeVirhe : public nav::Exception {
 public:
  using nav::Exception::Exception;
};

// Reads the source text. Throws LahdeVirhe.
Lahdemaaritys LueLahde(std::string_view teksti);

// The source as text, read back by LueLahde to the same source.
std::string LahdeTeksti(const Lahdemaaritys& lahde);

}  // namespace lahteet
