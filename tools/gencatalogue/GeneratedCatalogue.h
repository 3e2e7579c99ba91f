#pragma once

// A catalogue made by the generator, held in memory until it is written: the phones' data
// files, the price list, the field catalogue, the field sets and the settings window's files.
// Every text is Windows-1251.

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

struct GeneratedPhone {
    QString fileName;        // name of the data file inside data/
    QByteArray modelName;    // value of "Название"
    QList<QByteArray> lines; // section [общие], "Название=" first, each "name=value"
    QByteArray photo;        // JPEG bytes; empty for a phone without a photo
};

struct FieldSet {
    QString name; // file name without ".txt"
    QList<QByteArray> fields;
};

struct IniSection {
    QByteArray name;
    QList<QByteArray> lines;
};

struct GeneratedCatalogue {
    std::vector<GeneratedPhone> phones;
    QList<QByteArray> priceLines; // lines of Price.csv, without line ends
    std::vector<FieldSet> fieldSets;
    QList<IniSection> parserSettings;    // parser_2.ini; not written when empty
    QList<IniSection> printReplacements; // config_pole.ini; not written when empty
};

// One file of a catalogue: its path below the catalogue's folder, with "/" between folders.
struct CatalogueFile {
    QString path;
    QByteArray bytes;

    friend bool operator==(const CatalogueFile &, const CatalogueFile &) = default;
};

// The text of an INI file, each section as "[name]", its lines and an empty line, every line
// ended by CR LF.
QByteArray iniText(const QList<IniSection> &sections);

// The text of one column of the first price line that contains the model name, the way the
// program reads Price.csv: "____" when no line holds the name, empty when the line is short.
QByteArray priceColumn(const QList<QByteArray> &priceLines, const QByteArray &modelName,
                       int column);

// The field catalogue that the program's developer mode writes for these phones: the fields in
// the order first met while loading (the four rows the loader puts first, then each data file's
// own keys), each with its distinct values, letter case ignored, sorted alphabetically.
QList<IniSection> fieldCatalogue(const GeneratedCatalogue &catalogue);

// Every file of the catalogue, in a fixed order.
QList<CatalogueFile> catalogueFiles(const GeneratedCatalogue &catalogue);

enum class ExistingFiles {
    Replace,
    // Leave every existing file alone. The data folder counts as one whole: it is laid only when
    // it holds no data file yet, so that demo phones never mix into a user's catalogue.
    Keep
};

// Writes the files below folder, creating folders as needed; returns how many were written.
// Throws AppError when a file cannot be written.
int writeCatalogue(const QList<CatalogueFile> &files, const QString &folder,
                   ExistingFiles existing);
