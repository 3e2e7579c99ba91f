#pragma once

// The places where the program meets the user or the desktop in a way a test cannot sit through:
// message boxes, file, text-input and print dialogs, the browser. Each is a small interface with a
// GUI default, held in a Slot (Slot.h); a test installs a double (tests/support/SeamDoubles.h) for
// as long as it lives. Everything reaches them through the accessors below. A dialog the user
// cancels gives nothing (an empty optional, or false).

#include "toolkit/Slot.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPrinter;
class QUrl;
class QWidget;

namespace seams {

class ErrorDisplay {
public:
    virtual ~ErrorDisplay() = default;
    // An error message box titled "Кантелион" with the message and an OK button.
    virtual void showError(const QString &message) = 0;
};

// One entry of a file dialog's filter list: what the user reads and the name patterns it stands
// for ("*.*" matches every name).
struct FileFilter {
    QString description;
    QStringList patterns;

    bool operator==(const FileFilter &) const = default;
};

struct FileDialogRequest {
    QString title;
    QList<FileFilter> filters;
    int filterIndex = 0; // 0-based entry of filters chosen when the dialog opens
    QString initialDir;
    QString fileName; // preset name, with or without a folder
};

// What the user chose in a file dialog.
struct ChosenFile {
    QString fileName; // full name
    int filterIndex;  // 0-based entry of the request's filters showing when the user chose
};

// Feedback on work that may last a while, from its start to its end (the object's life): what is
// being done and how far it has come.
class Progress {
public:
    virtual ~Progress() = default;
    // The work has come to done of total steps; false once the user has asked to stop it.
    virtual bool advance(int done, int total) = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual std::optional<ChosenFile> openFileName(QWidget *parent,
                                                   const FileDialogRequest &request) = 0;
    virtual std::optional<ChosenFile> saveFileName(QWidget *parent,
                                                   const FileDialogRequest &request) = 0;
    // The confirmed text.
    virtual std::optional<QString> inputText(QWidget *parent, const QString &title,
                                             const QString &prompt, const QString &initial) = 0;
    // The system's print dialog over printer, offering the pages 1 to pageCount as a range; true
    // when the user confirms, with the printer set up as the user chose.
    virtual bool setupPrinter(QWidget *parent, QPrinter &printer, int pageCount) = 0;
    // A message box with an information sign and an OK button.
    virtual void showInformation(QWidget *parent, const QString &title, const QString &text) = 0;
    // A message box with a question sign and the buttons Yes and No; true for Yes.
    virtual bool askYesNo(QWidget *parent, const QString &title, const QString &question) = 0;
    // A window over parent with the title, the text saying what is being done and a bar of how
    // far it has come, with a button "Отмена" when the work can stop. It shows only once the
    // work has lasted about half a second; until the work ends the program's windows are kept
    // painted and the rest of the program takes no input.
    virtual std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &title,
                                                    const QString &text, bool cancellable) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the user's browser; false when no browser could be started.
    virtual bool openUrl(const QUrl &url) = 0;
};

ErrorDisplay &errorDisplay();
Dialogs &dialogs();
UrlOpener &urlOpener();

// Hands the address to the browser through the URL opener; raises an error naming the address
// when no browser could be started, so that a click is never silently lost.
void openWebAddress(const QUrl &url);

// Replace a seam; null puts the GUI default back. The caller keeps ownership and restores the
// previous seam before the replacement dies.
ErrorDisplay *setErrorDisplay(ErrorDisplay *replacement);
Dialogs *setDialogs(Dialogs *replacement);
UrlOpener *setUrlOpener(UrlOpener *replacement);

} // namespace seams
