#pragma once

#include <QSize>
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

// Photos of a given size (a valid sizeOfPhotos), with noise tuned to about photoBytes, take long
// to make: a few dozen different ones are made and given to the phones in turn.
GeneratedCatalogue makeSyntheticCatalogue(const SyntheticOptions &options, QSize sizeOfPhotos = {});

// A whole-number option of the command line, or fallback when it is not given; raises AppError
// when it is no whole number of 0 or more.
int countOption(const QCommandLineParser &parser, const QString &option, int fallback);
// The options "phones", "params", "photo-bytes" and "price-lines" given on the command line, the
// defaults for those that are not.
SyntheticOptions syntheticOptionsFrom(const QCommandLineParser &parser, SyntheticOptions defaults);
// The option "photo-size" (WIDTHxHEIGHT) given on the command line, an invalid size when it is
// not; raises AppError when it is no such size.
QSize photoSizeFrom(const QCommandLineParser &parser);
