#pragma once

#include "tools/gencatalogue/GeneratedCatalogue.h"

// The demo catalogue laid beside the program: 45 phone models of seven makers of our own
// invention, with Russian characteristics, drawn photos, a price list, the field catalogue, two
// field sets and the settings window's files. The same every time.
GeneratedCatalogue makeDemoCatalogue();
