#include "toolkit/Seams.h"

#include "toolkit/Error.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProgressBar>
#include <QProgressDialog>
#include <QUrl>
#include <algorithm>

namespace seams {
namespace {

// Without a parent the dialog belongs to the active window; when no window of the program is
// active either, this is null and the dialog has no parent.
QWidget *dialogParent(QWidget *parent)
{
    return parent ? parent : QApplication::activeWindow();
}

// Message boxes bear the program's name, not the executable's.
const QString MessageBoxTitle = QStringLiteral("Кантелион");

class MessageBoxErrorDisplay : public ErrorDisplay {
public:
    void showError(const QString &message) override
    {
        QMessageBox::critical(dialogParent(nullptr), MessageBoxTitle, message, QMessageBox::Ok);
    }
};

// A width at which the window manager shows the whole title: the title in bold, as title bars
// commonly draw it, beside the window's icon and its buttons.
int widthForTitle(const QWidget &dialog, const QString &title)
{
    // Added to the text's width: a title 300 pixels wide in bold asks for 420.
    constexpr int IconAndButtons = 120;
    QFont bold = dialog.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + IconAndButtons;
}

// "Word (*.doc)" with its patterns as QFileDialog reads them. The description is shown as it is
// (the patterns Qt would append are hidden), and "*.*" becomes "*" so that it also matches names
// without a dot.
QString qtNameFilter(const FileFilter &filter)
{
    // Patterns are joined by spaces inside the brackets: "Word" with "*.doc" and "*.*" becomes
    // "Word (*.doc *)".
    QStringList patterns;
    for (const QString &pattern : filter.patterns)
        patterns.append(pattern == u"*.*" ? QStringLiteral("*") : pattern);
    return filter.description + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

// The entry of the filter list that the dialog names as chosen. Depending on the dialog and its
// options the name comes with Qt's pattern list or as the description alone, so both are
// compared; an unknown name counts as the first entry.
int chosenFilterIndex(const QList<FileFilter> &filters, const QString &selected)
{
    for (qsizetype i = 0; i < filters.size(); ++i)
        if (selected == qtNameFilter(filters[i]) ||
            selected.simplified() == filters[i].description.simplified())
            return int(i);
    return 0;
}

std::optional<ChosenFile> runFileDialog(QWidget *parent, const FileDialogRequest &request,
                                        QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(dialogParent(parent), request.title, request.initialDir);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                       : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    QStringList filters;
    for (const FileFilter &filter : request.filters)
        filters.append(qtNameFilter(filter));
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(request.filterIndex, filters.first()));
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenFile{dialog.selectedFiles().first(),
                      chosenFilterIndex(request.filters, dialog.selectedNameFilter())};
}

// A modal progress dialog that waits half a second before it shows. Before that, and between
// its own repaints, the other windows are repainted too, so a dialog closed just before the work
// leaves nothing behind on the screen.
class DialogProgress : public Progress {
public:
    DialogProgress(QWidget *parent, const QString &title, const QString &text, bool cancellable)
        : m_dialog(text, cancellable ? QStringLiteral("Отмена") : QString(), 0, 0,
                   dialogParent(parent))
    {
        auto *bar = new QProgressBar;
        bar->setFormat(QStringLiteral("%v из %m"));
        m_dialog.setBar(bar);
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(ShowAfterMs);
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        if (!cancellable)
            m_dialog.setCancelButton(nullptr);
        m_dialog.setValue(0);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    // Steps closer together than a screen refresh or two show nothing more and would cost the
    // work the repaints; the last one always shows.
    bool advance(int done, int total) override
    {
        if (m_sinceShown.isValid() && m_sinceShown.elapsed() < UpdateEveryMs && done < total)
            return !m_dialog.wasCanceled();
        m_sinceShown.start();
        if (m_dialog.maximum() != total)
            m_dialog.setMaximum(total);
        m_dialog.setValue(std::min(done, total));
        if (!m_dialog.isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !m_dialog.wasCanceled();
    }

private:
    static constexpr int ShowAfterMs = 500;
    static constexpr int UpdateEveryMs = 40;
    QProgressDialog m_dialog;
    QElapsedTimer m_sinceShown;
};

class WidgetDialogs : public Dialogs {
public:
    std::optional<ChosenFile> openFileName(QWidget *parent,
                                           const FileDialogRequest &request) override
    {
        return runFileDialog(parent, request, QFileDialog::AcceptOpen);
    }
    std::optional<ChosenFile> saveFileName(QWidget *parent,
                                           const FileDialogRequest &request) override
    {
        return runFileDialog(parent, request, QFileDialog::AcceptSave);
    }
    std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &prompt,
                                     const QString &initial) override
    {
        QInputDialog dialog(dialogParent(parent));
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setTextValue(initial);
        dialog.resize(std::max(dialog.sizeHint().width(), widthForTitle(dialog, title)),
                      dialog.sizeHint().height());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }
    bool setupPrinter(QWidget *parent, QPrinter &printer, int pageCount) override
    {
        QPrintDialog dialog(&printer, dialogParent(parent));
        dialog.setMinMax(1, pageCount);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        return dialog.exec() == QDialog::Accepted;
    }
    void showInformation(QWidget *parent, const QString &title, const QString &text) override
    {
        QMessageBox::information(dialogParent(parent), title, text);
    }
    bool askYesNo(QWidget *parent, const QString &title, const QString &question) override
    {
        return QMessageBox::question(dialogParent(parent), title, question,
                                     QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &title,
                                            const QString &text, bool cancellable) override
    {
        return std::make_unique<DialogProgress>(parent, title, text, cancellable);
    }
};

class DesktopUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl &url) override { return QDesktopServices::openUrl(url); }
};

Slot<ErrorDisplay, MessageBoxErrorDisplay> errorSlot;
Slot<Dialogs, WidgetDialogs> dialogSlot;
Slot<UrlOpener, DesktopUrlOpener> urlSlot;

} // namespace

ErrorDisplay &errorDisplay()
{
    return errorSlot.get();
}
Dialogs &dialogs()
{
    return dialogSlot.get();
}
UrlOpener &urlOpener()
{
    return urlSlot.get();
}

void openWebAddress(const QUrl &url)
{
    if (!urlOpener().openUrl(url))
        throw AppError(
            QStringLiteral("Не удалось открыть в браузере адрес %1: браузер не запускается.")
                .arg(url.toDisplayString()));
}

// The setters pass on what the slot's set returns; a caller that replaces something for a while
// keeps it and hands it back to the same setter when done.
ErrorDisplay *setErrorDisplay(ErrorDisplay *replacement)
{
    return errorSlot.set(replacement);
}
Dialogs *setDialogs(Dialogs *replacement)
{
    return dialogSlot.set(replacement);
}
UrlOpener *setUrlOpener(UrlOpener *replacement)
{
    return urlSlot.set(replacement);
}

} // namespace seams
