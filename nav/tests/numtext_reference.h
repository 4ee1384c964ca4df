// The earlier conversion of LukuTeksti, kept for the tests as the reference of the text rule.
#pragma once

#include <string>

#include "nav/numtext.h"

namespace nav::reference {

// The same contract as nav::LukuTeksti, through snprintf("%.17Le").
std::string LukuTeksti(Extended x, int p, int d);

}  // namespace nav::reference
