#include "tools/spreadsheet/Export.h"

#include "catalogue/Loader.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Text.h"
#include "tools/spreadsheet/Csv.h"
#include "tools/spreadsheet/Parallel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <array>
#include <atomic>
#include <optional>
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

// The field names of the phones in the order first met, without "Название" (the first column)
// and without lines that have no name.
QList<QByteArray> fieldNames(const TPhoneList &phones)
{
    const QByteArray model = text::cp("Название");
    QList<QByteArray> names;
    QSet<QByteArray> seen{text::upperLatin(model)};
    for (const auto &phone : phones) {
        for (const QByteArrayView line : phone->Params) {
            const qsizetype eq = line.indexOf('=');
            const QByteArray name =
                text::trimmedView(eq < 0 ? QByteArrayView() : line.first(eq)).toByteArray();
            if (name.isEmpty())
                continue;
            const QByteArray key = text::upperLatin(name);
            if (!seen.contains(key)) {
                seen.insert(key);
                names.append(name);
            }
        }
    }
    return names;
}

// Windows-1251 text appended as UTF-8, byte by byte through a table: the export converts every
// value of the catalogue.
void appendUtf8(QByteArray &out, QByteArrayView cp1251)
{
    static const std::array<QByteArray, 256> table = [] {
        std::array<QByteArray, 256> t;
        for (int b = 0; b < 256; ++b)
            t[size_t(b)] = text::toScreen(QByteArray(1, char(b))).toUtf8();
        return t;
    }();
    for (const char c : cp1251) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80)
            out += c;
        else
            out += table[b];
    }
}

QByteArray utf8(QByteArrayView cp1251)
{
    QByteArray out;
    out.reserve(cp1251.size() * 2);
    appendUtf8(out, cp1251);
    return out;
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
    bool writePhotos();
    QByteArray csvText(const QList<QByteArray> &names) const;
    int exitCode() const;

    const ExportOptions &m_options;
    const std::function<void(const QString &)> &m_out;
    ExportSummary m_summary;
    QString m_appDir;
    TPhoneList m_phones;
    bool m_loadFailed = false;
    bool m_stopped = false;
    QString m_photosDir;
    std::vector<QString> m_photoNames; // per phone; empty without a photo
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

bool Exporter::writePhotos()
{
    if (m_options.photos.isEmpty())
        return true;
    if (!QDir().mkpath(m_photosDir)) {
        problem(QStringLiteral("cannot make the photos folder %1").arg(quoted(m_photosDir)));
        m_stopped = true;
        return false;
    }
    std::vector<std::optional<files::Failure>> failures(m_phones.size());
    std::atomic<bool> failed = false;
    std::vector<char> written(m_phones.size(), 0);
    parallelFor(qsizetype(m_phones.size()), m_options.threads, [&](qsizetype i) {
        if (m_photoNames[size_t(i)].isEmpty() || failed.load())
            return;
        failures[size_t(i)] =
            files::replaceFile(m_photosDir + m_photoNames[size_t(i)],
                               m_phones[size_t(i)]->Photo->bytes(), files::Durability::Scratch);
        failed = failed || failures[size_t(i)].has_value();
        written[size_t(i)] = !failures[size_t(i)];
    });
    for (std::size_t i = 0; i < m_phones.size(); ++i) {
        if (written[i]) {
            m_summary.written.append(m_photosDir + m_photoNames[i]);
            ++m_summary.photos;
        }
    }
    for (std::size_t i = 0; i < m_phones.size(); ++i) {
        if (failures[i]) {
            problem(QStringLiteral("cannot write %1 (%2): the export stops")
                        .arg(quoted(m_photosDir + m_photoNames[i]), failures[i]->reason));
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

QByteArray Exporter::csvText(const QList<QByteArray> &names) const
{
    const QByteArray photoField = text::cp("Фото");
    QByteArray out("\xEF\xBB\xBF");
    appendField(out, text::cp("Название"));
    QHash<QByteArray, qsizetype> columns; // the upper-cased name of each field -> its column
    for (qsizetype c = 0; c < names.size(); ++c) {
        out += ';';
        appendField(out, names.at(c));
        columns.insert(text::upperLatin(names.at(c)), c);
    }
    out += "\r\n";
    const qsizetype photoColumn = columns.value(text::upperLatin(photoField), -1);
    const QDir csvFolder(QFileInfo(m_options.out).absolutePath());

    // Rows in pieces of phones, each piece on a thread of its own, joined in order.
    constexpr qsizetype PiecePhones = 256;
    const qsizetype count = qsizetype(m_phones.size());
    std::vector<QByteArray> pieces(size_t((count + PiecePhones - 1) / PiecePhones));
    parallelFor(qsizetype(pieces.size()), m_options.threads, [&](qsizetype piece) {
        QByteArray &text = pieces[size_t(piece)];
        std::vector<QByteArrayView> values(size_t(names.size()));
        for (qsizetype i = piece * PiecePhones; i < std::min(count, (piece + 1) * PiecePhones);
             ++i) {
            const TPhone &phone = *m_phones[size_t(i)];
            std::fill(values.begin(), values.end(), QByteArrayView());
            for (const QByteArrayView line : phone.Params) {
                const qsizetype eq = line.indexOf('=');
                if (eq < 0)
                    continue;
                const auto column = columns.constFind(
                    text::upperLatin(text::trimmedView(line.first(eq)).toByteArray()));
                if (column != columns.cend())
                    values[size_t(*column)] = text::trimmedView(line.sliced(eq + 1));
            }
            appendField(text, phone.ModelName);
            for (qsizetype c = 0; c < names.size(); ++c) {
                text += ';';
                if (c == photoColumn && !m_photoNames[size_t(i)].isEmpty())
                    text += quoteField(
                        csvFolder.relativeFilePath(m_photosDir + m_photoNames[size_t(i)]).toUtf8(),
                        ';');
                else
                    appendField(text, values[size_t(c)]);
            }
            text += "\r\n";
        }
    });
    for (const QByteArray &piece : pieces)
        out += piece;
    return out;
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
        if (writePhotos()) {
            const QByteArray csv = csvText(fieldNames(m_phones));
            if (const auto failure = files::replaceFile(m_options.out, csv)) {
                problem(QStringLiteral("cannot write %1 (%2): the export stops")
                            .arg(quoted(m_options.out), failure->reason));
                m_stopped = true;
            } else {
                m_summary.written.append(m_options.out);
                m_summary.exported = int(m_phones.size());
            }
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
