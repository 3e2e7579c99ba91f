/*
 * Queues the decoding of the photos in view and draws whatever is ready. A paint goes through
 * beforePaint and then imageToDraw for a photo; both queue the whole view again when it has moved
 * or a photo is neither decoded nor queued. Queueing the view also starts a timer that queues the
 * surrounding screens. A photo that is not ready joins m_awaited, which a second timer polls until
 * the photo's area can be painted again.
 */
#include "listwindow/PhotoScreens.h"

#include "catalogue/Photo.h"
#include "toolkit/Guard.h"
#include "toolkit/TStringGrid.h"

#include <algorithm>

namespace {

// Queue priorities: the screen in view first, then the one the user is most likely to scroll to.
enum Priority { ScreenBefore = 0, ScreenAfter = 1, InView = 2 };

// How often the painting looks whether the photos it left out are decoded: well within a frame.
constexpr int DecodedCheckMs = 4;

} // namespace

PhotoScreens::PhotoScreens(const TStringGrid &grid, PhotoAt photoAt)
    : m_grid(grid)
    , m_photoAt(std::move(photoAt))
{
    // With a zero interval the timer fires once control is back in the event loop, and several
    // starts before that still give one run.
    m_neighbours.setSingleShot(true);
    m_neighbours.setInterval(0);
    guard::connect(&m_neighbours, &QTimer::timeout, &m_neighbours, [this] { queueNeighbours(); });
    m_decodedCheck.setInterval(DecodedCheckMs);
    guard::connect(&m_decodedCheck, &QTimer::timeout, &m_decodedCheck,
                   [this] { repaintDecoded(); });
}

PhotoScreens::View PhotoScreens::currentView() const
{
    // A row or column shown in part is drawn as well.
    return {m_grid.topRow(), m_grid.leftCol(), m_grid.visibleRowCount() + 1,
            m_grid.visibleColCount() + 1};
}

std::vector<TJpegPhoto::Sized> PhotoScreens::photosOf(int first, int last, int left,
                                                      int right) const
{
    // The range may reach outside the grid, as the neighbouring screens do at its edges: both
    // loops clip it. Fixed rows and columns are added first and the scrolled ones start after
    // them, so no cell is taken twice.
    std::vector<TJpegPhoto::Sized> photos;
    const auto addRow = [&](int row) {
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
    // Cells without a photo go here, because beforePaint dereferences every photo it gets.
    std::erase_if(photos, [](const TJpegPhoto::Sized &shown) { return !shown.photo; });
    return photos;
}

std::vector<TJpegPhoto::Sized> PhotoScreens::photosIn(const View &view) const
{
    return photosOf(view.top, view.top + view.rows - 1, view.left, view.left + view.cols - 1);
}

void PhotoScreens::queueView(const View &view, const std::vector<TJpegPhoto::Sized> &photos)
{
    // Remembering the view keeps later calls for the same view from queueing it again while its
    // photos are decoded or queued.
    m_queued = view;
    TJpegPhoto::prefetch(photos, InView);
    m_neighbours.start();
}

void PhotoScreens::beforePaint()
{
    const View view = currentView();
    const std::vector<TJpegPhoto::Sized> photos = photosIn(view);
    // An unmoved view is not enough to skip the work: a photo may have left the cache, or a
    // resized cell may ask for other pixels.
    if (view == m_queued &&
        std::all_of(photos.begin(), photos.end(), [](const TJpegPhoto::Sized &shown) {
            return shown.photo->isDecodedOrQueued(shown.pixels);
        }))
        return;
    queueView(view, photos);
}

QImage PhotoScreens::imageToDraw(const TJpegPhoto::Sized &photo, const QRect &area)
{
    const View view = currentView();
    // After beforePaint this usually finds nothing to do; it catches a photo that was dropped
    // since or is asked for at another size.
    if (view != m_queued || !photo.photo->isDecodedOrQueued(photo.pixels))
        queueView(view, photosIn(view));
    const std::optional<QImage> image = photo.photo->decodedImage(photo.pixels);
    if (image)
        return *image;
    const auto same = [&](const Awaited &awaited) {
        return awaited.photo.photo == photo.photo && awaited.photo.pixels == photo.pixels &&
               awaited.area == area;
    };
    // A cell painted several times before its photo is decoded needs one entry. The same photo
    // over another area gets its own, since that area must be painted too.
    if (std::none_of(m_awaited.begin(), m_awaited.end(), same)) {
        m_awaited.push_back({photo, area});
        m_decodedCheck.start();
    }
    return photo.photo->decodedAtAnySize();
}

void PhotoScreens::repaintDecoded()
{
    // One dropped from the cache before it was drawn is painted again too: the paint queues it.
    std::erase_if(m_awaited, [this](const Awaited &awaited) {
        const auto &[photo, pixels] = awaited.photo;
        // An entry stays only while its decode is still pending.
        if (!photo->isDecoded(pixels) && photo->isDecodedOrQueued(pixels))
            return false;
        // The update merely schedules a paint, so imageToDraw does not add to m_awaited while
        // entries are being erased.
        m_grid.viewport()->update(awaited.area);
        return true;
    });
    if (m_awaited.empty())
        m_decodedCheck.stop();
}

void PhotoScreens::queueNeighbours()
{
    // The view is read anew, because the grid may have scrolled since the timer was started.
    const View view = currentView();
    const int bottom = view.top + view.rows - 1;
    const int right = view.left + view.cols - 1;
    // With top 10 and 6 rows the view ends at row 15, the screen after it is rows 16 to 21 and the
    // screen before it rows 4 to 9.
    TJpegPhoto::prefetch(photosOf(bottom + 1, bottom + view.rows, view.left, right), ScreenAfter);
    TJpegPhoto::prefetch(photosOf(view.top, bottom, right + 1, right + view.cols), ScreenAfter);
    TJpegPhoto::prefetch(photosOf(view.top - view.rows, view.top - 1, view.left, right),
                         ScreenBefore);
    TJpegPhoto::prefetch(photosOf(view.top, bottom, view.left - view.cols, view.left - 1),
                         ScreenBefore);
}
