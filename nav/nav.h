// The whole public API of the navigation arithmetic. Standard C++ only.
#pragma once

#include "nav/errors.h"
#include "nav/havainto.h"
#include "nav/notation.h"
#include "nav/numtext.h"
#include "nav/real.h"
#include "nav/pallo.h"
#include "nav/sailing.h"
