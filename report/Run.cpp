#include "report/Run.h"

#include "report/PrinterMargins.h"
#include "report/TextLayout.h"
#include "toolkit/text/Text.h"

#include <QCoreApplication>
#include <algorithm>

namespace report {
namespace {

// A memo's text cut into literal pieces and bracketed names.
struct TextPiece {
    QByteArray text;
    bool isName;
};

std::vector<TextPiece> splitNames(const QByteArray &text)
{
    std::vector<TextPiece> pieces;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype open = text.indexOf('[', pos);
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

// What a run works out once per memo.
struct MemoPlan {
    const MemoView *memo;
    std::vector<TextPiece> pieces;
    const TextLayouter *layouter;
    int style;
};

struct BandPlan {
    const Band *band;
    std::vector<MemoPlan> memos;
    std::vector<const PictureView *> pictures;
};

// A memo's text for one printing of its band, laid out.
struct CellText {
    std::vector<LineOfText> lines;
    qreal height; // points, text and inner margins
};

class PageRun {
public:
    PageRun(const Page &page, const ValueCallback &getValue, PreparedDocument &document)
        : m_page(page)
        , m_getValue(getValue)
        , m_document(document)
        , m_paperSize(page.paperSizePoints())
    {
        const QMarginsF margins =
            page.usePrinterMargins ? printerMargins(page.paper, page.orientation) : page.margins;
        m_left = page.usePrinterMargins ? 0 : mmToPoints(page.margins.left());
        m_top = mmToPoints(margins.top());
        m_bottom = m_paperSize.height() - mmToPoints(margins.bottom());
    }

    void run()
    {
        std::vector<BandPlan> plans;
        for (const auto &band : m_page.bands())
            plans.push_back(planBand(*band));
        startPage();
        for (const BandPlan &plan : plans) {
            if (plan.band->kind == BandKind::MasterData && plan.band->dataset)
                printRecords(plan, *plan.band->dataset);
            else
                printBand(plan);
        }
    }

private:
    BandPlan planBand(const Band &band)
    {
        BandPlan plan{&band, {}, {}};
        for (const auto &view : band.views()) {
            if (const auto *memo = dynamic_cast<const MemoView *>(view.get()))
                plan.memos.push_back(planMemo(*memo));
            else if (const auto *picture = dynamic_cast<const PictureView *>(view.get()))
                plan.pictures.push_back(picture);
        }
        return plan;
    }

    MemoPlan planMemo(const MemoView &memo)
    {
        const BoxStyle style{memo.font, memo.frame.sides, unitsToPointsX(memo.frame.width),
                             memo.frame.color};
        return {&memo, splitNames(memo.text), &layouterFor(memo.font),
                m_document.styleIndex(style)};
    }

    const TextLayouter &layouterFor(const Font &font) { return TextLayouter::forFont(font); }

    void printRecords(const BandPlan &plan, UserDataset &dataset)
    {
        for (dataset.first(); !dataset.atEnd(); dataset.next()) {
            printBand(plan);
            // Keeps the windows painted while user input waits for the end of the run.
            if (QCoreApplication::instance())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    }

    void startPage()
    {
        m_current = &m_document.addPage(m_paperSize);
        m_y = m_top;
        m_pageHasBand = false;
    }

    QByteArray memoText(const MemoPlan &plan) const
    {
        QByteArray text;
        for (const TextPiece &piece : plan.pieces) {
            if (!piece.isName) {
                text += piece.text;
                continue;
            }
            QByteArray value;
            if (m_getValue)
                m_getValue(piece.text, value);
            text += value;
        }
        return text;
    }

    CellText layoutCell(const MemoPlan &plan) const
    {
        const MemoView &memo = *plan.memo;
        const qreal innerWidth = unitsToPointsX(memo.geometry.width() - 2 * MemoView::InnerMarginX);
        CellText cell{plan.layouter->layout(text::toScreen(memoText(plan)), innerWidth,
                                            memo.wordWrap, memo.hyphenate),
                      0};
        cell.height = qreal(cell.lines.size()) * plan.layouter->lineSpacing() +
                      unitsToPointsY(2 * MemoView::InnerMarginY);
        return cell;
    }

    bool stretches(const Band &band, const MemoView &memo) const
    {
        return band.stretch && memo.stretch;
    }

    void printBand(const BandPlan &plan)
    {
        const Band &band = *plan.band;
        std::vector<CellText> cells;
        cells.reserve(plan.memos.size());
        qreal height = unitsToPointsY(band.height);
        for (const MemoPlan &memo : plan.memos) {
            cells.push_back(layoutCell(memo));
            if (stretches(band, *memo.memo))
                height = std::max(height, unitsToPointsY(memo.memo->geometry.top()) +
                                              std::max(unitsToPointsY(memo.memo->geometry.height()),
                                                       cells.back().height));
        }
        // A band that does not fit moves whole to the next page; one taller than a page stays.
        if (m_pageHasBand && m_y + height > m_bottom)
            startPage();
        for (const PictureView *picture : plan.pictures)
            placePicture(*picture);
        for (size_t i = 0; i < plan.memos.size(); ++i)
            placeMemo(band, plan.memos[i], cells[i], height);
        m_y += height;
        m_pageHasBand = true;
    }

    QRectF pageRect(const QRectF &geometry) const
    {
        return QRectF(m_left + unitsToPointsX(geometry.left()),
                      m_y + unitsToPointsY(geometry.top()), unitsToPointsX(geometry.width()),
                      unitsToPointsY(geometry.height()));
    }

    void placePicture(const PictureView &picture)
    {
        if (!picture.hasPicture())
            return;
        const QRectF box = pageRect(picture.geometry);
        m_current->images.push_back({fittedImageRect(picture.pictureSize(), box), picture.image(),
                                     picture.jpeg(), picture.pictureSize()});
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
        const qreal free = rect.height() - cell.height;
        qreal top = rect.top() + marginY;
        if (memo.alignment & Qt::AlignBottom)
            top += free;
        else if (memo.alignment & Qt::AlignVCenter)
            top += free / 2;

        std::vector<QPointF> baselines;
        std::vector<QString> texts;
        for (const LineOfText &line : cell.lines) {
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

    const Page &m_page;
    const ValueCallback &m_getValue;
    PreparedDocument &m_document;
    const QSizeF m_paperSize;
    qreal m_left = 0;
    qreal m_top = 0;
    qreal m_bottom = 0;
    PreparedPage *m_current = nullptr;
    qreal m_y = 0;
    bool m_pageHasBand = false;
};

} // namespace

QRectF fittedImageRect(const QSizeF &image, const QRectF &box)
{
    if (image.isEmpty())
        return QRectF(box.center(), QSizeF());
    const qreal scale = std::min(box.width() / image.width(), box.height() / image.height());
    QRectF rect(QPointF(), image * scale);
    rect.moveCenter(box.center());
    return rect;
}

void runPages(const std::vector<std::unique_ptr<Page>> &pages, const ValueCallback &getValue,
              PreparedDocument &document)
{
    for (const auto &page : pages)
        PageRun(*page, getValue, document).run();
}

} // namespace report
