#pragma once

// Building a catalogue from a spreadsheet's CSV file: one phone a row, its data file written as
// the loader reads it, its prices merged into the price list.
//
// The CSV is read as a stream (memory grows with its longest row), in UTF-8 with or without a
// byte-order mark or in Windows-1251, its separator found from the header line. The header
// names the fields: "Название" is the model name, "Фото" a picture's path, "Закупочная цена",
// "Цена б/у" and "Цена нового" go to the price list, every other column becomes a line of the
// data file's section "общие".
//
// Problems are reported one a line as they are met, in row order; each refused row, text that
// had to change and photo left out is one. A photo must lie inside the CSV's folder or the
// photos folder. Data files are written through the file layer (a temporary file renamed over
// the target), on a pool of threads, a batch of rows at a time; the price list last, once
// everything before it reached the disk. A failed write stops the import: the files written
// before it stay whole and are named in the report.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "tools/spreadsheet/SheetText.h"

namespace sheet {

struct ImportOptions {
    QString csv;
    QString appDir;       // the program's folder; data/ and Price.csv are below it
    QString photos;       // empty: photos are looked for beside the CSV only
    bool replace = false; // a model already in the catalogue gets its data file replaced
    bool check = false;   // write nothing; report what would be written
    char separator = 0;   // 0: found from the header line
    std::optional<Encoding> encoding; // none: detected
    int threads = 0;                  // 0: one per core, at most 8
};

struct ImportSummary {
    int imported = 0;
    int replaced = 0;
    int skipped = 0; // rows refused or left out
    int problems = 0;
    QStringList written; // the files written, below appDir ("data/x.txt", "Price.csv")
    int exitCode = 0;    // 0 every row imported, 1 some rows not, 2 nothing done
};

// Runs the import; every line of the report goes to out, the last one
// "imported: N, replaced: R, skipped: S, problems: P".
ImportSummary importCatalogue(const ImportOptions &options,
                              const std::function<void(const QString &)> &out);

} // namespace sheet
