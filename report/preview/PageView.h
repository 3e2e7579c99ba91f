#pragma once

// The pages of a prepared document one below the other, as the preview shows them. Only the
// pages in view are painted, each time they come into view, so a document of thousands of pages
// opens at once and holds no painted copy of its pages. Zoom is in pixels per point; the view
// fits the page width, the whole page, or keeps a zoom of its own.

#include "report/Prepared.h"

#include <QAbstractScrollArea>
#include <vector>

namespace report {

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { FitToWidth, FitInView, Custom };

    explicit PageView(const PreparedDocument &document, QWidget *parent = nullptr);

    // The document's pages changed (the preview loaded others): lays them out again.
    void documentChanged();

    int pageCount() const { return m_document.pageCount(); }
    // 0-based: the page at the middle of the view's height.
    int currentPage() const;
    // Scrolls so that the page's top stands at the top of the view.
    void setCurrentPage(int page);

    ZoomMode zoomMode() const { return m_mode; }
    qreal zoomFactor() const { return m_zoom; }
    void zoomIn(qreal factor);
    void zoomOut(qreal factor);
    void fitToWidth();
    void fitInView();

    // A rectangle (points) of a page marked over the page, and brought into view; an invalid
    // page removes the mark.
    void setHighlight(int page, const QRectF &rect);
    int highlightedPage() const { return m_highlightPage; }

    // Where a page stands in the view's content, in pixels at the present zoom.
    QRectF pageRect(int page) const;

signals:
    void currentPageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void setZoom(ZoomMode mode, qreal zoom);
    qreal fittedZoom() const;
    void layoutPages();
    void updateScrollBars();
    QPointF contentOffset() const;
    // The first page whose bottom lies below y (content pixels).
    int pageAt(qreal y) const;

    const PreparedDocument &m_document;
    ZoomMode m_mode = ZoomMode::FitToWidth;
    qreal m_zoom = 1;
    std::vector<qreal> m_tops; // points, page i from m_tops[i] to m_tops[i + 1] - gap
    qreal m_widest = 0;        // points
    int m_highlightPage = -1;
    QRectF m_highlight;
};

} // namespace report
