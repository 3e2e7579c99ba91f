/*
 * Turns a file dialog component's settings into a request for the dialogs seam and writes the
 * chosen name back, so that the next showing starts from it.
 */
#include "toolkit/Dialogs.h"

namespace seams {

QList<FileFilter> parseFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QList<FileFilter> filters;
    // Takes the parts in pairs and leaves out an odd last one: "a|*.x;*.y|b" has three parts and
    // gives one entry with two patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters.append({parts.at(i), parts.at(i + 1).split(u';', Qt::SkipEmptyParts)});
    return filters;
}

} // namespace seams

seams::FileDialogRequest TFileDialog::request() const
{
    return {Title, seams::parseFilter(Filter), FilterIndex, InitialDir, FileName};
}

bool TFileDialog::Execute(QWidget *parent)
{
    seams::Dialogs &dialogs = seams::dialogs();
    const std::optional<seams::ChosenFile> chosen = m_saving
                                                        ? dialogs.saveFileName(parent, request())
                                                        : dialogs.openFileName(parent, request());
    // Cancelled: FileName keeps its earlier value.
    if (!chosen)
        return false;
    FileName = chosen->fileName;
    return true;
}
