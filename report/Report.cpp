#include "report/Report.h"

#include "report/PreviewSeam.h"
#include "report/Run.h"
#include "toolkit/text/Error.h"
#include "toolkit/text/Text.h"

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
    if (m_preparing)
        throw AppError(QStringLiteral("Отчёт уже готовится: дождитесь конца подготовки."));
    const PreparingFlag preparing(m_preparing);
    m_prepared.clear();
    if (OnBeginDoc)
        OnBeginDoc();
    PreparedDocument document;
    runPages(m_pages, OnGetValue, document);
    m_prepared = std::move(document);
}

void Report::showPreparedReport()
{
    if (m_prepared.isEmpty())
        return;
    previewSeam().showModal(m_prepared);
}

} // namespace report
