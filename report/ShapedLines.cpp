#include "report/ShapedLines.h"

#include <QTextLayout>

namespace report {
namespace {

ShapedLines::Shaped shape(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    // Allows as many columns as there are characters, so the text stays on one line.
    line.setNumColumns(int(text.size()));
    layout.endLayout();
    return {layout.glyphRuns(), line.ascent()};
}

} // namespace

const ShapedLines::Shaped &ShapedLines::OfFont::of(const QString &text)
{
    if (const auto known = m_shaped.constFind(text); known != m_shaped.constEnd())
        return *known;
    if (m_shaped.size() >= MaxRemembered)
        m_shaped.clear();
    // Use the returned reference before the next call, which may clear the table or move its
    // entries.
    return *m_shaped.insert(text, shape(m_font, text));
}

ShapedLines::OfFont &ShapedLines::forFont(const QFont &font)
{
    // Each thread has its own: Qt's text layout and the shaped lines are not shared between
    // threads.
    thread_local QHash<QString, std::shared_ptr<OfFont>> fonts;
    std::shared_ptr<OfFont> &lines = fonts[font.key()];
    if (!lines)
        lines = std::make_shared<OfFont>(font);
    return *lines;
}

} // namespace report
