// Loading the catalogue, measured against a floor taken in the same run on the same generated
// catalogue. The floor reads every byte of the data files and the price list into one reused
// buffer and decodes the photos' hexadecimal text; the load creates the data module as the
// program does, once on one thread and once on the pool of one thread per core. Beside them it
// times putting as much fresh memory to use as loading adds, a cost of what the load keeps that
// the floor, keeping nothing, does not pay.
// Memory is measured in child processes, one loading the catalogue and one loading an empty
// data folder, so that the generator's own memory does not count.

#include "bench/Measure.h"
#include "catalogue/datamodule/udmData.h"
#include "toolkit/text/Error.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <string>
#include <strings.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using benchtime::Samples;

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

// The best and the median of a set of timings. On a machine shared with other work the best is
// the fairest figure: every disturbance only adds time.
struct Timing {
    double best = 0;
    double median = 0;
};

Timing timingOf(const std::vector<double> &values)
{
    return {*std::min_element(values.begin(), values.end()), benchtime::median(values)};
}

// The plainest code that does the unavoidable work of a load, in one reused buffer: every byte
// of the price list and of every ".txt" entry of the data folder read whole, and the hexadecimal
// text after each file's first "Foto_1=" decoded through a table into one reused photo buffer.
// No sorting, no parsing beyond finding the photo, nothing kept: it is what any loader has to pay
// at least. Returns a sum over the bytes it decoded, so that nothing of it can be left out.
class ReadFloor {
public:
    ReadFloor()
    {
        m_nibble.fill(0xff);
        for (int digit = 0; digit < 10; ++digit)
            m_nibble['0' + digit] = uchar(digit);
        for (int digit = 0; digit < 6; ++digit) {
            m_nibble['a' + digit] = uchar(10 + digit);
            m_nibble['A' + digit] = uchar(10 + digit);
        }
    }

    quint64 run(const QString &appDir)
    {
        const std::string dataDir = QFile::encodeName(appDir + u"data/"_s).toStdString();
        quint64 sum = readWhole(QFile::encodeName(appDir + u"Price.csv"_s).toStdString());
        DIR *dir = opendir(dataDir.c_str());
        if (!dir)
            throw AppError(u"Cannot list %1"_s.arg(appDir));
        std::string path;
        while (const dirent *entry = readdir(dir)) {
            const std::size_t length = std::strlen(entry->d_name);
            if (length < 4 || strcasecmp(entry->d_name + length - 4, ".txt") != 0)
                continue;
            path.assign(dataDir).append(entry->d_name, length);
            sum += readWhole(path);
            sum += decodePhoto();
        }
        closedir(dir);
        return sum;
    }

private:
    quint64 readWhole(const std::string &path)
    {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0)
            throw AppError(u"Cannot open %1"_s.arg(QFile::decodeName(path.c_str())));
        m_size = 0;
        for (;;) {
            if (m_size == m_buffer.size())
                m_buffer.resize(std::max<std::size_t>(1 << 16, 2 * m_buffer.size()));
            const ssize_t got = read(fd, m_buffer.data() + m_size, m_buffer.size() - m_size);
            if (got <= 0)
                break;
            m_size += std::size_t(got);
        }
        close(fd);
        return m_size;
    }

    quint64 decodePhoto()
    {
        static constexpr char key[] = "Foto_1=";
        const auto *found =
            static_cast<const uchar *>(memmem(m_buffer.data(), m_size, key, sizeof key - 1));
        if (!found)
            return 0;
        const uchar *in = found + sizeof key - 1;
        const uchar *end = reinterpret_cast<const uchar *>(m_buffer.data()) + m_size;
        if (m_photo.size() < m_size / 2)
            m_photo.resize(m_size / 2);
        uchar *out = m_photo.data();
        for (; end - in >= 2; in += 2) {
            const uchar high = m_nibble[in[0]];
            const uchar low = m_nibble[in[1]];
            if ((high | low) > 15)
                break;
            *out++ = uchar(high << 4 | low);
        }
        return quint64(out - m_photo.data()) + (out > m_photo.data() ? out[-1] : 0);
    }

    std::array<uchar, 256> m_nibble;
    std::vector<char> m_buffer;
    std::size_t m_size = 0;
    std::vector<uchar> m_photo;
};

// The time to put fresh memory of the given size to use: mapped, one byte written per page (the
// first touch of each page is what costs), unmapped. The load pays this for what it keeps; the
// floor, which reuses its buffers, does not. The loader keeps most of it in blocks it asks the
// system to back with huge pages, which cost far fewer first touches.
double freshMemoryMs(double megabytes, bool hugePages)
{
    const auto bytes = std::size_t(megabytes * 1024 * 1024);
    const long page = sysconf(_SC_PAGESIZE);
    QElapsedTimer timer;
    timer.start();
    void *memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0;
    if (hugePages)
        madvise(memory, bytes, MADV_HUGEPAGE);
    auto *bytesOf = static_cast<volatile char *>(memory);
    for (std::size_t offset = 0; offset < bytes; offset += std::size_t(page))
        bytesOf[offset] = 1;
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    munmap(memory, bytes);
    return ms;
}

// Threads as TdmData::LoadThreads takes them: 0 for one per core.
std::unique_ptr<TdmData> loadCatalogue(const QString &appDir, int threads = 0)
{
    auto module = std::make_unique<TdmData>(appDir, false);
    module->LoadThreads = threads;
    module->DataModuleCreate();
    return module;
}

// Child process: loads the catalogue of appDir and prints its peak memory and what it holds.
int reportMemory(const QString &appDir)
{
    const auto module = loadCatalogue(appDir);
    qint64 photos = 0;
    qint64 texts = 0;
    for (const auto &phone : module->Phones) {
        photos += phone->Photo ? phone->Photo->bytes().size() : 0;
        for (const QByteArrayView line : phone->Params)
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

    ReadFloor floor;
    floor.run(full); // warms the file cache for all of them
    // The generator's freed memory would serve the first load without a page fault; the program
    // loads into fresh memory, and so does every timed load here.
    malloc_trim(0);
    Samples floorRuns;
    Samples oneThreadRuns;
    Samples poolRuns;
    for (int run = 0; run < runs; ++run) {
        floorRuns.measure([&] { floor.run(full); });
        for (const int threads : {1, 0}) {
            std::unique_ptr<TdmData> module;
            (threads == 1 ? oneThreadRuns : poolRuns).measure([&] {
                module = loadCatalogue(full, threads);
            });
            if (module->Phones.size() != std::size_t(options.phones))
                throw AppError(
                    u"Loaded %1 phones of %2"_s.arg(module->Phones.size()).arg(options.phones));
            module.reset();
            // The program loads into a fresh heap. Freeing a catalogue leaves hundreds of
            // thousands of small free blocks that malloc gathers at its next large request,
            // which would land inside the next timing; gathered here, it stays outside.
            malloc_trim(0);
        }
    }
    const Timing floorMs = timingOf(floorRuns.wall);
    const Timing floorCpuMs = timingOf(floorRuns.cpu);
    const Timing oneThreadMs = timingOf(oneThreadRuns.wall);
    const Timing oneThreadCpuMs = timingOf(oneThreadRuns.cpu);
    const Timing poolMs = timingOf(poolRuns.wall);
    const auto print = [runs](const char *what, Timing timing) {
        std::printf("%s: %.1f ms best, %.1f ms median of %d\n", what, timing.best, timing.median,
                    runs);
    };
    print("floor", floorMs);
    print("floor, processor time", floorCpuMs);
    print("load on one thread", oneThreadMs);
    print("load on one thread, processor time", oneThreadCpuMs);
    std::printf("pool of %d threads\n", QThread::idealThreadCount());
    print("load on the pool", poolMs);

    const Memory loaded = memoryOf(full);
    const Memory bare = memoryOf(empty);
    const double held = loaded.photoMb + loaded.textMb;
    const double added = loaded.peakMb - bare.peakMb;
    std::printf("peak resident memory: %.1f MB loaded, %.1f MB with an empty data folder\n",
                loaded.peakMb, bare.peakMb);
    std::printf("memory added by loading: %.1f MB for %.1f MB held (photos %.1f MB, "
                "characteristics %.1f MB): %.2f times\n",
                added, held, loaded.photoMb, loaded.textMb, held > 0 ? added / held : 0.0);
    for (const bool hugePages : {false, true}) {
        std::vector<double> fresh;
        fresh.reserve(size_t(runs));
        for (int run = 0; run < runs; ++run)
            fresh.push_back(freshMemoryMs(added, hugePages));
        const Timing freshMs = timingOf(fresh);
        std::printf("fresh memory in %s: putting %.1f MB to use takes %.1f ms best, %.1f ms "
                    "median: %.2f of the floor\n",
                    hugePages ? "huge pages" : "4 KB pages", added, freshMs.best, freshMs.median,
                    floorMs.best > 0 ? freshMs.best / floorMs.best : 0.0);
    }
    const auto ratio = [](Timing load, Timing base) {
        return base.best > 0 ? load.best / base.best : 0.0;
    };
    std::printf("ratio on one thread: %.2f; in processor time %.2f (best against best); %.2f "
                "median against median\n",
                ratio(oneThreadMs, floorMs), ratio(oneThreadCpuMs, floorCpuMs),
                floorMs.median > 0 ? oneThreadMs.median / floorMs.median : 0.0);
    std::printf("ratio on the pool: %.2f (best against best)\n", ratio(poolMs, floorMs));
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
        {u"runs"_s, u"Timed runs of each (5)."_s, u"R"_s},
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
