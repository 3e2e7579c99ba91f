/*
 * Keeps one program-wide set of dialogs behind a replaceable pointer, with the toolkit's own
 * dialogs as the default. The holder is created on first use and is never left empty by the
 * installing function, so the accessor can dereference it without a check. Installing a set hands
 * the former one, with its ownership, back to the caller, who can later put it back.
 */
#include "report/preview/PreviewDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <utility>

namespace report {
namespace {

class SystemDialogs final : public PreviewDialogs {
public:
    QString openFileName(QWidget *parent, const QString &caption, const QString &filter) override
    {
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }

    QString saveFileName(QWidget *parent, const QString &caption, const QString &filters,
                         QString *selectedFilter) override
    {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filters, selectedFilter);
    }

    bool findText(QWidget *parent, QString &text) override
    {
        bool ok = false;
        const QString entered =
            QInputDialog::getText(parent, QStringLiteral("Поиск"), QStringLiteral("Найти текст:"),
                                  QLineEdit::Normal, text, &ok);
        // On cancel the caller's text keeps the previous search.
        if (ok)
            text = entered;
        return ok;
    }

    bool setupPrinter(QWidget *parent, QPrinter &printer, int pageCount) override
    {
        QPrintDialog dialog(&printer, parent);
        // Pages count from 1 here. The user's choice is stored in the caller's printer.
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        return dialog.exec() == QDialog::Accepted;
    }

    void showMessage(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::information(parent, title, text);
    }
};

std::unique_ptr<PreviewDialogs> &installedDialogs()
{
    static std::unique_ptr<PreviewDialogs> dialogs = std::make_unique<SystemDialogs>();
    return dialogs;
}

} // namespace

PreviewDialogs &previewDialogs()
{
    return *installedDialogs();
}

std::unique_ptr<PreviewDialogs> setPreviewDialogs(std::unique_ptr<PreviewDialogs> dialogs)
{
    // References obtained earlier from previewDialogs still point to the replaced set, so they
    // last only as long as the returned pointer is kept.
    if (!dialogs)
        dialogs = std::make_unique<SystemDialogs>();
    return std::exchange(installedDialogs(), std::move(dialogs));
}

} // namespace report
