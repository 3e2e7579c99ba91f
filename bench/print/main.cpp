// Printing the whole model list of a generated catalogue, as a user scripts it and as the
// program does it:
//   - the whole kantelion-print run (start, catalogue load, every sheet, the PDF) against a
//     spreadsheet that turns the same table, as CSV without photos, into a PDF (soffice
//     --headless --convert-to pdf), when soffice is installed: told how to read the file
//     (separator, quote, UTF-8, from the first line) by the filter options that make it fastest
//     here, and, for reference, left to guess as a user's plain call does; the spreadsheet's
//     PDF must hold every row of the table (every model name in its text);
//   - inside one process: loading, preparing and joining the sheets, writing the PDF, the
//     bytes the sheet store holds per sheet, the resident memory before printing, with the
//     preview open over the document and after it closed, and the peak;
//   - the preview opening a document of about 3,000 pages, against one 60 Hz frame;
//   - with --chosen N[,N...], kantelion-print --chosen over lists of N names (the catalogue's
//     models again and again), against print-all of the catalogue per sheet: a list's handling
//     must stay linear, so a sheet of a long list costs no more than one of print-all (target
//     1.5 times at most; the exit code says whether the longest list met it);
//   - with --soak, print-all runs in a row in one process: every run must give the same pages
//     and text, and the resident memory after the last run must stay within 10 % of that after
//     the first.

#include "app/MAIN.h"
#include "bench/Measure.h"
#include "catalogue/datamodule/udmData.h"
#include "listwindow/flist.h"
#include "printing/PrintActions.h"
#include "report/PdfWriter.h"
#include "report/PreviewSeam.h"
#include "report/preview/PageView.h"
#include "report/preview/PreviewWindow.h"
#include "toolkit/Guard.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"
#include "tools/gencatalogue/SyntheticCatalogue.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>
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

// The peak since the last resetPeakResident (VmHWM).
double peakResidentMb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return 0;
}

// Starts the peak afresh from the present resident size: the generated catalogue the bench
// made and let go is not the program's.
void resetPeakResident()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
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
// busy machine, and output what it wrote to its standard output.
double runSeconds(const QString &program, const QStringList &arguments, double &cpuSeconds,
                  QByteArray *output = nullptr)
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
    if (output)
        *output = process.readAllStandardOutput();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The spreadsheet's filter options for this table: comma, double quote, UTF-8 (76), from the
// first line. Without them it spends most of its time guessing how to read the file.
const QString FairFilter = u"CSV:44,34,76,1"_s;

struct PeerRuns {
    double seconds = 0; // medians
    double cpuSeconds = 0;
    int pages = 0;
    bool allRows = false;
};

// The text of a PDF file, its pages parted by form feeds (pdftotext).
QString pdfText(const QString &pdf)
{
    QProcess process;
    process.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, pdf, u"-"_s});
    process.waitForFinished(-1);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The spreadsheet turning the CSV table into a PDF beside it.
struct Spreadsheet {
    QString soffice;
    QString csv;
    QString outDir;
    QStringList models; // the first cell of each row

    // With filter empty the spreadsheet guesses how to read the file.
    PeerRuns convert(const QString &filter, int runs) const
    {
        QStringList arguments{u"--headless"_s};
        if (!filter.isEmpty())
            arguments.append(u"--infilter="_s + filter);
        arguments.append({u"--convert-to"_s, u"pdf"_s, u"--outdir"_s, outDir, csv});
        std::vector<double> seconds;
        std::vector<double> cpu;
        for (int i = 0; i < runs; ++i) {
            double cpuSeconds = 0;
            seconds.push_back(runSeconds(soffice, arguments, cpuSeconds));
            cpu.push_back(cpuSeconds);
        }
        PeerRuns result{median(seconds), median(cpu), 0, true};
        const QString text =
            pdfText(QFileInfo(csv).path() + u'/' + QFileInfo(csv).completeBaseName() + u".pdf"_s);
        result.pages = int(text.count(u'\f'));
        for (const QString &model : models)
            result.allRows = result.allRows && text.contains(model);
        return result;
    }
};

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

// Where print-all's joined document goes: the preview opens over it and paints its first screen,
// the resident memory is taken, the document is written as PDF and its text digested, and the
// preview closes; the sheet store's size is noted too.
class Capture final : public report::PreviewSeam {
public:
    void showModal(report::PreparedDocument &shown) override
    {
        shownAt = double(timer.nsecsElapsed()) / 1e6;
        sheets = PrintState().SheetCount;
        for (const auto &stream : PrintState().SheetStreams) {
            storeBytes += stream->saved.size();
            largestSheet = std::max(largestSheet, stream->saved.size());
        }
        pages = shown.pageCount();
        {
            report::PreviewWindow window(shown);
            window.show();
            window.pageView()->viewport()->repaint();
            previewMb = residentMb();
        }
        QCryptographicHash digest(QCryptographicHash::Sha256);
        for (const report::PreparedPage &page : shown.pages())
            digest.addData(QByteArrayView(reinterpret_cast<const char *>(page.text.constData()),
                                          page.text.size() * 2));
        textDigest = digest.result().toHex().left(16);
        QElapsedTimer pdfTimer;
        pdfTimer.start();
        const double pdfCpuStart = threadCpuMs();
        report::writePdf(shown, pdfFile);
        pdfMs = double(pdfTimer.nsecsElapsed()) / 1e6;
        pdfCpuMs = threadCpuMs() - pdfCpuStart;
        peakMb = peakResidentMb();
        if (keepDocument)
            kept = std::move(shown);
    }

    QElapsedTimer timer;
    QString pdfFile;
    bool keepDocument = false;
    double shownAt = 0;
    int sheets = 0;
    int pages = 0;
    qint64 storeBytes = 0;
    qint64 largestSheet = 0;
    double previewMb = 0;
    double peakMb = 0;
    double pdfMs = 0;
    double pdfCpuMs = 0;
    QByteArray textDigest;
    report::PreparedDocument kept;
};

struct InProcessRun {
    double printMs = 0; // from the action to the preview
    double pdfMs = 0;
    double printCpuMs = 0; // the print action's thread until the preview
    double pdfCpuMs = 0;
    int sheets = 0;
    int pages = 0;
    double storeKbPerSheet = 0;
    double largestSheetKb = 0;
    double beforeMb = 0;  // resident before the action
    double previewMb = 0; // with the preview open over the document
    double afterMb = 0;   // once the preview has closed and the action returned
    double peakMb = 0;    // of the process, up to the end of the PDF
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

    // With keep, the joined document stays with the program for previewOpenMs (and the memory
    // figures count it).
    InProcessRun printAll(bool keep = false)
    {
        m_joined.clear();
        Capture capture;
        capture.pdfFile = m_pdfFile;
        capture.keepDocument = keep;
        report::PreviewSeam *previous = report::setPreviewSeam(&capture);
        InProcessRun run;
        run.beforeMb = residentMb();
        capture.timer.start();
        const double cpuStart = threadCpuMs();
        acPrintAllExecute(*m_window);
        run.printMs = capture.shownAt;
        run.printCpuMs = threadCpuMs() - cpuStart - capture.pdfCpuMs;
        run.afterMb = residentMb();
        report::setPreviewSeam(previous);
        run.previewMb = capture.previewMb;
        run.peakMb = capture.peakMb;
        run.sheets = capture.sheets;
        run.pages = capture.pages;
        run.storeKbPerSheet = double(capture.storeBytes) / 1024 / std::max(1, capture.sheets);
        run.largestSheetKb = double(capture.largestSheet) / 1024;
        run.textDigest = capture.textDigest;
        run.pdfMs = capture.pdfMs;
        run.pdfCpuMs = capture.pdfCpuMs;
        m_joined = std::move(capture.kept);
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

int sheetsFor(int phones)
{
    return (phones + PhonesPerSheet - 1) / PhonesPerSheet;
}

// The catalogue's model names, one a line in UTF-8, again and again until there are count.
QByteArray chosenList(const GeneratedCatalogue &catalogue, int count)
{
    QByteArray list;
    for (int i = 0; i < count; ++i) {
        const GeneratedPhone &phone = catalogue.phones[size_t(i) % catalogue.phones.size()];
        list += text::toScreen(phone.modelName).toUtf8() + '\n';
    }
    return list;
}

// Prints the lists of the given sizes; true when the longest one meets the target.
bool chosenLists(const QList<int> &sizes, const GeneratedCatalogue &catalogue,
                 const QTemporaryDir &dir, double allMsPerSheet)
{
    double ratio = 0;
    for (const int count : sizes) {
        const QString list = dir.filePath(u"chosen.txt"_s);
        writeFile(list, chosenList(catalogue, count));
        double cpu = 0;
        const double seconds = runSeconds(
            QStringLiteral(KANTELION_PRINT_EXECUTABLE),
            {dir.path() + u'/', dir.filePath(u"chosen.pdf"_s), u"--chosen"_s, list}, cpu);
        if (seconds < 0)
            return false;
        const double msPerSheet = seconds * 1000 / sheetsFor(count);
        ratio = msPerSheet / allMsPerSheet;
        std::printf("kantelion-print --chosen, %d names: %.2f s, processor %.2f s, %d sheets, "
                    "%.2f ms a sheet: %.2f of print-all's (target <= 1.5; load average %.1f)\n",
                    count, seconds, cpu, sheetsFor(count), msPerSheet, ratio, loadAverage());
    }
    return ratio <= 1.5;
}

QList<int> listSizes(const QCommandLineParser &parser)
{
    QList<int> sizes;
    for (const QString &size : parser.value(u"chosen"_s).split(u',', Qt::SkipEmptyParts))
        sizes.append(std::max(1, size.toInt()));
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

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
    GeneratedCatalogue catalogue = writeCatalogueInto(appDir, options);
    std::printf("catalogue: %d phones x %d characteristics, photos of about %d bytes\n",
                options.phones, options.params, options.photoBytes);

    std::vector<double> ours;
    std::vector<double> oursCpu;
    int ourPages = 0;
    for (int i = 0; i < runs; ++i) {
        double cpu = 0;
        QByteArray said;
        ours.push_back(runSeconds(QStringLiteral(KANTELION_PRINT_EXECUTABLE),
                                  {appDir, dir.filePath(u"out.pdf"_s), u"--all"_s}, cpu, &said));
        oursCpu.push_back(cpu);
        ourPages = said.mid(said.indexOf("pages: ") + 7).trimmed().toInt();
    }
    const double oursS = median(ours);
    std::printf("kantelion-print --all, whole run: %.2f s, processor %.2f s (load average %.1f)\n",
                oursS, median(oursCpu), loadAverage());
    const bool listsMet =
        chosenLists(listSizes(parser), catalogue, dir, oursS * 1000 / sheetsFor(options.phones));

    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (parser.isSet(u"no-peer"_s) || soffice.isEmpty()) {
        std::printf("peer: not measured (soffice %s)\n",
                    soffice.isEmpty() ? "not installed" : "skipped");
    } else {
        const QString csv = dir.filePath(u"table.csv"_s);
        writeFile(csv, csvOf(catalogue));
        QStringList models;
        for (const GeneratedPhone &phone : catalogue.phones)
            models.append(text::toScreen(phone.modelName));
        const Spreadsheet spreadsheet{soffice, csv, dir.path(), models};
        const QString filter =
            parser.value(u"peer-filter"_s).isEmpty() ? FairFilter : parser.value(u"peer-filter"_s);
        const PeerRuns fair = spreadsheet.convert(filter, runs);
        std::printf("peer, soffice --infilter=\"%s\" --convert-to pdf of the same table as "
                    "CSV: %.2f s, processor %.2f s; %d pages (ours %d), every row in its text: "
                    "%s\n",
                    qPrintable(filter), fair.seconds, fair.cpuSeconds, fair.pages, ourPages,
                    fair.allRows ? "yes" : "NO");
        std::printf("ratio to the fair peer: %.2f, of processor times %.2f (target <= 0.25)\n",
                    oursS / fair.seconds, median(oursCpu) / fair.cpuSeconds);
        if (!parser.isSet(u"no-guessing-peer"_s)) {
            const PeerRuns guessing = spreadsheet.convert({}, 1);
            std::printf("the old way, without filter options (one run): %.2f s, processor %.2f s; "
                        "%d pages, every row: %s; ratio %.2f, of processor times %.2f\n",
                        guessing.seconds, guessing.cpuSeconds, guessing.pages,
                        guessing.allRows ? "yes" : "NO", oursS / guessing.seconds,
                        median(oursCpu) / guessing.cpuSeconds);
        }
    }

    // The program's memory is measured without the generated catalogue beside it.
    catalogue = GeneratedCatalogue();
    malloc_trim(0);
    resetPeakResident();
    Program program(appDir);
    const InProcessRun run = program.printAll();
    std::printf("in one process: load %.0f ms, print all to the preview %.0f ms (%.2f ms a "
                "sheet; processor of its thread %.0f ms), PDF %.0f ms (%.2f ms a sheet; processor "
                "of its thread %.0f ms) (load average %.1f)\n",
                program.loadMs, run.printMs, run.printMs / run.sheets, run.printCpuMs, run.pdfMs,
                run.pdfMs / run.sheets, run.pdfCpuMs, loadAverage());
    std::printf("sheets: %d, pages: %d; sheet store (photos shared with the catalogue) %.1f KB a "
                "sheet, largest %.1f KB (target <= 64)\n",
                run.sheets, run.pages, run.storeKbPerSheet, run.largestSheetKb);
    std::printf("resident memory: %.0f MB before printing, %.0f MB with the preview open, %.0f MB "
                "after it closed (%+.1f %% of before); peak %.0f MB\n",
                run.beforeMb, run.previewMb, run.afterMb,
                (run.afterMb - run.beforeMb) / run.beforeMb * 100, run.peakMb);
    program.printAll(true);
    int pages = 0;
    const double openMs = program.previewOpenMs(3000, pages);
    std::printf("preview of %d pages open and painted: %.1f ms, %.2f of a 60 Hz frame (target "
                "<= 1)\n",
                pages, openMs, openMs / (1000.0 / 60));
    return listsMet ? 0 : 1;
}

int soak(const QCommandLineParser &parser)
{
    const SyntheticOptions options = syntheticOptionsFrom(parser, {20000, 60, 8000, -1});
    const int runs = std::max(2, countOption(parser, u"soak-runs"_s, 10));
    QTemporaryDir dir;
    const QString appDir = dir.path() + u'/';
    writeCatalogueInto(appDir, options);
    malloc_trim(0);
    resetPeakResident();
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
                       {u"no-peer"_s, u"leave the spreadsheet out"_s},
                       {u"no-guessing-peer"_s, u"leave out the spreadsheet without options"_s},
                       {u"peer-filter"_s, u"the spreadsheet's filter options"_s, u"F"_s},
                       {u"chosen"_s, u"sizes of the lists of names to print"_s, u"N,N"_s}});
    parser.process(application);
    try {
        return parser.isSet(u"soak"_s) ? soak(parser) : bench(parser);
    } catch (const AppError &e) {
        std::fprintf(stderr, "bench_print: %s\n", qPrintable(e.message()));
        return 1;
    }
}
