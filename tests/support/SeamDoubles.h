#pragma once

// The test doubles of the toolkit's seams, one per seam. Each replaces its seam from construction
// to destruction:
//
//     seams::RecordedErrors errors;          // error boxes are recorded, not shown
//     seams::ScriptedDialogs dialogs;
//     dialogs.openAnswers = {u"/tmp/a.txt"_s}; // the next open dialog "chooses" this file
//     …
//     QCOMPARE(errors.messages, QStringList{u"File not found"_s});

#include "toolkit/Seams.h"

#include <QList>
#include <QUrl>
#include <deque>
#include <functional>

namespace seams {

class RecordedErrors : public ErrorDisplay {
public:
    RecordedErrors();
    ~RecordedErrors() override;
    RecordedErrors(const RecordedErrors &) = delete;
    RecordedErrors &operator=(const RecordedErrors &) = delete;

    void showError(const QString &message) override;

    QStringList messages;

private:
    ErrorDisplay *m_previous;
};

// Answers dialogs from queues, first answer first; an empty queue or a std::nullopt answer cancels.
// A chosen file comes with the filter entry its request preselected, unless chosenFilters holds
// one for it. The print dialog runs printerSetup (cancels without one); information boxes are
// recorded, and so is every progress window with its steps; the user asks to stop one once it
// reaches cancelProgressAt steps.
class ScriptedDialogs : public Dialogs {
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;
    ScriptedDialogs(const ScriptedDialogs &) = delete;
    ScriptedDialogs &operator=(const ScriptedDialogs &) = delete;

    std::optional<ChosenFile> openFileName(QWidget *parent,
                                           const FileDialogRequest &request) override;
    std::optional<ChosenFile> saveFileName(QWidget *parent,
                                           const FileDialogRequest &request) override;
    std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &prompt,
                                     const QString &initial) override;
    bool setupPrinter(QWidget *parent, QPrinter &printer, int pageCount) override;
    void showInformation(QWidget *parent, const QString &title, const QString &text) override;
    bool askYesNo(QWidget *parent, const QString &title, const QString &question) override;
    std::unique_ptr<Progress> startProgress(QWidget *parent, const QString &title,
                                            const QString &text, bool cancellable) override;

    struct InputRequest {
        QString title;
        QString prompt;
        QString initial;
    };
    struct Information {
        QString title;
        QString text;
    };
    struct ProgressWindow {
        QString title;
        QString text;
        bool cancellable;
        QList<std::pair<int, int>> steps; // done, total
        bool ended = false;               // the work has ended and the window gone
    };

    std::deque<std::optional<QString>> openAnswers;
    std::deque<std::optional<QString>> saveAnswers;
    std::deque<std::optional<QString>> inputAnswers;
    // The filter entries of the files chosen, open and save alike, first answer first.
    std::deque<int> chosenFilters;
    std::function<bool(QPrinter &printer)> printerSetup;
    // The answers to yes/no questions, first answer first; an empty queue answers No.
    std::deque<bool> yesNoAnswers;

    QList<FileDialogRequest> openRequests;
    QList<FileDialogRequest> saveRequests;
    QList<InputRequest> inputRequests;
    QList<int> printerPageCounts;
    QList<Information> information;
    QList<Information> questions;
    std::deque<ProgressWindow> progress; // in the order the work started
    int cancelProgressAt = -1;           // -1: the user never asks to stop

private:
    std::optional<ChosenFile> chosenFile(std::deque<std::optional<QString>> &answers,
                                         const FileDialogRequest &request);

    Dialogs *m_previous;
};

class RecordedUrls : public UrlOpener {
public:
    RecordedUrls();
    ~RecordedUrls() override;
    RecordedUrls(const RecordedUrls &) = delete;
    RecordedUrls &operator=(const RecordedUrls &) = delete;

    bool openUrl(const QUrl &url) override;

    QList<QUrl> urls;
    bool browserStarts = true; // what every call answers

private:
    UrlOpener *m_previous;
};

} // namespace seams
