// Changes to the chosen phones that the user can undo: adding, removing, ordering by a row and
// clearing. Each runs through ChangeComparison, which records the chosen models before and after
// it on the window's undo stack; printing and restoring take the table apart and put it back
// without a record.

#include "listwindow/flist.h"

#include "app/base/Actions.h"
#include "listwindow/BulkUpdate.h"
#include "listwindow/ComparisonUndo.h"
#include "listwindow/GridFunc.h"
#include "listwindow/parts/ComparisonOrder.h"
#include "listwindow/parts/PhoneIndex.h"
#include "toolkit/Guard.h"
#include "toolkit/Seams.h"
#include "toolkit/text/Text.h"

#include <QAction>
#include <QUndoStack>

void TfmList::CreateComparisonActions()
{
    acOrderByRow =
        NewAction(this, QStringLiteral("acOrderByRow"), QStringLiteral("Упорядочить"),
                  QStringLiteral("Упорядочить|Упорядочить выбранные аппараты по значению текущей "
                                 "строки; ещё раз — в обратном порядке"),
                  QKeySequence(Qt::Key_F11));
    acClearComparison =
        NewAction(this, QStringLiteral("acClearComparison"), QStringLiteral("Очистить сравнение"),
                  QStringLiteral("Убрать из сравнения все выбранные аппараты"),
                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete));
    guard::connect(acOrderByRow, &QAction::triggered, this, &TfmList::acOrderByRowExecute);
    guard::connect(acClearComparison, &QAction::triggered, this,
                   &TfmList::acClearComparisonExecute);
    // ChangeComparison pushes to this stack without a null check, so it has to exist before the
    // first recorded change.
    UndoStack = new QUndoStack(this);
    UndoStack->setObjectName(QStringLiteral("UndoStack"));
}

// Reads the models from row 0, left to right from column 2, so a list index is a column number
// less 2. The order counts: two lists with the same models in another order are unequal.
QList<QByteArray> TfmList::ChosenModels() const
{
    QList<QByteArray> names;
    for (int col = 2; col < sgPhone->colCount(); ++col)
        names.append(sgPhone->cell(col, 0));
    return names;
}

void TfmList::SetChosenModels(const QList<QByteArray> &models)
{
    const BulkUpdate bulk(sgPhone);
    // The columns both lists begin with stay as they are; the others are written again.
    const QList<QByteArray> current = ChosenModels();
    qsizetype kept = 0;
    while (kept < current.size() && kept < models.size() && current[kept] == models[kept])
        ++kept;
    // Cuts off every column after the common beginning, and the loop then puts in the rest in list
    // order. From A, B, C to A, C: kept is 1, the table shrinks to 3 columns and only C is put in
    // again. An empty list leaves the two leading columns.
    sgPhone->setColCount(int(kept) + 2);
    for (qsizetype i = kept; i < models.size(); ++i)
        PutPhoneColumn(models[i], *sgPhone, false);
    ShowDifferences();
}

void TfmList::ChangeComparison(const QString &what, const std::function<void()> &change)
{
    const QList<QByteArray> before = ChosenModels();
    change();
    const QList<QByteArray> after = ChosenModels();
    if (after == before)
        return;
    // push() runs the command's redo() at once, when the table already shows the new list.
    // SetChosenModels called with that list finds every column in place and rewrites none.
    UndoStack->push(new ComparisonChange(
        what, before, after, [this](const QList<QByteArray> &models) { SetChosenModels(models); }));
}

void TfmList::acOrderByRowExecute()
{
    const int row = sgPhone->row();
    const QList<QByteArray> models = ChosenModels();
    // Row 0 passes the check, so the phones can be ordered by model name too.
    if (models.size() < 2 || row < 0 || row >= sgPhone->rowCount())
        return;
    const QByteArray field = sgPhone->cell(0, row);
    const bool descending = m_orderToggle->descendingNext(field, models);
    QList<QByteArray> values;
    for (int col = 2; col < sgPhone->colCount(); ++col)
        values.append(sgPhone->cell(col, row));
    const std::vector<qsizetype> order = comparisonOrder(values, descending);
    ChangeComparison(QStringLiteral("упорядочивание"), [&] {
        // Each column moves whole, with its width, as a dragged one does.
        std::vector<qsizetype> standing(order.size());
        for (size_t i = 0; i < standing.size(); ++i)
            standing[i] = qsizetype(i);
        for (size_t target = 0; target < order.size(); ++target) {
            const auto from =
                std::find(standing.begin() + qsizetype(target), standing.end(), order[target]);
            const int fromCol = int(from - standing.begin()) + 2;
            sgPhone->moveColumn(fromCol, int(target) + 2);
            std::rotate(standing.begin() + qsizetype(target), from, from + 1);
        }
        ShowDifferences();
    });
    // The models are read again because the moves may have changed their order; this is the list
    // the next press hands to descendingNext if nothing else changes.
    m_orderToggle->remember(field, descending, ChosenModels());
}

void TfmList::acClearComparisonExecute()
{
    const qsizetype chosen = ChosenModels().size();
    if (chosen == 0)
        return;
    const QString question =
        QStringLiteral("Убрать из сравнения все выбранные аппараты (%1)?").arg(chosen);
    if (!seams::dialogs().askYesNo(this, QStringLiteral("Очистить сравнение"), question))
        return;
    ChangeComparison(QStringLiteral("очистку сравнения"), [this] { SetChosenModels({}); });
}
