#include "settings/EntryCount.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Lines of a regular file, a last one without its line end included; 0 for anything else.
int LinesIn(const QString &fileName)
{
    if (!QFileInfo(fileName).isFile())
        return 0;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    qint64 lines = 0;
    char last = '\n';
    char buffer[65536];
    for (qint64 got; (got = file.read(buffer, sizeof buffer)) > 0;) {
        lines += std::count(buffer, buffer + got, '\n');
        last = buffer[got - 1];
    }
    if (last != '\n')
        ++lines;
    return int(std::min<qint64>(lines, std::numeric_limits<int>::max() - 1));
}

} // namespace

int EntryCount(const QString &fileName, int statedCount, int pageLimit)
{
    if (statedCount <= 0)
        return 0;
    // Within the page's own limit the file's length cannot lower the count: it is not read.
    if (statedCount <= pageLimit)
        return statedCount;
    return std::min(statedCount, std::max(pageLimit, LinesIn(fileName)));
}
