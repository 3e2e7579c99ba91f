// The context menus of the comparison table, the model list and the photo view: the window's
// actions that apply there, each with its key.

#include "listwindow/ContextMenus.h"

#include "app/Actions.h"
#include "listwindow/flist.h"
#include "toolkit/Guard.h"
#include "toolkit/Text.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>

// The grid is the parent and so deletes this object, which keeps m_grid valid as long as the
// filter lives.
GridContextMenu::GridContextMenu(TStringGrid &grid, Show show)
    : QObject(&grid)
    , m_grid(grid)
    , m_show(std::move(show))
{
    // Both widgets are watched because a mouse request is taken from the viewport, whose
    // coordinates mouseToCell is given, and a key request from the grid itself.
    grid.installEventFilter(this);
    grid.viewport()->installEventFilter(this);
}

bool GridContextMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto &request = *static_cast<QContextMenuEvent *>(event);
    if (request.reason() == QContextMenuEvent::Mouse && watched == m_grid.viewport()) {
        m_show(request.pos(), m_grid.mouseToCell(request.pos()));
        // Returning true ends the event here, so the request is not handled a second time further
        // up.
        return true;
    }
    if (request.reason() != QContextMenuEvent::Mouse && watched == &m_grid) {
        // The key gives no useful mouse position, so the menu opens at the centre of the current
        // cell, or at the viewport's corner when that cell has an empty rectangle.
        const QRect current = m_grid.cellRect(m_grid.col(), m_grid.row());
        m_show(current.isEmpty() ? QPoint(0, 0) : current.center(), {});
        return true;
    }
    return false;
}

namespace {

// Makes the clicked cell current unless it lies in the selection already (which then stays).
void takeClickedCell(TStringGrid &grid, TStringGrid::Coord cell)
{
    // A click on a fixed heading cell, or outside the cells, leaves the current cell as it was.
    // The invalid cell passed for the menu key ends here too.
    if (cell.isValid() && cell.col >= grid.fixedCols() && cell.row >= grid.fixedRows() &&
        !grid.selection().contains(cell.col, cell.row))
        grid.selectCell(cell.col, cell.row);
}

QAction *addItem(QMenu &menu, const QString &objectName, QAction *action, const QString &caption,
                 bool enabled = true)
{
    QAction *item = BindMenuItem(&menu, objectName, action, caption);
    // The caller's condition can only narrow the action's own state: a disabled action stays
    // disabled in the menu.
    item->setEnabled(enabled && action->isEnabled());
    return item;
}

} // namespace

void TfmList::CreateContextMenus()
{
    const auto show = [this](TStringGrid &grid) {
        return guard::wrap([this, &grid](const QPoint &at, TStringGrid::Coord cell) {
            // The clicked cell must become current before the menu is filled, because
            // FillContextMenu reads the grid's current column and row. The signal follows the
            // filling, so its receivers get the finished menu, and exec keeps the local menu alive
            // until it closes.
            takeClickedCell(grid, cell);
            QMenu menu(this);
            menu.setObjectName(grid.objectName() + QStringLiteral("Menu"));
            FillContextMenu(menu, grid);
            Q_EMIT contextMenuOpening(&menu);
            menu.exec(grid.viewport()->mapToGlobal(at));
        });
    };
    new GridContextMenu(*sgPhone, show(*sgPhone));
    new GridContextMenu(*sgList, show(*sgList));
    new GridContextMenu(*sgPhoneVid, show(*sgPhoneVid));
}

void TfmList::FillContextMenu(QMenu &menu, TStringGrid &grid)
{
    const qsizetype chosen = ChosenModels().size();
    // In the table the model to add is the current one, column 1's.
    addItem(menu, QStringLiteral("miAddPhone"), acAddPhone, QStringLiteral("Добавить к сравнению"),
            &grid != sgPhone || sgPhone->col() == 1);
    if (&grid == sgPhone) {
        addItem(menu, QStringLiteral("miRemovePhone"), acRemovePhone,
                QStringLiteral("Убрать из сравнения"), sgPhone->col() >= 2);
        // Column 0 holds the field names, so this is the name of the current row's field.
        const QByteArray field = sgPhone->cell(0, sgPhone->row());
        addItem(menu, QStringLiteral("miOrderByRow"), acOrderByRow,
                QStringLiteral("Упорядочить по строке «%1»").arg(text::toScreen(field)),
                chosen >= 2);
        menu.addSeparator();
        menu.addAction(acDifferences);
        menu.addAction(acOnlyDifferences);
        menu.addAction(acChart);
    }
    menu.addSeparator();
    // The text after the tab is shown in the shortcut column without binding a key to the item. A
    // grid with no onCopy handler gets no copy item.
    if (grid.onCopy) {
        QAction *copy =
            menu.addAction(QStringLiteral("Копировать\t") +
                           QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
        copy->setObjectName(QStringLiteral("miCopy"));
        guard::connect(copy, &QAction::triggered, this,
                       [&grid] { QApplication::clipboard()->setText(grid.onCopy()); });
    }
    // The print action is looked up by object name when the menu opens; if the window has none,
    // the item is left out.
    if (auto *print = findChild<QAction *>(QStringLiteral("acPrint")))
        addItem(menu, QStringLiteral("miPrint"), print, QStringLiteral("Печать выбранных"),
                chosen >= 1);
    addItem(menu, QStringLiteral("miClearComparison"), acClearComparison, {}, chosen >= 1);
}
