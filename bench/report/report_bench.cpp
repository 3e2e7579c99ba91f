// Prepares comparison sheets one after the other, saves each to a stream, appends all streams
// into one document and writes it as PDF; prints the median time per sheet of each stage next
// to a floor measured in the same run: painting the same boxes and texts straight onto a
// page-sized image.
//
//   report_bench [--sheets N] [--pdf FILE] [--stream FILE] [--preview]
//
// --stream keeps the first sheet's prepared pages, saved, in FILE (a seed for fuzzing).

#include "SheetData.h"

#include "bench/Measure.h"

#include "report/PdfWriter.h"
#include "report/preview/PreviewWindow.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

using benchtime::median;
using namespace report;

namespace {

// At six phones a sheet this makes 1,002 phones.
constexpr int DefaultSheets = 167;
constexpr qreal ScreenDpi = 96;

struct Options {
    int sheets = DefaultSheets;
    QString pdf;
    QString stream;
    bool preview = false;
};

// An option that takes a value counts only if another argument follows, so a trailing --pdf is
// passed over, as are unknown arguments. A sheet count that is not a number reads as 0 and is
// raised to 1, so there is at least one sheet to measure.
Options parseOptions(const QStringList &arguments)
{
    Options options;
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == u"--sheets" && i + 1 < arguments.size())
            options.sheets = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == u"--pdf" && i + 1 < arguments.size())
            options.pdf = arguments[++i];
        else if (arguments[i] == u"--stream" && i + 1 < arguments.size())
            options.stream = arguments[++i];
        else if (arguments[i] == u"--preview")
            options.preview = true;
    }
    return options;
}

double sum(const std::vector<double> &values)
{
    double total = 0;
    for (double v : values)
        total += v;
    return total;
}

// Adds the bytes in use inside the malloc arenas to those in blocks that malloc maps on their own.
// Large buffers, such as those of images, can be of the second kind and would be missed by the
// first figure alone.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Runs the work once and returns wall-clock time; 2,500,000 ns gives 2.5.
double millisecondsOf(const auto &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The floor: the prepared boxes, images and texts painted with plain QPainter calls onto an
// image of the page at screen resolution, without any layout.
void paintStraight(const PreparedDocument &document, QImage &canvas)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(8);
    QFont bold = font;
    bold.setBold(true);
    for (const PreparedPage &page : document.pages()) {
        // One canvas serves all pages, so the page before is wiped first. The wiping is part of
        // the floor's time.
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        // Boxes and baselines are in points; the scale turns them into screen pixels, and the
        // font's pixel size is scaled along with them.
        painter.scale(ScreenDpi / PointsPerInch, ScreenDpi / PointsPerInch);
        painter.setPen(QPen(Qt::black, unitsToPointsX(1)));
        for (const ImageBox &image : page.images)
            painter.drawImage(image.rect, image.image);
        for (const TextBox &box : page.boxes) {
            painter.drawRect(box.rect);
            painter.setFont(document.styles()[box.style].font.bold ? bold : font);
            for (int i = box.firstLine; i < box.firstLine + box.lineCount; ++i)
                painter.drawText(page.lines[i].baseline, page.lineText(page.lines[i]).toString());
        }
    }
}

// Counts an image once for each box that shows it, even if boxes share the same pixels. A photo of
// 100 x 130 at four bytes a pixel adds 52,000 bytes.
size_t imageBytes(const PreparedDocument &document)
{
    size_t bytes = 0;
    for (const PreparedPage &page : document.pages()) {
        for (const ImageBox &image : page.images)
            bytes += size_t(image.image.sizeInBytes());
    }
    return bytes;
}

void printStage(const char *stage, const std::vector<double> &times)
{
    std::printf("%-18s %12.3f %12.1f\n", stage, median(times), sum(times));
}

const char *verdict(bool met)
{
    return met ? "met" : "MISSED";
}

} // namespace

int main(int argc, char **argv)
{
    // The raw arguments are searched here because Qt picks its platform while QApplication is
    // constructed, before parseOptions can run. A preview needs a real screen; other runs paint
    // off screen unless the environment names a platform.
    const bool wantsPreview = std::any_of(
        argv + 1, argv + argc, [](const char *a) { return qstrcmp(a, "--preview") == 0; });
    if (!wantsPreview && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Options options = parseOptions(QApplication::arguments());

    ComparisonSheet sheet(makePhones(options.sheets * PhonesPerSheet));
    const QSizeF pagePoints = sheet.report.pages().front()->paperSizePoints();
    // An A4 page of 595 x 842 points would give a canvas of 793 x 1123 pixels.
    QImage canvas((pagePoints * ScreenDpi / PointsPerInch).toSize(),
                  QImage::Format_ARGB32_Premultiplied);

    std::vector<double> prepareTimes, floorTimes, saveTimes, appendTimes;
    std::vector<QByteArray> streams;
    int sheetPages = 0;
    for (int s = 0; s < sheet.sheetCount(); ++s) {
        prepareTimes.push_back(millisecondsOf([&] { sheet.prepare(s); }));
        // The floor and the save use these pages before the next pass prepares the same report
        // again.
        const PreparedDocument &prepared = sheet.report.preparedPages();
        sheetPages += prepared.pageCount();
        floorTimes.push_back(millisecondsOf([&] { paintStraight(prepared, canvas); }));
        // The reference holds only until the next emplace_back, which may move the vector's
        // elements; it is not used beyond this pass.
        QByteArray &stream = streams.emplace_back();
        saveTimes.push_back(millisecondsOf([&] {
            QBuffer buffer(&stream);
            buffer.open(QIODevice::WriteOnly);
            sheet.report.savePreparedPages(buffer);
        }));
    }

    if (!options.stream.isEmpty()) {
        QFile seed(options.stream);
        if (seed.open(QIODevice::WriteOnly))
            seed.write(streams.front());
    }

    // Taken when the streams already exist and the joined document does not, so that the
    // difference below is the growth caused by joining.
    const size_t heapBefore = heapInUse();
    auto joined = std::make_unique<PreparedDocument>();
    for (QByteArray &stream : streams) {
        appendTimes.push_back(millisecondsOf([&] {
            QBuffer buffer(&stream);
            buffer.open(QIODevice::ReadOnly);
            joined->append(buffer);
        }));
    }
    const size_t joinedBytes = heapInUse() - heapBefore;

    // Removed with its contents when main ends, so the PDF stays only if --pdf names a file.
    QTemporaryDir dir;
    const QString pdf =
        options.pdf.isEmpty() ? dir.filePath(QStringLiteral("sheets.pdf")) : options.pdf;
    const double pdfTime = millisecondsOf([&] { writePdf(*joined, pdf); });

    const int pages = joined->pageCount();
    const size_t images = imageBytes(*joined);
    // Image bytes are taken off so that the figure shows the cost of texts and boxes. The min
    // keeps the unsigned subtraction from wrapping: 5 MB joined with 6 MB of images gives 0, not a
    // huge number.
    const double perPage = double(joinedBytes - std::min(joinedBytes, images)) / 1024 / pages;
    const double prepareRatio = median(prepareTimes) / median(floorTimes);
    // Compares totals, not medians, so that appends which get slower as the document grows count
    // in full.
    const double appendRatio = sum(appendTimes) / sum(prepareTimes);

    double streamBytes = 0;
    for (const QByteArray &stream : streams)
        streamBytes += double(stream.size());
    std::printf("%d sheets, %d pages (%d when prepared), streams %.1f MB\n", sheet.sheetCount(),
                pages, sheetPages, streamBytes / 1024 / 1024);
    std::printf("%-18s %12s %12s\n", "stage", "median ms", "total ms");
    printStage("floor (paint)", floorTimes);
    printStage("prepare", prepareTimes);
    printStage("save to stream", saveTimes);
    printStage("append", appendTimes);
    // The PDF is written once for the whole document, so there is no median, only the total
    // divided by the number of sheets.
    std::printf("%-18s %12.3f %12.1f  (mean per sheet)\n", "write PDF",
                pdfTime / sheet.sheetCount(), pdfTime);
    std::printf("prepare / floor: %.2f (target at most 2: %s)\n", prepareRatio,
                verdict(prepareRatio <= 2));
    std::printf("append all / prepare all: %.3f (target at most 0.1: %s)\n", appendRatio,
                verdict(appendRatio <= 0.1));
    std::printf("joined document: %.1f KB per page without images (target at most 64: %s), "
                "images %.1f MB\n",
                perPage, verdict(perPage <= 64), double(images) / 1024 / 1024);

    if (options.preview) {
        PreviewWindow window(*joined);
        window.exec();
    }
    return 0;
}
