#include "tools/spreadsheet/Export.h"

#include "catalogue/Loader.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Files.h"
#include "toolkit/text/Text.h"
#include "tools/spreadsheet/Csv.h"
#include "tools/spreadsheet/Parallel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QThread>

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace sheet {

namespace {

QString quoted(const QString &s)
{
    return u'"' + s + u'"';
}

QString withSlash(QString dir)
{
    dir = QDir::fromNativeSeparators(dir);
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

// Where a file name ends up once links and "..": the canonical form of its folder and its name.
QString placeOf(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(info.fileName());
}

bool isInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(withSlash(folder)));
}

// Why a file of the program's folder may not be written, or nothing.
QString refusal(const ExportOptions &options, const QString &appDir)
{
    if (!QFileInfo(appDir).isDir())
        return QStringLiteral("no program folder %1").arg(quoted(options.appDir));
    const QFileInfo out(options.out);
    if (out.isDir())
        return QStringLiteral("%1 is a folder, not a file to write").arg(quoted(options.out));
    const QString place = placeOf(options.out);
    if (place.isEmpty())
        return QStringLiteral("cannot write %1: its folder is missing").arg(quoted(options.out));
    const QString root = QFileInfo(appDir).canonicalFilePath();
    const QString data = QFileInfo(appDir + QStringLiteral("data")).canonicalFilePath();
    const QString config = QFileInfo(appDir + QStringLiteral("config")).canonicalFilePath();
    static const QStringList readFiles = {
        QStringLiteral("Price.csv"), QStringLiteral("filter_pole_list.ini"),
        QStringLiteral("config_pole.ini"), QStringLiteral("parser_2.ini"),
        QStringLiteral("config_all.ini")};
    const bool readByProgram =
        isInside(place, data) || isInside(place, config) ||
        std::any_of(readFiles.begin(), readFiles.end(), [&](const QString &name) {
            return place.compare(QDir(root).filePath(name), Qt::CaseInsensitive) == 0;
        });
    if (readByProgram)
        return QStringLiteral("%1 is a file the program reads: choose another name")
            .arg(quoted(options.out));
    if (!options.photos.isEmpty()) {
        const QString photos = placeOf(QDir::cleanPath(QDir(options.photos).absolutePath()));
        if (photos.isEmpty() || isInside(photos, data) || isInside(photos, config))
            return QStringLiteral("%1 cannot hold the photos: choose a folder outside the "
                                  "program's data and field sets")
                .arg(quoted(options.photos));
    }
    return {};
}

// The name of a characteristic line, trimmed; empty for a line without '='.
QByteArrayView nameOf(QByteArrayView line)
{
    const qsizetype eq = line.indexOf('=');
    return eq < 0 ? QByteArrayView() : text::trimmedView(line.first(eq));
}

// The phones are looked through, and the CSV's rows made, in pieces of this many phones on the
// pool, joined in order.
constexpr qsizetype PiecePhones = 256;

// The names as written of the lines of the phones from first to before end, each once, in the
// order first met: the phones of a catalogue mostly share their names.
QList<QByteArrayView> writtenNames(const TPhoneList &phones, qsizetype first, qsizetype end)
{
    QList<QByteArrayView> names;
    QSet<QByteArrayView> met; // views into the phones' lines
    for (qsizetype i = first; i < end; ++i) {
        for (const QByteArrayView line : phones[size_t(i)]->Params) {
            const QByteArrayView name = nameOf(line);
            if (!name.isEmpty() && !met.contains(name)) {
                met.insert(name);
                names.append(name);
            }
        }
    }
    return names;
}

// The field names of the phones in the order first met, without "Название" (the first column)
// and without lines that have no name; names that differ only in Latin letter case count once.
QList<QByteArray> fieldNames(const TPhoneList &phones, int threads)
{
    const auto count = qsizetype(phones.size());
    std::vector<QList<QByteArrayView>> pieces(size_t((count + PiecePhones - 1) / PiecePhones));
    parallelFor(qsizetype(pieces.size()), threads, [&](qsizetype piece) {
        pieces[size_t(piece)] =
            writtenNames(phones, piece * PiecePhones, std::min(count, (piece + 1) * PiecePhones));
    });
    QList<QByteArray> names;
    QSet<QByteArray> seen{text::upperLatin(text::cp("Название"))};
    for (const QList<QByteArrayView> &piece : pieces) {
        for (const QByteArrayView name : piece) {
            QByteArray key = text::upperLatin(name.toByteArray());
            if (!seen.contains(key)) {
                seen.insert(std::move(key));
                names.append(name.toByteArray());
            }
        }
    }
    return names;
}

// The UTF-8 bytes of each Windows-1251 byte, at most three, and how many.
struct Utf8Bytes {
    std::array<char, 3> bytes{};
    qsizetype size = 0;
};

const std::array<Utf8Bytes, 256> &utf8Table()
{
    static const std::array<Utf8Bytes, 256> table = [] {
        std::array<Utf8Bytes, 256> t;
        for (int b = 0; b < 256; ++b) {
            const QByteArray utf8 = text::toScreen(QByteArray(1, char(b))).toUtf8();
            Utf8Bytes &entry = t[size_t(b)];
            entry.size = std::min<qsizetype>(utf8.size(), qsizetype(entry.bytes.size()));
            std::copy_n(utf8.constData(), entry.size, entry.bytes.begin());
        }
        return t;
    }();
    return table;
}

// Windows-1251 text appended as UTF-8, byte by byte through a table: the export converts every
// value of the catalogue.
void appendUtf8(QByteArray &out, QByteArrayView cp1251)
{
    const auto &table = utf8Table();
    const qsizetype at = out.size();
    out.resize(at + 3 * cp1251.size());
    char *to = out.data() + at;
    for (const char c : cp1251) {
        const Utf8Bytes &utf8 = table[static_cast<unsigned char>(c)];
        to = std::copy_n(utf8.bytes.begin(), utf8.size, to);
    }
    out.truncate(to - out.constData());
}

QByteArray utf8(QByteArrayView cp1251)
{
    QByteArray out;
    appendUtf8(out, cp1251);
    return out;
}

// The CSV's columns after "Название": the field names in their order, and the column of each
// name as the comparison table compares names (Latin a-z raised).
struct CsvColumns {
    QList<QByteArray> names;
    QHash<QByteArray, qsizetype> byKey;
    qsizetype photo = -1; // the column of "Фото", or -1
};

CsvColumns csvColumns(const TPhoneList &phones, int threads)
{
    CsvColumns columns;
    columns.names = fieldNames(phones, threads);
    for (qsizetype c = 0; c < columns.names.size(); ++c)
        columns.byKey.insert(text::upperLatin(columns.names.at(c)), c);
    columns.photo = columns.byKey.value(text::upperLatin(text::cp("Фото")), -1);
    return columns;
}

class Exporter {
public:
    Exporter(const ExportOptions &options, const std::function<void(const QString &)> &out)
        : m_options(options)
        , m_out(out)
    {}
    ExportSummary run();

private:
    void problem(const QString &message)
    {
        m_out(message);
        ++m_summary.problems;
    }
    bool load();
    void namePhotos();
    bool makePhotosFolder();
    void writePhotosAndCsv(const CsvColumns &columns);
    bool reportPhotos();
    QByteArray rowsText(const CsvColumns &columns, qsizetype first, qsizetype end) const;
    void writeCsv(const CsvColumns &columns, const std::vector<QByteArray> &rows);
    void commitCsv();
    int exitCode() const;

    const ExportOptions &m_options;
    const std::function<void(const QString &)> &m_out;
    ExportSummary m_summary;
    QString m_appDir;
    TPhoneList m_phones;
    bool m_loadFailed = false;
    bool m_stopped = false;
    QString m_photosDir;
    std::vector<QString> m_photoNames;                          // per phone; empty without a photo
    std::vector<std::optional<files::Failure>> m_photoFailures; // per phone
    std::vector<char> m_photoWritten;                           // per phone
    // The CSV, written without a name while the photos are written, put in place after them.
    std::unique_ptr<files::FileReplacement> m_csv;
};

bool Exporter::load()
{
    try {
        catalogue::loadPhones(m_appDir + QStringLiteral("data/"),
                              m_appDir + QStringLiteral("Price.csv"), m_phones, m_options.threads);
    } catch (const AppError &error) {
        m_loadFailed = true;
        problem(QStringLiteral("loading the catalogue stopped after %1 phone(s): %2")
                    .arg(m_phones.size())
                    .arg(error.message()));
    }
    return !m_loadFailed || !m_phones.empty();
}

void Exporter::namePhotos()
{
    m_photoNames.assign(m_phones.size(), QString());
    if (m_options.photos.isEmpty())
        return;
    m_photosDir = withSlash(QDir(m_options.photos).absolutePath());
    QSet<QString> taken;
    for (std::size_t i = 0; i < m_phones.size(); ++i) {
        const TPhone &phone = *m_phones[i];
        if (phone.Photo->isEmpty())
            continue;
        QString stem = text::toScreen(phone.FileName);
        if (stem.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            stem.chop(4);
        QString name = stem + QStringLiteral(".jpg");
        for (int number = 2; taken.contains(name.toLower()); ++number)
            name = stem + u'-' + QString::number(number) + QStringLiteral(".jpg");
        taken.insert(name.toLower());
        m_photoNames[i] = name;
    }
}

bool Exporter::makePhotosFolder()
{
    if (m_options.photos.isEmpty() || QDir().mkpath(m_photosDir))
        return true;
    problem(QStringLiteral("cannot make the photos folder %1").arg(quoted(m_photosDir)));
    m_stopped = true;
    return false;
}

// Threads that write photos into the one photos folder at a time. Every change of a folder
// waits for the one before it, and beyond a few writers the others only spin on its lock: 5,000
// photos over old ones took 130 ms on 4 threads and 400 ms on 15.
constexpr int FolderWriters = 4;

// The photos written and the CSV made side by side: the photos by FolderWriters threads, a
// failed photo stopping the photos after it; the CSV's rows in pieces on the pool, then written
// in order into the CSV's new file, which takes its name only once the photos are written.
void Exporter::writePhotosAndCsv(const CsvColumns &columns)
{
    const qsizetype count = qsizetype(m_phones.size());
    std::vector<QByteArray> rows(size_t((count + PiecePhones - 1) / PiecePhones));
    m_photoFailures.assign(m_phones.size(), std::nullopt);
    m_photoWritten.assign(m_phones.size(), 0);
    std::atomic<bool> failed = false;
    const auto writePhoto = [&](qsizetype index) {
        const auto i = size_t(index);
        if (m_photoNames[i].isEmpty() || failed.load())
            return;
        m_photoFailures[i] = files::replaceFile(
            m_photosDir + m_photoNames[i], m_phones[i]->Photo->bytes(), files::Durability::Scratch);
        m_photoWritten[i] = !m_photoFailures[i];
        if (m_photoFailures[i])
            failed = true;
    };
    const auto makeRows = [&](qsizetype piece) {
        rows[size_t(piece)] =
            rowsText(columns, piece * PiecePhones, std::min(count, (piece + 1) * PiecePhones));
    };
    const int threads = m_options.threads > 0 ? m_options.threads : QThread::idealThreadCount();
    if (threads <= 1 || m_options.photos.isEmpty()) {
        parallelFor(count, 1, writePhoto);
        parallelFor(qsizetype(rows.size()), threads, makeRows);
        writeCsv(columns, rows);
        return;
    }
    std::thread photos([&] { parallelFor(count, std::min(threads, FolderWriters), writePhoto); });
    parallelFor(qsizetype(rows.size()), std::max(1, threads - FolderWriters), makeRows);
    writeCsv(columns, rows);
    photos.join();
}

// Counts the photos written; false, with the first failure reported, when one failed.
bool Exporter::reportPhotos()
{
    for (std::size_t i = 0; i < m_phones.size(); ++i) {
        if (m_photoWritten[i]) {
            m_summary.written.append(m_photosDir + m_photoNames[i]);
            ++m_summary.photos;
        }
    }
    for (std::size_t i = 0; i < m_phones.size(); ++i) {
        if (m_photoFailures[i]) {
            problem(QStringLiteral("cannot write %1 (%2): the export stops")
                        .arg(quoted(m_photosDir + m_photoNames[i]), m_photoFailures[i]->reason));
            m_stopped = true;
            return false;
        }
    }
    return true;
}

// A field of the CSV in UTF-8, in quotes where it needs them.
void appendField(QByteArray &out, QByteArrayView cp1251)
{
    const bool plain = std::none_of(cp1251.begin(), cp1251.end(), [](char c) {
        return c == ';' || c == '"' || c == '\r' || c == '\n';
    });
    if (plain) {
        appendUtf8(out, cp1251);
        return;
    }
    out += quoteField(utf8(cp1251), ';');
}

QByteArray headerText(const CsvColumns &columns)
{
    QByteArray out("\xEF\xBB\xBF");
    appendField(out, text::cp("Название"));
    for (const QByteArray &name : columns.names) {
        out += ';';
        appendField(out, name);
    }
    out += "\r\n";
    return out;
}

// The rows of the phones from first to before end.
QByteArray Exporter::rowsText(const CsvColumns &columns, qsizetype first, qsizetype end) const
{
    const QDir csvFolder(QFileInfo(m_options.out).absolutePath());
    QByteArray text;
    std::vector<QByteArrayView> values(size_t(columns.names.size()));
    QHash<QByteArrayView, qsizetype> known; // a name as written -> its column, or -1
    for (qsizetype i = first; i < end; ++i) {
        const TPhone &phone = *m_phones[size_t(i)];
        std::fill(values.begin(), values.end(), QByteArrayView());
        for (const QByteArrayView line : phone.Params) {
            const qsizetype eq = line.indexOf('=');
            if (eq < 0)
                continue;
            const QByteArrayView name = text::trimmedView(line.first(eq));
            auto column = known.constFind(name);
            if (column == known.cend())
                column = known.insert(
                    name, columns.byKey.value(text::upperLatin(name.toByteArray()), -1));
            if (*column >= 0)
                values[size_t(*column)] = text::trimmedView(line.sliced(eq + 1));
        }
        appendField(text, phone.ModelName);
        for (qsizetype c = 0; c < columns.names.size(); ++c) {
            text += ';';
            if (c == columns.photo && !m_photoNames[size_t(i)].isEmpty())
                text += quoteField(
                    csvFolder.relativeFilePath(m_photosDir + m_photoNames[size_t(i)]).toUtf8(),
                    ';');
            else
                appendField(text, values[size_t(c)]);
        }
        text += "\r\n";
    }
    return text;
}

// The CSV's text, written piece by piece without joining its rows first; a failure is kept for
// the commit.
void Exporter::writeCsv(const CsvColumns &columns, const std::vector<QByteArray> &rows)
{
    m_csv = std::make_unique<files::FileReplacement>(m_options.out);
    m_csv->write(headerText(columns));
    for (const QByteArray &piece : rows)
        m_csv->write(piece);
}

void Exporter::commitCsv()
{
    if (const auto failure = m_csv->commit()) {
        problem(QStringLiteral("cannot write %1 (%2): the export stops")
                    .arg(quoted(m_options.out), failure->reason));
        m_stopped = true;
        return;
    }
    m_summary.written.append(m_options.out);
    m_summary.exported = int(m_phones.size());
}

int Exporter::exitCode() const
{
    if (m_stopped)
        return m_summary.written.isEmpty() ? 2 : 1;
    return m_loadFailed ? 1 : 0;
}

ExportSummary Exporter::run()
{
    m_appDir = withSlash(m_options.appDir);
    if (const QString refused = refusal(m_options, m_appDir); !refused.isEmpty()) {
        problem(refused);
        m_summary.exitCode = 2;
    } else if (!load()) {
        m_summary.exitCode = 2;
    } else {
        namePhotos();
        if (makePhotosFolder()) {
            const CsvColumns columns = csvColumns(m_phones, m_options.threads);
            writePhotosAndCsv(columns);
            if (reportPhotos())
                commitCsv();
        }
        if (m_stopped && !m_summary.written.isEmpty()) {
            m_out(QStringLiteral("written before the export stopped: %1 file(s)")
                      .arg(m_summary.written.size()));
            for (const QString &name : m_summary.written)
                m_out(QStringLiteral("  ") + name);
        }
        m_summary.exitCode = exitCode();
    }
    m_out(QStringLiteral("exported: %1, photos: %2, problems: %3")
              .arg(m_summary.exported)
              .arg(m_summary.photos)
              .arg(m_summary.problems));
    return m_summary;
}

} // namespace

ExportSummary exportCatalogue(const ExportOptions &options,
                              const std::function<void(const QString &)> &out)
{
    return Exporter(options, out).run();
}

} // namespace sheet
