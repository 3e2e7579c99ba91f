#pragma once

// What printing sees of a phone list window: the comparison table it composes each sheet in,
// the operations that take the chosen phones out of it and put them back, the model names of the
// model list, the window that owns the print actions and its tool bar, and the main window that
// holds it. The list window implements it; printing knows no other part of the window.

#include <QByteArray>
#include <QList>

class QAction;
class QWidget;
class TStringGrid;
class TWindowHost;

class PrintableList {
public:
    // The comparison table: row 0 the model names, column 0 the shown field names, column 1 the
    // current model, columns 2 onward the chosen models.
    virtual TStringGrid &ComparisonTable() = 0;
    // The model names of columns 2 onward, each but the last followed by one CR.
    virtual QByteArray ChosenModelsText() const = 0;
    // Appends one column for every line of text (lines end at CR, LF or CR LF).
    virtual void AddChosenModels(const QByteArray &text) = 0;
    // Writes the phone named `name` into column 1 of grid when replace is true, else into a new
    // last column; a name that no phone has changes nothing.
    virtual void PutPhoneColumn(const QByteArray &name, TStringGrid &grid, bool replace) = 0;
    // The rows of the model list below its header: one per listed model, in the list's order, or
    // one empty row when no model is listed. ListedModel gives a row's model name, read when
    // asked, counting the rows from 0; an empty name for the empty row.
    virtual int ListedRowCount() const = 0;
    virtual QByteArray ListedModel(int index) const = 0;

    // The window itself: actions added to it work by their shortcuts while it is the active one.
    virtual QWidget &Window() = 0;
    // Puts a tool bar button for each action in front of the window's own buttons, in this order
    // and of their height.
    virtual void AddLeadingButtons(const QList<QAction *> &actions) = 0;
    // The main window that holds the window.
    virtual TWindowHost &Host() const = 0;

protected:
    ~PrintableList() = default;
};
