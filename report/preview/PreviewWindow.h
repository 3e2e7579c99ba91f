#pragma once

// The preview window: the prepared pages with buttons to zoom, load, save, print, find, show
// help and exit; PgUp/PgDn and Home/End turn pages, Ctrl+F finds, Esc closes.

#include "report/Prepared.h"

#include <QDialog>

class QAction;
class QLabel;

namespace report {

class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // The window shows, and its load button replaces, the pages of the given document.
    explicit PreviewWindow(PreparedDocument &document, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    // 0-based, as the document counts pages.
    int currentPage() const;
    const TextMatch &highlightedMatch() const { return m_match; }
    PageView *pageView() const { return m_view; }

    static QString helpText();

private:
    QAction *addButton(const char *name, const QString &caption, const QKeySequence &key,
                       void (PreviewWindow::*handler)());
    void addKey(const QKeySequence &key, void (PreviewWindow::*handler)());

    void refreshPages();
    void updatePageLabel();
    void goToPage(int page);

    void zoomIn();
    void zoomOut();
    void wholePage();
    void pageWidth();
    void load();
    void save();
    void print();
    void find();
    void help();
    void nextPage();
    void previousPage();
    void firstPage();
    void lastPage();

    void showMatch();

    PreparedDocument &m_document;
    PageView *m_view;
    QLabel *m_pageLabel;
    QString m_findText;
    TextMatch m_match;
};

} // namespace report
