#include "tests/support/SeamDoubles.h"

namespace seams {
namespace {

// Only a queued entry is used up: with {std::nullopt, "a"} the first dialog is cancelled, the
// second gets "a", and a third is cancelled by the empty queue.
std::optional<QString> nextAnswer(std::deque<std::optional<QString>> &answers)
{
    if (answers.empty())
        return std::nullopt;
    const bool confirmed = answers.front().has_value();
    // Copied out before pop_front() destroys the element.
    const QString answer = answers.front().value_or(QString());
    answers.pop_front();
    if (!confirmed)
        return std::nullopt;
    return answer;
}

} // namespace

std::optional<ChosenFile> ScriptedDialogs::chosenFile(std::deque<std::optional<QString>> &answers,
                                                      const FileDialogRequest &request)
{
    const std::optional<QString> name = nextAnswer(answers);
    // A cancelled dialog returns before chosenFilters is touched, so its entries pair with
    // confirmed files only.
    if (!name)
        return std::nullopt;
    int filter = request.filterIndex;
    if (!chosenFilters.empty()) {
        filter = chosenFilters.front();
        chosenFilters.pop_front();
    }
    return ChosenFile{*name, filter};
}

RecordedErrors::RecordedErrors()
    : m_previous(setErrorDisplay(this))
{}

RecordedErrors::~RecordedErrors()
{
    setErrorDisplay(m_previous);
}

void RecordedErrors::showError(const QString &message)
{
    messages.append(message);
}

ScriptedDialogs::ScriptedDialogs()
    : m_previous(setDialogs(this))
{}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogs(m_previous);
}

std::optional<ChosenFile> ScriptedDialogs::openFileName(QWidget *, const FileDialogRequest &request)
{
    openRequests.append(request);
    return chosenFile(openAnswers, request);
}

std::optional<ChosenFile> ScriptedDialogs::saveFileName(QWidget *, const FileDialogRequest &request)
{
    saveRequests.append(request);
    return chosenFile(saveAnswers, request);
}

std::optional<QString> ScriptedDialogs::inputText(QWidget *, const QString &title,
                                                  const QString &prompt, const QString &initial)
{
    inputRequests.append({title, prompt, initial});
    return nextAnswer(inputAnswers);
}

bool ScriptedDialogs::setupPrinter(QWidget *, QPrinter &printer, int pageCount)
{
    // The page count is kept even when the dialog is then cancelled.
    printerPageCounts.append(pageCount);
    return printerSetup && printerSetup(printer);
}

void ScriptedDialogs::showInformation(QWidget *, const QString &title, const QString &text)
{
    information.append({title, text});
}

bool ScriptedDialogs::askYesNo(QWidget *, const QString &title, const QString &question)
{
    questions.append({title, question});
    if (yesNoAnswers.empty())
        return false;
    const bool yes = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return yes;
}

namespace {

class RecordedProgress : public Progress {
public:
    RecordedProgress(ScriptedDialogs::ProgressWindow &window, int cancelAt)
        : m_window(window)
        , m_cancelAt(cancelAt)
    {}
    ~RecordedProgress() override { m_window.ended = true; }
    bool advance(int done, int total) override
    {
        m_window.steps.append({done, total});
        return m_cancelAt < 0 || done < m_cancelAt;
    }

private:
    ScriptedDialogs::ProgressWindow &m_window;
    int m_cancelAt;
};

} // namespace

std::unique_ptr<Progress> ScriptedDialogs::startProgress(QWidget *, const QString &title,
                                                         const QString &text, bool cancellable)
{
    progress.push_back({title, text, cancellable, {}});
    return std::make_unique<RecordedProgress>(progress.back(), cancellable ? cancelProgressAt : -1);
}

RecordedUrls::RecordedUrls()
    : m_previous(setUrlOpener(this))
{}

RecordedUrls::~RecordedUrls()
{
    setUrlOpener(m_previous);
}

bool RecordedUrls::openUrl(const QUrl &url)
{
    urls.append(url);
    return browserStarts;
}

} // namespace seams
