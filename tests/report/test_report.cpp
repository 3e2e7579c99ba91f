/*
 * Runs the report engine on small templates and checks the prepared pages: where boxes, lines and
 * pictures land, how rows break over pages, and when callbacks are called. Tests take the
 * SheetFixture or build a Report of their own, prepare it, and compare the result with positions
 * worked out from the template through the same unit conversions. A few tests call the text
 * layouter or the hyphenation directly, and the last one writes a PDF and reads it back with
 * outside tools.
 */
#include "SheetFixture.h"

#include "report/Hyphenation.h"
#include "report/PdfWriter.h"
#include "report/TextLayout.h"
#include "tests/support/ReportDoubles.h"
#include "toolkit/text/Error.h"

#include <QCoreApplication>
#include <QEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <future>

using namespace report;

namespace {

// In points. It is added where a sum of many heights or widths is held against a limit, as
// rounding may carry such a sum a hair past it.
constexpr qreal Tolerance = 1e-6;

qreal topMargin()
{
    return mmToPoints(SheetFixture::MarginMm);
}
// Subtracts the top margin because the fixture gives all four sides the same one. It does not hold
// for a page that uses the printer's margins.
qreal bottomLimit(const PreparedPage &page)
{
    return page.size.height() - topMargin();
}
// The height of a row in which no cell needed to stretch.
qreal rowUnitsHeight()
{
    return unitsToPointsY(SheetFixture::RowUnits);
}

// The boxes of one data row: the name cell and the value cell.
struct Row {
    // Both members refer to boxes inside the page, so a Row must not outlive the document it was
    // taken from.
    const TextBox &name;
    const TextBox &value;
};

// The header band holds only a picture, which goes to the page's images, so the boxes are all row
// cells, two to a row: row 3 has boxes 6 and 7. An index past the end throws.
Row rowOf(const PreparedPage &page, int index)
{
    return {page.boxes.at(2 * index), page.boxes.at(2 * index + 1)};
}

int rowCount(const PreparedPage &page)
{
    return int(page.boxes.size()) / 2;
}

// Counts the user events that reach it, which tells whether the event loop got a turn while a
// report was being prepared.
class EventCounter : public QObject {
public:
    int received = 0;

protected:
    void customEvent(QEvent *) override { ++received; }
};

} // namespace

// Every test makes its own report, so none depends on what another left behind or on the order
// they run in.
class TestReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerAndRowsStackFromTheTopMargin()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        const PreparedDocument &document = sheet.prepare();
        QCOMPARE(document.pageCount(), 1);
        const PreparedPage &page = document.pages().front();
        QCOMPARE(page.size, QPageSize(QPageSize::A4).size(QPageSize::Point));
        QCOMPARE(rowCount(page), 3);
        const qreal left = mmToPoints(SheetFixture::MarginMm);
        // The first row begins where the header band ends, 122 units below the margin.
        qreal top = topMargin() + unitsToPointsY(SheetFixture::HeaderUnits);
        for (int i = 0; i < 3; ++i) {
            const Row row = rowOf(page, i);
            // The name cell starts at 30 and is 123 wide, so it ends at 153, exactly where the
            // value cell begins.
            QCOMPARE(row.name.rect,
                     QRectF(left + unitsToPointsX(30), top, unitsToPointsX(123), rowUnitsHeight()));
            QCOMPARE(row.value.rect,
                     QRectF(left + unitsToPointsX(153), top, unitsToPointsX(95), rowUnitsHeight()));
            QCOMPARE(lineTexts(page, row.name), QStringList{u"Строка 0%1"_qs.arg(i + 1)});
            // Moves on by one plain row height, so a gap or an overlap between rows would show at
            // the next comparison.
            top += rowUnitsHeight();
        }
        // A box holds only the index of its style; the font and the frame are looked up in the
        // document.
        const BoxStyle &nameStyle = document.styles().at(rowOf(page, 0).name.style);
        QVERIFY(nameStyle.font.bold);
        QCOMPARE(nameStyle.frameSides, AllFrameSides);
        QCOMPARE(nameStyle.frameWidth, unitsToPointsX(1));
        QVERIFY(!document.styles().at(rowOf(page, 0).value.style).font.bold);
    }

    void rowStretchesToItsTallestCellAndSharesItsHeight()
    {
        SheetFixture sheet;
        sheet.addRow("Стандарт", "GSM");
        // Only the value of the middle row is too long for its column, so the rows around it show
        // that stretching stays within one row.
        sheet.addRow("Мелодии", "полифонические, 16 тонов, загрузка новых мелодий через WAP и SMS");
        sheet.addRow("Вес", "89 г");
        const PreparedPage &page = sheet.prepare().pages().front();
        const Row tall = rowOf(page, 1);
        QVERIFY(tall.value.lineCount >= 3);
        QCOMPARE(tall.name.lineCount, 1);
        // The lines at the default font's spacing plus the inner margin above and below: three
        // lines make three spacings and two margins. The fixture leaves the value column's font as
        // it is, so a default Font measures it correctly.
        const qreal expected = tall.value.lineCount * TextLayouter(Font()).lineSpacing() +
                               unitsToPointsY(2 * MemoView::InnerMarginY);
        QCOMPARE(tall.value.rect.height(), expected);
        QCOMPARE(tall.name.rect.top(), tall.value.rect.top());
        QCOMPARE(tall.name.rect.height(), tall.value.rect.height());
        QCOMPARE(rowOf(page, 0).name.rect.height(), rowUnitsHeight());
        // The row after the stretched one has to start at its new bottom edge, not where an
        // unstretched row would have ended.
        QCOMPARE(rowOf(page, 2).name.rect.top(), tall.name.rect.bottom());
        QCOMPARE(rowOf(page, 2).value.rect.height(), rowUnitsHeight());
        // Every line of the tall cell lies inside its frame.
        for (int i = tall.value.firstLine; i < tall.value.firstLine + tall.value.lineCount; ++i) {
            QVERIFY(page.lines[i].baseline.y() < tall.value.rect.bottom());
            QVERIFY(page.lines[i].baseline.y() > tall.value.rect.top());
        }
    }

    void rowThatDoesNotFitMovesWholeToAPageWithoutHeader()
    {
        SheetFixture sheet;
        // Single-line rows come first and rows with a long value after them, so the page has to
        // break among rows whose height is known only after layout.
        sheet.addNumberedRows(40);
        for (int i = 0; i < 30; ++i)
            sheet.addRow("Связь", "GPRS класс 10, EDGE, Bluetooth 2.0 с профилем A2DP, USB");
        const PreparedDocument &document = sheet.prepare();
        QVERIFY(document.pageCount() >= 2);
        int rows = 0;
        for (int p = 0; p < document.pageCount(); ++p) {
            const PreparedPage &page = document.pages()[p];
            // The header's picture stands for the whole header band: one on the first page, none
            // on the others.
            QCOMPARE(page.images.size(), size_t(p == 0 ? 1 : 0));
            if (p > 0)
                QCOMPARE(rowOf(page, 0).name.rect.top(), topMargin());
            for (int i = 0; i < rowCount(page); ++i) {
                const Row row = rowOf(page, i);
                QCOMPARE(row.name.rect.top(), row.value.rect.top());
                QCOMPARE(row.name.rect.height(), row.value.rect.height());
                // No row may run into the bottom margin, not even by its last line.
                QVERIFY(row.value.rect.bottom() <= bottomLimit(page) + Tolerance);
            }
            rows += rowCount(page);
            if (p + 1 < document.pageCount()) {
                const qreal end = rowOf(page, rowCount(page) - 1).name.rect.bottom();
                const qreal next = rowOf(document.pages()[p + 1], 0).name.rect.height();
                // The break must not come too early either: the row that opens the next page would
                // really not have fitted under the last one here.
                QVERIFY(end + next > bottomLimit(page));
            }
        }
        // 40 short rows and 30 long ones: none was lost or printed twice at a page break.
        QCOMPARE(rows, 70);
    }

    void imageIsScaledToFitAndCentred_data()
    {
        QTest::addColumn<QSize>("imageSize");
        QTest::newRow("portrait photo") << QSize(100, 130);
        QTest::newRow("wide") << QSize(300, 100);
        QTest::newRow("tall") << QSize(50, 400);
        QTest::newRow("small grows") << QSize(10, 12);
    }

    void imageIsScaledToFitAndCentred()
    {
        QFETCH(QSize, imageSize);
        SheetFixture sheet;
        // Replaces the photo the fixture has put in; the view keeps its place and size.
        sheet.report.findObject<PictureView>("Picture1")->setImage(SheetFixture::photo(imageSize));
        sheet.addNumberedRows(1);
        const PreparedPage &page = sheet.prepare().pages().front();
        QCOMPARE(page.images.size(), size_t(1));
        const QRectF rect = page.images.front().rect;
        // The picture view in page coordinates, worked out from its place in the header band.
        const QRectF view(mmToPoints(SheetFixture::MarginMm) + unitsToPointsX(153),
                          topMargin() + unitsToPointsY(4), unitsToPointsX(94), unitsToPointsY(114));
        QCOMPARE(rect.center(), view.center());
        // Width to height must stay as in the photo, so 300 by 100 pixels still give 3 to 1 on the
        // page.
        QCOMPARE(rect.width() / rect.height(), qreal(imageSize.width()) / imageSize.height());
        // At least one side fills the view, which is what makes the 10 by 12 photo grow. The two
        // checks below keep the other side from sticking out.
        QVERIFY(qFuzzyCompare(rect.width(), view.width()) ||
                qFuzzyCompare(rect.height(), view.height()));
        QVERIFY(rect.width() <= view.width() + Tolerance);
        QVERIFY(rect.height() <= view.height() + Tolerance);
    }

    void objectsAreFoundByNameWithoutLetterCase()
    {
        SheetFixture sheet;
        Report &report = sheet.report;
        PictureView *picture = report.findObject<PictureView>("picture1");
        QVERIFY(picture);
        QCOMPARE(report.findObject<PictureView>("PICTURE1"), picture);
        // The name exists but belongs to a picture, and asking for it as a memo must give null,
        // not a wrongly cast pointer.
        QVERIFY(!report.findObject<MemoView>("Picture1"));
        QVERIFY(report.findObject<MemoView>("memo7"));
        QVERIFY(report.findObject<Band>("masterdata1"));
        QVERIFY(!report.findObject("Picture2"));

        sheet.addNumberedRows(1);
        // The pointer found earlier still works between runs, and a change to the template shows
        // in the next prepared pages.
        picture->clearImage();
        QVERIFY(sheet.prepare().pages().front().images.empty());
        picture->setImage(SheetFixture::photo(QSize(4, 4)));
        QCOMPARE(sheet.prepare().pages().front().images.size(), size_t(1));
    }

    void alignmentPlacesTheLines_data()
    {
        // Stored as int and turned back into Qt::Alignment in the test.
        QTest::addColumn<int>("alignment");
        QTest::addColumn<qreal>("across"); // 0 at the left inner edge, 1 at the right
        QTest::addColumn<qreal>("down");   // 0 at the top inner edge, 1 at the bottom
        QTest::newRow("left top") << int(Qt::AlignLeft | Qt::AlignTop) << 0.0 << 0.0;
        QTest::newRow("right bottom") << int(Qt::AlignRight | Qt::AlignBottom) << 1.0 << 1.0;
        QTest::newRow("centre") << int(Qt::AlignCenter) << 0.5 << 0.5;
    }

    void alignmentPlacesTheLines()
    {
        QFETCH(int, alignment);
        QFETCH(qreal, across);
        QFETCH(qreal, down);
        Report report;
        Band &band = report.addPage().addBand(BandKind::MasterData, "Data", 15);
        band.stretch = true;
        // The memo is 40 units high in a band of 15, so the stretching band has to grow to hold
        // it.
        MemoView &memo = band.addMemo("Memo", QRectF(0, 0, 100, 40), "ab");
        memo.alignment = Qt::Alignment(alignment);
        report.prepareReport(); // a data band without a dataset prints once
        const PreparedPage &page = report.preparedPages().pages().front();
        const TextBox &box = page.boxes.front();
        QCOMPARE(box.rect.height(), unitsToPointsY(40));
        const TextLayouter layouter(memo.font);
        // The area left for text once the inner margins are taken off all four sides.
        const QRectF inner = box.rect.marginsRemoved(QMarginsF(
            unitsToPointsX(MemoView::InnerMarginX), unitsToPointsY(MemoView::InnerMarginY),
            unitsToPointsX(MemoView::InnerMarginX), unitsToPointsY(MemoView::InnerMarginY)));
        const QPointF baseline = page.lines.front().baseline;
        // What remains of the width beside the text. A share of 0 puts all of it to the right, 1
        // all of it to the left, and 0.5 divides it evenly.
        const qreal freeAcross = inner.width() - layouter.width(u"ab"_qs);
        const qreal freeDown = inner.height() - layouter.lineSpacing();
        QCOMPARE(baseline.x(), inner.left() + across * freeAcross);
        // A line is placed by its baseline, so the font's ascent is added to the top of the text.
        QCOMPARE(baseline.y(), inner.top() + down * freeDown + layouter.ascent());
    }

    // Words wrap at the spaces between them, and the spaces of a break go with it: no wrapped
    // line begins with one. The spaces before a paragraph's first word stay.
    void wrappedLinesLeaveTheSpacesOfTheirBreak_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("one space")
            << u"word word word word"_qs << QStringList{u"word word"_qs, u"word word"_qs};
        QTest::newRow("several spaces")
            << u"word word    word word"_qs << QStringList{u"word word"_qs, u"word word"_qs};
        // The first word is a letter longer, so it does not fit together with the next one and
        // stays alone.
        QTest::newRow("a word alone on its line")
            << u"words word word"_qs << QStringList{u"words"_qs, u"word word"_qs};
        QTest::newRow("spaces before the paragraph stay")
            << u"  word word word"_qs << QStringList{u"  word"_qs, u"word word"_qs};
        // The line break starts a new paragraph, so the space after it is text to keep and not
        // part of a wrap.
        QTest::newRow("each paragraph")
            << u"word word word\n word"_qs << QStringList{u"word word"_qs, u"word"_qs, u" word"_qs};
    }

    void wrappedLinesLeaveTheSpacesOfTheirBreak()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        // The braces matter: with round brackets this line would declare a function instead of a
        // layouter.
        const TextLayouter layouter{Font()};
        QStringList laidOut;
        // The width is exactly that of two words and one space, so two words fit on a line and a
        // third never does.
        for (const LineOfText &line :
             layouter.layout(text, layouter.width(u"word word"_qs), true, false))
            laidOut.append(line.text);
        QCOMPARE(laidOut, lines);
    }

    void unwrappedAndFixedCells()
    {
        Report report;
        Band &band = report.addPage().addBand(BandKind::MasterData, "Data", 15);
        band.stretch = true;
        const QByteArray longText = text::cp("полифонические мелодии, 64 тона, MP3 и AAC");
        // Without wrapping the text stays on a single line, however far it reaches beyond its 60
        // units.
        band.addMemo("Unwrapped", QRectF(0, 0, 60, 15), longText).wordWrap = false;
        // A cell that does not stretch keeps its height and drops the lines that do not fit.
        band.addMemo("Fixed", QRectF(60, 0, 60, 15), longText).stretch = false;
        band.addMemo("Stretching", QRectF(120, 0, 60, 15), "x");
        report.prepareReport();
        const PreparedPage &page = report.preparedPages().pages().front();
        QCOMPARE(lineTexts(page, page.boxes[0]), QStringList{text::toScreen(longText)});
        QCOMPARE(page.boxes[0].rect.height(), rowUnitsHeight());
        QCOMPARE(page.boxes[1].lineCount, 1); // only what fits its own height
        QCOMPARE(page.boxes[1].rect.height(), rowUnitsHeight());
        // Neither long cell may make the row grow, so the short stretching cell beside them keeps
        // the plain height too.
        QCOMPARE(page.boxes[2].rect.height(), rowUnitsHeight());
    }

    void emptyRuns()
    {
        // Without a template page nothing is printed, yet the run still announces itself through
        // OnBeginDoc.
        Report empty;
        bool begun = false;
        empty.OnBeginDoc = [&] {
            begun = true;
        };
        empty.prepareReport();
        QVERIFY(begun);
        QVERIFY(empty.preparedPages().isEmpty());

        // With a page but no rows, the header is still printed on one page and the data band
        // leaves no boxes.
        SheetFixture sheet;
        const PreparedDocument &document = sheet.prepare();
        QCOMPARE(document.pageCount(), 1);
        QVERIFY(document.pages().front().boxes.empty());
        QCOMPARE(document.pages().front().images.size(), size_t(1));
    }

    void callbacksComeInRunOrderAndValuesAreReadAtPrintTime()
    {
        Report report;
        UserDataset dataset;
        dataset.RangeEndCount = 2;
        Band &band = report.addPage().addBand(BandKind::MasterData, "Data", 15);
        band.dataset = &dataset;
        band.addMemo("A", QRectF(0, 0, 200, 15), text::cp("№ [N] из [M]!"));
        // The same variable twice in one memo must be asked for twice, as the log below shows.
        band.addMemo("B", QRectF(200, 0, 100, 15), "[N][N]");
        QStringList log;
        int record = 0;
        report.OnBeginDoc = [&] {
            log << u"begin"_qs;
        };
        dataset.OnFirst = [&] {
            log << u"first"_qs;
        };
        dataset.OnNext = [&] {
            log << u"next"_qs;
            ++record;
        };
        report.OnGetValue = [&](const QByteArray &name, QByteArray &value) {
            log << QString::fromLatin1(name);
            // The value comes in empty at every call, so what an earlier variable was given does
            // not leak into the next.
            QCOMPARE(value, QByteArray());
            // N is the current record counted from 1, while M is deliberately left without a
            // value.
            if (name == "N")
                value = QByteArray::number(record + 1);
        };
        report.prepareReport();
        // The order for two records: the values of record 1, then next, the values of record 2,
        // then next once more. OnNext therefore comes after the last record as well, and OnFirst
        // only once.
        QCOMPARE(log, (QStringList{u"begin"_qs, u"first"_qs, u"N"_qs, u"M"_qs, u"N"_qs, u"N"_qs,
                                   u"next"_qs, u"N"_qs, u"M"_qs, u"N"_qs, u"N"_qs, u"next"_qs}));
        const PreparedPage &page = report.preparedPages().pages().front();
        // The unanswered variable prints as nothing: its brackets go too, and the text around it
        // stays.
        QCOMPARE(lineTexts(page, page.boxes[0]), QStringList{u"№ 1 из !"_qs});
        QCOMPARE(lineTexts(page, page.boxes[1]), QStringList{u"11"_qs});
        // Each record adds two boxes, so the second record starts at box 2.
        QCOMPARE(lineTexts(page, page.boxes[2]), QStringList{u"№ 2 из !"_qs});
        QCOMPARE(lineTexts(page, page.boxes[3]), QStringList{u"22"_qs});
    }

    // A late value is asked for when its band is printed and finished when the run is laid
    // out, on whichever thread does that; the pages are those of finishing it at once.
    void lateValuesAreFinishedWhenLaidOut()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        // Set by hand because recordReport is called directly below and the fixture's prepare,
        // which would count the rows, is not.
        sheet.dataset.RangeEndCount = 3;
        // Atomic because it is raised on the thread that does the layout and read on this one.
        std::atomic<int> finished = 0;
        // One finishing function is shared by all values. It works on the raw bytes alone, so it
        // does not matter that the row cursor has moved on by then.
        const auto exclaim = std::make_shared<const LateValue::Finish>([&](const QByteArray &raw) {
            ++finished;
            return raw + '!';
        });
        // Copied before OnGetValue is replaced further down; both new callbacks still fetch their
        // raw text through it.
        const auto plain = sheet.report.OnGetValue;
        sheet.report.OnGetLateValue = [&](const QByteArray &name, LateValue &value) {
            plain(name, value.raw);
            value.finish = exclaim;
        };
        const RecordedRun run = sheet.report.recordReport();
        // Recording alone must not finish a single value.
        QCOMPARE(finished.load(), 0);
        // The get call waits for the other thread, so the run and the counter captured by
        // reference outlive their use there.
        const PreparedDocument document =
            std::async(std::launch::async, [&] { return layOut(run); }).get();
        QVERIFY(finished > 0);

        // The same report once more, now adding the exclamation mark at once, gives the pages to
        // compare with. The late callback is cleared first so that values come through OnGetValue
        // again.
        sheet.report.OnGetLateValue = {};
        sheet.report.OnGetValue = [&](const QByteArray &name, QByteArray &value) {
            plain(name, value);
            value += '!';
        };
        const PreparedPage &expected = sheet.prepare().pages().front();
        const PreparedPage &page = document.pages().front();
        // All the text of the page at once, which covers every row; the line below it checks that
        // the mark is really there.
        QCOMPARE(page.text, expected.text);
        QCOMPARE(lineTexts(page, page.boxes[0]), QStringList{u"Строка 01!"_qs});
        QCOMPARE(page.boxes.size(), expected.boxes.size());
    }

    void newRunReplacesThePagesOfTheLast()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(70);
        QCOMPARE(sheet.prepare().pageCount(), 2);
        // The template and the callbacks stay the same; only the data shrinks from 70 rows to 2.
        sheet.rows.resize(2);
        QCOMPARE(sheet.prepare().pageCount(), 1);
        // Read again from the report itself, to show that nothing of the two earlier pages was
        // added to.
        QCOMPARE(rowCount(sheet.report.preparedPages().pages().front()), 2);
    }

    void runInsideARunIsRefused()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(2);
        QString refusal;
        sheet.report.OnBeginDoc = [&] {
            // This callback takes the place of the fixture's own, so it has to put the cursor back
            // itself.
            sheet.row = 0;
            try {
                // The refusal is caught inside the callback. If it got out, it would end the outer
                // run, which is meant to finish.
                sheet.report.prepareReport();
            } catch (const AppError &error) {
                refusal = error.message();
            }
        };
        QCOMPARE(sheet.prepare().pageCount(), 1);
        QVERIFY(!refusal.isEmpty());
        // The refused inner call must not leave the report marked as busy.
        QVERIFY(!sheet.report.isPreparing());
    }

    void errorInACallbackEndsTheRunWithoutPages()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(3);
        // A good run first, so that there are pages which the failing run has to remove.
        sheet.prepare();
        sheet.rows.pop_back(); // the dataset still counts three records
        // The third record asks for rows.at(2) with two rows left, and that throws from within
        // OnGetValue.
        sheet.dataset.RangeEndCount = 3;
        // Called directly, since the fixture's prepare would set the count back to 2 and nothing
        // would fail.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, sheet.report.prepareReport());
        QVERIFY(sheet.report.preparedPages().isEmpty());
        // A report stuck in the preparing state would refuse every later run.
        QVERIFY(!sheet.report.isPreparing());
    }

    void pendingEventsAreHandledBetweenRows()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(2);
        EventCounter counter;
        // Stays -1 if the second row is never printed, which then fails the comparison too.
        int seenInSecondRow = -1;
        const auto getValue = sheet.report.OnGetValue;
        sheet.report.OnGetValue = [&](const QByteArray &name, QByteArray &value) {
            getValue(name, value);
            // Only the name column counts, so exactly one event is posted for the first row.
            if (name != "EL_0")
                return;
            if (sheet.row == 0)
                QCoreApplication::postEvent(&counter, new QEvent(QEvent::User));
            else
                seenInSecondRow = counter.received;
        };
        sheet.prepare();
        QCOMPARE(seenInSecondRow, 1);
    }

    void printerMarginsPlaceTheContentInThePrintableArea()
    {
        // Four different situations in one set of numbers: 12 at the top and 20 at the bottom,
        // neither equal to the 10 mm the template page asks for.
        const FixedPrinterMargins margins(QMarginsF(3, 12, 3, 20));
        SheetFixture sheet;
        sheet.report.pages().front()->usePrinterMargins = true;
        sheet.addNumberedRows(80);
        const PreparedDocument &document = sheet.prepare();
        const PreparedPage &page = document.pages().front();
        // The view starts at 153 and is 94 wide, so its centre is 47 further on. No margin is
        // added, as the content is placed from the left edge of the page.
        QCOMPARE(page.images.front().rect.center().x(), unitsToPointsX(153 + 47));
        const Row first = rowOf(page, 0);
        QCOMPARE(first.name.rect.left(), unitsToPointsX(30));
        QCOMPARE(first.name.rect.top(), mmToPoints(12) + unitsToPointsY(SheetFixture::HeaderUnits));
        const qreal limit = page.size.height() - mmToPoints(20);
        const Row last = rowOf(page, rowCount(page) - 1);
        QVERIFY(last.name.rect.bottom() <= limit + Tolerance);
        // The page is also filled as far as it goes: one more row of the plain height would pass
        // the limit.
        QVERIFY(last.name.rect.bottom() + rowUnitsHeight() > limit);
        // Later pages start at the printer's top margin as well, here without a header above the
        // row.
        QCOMPARE(rowOf(document.pages()[1], 0).name.rect.top(), mmToPoints(12));
    }

    void wordBreaks_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("broken");
        // In the expected text an equals sign marks a break that adds a hyphen, and a bar one that
        // adds nothing.
        QTest::newRow("syllables")
            << u"Высокочувствительный"_qs << u"Вы=со=ко=чув=стви=тель=ный"_qs;
        QTest::newRow("capitals") << u"ТЕЛЕФОН"_qs << u"ТЕЛЕ=ФОН"_qs;
        QTest::newRow("short") << u"да"_qs << u"да"_qs;
        QTest::newRow("latin") << u"Bluetooth"_qs << u"Blue=tooth"_qs;
        QTest::newRow("latin, capitals") << u"ORGANIZER"_qs << u"OR=GA=NIZER"_qs;
        QTest::newRow("latin, short") << u"GPRS"_qs << u"GPRS"_qs;
        // One letter the patterns do not know leaves the whole word unbroken.
        QTest::newRow("letter outside the patterns") << u"Україна"_qs << u"Україна"_qs;
        // The hyphen already in the word is a break of its own, so no second one is added.
        QTest::newRow("hyphen") << u"Wi-Fi"_qs << u"Wi-|Fi"_qs;
        QTest::newRow("hyphen and syllables") << u"фото-аппарат"_qs << u"фото-|аппа=рат"_qs;
    }

    void wordBreaks()
    {
        QFETCH(QString, word);
        QFETCH(QString, broken);
        QString marked;
        int last = 0;
        // A position counts the letters before the break: Wi-Fi breaks at 3, which leaves Wi- on
        // one side and Fi on the other. The function is named with its namespace because this test
        // has the same name and would hide it.
        for (const WordBreak &b : report::wordBreaks(word)) {
            marked += word.mid(last, b.position - last) + (b.addsHyphen ? u"="_qs : u"|"_qs);
            last = b.position;
        }
        QCOMPARE(marked + word.mid(last), broken);
    }

    void longWordIsHyphenatedOnlyInTheHyphenatedMemo_data()
    {
        QTest::addColumn<bool>("inNameColumn");
        QTest::addColumn<QByteArray>("word");
        QTest::newRow("name column") << true << text::cp("Многофункциональность");
        QTest::newRow("value column") << false << text::cp("Электрокардиографический");
    }

    void longWordIsHyphenatedOnlyInTheHyphenatedMemo()
    {
        QFETCH(bool, inNameColumn);
        QFETCH(QByteArray, word);
        SheetFixture sheet;
        // The long word goes into the column under test and a single letter into the other.
        sheet.rows.emplace_back(inNameColumn ? word : "x", inNameColumn ? "x" : word);
        const PreparedPage &page = sheet.prepare().pages().front();
        const TextBox &box = inNameColumn ? rowOf(page, 0).name : rowOf(page, 0).value;
        const MemoView &memo = *sheet.report.findObject<MemoView>(inNameColumn ? "Memo7" : "Memo2");
        const QStringList lines = lineTexts(page, box);
        QVERIFY2(lines.size() > 1, qPrintable(lines.join(u'|')));
        const QString whole = text::toScreen(word);
        const std::vector<WordBreak> breaks = report::wordBreaks(whole);
        const TextLayouter layouter(memo.font);
        // The width a line may take, which is the column less the inner margin on both sides.
        const qreal innerWidth = unitsToPointsX(memo.geometry.width() - 2 * MemoView::InnerMarginX);
        QString joined;
        for (int i = 0; i < lines.size(); ++i) {
            QString line = lines[i];
            QVERIFY(layouter.width(line) <= innerWidth + Tolerance);
            const bool last = i + 1 == lines.size();
            // Each line but the last must end in a hyphen that the layout added, so it is taken
            // off before the pieces are joined.
            if (inNameColumn && !last) {
                QVERIFY2(line.endsWith(u'-'), qPrintable(line));
                line.chop(1);
                // The number of letters of the word used up so far, in the count that wordBreaks
                // uses: 5 joined and 4 on this line make 9, and 9 must be one of the allowed
                // breaks.
                const int at = int(joined.size() + line.size());
                QVERIFY(std::any_of(breaks.begin(), breaks.end(),
                                    [&](const WordBreak &b) { return b.position == at; }));
            } else if (!last) {
                QVERIFY(!line.endsWith(u'-'));
                // Broken where the line is full: one more letter would not fit.
                QVERIFY(layouter.width(line + whole.at(joined.size() + line.size())) > innerWidth);
            }
            joined += line;
        }
        // Put together again, the pieces give the whole word, so no letter was lost or doubled at
        // a break.
        QCOMPARE(joined, whole);
    }

    void pdfTextReadsBackInOrder()
    {
        const QString pdftotext = QStandardPaths::findExecutable(u"pdftotext"_qs);
        if (pdftotext.isEmpty())
            QSKIP("pdftotext is not installed");
        SheetFixture sheet;
        sheet.addNumberedRows(75, "Строка");
        const PreparedDocument &document = sheet.prepare();
        QCOMPARE(document.pageCount(), 2);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(u"sheet.pdf"_qs);
        writePdf(document, pdf);

        QProcess process;
        process.start(pdftotext, {u"-enc"_qs, u"UTF-8"_qs, pdf, u"-"_qs});
        QVERIFY(process.waitForFinished());
        const QString text = QString::fromUtf8(process.readAllStandardOutput());
        const QStringList pages = text.split(u'\f');
        // Starts below any position found, and since a missing row gives -1, the comparison below
        // catches that as well.
        qsizetype previous = -1;
        int pageOfPrevious = 0;
        for (int i = 1; i <= 75; ++i) {
            // Padded to two digits just as addNumberedRows does it; without that, row 1 would also
            // be found inside row 10.
            const QString row = u"Строка %1"_qs.arg(i, 2, 10, QChar(u'0'));
            const qsizetype at = text.indexOf(row);
            QVERIFY2(at > previous, qPrintable(row));
            previous = at;
            const int page = pages.first().contains(row) ? 0 : 1;
            // Page numbers may only stay or rise from row to row, and after the last row the check
            // below wants the second page.
            QVERIFY(page >= pageOfPrevious);
            pageOfPrevious = page;
        }
        QCOMPARE(pageOfPrevious, 1);

        const QString pdffonts = QStandardPaths::findExecutable(u"pdffonts"_qs);
        // The order of the text has been checked by now, so without this second tool the test ends
        // as passed.
        if (pdffonts.isEmpty())
            return;
        process.start(pdffonts, {pdf});
        QVERIFY(process.waitForFinished());
        const QStringList fontLines =
            QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // More than the heading and its rule, so at least one font is listed and the loop has
        // something to check.
        QVERIFY(fontLines.size() > 2);
        for (const QString &line : fontLines.mid(2)) {
            QVERIFY2(line.contains(u"Liberation"_qs), qPrintable(line));
            QVERIFY2(line.contains(u" yes "_qs), qPrintable(line)); // embedded
        }
    }
};

// Makes the application object before any test runs; font measuring and posted events both need
// one.
QTEST_MAIN(TestReport)
#include "test_report.moc"
