// The list window's work on a large catalogue, measured in the same run against floors of what
// it cannot avoid, or against a frame budget:
//   - building the model list with the filter off, against sorting the same names by the same
//     collation alone;
//   - one F3 step that walks every row to the last one, against a plain scan of the same names
//     for the same text;
//   - RebuildTable with the shown fields and chosen phones against half a 60 Hz frame, and the
//     first paint of that table (photos not yet decoded) against a quarter of a frame;
//   - opening the photo view and painting its first screen (photos not yet decoded), against
//     half a frame.
// Photos decode on the photo cache's threads. The table paints its photo row after the other
// cells, when they are mostly decoded; the photo view's painting thread decodes queued photos
// itself while it waits for others, so its processor time holds a part of the decoding, and the
// elapsed time of both depends on how busy the other cores are. The cores of the machine these
// figures come from differ in speed by up to half, so the spread between runs is wide.
// The main window is 1280 x 1024 with its list window maximized, as on a common desktop.

#include "app/MAIN.h"
#include "bench/Measure.h"
#include "catalogue/datamodule/udmData.h"
#include "listwindow/CheckList.h"
#include "listwindow/flist.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QApplication>
#include <QCheckBox>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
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

// The photos come back undecoded, as after loading.
void forgetDecodedPhotos(const TPhoneList &phones)
{
    for (const auto &phone : phones)
        phone->Photo->loadFromBytes(phone->Photo->bytes().toByteArray());
}

// The phones whose photos a grid shows now: those named in the visible cells of the row names
// of photoRow (the model names' row of the table) or of every visible cell (the photo view).
std::vector<const TPhone *> shownPhotos(const TStringGrid &grid, int namesRow)
{
    std::vector<const TPhone *> shown;
    for (int row = 0; row < grid.rowCount(); ++row) {
        for (int col = 0; col < grid.colCount(); ++col) {
            if (grid.cellRect(col, row).isEmpty())
                continue;
            const QByteArray name = grid.cell(col, namesRow ? 0 : row);
            if (const TPhone *phone =
                    namesRow ? (row == namesRow ? FindPhone(name, dmData->Phones) : nullptr)
                             : FindPhone(name, dmData->Phones))
                shown.push_back(phone);
        }
    }
    return shown;
}

// How much decoding a paint's photos one after the other on this thread alone takes.
void reportDecoding(int runs, const std::vector<const TPhone *> &shown, double paintMs)
{
    const double decodeMs = medianMs(
        runs,
        [&] {
            for (const TPhone *phone : shown)
                phone->Photo->loadFromBytes(phone->Photo->bytes().toByteArray());
        },
        [&] {
            for (const TPhone *phone : shown)
                phone->Photo->image();
        });
    std::printf("  its %zu photos decoded on one thread %7.2f ms (%.0f%% of it)\n", shown.size(),
                decodeMs, paintMs > 0 ? 100 * decodeMs / paintMs : 0.0);
}

struct Program {
    QTemporaryDir dir;
    std::unique_ptr<TdmData> data;
    std::unique_ptr<TMainForm> main;
    TfmList *window = nullptr;

    explicit Program(const SyntheticOptions &options)
    {
        const QString appDir = dir.path() + u'/';
        writeCatalogue(catalogueFiles(makeSyntheticCatalogue(options)), appDir,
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
    Program program(options);
    TfmList &window = *program.window;
    const TPhoneList &phones = program.data->Phones;
    std::printf("catalogue: %zu phones, %d characteristics each; %d fields in the field list\n",
                phones.size(), options.params, window.clb1->count());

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
    const Timing paintMs = measure(
        runs, [&] { forgetDecodedPhotos(phones); }, [&] { window.sgPhone->viewport()->repaint(); });
    report("first paint of the table", paintMs, "a quarter of a 60 Hz frame", FrameMs / 4, 1);
    reportDecoding(runs, shownPhotos(*window.sgPhone, 1), paintMs.ms);

    // The photo view, opened and painted.
    const Timing photoViewMs = measure(
        runs,
        [&] {
            if (!window.sgPhoneVid->isHidden())
                window.acVidChange->trigger();
            forgetDecodedPhotos(phones);
        },
        [&] {
            window.acVidChange->trigger();
            window.sgPhoneVid->viewport()->repaint();
        });
    std::printf("photo view: %d rows; view %dx%d\n", window.sgPhoneVid->rowCount(),
                window.sgPhoneVid->viewport()->width(), window.sgPhoneVid->viewport()->height());
    report("photo view opened and painted", photoViewMs, "half a 60 Hz frame", FrameMs / 2, 1);
    reportDecoding(runs, shownPhotos(*window.sgPhoneVid, 0), photoViewMs.ms);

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
