#include "toolkit/TStringGrid.h"

#include "toolkit/GridAccessible.h"
#include "toolkit/Text.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolTip>

#include <algorithm>
#include <numeric>

namespace {

// One direction of the grid: the columns or the rows. Keeps the sizes, which items are hidden,
// the fixed count, the first scrolling item in view, and the cumulative start of every item,
// rebuilt only when a size changed and someone asks for a position. A hidden item keeps its size
// but takes no room, its line included.
class Axis {
public:
    Axis(int count, int fixed, int defaultSize)
        : m_sizes(count, defaultSize)
        , m_hidden(count, false)
        , m_default(defaultSize)
        , m_fixed(fixed)
        , m_first(fixed)
    {}

    int count() const { return int(m_sizes.size()); }
    void setCount(int count)
    {
        m_sizes.resize(std::max(1, count), m_default);
        m_hidden.resize(m_sizes.size(), false);
        m_fixed = std::min(m_fixed, this->count() - 1);
        invalidate();
        clampFirst();
    }
    int fixed() const { return m_fixed; }
    void setFixed(int fixed)
    {
        m_fixed = std::clamp(fixed, 0, count() - 1);
        clampFirst();
    }
    int first() const { return m_first; }
    void setFirst(int first)
    {
        m_first = first;
        clampFirst();
    }
    bool isValid(int i) const { return i >= 0 && i < count(); }
    bool isScrolling(int i) const { return i >= m_fixed && i < count(); }
    bool isHidden(int i) const { return isValid(i) && m_hidden[i]; }
    void setHidden(int i, bool hidden)
    {
        if (isValid(i) && m_hidden[i] != hidden) {
            m_hidden[i] = hidden;
            invalidate();
        }
    }
    // The shown scrolling item nearest to i in direction step (+1 or -1), i itself when it is
    // shown, else the nearest one the other way; -1 when every scrolling item is hidden.
    int shownNear(int i, int step) const
    {
        i = std::clamp(i, m_fixed, count() - 1);
        for (const int dir : {step, -step}) {
            for (int k = i; k >= m_fixed && k < count(); k += dir) {
                if (!m_hidden[k])
                    return k;
            }
        }
        return -1;
    }

    int defaultSize() const { return m_default; }
    void setDefaultSize(int size)
    {
        m_default = std::max(0, size);
        std::fill(m_sizes.begin(), m_sizes.end(), m_default);
        invalidate();
    }
    int size(int i) const { return isValid(i) ? m_sizes[i] : 0; }
    void setSize(int i, int size)
    {
        if (isValid(i)) {
            m_sizes[i] = std::max(0, size);
            invalidate();
        }
    }
    int lineWidth() const { return m_line; }
    void setLineWidth(int width)
    {
        m_line = std::max(0, width);
        invalidate();
    }
    void move(int from, int to)
    {
        rotateOne(m_sizes, from, to);
        rotateOne(m_hidden, from, to);
        invalidate();
    }

    // Offset of item i's start when nothing scrolls; i may be count() (the end of the grid).
    int start(int i) const { return starts()[std::clamp(i, 0, count())]; }
    int fixedExtent() const { return start(m_fixed); }
    // Viewport position of item i, for a fixed item or one at or after the first in view.
    int position(int i) const
    {
        return i < m_fixed ? start(i) : fixedExtent() + start(i) - start(m_first);
    }
    bool isShown(int i, int extent) const
    {
        if (!isValid(i) || m_hidden[i] || (i >= m_fixed && i < m_first))
            return false;
        return position(i) < extent;
    }
    // The item whose span (line included) holds viewport position p, or -1.
    int itemAt(int p) const
    {
        if (p < 0)
            return -1;
        const int fixedEnd = fixedExtent();
        const int offset = p < fixedEnd ? p : p - fixedEnd + start(m_first);
        const int lowest = p < fixedEnd ? 0 : m_first;
        const int highest = p < fixedEnd ? m_fixed : count();
        const auto begin = starts().begin();
        const auto found = std::upper_bound(begin + lowest, begin + highest + 1, offset);
        const int item = int(found - begin) - 1;
        return item < highest ? item : -1;
    }
    // The last scrolling item at least partly in view.
    int lastShown(int extent) const
    {
        const int item = itemAt(std::max(extent - 1, fixedExtent()));
        return item < 0 ? count() - 1 : std::max(item, m_first);
    }
    // Scrolling items from the first in view that are shown whole, at least 1.
    int wholeShownCount(int extent) const
    {
        const int limit = start(m_first) + extent - fixedExtent();
        const auto begin = starts().begin();
        const auto found = std::upper_bound(begin + m_first, begin + count() + 1, limit);
        return std::max(1, int(found - begin) - 1 - m_first);
    }
    // The highest first item that still shows the last item whole (when it fits at all).
    int maxFirst(int extent) const
    {
        const int needed = start(count()) - (extent - fixedExtent());
        const auto begin = starts().begin();
        const auto found = std::lower_bound(begin + m_fixed, begin + count(), needed);
        return std::max(m_fixed, std::min(int(found - begin), count() - 1));
    }

    // The first item to show so that item i is in view whole (as far as it fits), scrolling as
    // little as possible.
    int firstShowing(int i, int extent) const
    {
        if (i < m_fixed || !isValid(i))
            return m_first;
        if (i < m_first)
            return i;
        const int needed = start(i + 1) - (extent - fixedExtent());
        if (start(m_first) >= needed)
            return m_first;
        const auto begin = starts().begin();
        return int(std::lower_bound(begin + m_first, begin + i, needed) - begin);
    }

    template <typename T> static void rotateOne(std::vector<T> &items, int from, int to)
    {
        if (from < to)
            std::rotate(items.begin() + from, items.begin() + from + 1, items.begin() + to + 1);
        else if (from > to)
            std::rotate(items.begin() + to, items.begin() + from, items.begin() + from + 1);
    }

private:
    // starts()[i] is the offset of item i when nothing scrolls; count() + 1 entries.
    const std::vector<int> &starts() const
    {
        if (m_dirty) {
            m_starts.resize(m_sizes.size() + 1);
            m_starts[0] = 0;
            for (size_t k = 0; k < m_sizes.size(); ++k)
                m_starts[k + 1] = m_starts[k] + (m_hidden[k] ? 0 : m_sizes[k] + m_line);
            m_dirty = false;
        }
        return m_starts;
    }
    void invalidate() { m_dirty = true; }
    void clampFirst() { m_first = std::clamp(m_first, m_fixed, count() - 1); }

    std::vector<int> m_sizes;
    std::vector<char> m_hidden;
    mutable std::vector<int> m_starts;
    mutable bool m_dirty = true;
    int m_default;
    int m_line = 1;
    int m_fixed;
    int m_first;
};

struct CellData {
    QByteArray text;
    int number = 0;
};

enum class Drag { None, Selecting, SizingCol, SizingRow, MovingCol, MovingRow };

constexpr int sizingZone = 3;
constexpr int textMargin = 2;

} // namespace

struct TStringGrid::Private {
    explicit Private(TStringGrid *grid)
        : q(grid)
    {
        cells.assign(cols.count(), std::vector<CellData>(rows.count()));
    }

    TStringGrid *q;
    Axis cols{5, 1, 64};
    Axis rows{5, 1, 24};
    std::vector<std::vector<CellData>> cells; // [column][row]
    Options options;
    QColor lineColor{192, 192, 192};
    Coord current{1, 1};
    Coord anchor{1, 1};
    bool byUser = false;
    bool layoutDirty = true;
    bool layoutPosted = false;
    bool syncingScrollBars = false;
    bool forwardingKey = false; // a key already filtered is on its way to the editor
    bool tabbingOut = false;    // the focus passes through the grid on its way out
    bool revealPending = false; // the current cell was scrolled to while the grid was hidden

    QLineEdit *editor = nullptr;
    Coord editing;            // the cell the editor shows, or none
    QByteArray editingBefore; // its text when the editor opened

    QString hint;
    bool showHint = false;

    Drag drag = Drag::None;
    int dragIndex = -1;
    int dragOrigin = 0;
    int dragTarget = -1;

    // ---- cells and sizes ----

    bool isCell(int col, int row) const { return cols.isValid(col) && rows.isValid(row); }
    bool isSelectable(int col, int row) const
    {
        return cols.isScrolling(col) && rows.isScrolling(row) && !rows.isHidden(row);
    }
    CellData *data(int col, int row) { return isCell(col, row) ? &cells[col][row] : nullptr; }
    const CellData *data(int col, int row) const
    {
        return isCell(col, row) ? &cells[col][row] : nullptr;
    }

    void resizeCells()
    {
        cells.resize(cols.count());
        for (auto &column : cells)
            column.resize(rows.count());
    }

    // Brings the current cell and the anchor back among the selectable cells, silently.
    void clampSelection()
    {
        const auto clampCoord = [this](Coord &c) {
            c.col = std::clamp(c.col, cols.fixed(), cols.count() - 1);
            c.row = std::clamp(c.row, rows.fixed(), rows.count() - 1);
        };
        clampCoord(current);
        clampCoord(anchor);
        if (editing.isValid() && !isSelectable(editing.col, editing.row))
            closeEditor();
    }

    // ---- layout ----

    QSize viewSize() const { return q->viewport()->size(); }

    void invalidateLayout()
    {
        layoutDirty = true;
        if (!layoutPosted) {
            layoutPosted = true;
            QCoreApplication::postEvent(q, new QEvent(QEvent::LayoutRequest));
        }
        q->viewport()->update();
    }

    void ensureLayout()
    {
        if (layoutDirty) {
            layoutDirty = false;
            syncScrollBars();
            placeEditor();
        }
    }

    void syncScrollBars()
    {
        const QSize view = viewSize();
        const int maxLeft = cols.maxFirst(view.width());
        const int maxTop = rows.maxFirst(view.height());
        cols.setFirst(std::min(cols.first(), maxLeft));
        rows.setFirst(std::min(rows.first(), maxTop));
        syncingScrollBars = true;
        QScrollBar *h = q->horizontalScrollBar();
        h->setRange(0, maxLeft - cols.fixed());
        h->setPageStep(cols.wholeShownCount(view.width()));
        h->setValue(cols.first() - cols.fixed());
        QScrollBar *v = q->verticalScrollBar();
        v->setRange(0, maxTop - rows.fixed());
        v->setPageStep(rows.wholeShownCount(view.height()));
        v->setValue(rows.first() - rows.fixed());
        syncingScrollBars = false;
    }

    void scrollTo(Axis &axis, int first)
    {
        const int extent = &axis == &cols ? viewSize().width() : viewSize().height();
        const int wanted = std::clamp(first, axis.fixed(), axis.maxFirst(extent));
        if (wanted == axis.first())
            return;
        axis.setFirst(wanted);
        syncScrollBars();
        placeEditor();
        q->viewport()->update();
    }

    void showCell(int col, int row)
    {
        scrollTo(cols, cols.firstShowing(col, viewSize().width()));
        scrollTo(rows, rows.firstShowing(row, viewSize().height()));
        if (!q->isVisible())
            revealPending = true;
    }

    // A grid filled and given its selection before it is shown learns its real size only when
    // it is laid out; the current cell is brought into view then, until the first paint.
    void revealCurrent()
    {
        if (revealPending && q->isVisible()) {
            layoutDirty = true;
            ensureLayout();
            showCell(current.col, current.row);
        }
    }

    QRect rectOf(int col, int row) const
    {
        const QSize view = viewSize();
        if (!cols.isShown(col, view.width()) || !rows.isShown(row, view.height()))
            return {};
        return {cols.position(col), rows.position(row), cols.size(col), rows.size(row)};
    }

    // ---- selection ----

    Range selection() const
    {
        Range r{std::min(anchor.col, current.col), std::min(anchor.row, current.row),
                std::max(anchor.col, current.col), std::max(anchor.row, current.row)};
        if (options.testFlag(Option::RowSelect)) {
            r.left = cols.fixed();
            r.right = cols.count() - 1;
        }
        return r;
    }

    bool moveCurrent(int col, int row, bool keepAnchor, bool user)
    {
        if (!isSelectable(col, row))
            return false;
        const Coord target{col, row};
        if (target != current) {
            bool canSelect = true;
            if (q->onSelectCell) {
                const bool wasByUser = byUser;
                byUser = user;
                q->onSelectCell(col, row, canSelect);
                byUser = wasByUser;
            }
            if (!canSelect || !isSelectable(col, row))
                return false;
            if (editing.isValid())
                closeEditor();
            current = target;
        }
        if (!keepAnchor)
            anchor = current;
        showCell(col, row);
        if (options.testFlag(Option::Editing) && options.testFlag(Option::AlwaysShowEditor) &&
            hasFocusWithin())
            openEditor();
        q->viewport()->update();
        gridaccessible::announceCurrent(*q);
        return true;
    }

    // Moves by a step from the current cell, clamped to the selectable cells; hidden rows are
    // passed over.
    void step(int dCol, int dRow, bool extend)
    {
        const int col = std::clamp(current.col + dCol, cols.fixed(), cols.count() - 1);
        const int row = rows.shownNear(current.row + dRow, dRow < 0 ? -1 : 1);
        if (row >= 0)
            moveCurrent(col, row, extend, true);
    }
    // Moves to (col, row), or to the shown row nearest to row on the way from the current one.
    void moveToShown(int col, int row, bool extend)
    {
        const int shownRow = rows.shownNear(row, row < current.row ? 1 : -1);
        if (shownRow >= 0)
            moveCurrent(col, shownRow, extend, true);
    }

    // ---- editor ----

    bool hasFocusWithin() const { return q->hasFocus() || (editor && editor->hasFocus()); }
    bool canEdit() const
    {
        return options.testFlag(Option::Editing) && isSelectable(current.col, current.row);
    }

    void createEditor()
    {
        editor = new QLineEdit(q->viewport());
        editor->setFrame(false);
        editor->setFocusPolicy(Qt::ClickFocus); // not a Tab stop of its own
        editor->hide();
        editor->installEventFilter(q);
        QObject::connect(editor, &QLineEdit::textEdited, q,
                         [this](const QString &text) { editorEdited(text); });
    }

    void openEditor()
    {
        if (!canEdit())
            return;
        if (!editor)
            createEditor();
        if (editing != current) {
            editing = current;
            editingBefore = cells[editing.col][editing.row].text;
            editor->setFont(q->font());
            editor->setText(text::toScreen(editingBefore));
            editor->selectAll();
        }
        placeEditor();
        editor->setFocus();
        q->viewport()->update();
    }

    void closeEditor()
    {
        if (!editing.isValid())
            return;
        editing = {};
        const bool hadFocus = editor->hasFocus();
        editor->hide();
        if (hadFocus)
            q->setFocus();
        q->viewport()->update();
    }

    // The focus left the grid or its editor. The editor closes unless the focus went between the
    // two of them or only away for a moment (a popup menu, another window).
    void focusLeft(Qt::FocusReason reason)
    {
        const QWidget *now = QApplication::focusWidget();
        const bool staysNear = now == q || (editor && now == editor) ||
                               reason == Qt::PopupFocusReason ||
                               reason == Qt::ActiveWindowFocusReason;
        if (!staysNear)
            closeEditor();
    }

    void placeEditor()
    {
        if (!editing.isValid())
            return;
        const QRect rect = rectOf(editing.col, editing.row);
        if (rect.isEmpty()) {
            if (editor->hasFocus())
                q->setFocus();
            editor->hide();
            return;
        }
        editor->setGeometry(rect);
        editor->show();
    }

    void editorEdited(const QString &screenText)
    {
        if (!editing.isValid())
            return;
        const Coord at = editing;
        cells[at.col][at.row].text = text::fromScreen(screenText);
        q->viewport()->update(rectOf(at.col, at.row));
        if (q->onSetEditText)
            q->onSetEditText(at.col, at.row, cells[at.col][at.row].text);
    }

    void revertEditor()
    {
        if (editor->text() != text::toScreen(editingBefore)) {
            editor->setText(text::toScreen(editingBefore));
            editorEdited(editor->text());
        }
    }

    // Runs the key-press handler for a typed character. Returns false when the character is to
    // be dropped; replaces the event's text when the handler chose another character. Delete and
    // Tab count as no character (Tab belongs to the focus chain), although they carry a text.
    bool filterTypedKey(QKeyEvent *event, std::unique_ptr<QKeyEvent> &replacement)
    {
        const QString typed = event->text();
        const bool character =
            !typed.isEmpty() && typed.front() != QChar(0x7f) && typed.front() != u'\t';
        if (!character || !q->onKeyPress || forwardingKey)
            return true;
        QChar key = typed.front();
        q->onKeyPress(key);
        if (key.isNull())
            return false;
        if (key != typed.front())
            replacement = std::make_unique<QKeyEvent>(event->type(), event->key(),
                                                      event->modifiers(), QString(key));
        return true;
    }

    void forwardToEditor(QKeyEvent *event)
    {
        forwardingKey = true;
        QCoreApplication::sendEvent(editor, event);
        forwardingKey = false;
    }

    // Keys that the editor leaves to the grid: moves to another cell, closing and cancelling.
    bool editorKey(QKeyEvent *event)
    {
        const int pos = editor->cursorPosition();
        const bool noSelection = !editor->hasSelectedText();
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return navigate(event);
        case Qt::Key_Left:
            return pos == 0 && noSelection && navigate(event);
        case Qt::Key_Right:
            return pos == editor->text().size() && noSelection && navigate(event);
        case Qt::Key_Home:
        case Qt::Key_End:
            return event->modifiers().testFlag(Qt::ControlModifier) && navigate(event);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (!options.testFlag(Option::AlwaysShowEditor))
                closeEditor();
            return true;
        case Qt::Key_Escape:
            revertEditor();
            if (!options.testFlag(Option::AlwaysShowEditor))
                closeEditor();
            return true;
        default:
            return false;
        }
    }

    // ---- keyboard ----

    // Moves the current cell for a navigation key; false for other keys.
    bool navigate(QKeyEvent *event)
    {
        const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
        const bool extend =
            event->modifiers().testFlag(Qt::ShiftModifier) && options.testFlag(Option::RangeSelect);
        const bool rowSelect = options.testFlag(Option::RowSelect);
        const int page = rows.wholeShownCount(viewSize().height());
        const int firstCol = cols.fixed(), lastCol = cols.count() - 1;
        const int firstRow = rows.fixed(), lastRow = rows.count() - 1;
        switch (event->key()) {
        case Qt::Key_Up:
            step(0, -1, extend);
            return true;
        case Qt::Key_Down:
            step(0, 1, extend);
            return true;
        case Qt::Key_Left:
            if (rowSelect)
                scrollTo(cols, cols.first() - 1);
            else
                step(-1, 0, extend);
            return true;
        case Qt::Key_Right:
            if (rowSelect)
                scrollTo(cols, cols.first() + 1);
            else
                step(1, 0, extend);
            return true;
        case Qt::Key_PageUp:
            scrollTo(rows, rows.first() - page);
            step(0, -page, extend);
            return true;
        case Qt::Key_PageDown:
            scrollTo(rows, rows.first() + page);
            step(0, page, extend);
            return true;
        case Qt::Key_Home:
            if (ctrl)
                moveToShown(firstCol, firstRow, extend);
            else if (rowSelect)
                moveToShown(current.col, firstRow, extend);
            else
                moveCurrent(firstCol, current.row, extend, true);
            return true;
        case Qt::Key_End:
            if (ctrl)
                moveToShown(lastCol, lastRow, extend);
            else if (rowSelect)
                moveToShown(current.col, lastRow, extend);
            else
                moveCurrent(lastCol, current.row, extend, true);
            return true;
        default:
            return false;
        }
    }

    // The next (or previous) cell in reading order for Tab; false at either end.
    bool tabStep(bool next)
    {
        int col = current.col + (next ? 1 : -1);
        int row = current.row;
        const int dir = next ? 1 : -1;
        if (col >= cols.count() || col < cols.fixed()) {
            col = next ? cols.fixed() : cols.count() - 1;
            do
                row += dir;
            while (rows.isHidden(row));
        }
        if (!rows.isScrolling(row))
            return false;
        moveCurrent(col, row, false, true);
        return true;
    }

    // ---- mouse ----

    // The column whose right line is under pos, when columns may be resized there.
    int sizingCol(const QPoint &pos) const
    {
        if (!options.testFlag(Option::ColSizing))
            return -1;
        return lineInFixedRows(pos);
    }
    // The column whose right line in a fixed row is under pos, when columns may be fitted.
    int fittingCol(const QPoint &pos) const
    {
        if (!options.testFlag(Option::ColFitting) || rows.fixed() == 0)
            return -1;
        return lineInFixedRows(pos);
    }
    int lineInFixedRows(const QPoint &pos) const
    {
        if (rows.fixed() > 0 && pos.y() >= rows.fixedExtent())
            return -1;
        return lineNear(cols, pos.x(), viewSize().width());
    }
    int sizingRow(const QPoint &pos) const
    {
        if (!options.testFlag(Option::RowSizing))
            return -1;
        if (cols.fixed() > 0 && pos.x() >= cols.fixedExtent())
            return -1;
        return lineNear(rows, pos.y(), viewSize().height());
    }
    static int lineNear(const Axis &axis, int p, int extent)
    {
        for (const int candidate : {axis.itemAt(p), axis.itemAt(p + sizingZone)}) {
            if (candidate < 0 || !axis.isShown(candidate, extent))
                continue;
            const int end = axis.position(candidate) + axis.size(candidate);
            if (std::abs(p - end) <= sizingZone)
                return candidate;
        }
        return -1;
    }

    void updateCursor(const QPoint &pos)
    {
        if (sizingCol(pos) >= 0 || fittingCol(pos) >= 0)
            q->viewport()->setCursor(Qt::SplitHCursor);
        else if (sizingRow(pos) >= 0)
            q->viewport()->setCursor(Qt::SplitVCursor);
        else
            q->viewport()->unsetCursor();
    }

    // The scrolling item nearest to viewport position p, after scrolling one step when p lies
    // beyond the scrolling part of the view, so that dragging past an edge keeps going.
    int dragItem(Axis &axis, int p)
    {
        const int extent = &axis == &cols ? viewSize().width() : viewSize().height();
        if (p >= extent)
            scrollTo(axis, axis.first() + 1);
        else if (p < axis.fixedExtent())
            scrollTo(axis, axis.first() - 1);
        const int item = axis.itemAt(std::clamp(p, axis.fixedExtent(), extent - 1));
        return item < 0 ? axis.count() - 1 : std::max(item, axis.fixed());
    }

    void moveColumnOrRow(bool column, int from, int to)
    {
        if (column)
            q->moveColumn(from, to);
        else
            q->moveRow(from, to);
        const MovedHandler &moved = column ? q->onColumnMoved : q->onRowMoved;
        if (moved)
            moved(from, to);
    }

    // ---- painting ----

    void paint(QPainter &painter, const QRect &exposed)
    {
        const QSize view = viewSize();
        const std::vector<int> shownCols =
            shown(cols, view.width(), exposed.left(), exposed.right());
        const std::vector<int> shownRows =
            shown(rows, view.height(), exposed.top(), exposed.bottom());
        const QPalette &pal = q->palette();
        const bool focused = hasFocusWithin();
        const Range sel = selection();
        const bool focusSelected =
            options.testFlag(Option::DrawFocusSelected) || options.testFlag(Option::RowSelect);
        const int ascent = q->fontMetrics().ascent();
        for (const int row : shownRows) {
            for (const int col : shownCols) {
                const QRect rect(cols.position(col), rows.position(row), cols.size(col),
                                 rows.size(row));
                const bool fixed = !isSelectable(col, row);
                CellState state;
                if (fixed)
                    state |= CellStateFlag::Fixed;
                else if (sel.contains(col, row))
                    state |= CellStateFlag::Selected;
                if (focused && current == Coord{col, row})
                    state |= CellStateFlag::Focused;
                const bool highlighted = state.testFlag(CellStateFlag::Selected) &&
                                         (!state.testFlag(CellStateFlag::Focused) || focusSelected);
                const QColor background = fixed         ? pal.color(QPalette::Button)
                                          : highlighted ? pal.color(QPalette::Highlight)
                                                        : pal.color(QPalette::Base);
                const QColor foreground = fixed         ? pal.color(QPalette::ButtonText)
                                          : highlighted ? pal.color(QPalette::HighlightedText)
                                                        : pal.color(QPalette::Text);
                painter.fillRect(rect, background);
                if (fixed)
                    paintRaisedEdge(painter, rect, pal);
                const QByteArray &text = cells[col][row].text;
                if (!text.isEmpty() && !options.testFlag(Option::OwnerDrawsText)) {
                    painter.setPen(foreground);
                    drawText(painter, rect, text::toScreen(text), ascent);
                }
                if (q->onDrawCell) {
                    painter.save();
                    painter.setClipRect(rect, Qt::IntersectClip);
                    painter.setBrush(background);
                    painter.setPen(foreground);
                    q->onDrawCell(painter, col, row, rect, state);
                    painter.restore();
                }
            }
        }
        paintOutside(painter, view, pal);
        paintLines(painter, shownCols, shownRows, view, pal);
        if (focused && !(editing.isValid() && editor->isVisible()))
            paintFocus(painter);
        if (drag == Drag::MovingCol || drag == Drag::MovingRow)
            paintDropMark(painter, view, pal);
    }

    static void drawText(QPainter &painter, const QRect &rect, const QString &text, int ascent)
    {
        painter.drawText(rect.left() + textMargin, rect.top() + textMargin + ascent, text);
    }

    // The items in view whose span meets the exposed stretch [low, high].
    static std::vector<int> shown(const Axis &axis, int extent, int low, int high)
    {
        std::vector<int> items;
        const auto take = [&](int i) {
            if (axis.isHidden(i))
                return;
            const int p = axis.position(i);
            if (p + axis.size(i) + axis.lineWidth() > low && p <= high)
                items.push_back(i);
        };
        for (int i = 0; i < axis.fixed() && axis.start(i) < extent; ++i)
            take(i);
        if (axis.fixedExtent() < extent) {
            const int last = axis.lastShown(extent);
            for (int i = axis.first(); i <= last; ++i)
                take(i);
        }
        return items;
    }

    static void paintRaisedEdge(QPainter &painter, const QRect &rect, const QPalette &pal)
    {
        painter.setPen(pal.color(QPalette::Light));
        painter.drawLine(rect.topLeft(), rect.topRight());
        painter.drawLine(rect.topLeft(), rect.bottomLeft());
    }

    // The part of the viewport right of the last column and below the last row.
    int gridRight() const
    {
        return cols.position(cols.count() - 1) + cols.size(cols.count() - 1) + cols.lineWidth();
    }
    int gridBottom() const
    {
        return rows.position(rows.count() - 1) + rows.size(rows.count() - 1) + rows.lineWidth();
    }

    void paintOutside(QPainter &painter, const QSize &view, const QPalette &pal) const
    {
        const QColor base = pal.color(QPalette::Base);
        const int right = gridRight(), bottom = gridBottom();
        if (right < view.width())
            painter.fillRect(QRect(right, 0, view.width() - right, view.height()), base);
        if (bottom < view.height())
            painter.fillRect(
                QRect(0, bottom, std::min(right, view.width()), view.height() - bottom), base);
    }

    void paintLines(QPainter &painter, const std::vector<int> &shownCols,
                    const std::vector<int> &shownRows, const QSize &view, const QPalette &pal)
    {
        const int line = cols.lineWidth();
        if (line == 0)
            return;
        const QColor fixedColor = pal.color(QPalette::Dark);
        const int right = std::min(gridRight(), view.width());
        const int bottom = std::min(gridBottom(), view.height());
        const int fixedRight = std::min(cols.fixedExtent(), right);
        const int fixedBottom = std::min(rows.fixedExtent(), bottom);
        for (const int col : shownCols) {
            const int x = cols.position(col) + cols.size(col);
            const bool fixedCol = col < cols.fixed();
            painter.fillRect(QRect(x, 0, line, fixedBottom), fixedColor);
            painter.fillRect(QRect(x, fixedBottom, line, bottom - fixedBottom),
                             fixedCol ? fixedColor : lineColor);
        }
        for (const int row : shownRows) {
            const int y = rows.position(row) + rows.size(row);
            const bool fixedRow = row < rows.fixed();
            painter.fillRect(QRect(0, y, fixedRight, line), fixedColor);
            painter.fillRect(QRect(fixedRight, y, right - fixedRight, line),
                             fixedRow ? fixedColor : lineColor);
        }
    }

    void paintFocus(QPainter &painter) const
    {
        QRect rect = rectOf(current.col, current.row);
        if (options.testFlag(Option::RowSelect) && !rect.isEmpty()) {
            const int right = std::min(gridRight(), viewSize().width());
            rect.setLeft(cols.fixedExtent());
            rect.setRight(right - cols.lineWidth() - 1);
        }
        if (rect.isEmpty())
            return;
        QStyleOptionFocusRect option;
        option.initFrom(q);
        option.rect = rect;
        q->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, q);
    }

    void paintDropMark(QPainter &painter, const QSize &view, const QPalette &pal) const
    {
        if (dragTarget < 0)
            return;
        const QColor mark = pal.color(QPalette::Highlight);
        if (drag == Drag::MovingCol) {
            const int x =
                cols.position(dragTarget) + (dragTarget > dragIndex ? cols.size(dragTarget) : 0);
            painter.fillRect(QRect(x - 1, 0, 3, view.height()), mark);
        } else {
            const int y =
                rows.position(dragTarget) + (dragTarget > dragIndex ? rows.size(dragTarget) : 0);
            painter.fillRect(QRect(0, y - 1, view.width(), 3), mark);
        }
    }
};

TStringGrid::TStringGrid(QWidget *parent)
    : QAbstractScrollArea(parent)
    , d(std::make_unique<Private>(this))
{
    gridaccessible::install();
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    horizontalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setSingleStep(1);
    d->invalidateLayout();
}

TStringGrid::~TStringGrid() = default;

// ---- size ----

int TStringGrid::colCount() const
{
    return d->cols.count();
}

void TStringGrid::setColCount(int count)
{
    d->cols.setCount(count);
    d->resizeCells();
    d->clampSelection();
    d->invalidateLayout();
}

int TStringGrid::rowCount() const
{
    return d->rows.count();
}

void TStringGrid::setRowCount(int count)
{
    d->rows.setCount(count);
    d->resizeCells();
    d->clampSelection();
    d->invalidateLayout();
}

int TStringGrid::fixedCols() const
{
    return d->cols.fixed();
}

void TStringGrid::setFixedCols(int count)
{
    d->cols.setFixed(count);
    d->clampSelection();
    d->invalidateLayout();
}

int TStringGrid::fixedRows() const
{
    return d->rows.fixed();
}

void TStringGrid::setFixedRows(int count)
{
    d->rows.setFixed(count);
    d->clampSelection();
    d->invalidateLayout();
}

// ---- cells ----

QByteArray TStringGrid::cell(int col, int row) const
{
    const CellData *entry = d->data(col, row);
    return entry ? entry->text : QByteArray();
}

void TStringGrid::setCell(int col, int row, const QByteArray &text)
{
    CellData *entry = d->data(col, row);
    if (!entry || entry->text == text)
        return;
    entry->text = text;
    if (d->editing == Coord{col, row})
        d->editor->setText(text::toScreen(text));
    viewport()->update();
}

int TStringGrid::cellNumber(int col, int row) const
{
    const CellData *entry = d->data(col, row);
    return entry ? entry->number : 0;
}

void TStringGrid::setCellNumber(int col, int row, int number)
{
    if (CellData *entry = d->data(col, row))
        entry->number = number;
}

QList<QByteArray> TStringGrid::colTexts(int col) const
{
    QList<QByteArray> texts;
    if (d->cols.isValid(col)) {
        texts.reserve(rowCount());
        for (const CellData &entry : d->cells[col])
            texts.append(entry.text);
    }
    return texts;
}

void TStringGrid::setColTexts(int col, const QList<QByteArray> &texts)
{
    const int n = std::min(int(texts.size()), rowCount());
    for (int row = 0; row < n; ++row)
        setCell(col, row, texts[row]);
}

QList<QByteArray> TStringGrid::rowTexts(int row) const
{
    QList<QByteArray> texts;
    if (d->rows.isValid(row)) {
        texts.reserve(colCount());
        for (const auto &column : d->cells)
            texts.append(column[row].text);
    }
    return texts;
}

void TStringGrid::setRowTexts(int row, const QList<QByteArray> &texts)
{
    const int n = std::min(int(texts.size()), colCount());
    for (int col = 0; col < n; ++col)
        setCell(col, row, texts[col]);
}

void TStringGrid::clearCells(const Range &range)
{
    const int right = std::min(range.right, colCount() - 1);
    const int bottom = std::min(range.bottom, rowCount() - 1);
    for (int col = std::max(0, range.left); col <= right; ++col) {
        for (int row = std::max(0, range.top); row <= bottom; ++row) {
            setCell(col, row, {});
            d->cells[col][row].number = 0;
        }
    }
}

void TStringGrid::moveColumn(int from, int to)
{
    if (!d->cols.isValid(from) || !d->cols.isValid(to) || from == to)
        return;
    d->closeEditor();
    Axis::rotateOne(d->cells, from, to);
    d->cols.move(from, to);
    d->invalidateLayout();
}

void TStringGrid::moveRow(int from, int to)
{
    if (!d->rows.isValid(from) || !d->rows.isValid(to) || from == to)
        return;
    d->closeEditor();
    for (auto &column : d->cells)
        Axis::rotateOne(column, from, to);
    d->rows.move(from, to);
    d->invalidateLayout();
}

// ---- sizes ----

int TStringGrid::defaultColWidth() const
{
    return d->cols.defaultSize();
}

void TStringGrid::setDefaultColWidth(int width)
{
    d->cols.setDefaultSize(width);
    d->invalidateLayout();
}

int TStringGrid::defaultRowHeight() const
{
    return d->rows.defaultSize();
}

void TStringGrid::setDefaultRowHeight(int height)
{
    d->rows.setDefaultSize(height);
    d->invalidateLayout();
}

int TStringGrid::colWidth(int col) const
{
    return d->cols.size(col);
}

void TStringGrid::setColWidth(int col, int width)
{
    d->cols.setSize(col, width);
    d->invalidateLayout();
}

int TStringGrid::rowHeight(int row) const
{
    return d->rows.size(row);
}

void TStringGrid::setRowHeight(int row, int height)
{
    d->rows.setSize(row, height);
    d->invalidateLayout();
}

bool TStringGrid::isRowHidden(int row) const
{
    return d->rows.isHidden(row);
}

void TStringGrid::setRowHidden(int row, bool hidden)
{
    if (d->rows.isHidden(row) == hidden || !d->rows.isValid(row))
        return;
    d->rows.setHidden(row, hidden);
    if (hidden && d->editing.row == row)
        d->closeEditor();
    d->invalidateLayout();
}

int TStringGrid::gridLineWidth() const
{
    return d->cols.lineWidth();
}

void TStringGrid::setGridLineWidth(int width)
{
    d->cols.setLineWidth(width);
    d->rows.setLineWidth(width);
    d->invalidateLayout();
}

QColor TStringGrid::gridLineColor() const
{
    return d->lineColor;
}

void TStringGrid::setGridLineColor(const QColor &color)
{
    d->lineColor = color;
    viewport()->update();
}

// ---- options ----

TStringGrid::Options TStringGrid::options() const
{
    return d->options;
}

void TStringGrid::setOptions(Options options)
{
    d->options = options;
    if (!options.testFlag(Option::Editing))
        d->closeEditor();
    else if (options.testFlag(Option::AlwaysShowEditor) && d->hasFocusWithin())
        d->openEditor();
    viewport()->update();
}

void TStringGrid::setOption(Option option, bool on)
{
    setOptions(d->options.setFlag(option, on));
}

bool TStringGrid::testOption(Option option) const
{
    return d->options.testFlag(option);
}

// ---- selection ----

int TStringGrid::col() const
{
    return d->current.col;
}

int TStringGrid::row() const
{
    return d->current.row;
}

bool TStringGrid::setCol(int col)
{
    return selectCell(col, d->current.row);
}

bool TStringGrid::setRow(int row)
{
    return selectCell(d->current.col, row);
}

bool TStringGrid::selectCell(int col, int row)
{
    return d->moveCurrent(col, row, false, false);
}

TStringGrid::Range TStringGrid::selection() const
{
    return d->selection();
}

bool TStringGrid::setSelection(const Range &range)
{
    if (!d->isSelectable(range.left, range.top) || !d->isSelectable(range.right, range.bottom))
        return false;
    if (!d->moveCurrent(range.right, range.bottom, true, false))
        return false;
    d->anchor = {range.left, range.top};
    viewport()->update();
    return true;
}

bool TStringGrid::selectionByUser() const
{
    return d->byUser;
}

// ---- scrolling ----

int TStringGrid::topRow() const
{
    return d->rows.first();
}

void TStringGrid::setTopRow(int row)
{
    d->scrollTo(d->rows, row);
}

int TStringGrid::leftCol() const
{
    return d->cols.first();
}

void TStringGrid::setLeftCol(int col)
{
    d->scrollTo(d->cols, col);
}

int TStringGrid::visibleRowCount() const
{
    return d->rows.wholeShownCount(d->viewSize().height());
}

int TStringGrid::visibleColCount() const
{
    return d->cols.wholeShownCount(d->viewSize().width());
}

void TStringGrid::scrollToCell(int col, int row)
{
    d->showCell(col, row);
}

// ---- geometry ----

QRect TStringGrid::cellRect(int col, int row) const
{
    return d->rectOf(col, row);
}

TStringGrid::Coord TStringGrid::mouseToCell(const QPoint &pos) const
{
    const QSize view = d->viewSize();
    if (pos.x() >= view.width() || pos.y() >= view.height())
        return {};
    const int col = d->cols.itemAt(pos.x());
    const int row = d->rows.itemAt(pos.y());
    if (col < 0 || row < 0)
        return {};
    return {col, row};
}

// ---- editor ----

bool TStringGrid::isEditing() const
{
    return d->editing.isValid();
}

void TStringGrid::showEditor()
{
    d->openEditor();
}

void TStringGrid::hideEditor()
{
    d->closeEditor();
}

QLineEdit *TStringGrid::editor() const
{
    return d->editor;
}

// ---- hint ----

QString TStringGrid::hint() const
{
    return d->hint;
}

void TStringGrid::setHint(const QString &hint)
{
    d->hint = hint;
}

bool TStringGrid::showHint() const
{
    return d->showHint;
}

void TStringGrid::setShowHint(bool on)
{
    d->showHint = on;
}

void TStringGrid::cancelHint()
{
    QToolTip::hideText();
}

// ---- events ----

void TStringGrid::paintEvent(QPaintEvent *event)
{
    d->revealPending = false;
    d->ensureLayout();
    QPainter painter(viewport());
    painter.setFont(font());
    d->paint(painter, event->rect());
}

void TStringGrid::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    d->layoutDirty = true;
    d->ensureLayout();
    d->revealCurrent();
}

void TStringGrid::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    d->revealCurrent();
}

void TStringGrid::scrollContentsBy(int, int)
{
    if (d->syncingScrollBars)
        return;
    d->cols.setFirst(d->cols.fixed() + horizontalScrollBar()->value());
    d->rows.setFirst(d->rows.fixed() + verticalScrollBar()->value());
    d->placeEditor();
    viewport()->update();
}

void TStringGrid::keyPressEvent(QKeyEvent *event)
{
    std::unique_ptr<QKeyEvent> replacement;
    if (!d->filterTypedKey(event, replacement)) {
        event->accept();
        return;
    }
    QKeyEvent *key = replacement ? replacement.get() : event;
    if (d->navigate(key)) {
        event->accept();
        return;
    }
    const bool editable = d->canEdit();
    switch (key->key()) {
    case Qt::Key_F2:
        if (editable) {
            d->openEditor();
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (editable && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            d->openEditor();
            return;
        }
        break;
    default:
        break;
    }
    const QString typed = key->text();
    const bool commandKey = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (editable && !commandKey && !typed.isEmpty() && typed.front().isPrint()) {
        const bool alreadyOpen = d->editing == d->current;
        d->openEditor();
        if (!alreadyOpen)
            d->editor->clear();
        QKeyEvent forwarded(key->type(), key->key(), key->modifiers(), typed);
        d->forwardToEditor(&forwarded);
        return;
    }
    event->ignore();
}

void TStringGrid::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    if (const int col = d->sizingCol(pos); col >= 0) {
        d->drag = Drag::SizingCol;
        d->dragIndex = col;
        d->dragOrigin = pos.x() - colWidth(col);
        return;
    }
    if (const int row = d->sizingRow(pos); row >= 0) {
        d->drag = Drag::SizingRow;
        d->dragIndex = row;
        d->dragOrigin = pos.y() - rowHeight(row);
        return;
    }
    const Coord at = mouseToCell(pos);
    if (!at.isValid())
        return;
    const bool inFixedRow = at.row < fixedRows();
    const bool inFixedCol = at.col < fixedCols();
    if (inFixedRow && !inFixedCol && testOption(Option::ColMoving)) {
        d->drag = Drag::MovingCol;
        d->dragIndex = d->dragTarget = at.col;
        viewport()->update();
        return;
    }
    if (inFixedCol && !inFixedRow && testOption(Option::RowMoving)) {
        d->drag = Drag::MovingRow;
        d->dragIndex = d->dragTarget = at.row;
        viewport()->update();
        return;
    }
    if (inFixedRow || inFixedCol)
        return;
    const bool extend =
        event->modifiers().testFlag(Qt::ShiftModifier) && testOption(Option::RangeSelect);
    d->moveCurrent(at.col, at.row, extend, true);
    if (testOption(Option::RangeSelect))
        d->drag = Drag::Selecting;
}

void TStringGrid::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    switch (d->drag) {
    case Drag::None:
        d->updateCursor(pos);
        break;
    case Drag::SizingCol:
        setColWidth(d->dragIndex, std::max(1, pos.x() - d->dragOrigin));
        break;
    case Drag::SizingRow:
        setRowHeight(d->dragIndex, std::max(1, pos.y() - d->dragOrigin));
        break;
    case Drag::Selecting: {
        const int col = d->dragItem(d->cols, pos.x());
        d->moveCurrent(col, d->dragItem(d->rows, pos.y()), true, true);
        break;
    }
    case Drag::MovingCol:
        d->dragTarget = d->dragItem(d->cols, pos.x());
        viewport()->update();
        break;
    case Drag::MovingRow:
        d->dragTarget = d->dragItem(d->rows, pos.y());
        viewport()->update();
        break;
    }
    if (onMouseMove)
        onMouseMove(pos);
}

void TStringGrid::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const Drag finished = std::exchange(d->drag, Drag::None);
    if (finished == Drag::MovingCol || finished == Drag::MovingRow) {
        const int from = d->dragIndex, to = d->dragTarget;
        d->dragTarget = -1;
        viewport()->update();
        if (from != to && to >= 0)
            d->moveColumnOrRow(finished == Drag::MovingCol, from, to);
        return;
    }
    if ((finished == Drag::None || finished == Drag::Selecting) && onClick &&
        mouseToCell(event->position().toPoint()).isValid())
        onClick();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    if (const int col = d->fittingCol(pos); col >= 0) {
        d->drag = Drag::None;
        fitColumn(col);
        return;
    }
    const Coord at = mouseToCell(pos);
    if (!at.isValid())
        return;
    if (onDblClick)
        onDblClick();
    if (at == d->current && d->canEdit())
        d->openEditor();
}

void TStringGrid::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    if (testOption(Option::Editing) && testOption(Option::AlwaysShowEditor) && !d->tabbingOut)
        d->openEditor();
    viewport()->update();
}

void TStringGrid::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    d->focusLeft(event->reason());
    viewport()->update();
}

bool TStringGrid::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        if (d->showHint && !d->hint.isEmpty()) {
            const Coord at = mouseToCell(help->pos());
            QToolTip::showText(help->globalPos(), d->hint, viewport(),
                               at.isValid() ? cellRect(at.col, at.row) : QRect());
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

bool TStringGrid::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest) {
        d->layoutPosted = false;
        d->ensureLayout();
    }
    if (event->type() == QEvent::FontChange)
        d->invalidateLayout();
    return QAbstractScrollArea::event(event);
}

bool TStringGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != d->editor)
        return QAbstractScrollArea::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        std::unique_ptr<QKeyEvent> replacement;
        if (!d->filterTypedKey(key, replacement))
            return true;
        if (replacement) {
            d->forwardToEditor(replacement.get());
            return true;
        }
        return !d->forwardingKey && d->editorKey(key);
    }
    case QEvent::FocusIn:
        viewport()->update();
        break;
    case QEvent::FocusOut:
        d->focusLeft(static_cast<QFocusEvent *>(event)->reason());
        viewport()->update();
        break;
    default:
        break;
    }
    return false;
}

bool TStringGrid::focusNextPrevChild(bool next)
{
    if (testOption(Option::Tabs) && d->tabStep(next))
        return true;
    if (d->editor && d->editor->hasFocus()) {
        // Tab leaves the grid as a whole: the focus chain is walked from the grid, not from
        // the editor, and the editor does not reopen on the way.
        d->tabbingOut = true;
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        d->tabbingOut = false;
    }
    return QAbstractScrollArea::focusNextPrevChild(next);
}

QString TStringGrid::cellText(int col, int row) const
{
    return onCellText ? onCellText(col, row) : text::toScreen(cell(col, row));
}

void TStringGrid::drawCellText(QPainter &painter, const QRect &rect, const QString &text)
{
    Private::drawText(painter, rect, text, painter.fontMetrics().ascent());
}

QSize TStringGrid::sizeHint() const
{
    return {320, 240};
}
