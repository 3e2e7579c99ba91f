#pragma once

// Repainting held back while a grid takes many cells at once: each cell written would otherwise
// ask for a repaint of its own. The grid is repainted once at the end.

#include <QWidget>

class BulkUpdate {
public:
    explicit BulkUpdate(QWidget *widget)
        : m_widget(widget)
        , m_wasEnabled(widget->updatesEnabled())
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~BulkUpdate() { m_widget->setUpdatesEnabled(m_wasEnabled); }
    BulkUpdate(const BulkUpdate &) = delete;
    BulkUpdate &operator=(const BulkUpdate &) = delete;

private:
    QWidget *m_widget;
    bool m_wasEnabled;
};
