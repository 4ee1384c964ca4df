/*
 * Builds a new QSettings object on each call, returned by value.
 */
#include "lahteet/asetukset.h"

namespace lahteet {

QSettings KayttajanAsetukset() {
  return QSettings(QStringLiteral("ruvelo"), QStringLiteral("ruvelo"));
}

}  // namespace lahteet
