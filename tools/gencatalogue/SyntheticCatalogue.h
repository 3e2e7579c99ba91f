#pragma once

#include <QString>

class QCommandLineParser;

#include "tools/gencatalogue/GeneratedCatalogue.h"

// Catalogues of any size for the benchmarks, in the same formats as the demo: every phone with
// the same number of characteristics drawn from per-field pools of values, photos of about the
// given size (none when it is 0), and a price list of the given number of lines in shuffled
// order (fewer lines than phones leave phones without a price; more add lines of accessories).
struct SyntheticOptions {
    int phones = 100;
    int params = 60;
    int photoBytes = 8000;
    int priceLines = -1; // one per phone when negative
};

GeneratedCatalogue makeSyntheticCatalogue(const SyntheticOptions &options);

// A whole-number option of the command line, or fallback when it is not given; raises AppError
// when it is no whole number of 0 or more.
int countOption(const QCommandLineParser &parser, const QString &option, int fallback);
// The options "phones", "params", "photo-bytes" and "price-lines" given on the command line, the
// defaults for those that are not.
SyntheticOptions syntheticOptionsFrom(const QCommandLineParser &parser, SyntheticOptions defaults);
