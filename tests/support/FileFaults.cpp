/*
 * Implements three replacements for the file layer's step seam. Each constructor installs the new
 * object with setStepFaults and keeps the pointer it gets back, which the destructor reinstalls;
 * nested doubles must therefore end in reverse order. The result of failure() decides what happens
 * to a step: 0 lets it run, another value is its error code.
 */
#include "tests/support/FileFaults.h"

#include <utility>

namespace files {

const char *stepName(Step step)
{
    switch (step) {
    case Step::Create:
        return "create";
    case Step::Write:
        return "write";
    case Step::Flush:
        return "flush";
    case Step::Close:
        return "close";
    case Step::Rename:
        return "rename";
    }
    return "?";
}

InjectedFault::InjectedFault(Step step, int occurrence, int code)
    : m_step(step)
    , m_occurrence(occurrence)
    , m_code(code)
    , m_previous(setStepFaults(this))
{}

InjectedFault::~InjectedFault()
{
    setStepFaults(m_previous);
}

int InjectedFault::failure(Step step, const QString &)
{
    // Steps of other kinds leave m_seen alone. With occurrence 3, two matching calls return 0 and
    // the third and later ones fail.
    if (step != m_step || ++m_seen < m_occurrence)
        return 0;
    ++m_failures;
    return m_code;
}

RecordedSteps::RecordedSteps()
    : m_previous(setStepFaults(this))
{}

RecordedSteps::~RecordedSteps()
{
    setStepFaults(m_previous);
}

int RecordedSteps::failure(Step step, const QString &path)
{
    steps.append(Taken{step, path});
    return 0;
}

WatchedSteps::WatchedSteps(std::function<void(Step, const QString &)> watcher)
    : m_watcher(std::move(watcher))
    , m_previous(setStepFaults(this))
{}

WatchedSteps::~WatchedSteps()
{
    setStepFaults(m_previous);
}

int WatchedSteps::failure(Step step, const QString &path)
{
    m_watcher(step, path);
    return 0;
}

} // namespace files
