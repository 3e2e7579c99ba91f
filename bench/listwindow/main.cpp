// The list window's work on a large catalogue, measured in the same run against floors of what
// it cannot avoid, or against a frame budget:
//   - building the model list with the filter off, against sorting the same names by the same
//     collation alone;
//   - one F3 step that walks every row to the last one, against a plain scan of the same names
//     for the same text;
//   - RebuildTable with the shown fields and chosen phones against half a 60 Hz frame, and the
//     first paint of that table (photos not yet decoded) against a quarter of a frame;
//   - opening the photo view and painting its first screen (photos not yet decoded), against
//     half a frame;
//   - for both, the time until every photo in view is drawn (a paint leaves out the photos still
//     decoding and their cells are painted again once they are decoded), against 100 ms;
//   - scrolling the whole photo view a screen at a time: each step's paint against a frame, and
//     the photo cache's peak of held and decoding bytes against its bound, with the process's
//     own peak memory beside it;
//   - decoding a photo to the photo view's room against decoding it whole.
// Photos decode on the photo cache's threads at the size drawn, and the elapsed time until they
// are drawn depends on how busy the other cores are. The cores of the machine these figures come
// from differ in speed by up to half, so the spread between runs is wide. --photo-size makes
// photos of that size with noise tuned to about --photo-bytes, a few dozen different ones.
// The main window is 1280 x 1024 with its list window maximized, as on a common desktop.

#include "app/MAIN.h"
#include "bench/Measure.h"
#include "catalogue/PhotoCache.h"
#include "catalogue/udmData.h"
#include "listwindow/CheckList.h"
#include "listwindow/PhotoFit.h"
#include "listwindow/flist.h"
#include "toolkit/Error.h"
#include "toolkit/Text.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numeric>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using benchtime::measure;
using benchtime::Timing;

constexpr double FrameMs = 1000.0 / 60;

template <class Prepare, class Work> double medianMs(int runs, Prepare &&prepare, Work &&work)
{
    return measure(runs, prepare, work).ms;
}

void report(const char *what, const Timing &time, const char *against, double limitMs,
            double factor)
{
    const double ratio = limitMs > 0 ? time.ms / limitMs : 0;
    std::printf("%-36s %7.2f ms (cpu %6.2f)   %-26s %6.2f ms   ratio %4.2f (at most %.2f)%s\n",
                what, time.ms, time.cpuMs, against, limitMs, ratio, factor,
                ratio <= factor ? "" : "   OVER");
}

// The photos come back undecoded, as after loading: nothing decoding, nothing held.
void forgetDecodedPhotos()
{
    PhotoCache &cache = PhotoCache::instance();
    cache.waitForPrefetch();
    const qint64 capacity = cache.capacity();
    cache.setCapacity(0);
    cache.setCapacity(capacity);
}

// Runs the event loop until every photo in view that a paint left out for its decoding has been
// drawn (or two seconds have passed); the milliseconds since timer started.
double untilPhotosDrawn(const TfmList &window, const QElapsedTimer &timer)
{
    while (window.PhotosPending() && timer.elapsed() < 2000)
        QApplication::processEvents(QEventLoop::AllEvents, 1);
    return double(timer.nsecsElapsed()) / 1e6;
}

// A paint and the time until every photo it shows is drawn, over runs.
struct PaintTimes {
    Timing paint;
    double drawnMs = 0;    // the median
    double drawnMaxMs = 0; // the slowest run
};

template <class Prepare, class Paint>
PaintTimes measurePaint(const TfmList &window, int runs, Prepare &&prepare, Paint &&paint)
{
    benchtime::Samples samples;
    std::vector<double> drawn;
    for (int run = 0; run < runs; ++run) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        samples.measure(paint);
        drawn.push_back(untilPhotosDrawn(window, timer));
    }
    return {{benchtime::median(samples.wall), benchtime::median(samples.cpu)},
            benchtime::median(drawn),
            *std::max_element(drawn.begin(), drawn.end())};
}

void reportDrawn(const PaintTimes &times)
{
    std::printf("  every photo in view drawn after %7.2f ms (slowest run %.2f ms)   at most "
                "100 ms%s\n",
                times.drawnMs, times.drawnMaxMs, times.drawnMaxMs <= 100 ? "" : "   OVER");
}

// The process's resident memory in bytes, now (VmRSS) or at its peak (VmHWM).
qint64 residentBytes(const char *field)
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)))
                       .trimmed()
                       .split(' ')
                       .value(0)
                       .toLongLong() *
                   1024;
    }
    return 0;
}

// How far the process's resident memory rises at its peak above where it is when this is made.
class PeakMemory {
public:
    PeakMemory()
        : m_start(residentBytes("VmRSS:"))
    {
        QFile clear(u"/proc/self/clear_refs"_s);
        // "5" sets the peak back to the resident size of now.
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }
    qint64 rise() const { return residentBytes("VmHWM:") - m_start; }

private:
    qint64 m_start;
};

void reportCacheMemory(const char *what)
{
    const PhotoCache &cache = PhotoCache::instance();
    const double mb = 1 << 20;
    std::printf("  %s: photo cache at most %.1f MB held and decoding (bound %.0f MB)%s\n", what,
                double(cache.peakBytes()) / mb, double(cache.capacity()) / mb,
                cache.peakBytes() <= cache.capacity() ? "" : "   OVER");
}

// Decoding the photos to the photo view's room against decoding them whole, the two one after
// the other for each photo, so that both meet the same load. Decoding is work of one thread
// alone, so its processor time gives the ratio; a crowded machine stretches the elapsed time.
void reportRoomDecoding(int runs, const TPhoneList &phones)
{
    std::vector<const TJpegPhoto *> photos;
    for (size_t i = 0; i < phones.size() && photos.size() < 64; ++i) {
        if (!phones[i]->Photo->isEmpty())
            photos.push_back(phones[i]->Photo.get());
    }
    if (photos.empty())
        return;
    const QRect room(0, 0, 84, 118);
    benchtime::Samples whole, scaled;
    for (int run = 0; run < runs; ++run) {
        for (const TJpegPhoto *photo : photos) {
            const QSize drawn = photofit::drawnRect(photo->size(), room).size();
            whole.measure([&] { decodeJpeg(photo->bytes(), photo->decodesForSpeed()); });
            scaled.measure([&] { decodeJpeg(photo->bytes(), photo->decodesForSpeed(), drawn); });
        }
    }
    const double wholeCpu = benchtime::median(whole.cpu);
    const double scaledCpu = benchtime::median(scaled.cpu);
    const QSize size = photos.front()->size();
    std::printf("decoding one %dx%d photo (processor time, median): whole %.3f ms, to the photo "
                "view's room %.3f ms (elapsed %.3f and %.3f ms)   ratio %4.2f (at most 0.60)%s\n",
                size.width(), size.height(), wholeCpu, scaledCpu, benchtime::median(whole.wall),
                benchtime::median(scaled.wall), scaledCpu / wholeCpu,
                scaledCpu <= 0.6 * wholeCpu ? "" : "   OVER");
}

struct Program {
    QTemporaryDir dir;
    std::unique_ptr<TdmData> data;
    std::unique_ptr<TMainForm> main;
    TfmList *window = nullptr;

    Program(const SyntheticOptions &options, QSize photoSize)
    {
        const QString appDir = dir.path() + u'/';
        writeCatalogue(catalogueFiles(makeSyntheticCatalogue(options, photoSize)), appDir,
                       ExistingFiles::Replace);
        data = std::make_unique<TdmData>(appDir, false);
        dmData = data.get();
        data->DataModuleCreate();
        main = std::make_unique<TMainForm>(appDir + u"kantelion"_s);
        main->resize(1280, 1024);
        main->show();
        QApplication::processEvents();
        window = qobject_cast<TfmList *>(main->MdiArea()->subWindowList().value(0)->widget());
        if (!window)
            throw AppError(u"No list window opened"_s);
        QApplication::processEvents();
    }
    ~Program()
    {
        main.reset();
        data.reset();
    }
};

int bench(const QCommandLineParser &parser)
{
    const SyntheticOptions options = syntheticOptionsFrom(parser, {10'000, 80, 8000, -1});
    const int runs = std::max(1, countOption(parser, u"runs"_s, 15));
    const int shownFields = countOption(parser, u"fields"_s, 80);
    const int chosenCount = countOption(parser, u"chosen"_s, 20);
    Program program(options, photoSizeFrom(parser));
    TfmList &window = *program.window;
    const TPhoneList &phones = program.data->Phones;
    qint64 photoBytes = 0;
    for (const auto &phone : phones)
        photoBytes += phone->Photo->bytes().size();
    const QSize photoSize = phones.empty() ? QSize() : phones.front()->Photo->size();
    std::printf("catalogue: %zu phones, %d characteristics each; %d fields in the field list; "
                "photos %dx%d of %.1f KB on average\n",
                phones.size(), options.params, window.clb1->count(), photoSize.width(),
                photoSize.height(),
                phones.empty() ? 0.0 : double(photoBytes) / double(phones.size()) / 1024);

    // Building the model list against sorting its names.
    QList<QByteArray> names;
    for (const auto &phone : phones)
        names.append(phone->ModelName);
    const double sortMs = medianMs(
        runs, [] {},
        [&] {
            std::vector<QCollatorSortKey> keys;
            keys.reserve(size_t(names.size()));
            for (const QByteArray &name : names)
                keys.push_back(text::collationKey(name));
            std::vector<qsizetype> order(size_t(names.size()));
            std::iota(order.begin(), order.end(), 0);
            std::sort(order.begin(), order.end(),
                      [&keys](qsizetype a, qsizetype b) { return keys[a].compare(keys[b]) < 0; });
        });
    const Timing buildMs = measure(
        runs, [] {}, [&] { window.RebuildModelList(); });
    report("model list build (filter off)", buildMs, "sorting the names", sortMs, 2);

    // One F3 step through every row, against a plain scan of the same names.
    const int last = window.sgList->rowCount() - 1;
    const QByteArray wanted = window.sgList->cell(1, last);
    const QByteArray raised = text::upperLatin(wanted);
    QList<QByteArray> listed;
    for (int row = 1; row <= last; ++row)
        listed.append(window.sgList->cell(1, row));
    int matches = 0;
    const double scanMs = medianMs(
        runs, [&] { matches = 0; },
        [&] {
            for (const QByteArray &name : listed)
                matches += text::upperLatin(name).contains(raised) ? 1 : 0;
        });
    if (matches != 1)
        std::printf("(the searched text \"%s\" is in %d rows)\n", wanted.constData(), matches);
    window.edFind->setText(text::toScreen(wanted));
    const Timing findMs = measure(
        runs, [&] { window.sgList->setRow(1); }, [&] { window.acFind->trigger(); });
    if (window.sgList->row() != last)
        throw AppError(u"F3 did not reach the last row"_s);
    report("one F3 step through all rows", findMs, "a plain scan of the names", scanMs, 3);

    // The comparison table with the shown fields and the chosen phones, the first model
    // current.
    window.sgList->setRow(1);
    window.CheckBox1->setChecked(true);
    for (int i = 0; i < window.clb1->count(); ++i)
        window.clb1->setChecked(i, i < shownFields);
    QList<QByteArray> chosen;
    for (int i = 0; i < chosenCount; ++i)
        chosen.append(phones[size_t(i) * phones.size() / std::max(1, chosenCount)]->ModelName);
    window.RebuildTable();
    window.AddChosenModels(chosen.join('\r'));
    const Timing tableMs = measure(
        runs, [] {}, [&] { window.RebuildTable(); });
    std::printf("table: %d rows, %d columns; view %dx%d\n", window.sgPhone->rowCount(),
                window.sgPhone->colCount(), window.sgPhone->viewport()->width(),
                window.sgPhone->viewport()->height());
    report("RebuildTable", tableMs, "half a 60 Hz frame", FrameMs / 2, 1);
    const PeakMemory photoMemory;
    const PaintTimes paint = measurePaint(
        window, runs, [] { forgetDecodedPhotos(); },
        [&] { window.sgPhone->viewport()->repaint(); });
    report("first paint of the table", paint.paint, "a quarter of a 60 Hz frame", FrameMs / 4, 1);
    reportDrawn(paint);

    // The photo view, opened and painted.
    PhotoCache::instance().resetPeak();
    const PaintTimes photoView = measurePaint(
        window, runs,
        [&] {
            if (!window.sgPhoneVid->isHidden())
                window.acVidChange->trigger();
            forgetDecodedPhotos();
        },
        [&] {
            window.acVidChange->trigger();
            window.sgPhoneVid->viewport()->repaint();
        });
    std::printf("photo view: %d rows; view %dx%d\n", window.sgPhoneVid->rowCount(),
                window.sgPhoneVid->viewport()->width(), window.sgPhoneVid->viewport()->height());
    report("photo view opened and painted", photoView.paint, "half a 60 Hz frame", FrameMs / 2, 1);
    reportDrawn(photoView);
    reportCacheMemory("opening it");

    // Scrolling the whole photo view a screen at a time, each screen drawn before the next.
    TStringGrid &view = *window.sgPhoneVid;
    forgetDecodedPhotos();
    PhotoCache::instance().resetPeak();
    benchtime::Samples steps;
    double slowestDrawn = 0;
    for (int top = 0; top < view.rowCount(); top += std::max(1, view.visibleRowCount())) {
        QElapsedTimer timer;
        timer.start();
        steps.measure([&] {
            view.setTopRow(top);
            view.viewport()->repaint();
        });
        slowestDrawn = std::max(slowestDrawn, untilPhotosDrawn(window, timer));
    }
    const double slowestStep = *std::max_element(steps.wall.begin(), steps.wall.end());
    const double slowestStepCpu = *std::max_element(steps.cpu.begin(), steps.cpu.end());
    std::printf("scrolling the photo view: %zu screens, each painted in %.2f ms (median; cpu "
                "%.2f), the slowest %.2f ms (cpu %.2f)   at most %.2f ms%s; every photo drawn "
                "within %.2f ms\n",
                steps.wall.size(), benchtime::median(steps.wall), benchtime::median(steps.cpu),
                slowestStep, slowestStepCpu, FrameMs, slowestStep <= FrameMs ? "" : "   OVER",
                slowestDrawn);
    reportCacheMemory("scrolling");
    std::printf("the process's memory at its peak while the photos were drawn: %.1f MB above the "
                "loaded catalogue\n",
                double(photoMemory.rise()) / (1 << 20));
    reportRoomDecoding(runs, phones);

    // For the record, no target: a new window, whose first build makes the collation keys and
    // reads the field catalogue.
    const double openMs = medianMs(
        std::min(runs, 3), [] {}, [&] { TMDIChild::Create<TfmList>(*program.main); });
    std::printf("%-36s %7.2f ms\n", "opening another list window", openMs);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the list window on a generated catalogue."_s);
    parser.addHelpOption();
    parser.addOptions({
        {u"phones"_s, u"Phones in the catalogue (10000)."_s, u"N"_s},
        {u"params"_s, u"Characteristics per phone (80)."_s, u"P"_s},
        {u"photo-bytes"_s, u"Approximate size of each photo (8000)."_s, u"B"_s},
        {u"photo-size"_s, u"Size of each photo, as 800x800 (the size that gives B bytes)."_s,
         u"WxH"_s},
        {u"price-lines"_s, u"Lines of the price list (one per phone)."_s, u"L"_s},
        {u"fields"_s, u"Fields the table shows (80)."_s, u"F"_s},
        {u"chosen"_s, u"Chosen phones in the table (20)."_s, u"C"_s},
        {u"runs"_s, u"Timed runs of each, of which the median counts (15)."_s, u"R"_s},
    });
    parser.process(app);
    try {
        return bench(parser);
    } catch (const AppError &error) {
        std::fprintf(stderr, "bench_listwindow: %s\n", qPrintable(error.message()));
        return 1;
    }
}
