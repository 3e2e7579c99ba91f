/*
 * Turns the rows of a CSV file into phone data files under data/ and merges their prices into
 * Price.csv. The calling thread reads and checks rows, gives each accepted one its file name and
 * gathers them into batches, while a background thread converts and writes the batch before. Each
 * row travels as a job that carries its own messages, so the report follows the order of the rows
 * whichever thread finishes first. A batch has to be collected before the next is launched, and
 * the price list is written last, from the rows whose data files succeeded. In check mode the same
 * path runs, but nothing is written. A failed write stops the import, and the files already
 * written are then listed.
 */
#include "tools/spreadsheet/Import.h"

#include "catalogue/DataFile.h"
#include "catalogue/Photo.h"
#include "toolkit/text/Files.h"
#include "toolkit/text/Text.h"
#include "tools/spreadsheet/CatalogueText.h"
#include "tools/spreadsheet/Csv.h"
#include "tools/spreadsheet/Parallel.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace sheet {

namespace {

constexpr qsizetype MaxFileNameBytes = 100;
// A batch is launched at 512 rows or at 32 MB of cells, whichever comes first. With one batch
// being written and one being read, this bounds how much of the CSV is held at once.
constexpr qsizetype BatchRows = 512;
constexpr qsizetype BatchBytes = qsizetype(32) << 20;
// Used only for pictures that have to be encoded anew; a photo that is already a readable JPEG
// keeps its bytes.
constexpr int JpegQuality = 90;
// The threads that make and write the data files when one per core is asked for. Every data
// file goes into the one data folder, whose changes wait for each other; beyond this many the
// others mostly spin on its lock (5,000 phones: 8 threads as fast as 15, with a third less
// processor time).
constexpr int DataFileWriters = 8;

// A text in quotes for a report line, shortened when long; line breaks and other control
// characters are written as escapes, so that a problem stays one line.
QString quoted(const QString &s)
{
    // The limit counts characters of the input, not of the result: 100 line breaks come out as 200
    // characters. Tabs pass through unchanged.
    constexpr qsizetype shown = 100;
    QString out;
    for (qsizetype i = 0; i < s.size() && i < shown; ++i) {
        const QChar c = s.at(i);
        // CR LF counts as one line break and becomes a single \n; the extra step skips the LF so
        // that it is not written a second time.
        if (c == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n') {
            out += QStringLiteral("\\n");
            ++i;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c.unicode() < 0x20 && c != u'\t') {
            out += QStringLiteral("\\x%1").arg(int(c.unicode()), 2, 16, QChar(u'0'));
        } else {
            out += c;
        }
    }
    return u'"' + out + (s.size() > shown ? QStringLiteral("…\"") : QStringLiteral("\""));
}

QString screen(const QByteArray &cp1251)
{
    return text::toScreen(cp1251);
}

// A LeftOut column was reported when the header was read, so its cells are passed over silently.
// An Unnamed one is reported only when a row holds a value under it, so empty trailing columns
// cause no message.
enum class Kind { Model, Photo, Price, Field, LeftOut, Unnamed };

struct Column {
    Kind kind = Kind::Unnamed;
    int priceColumn = 0;   // 1, 2 or 3 for Kind::Price
    QByteArray name;       // the field name, Windows-1251
    QString shown;         // the header's text, for messages
    bool reported = false; // an Unnamed column's first value was reported
};

// Positions in columns, which are also positions of cells in a row; -1 means the CSV has no such
// column. After readHeader succeeds, model is never -1.
struct Header {
    std::vector<Column> columns;
    qsizetype model = -1;
    qsizetype photo = -1;
    std::array<qsizetype, 3> prices{-1, -1, -1};
};

// A row on its way to a data file. The reading thread fills the first part, a worker the rest.
struct Job {
    qint64 row = 0;
    QStringList messages; // problems and notes, in the order they are printed
    int problems = 0;
    bool work = false; // false: the row was left out; only its messages remain
    QByteArray model;
    CsvRecord cells;
    QString fileName; // in data/
    // True when fileName belongs to a data file that already holds this model; it decides which
    // counter the row adds to.
    bool replacing = false;
    // Filled by the worker.
    std::optional<PriceLine> price;
    // Stays false in check mode, after a failed write, and for a job that was not started because
    // another one had failed. collectBatch tells these cases apart by failure and the check
    // option.
    bool written = false;
    std::optional<files::Failure> failure;
    qsizetype bytes = 0;

    // Keeps the message and its count in the job. Workers may call this without a lock, since each
    // handles a different job; print later adds the count to the summary on the calling thread.
    void problem(const QString &message)
    {
        messages.append(message);
        ++problems;
    }
};

// What data/ held before the import started; files written by this run are not added here but
// tracked in m_seen and m_taken.
struct Existing {
    QHash<QByteArray, QString> models; // upper-cased model name -> data file name
    QSet<QString> names;               // every entry name of data/, lower-cased
};

// The calling thread owns the members. While a batch runs, the workers change only their own entry
// of m_running and otherwise read members that stay fixed after the header: the options, the
// encoding, the folders and m_header.photo. m_header.columns can still grow, so workers must use
// m_runningColumns.
class Importer {
public:
    Importer(const ImportOptions &options, const std::function<void(const QString &)> &out)
        : m_options(options)
        , m_out(out)
    {}

    // An exception may leave run with a batch still being written. Destroying a joinable
    // std::thread ends the program, and the worker uses this object's members, so it is waited for
    // first.
    ~Importer()
    {
        if (m_worker.joinable())
            m_worker.join();
    }
    Importer(const Importer &) = delete;
    Importer &operator=(const Importer &) = delete;

    ImportSummary run();

private:
    bool prepare();
    bool readHeader(CsvRecords &records);
    void takeRow(qint64 row, const CsvRecords &records);
    void refuseRow(qint64 row, const QString &message);
    void launchBatch();
    void collectBatch();
    void convert(Job &job, const std::vector<Column> &columns) const;
    void takePhoto(Job &job, QByteArrayView cell, QByteArray &photo) const;
    void finish();
    void writePrices();
    QString uniqueFileName(const QByteArray &model);
    QByteArray cellText(Job &job, const Column &column, qsizetype index) const;
    void fatal(const QString &message);
    void problem(const QString &message);
    void print(const Job &job);
    void stopAt(const QString &path, const files::Failure &failure);
    int exitCode() const;

    // Both are references, so the caller's options and report function must outlive the importer.
    const ImportOptions &m_options;
    const std::function<void(const QString &)> &m_out;
    ImportSummary m_summary;
    // m_fatal only makes the exit code 2. m_stopped is what ends the reading loop and keeps later
    // batches and the price list from being written.
    bool m_fatal = false;
    bool m_stopped = false;
    QString m_dataDir;
    QString m_priceFile;
    QString m_csvDir;    // canonical
    QString m_photosDir; // canonical; empty when not given
    QByteArray m_priceText;
    bool m_priceMissing = false;
    Encoding m_encoding = Encoding::Utf8;
    Header m_header;
    Existing m_existing;
    // Holds models whose row was then left out as already in the catalogue too, so a second such
    // row is reported as a repeat.
    QHash<QByteArray, qint64> m_seen; // upper-cased model -> first row
    QSet<QString> m_taken;            // data file names of this run, lower-cased
    std::vector<Job> m_batch;
    qsizetype m_batchBytes = 0;
    // The batch being written while the next one is read, with the columns as they were when
    // it started (an extra cell of a later row may add an unnamed column).
    std::vector<Job> m_running;
    std::vector<Column> m_runningColumns;
    std::thread m_worker;
    std::vector<PriceLine> m_prices;
    QHash<QByteArray, qint64> m_priceRows; // model -> row, for messages
    // Rows that are not blank, counting those refused or left out; exitCode uses it to tell an
    // empty CSV from one where nothing succeeded.
    int m_rows = 0;
};

// Reports and marks the run as failed but does not stop it: the caller has to return false or set
// m_stopped.
void Importer::fatal(const QString &message)
{
    m_fatal = true;
    problem(message);
}

// Prints at once. For anything about a single row use Job::problem instead, or the message would
// come out ahead of earlier rows still waiting in a batch.
void Importer::problem(const QString &message)
{
    m_out(message);
    ++m_summary.problems;
}

// Gives an empty string when the path does not exist, which is how prepare notices a missing
// photos folder.
QString canonicalFolder(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

bool isInside(const QString &path, const QString &folder)
{
    // Without this test an empty folder would give the prefix "/", and absolute paths beginning
    // with it would count as inside.
    if (folder.isEmpty())
        return false;
    // The closing slash makes the comparison stop at a whole folder name: "/a/csv2/x.jpg" is not
    // inside "/a/csv". A root folder already ends in one.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.startsWith(prefix);
}

Existing readExisting(const QString &dataDir, const std::function<void(const QString &)> &problem)
{
    Existing existing;
    // Hidden entries, system entries and folders are listed as well, because any of them can
    // occupy a name that a new data file would want.
    QStringList names = QDir(dataDir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                QDir::NoDotAndDotDot);
    // When two files hold the same model, the first in this order is the one a row replaces. The
    // second half of the pair settles names that differ only in case, so the choice does not
    // depend on the order the disk lists them.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return std::pair(a.toUpper(), a) < std::pair(b.toUpper(), b);
    });
    QByteArray buffer;
    for (const QString &name : names) {
        // Done before the file is filtered or read, so the name of an unreadable file or of
        // another type is still not given to a new phone.
        existing.names.insert(name.toLower());
        if (!name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
            continue;
        if (const auto failure = files::readWholeFile(dataDir + name, buffer)) {
            problem(QStringLiteral("cannot read data/%1 (%2): its model is not known")
                        .arg(name, failure->reason));
            continue;
        }
        const QByteArray key = text::upperAll(DataFile(buffer).modelName());
        if (!existing.models.contains(key))
            existing.models.insert(key, name);
    }
    return existing;
}

bool Importer::prepare()
{
    QString appDir = QDir::fromNativeSeparators(m_options.appDir);
    if (!appDir.endsWith(u'/'))
        appDir += u'/';
    if (!QFileInfo(appDir).isDir()) {
        fatal(QStringLiteral("no program folder %1").arg(quoted(m_options.appDir)));
        return false;
    }
    m_dataDir = appDir + QStringLiteral("data/");
    m_priceFile = appDir + QStringLiteral("Price.csv");
    // Made canonical because takePhoto compares canonical photo paths with it; a link in the CSV's
    // own path would otherwise make its photos look outside.
    m_csvDir = canonicalFolder(QFileInfo(m_options.csv).absolutePath());
    if (!m_options.photos.isEmpty()) {
        m_photosDir = canonicalFolder(m_options.photos);
        if (m_photosDir.isEmpty() || !QFileInfo(m_photosDir).isDir()) {
            fatal(QStringLiteral("no photos folder %1").arg(quoted(m_options.photos)));
            return false;
        }
    }
    files::ReadResult prices = files::readWholeFile(m_priceFile);
    // A price list that does not exist is normal and counts as empty text. Any other read failure
    // ends the run before a data file is written, since merging into text that could not be read
    // would lose the old prices.
    m_priceMissing = prices.failure && prices.failure->code == ENOENT;
    if (prices.failure && !m_priceMissing) {
        fatal(QStringLiteral("cannot read Price.csv (%1)").arg(prices.failure->reason));
        return false;
    }
    m_priceText = std::move(prices.content);
    // Check mode does not create the folder; if it is missing, readExisting simply finds no
    // entries.
    if (!m_options.check && !QDir().mkpath(m_dataDir)) {
        fatal(QStringLiteral("cannot make the data folder %1").arg(quoted(m_dataDir)));
        return false;
    }
    m_existing = readExisting(m_dataDir, [this](const QString &message) { problem(message); });
    return true;
}

bool Importer::readHeader(CsvRecords &records)
{
    if (records.next() != CsvRecords::Status::Record) {
        fatal(QStringLiteral("%1 has no header line").arg(quoted(m_options.csv)));
        return false;
    }
    const QByteArray modelName = text::cp("Название");
    const QByteArray photoName = text::cp("Фото");
    const std::array<QByteArray, 3> priceNames = {text::cp("Закупочная цена"), text::cp("Цена б/у"),
                                                  text::cp("Цена нового")};
    const CsvRecord &header = records.record();
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QByteArrayView cell = header.at(i);
        Column column;
        column.shown = decoded(cell, m_encoding).trimmed();
        bool changed = false;
        column.name = text::trimmed(toProgramText(cell, m_encoding, &changed));
        const qsizetype index = qsizetype(m_header.columns.size());
        // The first column of a name takes the slot and a later one is left out. With two photo
        // columns at positions 2 and 5, the slot stays 2 and column 5 becomes LeftOut.
        const auto claim = [&](qsizetype &slot, Kind kind) {
            if (slot < 0) {
                slot = index;
                column.kind = kind;
            } else {
                column.kind = Kind::LeftOut;
                problem(QStringLiteral("column %1 again: the column is left out")
                            .arg(quoted(column.shown)));
            }
        };
        const auto price = std::find(priceNames.begin(), priceNames.end(), column.name);
        if (column.name.isEmpty()) {
            column.kind = Kind::Unnamed;
        } else if (column.name == modelName) {
            claim(m_header.model, Kind::Model);
        } else if (column.name == photoName) {
            claim(m_header.photo, Kind::Photo);
        } else if (price != priceNames.end()) {
            // number counts from 0 for the slot and priceColumn from 1: the header "Цена б/у"
            // gives number 1 and priceColumn 2.
            const int number = int(price - priceNames.begin());
            column.priceColumn = number + 1;
            claim(m_header.prices[size_t(number)], Kind::Price);
        } else if (column.name.contains('=') || column.name.startsWith('[') ||
                   column.name.startsWith(';')) {
            column.kind = Kind::LeftOut;
            problem(QStringLiteral("column %1: a field name with \"=\" or beginning with \"[\" "
                                   "or \";\" would change the data file's layout: the column "
                                   "is left out")
                        .arg(quoted(column.shown)));
        } else {
            column.kind = Kind::Field;
            if (changed)
                problem(QStringLiteral("row 1, column %1: %1 replaced by %2")
                            .arg(quoted(column.shown), quoted(screen(column.name))));
        }
        // Left-out and unnamed columns are added too, so that column c keeps describing cell c of
        // each row.
        m_header.columns.push_back(column);
    }
    if (m_header.model < 0) {
        fatal(QStringLiteral("%1 has no column \"Название\"").arg(quoted(m_options.csv)));
        return false;
    }
    return true;
}

// For rows the CSV reader could not deliver. The job has no work and only carries its message
// through the batch, so it is printed in its place among the other rows.
void Importer::refuseRow(qint64 row, const QString &message)
{
    Job job;
    job.row = row;
    job.problem(message);
    m_batch.push_back(std::move(job));
    ++m_summary.skipped;
}

// Gives a new phone a name that no entry of data/ and no earlier row of this run uses, comparing
// without regard to case so that it also holds on file systems that ignore case. If abc.txt is
// taken the next tries are abc-2.txt and abc-3.txt.
QString Importer::uniqueFileName(const QByteArray &model)
{
    static const QString suffix = QStringLiteral(".txt");
    // The limit includes the suffix and the number: 100 less 4 for ".txt" leaves 96, and with the
    // tail "-2" the stem keeps at most 94.
    const qsizetype room = MaxFileNameBytes - suffix.size();
    const QByteArray base = transliterated(model, room);
    for (int number = 1;; ++number) {
        const QByteArray tail = number == 1 ? QByteArray() : '-' + QByteArray::number(number);
        QByteArray stem = base.left(room - tail.size());
        // Cutting may leave a hyphen at the end, which together with the tail would give "--2".
        while (stem.endsWith('-'))
            stem.chop(1);
        QString name = QString::fromLatin1(stem + tail) + suffix;
        const QString key = name.toLower();
        if (!m_existing.names.contains(key) && !m_taken.contains(key)) {
            // Reserved while the row is read, before its file exists, so that a later row cannot
            // be given the same name while this one waits in a batch.
            m_taken.insert(key);
            return name;
        }
    }
}

// Decides on the reading thread whether a row is taken and which file it goes to. These decisions
// depend on the rows before it, so they cannot be left to the workers. A row left out after this
// point still enters the batch, for its messages.
void Importer::takeRow(qint64 row, const CsvRecords &records)
{
    const CsvRecord &fields = records.record();
    bool blank = true;
    for (qsizetype c = 0; c < fields.size() && blank; ++c)
        blank = text::trimmedView(fields.at(c)).isEmpty();
    // Blank rows leave no trace: they are not counted as rows or as skipped and give no message.
    if (blank)
        return;
    ++m_rows;
    Job job;
    job.row = row;
    for (qsizetype c = 0; c < fields.size(); ++c) {
        Column *column =
            c < qsizetype(m_header.columns.size()) ? &m_header.columns[size_t(c)] : nullptr;
        if ((column && column->kind != Kind::Unnamed) || text::trimmedView(fields.at(c)).isEmpty())
            continue;
        if (!column) {
            m_header.columns.push_back(Column{});
            column = &m_header.columns.back();
        }
        // The exchange sets the flag and returns its old value, so only the first value met in the
        // column is reported.
        if (!std::exchange(column->reported, true))
            job.problem(QStringLiteral("row %1, column %2: a value under no field name is left "
                                       "out, here and in the rows after it")
                            .arg(row)
                            .arg(c + 1));
    }
    bool changed = false;
    const QByteArrayView rawModel = fields.value(m_header.model);
    job.model = text::trimmed(toProgramText(rawModel, m_encoding, &changed));
    if (job.model.isEmpty()) {
        job.problem(QStringLiteral("row %1: no \"Название\": the row is left out").arg(row));
        m_batch.push_back(std::move(job));
        ++m_summary.skipped;
        return;
    }
    if (changed)
        job.problem(QStringLiteral("row %1, column \"Название\": %2 replaced by %3")
                        .arg(row)
                        .arg(quoted(decoded(rawModel, m_encoding)), quoted(screen(job.model))));
    // Models are compared upper-cased, so "abc" and "ABC" are one phone and the second row is left
    // out. The data file keeps the spelling of the row.
    const QByteArray key = text::upperAll(job.model);
    if (const auto first = m_seen.constFind(key); first != m_seen.cend()) {
        job.problem(QStringLiteral("row %1: %2 is named again (first in row %3): the row is left "
                                   "out")
                        .arg(row)
                        .arg(quoted(screen(job.model)))
                        .arg(*first));
        m_batch.push_back(std::move(job));
        ++m_summary.skipped;
        return;
    }
    m_seen.insert(key, row);
    if (const auto existing = m_existing.models.constFind(key);
        existing != m_existing.models.cend()) {
        if (!m_options.replace) {
            job.problem(QStringLiteral("row %1: %2 is already in the catalogue (data/%3): the row "
                                       "is left out; --replace replaces it")
                            .arg(row)
                            .arg(quoted(screen(job.model)), *existing));
            m_batch.push_back(std::move(job));
            ++m_summary.skipped;
            return;
        }
        // The phone keeps its present file name, even if the model's spelling would now give
        // another one.
        job.fileName = *existing;
        job.replacing = true;
    } else {
        job.fileName = uniqueFileName(job.model);
    }
    job.work = true;
    job.cells = records.takeRecord();
    m_batchBytes += fields.bytes();
    m_batch.push_back(std::move(job));
    if (qsizetype(m_batch.size()) >= BatchRows || m_batchBytes >= BatchBytes) {
        // Waits for the batch before, prints its messages and learns whether a write failed; only
        // then may this batch start. While it runs, reading goes on with the next rows.
        collectBatch();
        if (!m_stopped)
            launchBatch();
    }
}

// JPEG has no transparency, so a picture with an alpha channel is painted over white first instead
// of leaving the colour of its clear parts to the encoder.
QImage onWhite(const QImage &image)
{
    if (!image.hasAlphaChannel())
        return image;
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    return flat;
}

// Fills photo with JPEG bytes, or leaves it empty and adds a problem to the job. An empty cell is
// no problem, and the phone is written in either case, only without a photo.
void Importer::takePhoto(Job &job, QByteArrayView cell, QByteArray &photo) const
{
    QString path = decoded(cell, m_encoding).trimmed();
    if (path.isEmpty())
        return;
    const QString given = path;
    path.replace(u'\\', u'/');
    QStringList candidates;
    if (QDir::isAbsolutePath(path)) {
        candidates.append(QDir::cleanPath(path));
    } else {
        // The photos folder is tried before the CSV's folder, so a file of the same name there
        // wins. An absolute path is tried only as it stands.
        if (!m_photosDir.isEmpty())
            candidates.append(QDir::cleanPath(m_photosDir + u'/' + path));
        candidates.append(QDir::cleanPath(m_csvDir + u'/' + path));
    }
    // If no candidate exists, the last one is kept, so that the checks below still have a path to
    // report on.
    QString found = candidates.last();
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(candidate)) {
            found = candidate;
            break;
        }
    }
    // The canonical path has links and ".." resolved, so the folder test applies to where the file
    // really lies. It is empty for a file that does not exist, hence the fallback.
    const QString place = QFileInfo::exists(found) ? QFileInfo(found).canonicalFilePath() : found;
    const QString where =
        QStringLiteral("row %1, column \"Фото\": %2").arg(job.row).arg(quoted(given));
    if (!isInside(place, m_csvDir) && !isInside(place, m_photosDir)) {
        job.problem(where + QStringLiteral(" lies outside the CSV's folder and the photos folder: "
                                           "no photo"));
        return;
    }
    files::ReadResult read = files::readWholeFile(place);
    if (read.failure) {
        job.problem(where +
                    QStringLiteral(" cannot be read (%1): no photo").arg(read.failure->reason));
        return;
    }
    TJpegPhoto jpeg;
    // The two bytes are the JPEG start marker. A file that has them and loads is stored byte for
    // byte, without the loss of a second compression; anything else goes through QImage.
    if (read.content.startsWith("\xFF\xD8") && jpeg.loadFromBytes(read.content) &&
        !jpeg.isEmpty()) {
        photo = std::move(read.content);
        return;
    }
    const QImage image = QImage::fromData(read.content);
    QBuffer converted(&photo);
    converted.open(QIODevice::WriteOnly);
    if (image.isNull() || !onWhite(image).save(&converted, "JPG", JpegQuality)) {
        // The buffer writes straight into photo, so a save that fails midway may have left some
        // bytes there.
        photo.clear();
        job.problem(where + QStringLiteral(" is no picture that can be read: no photo"));
    }
}

QByteArray Importer::cellText(Job &job, const Column &column, qsizetype index) const
{
    const QByteArrayView raw = job.cells.at(index);
    bool changed = false;
    QByteArray converted = text::trimmed(toProgramText(raw, m_encoding, &changed));
    if (changed)
        job.problem(QStringLiteral("row %1, column %2: %3 replaced by %4")
                        .arg(job.row)
                        .arg(quoted(column.shown), quoted(decoded(raw, m_encoding).trimmed()),
                             quoted(screen(converted))));
    return converted;
}

// Runs on a worker thread: turns one row into the text of its data file, its price line and its
// photo, then writes the file. The result stays in the job for collectBatch. Being const keeps it
// from changing the shared members.
void Importer::convert(Job &job, const std::vector<Column> &columns) const
{
    QByteArray lines; // "Name=Value" lines, each ended by CR LF
    lines.reserve(job.cells.bytes() + 32 * job.cells.size());
    std::array<QByteArray, 3> prices;
    // A row may have fewer cells than the header or more; missing cells add nothing, and cells
    // past the known columns are ignored.
    for (qsizetype c = 0; c < job.cells.size() && c < qsizetype(columns.size()); ++c) {
        const Column &column = columns[size_t(c)];
        if (column.kind == Kind::Field) {
            const QByteArray value = cellText(job, column, c);
            // An empty cell writes no line at all, rather than a name with nothing after it.
            if (!value.isEmpty()) {
                lines += column.name;
                lines += '=';
                lines += value;
                lines += "\r\n";
            }
        } else if (column.kind == Kind::Price) {
            QByteArray value = cellText(job, column, c);
            // The price list has ";" between its fields, so a price of "1;5" is stored as "1,5"
            // and the change is reported.
            if (value.contains(';')) {
                const QByteArray before = value;
                value.replace(';', ',');
                job.problem(
                    QStringLiteral("row %1, column %2: %3 replaced by %4")
                        .arg(job.row)
                        .arg(quoted(column.shown), quoted(screen(before)), quoted(screen(value))));
            }
            prices[size_t(column.priceColumn - 1)] = value;
        }
    }
    // "____" counts as no price, like an empty cell. A row where all three are unset adds nothing
    // to the price list; if even one is set, all three are passed on.
    const auto unset = [](const QByteArray &p) {
        return p.isEmpty() || p == "____";
    };
    if (!std::all_of(prices.begin(), prices.end(), unset)) {
        if (job.model.contains(';'))
            job.problem(QStringLiteral("row %1: the price list cannot hold a model name with "
                                       "\";\": its prices are left out")
                            .arg(job.row));
        else
            job.price = PriceLine{job.model, prices[0], prices[1], prices[2]};
    }
    QByteArray photo;
    if (m_header.photo >= 0)
        takePhoto(job, job.cells.value(m_header.photo), photo);
    const QByteArray content = dataFileText(job.model, lines, photo);
    job.bytes = content.size();
    // Check mode turns back only here, after the cells, prices and photo were converted, so it
    // reports the same conversion problems as a real import.
    if (m_options.check) {
        job.messages.append(
            QStringLiteral("would %1 data/%2 (%3)")
                .arg(job.replacing ? QStringLiteral("replace") : QStringLiteral("write"),
                     job.fileName, quoted(screen(job.model))));
        return;
    }
    job.failure = files::replaceFile(m_dataDir + job.fileName, content, files::Durability::Scratch);
    job.written = !job.failure;
}

void Importer::print(const Job &job)
{
    for (const QString &message : job.messages)
        m_out(message);
    m_summary.problems += job.problems;
}

void Importer::stopAt(const QString &path, const files::Failure &failure)
{
    m_stopped = true;
    problem(
        QStringLiteral("cannot write %1 (%2): the import stops").arg(quoted(path), failure.reason));
}

void Importer::launchBatch()
{
    // m_running has to be empty and its thread joined by now: assigning to a std::thread that is
    // still joinable ends the program. That is why collectBatch comes before each launch.
    m_running = std::move(m_batch);
    m_batch.clear();
    m_batchBytes = 0;
    m_runningColumns = m_header.columns;
    const auto work = [this] {
        std::atomic<bool> failed = false;
        // An explicit thread count is used as given. Otherwise it is one per core up to 8, so 4
        // cores give 4 threads and 16 cores give 8.
        const int threads = m_options.threads > 0
                                ? m_options.threads
                                : std::min(QThread::idealThreadCount(), DataFileWriters);
        parallelFor(qsizetype(m_running.size()), threads, [&](qsizetype index) {
            Job &job = m_running[size_t(index)];
            // After a failed write no further job starts, but those already under way finish, so
            // rows after the failed one may still have been written.
            if (!job.work || failed.load())
                return;
            convert(job, m_runningColumns);
            if (job.failure)
                failed = true;
        });
    };
    // On one thread everything happens in order on the calling thread.
    if (m_options.threads == 1)
        work();
    else
        m_worker = std::thread(work);
}

// Waits for the running batch and books its results in row order on the calling thread, the only
// place where the summary learns of written files. With nothing running it does nothing.
void Importer::collectBatch()
{
    if (m_worker.joinable())
        m_worker.join();
    const files::Failure *failure = nullptr;
    QString failedPath;
    for (Job &job : m_running) {
        if (job.work && !job.written && !job.failure && !m_options.check)
            continue; // not started after a failure
        print(job);
        // Several writes can fail at about the same time. Each job's messages are printed, but
        // only the first failure in row order is named as the cause of the stop.
        if (job.failure && !failure) {
            failure = &*job.failure;
            failedPath = m_dataDir + job.fileName;
        }
        if (!job.work || job.failure)
            continue;
        if (job.written)
            m_summary.written.append(QStringLiteral("data/") + job.fileName);
        // Check mode reaches this too, so its counters tell what an import would do, while the
        // list of written files stays empty.
        ++(job.replacing ? m_summary.replaced : m_summary.imported);
        // Only rows that got past the failure test above hand on their prices, so Price.csv gets
        // no new prices for a phone whose data file could not be written.
        if (job.price) {
            m_prices.push_back(*job.price);
            m_priceRows.insert(job.model, job.row);
        }
    }
    if (failure)
        stopAt(failedPath, *failure);
    m_running.clear();
}

void Importer::writePrices()
{
    // A missing price list is created as soon as one phone was taken, even if no row has a price.
    // An existing one is left untouched when there are no new prices.
    const bool needed =
        !m_prices.empty() || (m_priceMissing && m_summary.imported + m_summary.replaced > 0);
    if (!needed)
        return;
    const MergedPrices merged = mergePrices(m_priceText, m_prices);
    for (const QByteArray &model : merged.shadowed)
        problem(QStringLiteral("row %1: an earlier line of the price list holds %2 as well: the "
                               "program shows that line's prices")
                    .arg(m_priceRows.value(model))
                    .arg(quoted(screen(model))));
    if (m_options.check) {
        m_out(QStringLiteral("would write Price.csv"));
        return;
    }
    if (const auto failure = files::replaceFile(m_priceFile, merged.text)) {
        stopAt(m_priceFile, *failure);
        return;
    }
    m_summary.written.append(QStringLiteral("Price.csv"));
}

// Two rounds are needed at the end: the batch still running is collected, then the last, partly
// filled one is launched and collected. That one may hold only left-out rows, whose messages still
// have to be printed.
void Importer::finish()
{
    collectBatch();
    if (!m_stopped) {
        launchBatch();
        collectBatch();
    }
    // After a stop the price list stays as it was, even if some data files were already written.
    if (!m_stopped)
        writePrices();
}

// With 10 rows, 9 imported and 1 skipped give 1, and 10 skipped give 2. A CSV with a header and no
// rows gives 0. Problems alone do not raise the code: a phone imported without its photo still
// counts as done.
int Importer::exitCode() const
{
    const int done = m_summary.imported + m_summary.replaced;
    if (m_fatal || (m_rows > 0 && done == 0))
        return 2;
    if (m_stopped)
        return done > 0 ? 1 : 2;
    return m_summary.skipped > 0 ? 1 : 0;
}

ImportSummary Importer::run()
{
    QFile csv(m_options.csv);
    const auto status = files::regularFileStatus(QFile::encodeName(m_options.csv));
    // The empty branch is deliberate: prepare has already reported its failure, and control goes
    // on to the closing lines of the report.
    if (!prepare()) {
    } else if (!status) {
        fatal(QStringLiteral("cannot read %1: no such regular file").arg(quoted(m_options.csv)));
    } else if (!csv.open(QIODevice::ReadOnly)) {
        fatal(QStringLiteral("cannot read %1 (%2)").arg(quoted(m_options.csv), csv.errorString()));
    } else {
        const DetectedEncoding detected = detectEncoding(csv);
        m_encoding = m_options.encoding.value_or(detected.encoding);
        // The UTF-8 byte-order mark is 3 bytes long and would otherwise become part of the first
        // column's name. It is skipped even when the options name another encoding.
        csv.seek(detected.byteOrderMark ? 3 : 0);
        const char separator =
            m_options.separator != 0 ? m_options.separator : detectSeparator(csv);
        CsvRecords records(csv, separator);
        if (readHeader(records)) {
            for (bool reading = true; reading && !m_stopped;) {
                switch (records.next()) {
                case CsvRecords::Status::Record:
                    takeRow(records.number(), records);
                    break;
                case CsvRecords::Status::TooLarge:
                    // Rows that could not be read whole count here because they never reach
                    // takeRow, which counts the others.
                    ++m_rows;
                    refuseRow(records.number(),
                              QStringLiteral("row %1: longer than 16 MB: the row is left out")
                                  .arg(records.number()));
                    break;
                case CsvRecords::Status::Unclosed:
                    ++m_rows;
                    refuseRow(records.number(),
                              QStringLiteral("row %1: a quoted field is not closed before the end "
                                             "of the file: the row is left out")
                                  .arg(records.number()));
                    break;
                case CsvRecords::Status::ReadError:
                    fatal(QStringLiteral("cannot read %1 (%2): the import stops")
                              .arg(quoted(m_options.csv), csv.errorString()));
                    m_stopped = true;
                    break;
                case CsvRecords::Status::End:
                    reading = false;
                    break;
                }
            }
            finish();
        }
    }
    if (m_stopped && !m_summary.written.isEmpty()) {
        m_out(QStringLiteral("written before the import stopped: %1 file(s)")
                  .arg(m_summary.written.size()));
        for (const QString &name : m_summary.written)
            m_out(QStringLiteral("  ") + name);
    }
    // Set after finish, when the counters are final. The summary line below is printed after an
    // early failure as well.
    m_summary.exitCode = exitCode();
    m_out(QStringLiteral("imported: %1, replaced: %2, skipped: %3, problems: %4")
              .arg(m_summary.imported)
              .arg(m_summary.replaced)
              .arg(m_summary.skipped)
              .arg(m_summary.problems));
    return m_summary;
}

} // namespace

ImportSummary importCatalogue(const ImportOptions &options,
                              const std::function<void(const QString &)> &out)
{
    // The importer is a temporary that lives until run returns, so its references to the arguments
    // stay valid throughout.
    return Importer(options, out).run();
}

} // namespace sheet
