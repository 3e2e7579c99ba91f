#pragma once

// The dialogs the preview window opens: file names, the text to find, the printer, help and
// messages. The window reaches them through this seam so that tests answer them instead of a
// person.

#include <QString>
#include <memory>

class QPrinter;
class QWidget;

namespace report {

class PreviewDialogs {
public:
    virtual ~PreviewDialogs() = default;

    // An empty name when the user cancels.
    virtual QString openFileName(QWidget *parent, const QString &caption,
                                 const QString &filter) = 0;
    // selectedFilter receives the filter the user chose.
    virtual QString saveFileName(QWidget *parent, const QString &caption, const QString &filters,
                                 QString *selectedFilter) = 0;
    // False when the user cancels; text holds the previous search on entry.
    virtual bool findText(QWidget *parent, QString &text) = 0;
    // The system's print dialog over the printer; false when the user cancels.
    virtual bool setupPrinter(QWidget *parent, QPrinter &printer, int pageCount) = 0;
    virtual void showMessage(QWidget *parent, const QString &title, const QString &text) = 0;
};

// The one place the seam is reached from; the toolkit's dialogs by default.
PreviewDialogs &previewDialogs();
// Installs dialogs (the default ones when given none) and returns those it replaces.
std::unique_ptr<PreviewDialogs> setPreviewDialogs(std::unique_ptr<PreviewDialogs> dialogs);

} // namespace report
