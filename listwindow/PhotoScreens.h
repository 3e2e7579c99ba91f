#pragma once

#include "catalogue/Photo.h"

#include <QRect>
#include <QTimer>

#include <functional>
#include <vector>

class TStringGrid;

// Keeps the photos of a grid decoding ahead of its painting. Before a photo is drawn, when the
// view moved since the last time or the photo is neither decoded nor queued, the photos of every
// cell in view are queued on the photo cache's threads, so that they decode on the other cores
// while the paint goes on. Once the paint is over (from the event loop), those of the screen after
// and of the screen before follow, ready for the user's next scroll.
//
// The painting never waits for a decode: a photo not decoded yet at the size drawn is drawn from
// the pixels held at another size (while a row or column is being resized), or left out when
// there are none, and the area it covers is painted again as soon as it is decoded.
class PhotoScreens {
public:
    // The photo a cell shows (none: a null photo) with the pixels it is decoded at for the cell.
    using PhotoAt = std::function<TJpegPhoto::Sized(int col, int row)>;

    PhotoScreens(const TStringGrid &grid, PhotoAt photoAt);

    // Before the grid paints: the photos in view are queued when the view moved or one of them
    // is neither decoded nor queued, so that the other cores decode them while the cells before
    // them are painted.
    void beforePaint();
    // The decoded pixels of a photo about to be drawn over area (in the viewport): at the size
    // drawn, or while those are still decoding, those of another size or a null image; area is
    // then painted again once they are decoded. A photo that libjpeg gave up on is a null image.
    QImage imageToDraw(const TJpegPhoto::Sized &photo, const QRect &area);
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
