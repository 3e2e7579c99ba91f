#pragma once

#include "catalogue/Photo.h"

#include <QRect>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class TStringGrid;

// Keeps the photos of a grid decoding ahead of its painting. Before a photo is drawn, when the
// view moved since the last time or the photo is neither decoded nor queued, the photos of every
// cell in view are queued on the photo cache's threads, so that the painting finds them decoded,
// or decoding on the other cores, and takes each one as soon as it is ready. Once the paint is
// over (from the event loop), those of the screen after and of the screen before follow, ready for
// the user's next scroll.
//
// The painting never waits for a decode: a photo not decoded yet is left out, and the area it
// was to cover is painted again as soon as it is decoded.
class PhotoScreens {
public:
    // The photo a cell shows (none: a null photo) with the pixels it is decoded at for the cell.
    using PhotoAt = std::function<TJpegPhoto::Sized(int col, int row)>;

    PhotoScreens(const TStringGrid &grid, PhotoAt photoAt);

    // Before the grid paints: the photos in view are queued when the view moved or one of them
    // is neither decoded nor queued, so that the other cores decode them while the cells before
    // them are painted.
    void beforePaint();
    // The decoded pixels of a photo about to be drawn over area (in the viewport); nothing while
    // it is still decoding, and area is then painted again once it is decoded.
    std::optional<QImage> imageToDraw(const TJpegPhoto::Sized &photo, const QRect &area);
    // Whether a photo left out of a paint still waits to be drawn.
    bool awaitsPhotos() const { return !m_awaited.empty(); }

private:
    struct View {
        int top = -1;
        int left = -1;
        int rows = 0;
        int cols = 0;
        bool operator==(const View &) const = default;
    };

    struct Awaited {
        TJpegPhoto::Sized photo;
        QRect area;
    };

    View currentView() const;
    std::vector<TJpegPhoto::Sized> photosIn(const View &view) const;
    void queueView(const View &view, const std::vector<TJpegPhoto::Sized> &photos);
    void queueNeighbours();
    // The photos of the rows first..last and the columns left..right, with the fixed ones.
    std::vector<TJpegPhoto::Sized> photosOf(int first, int last, int left, int right) const;
    // Paints again the areas of the awaited photos decoded since the last look.
    void repaintDecoded();

    const TStringGrid &m_grid;
    PhotoAt m_photoAt;
    View m_queued;
    QTimer m_neighbours; // single shot, at once: queues the screens around the view
    std::vector<Awaited> m_awaited;
    QTimer m_decodedCheck; // looks for the awaited photos while there are any
};
