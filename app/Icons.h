#pragma once

// The program's own pictures, drawn in code: the icons of the main window's image list and the
// application icon.

#include <QIcon>

namespace icons {

// Image list positions used by the main window's actions.
enum ImageIndex {
    Cut = 0,
    Copy = 1,
    Paste = 2,
    TileHorizontal = 15,
    TileVertical = 16,
    Cascade = 17,
    Settings = 18,
};

QIcon ImageList1(ImageIndex index);
QIcon Application();

} // namespace icons
