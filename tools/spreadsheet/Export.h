#pragma once

// Writing a catalogue out as a CSV file that a spreadsheet opens without asking: UTF-8 with a
// byte-order mark, ';' between fields, RFC 4180 quoting, CR LF.
//
// The catalogue is loaded as the program loads it (on the loader's pool of threads). The header
// is "Название" and then every field name in the order first met (names compared as the
// comparison table compares them, Latin a-z raised); each phone's row holds the values the
// comparison table shows, the three prices included. With a photos folder each photo is written
// there as the data file's name with ".jpg", its bytes unchanged, and "Фото" holds its path
// relative to the CSV.
//
// Nothing is written over a file the program reads (the data files, the price list, the field
// catalogue and the settings files), nor into the data folder. The photos are written first,
// on a pool of threads that makes the CSV's rows meanwhile, then the CSV once they are on the
// disk; a failed write stops there, with the files written before it named.

#include <QString>
#include <QStringList>

#include <functional>

namespace sheet {

struct ExportOptions {
    QString appDir;
    QString out;
    QString photos;  // empty: no photos are written and "Фото" stays empty
    int threads = 0; // the loader's threads; 0: one per core
};

struct ExportSummary {
    int exported = 0;
    int photos = 0;
    int problems = 0;
    QStringList written;
    int exitCode = 0; // 0 done, 1 done in part, 2 nothing done
};

// Runs the export; every line of the report goes to out, the last one
// "exported: N, photos: K, problems: P".
ExportSummary exportCatalogue(const ExportOptions &options,
                              const std::function<void(const QString &)> &out);

} // namespace sheet
