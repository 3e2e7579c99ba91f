#pragma once

// Test doubles of the file layer's step seam. Each replaces the seam from construction to
// destruction:
//
//     files::InjectedFault full(files::Step::Write, 1, ENOSPC); // the first write fails, and
//     …                                                        // every later one, as on a
//     QCOMPARE(full.failures(), 1);                            // disk that is full

#include "toolkit/text/Files.h"

#include <QList>
#include <QMetaType>

#include <functional>

namespace files {

// "create", "write", "flush", "close", "rename": for the names of test rows.
const char *stepName(Step step);

// Fails the given step from its occurrence-th time on (counted from 1 over every file written
// meanwhile) with the error number code; every other step runs.
class InjectedFault : public StepFaults {
public:
    InjectedFault(Step step, int occurrence, int code);
    ~InjectedFault() override;
    InjectedFault(const InjectedFault &) = delete;
    InjectedFault &operator=(const InjectedFault &) = delete;

    int failure(Step step, const QString &path) override;

    // How many steps it has failed so far.
    int failures() const { return m_failures; }

private:
    Step m_step;
    int m_occurrence;
    int m_code;
    int m_seen = 0;
    int m_failures = 0;
    StepFaults *m_previous;
};

// Lets every step run and records them, to learn which steps a write path takes.
class RecordedSteps : public StepFaults {
public:
    RecordedSteps();
    ~RecordedSteps() override;
    RecordedSteps(const RecordedSteps &) = delete;
    RecordedSteps &operator=(const RecordedSteps &) = delete;

    int failure(Step step, const QString &path) override;

    struct Taken {
        Step step;
        QString path;
    };
    QList<Taken> steps;

private:
    StepFaults *m_previous;
};

// Lets every step run and calls the watcher before each one: a test sees the files as a kill at
// that moment would leave them.
class WatchedSteps : public StepFaults {
public:
    explicit WatchedSteps(std::function<void(Step step, const QString &path)> watcher);
    ~WatchedSteps() override;
    WatchedSteps(const WatchedSteps &) = delete;
    WatchedSteps &operator=(const WatchedSteps &) = delete;

    int failure(Step step, const QString &path) override;

private:
    std::function<void(Step, const QString &)> m_watcher;
    StepFaults *m_previous;
};

} // namespace files

// Steps as columns of test tables.
Q_DECLARE_METATYPE(files::Step)
