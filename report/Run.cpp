/*
 * Turns a template into prepared pages in two steps that share nothing but a RecordedRun.
 * recordPages walks the bands, drives their datasets and asks the callback for values, keeping the
 * answers in printing order. layOut then measures the recorded texts, chooses the page breaks and
 * places frames, lines and pictures in points. Recorded texts carry no names of their own: they
 * are matched to a band's memos by index, so both steps have to see the same memos in the same
 * order.
 */
#include "report/Run.h"

#include "report/PrinterMargins.h"
#include "report/TextLayout.h"
#include "toolkit/text/Text.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>

namespace report {
namespace {

// A memo's text cut into literal pieces and bracketed names.
struct TextPiece {
    QByteArray text;
    bool isName;
};

// The first ']' after a '[' closes the name, and a '[' that is not closed leaves the rest of the
// text literal. "Sum [A] kg" gives the literal "Sum ", the name "A" and the literal " kg"; "[a[b]"
// gives the one name "a[b"; an empty text gives no pieces.
std::vector<TextPiece> splitNames(const QByteArray &text)
{
    std::vector<TextPiece> pieces;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf('[', pos);
        // Stays -1 when there is no '[' either, so the one test below ends the loop in both cases.
        const qsizetype close = open < 0 ? -1 : text.indexOf(']', open + 1);
        if (close < 0) {
            pieces.push_back({text.mid(pos), false});
            break;
        }
        if (open > pos)
            pieces.push_back({text.mid(pos, open - pos), false});
        pieces.push_back({text.mid(open + 1, close - open - 1), true});
        pos = close + 1;
    }
    return pieces;
}

// A band's memos and pictures, in the band's order of views.
std::vector<const MemoView *> memosOf(const Band &band)
{
    // PageRecorder and PageLayout both call this for the same band, and printBand pairs texts with
    // memos by index. A filter or order used on one side alone would put values into the wrong
    // cells.
    std::vector<const MemoView *> memos;
    for (const auto &view : band.views()) {
        if (const auto *memo = dynamic_cast<const MemoView *>(view.get()))
            memos.push_back(memo);
    }
    return memos;
}

std::vector<const PictureView *> picturesOf(const Band &band)
{
    std::vector<const PictureView *> pictures;
    for (const auto &view : band.views()) {
        if (const auto *picture = dynamic_cast<const PictureView *>(view.get()))
            pictures.push_back(picture);
    }
    return pictures;
}

// Keeps the windows painted while user input waits for the end of the run. Events posted to the
// program's objects (a window's repaint among them) are handled after every row; what the window
// system sent is read at most every few milliseconds, often enough for a window to stay painted,
// where reading it after each of the hundred thousand rows of a large print took a fifth of the
// reading of the values.
void handlePendingEvents()
{
    constexpr qint64 WindowSystemEveryMs = 8;
    if (!QCoreApplication::instance())
        return;
    // Not valid until a thread's first call has passed, so that call goes to the window system
    // straight away.
    thread_local QElapsedTimer sinceWindowSystem;
    if (sinceWindowSystem.isValid() && !sinceWindowSystem.hasExpired(WindowSystemEveryMs)) {
        QCoreApplication::sendPostedEvents();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Started after the events are handled, so that a slow repaint does not use up the interval
    // before the next rows are read.
    sinceWindowSystem.start();
}

// Reads what one page design prints, band by band, in the order a run prints them.
class PageRecorder {
public:
    // Memo texts are cut here, before the page's first band is recorded, so a callback that
    // changes a memo's text while this page is recorded has no effect on it. Picture views are
    // kept as pointers and read again at each printing.
    PageRecorder(const Page &page, const LateValueCallback &getValue, RecordedPage &recorded)
        : m_getValue(getValue)
        , m_recorded(recorded)
    {
        m_recorded.page = &page;
        // The printer's margins are looked up while recording; laying out takes them from the
        // record.
        m_recorded.margins =
            page.usePrinterMargins ? printerMargins(page.paper, page.orientation) : page.margins;
        for (const auto &band : page.bands()) {
            BandPlan plan{band.get(), {}, picturesOf(*band)};
            for (const MemoView *memo : memosOf(*band))
                plan.memoPieces.push_back(splitNames(memo->text));
            m_plans.push_back(std::move(plan));
        }
    }

    // A data band whose dataset has no records prints nothing, while one without a dataset prints
    // once. A header prints once even if a dataset is set on it.
    void record()
    {
        for (const BandPlan &plan : m_plans) {
            if (plan.band->kind == BandKind::MasterData && plan.band->dataset)
                recordRecords(plan, *plan.band->dataset);
            else
                recordBand(plan);
        }
    }

private:
    // Found once per band and reused for all its records, so a long print does not search the same
    // memo texts for brackets again at each row.
    struct BandPlan {
        const Band *band;
        std::vector<std::vector<TextPiece>> memoPieces; // of the band's memos, in order
        std::vector<const PictureView *> pictures;
    };

    void recordRecords(const BandPlan &plan, UserDataset &dataset)
    {
        // The end is tested before the first record and again after each one, against the current
        // RangeEndCount. A count of 3 records numbers 0, 1 and 2, and a count changed by a
        // callback during the run takes effect.
        for (dataset.first(); !dataset.atEnd(); dataset.next()) {
            recordBand(plan);
            handlePendingEvents();
        }
    }

    void recordBand(const BandPlan &plan)
    {
        RecordedBand &band = m_recorded.bands.emplace_back();
        band.band = plan.band;
        band.memoTexts.reserve(plan.memoPieces.size());
        // A memo without text still gets its empty entry, which keeps the indexes in step with the
        // band's memos.
        for (const std::vector<TextPiece> &pieces : plan.memoPieces)
            band.memoTexts.push_back(memoText(pieces));
        // Read after the memo values, so a picture that a value callback sets for this record is
        // the one printed. Views without a picture are left out, which is why the geometry is
        // copied along instead of being found by index.
        for (const PictureView *picture : plan.pictures) {
            if (picture->hasPicture())
                band.pictures.push_back({picture->geometry, picture->image(), picture->jpeg(),
                                         picture->pictureSize(), picture->jpegOwner()});
        }
    }

    RecordedText memoText(const std::vector<TextPiece> &pieces) const
    {
        RecordedText text;
        text.reserve(pieces.size());
        for (const TextPiece &piece : pieces) {
            // Added before the callback is asked, so a name without an answer, or a run without a
            // callback, leaves an empty part that prints as nothing.
            LateValue &part = text.emplace_back();
            if (!piece.isName)
                part.raw = piece.text;
            else if (m_getValue)
                m_getValue(piece.text, part);
        }
        return text;
    }

    const LateValueCallback &m_getValue;
    RecordedPage &m_recorded;
    std::vector<BandPlan> m_plans;
};

// What laying out works out once per memo.
struct MemoPlan {
    const MemoView *memo;
    // Belongs to the cache of the thread that made the plan (TextLayouter::forFont), so a plan
    // must not be passed to another thread.
    const TextLayouter *layouter;
    int style;
};

// A memo's text for one printing of its band, laid out.
struct CellText {
    std::vector<LineOfText> lines;
    qreal height; // points, text and inner margins
};

// Lays the recorded bands of one page design out onto prepared pages.
class PageLayout {
public:
    PageLayout(const RecordedPage &recorded, PreparedDocument &document)
        : m_recorded(recorded)
        , m_document(document)
        , m_paperSize(recorded.page->paperSizePoints())
    {
        const Page &page = *recorded.page;
        // With printer margins, positions across count from the paper's edge, so the recorded left
        // margin is not added; top and bottom still come from the record. On paper 842 points high
        // with margins of 10 mm, bands run from about 28.35 to 813.65 points.
        m_left = page.usePrinterMargins ? 0 : mmToPoints(page.margins.left());
        m_top = mmToPoints(recorded.margins.top());
        m_bottom = m_paperSize.height() - mmToPoints(recorded.margins.bottom());
    }

    void run()
    {
        // Every page design begins on a page of its own, and one without bands still gives an
        // empty page.
        startPage();
        for (const RecordedBand &band : m_recorded.bands)
            printBand(band, memoPlans(*band.band));
    }

private:
    // Plans are made when a band is first printed and found again by its address. The returned
    // reference holds until another band is added, because the vector may then move its elements;
    // run() uses it for a single printBand.
    const std::vector<MemoPlan> &memoPlans(const Band &band)
    {
        for (const auto &[known, plans] : m_plans) {
            if (known == &band)
                return plans;
        }
        std::vector<MemoPlan> plans;
        for (const MemoView *memo : memosOf(band))
            plans.push_back(planMemo(*memo));
        return m_plans.emplace_back(&band, std::move(plans)).second;
    }

    MemoPlan planMemo(const MemoView &memo)
    {
        const BoxStyle style{memo.font, memo.frame.sides, unitsToPointsX(memo.frame.width),
                             memo.frame.color};
        return {&memo, &TextLayouter::forFont(memo.font), m_document.styleIndex(style)};
    }

    void startPage()
    {
        m_current = &m_document.addPage(m_paperSize);
        m_y = m_top;
        // Lets the first band onto the page whatever its height. Without this a band taller than
        // the page would leave an empty page before it.
        m_pageHasBand = false;
    }

    CellText layoutCell(const MemoPlan &plan, const RecordedText &parts) const
    {
        QByteArray text;
        // The late values are finished here, on the laying-out thread, once per printing of the
        // cell.
        for (const LateValue &part : parts)
            text += part.text();
        const MemoView &memo = *plan.memo;
        // A cell 100 units wide leaves 96 units, about 75.96 points, for its text.
        const qreal innerWidth = unitsToPointsX(memo.geometry.width() - 2 * MemoView::InnerMarginX);
        CellText cell{
            plan.layouter->layout(text::toScreen(text), innerWidth, memo.wordWrap, memo.hyphenate),
            0};
        cell.height = qreal(cell.lines.size()) * plan.layouter->lineSpacing() +
                      unitsToPointsY(2 * MemoView::InnerMarginY);
        return cell;
    }

    bool stretches(const Band &band, const MemoView &memo) const
    {
        return band.stretch && memo.stretch;
    }

    // Works in a fixed order: lay out all cells, settle the band's height, change the page if
    // needed, then place. The height starts at the band's own and grows to the lowest edge of its
    // stretching cells. A band of 20 units is 15.72 points; a cell 2 units down with three lines
    // of 10 points needs 1.57 + 30 + 1.57, so the band becomes about 33.14 points high.
    void printBand(const RecordedBand &recorded, const std::vector<MemoPlan> &memos)
    {
        const Band &band = *recorded.band;
        std::vector<CellText> cells;
        cells.reserve(memos.size());
        qreal height = unitsToPointsY(band.height);
        for (size_t i = 0; i < memos.size(); ++i) {
            const MemoView &memo = *memos[i].memo;
            cells.push_back(layoutCell(memos[i], recorded.memoTexts[i]));
            if (stretches(band, memo))
                height = std::max(height, unitsToPointsY(memo.geometry.top()) +
                                              std::max(unitsToPointsY(memo.geometry.height()),
                                                       cells.back().height));
        }
        // A band that does not fit moves whole to the next page; one taller than a page stays.
        if (m_pageHasBand && m_y + height > m_bottom)
            startPage();
        // Pictures have no part in the band's height. They are placed after the page change
        // because pageRect and m_current depend on it.
        for (const RecordedPicture &picture : recorded.pictures)
            placePicture(picture);
        for (size_t i = 0; i < memos.size(); ++i)
            placeMemo(band, memos[i], cells[i], height);
        // Moved on after everything is placed, as pageRect counts from the band's top.
        m_y += height;
        m_pageHasBand = true;
    }

    QRectF pageRect(const QRectF &geometry) const
    {
        return QRectF(m_left + unitsToPointsX(geometry.left()),
                      m_y + unitsToPointsY(geometry.top()), unitsToPointsX(geometry.width()),
                      unitsToPointsY(geometry.height()));
    }

    void placePicture(const RecordedPicture &picture)
    {
        const QRectF box = pageRect(picture.geometry);
        // The recorded size is used, not the image's, because a picture given as JPEG has an empty
        // QImage.
        m_current->images.push_back({fittedImageRect(picture.size, box), picture.image,
                                     picture.jpeg, picture.size, picture.jpegOwner});
    }

    void placeMemo(const Band &band, const MemoPlan &plan, const CellText &cell, qreal bandHeight)
    {
        const MemoView &memo = *plan.memo;
        QRectF rect = pageRect(memo.geometry);
        if (stretches(band, memo))
            rect.setBottom(m_y + bandHeight);
        const qreal marginX = unitsToPointsX(MemoView::InnerMarginX);
        const qreal marginY = unitsToPointsY(MemoView::InnerMarginY);
        const qreal spacing = plan.layouter->lineSpacing();
        const qreal innerWidth = rect.width() - 2 * marginX;
        const qreal innerBottom = rect.bottom() - marginY;
        // What is left of the cell after text and margins. A cell of 40 points with 31.57 of text
        // leaves 8.43: bottom alignment moves the text down by all of it, centring by half.
        const qreal free = rect.height() - cell.height;
        qreal top = rect.top() + marginY;
        if (memo.alignment & Qt::AlignBottom)
            top += free;
        else if (memo.alignment & Qt::AlignVCenter)
            top += free / 2;

        std::vector<QPointF> baselines;
        std::vector<QString> texts;
        for (const LineOfText &line : cell.lines) {
            // The first line is shown even in a cell lower than one line. The small allowance
            // keeps rounding from dropping the last line of a cell exactly as high as its text.
            if (top + spacing > innerBottom + 1e-6 && !texts.empty())
                break; // a cell that cannot grow shows the lines that fit
            qreal x = rect.left() + marginX;
            if (memo.alignment & Qt::AlignRight)
                x += innerWidth - line.width;
            else if (memo.alignment & Qt::AlignHCenter)
                x += (innerWidth - line.width) / 2;
            baselines.emplace_back(x, top + plan.layouter->ascent());
            texts.push_back(line.text);
            top += spacing;
        }
        m_current->addTextBox(rect, plan.style, baselines, texts);
    }

    const RecordedPage &m_recorded;
    PreparedDocument &m_document;
    const QSizeF m_paperSize;
    std::vector<std::pair<const Band *, std::vector<MemoPlan>>> m_plans;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_bottom = 0;
    PreparedPage *m_current = nullptr;
    // Top of the band being placed, or of the next one, in points from the paper's top.
    qreal m_y = 0;
    bool m_pageHasBand = false;
};

} // namespace

QRectF fittedImageRect(const QSizeF &image, const QRectF &box)
{
    // An empty size would divide by zero below; the result is an empty rectangle at the box's
    // centre.
    if (image.isEmpty())
        return QRectF(box.center(), QSizeF());
    // The smaller ratio makes both sides fit. An image of 200 × 100 in a box of 100 × 100 is
    // scaled by 0.5 to 100 × 50, with 25 free above and below; a small image is enlarged in the
    // same way.
    const qreal scale = std::min(box.width() / image.width(), box.height() / image.height());
    QRectF rect(QPointF(), image * scale);
    rect.moveCenter(box.center());
    return rect;
}

RecordedRun recordPages(const std::vector<std::unique_ptr<Page>> &pages,
                        const LateValueCallback &getValue)
{
    RecordedRun run;
    run.pages.reserve(pages.size());
    // One page is recorded completely before the next one's memo texts are cut, so a callback may
    // still change the texts of later pages.
    for (const auto &page : pages)
        PageRecorder(*page, getValue, run.pages.emplace_back()).record();
    return run;
}

PreparedDocument layOut(const RecordedRun &run)
{
    PreparedDocument document;
    // All page designs go into one document, in order, so their style indexes refer to the same
    // table.
    for (const RecordedPage &page : run.pages)
        PageLayout(page, document).run();
    return document;
}

} // namespace report
