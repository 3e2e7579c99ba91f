#include "report/ShapedLines.h"

#include <QTextLayout>

namespace report {
namespace {

ShapedLines::Shaped shape(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setNumColumns(int(text.size()));
    layout.endLayout();
    return {layout.glyphRuns(), line.ascent()};
}

} // namespace

const ShapedLines::Shaped &ShapedLines::of(const QFont &font, const QString &fontKey,
                                           const QString &text)
{
    Key key{fontKey, text};
    if (const auto known = m_shaped.constFind(key); known != m_shaped.constEnd())
        return *known;
    if (m_shaped.size() >= MaxRemembered)
        m_shaped.clear();
    return *m_shaped.insert(std::move(key), shape(font, text));
}

ShapedLines &ShapedLines::shared()
{
    static ShapedLines lines;
    return lines;
}

} // namespace report
