/*
 * Queues a grid's photos for decoding shortly before they are drawn. The paint hooks compare the
 * current view with the one queued last; on a change, or when a photo is neither decoded nor
 * queued, queueView prefetches the visible photos and starts a zero-interval timer. Its timeout
 * queues the four neighbouring screens at lower priority. The grid is held by reference and must
 * outlive the object.
 */
#include "listwindow/PhotoScreens.h"

#include "catalogue/Photo.h"
#include "toolkit/Guard.h"
#include "toolkit/TStringGrid.h"

#include <algorithm>

namespace {

// Queue priorities: the screen in view first, then the one the user is most likely to scroll to.
enum Priority { ScreenBefore = 0, ScreenAfter = 1, InView = 2 };

} // namespace

PhotoScreens::PhotoScreens(const TStringGrid &grid, PhotoAt photoAt)
    : m_grid(grid)
    , m_photoAt(std::move(photoAt))
{
    m_neighbours.setSingleShot(true);
    m_neighbours.setInterval(0);
    guard::connect(&m_neighbours, &QTimer::timeout, &m_neighbours, [this] { queueNeighbours(); });
}

PhotoScreens::View PhotoScreens::currentView() const
{
    // A row or column shown in part is drawn as well.
    return {m_grid.topRow(), m_grid.leftCol(), m_grid.visibleRowCount() + 1,
            m_grid.visibleColCount() + 1};
}

std::vector<const TJpegPhoto *> PhotoScreens::photosOf(int first, int last, int left,
                                                       int right) const
{
    std::vector<const TJpegPhoto *> photos;
    const auto addRow = [&](int row) {
        // Fixed cells stay in view however far the grid is scrolled, so they are added for each
        // range; the max() below keeps them from being added twice.
        for (int col = 0; col < m_grid.fixedCols(); ++col)
            photos.push_back(m_photoAt(col, row));
        for (int col = std::max(left, m_grid.fixedCols()); col <= right && col < m_grid.colCount();
             ++col)
            photos.push_back(m_photoAt(col, row));
    };
    for (int row = 0; row < m_grid.fixedRows(); ++row)
        addRow(row);
    for (int row = std::max(first, m_grid.fixedRows()); row <= last && row < m_grid.rowCount();
         ++row)
        addRow(row);
    // Cells without a photo came in as null, and beforePaint dereferences each entry.
    std::erase(photos, nullptr);
    return photos;
}

std::vector<const TJpegPhoto *> PhotoScreens::photosIn(const View &view) const
{
    // Both ends are inclusive: top 3 with 5 rows covers rows 3 to 7.
    return photosOf(view.top, view.top + view.rows - 1, view.left, view.left + view.cols - 1);
}

void PhotoScreens::queueView(const View &view, const std::vector<const TJpegPhoto *> &photos)
{
    m_queued = view;
    TJpegPhoto::prefetch(photos, InView);
    m_neighbours.start();
}

void PhotoScreens::beforePaint()
{
    const View view = currentView();
    const std::vector<const TJpegPhoto *> photos = photosIn(view);
    if (view == m_queued && std::all_of(photos.begin(), photos.end(), [](const TJpegPhoto *photo) {
            return photo->isDecodedOrQueued();
        }))
        return;
    queueView(view, photos);
}

void PhotoScreens::beforeDraw(const TJpegPhoto &photo)
{
    // Checks only the photo at hand; the whole view is gathered only when something has to be
    // queued.
    const View view = currentView();
    if (view == m_queued && photo.isDecodedOrQueued())
        return;
    queueView(view, photosIn(view));
}

void PhotoScreens::queueNeighbours()
{
    // Read afresh, as the view may have moved since the timer started. With top 10 and 5 rows,
    // rows 15 to 19 come after and rows 5 to 9 before; photosOf clips what falls outside the grid.
    const View view = currentView();
    const int bottom = view.top + view.rows - 1;
    const int right = view.left + view.cols - 1;
    TJpegPhoto::prefetch(photosOf(bottom + 1, bottom + view.rows, view.left, right), ScreenAfter);
    TJpegPhoto::prefetch(photosOf(view.top, bottom, right + 1, right + view.cols), ScreenAfter);
    TJpegPhoto::prefetch(photosOf(view.top - view.rows, view.top - 1, view.left, right),
                         ScreenBefore);
    TJpegPhoto::prefetch(photosOf(view.top, bottom, view.left - view.cols, view.left - 1),
                         ScreenBefore);
}
