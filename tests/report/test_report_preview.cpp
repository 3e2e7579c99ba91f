/*
 * Drives the report preview window through its named actions and its keys, then checks page
 * numbers, files on disk and recorded messages. One document is prepared before the first test,
 * and most tests give the window a copy of it. Dialogs are scripted: a test puts the answers into
 * m_dialogs, triggers an action, then reads back what the dialogs were asked or shown. Errors
 * caught on the way are collected in m_errors, so an empty list there means that the action went
 * through.
 */
#include "SheetFixture.h"

#include "report/preview/PageView.h"
#include "report/preview/PreviewWindow.h"
#include "tests/support/ReportDoubles.h"
#include "tests/support/SeamDoubles.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

using namespace report;

namespace {

// The last argument "-" sends the text to standard output, where it is read once the program has
// ended. Without the program the result is an empty string, so callers look for pdftotext first.
QString pdfText(const QString &fileName)
{
    QProcess process;
    process.start(QStandardPaths::findExecutable(u"pdftotext"_qs),
                  {u"-enc"_qs, u"UTF-8"_qs, fileName, u"-"_qs});
    process.waitForFinished();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function and around each
// data row of it. What must not leak from one row to the next therefore belongs in init.
class TestReportPreview : public QObject {
    Q_OBJECT
private:
    // Optional, so that the script can be built and destroyed around a test while the test object
    // itself lives on.
    std::optional<seams::ScriptedDialogs> m_dialogs; // made anew for every test
    // Lives for the whole run, unlike the dialogs, so init has to empty its messages by hand.
    seams::RecordedErrors m_errors;                  // error boxes of the handler guard, recorded
    // Shared by the tests. A window works on the document object it is given, and loading replaces
    // the pages in it, so a test that could change them must hand over a copy.
    PreparedDocument m_document;
    // Shared as well and removed at the end of the run: file names used here must differ between
    // tests. Tests that count the files in a directory make one of their own.
    QTemporaryDir m_dir;

    // Looks the action up by its object name, as renaming an action in the window would break the
    // tests and not the build. A missing action fails here, before the null pointer is used. The
    // scripted dialogs answer at once, so the results can be checked right after the call.
    void trigger(QWidget &window, const char *action)
    {
        QAction *found = window.findChild<QAction *>(QString::fromLatin1(action));
        QVERIFY2(found, action);
        found->trigger();
    }

private Q_SLOTS:
    void initTestCase()
    {
        SheetFixture sheet;
        sheet.addNumberedRows(150);
        m_document = sheet.prepare();
        // Many numbers below rest on these three pages, such as the page indexes 0 to 2 and the
        // progress steps. If the check fails, Qt Test runs none of the test functions.
        QCOMPARE(m_document.pageCount(), 3);
    }

    void init()
    {
        m_dialogs.emplace();
        m_errors.messages.clear();
    }

    void cleanup() { m_dialogs.reset(); }

    // A report without pages must not reach the preview at all, while 70 rows give two pages and
    // exactly one call.
    void previewSeamGetsTheDocumentAndNothingOpensWithoutPages()
    {
        CapturingPreview preview;
        Report empty;
        empty.prepareReport();
        empty.showPreparedReport();
        QVERIFY(preview.shown.empty());
        SheetFixture sheet;
        sheet.addNumberedRows(70);
        sheet.prepare();
        sheet.report.showPreparedReport();
        QCOMPARE(preview.shown.size(), size_t(1));
        QCOMPARE(preview.shown.front().pageCount(), 2);
    }

    void keysTurnPagesAndEscapeCloses()
    {
        // Declared before the window, so it is destroyed after it: the window never outlives the
        // document it shows.
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(window.currentPage(), 0);
        // Keys reach the page view, which has the focus, as they do when a person types.
        QWidget *focused = QApplication::focusWidget();
        QVERIFY(focused && window.isAncestorOf(focused));
        // Pages count from 0. The steps lead 0, 1, 2, 2, 1, 0, 0: PageDown on the last page and
        // PageUp on the first stay where they are.
        const QList<std::pair<Qt::Key, int>> steps{{Qt::Key_PageDown, 1}, {Qt::Key_End, 2},
                                                   {Qt::Key_PageDown, 2}, {Qt::Key_PageUp, 1},
                                                   {Qt::Key_Home, 0},     {Qt::Key_PageUp, 0}};
        for (const auto &[key, page] : steps) {
            QTest::keyClick(focused, key);
            QCOMPARE(window.currentPage(), page);
        }
        QTest::keyClick(focused, Qt::Key_Escape);
        QVERIFY(!window.isVisible());
        QCOMPARE(window.result(), int(QDialog::Rejected));
    }

    void ctrlFFindsTheNextMatchAndShowsItsPage()
    {
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Row 15 is on the first page and row 150, which also contains the text, on the third. The
        // third search finds nothing further on and starts again from the top, hence 0, 2, 0.
        const QList<int> pages{0, 2, 0};
        m_dialogs->inputAnswers.assign(pages.size(), u"строка 15"_qs); // letter case ignored
        for (int page : pages) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F, Qt::ControlModifier);
            QCOMPARE(window.highlightedMatch().page, page);
            QCOMPARE(window.currentPage(), page);
            QCOMPARE(window.pageView()->highlightedPage(), page); // one mark, on the match's page
        }
        // The line index and the start and length of the match must cut the document's own text
        // out of the page, with its capital letter, not the text as typed.
        const TextMatch match = window.highlightedMatch();
        const PreparedPage &found = document.pages()[match.page];
        QCOMPARE(found.lineText(found.lines[match.line]).mid(match.start, match.length),
                 u"Строка 15"_qs);
        // A search without a result tells the user so and leaves the earlier match marked. The
        // count of one also shows that the three successful searches opened no such box.
        m_dialogs->inputAnswers = {u"нет такого текста"_qs};
        trigger(window, "acFind");
        QCOMPARE(m_dialogs->information.size(), 1);
        QCOMPARE(m_dialogs->inputRequests.back().initial, u"строка 15"_qs); // the previous search
        QCOMPARE(window.highlightedMatch(), match);
    }

    void zoomButtons()
    {
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        window.show();
        // Sizes are compared below, so the window must be on screen with its final layout.
        // Keyboard focus is not needed.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PageView &view = *window.pageView();
        QCOMPARE(view.zoomMode(), PageView::ZoomMode::FitToWidth);
        // Kept as the reference: one step in must exceed it, two steps out must then fall below
        // it, and going back to page width must restore it, since the viewport has not changed.
        const qreal start = view.zoomFactor();
        QVERIFY(view.pageRect(0).width() <= view.viewport()->width());
        QVERIFY(view.pageRect(0).width() > view.viewport()->width() * 0.8);
        trigger(window, "acZoomIn");
        QCOMPARE(view.zoomMode(), PageView::ZoomMode::Custom);
        QVERIFY(view.zoomFactor() > start);
        trigger(window, "acZoomOut");
        trigger(window, "acZoomOut");
        QVERIFY(view.zoomFactor() < start);
        trigger(window, "acWholePage");
        QCOMPARE(view.zoomMode(), PageView::ZoomMode::FitInView);
        QVERIFY(view.pageRect(0).height() <= view.viewport()->height());
        trigger(window, "acPageWidth");
        QCOMPARE(view.zoomMode(), PageView::ZoomMode::FitToWidth);
        QCOMPARE(view.zoomFactor(), start);
    }

    void aLongDocumentPaintsOnlyThePagesInView()
    {
        // The three prepared pages are saved once to memory and appended 1000 times, which gives
        // 3000 pages without preparing a huge report.
        PreparedDocument document;
        QByteArray one;
        QBuffer buffer(&one);
        buffer.open(QIODevice::WriteOnly);
        m_document.save(buffer);
        for (int i = 0; i < 1000; ++i) {
            buffer.seek(0);
            buffer.close();
            // Opening again puts the reading position back at the start, as the previous append
            // has read past the data. The first round also switches from writing to reading.
            buffer.open(QIODevice::ReadOnly);
            document.append(buffer);
        }
        QCOMPARE(document.pageCount(), 3000);
        PreviewWindow window(document);
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        PageView &view = *window.pageView();
        QCOMPARE(view.pageCount(), 3000);
        trigger(window, "acPageWidth");
        // The key goes straight to the view, so this works even when the window is not active.
        QTest::keyClick(&view, Qt::Key_End);
        QCOMPARE(window.currentPage(), 2999);
        // The image has the size of the viewport, so viewport coordinates are also pixel
        // coordinates in it.
        QImage shot(view.viewport()->size(), QImage::Format_RGB32);
        view.viewport()->render(&shot);
        // The last page stands in view, painted white with its frames.
        const QRectF last = view.pageRect(2999).translated(-view.horizontalScrollBar()->value(),
                                                           -view.verticalScrollBar()->value());
        // A page rectangle counts from the top of the whole document, so the scroll offsets were
        // subtracted: a page at 5000 with the bar at 4900 stands at 100 in the viewport.
        QVERIFY(last.intersects(QRectF(QPointF(), QSizeF(view.viewport()->size()))));
        const QPoint inside =
            QRectF(last).intersected(QRectF(shot.rect())).center().toPoint() + QPoint(0, 0);
        // The column is the middle of the visible part of the page, and the row lies two pixels
        // below its top edge, past the edge itself.
        QCOMPARE(shot.pixelColor(inside.x(), int(last.top()) + 2), QColor(Qt::white));
    }

    void saveAndLoadPreparedDocument()
    {
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        // Typed without an extension; the file is expected as copy.kpr.
        m_dialogs->saveAnswers = {m_dir.filePath(u"copy"_qs)};
        trigger(window, "acSave");
        QVERIFY(m_errors.messages.isEmpty());
        QVERIFY(QFile::exists(m_dir.filePath(u"copy.kpr"_qs)));

        PreparedDocument other;
        // Two rows make a shorter document, so the three pages counted after loading must come
        // from the file.
        SheetFixture sheet;
        sheet.addNumberedRows(2);
        other = sheet.prepare();
        PreviewWindow loading(other);
        loading.show();
        QVERIFY(QTest::qWaitForWindowExposed(&loading));
        m_dialogs->openAnswers = {m_dir.filePath(u"copy.kpr"_qs)};
        trigger(loading, "acLoad");
        QVERIFY(m_errors.messages.isEmpty());
        QCOMPARE(other.pageCount(), 3);
        QCOMPARE(loading.pageView()->pageCount(), 3);
        QCOMPARE(loading.currentPage(), 0);

        // The first four bytes are those of a real saved document, so the refusal has to come from
        // what follows them. The failed load must leave the three pages already there.
        QFile damaged(m_dir.filePath(u"damaged.kpr"_qs));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("RKPD and then nothing sensible");
        damaged.close();
        m_dialogs->openAnswers = {damaged.fileName()};
        trigger(loading, "acLoad");
        QCOMPARE(m_errors.messages.size(), 1);
        QCOMPARE(other.pageCount(), 3);
    }

    // A file that is no saved document is refused at its first bytes: a terabyte of them is
    // not read into memory first.
    void loadLooksAtTheStartFirst()
    {
        // The shared document itself is passed here, not a copy: the load is expected to be
        // refused, so its pages stay.
        PreviewWindow window(m_document);
        const QString path = m_dir.filePath(u"huge.kpr"_qs);
        QFile huge(path);
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write("%PDF");
        // 2 to the power of 40 bytes. The shift is done in qint64 because it would overflow an
        // int. Many file systems store such a file sparsely, without using the space; where the
        // size is refused, the test is skipped.
        if (!huge.resize(qint64(1) << 40))
            QSKIP("the file system holds no file of a terabyte");
        huge.close();
        m_dialogs->openAnswers = {path};
        trigger(window, "acLoad");
        QCOMPARE(m_errors.messages,
                 QStringList{u"Данные не являются подготовленным отчётом или повреждены."_qs});
        // The shared directory lasts until the end of the run, so the huge file is removed at
        // once.
        QFile::remove(path);
    }

    // Every pair of the type chosen in the dialog (0 the prepared report, 1 PDF) and the name
    // typed: a known extension decides the format, otherwise the type does and adds its own.
    void saveTakesTheFormatOfTheTypeOrTheTypedExtension_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        const QByteArray pdf("%PDF-");
        const QByteArray prepared("RKPD");
        // Five typed names, each with the file expected for either type. For example "sheet.2026"
        // with type 1 becomes "sheet.2026.pdf", because 2026 is no known extension, while
        // "sheet.pdf" keeps its name even with type 0.
        const struct {
            const char16_t *typed;
            const char16_t *asPrepared;
            const char16_t *asPdf;
        } names[] = {{u"sheet", u"sheet.kpr", u"sheet.pdf"},
                     {u"sheet.pdf", u"sheet.pdf", u"sheet.pdf"},
                     {u"sheet.PDF", u"sheet.PDF", u"sheet.PDF"},
                     {u"sheet.kpr", u"sheet.kpr", u"sheet.kpr"},
                     {u"sheet.2026", u"sheet.2026.kpr", u"sheet.2026.pdf"}};
        for (const auto &name : names)
            for (int type : {0, 1}) {
                const QString written =
                    QString::fromUtf16(type == 1 ? name.asPdf : name.asPrepared);
                // The expected first bytes follow the extension of the written name, not the
                // chosen type; ignoring case makes "sheet.PDF" a PDF too.
                const bool isPdf = written.endsWith(u".pdf"_qs, Qt::CaseInsensitive);
                QTest::addRow("type %d, %s", type, qPrintable(QString::fromUtf16(name.typed)))
                    << type << QString::fromUtf16(name.typed) << written
                    << (isPdf ? pdf : prepared);
            }
    }
    void saveTakesTheFormatOfTheTypeOrTheTypedExtension()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        // A new directory for each row, so that the listing below must hold exactly the one file
        // written.
        QTemporaryDir dir;
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        m_dialogs->saveAnswers = {dir.filePath(typed)};
        m_dialogs->chosenFilters = {type};
        trigger(window, "acSave");
        QVERIFY(m_errors.messages.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{written});
        QFile file(dir.filePath(written));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(start.size()), start);
    }

    // Either format is written page by page under a progress window that the user may stop:
    // stopped, it leaves no file, neither a new one nor a changed old one.
    void savingShowsProgressAndCanBeStopped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        // The step at which the user stops, or -1 to let the saving run to its end.
        QTest::addColumn<int>("cancelAt");
        QTest::addColumn<bool>("existing");
        for (const auto &[name, start] : {std::pair(u"sheet.pdf"_qs, QByteArray("%PDF-")),
                                          std::pair(u"sheet.kpr"_qs, QByteArray("RKPD"))}) {
            const QByteArray format = name.right(3).toLatin1();
            QTest::addRow("%s, to the end", format.data()) << name << start << -1 << false;
            QTest::addRow("%s, stopped, no file", format.data()) << name << start << 2 << false;
            QTest::addRow("%s, stopped, the old file stays", format.data())
                << name << start << 1 << true;
        }
    }
    void savingShowsProgressAndCanBeStopped()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        QFETCH(int, cancelAt);
        QFETCH(bool, existing);
        QTemporaryDir dir;
        const QString fileName = dir.filePath(name);
        // The file is closed at the end of this block, so its content is on disk before the window
        // saves over it.
        if (existing) {
            QFile old(fileName);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        m_dialogs->saveAnswers = {fileName};
        m_dialogs->cancelProgressAt = cancelAt;
        trigger(window, "acSave");
        QVERIFY(m_errors.messages.isEmpty());
        QCOMPARE(m_dialogs->progress.size(), size_t(1));
        const seams::ScriptedDialogs::ProgressWindow &progress = m_dialogs->progress.front();
        QVERIFY(progress.cancellable);
        QVERIFY(progress.ended);
        QVERIFY2(progress.text.contains(name), qPrintable(progress.text));
        const int pages = document.pageCount();
        // One step is recorded for each page, up to the stop. With three pages, cancelAt 2 gives
        // two steps ending in (2, 3), and -1 gives three ending in (3, 3).
        const int last = cancelAt < 0 ? pages : cancelAt;
        QCOMPARE(progress.steps.size(), last);
        QCOMPARE(progress.steps.back(), std::make_pair(last, pages));
        QFile file(fileName);
        if (cancelAt >= 0 && !existing) {
            QVERIFY(!file.exists());
        } else {
            QVERIFY(file.open(QIODevice::ReadOnly));
            // A finished file begins with the mark of its format; a stopped one still reads "old",
            // which is shorter than the mark and so compared whole.
            QCOMPARE(file.readAll().left(start.size()), cancelAt < 0 ? start : "old");
        }
        // Hidden files are counted too, so that a temporary file left beside the target would be
        // noticed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                 existing || cancelAt < 0 ? 1 : 0);
    }

    void printGoesThroughThePrintDialogAndKeepsTheRange()
    {
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        const QString output = m_dir.filePath(u"printed.pdf"_qs);
        // No printer setup is scripted yet, which stands for a declined dialog: no file may
        // appear. The single progress window counted further down shows that this first attempt
        // opened none.
        trigger(window, "acPrint");
        QVERIFY(!QFile::exists(output));
        m_dialogs->printerSetup = [&](QPrinter &printer) {
            printer.setOutputFileName(output);
            printer.setPrintRange(QPrinter::PageRange);
            // Printer pages count from 1, so this range leaves out the first page. Progress is
            // counted within the range, as 1 of 2 and 2 of 2, not out of the document's three
            // pages.
            printer.setFromTo(2, 3);
            return true;
        };
        trigger(window, "acPrint");
        QVERIFY(m_errors.messages.isEmpty());
        QVERIFY(QFile::exists(output));
        QCOMPARE(m_dialogs->progress.size(), size_t(1));
        QCOMPARE(m_dialogs->progress.front().steps, (QList<std::pair<int, int>>{{1, 2}, {2, 2}}));
        QVERIFY(m_dialogs->progress.front().ended);
        if (QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
            QSKIP("pdftotext is not installed");
        const QString text = pdfText(output);
        // Row 01 is on the first page, outside the range, and row 150 on the last. pdftotext ends
        // each page with a form feed, so two of them mean two pages.
        QVERIFY(!text.contains(u"Строка 01"_qs));
        QVERIFY(text.contains(u"Строка 150"_qs));
        QCOMPARE(text.count(u'\f'), 2);
    }

    // What a screen reader announces of the window's buttons and pages: their names.
    void buttonsAndPagesHaveAccessibleNames()
    {
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        window.show();
        QStringList unnamed;
        // Walks the accessibility tree depth first. It is a std::function because the lambda has
        // to call itself by name. A name of nothing but spaces counts as missing, and the object
        // name, or "?" without an object, goes into the failure message.
        const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
            const QAccessible::Role role = node->role();
            if ((role == QAccessible::PushButton || role == QAccessible::CheckBox ||
                 role == QAccessible::Graphic || role == QAccessible::Table) &&
                node->text(QAccessible::Name).trimmed().isEmpty())
                unnamed.append(node->object() ? node->object()->objectName() : u"?"_qs);
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface *child = node->child(i))
                    visit(child);
        };
        visit(QAccessible::queryAccessibleInterface(&window));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_qs)));
    }

    // Stopped from its progress window, the print job is cancelled after the page being printed.
    void printingCanBeStopped()
    {
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        QTemporaryDir dir;
        const QString output = dir.filePath(u"printed.pdf"_qs);
        m_dialogs->printerSetup = [&](QPrinter &printer) {
            printer.setOutputFileName(output);
            return true;
        };
        // No range is set, so the job has three pages, and stopping at the first leaves the single
        // step (1, 3).
        m_dialogs->cancelProgressAt = 1;
        trigger(window, "acPrint");
        QVERIFY(m_errors.messages.isEmpty());
        QCOMPARE(m_dialogs->progress.size(), size_t(1));
        QCOMPARE(m_dialogs->progress.front().steps, (QList<std::pair<int, int>>{{1, 3}}));
        // A cancelled job may or may not leave a file behind, so either is accepted; if there is
        // one, the last page with row 150 must not be in it.
        if (QFile::exists(output) && !QStandardPaths::findExecutable(u"pdftotext"_qs).isEmpty())
            QVERIFY(!pdfText(output).contains(u"Строка 150"_qs));
    }

    void helpListsTheKeys()
    {
        PreparedDocument document = m_document;
        PreviewWindow window(document);
        trigger(window, "acHelp");
        QCOMPARE(m_dialogs->information.size(), 1);
        for (const QString &key :
             {u"PgUp"_qs, u"PgDn"_qs, u"Home"_qs, u"End"_qs, u"Ctrl+F"_qs, u"Esc"_qs})
            QVERIFY2(m_dialogs->information.front().text.contains(key), qPrintable(key));
    }
};

// Supplies main() with the application object that widgets need. As the Q_OBJECT class is defined
// in a source file, its moc output has to be included after it.
QTEST_MAIN(TestReportPreview)
#include "test_report_preview.moc"
