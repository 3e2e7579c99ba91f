// Printing the whole model list of a generated catalogue, as a user scripts it and as the
// program does it:
//   - the whole kantelion-print run (start, catalogue load, every sheet, the PDF) against a
//     spreadsheet that turns the same table, as CSV without photos, into a PDF (soffice
//     --headless --convert-to pdf), when soffice is installed; the target is half its time;
//   - inside one process: loading, preparing and joining the sheets, writing the PDF, the
//     bytes the sheet store holds per sheet, and the peak resident memory;
//   - the preview opening a document of about 3,000 pages, against one 60 Hz frame;
//   - with --soak, print-all runs in a row in one process: every run must give the same pages
//     and text, and the resident memory after the last run must stay within 10 % of that after
//     the first.

#include "app/MAIN.h"
#include "bench/Measure.h"
#include "catalogue/udmData.h"
#include "listwindow/flist.h"
#include "printing/PrintActions.h"
#include "report/PdfWriter.h"
#include "report/PreviewSeam.h"
#include "report/preview/PageView.h"
#include "report/preview/PreviewWindow.h"
#include "toolkit/Error.h"
#include "toolkit/Guard.h"
#include "toolkit/Text.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using benchtime::median;
using benchtime::threadCpuMs;

double loadAverage()
{
    double load = 0;
    getloadavg(&load, 1);
    return load;
}

double residentMb()
{
    QFile status(u"/proc/self/statm"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = status.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096 / (1024 * 1024) : 0;
}

double peakResidentMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Seconds of one run of a program, or a negative number when it fails; cpuSeconds gets the
// processor time it took, which shows how much of the elapsed time went to other programs on a
// busy machine.
double runSeconds(const QString &program, const QStringList &arguments, double &cpuSeconds)
{
    const double cpuBefore = childrenCpuSeconds();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "bench_print: %s failed: %s\n", qPrintable(program),
                     process.readAllStandardOutput().constData());
        return -1;
    }
    cpuSeconds = childrenCpuSeconds() - cpuBefore;
    return double(timer.nsecsElapsed()) / 1e9;
}

// The table the spreadsheet gets: one line per phone with its model name and characteristic
// values, one column per characteristic, as UTF-8 CSV.
QByteArray csvOf(const GeneratedCatalogue &catalogue)
{
    QByteArray csv;
    for (const GeneratedPhone &phone : catalogue.phones) {
        QStringList cells;
        for (const QByteArray &line : phone.lines) {
            QString value = text::toScreen(line.mid(line.indexOf('=') + 1));
            value.replace(u'"', u"\"\""_s);
            cells.append(u'"' + value + u'"');
        }
        csv += cells.join(u',').toUtf8() + '\n';
    }
    return csv;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw AppError(u"cannot write "_s + path);
}

// Where print-all's joined document goes instead of the preview: kept, with the sheet store's
// size at that moment.
class Capture final : public report::PreviewSeam {
public:
    void showModal(report::PreparedDocument &shown) override
    {
        shownAt = double(timer.nsecsElapsed()) / 1e6;
        sheets = dmData->SheetCount;
        storeBytes = 0;
        largestSheet = 0;
        for (const auto &stream : dmData->SheetStreams) {
            storeBytes += stream->size();
            largestSheet = std::max(largestSheet, stream->size());
        }
        document = std::move(shown);
    }

    QElapsedTimer timer;
    double shownAt = 0;
    int sheets = 0;
    qint64 storeBytes = 0;
    qint64 largestSheet = 0;
    report::PreparedDocument document;
};

struct InProcessRun {
    double printMs = 0; // from the action to the preview
    double pdfMs = 0;
    double printCpuMs = 0; // the print action, its preview included
    double pdfCpuMs = 0;
    int sheets = 0;
    int pages = 0;
    double storeKbPerSheet = 0;
    double largestSheetKb = 0;
    QByteArray textDigest;
};

class Program {
public:
    explicit Program(const QString &appDir)
        : m_main(appDir + u"kantelion"_s)
        , m_data(m_main.AppDir(), false)
    {
        dmData = &m_data;
        QElapsedTimer timer;
        timer.start();
        m_data.DataModuleCreate();
        loadMs = double(timer.nsecsElapsed()) / 1e6;
        m_window = TMDIChild::Create<TfmList>(m_main);
        m_pdfFile = appDir + u"out-in-process.pdf"_s;
    }
    ~Program() { dmData = nullptr; }

    InProcessRun printAll()
    {
        m_joined.clear(); // the last run's document goes first, as the program's does
        auto owned = std::make_unique<Capture>();
        Capture *capture = owned.get();
        report::PreviewSeam *previous = report::setPreviewSeam(capture);
        capture->timer.start();
        const double cpuStart = threadCpuMs();
        acPrintAllExecute(*m_window);
        InProcessRun run;
        run.printMs = capture->shownAt;
        run.printCpuMs = threadCpuMs() - cpuStart;
        run.sheets = capture->sheets;
        run.pages = capture->document.pageCount();
        run.storeKbPerSheet = double(capture->storeBytes) / 1024 / std::max(1, capture->sheets);
        run.largestSheetKb = double(capture->largestSheet) / 1024;
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (const report::PreparedPage &page : capture->document.pages())
            digest.addData(QByteArrayView(reinterpret_cast<const char *>(page.text.constData()),
                                          page.text.size() * 2));
        run.textDigest = digest.result().toHex().left(16);
        QElapsedTimer timer;
        timer.start();
        const double pdfCpuStart = threadCpuMs();
        report::writePdf(capture->document, m_pdfFile);
        run.pdfMs = double(timer.nsecsElapsed()) / 1e6;
        run.pdfCpuMs = threadCpuMs() - pdfCpuStart;
        m_joined = std::move(capture->document);
        report::setPreviewSeam(previous);
        return run;
    }

    // Milliseconds from opening the preview on the last joined document, repeated to at least
    // pageCount pages, until its first screen is painted.
    double previewOpenMs(int pageCount, int &pages)
    {
        QByteArray saved;
        QBuffer out(&saved);
        out.open(QIODevice::WriteOnly);
        m_joined.save(out);
        report::PreparedDocument document;
        while (document.pageCount() < pageCount && !m_joined.isEmpty()) {
            QBuffer in(&saved);
            in.open(QIODevice::ReadOnly);
            document.append(in);
        }
        pages = document.pageCount();
        QElapsedTimer timer;
        timer.start();
        report::PreviewWindow window(document);
        window.show();
        window.pageView()->viewport()->repaint();
        return double(timer.nsecsElapsed()) / 1e6;
    }

    double loadMs = 0;

private:
    TMainForm m_main;
    TdmData m_data;
    TfmList *m_window = nullptr;
    QString m_pdfFile;
    report::PreparedDocument m_joined;
};

GeneratedCatalogue writeCatalogueInto(const QString &appDir, const SyntheticOptions &options)
{
    GeneratedCatalogue catalogue = makeSyntheticCatalogue(options);
    writeCatalogue(catalogueFiles(catalogue), appDir, ExistingFiles::Replace);
    return catalogue;
}

int bench(const QCommandLineParser &parser)
{
    const SyntheticOptions options = syntheticOptionsFrom(parser, {1000, 60, 8000, -1});
    const int runs = std::max(1, countOption(parser, u"runs"_s, 3));
    QTemporaryDir dir;
    const QString appDir = dir.path() + u'/';
    const GeneratedCatalogue catalogue = writeCatalogueInto(appDir, options);
    std::printf("catalogue: %d phones x %d characteristics, photos of about %d bytes\n",
                options.phones, options.params, options.photoBytes);

    std::vector<double> ours;
    std::vector<double> oursCpu;
    for (int i = 0; i < runs; ++i) {
        double cpu = 0;
        ours.push_back(runSeconds(QStringLiteral(KANTELION_PRINT_EXECUTABLE),
                                  {appDir, dir.filePath(u"out.pdf"_s), u"--all"_s}, cpu));
        oursCpu.push_back(cpu);
    }
    const double oursS = median(ours);
    std::printf("kantelion-print --all, whole run: %.2f s, processor %.2f s (load average %.1f)\n",
                oursS, median(oursCpu), loadAverage());

    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (parser.isSet(u"no-peer"_s) || soffice.isEmpty()) {
        std::printf("peer: not measured (soffice %s)\n",
                    soffice.isEmpty() ? "not installed" : "skipped");
    } else {
        const QString csv = dir.filePath(u"table.csv"_s);
        writeFile(csv, csvOf(catalogue));
        std::vector<double> peer;
        std::vector<double> peerCpu;
        for (int i = 0; i < runs; ++i) {
            double cpu = 0;
            peer.push_back(runSeconds(
                soffice,
                {u"--headless"_s, u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, dir.path(), csv},
                cpu));
            peerCpu.push_back(cpu);
        }
        const double peerS = median(peer);
        std::printf("peer, soffice --convert-to pdf of the same table as CSV: %.2f s, processor "
                    "%.2f s\n",
                    peerS, median(peerCpu));
        std::printf("ratio: %.2f, of processor times %.2f (target <= 0.5)\n", oursS / peerS,
                    median(oursCpu) / median(peerCpu));
    }

    Program program(appDir);
    const InProcessRun run = program.printAll();
    std::printf("in one process: load %.0f ms, print all to the preview %.0f ms (%.2f ms a "
                "sheet; processor %.0f ms), PDF %.0f ms (%.2f ms a sheet; processor %.0f ms)\n",
                program.loadMs, run.printMs, run.printMs / run.sheets, run.printCpuMs, run.pdfMs,
                run.pdfMs / run.sheets, run.pdfCpuMs);
    std::printf("sheets: %d, pages: %d; sheet store %.1f KB a sheet, largest %.1f KB "
                "(target <= 64)\n",
                run.sheets, run.pages, run.storeKbPerSheet, run.largestSheetKb);
    std::printf("peak resident memory: %.0f MB (load average %.1f)\n", peakResidentMb(),
                loadAverage());
    int pages = 0;
    const double openMs = program.previewOpenMs(3000, pages);
    std::printf("preview of %d pages open and painted: %.1f ms, %.2f of a 60 Hz frame (target "
                "<= 1)\n",
                pages, openMs, openMs / (1000.0 / 60));
    return 0;
}

int soak(const QCommandLineParser &parser)
{
    const SyntheticOptions options = syntheticOptionsFrom(parser, {20000, 60, 8000, -1});
    const int runs = std::max(2, countOption(parser, u"soak-runs"_s, 10));
    QTemporaryDir dir;
    const QString appDir = dir.path() + u'/';
    writeCatalogueInto(appDir, options);
    Program program(appDir);
    std::printf("soak: %d print-all runs over %d phones; load %.0f ms\n", runs, options.phones,
                program.loadMs);
    std::fflush(stdout);
    InProcessRun first;
    double firstMb = 0;
    bool same = true;
    double lastMb = 0;
    for (int i = 1; i <= runs; ++i) {
        const InProcessRun run = program.printAll();
        lastMb = residentMb();
        if (i == 1) {
            first = run;
            firstMb = lastMb;
        }
        same = same && run.pages == first.pages && run.textDigest == first.textDigest;
        std::printf("run %d: %d sheets, %d pages, text %s, print %.0f ms, PDF %.0f ms, "
                    "resident %.0f MB (load average %.1f)\n",
                    i, run.sheets, run.pages, run.textDigest.constData(), run.printMs, run.pdfMs,
                    lastMb, loadAverage());
    }
    const double growth = (lastMb - firstMb) / firstMb;
    std::printf("same pages and text in every run: %s; resident after the last run %+.1f %% of "
                "the first (target within 10 %%); peak %.0f MB\n",
                same ? "yes" : "NO", growth * 100, peakResidentMb());
    return same && growth <= 0.10 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addOptions({{u"phones"_s, u"phones"_s, u"N"_s},
                       {u"params"_s, u"characteristics per phone"_s, u"P"_s},
                       {u"photo-bytes"_s, u"photo size"_s, u"B"_s},
                       {u"price-lines"_s, u"price list lines"_s, u"L"_s},
                       {u"runs"_s, u"timed runs"_s, u"R"_s},
                       {u"soak-runs"_s, u"print-all runs of the soak"_s, u"K"_s},
                       {u"soak"_s, u"print-all again and again in one process"_s},
                       {u"no-peer"_s, u"leave the spreadsheet out"_s}});
    parser.process(application);
    try {
        return parser.isSet(u"soak"_s) ? soak(parser) : bench(parser);
    } catch (const AppError &e) {
        std::fprintf(stderr, "bench_print: %s\n", qPrintable(e.message()));
        return 1;
    }
}
