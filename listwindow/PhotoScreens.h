#pragma once

#include <QTimer>

#include <functional>
#include <vector>

class TJpegPhoto;
class TStringGrid;

// Keeps the photos of a grid decoding ahead of its painting. Before a photo is drawn, when the
// view moved since the last time or the photo is neither decoded nor queued, the photos of every
// cell in view are queued on the photo cache's threads, so that the painting finds them decoded,
// or decoding on the other cores, and takes each one as soon as it is ready. Once the paint is
// over (from the event loop), those of the screen after and of the screen before follow, ready for
// the user's next scroll. What is drawn does not change, only when it is decoded.
class PhotoScreens {
public:
    // The photo a cell shows, or none.
    using PhotoAt = std::function<const TJpegPhoto *(int col, int row)>;

    PhotoScreens(const TStringGrid &grid, PhotoAt photoAt);

    // Before the grid paints: the photos in view are queued when the view moved or one of them
    // is neither decoded nor queued, so that the other cores decode them while the cells before
    // them are painted.
    void beforePaint();
    void beforeDraw(const TJpegPhoto &photo);

private:
    struct View {
        int top = -1;
        int left = -1;
        int rows = 0;
        int cols = 0;
        bool operator==(const View &) const = default;
    };

    View currentView() const;
    std::vector<const TJpegPhoto *> photosIn(const View &view) const;
    void queueView(const View &view, const std::vector<const TJpegPhoto *> &photos);
    void queueNeighbours();
    // The photos of the rows first..last and the columns left..right, with the fixed ones.
    std::vector<const TJpegPhoto *> photosOf(int first, int last, int left, int right) const;

    const TStringGrid &m_grid;
    PhotoAt m_photoAt;
    View m_queued;
    QTimer m_neighbours; // single shot, at once: queues the screens around the view
};
