#pragma once

// The places where the program meets the user or the desktop in a way a test cannot sit through:
// message boxes, file and text-input dialogs, the browser. Each is a small interface with a GUI
// default; a test installs a double (SeamDoubles.h) for as long as it lives. Everything reaches
// them through the accessors below.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <utility>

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

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // The chosen file's full name, or nothing when the user cancels.
    virtual std::optional<QString> openFileName(QWidget *parent,
                                                const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFileName(QWidget *parent,
                                                const FileDialogRequest &request) = 0;
    // The confirmed text, or nothing when the user cancels.
    virtual std::optional<QString> inputText(QWidget *parent, const QString &title,
                                             const QString &prompt, const QString &initial) = 0;
};

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the user's browser; nothing is reported back.
    virtual void openUrl(const QUrl &url) = 0;
};

// The holder behind each accessor below: the replacement while one is installed, else a GUI
// default made on first use. A seam of another subsystem is kept the same way.
template <class Interface, class Default> class Slot {
public:
    Interface &get()
    {
        static Default fallback;
        return m_current ? *m_current : fallback;
    }
    Interface *set(Interface *replacement) { return std::exchange(m_current, replacement); }

private:
    Interface *m_current = nullptr;
};

ErrorDisplay &errorDisplay();
Dialogs &dialogs();
UrlOpener &urlOpener();

// Replace a seam; null puts the GUI default back. The caller keeps ownership and restores the
// previous seam before the replacement dies (SeamDoubles.h does both).
ErrorDisplay *setErrorDisplay(ErrorDisplay *replacement);
Dialogs *setDialogs(Dialogs *replacement);
UrlOpener *setUrlOpener(UrlOpener *replacement);

} // namespace seams
