/*
 * Puts toolbar buttons and keys round a PageView and carries out what they ask on a document that
 * the caller owns. Page turns and found matches go through goToPage(), which keeps the page number
 * in range and brings the label up to date. Loading replaces the contents of the caller's
 * document, after which the view must lay out its pages again before anything asks for the current
 * one. Saving and printing hand the document to writers that report each step to a progress
 * display, whose answer can stop them. The last match is kept between searches, so that repeating
 * a search moves on through the document.
 */
#include "report/preview/PreviewWindow.h"

#include "report/Painting.h"
#include "report/PdfWriter.h"
#include "report/preview/PageView.h"
#include "report/preview/Printing.h"
#include "toolkit/Error.h"
#include "toolkit/Files.h"
#include "toolkit/Forms.h"
#include "toolkit/Guard.h"
#include "toolkit/Seams.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPrinter>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>

namespace report {
namespace {

constexpr qreal ZoomStep = 1.25;

seams::FileFilter preparedFilter()
{
    return {QStringLiteral("Подготовленный отчёт (*.kpr)"), {QStringLiteral("*.kpr")}};
}
seams::FileFilter pdfFilter()
{
    return {QStringLiteral("Документ PDF (*.pdf)"), {QStringLiteral("*.pdf")}};
}

// The message holds %1 for the file and %2 for the reason. Both are filled in by one arg() call,
// so a file name that itself contains "%2" is not filled in a second time.
QString fileError(const QString &message, const QString &fileName, const files::Failure &failure)
{
    return message.arg(QDir::toNativeSeparators(fileName), failure.reason);
}

void savePrepared(const PreparedDocument &document, const QString &fileName,
                  const PageProgress &progress)
{
    // The document is first written to memory, and the file is touched only once that is complete.
    // A save stopped by the user returns before replaceFile(), so a file already there under that
    // name stays as it was.
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    if (!document.save(stream, progress))
        return;
    if (const auto failure = files::replaceFile(fileName, stream.data()))
        throw AppError(
            fileError(QStringLiteral("Не удалось записать файл %1. %2"), fileName, *failure));
}

} // namespace

PreviewWindow::PreviewWindow(PreparedDocument &document, QWidget *parent)
    : QDialog(parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(QStringLiteral("Предварительный просмотр"));
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto *toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    nameOverflowButton(*toolBar);
    toolBar->addAction(
        addButton("acZoomIn", QStringLiteral("Крупнее"), {}, &PreviewWindow::zoomIn));
    toolBar->addAction(
        addButton("acZoomOut", QStringLiteral("Мельче"), {}, &PreviewWindow::zoomOut));
    toolBar->addAction(addButton("acWholePage", QStringLiteral("Страница целиком"), {},
                                 &PreviewWindow::wholePage));
    toolBar->addAction(
        addButton("acPageWidth", QStringLiteral("По ширине"), {}, &PreviewWindow::pageWidth));
    toolBar->addSeparator();
    toolBar->addAction(addButton("acLoad", QStringLiteral("Открыть"), {}, &PreviewWindow::load));
    toolBar->addAction(addButton("acSave", QStringLiteral("Сохранить"), {}, &PreviewWindow::save));
    toolBar->addAction(addButton("acPrint", QStringLiteral("Печать"), {}, &PreviewWindow::print));
    toolBar->addSeparator();
    toolBar->addAction(addButton("acFind", QStringLiteral("Найти"),
                                 QKeySequence(Qt::CTRL | Qt::Key_F), &PreviewWindow::find));
    toolBar->addAction(addButton("acHelp", QStringLiteral("Справка"), {}, &PreviewWindow::help));
    // reject() comes from QDialog, which also calls it for Esc, so no key is given here.
    toolBar->addAction(addButton("acExit", QStringLiteral("Закрыть"), {}, &PreviewWindow::reject));
    addKey(QKeySequence(Qt::Key_PageDown), &PreviewWindow::nextPage);
    addKey(QKeySequence(Qt::Key_PageUp), &PreviewWindow::previousPage);
    addKey(QKeySequence(Qt::Key_Home), &PreviewWindow::firstPage);
    addKey(QKeySequence(Qt::Key_End), &PreviewWindow::lastPage);

    m_view = new PageView(m_document, this);
    m_view->setObjectName(QStringLiteral("pageView"));
    // updatePageLabel() uses both m_view and m_pageLabel, so the label must exist before the view
    // first signals a page change.
    connect(m_view, &PageView::currentPageChanged, this, &PreviewWindow::updatePageLabel);
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(QStringLiteral("pageLabel"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(2);
    layout->addWidget(toolBar);
    // The stretch of 1 gives the view all the spare height; the toolbar and the label keep their
    // own.
    layout->addWidget(m_view, 1);
    layout->addWidget(m_pageLabel);
    m_pageLabel->setContentsMargins(6, 0, 6, 0);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        resize(screen->availableSize() * 0.8);
    m_view->setFocus();
}

PreviewWindow::~PreviewWindow() = default;

// Makes an action that serves as toolbar button and shortcut alike. The name becomes its object
// name, by which it can be looked up, and an empty key leaves it with a button only. With a key
// the tooltip shows both, as in "Найти (Ctrl+F)".
QAction *PreviewWindow::addButton(const char *name, const QString &caption, const QKeySequence &key,
                                  void (PreviewWindow::*handler)())
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    if (!key.isEmpty())
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(caption, key.toString(QKeySequence::NativeText)));
    guard::connect(action, &QAction::triggered, this, handler);
    // The action belongs to the window as well as to the toolbar, so its shortcut does not depend
    // on the toolbar being visible.
    addAction(action);
    return action;
}

// A key without a button: the action has no caption and is added to the window alone, which is
// enough for its shortcut to work.
void PreviewWindow::addKey(const QKeySequence &key, void (PreviewWindow::*handler)())
{
    auto *action = new QAction(this);
    action->setShortcut(key);
    guard::connect(action, &QAction::triggered, this, handler);
    addAction(action);
}

// Written by hand, apart from the shortcuts themselves: a key changed in the constructor must be
// changed here too.
QString PreviewWindow::helpText()
{
    return QStringLiteral("PgDn — следующая страница\n"
                          "PgUp — предыдущая страница\n"
                          "Home — первая страница\n"
                          "End — последняя страница\n"
                          "Ctrl+F — найти текст (ещё раз — следующее место)\n"
                          "Esc — закрыть просмотр");
}

int PreviewWindow::currentPage() const
{
    return m_view->currentPage();
}

void PreviewWindow::refreshPages()
{
    // The view goes first, because the label reads the current page from the view's new layout.
    m_view->documentChanged();
    updatePageLabel();
}

void PreviewWindow::updatePageLabel()
{
    // Pages count from 0 inside and from 1 on screen. An empty document shows 0 of 0, not 1 of 0.
    m_pageLabel->setText(QStringLiteral("Страница %1 из %2")
                             .arg(m_document.isEmpty() ? 0 : m_view->currentPage() + 1)
                             .arg(m_document.pageCount()));
}

void PreviewWindow::goToPage(int page)
{
    // Callers may pass a page outside the document: in one of 10 pages, 10 becomes 9 and -1
    // becomes 0. The inner max() keeps the upper bound at 0 for an empty document, since
    // std::clamp needs bounds in order.
    m_view->setCurrentPage(std::clamp(page, 0, std::max(0, m_document.pageCount() - 1)));
    updatePageLabel();
}

void PreviewWindow::zoomIn()
{
    m_view->zoomIn(ZoomStep);
}
void PreviewWindow::zoomOut()
{
    m_view->zoomOut(ZoomStep);
}
void PreviewWindow::wholePage()
{
    m_view->fitInView();
}
void PreviewWindow::pageWidth()
{
    m_view->fitToWidth();
}

void PreviewWindow::nextPage()
{
    // Counts from the page at the middle of the view, which may differ from the last one jumped to
    // if the user has scrolled since.
    goToPage(currentPage() + 1);
}
void PreviewWindow::previousPage()
{
    goToPage(currentPage() - 1);
}
void PreviewWindow::firstPage()
{
    goToPage(0);
}
void PreviewWindow::lastPage()
{
    goToPage(m_document.pageCount() - 1);
}

void PreviewWindow::load()
{
    seams::FileDialogRequest request;
    request.title = QStringLiteral("Открыть подготовленный отчёт");
    request.filters = {preparedFilter(), {QStringLiteral("Все файлы (*)"), {QStringLiteral("*")}}};
    const std::optional<seams::ChosenFile> chosen = seams::dialogs().openFileName(this, request);
    if (!chosen)
        return;
    const QString &fileName = chosen->fileName;
    // A file that is no saved document is refused at its first bytes, however large it is.
    files::ReadResult read =
        files::readWholeFileStartingWith(fileName, PreparedDocument::savedStart());
    // Thrown before m_document is touched, so a file that cannot be read leaves the shown pages in
    // place.
    if (read.failure)
        throw AppError(
            fileError(QStringLiteral("Не удалось открыть файл %1. %2"), fileName, *read.failure));
    // The buffer reads straight from read.content, which must therefore live as long as the
    // stream.
    QBuffer stream(&read.content);
    stream.open(QIODevice::ReadOnly);
    m_document.load(stream);
    // The old match points into pages that are gone. The search text stays and is offered again by
    // the next search.
    m_match = {};
    refreshPages();
    goToPage(0);
}

namespace {

// The format a saved report takes: the one whose extension the typed name ends with, else the
// type chosen in the dialog, whose extension is then added.
struct SaveTarget {
    QString fileName;
    bool pdf;
};

// A typed extension wins over the chosen type, in either case of letters: "a.PDF" is a PDF even
// with the .kpr type selected. Another extension counts as part of the name, so "report.v2" saved
// as PDF becomes "report.v2.pdf".
SaveTarget saveTarget(const seams::ChosenFile &chosen)
{
    // The place of pdfFilter() in the list that save() builds; the two must change together.
    constexpr int PdfEntry = 1;
    const QString suffix = QFileInfo(chosen.fileName).suffix();
    if (suffix.compare(u"pdf", Qt::CaseInsensitive) == 0)
        return {chosen.fileName, true};
    if (suffix.compare(u"kpr", Qt::CaseInsensitive) == 0)
        return {chosen.fileName, false};
    const bool pdf = chosen.filterIndex == PdfEntry;
    return {chosen.fileName + (pdf ? QStringLiteral(".pdf") : QStringLiteral(".kpr")), pdf};
}

} // namespace

void PreviewWindow::save()
{
    seams::FileDialogRequest request;
    request.title = QStringLiteral("Сохранить отчёт");
    request.filters = {preparedFilter(), pdfFilter()};
    const std::optional<seams::ChosenFile> chosen = seams::dialogs().saveFileName(this, request);
    if (!chosen)
        return;
    const SaveTarget target = saveTarget(*chosen);
    // A large document takes seconds: the writing shows its progress and the user may stop it,
    // which leaves no file behind.
    const std::unique_ptr<seams::Progress> progress = seams::dialogs().startProgress(
        this, QStringLiteral("Сохранение отчёта"),
        QStringLiteral("Запись страниц в файл %1").arg(QDir::toNativeSeparators(target.fileName)),
        true);
    // Called while the writer runs, within this function, so it may hold progress by reference. A
    // false answer tells the writer to stop.
    const PageProgress step = [&](int written, int count) {
        return progress->advance(written, count);
    };
    if (target.pdf)
        writePdf(m_document, target.fileName, step);
    else
        savePrepared(m_document, target.fileName, step);
}

void PreviewWindow::print()
{
    // The first page gives the dialog its paper size below, so there must be one.
    if (m_document.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    // Only the starting choice for the dialog: printDocument() sets the paper again for each page.
    printer.setPageLayout(pageLayoutFor(m_document.pages().front().size));
    if (!seams::dialogs().setupPrinter(this, printer, m_document.pageCount()))
        return;
    const std::unique_ptr<seams::Progress> progress = seams::dialogs().startProgress(
        this, QStringLiteral("Печать"), QStringLiteral("Печать страниц"), true);
    printDocument(m_document, printer,
                  [&](int printed, int count) { return progress->advance(printed, count); });
}

void PreviewWindow::find()
{
    const std::optional<QString> entered = seams::dialogs().inputText(
        this, QStringLiteral("Поиск"), QStringLiteral("Найти текст:"), m_findText);
    if (!entered)
        return;
    m_findText = *entered;
    // Confirming an empty text clears the remembered one but leaves the last match where it is.
    if (m_findText.isEmpty())
        return;
    // The search goes on from the last match, also when the text has changed since. With matches
    // on pages 2 and 5, a third search finds nothing further and the second call returns to page
    // 2. Without a last match the first call has already covered the whole document, so it is not
    // repeated.
    TextMatch match = m_document.find(m_findText, m_match);
    if (!match.isValid() && m_match.isValid())
        match = m_document.find(m_findText); // past the last match: again from the first page
    if (!match.isValid()) {
        seams::dialogs().showInformation(this, QStringLiteral("Поиск"),
                                         QStringLiteral("Текст «%1» не найден.").arg(m_findText));
        return;
    }
    m_match = match;
    showMatch();
}

// The match is marked over its page and brought into view.
void PreviewWindow::showMatch()
{
    // The order matters: goToPage() scrolls to the top of the page, and setHighlight() then
    // scrolls on to the match if it lies lower. The label is set again afterwards because that may
    // change the page at mid-height.
    goToPage(m_match.page);
    m_view->setHighlight(m_match.page, m_document.matchRect(m_match));
    updatePageLabel();
}

void PreviewWindow::help()
{
    seams::dialogs().showInformation(this, QStringLiteral("Справка"), helpText());
}

} // namespace report
