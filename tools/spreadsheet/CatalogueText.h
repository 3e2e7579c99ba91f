#pragma once

// The two files of a catalogue that an import writes, as the program's loader reads them.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <vector>

namespace sheet {

// A data file: Windows-1251, CR LF, section "общие" with "Название=" and the model name, then
// the given "Name=Value" lines in their order, then section "File" with "Foto_1=" and the
// photo's bytes in upper-case hexadecimal (empty without a photo).
QByteArray dataFileText(const QByteArray &modelName, const QList<QByteArray> &lines,
                        QByteArrayView photo);
// The same from the lines already joined, each ended by CR LF.
QByteArray dataFileText(const QByteArray &modelName, QByteArrayView joinedLines,
                        QByteArrayView photo);

// One model's line of the price list: "model;purchase;used;new;".
struct PriceLine {
    QByteArray model;
    QByteArray purchase;
    QByteArray used;
    QByteArray fresh;
    // The line, followed by end.
    QByteArray text(QByteArrayView end = {}) const;
};

struct MergedPrices {
    QByteArray text;
    // The models whose own line the loader's look-up does not find, because an earlier line of
    // another model holds their name as well.
    QList<QByteArray> shadowed;
};

// The price list with the models' lines: a line whose first column is a model's name is
// replaced where it stands, the other models' lines are added at the end of the text (before a
// Ctrl-Z that ends it), CR LF. Every other line keeps its bytes. Where the look-up of the
// loader (the first line that holds the name) would then find another line, the model's line
// moves to the front, shorter names first.
MergedPrices mergePrices(const QByteArray &existing, const std::vector<PriceLine> &lines);

} // namespace sheet
