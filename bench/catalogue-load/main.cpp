// Loading the catalogue, measured against a floor taken in the same run on the same generated
// catalogue. The floor reads every byte of the data files and the price list into memory and
// decodes the photos' hexadecimal text; the load creates the data module as the program does.
// Memory is measured in child processes, one loading the catalogue and one loading an empty
// data folder, so that the generator's own memory does not count.

#include "catalogue/udmData.h"
#include "toolkit/Error.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

struct Memory {
    double peakMb = 0;
    double photoMb = 0;
    double textMb = 0;
};

double toMb(qint64 bytes)
{
    return double(bytes) / (1024 * 1024);
}

// The high-water mark of this process's resident memory. Unlike getrusage's figure it starts
// afresh in a child process, which inherits its parent's peak otherwise.
double peakResidentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QByteArray readAll(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(u"Cannot read %1"_s.arg(fileName));
    return file.readAll();
}

// Reads what loading has to read and decodes the photos; returns the bytes it ended with.
qint64 readFloor(const QString &appDir)
{
    const QByteArray photoKey = "Foto_1=";
    qint64 total = readAll(appDir + u"Price.csv"_s).size();
    const QDir data(appDir + u"data"_s);
    for (const QString &name : data.entryList({u"*.txt"_s}, QDir::Files, QDir::Name)) {
        const QByteArray bytes = readAll(data.filePath(name));
        total += bytes.size();
        const qsizetype start = bytes.indexOf(photoKey);
        if (start < 0)
            continue;
        const qsizetype from = start + photoKey.size();
        const qsizetype end = bytes.indexOf('\r', from);
        total += QByteArray::fromHex(bytes.mid(from, end < 0 ? -1 : end - from)).size();
    }
    return total;
}

std::unique_ptr<TdmData> loadCatalogue(const QString &appDir)
{
    auto module = std::make_unique<TdmData>(appDir, false);
    module->DataModuleCreate();
    return module;
}

template <class Work> double milliseconds(Work &&work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Child process: loads the catalogue of appDir and prints its peak memory and what it holds.
int reportMemory(const QString &appDir)
{
    const auto module = loadCatalogue(appDir);
    qint64 photos = 0;
    qint64 texts = 0;
    for (const auto &phone : module->Phones) {
        photos += phone->Photo ? phone->Photo->bytes().size() : 0;
        for (const QByteArray &line : phone->Params)
            texts += line.size();
    }
    std::printf("%f %f %f\n", peakResidentMb(), toMb(photos), toMb(texts));
    return 0;
}

Memory memoryOf(const QString &appDir)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {u"--memory-of"_s, appDir});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        throw AppError(u"Measuring memory failed: %1"_s.arg(
            QString::fromLocal8Bit(child.readAllStandardError())));
    const QList<QByteArray> fields = child.readAllStandardOutput().simplified().split(' ');
    if (fields.size() != 3)
        throw AppError(u"Measuring memory gave no figures"_s);
    return {fields[0].toDouble(), fields[1].toDouble(), fields[2].toDouble()};
}

// The catalogue's folder, and beside it one with the same price list and an empty data folder.
void generate(const SyntheticOptions &options, const QString &full, const QString &empty)
{
    const QList<CatalogueFile> files = catalogueFiles(makeSyntheticCatalogue(options));
    writeCatalogue(files, full, ExistingFiles::Replace);
    for (const CatalogueFile &file : files) {
        if (file.path == u"Price.csv"_s)
            writeCatalogue({file}, empty, ExistingFiles::Replace);
    }
    QDir().mkpath(empty + u"data"_s);
}

qint64 folderBytes(const QString &folder)
{
    qint64 total = 0;
    const QDir dir(folder);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Files))
        total += info.size();
    return total;
}

int bench(const QCommandLineParser &parser)
{
    const SyntheticOptions options = syntheticOptionsFrom(parser, {5000, 60, 8000, 5000});
    const int runs = std::max(1, countOption(parser, u"runs"_s, 5));

    QTemporaryDir dir;
    const QString full = dir.filePath(u"catalogue"_s) + u'/';
    const QString empty = dir.filePath(u"empty"_s) + u'/';
    generate(options, full, empty);
    std::printf("catalogue: %d phones, %d characteristics, photos of about %d bytes, %d price "
                "lines; data files %.1f MB\n",
                options.phones, options.params, options.photoBytes, options.priceLines,
                toMb(folderBytes(full + u"data"_s)));

    readFloor(full); // warms the file cache for both
    std::vector<double> floorTimes;
    std::vector<double> loadTimes;
    std::size_t phones = 0;
    for (int run = 0; run < runs; ++run) {
        floorTimes.push_back(milliseconds([&] { readFloor(full); }));
        std::unique_ptr<TdmData> module;
        loadTimes.push_back(milliseconds([&] { module = loadCatalogue(full); }));
        phones = module->Phones.size();
    }
    if (phones != std::size_t(options.phones))
        throw AppError(u"Loaded %1 phones of %2"_s.arg(phones).arg(options.phones));
    const double floorMs = median(floorTimes);
    const double loadMs = median(loadTimes);
    std::printf("floor: %.1f ms (median of %d)\n", floorMs, runs);
    std::printf("load: %.1f ms (median of %d)\n", loadMs, runs);

    const Memory loaded = memoryOf(full);
    const Memory bare = memoryOf(empty);
    const double held = loaded.photoMb + loaded.textMb;
    const double added = loaded.peakMb - bare.peakMb;
    std::printf("peak resident memory: %.1f MB loaded, %.1f MB with an empty data folder\n",
                loaded.peakMb, bare.peakMb);
    std::printf("memory added by loading: %.1f MB for %.1f MB held (photos %.1f MB, "
                "characteristics %.1f MB): %.2f times\n",
                added, held, loaded.photoMb, loaded.textMb, held > 0 ? added / held : 0.0);
    std::printf("ratio: %.2f\n", floorMs > 0 ? loadMs / floorMs : 0.0);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times loading a generated catalogue against reading it."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"phones"_s, u"Phones in the catalogue (5000)."_s, u"N"_s},
        {u"params"_s, u"Characteristics per phone (60)."_s, u"P"_s},
        {u"photo-bytes"_s, u"Approximate size of each photo (8000)."_s, u"B"_s},
        {u"price-lines"_s, u"Lines of the price list (5000)."_s, u"L"_s},
        {u"runs"_s, u"Timed runs of each, of which the median counts (5)."_s, u"R"_s},
        {u"memory-of"_s, u"Load the catalogue of the folder and report memory."_s, u"APPDIR"_s},
    });
    parser.process(app);
    try {
        if (parser.isSet(u"memory-of"_s))
            return reportMemory(parser.value(u"memory-of"_s));
        return bench(parser);
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_catalogue_load: %s\n", qPrintable(error.message()));
        return 1;
    }
}
