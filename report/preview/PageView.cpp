/*
 * Stacks the pages of a prepared document in one centred column and paints the part the scroll
 * bars show. The layout step turns page sizes into tops and a widest width in points; pixel
 * positions come from multiplying these by the zoom, and screen positions from subtracting the
 * scroll values. A change runs in a fixed order: layout, then the fitted zoom, then the scroll
 * ranges, then the scroll position, since each step reads the result of the one before. The
 * document is held by reference, so it must outlive the view, and documentChanged must follow any
 * change to its pages.
 */
#include "report/preview/PageView.h"

#include "report/Painting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace report {
namespace {

constexpr qreal Gap = 12; // points between pages and around them
// The lower bound also keeps the zoom above zero, which pageAt needs because it divides by it.
constexpr qreal MinZoom = 0.05;
constexpr qreal MaxZoom = 20;
const QColor HighlightColor(255, 215, 0, 110);

} // namespace

PageView::PageView(const PreparedDocument &document, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(document)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    layoutPages();
}

void PageView::documentChanged()
{
    // The old mark refers to a page of the former document, so it goes before anything is painted
    // again.
    m_highlightPage = -1;
    layoutPages();
    setCurrentPage(0);
}

void PageView::layoutPages()
{
    // Holds one entry more than there are pages: the last is where a further page would start, and
    // so the content's full height. Two pages 100 points high give 12, 124, 236.
    m_tops.assign(1, Gap);
    m_widest = 0;
    for (const PreparedPage &page : m_document.pages()) {
        m_tops.push_back(m_tops.back() + page.size.height() + Gap);
        m_widest = std::max(m_widest, page.size.width());
    }
    if (m_mode != ZoomMode::Custom)
        m_zoom = fittedZoom();
    updateScrollBars();
    viewport()->update();
}

qreal PageView::fittedZoom() const
{
    if (m_document.isEmpty())
        return 1;
    const QSizeF view = viewport()->size();
    // Room for the gap on both sides is part of the fit: a widest page of 600 points in a view 936
    // pixels wide gives 936 / 624 = 1.5.
    const qreal width = std::max(1.0, view.width()) / (m_widest + 2 * Gap);
    if (m_mode == ZoomMode::FitToWidth)
        return std::clamp(width, MinZoom, MaxZoom);
    const int page = std::clamp(currentPage(), 0, pageCount() - 1);
    const qreal height =
        std::max(1.0, view.height()) / (m_document.pages()[page].size.height() + 2 * Gap);
    return std::clamp(std::min(width, height), MinZoom, MaxZoom);
}

void PageView::setZoom(ZoomMode mode, qreal zoom)
{
    // Read before the zoom changes, because currentPage interprets the scroll value with the zoom
    // it was set under.
    const int page = currentPage();
    m_mode = mode;
    m_zoom = std::clamp(zoom, MinZoom, MaxZoom);
    updateScrollBars();
    setCurrentPage(page);
    viewport()->update();
}

void PageView::zoomIn(qreal factor)
{
    setZoom(ZoomMode::Custom, m_zoom * factor);
}
void PageView::zoomOut(qreal factor)
{
    setZoom(ZoomMode::Custom, m_zoom / factor);
}
void PageView::fitToWidth()
{
    // The mode is set first because fittedZoom chooses its formula by it.
    m_mode = ZoomMode::FitToWidth;
    setZoom(m_mode, fittedZoom());
}
void PageView::fitInView()
{
    m_mode = ZoomMode::FitInView;
    setZoom(m_mode, fittedZoom());
}

void PageView::updateScrollBars()
{
    const QSize view = viewport()->size();
    const qreal contentHeight = m_tops.back() * m_zoom;
    const qreal contentWidth = (m_widest + 2 * Gap) * m_zoom;
    // Rounding up keeps the last fraction of a pixel reachable. Content shorter than the view
    // gives the range 0 to 0, so it cannot scroll.
    verticalScrollBar()->setRange(0, std::max(0, qCeil(contentHeight) - view.height()));
    verticalScrollBar()->setPageStep(view.height());
    verticalScrollBar()->setSingleStep(std::max(1, view.height() / 20));
    horizontalScrollBar()->setRange(0, std::max(0, qCeil(contentWidth) - view.width()));
    horizontalScrollBar()->setPageStep(view.width());
    horizontalScrollBar()->setSingleStep(std::max(1, view.width() / 20));
}

QPointF PageView::contentOffset() const
{
    return QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

// Narrower pages are centred on the widest: with a widest of 600 points, a page of 400 starts at
// 12 + 100 = 112. The index is not checked, so callers pass a valid one.
QRectF PageView::pageRect(int page) const
{
    const QSizeF size = m_document.pages()[page].size;
    const qreal left = Gap + (m_widest - size.width()) / 2;
    return QRectF(QPointF(left, m_tops[page]) * m_zoom, size * m_zoom);
}

int PageView::pageAt(qreal y) const
{
    // Counts the following tops at or above y, so the gap under a page still belongs to that page.
    // With tops 12, 124, 236 at zoom 1, y = 118 gives 0 and y = 124 gives 1; y = 236 gives 2, one
    // past the last page, which is why callers cap the result.
    const auto after = std::upper_bound(m_tops.begin() + 1, m_tops.end(), y / m_zoom);
    return int(std::distance(m_tops.begin() + 1, after));
}

int PageView::currentPage() const
{
    if (m_document.isEmpty())
        return 0;
    const qreal middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
    const qreal top = verticalScrollBar()->value();
    // A page whose top is in view counts from the moment it reaches the top.
    const int atTop = std::min(pageAt(top), pageCount() - 1);
    if (pageRect(atTop).top() >= top - 1)
        return atTop;
    return std::min(pageAt(middle), pageCount() - 1);
}

void PageView::setCurrentPage(int page)
{
    if (m_document.isEmpty())
        return;
    page = std::clamp(page, 0, pageCount() - 1);
    // Leaves the gap visible above the page. The scroll bar limits the value to its range, so a
    // page near the end may stand lower in the view.
    verticalScrollBar()->setValue(qRound(pageRect(page).top() - Gap * m_zoom));
    emit currentPageChanged();
}

void PageView::setHighlight(int page, const QRectF &rect)
{
    m_highlightPage = page >= 0 && page < pageCount() ? page : -1;
    m_highlight = rect;
    if (m_highlightPage >= 0) {
        const QRectF onPage = pageRect(page);
        // The rectangle is in points from the page's own corner, so it is scaled before the page's
        // pixel position is added.
        const QPointF centre = onPage.topLeft() + rect.center() * m_zoom;
        verticalScrollBar()->setValue(qRound(centre.y() - viewport()->height() / 2.0));
        horizontalScrollBar()->setValue(qRound(centre.x() - viewport()->width() / 2.0));
        emit currentPageChanged();
    }
    viewport()->update();
}

void PageView::paintEvent(QPaintEvent *event)
{
    if (m_document.isEmpty())
        return;
    QPainter painter(viewport());
    const QPointF offset = contentOffset();
    const QRectF exposed = QRectF(event->rect()).translated(offset);
    // Painting starts at the page found by binary search and stops at the first one below the
    // exposed area, which works because the tops ascend.
    const int first = std::min(pageAt(exposed.top()), pageCount() - 1);
    for (int page = first; page < pageCount(); ++page) {
        const QRectF rect = pageRect(page);
        if (rect.top() > exposed.bottom())
            break;
        if (!rect.intersects(exposed))
            continue;
        const QRectF onScreen = rect.translated(-offset);
        painter.fillRect(onScreen.translated(3, 3), QColor(0, 0, 0, 60));
        painter.fillRect(onScreen, Qt::white);
        painter.save();
        // Clipped while the painter still uses viewport pixels; after the translate and scale,
        // both the page and its mark are drawn in points.
        painter.setClipRect(onScreen);
        painter.translate(onScreen.topLeft());
        painter.scale(m_zoom, m_zoom);
        paintPage(painter, m_document, page);
        if (page == m_highlightPage)
            painter.fillRect(m_highlight, HighlightColor);
        painter.restore();
    }
}

void PageView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    const int page = currentPage();
    if (m_mode != ZoomMode::Custom)
        m_zoom = fittedZoom();
    updateScrollBars();
    // Puts the page's top back at the top of the view, so a resize also drops any scroll position
    // within the page.
    setCurrentPage(page);
}

void PageView::scrollContentsBy(int, int)
{
    viewport()->update();
    emit currentPageChanged();
}

} // namespace report
