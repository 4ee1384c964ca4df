/*
 * Picks the temporary folder and words a system error number as a Finnish message, which names the
 * folder when the folder is the cause.
 */
#include "print/spoolfile.h"

#include <QDir>

#include "sheet/tiedosto.h"

namespace print::spool {

QString TemporaryFolder() {
  const QString folder = qEnvironmentVariable("TMPDIR");
  // An unset and an empty TMPDIR are treated alike. Cleaning turns "/var/tmp/" into "/var/tmp",
  // ready for a file name after a slash.
  return folder.isEmpty() ? QStringLiteral("/tmp") : QDir::cleanPath(folder);
}

std::string DocumentNotWritten(int error) {
  const std::string folder = TemporaryFolder().toStdString();
  std::string why;
  switch (sheet::VianLaji(error)) {
    case sheet::Vika::Taynna:
    case sheet::Vika::LiianSuuri:
      why = "levy on täynnä";
      break;
    case sheet::Vika::EiOle:
    case sheet::Vika::EiKansio:
      why = "kansiota " + folder + " ei ole";
      break;
    case sheet::Vika::Oikeudet:
    case sheet::Vika::VainLuku:
      why = "kansioon " + folder + " ei voi kirjoittaa";
      break;
    case sheet::Vika::Kesken:
      why = "tiedosto jäi vajaaksi";
      break;
    default:
      // Kinds without words of their own keep the raw number, so the cause can still be traced.
      why = "järjestelmän virhe " + std::to_string(error);
  }
  return "Tulostetta ei voitu kirjoittaa väliaikaistiedostoon: " + why + kNothingPrinted;
}

}  // namespace print::spool
