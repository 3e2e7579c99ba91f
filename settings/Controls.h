#pragma once

// The small controls of the settings window's pages: number fields, a single-choice list, a
// button that shows and runs an action, the wait cursor of long work, and the row-count rules
// its grids share.

#include <QByteArray>
#include <QGroupBox>
#include <QList>
#include <QPushButton>
#include <QSpinBox>
#include <map>

class QAction;
class QButtonGroup;
class QVBoxLayout;
class TStringGrid;

// A whole number between a minimum and a maximum. Setting a value outside the range stores the
// nearest bound; reading gives the number that the text holds, or the minimum when the text is
// no whole number; a typed value outside the range is replaced by the nearest bound when the
// field loses the focus. Changed() follows every change of the text, the program's included.
class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    TSpinEdit(int minimum, int maximum, int initial, QWidget *parent = nullptr);

    // The number the text holds (which may lie outside the range while the user types).
    int Value() const;

protected:
    // Any whole number may be typed, also one outside the range; it becomes the nearest bound
    // when the field takes its value (on losing the focus, on Enter).
    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;

Q_SIGNALS:
    void Changed();

private:
    void NoteText();

    QString m_shownText;
};

// A single-choice list of texts, one item below the other. ItemIndex() is the selected item,
// -1 when none is.
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(const QString &caption, QWidget *parent = nullptr);

    // Empties the list, which leaves no item selected.
    void ClearItems();
    // Adds an item with a Windows-1251 caption.
    void AddItem(const QByteArray &caption);
    int ItemCount() const { return int(m_items.size()); }
    QByteArray Item(int index) const { return m_items.value(index); }

    int ItemIndex() const;
    // An index below -1 selects nothing, one past the last item selects the last item.
    void SetItemIndex(int index);

private:
    QList<QByteArray> m_items;
    QButtonGroup *m_buttons;
    QVBoxLayout *m_column;
};

// A push button that shows an action's caption and state and runs the action when clicked.
class TActionButton : public QPushButton {
    Q_OBJECT
public:
    TActionButton(QAction *action, QWidget *parent = nullptr);
};

// Shows the wait cursor over the whole program for as long as it lives.
class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// Sets the row count of a grid whose row 0 is its header (at least one row). Row 0 stays the
// fixed header while an entry row lies below it; a grid left with that single row takes no
// typing, since nothing typed there would ever be saved.
void SetGridRowCount(TStringGrid &grid, int count);

// Row counts of a grid whose count the user sets: the texts of rows dropped by lowering the
// count are kept and come back when the count is raised again, so that typing a new count digit
// by digit loses nothing. Forget() drops what is kept (a load starts afresh).
class TKeptRows {
public:
    void SetRowCount(TStringGrid &grid, int count);
    void Forget() { m_dropped.clear(); }

private:
    std::map<int, QList<QByteArray>> m_dropped;
};
