// Importing and exporting a catalogue, each against loading the catalogue it makes or reads on
// one thread, in the same run on the same generated catalogue.
//
//   bench_import [--phones N --params P --photo-bytes B --runs R --dir DIR --threads T
//                 --only import|export]
//
// The catalogue is generated and exported once with its photos; then each run exports it into
// a new folder, again over the files of the first export and once without photos, imports the CSV
// and the photos into an empty folder, and loads both catalogues on one thread. Every step runs in
// this process, on every core where it can (the loader's pool for the export's load, the tools'
// threads for their photos and data files), with every file it reads in the page cache: the load
// reads the files the import has just written, the import the CSV and photos the export has just
// written. A load is timed to the moment its phones are ready; freeing them afterwards is not
// counted. Beside them it times the plainest writing of the import's data files: the same bytes
// written to a temporary file and renamed into place, file after file on every core, a cost of what
// the import must leave behind that the load, reading, does not pay. DIR (default: the system's
// temporary folder) is where it all happens: a disk or a memory file system. --only leaves the
// other tool out, for profiling one.

#include "bench/Measure.h"
#include "catalogue/Loader.h"
#include "toolkit/text/Error.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"
#include "tools/spreadsheet/Export.h"
#include "tools/spreadsheet/Import.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

double best(std::vector<double> values)
{
    return *std::min_element(values.begin(), values.end());
}

// Loads the catalogue of appDir on the calling thread alone, as the floor of both tools; the
// phones are freed after the timing.
std::size_t timeLoad(const QString &appDir, benchtime::Samples &samples)
{
    TPhoneList phones;
    samples.measure(
        [&] { catalogue::loadPhones(appDir + u"data/"_s, appDir + u"Price.csv"_s, phones, 1); });
    return phones.size();
}

void ignore(const QString &) {}

// Writes every data file of from into to as the import does at the least: a temporary file
// beside it, written whole, closed and renamed, on every core.
void writePlainly(const QString &from, const QString &to)
{
    const QStringList names = QDir(from).entryList({u"*.txt"_s}, QDir::Files);
    std::vector<QByteArray> contents;
    for (const QString &name : names) {
        QFile file(from + name);
        file.open(QIODevice::ReadOnly);
        contents.push_back(file.readAll());
    }
    QDir().mkpath(to);
    std::atomic<qsizetype> next = 0;
    const auto work = [&] {
        for (qsizetype i = next++; i < names.size(); i = next++) {
            const QByteArray target = QFile::encodeName(to + names.at(i));
            const QByteArray temporary = target + ".tmp";
            const int fd =
                ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            const QByteArray &content = contents[size_t(i)];
            if (fd < 0 ||
                ::write(fd, content.constData(), size_t(content.size())) != content.size() ||
                ::close(fd) != 0 || ::rename(temporary.constData(), target.constData()) != 0)
                throw AppError(u"the plain write failed"_s);
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < QThread::idealThreadCount(); ++t)
        workers.emplace_back(work);
    work();
    for (std::thread &worker : workers)
        worker.join();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{u"phones"_s, u"Phones."_s, u"N"_s},
                       {u"params"_s, u"Characteristics per phone."_s, u"P"_s},
                       {u"photo-bytes"_s, u"Size of each photo."_s, u"B"_s},
                       {u"price-lines"_s, u"Lines of the price list."_s, u"L"_s},
                       {u"runs"_s, u"Timed runs."_s, u"R"_s},
                       {u"dir"_s, u"Folder to work in."_s, u"DIR"_s},
                       {u"threads"_s, u"The import's threads (0: one per core)."_s, u"T"_s},
                       {u"only"_s, u"Time one tool alone: import or export."_s, u"TOOL"_s}});
    parser.process(app);
    try {
        const SyntheticOptions options =
            syntheticOptionsFrom(parser, SyntheticOptions{5000, 60, 8000, -1});
        const int runs = std::max(1, countOption(parser, u"runs"_s, 5));
        const int threads = countOption(parser, u"threads"_s, 0);
        const QString base = parser.isSet(u"dir"_s) ? parser.value(u"dir"_s) : QDir::tempPath();
        QTemporaryDir dir(base + u"/bench_import-XXXXXX"_s);
        const QString original = dir.filePath(u"original/"_s);
        const QString sheetDir = dir.filePath(u"sheet/"_s);
        const QString csv = sheetDir + u"phones.csv"_s;
        const QString photos = sheetDir + u"photos"_s;
        writeCatalogue(catalogueFiles(makeSyntheticCatalogue(options)), original,
                       ExistingFiles::Replace);
        QDir().mkpath(sheetDir);
        if (sheet::exportCatalogue({original, csv, photos, 0}, ignore).exitCode != 0)
            throw AppError(u"the first export failed"_s);

        const QString only = parser.value(u"only"_s);
        const bool exports = only != u"import"_s;
        const bool imports = only != u"export"_s;
        benchtime::Samples exportNew, exportOver, exportBare, importTimes, loadOriginal,
            loadImported, plainWrite;
        std::size_t imported = 0;
        for (int run = 0; run < runs; ++run) {
            const QString target = dir.filePath(u"imported-%1/"_s.arg(run));
            const QString fresh = dir.filePath(u"export-%1/"_s.arg(run));
            QDir().mkpath(target);
            QDir().mkpath(fresh);
            malloc_trim(0);
            if (exports) {
                exportNew.measure([&] {
                    sheet::exportCatalogue(
                        {original, fresh + u"phones.csv"_s, fresh + u"photos"_s, 0}, ignore);
                });
                malloc_trim(0);
                exportOver.measure([&] {
                    sheet::exportCatalogue({original, csv, photos, 0}, ignore);
                });
                malloc_trim(0);
                exportBare.measure([&] {
                    sheet::exportCatalogue({original, fresh + u"bare.csv"_s, QString(), 0}, ignore);
                });
                malloc_trim(0);
            }
            if (imports) {
                importTimes.measure([&] {
                    sheet::ImportOptions import;
                    import.csv = csv;
                    import.appDir = target;
                    import.threads = threads;
                    if (sheet::importCatalogue(import, ignore).exitCode != 0)
                        throw AppError(u"the import failed"_s);
                });
                malloc_trim(0);
            }
            timeLoad(original, loadOriginal);
            malloc_trim(0);
            if (imports) {
                imported = timeLoad(target, loadImported);
                const QString plain = dir.filePath(u"plain-%1/"_s.arg(run));
                plainWrite.measure([&] { writePlainly(target + u"data/"_s, plain); });
                QDir(plain).removeRecursively();
            }
            QDir(fresh).removeRecursively();
            if (run > 0)
                QDir(dir.filePath(u"imported-%1"_s.arg(run - 1))).removeRecursively();
        }
        const auto line = [](const char *what, const benchtime::Samples &samples) {
            if (samples.wall.empty())
                return;
            std::printf("%-36s best %7.1f ms, median %7.1f ms; processor, median: this thread "
                        "%6.1f ms, all threads %6.1f ms\n",
                        what, best(samples.wall), benchtime::median(samples.wall),
                        benchtime::median(samples.cpu), benchtime::median(samples.processCpu));
        };
        const auto ratio = [](const char *what, const benchtime::Samples &tool,
                              const benchtime::Samples &load, const char *target) {
            if (tool.wall.empty())
                return;
            std::printf("%s: best %.2f, median %.2f (target %s)\n", what,
                        best(tool.wall) / best(load.wall),
                        benchtime::median(tool.wall) / benchtime::median(load.wall), target);
        };
        std::printf("%d phones, %d characteristics, photos of %d bytes; %zu phones imported, "
                    "%d runs; CSV %.1f MB\n",
                    options.phones, options.params, options.photoBytes, imported, runs,
                    double(QFileInfo(csv).size()) / (1024 * 1024));
        line("export into a new folder", exportNew);
        line("export over the last export", exportOver);
        line("export without photos", exportBare);
        line("load of the original (one thread)", loadOriginal);
        line("import", importTimes);
        line("load of the imported (one thread)", loadImported);
        line("plain write of its data files", plainWrite);
        ratio("export into a new folder / load", exportNew, loadOriginal, "<= 1");
        ratio("export over the last export / load", exportOver, loadOriginal, "<= 1");
        ratio("export without photos / load", exportBare, loadOriginal, "none");
        ratio("import / load", importTimes, loadImported, "<= 2");
        ratio("import / plain write", importTimes, plainWrite, "none");
        ratio("plain write / load", plainWrite, loadImported, "none");
        return 0;
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_import: %s\n", qPrintable(error.message()));
        return 1;
    }
}
