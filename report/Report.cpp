/*
 * Turns template pages into prepared ones in two steps, recording a run and then laying it out,
 * and hands the result to the preview. Recording clears the former result first, so a run that
 * throws later leaves nothing to show.
 */
#include "report/Report.h"

#include "report/PreviewSeam.h"
#include "report/Run.h"
#include "toolkit/Error.h"
#include "toolkit/Text.h"

namespace report {
namespace {

class PreparingFlag {
public:
    explicit PreparingFlag(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    ~PreparingFlag() { m_flag = false; }
    PreparingFlag(const PreparingFlag &) = delete;
    PreparingFlag &operator=(const PreparingFlag &) = delete;

private:
    bool &m_flag;
};

} // namespace

Report::Report() = default;
Report::~Report() = default;

Page &Report::addPage()
{
    m_pages.push_back(std::make_unique<Page>());
    return *m_pages.back();
}

ReportObject *Report::findObject(const QByteArray &name) const
{
    // The first match in page order wins; a band comes before its own views, hiding a view of the
    // same name.
    for (const auto &page : m_pages) {
        for (const auto &band : page->bands()) {
            if (text::equalsIgnoreCase(band->name(), name))
                return band.get();
            for (const auto &view : band->views()) {
                if (text::equalsIgnoreCase(view->name(), name))
                    return view.get();
            }
        }
    }
    return nullptr;
}

void Report::prepareReport()
{
    const RecordedRun run = recordReport();
    m_prepared = layOut(run);
}

RecordedRun Report::recordReport()
{
    if (m_preparing)
        throw AppError(QStringLiteral("Отчёт уже готовится: дождитесь конца подготовки."));
    // Raised only after the check, so a nested call throws without resetting the outer run's flag;
    // it drops on exceptions too, and before layOut starts.
    const PreparingFlag preparing(m_preparing);
    m_prepared.clear();
    if (OnBeginDoc)
        OnBeginDoc();
    if (OnGetLateValue)
        return recordPages(m_pages, OnGetLateValue);
    // OnGetValue is tested at each request; without it the value stays as it came.
    return recordPages(m_pages, [this](const QByteArray &name, LateValue &value) {
        if (OnGetValue)
            OnGetValue(name, value.raw);
    });
}

void Report::showPreparedReport()
{
    if (m_prepared.isEmpty())
        return;
    previewSeam().showModal(m_prepared);
}

} // namespace report
