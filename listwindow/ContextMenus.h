#pragma once

// Opens a grid's context menu on a right click in its cells or on the menu key (Shift+F10) while
// the grid has the focus, telling where: the cell under the mouse, or none for the key.

#include "toolkit/TStringGrid.h"

#include <QObject>
#include <functional>

class GridContextMenu : public QObject {
public:
    // at: in the grid's viewport; cell: the cell there, or invalid when the key asked.
    using Show = std::function<void(const QPoint &at, TStringGrid::Coord cell)>;

    GridContextMenu(TStringGrid &grid, Show show);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TStringGrid &m_grid;
    Show m_show;
};
