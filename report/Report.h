#pragma once

// A report: a template of pages, the callbacks a run calls, and the prepared pages of the
// latest run.

#include "report/Prepared.h"
#include "report/Run.h"
#include "report/Template.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;

namespace report {

class Report {
public:
    Report();
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    Page &addPage();
    const std::vector<std::unique_ptr<Page>> &pages() const { return m_pages; }

    // A band or view of the template by name, letter case ignored; null when there is none, or
    // when it is not a T.
    ReportObject *findObject(const QByteArray &name) const;
    template <class T> T *findObject(const QByteArray &name) const
    {
        return dynamic_cast<T *>(findObject(name));
    }

    // Called once at the start of every run, before any band is printed.
    std::function<void()> OnBeginDoc;
    // Called for every bracketed name of a memo while the memo is printed; value starts empty,
    // and a name that gets no value prints as nothing. Names and values are Windows-1251.
    std::function<void(const QByteArray &name, QByteArray &value)> OnGetValue;
    // Takes OnGetValue's place when set: the value is asked for at the same moment, and its
    // finishing (LateValue) waits until the run is laid out.
    LateValueCallback OnGetLateValue;

    // Runs the template; the pages of this run replace the prepared pages. Between data rows
    // posted events are handled, and the window system's, user input excepted, every few
    // milliseconds. Starting a run while one is going on raises AppError. An error raised by a
    // callback ends the run and leaves the prepared pages empty.
    void prepareReport();
    // The first half of prepareReport: the same callbacks in the same order, and what the run
    // read, to be laid out (layOut) on any thread while the template stays as it is. The
    // prepared pages are left empty.
    RecordedRun recordReport();
    bool isPreparing() const { return m_preparing; }

    PreparedDocument &preparedPages() { return m_prepared; }
    const PreparedDocument &preparedPages() const { return m_prepared; }
    // All prepared pages of the latest run, written to the device.
    void savePreparedPages(QIODevice &device) const { m_prepared.save(device); }
    // The pages of a saved stream, added after the prepared pages; nothing is cleared.
    void appendPreparedPages(QIODevice &device) { m_prepared.append(device); }
    // The pages of many saved streams at once, in order (PreparedDocument::appendAll).
    void appendPreparedPages(const std::vector<PackedDocument> &saved,
                             const std::function<void(int)> &added = {})
    {
        m_prepared.appendAll(saved, added);
    }
    // Opens the preview seam modally; with no prepared page nothing opens.
    void showPreparedReport();

private:
    std::vector<std::unique_ptr<Page>> m_pages;
    PreparedDocument m_prepared;
    bool m_preparing = false;
};

} // namespace report
