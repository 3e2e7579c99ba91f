/*
 * Replaces the error display, the dialogs and the URL opener with objects that record each request
 * and show nothing. Each object installs itself when constructed and on destruction puts back what
 * the setter returned, so nested ones must end in reverse order. Dialog answers come from the
 * front of one queue per kind of dialog.
 */
#include "toolkit/SeamDoubles.h"

namespace seams {
namespace {

// An empty queue and a queued nullopt both read as a cancelled dialog. Queued "a" then nullopt
// gives "a", nullopt, and nullopt on further calls.
std::optional<QString> nextAnswer(std::deque<std::optional<QString>> &answers)
{
    if (answers.empty())
        return std::nullopt;
    const bool confirmed = answers.front().has_value();
    const QString answer = answers.front().value_or(QString());
    answers.pop_front();
    if (!confirmed)
        return std::nullopt;
    return answer;
}

} // namespace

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

std::optional<QString> ScriptedDialogs::openFileName(QWidget *, const FileDialogRequest &request)
{
    openRequests.append(request);
    return nextAnswer(openAnswers);
}

std::optional<QString> ScriptedDialogs::saveFileName(QWidget *, const FileDialogRequest &request)
{
    saveRequests.append(request);
    return nextAnswer(saveAnswers);
}

std::optional<QString> ScriptedDialogs::inputText(QWidget *, const QString &title,
                                                  const QString &prompt, const QString &initial)
{
    inputRequests.append({title, prompt, initial});
    return nextAnswer(inputAnswers);
}

RecordedUrls::RecordedUrls()
    : m_previous(setUrlOpener(this))
{}

RecordedUrls::~RecordedUrls()
{
    setUrlOpener(m_previous);
}

void RecordedUrls::openUrl(const QUrl &url)
{
    urls.append(url);
}

} // namespace seams
