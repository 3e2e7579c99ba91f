/*
 * Turns a catalogue held in memory into the bytes of its files and lays them on disk.
 * catalogueFiles does the conversion without touching the disk, using iniText for the INI files
 * and fieldCatalogue for the list of fields; writeCatalogue takes the result and applies the rule
 * for existing files. To build the field list the code replays the program's loading: phones in
 * load order, four rows ahead of each phone's own lines, values fetched by name.
 */
#include "tools/gencatalogue/GeneratedCatalogue.h"

#include "toolkit/text/Error.h"
#include "toolkit/text/Files.h"
#include "toolkit/text/Text.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QByteArray crlf = "\r\n";

QByteArray fieldName(const QByteArray &line)
{
    const qsizetype equals = line.indexOf('=');
    return equals < 0 ? QByteArray() : text::trimmed(line.left(equals));
}

QByteArray fieldValue(const QByteArray &line)
{
    // Only the first "=" separates, so "a=b=c" gives "b=c". Without "=" indexOf is -1, mid starts
    // at 0 and the whole line becomes the value, though fieldName gives an empty name for it.
    return text::trimmed(line.mid(line.indexOf('=') + 1));
}

// The values the catalogue's look-up gives, by field name with Latin letters raised: the last
// line of a name wins.
QHash<QByteArray, QByteArray> paramValues(const QList<QByteArray> &params)
{
    QHash<QByteArray, QByteArray> values;
    for (const QByteArray &line : params)
        values.insert(text::upperLatin(fieldName(line)), fieldValue(line));
    return values;
}

// The characteristics of a phone as the program holds them after loading.
QList<QByteArray> loadedParams(const GeneratedPhone &phone, const QList<QByteArray> &priceLines)
{
    QList<QByteArray> params;
    params << text::cp("Фото=")
           << text::cp("Закупочная цена=") + priceColumn(priceLines, phone.modelName, 1)
           << text::cp("Цена б/у=") + priceColumn(priceLines, phone.modelName, 2)
           << text::cp("Цена нового=") + priceColumn(priceLines, phone.modelName, 3);
    return params + phone.lines;
}

// The phones in the order the loader lists the data folder: by upper-case file name.
std::vector<const GeneratedPhone *> inLoadOrder(const std::vector<GeneratedPhone> &phones)
{
    // The pointers refer into phones, so that vector must outlive the result and must not be
    // resized meanwhile. Names that differ only in letter case keep their order from phones,
    // because the sort is stable.
    std::vector<const GeneratedPhone *> ordered;
    ordered.reserve(phones.size());
    for (const GeneratedPhone &phone : phones)
        ordered.push_back(&phone);
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto *a, const auto *b) {
        return a->fileName.toUpper() < b->fileName.toUpper();
    });
    return ordered;
}

struct CollectedField {
    QByteArray name;
    QList<QByteArray> values;
    QHash<QByteArray, bool> seen; // upper-case forms of the values
};

void sortValues(QList<QByteArray> &values)
{
    // Byte order would put Ё apart from the other Russian letters, so the texts are decoded and
    // compared by Russian collation rules. Values that collate as equal stay in the order they
    // were collected.
    QCollator collator{QLocale(QLocale::Russian, QLocale::Russia)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(values.begin(), values.end(), [&](const QByteArray &a, const QByteArray &b) {
        return collator.compare(text::toScreen(a), text::toScreen(b)) < 0;
    });
}

QByteArray keyLine(const char *key, const QByteArray &value)
{
    // The inner brackets matter: key + '=' on its own would move the pointer instead of joining
    // text.
    return key + ('=' + value);
}

QByteArray keyLine(const char *key, qsizetype number)
{
    return keyLine(key, QByteArray::number(number));
}

bool holdsDataFile(const QString &dataFolder)
{
    const QDir dir(dataFolder);
    // The pattern is matched against folders as well as files, hidden ones included. A data folder
    // that does not exist lists nothing and gives false.
    return !dir.entryList({u"*.txt"_s},
                          QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty();
}

void writeFile(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Generated files can be made again, so they do not wait for the disk.
    if (const auto failure = files::replaceFile(fileName, bytes, files::Durability::Scratch))
        throw AppError(u"Cannot write %1: %2"_s.arg(fileName, failure->reason));
}

} // namespace

QByteArray iniText(const QList<IniSection> &sections)
{
    QByteArray out;
    for (const IniSection &section : sections) {
        out += '[' + section.name + ']' + crlf;
        for (const QByteArray &line : section.lines)
            out += line + crlf;
        out += crlf;
    }
    return out;
}

QByteArray priceColumn(const QList<QByteArray> &priceLines, const QByteArray &modelName, int column)
{
    for (const QByteArray &line : priceLines) {
        // Any line contains the empty text, so without the first check a nameless phone would take
        // the prices of the first line. The name may stand anywhere in a line, and the first match
        // decides, so the order of the price lines matters.
        if (modelName.isEmpty() || !line.contains(modelName))
            continue;
        const QList<QByteArray> columns = line.split(';');
        return column < columns.size() ? columns.at(column) : QByteArray();
    }
    return "____";
}

QList<IniSection> fieldCatalogue(const GeneratedCatalogue &catalogue)
{
    std::vector<CollectedField> fields;
    QHash<QByteArray, std::size_t> indexOf; // upper-case field name to its place in fields
    for (const GeneratedPhone *phone : inLoadOrder(catalogue.phones)) {
        const QList<QByteArray> params = loadedParams(*phone, catalogue.priceLines);
        const QHash<QByteArray, QByteArray> values = paramValues(params);
        for (const QByteArray &line : params) {
            const QByteArray name = fieldName(line);
            const QByteArray key = text::upperAll(name);
            if (!indexOf.contains(key)) {
                indexOf.insert(key, fields.size());
                fields.push_back({name, {}, {}});
            }
            // Taken only after the push_back above, which may move the elements and would leave an
            // earlier reference dangling.
            CollectedField &field = fields[indexOf.value(key)];
            // The value comes from the look-up, not from the line at hand. With "Color=red"
            // followed by "color=blue" both lines yield "blue", since the last one wins, and it is
            // recorded once.
            const QByteArray value = values.value(text::upperLatin(name));
            if (!field.seen.contains(text::upperAll(value))) {
                field.seen.insert(text::upperAll(value), true);
                field.values.append(value);
            }
        }
    }
    // [info] holds the number of fields; field i then gets section AAi, with its values numbered
    // from bb0 up to one less than its count.
    QList<IniSection> sections{{"info", {keyLine("count", qsizetype(fields.size()))}}};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        CollectedField &field = fields[i];
        sortValues(field.values);
        IniSection section{"AA" + QByteArray::number(qulonglong(i)),
                           {keyLine("name", field.name), keyLine("count", field.values.size())}};
        for (qsizetype j = 0; j < field.values.size(); ++j)
            section.lines.append("bb" + QByteArray::number(j) + '=' + field.values.at(j));
        sections.append(section);
    }
    return sections;
}

QList<CatalogueFile> catalogueFiles(const GeneratedCatalogue &catalogue)
{
    QList<CatalogueFile> files;
    for (const GeneratedPhone *phone : inLoadOrder(catalogue.phones)) {
        // The photo travels inside the text file as hexadecimal digits, two per byte. A phone
        // without a photo still gets the key, with nothing after it.
        const QList<IniSection> sections{{text::cp("общие"), phone->lines},
                                         {"File", {"Foto_1=" + phone->photo.toHex().toUpper()}}};
        files.append({u"data/"_s + phone->fileName, iniText(sections)});
    }
    files.append({u"Price.csv"_s, catalogue.priceLines.join(crlf) + crlf});
    files.append({u"filter_pole_list.ini"_s, iniText(fieldCatalogue(catalogue))});
    for (const FieldSet &set : catalogue.fieldSets) {
        // Each name is followed by "#", the last one too: fields A and B give "filter=A#B#".
        QByteArray filter;
        for (const QByteArray &field : set.fields)
            filter += field + '#';
        files.append({u"config/"_s + set.name + u".txt"_s,
                      iniText({{"main", {keyLine("filter", filter)}}})});
    }
    if (!catalogue.parserSettings.isEmpty())
        files.append({u"parser_2.ini"_s, iniText(catalogue.parserSettings)});
    if (!catalogue.printReplacements.isEmpty())
        files.append({u"config_pole.ini"_s, iniText(catalogue.printReplacements)});
    return files;
}

int writeCatalogue(const QList<CatalogueFile> &files, const QString &folder, ExistingFiles existing)
{
    const QString root = QDir(folder).absolutePath() + u'/';
    const bool keep = existing == ExistingFiles::Keep;
    // Decided once, before anything is written. Asked inside the loop, it would see the first data
    // file just laid and skip the remaining phones.
    const bool keepData = keep && holdsDataFile(root + u"data"_s);
    int written = 0;
    for (const CatalogueFile &file : files) {
        const QString target = root + file.path;
        if (keep && QFileInfo::exists(target))
            continue;
        if (keepData && file.path.startsWith(u"data/"_s))
            continue;
        // A failure throws from here and leaves the files written so far in place. With Replace,
        // files in the folder that the list does not name are left as they are.
        writeFile(target, file.bytes);
        ++written;
    }
    return written;
}
