// The application shell on the offscreen platform: start-up with a given program folder, the
// main window's actions and the small windows.

#include "app/ABOUT.h"
#include "app/ClickLabel.h"
#include "app/MAIN.h"
#include "app/Sites.h"
#include "app/base/Actions.h"
#include "app/base/CHILDWIN.h"
#include "app/fHelp.h"
#include "app/fSplash.h"
#include "catalogue/datamodule/udmData.h"
#include "ini/IniFiles.h"
#include "listwindow/flist.h"
#include "settings/fConfig.h"
#include "tests/support/AppHarness.h"
#include "tests/support/SeamDoubles.h"
#include "tests/support/TestFiles.h"
#include "toolkit/text/Text.h"

#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <memory>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

using text::cp;
using namespace Qt::StringLiterals;

// Qt Test runs the private slots in the order of declaration, and a slot ending in _data supplies
// the rows for the test it is named after. All tests but the last build their own AppProgram, so
// no test depends on what another left in the program folder. Its start() opens one phone list
// window, which the window counts below include; tests that leave it out look at the main window
// alone. Recorders from seams are declared before the program so that they are in place when it is
// built and outlive it.
class TestApp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void developerModeByExactFileName_data();
    void developerModeByExactFileName();
    void ctrlTOpensOneMoreSettingsWindowEachTime();
    void childWindowKeysWorkInTheActiveChildOnly();
    void f1OpensOneHelpWindowAndAnotherAfterClosing();
    void helpTextKeepsItsRunsOfSpaces();
    void helpDescriptionsLineUp();
    void windowActionsNeedAChildWindow();
    void windowMenuNumbersTheOpenWindows();
    void tilingSharesTheFrameAmongTheWindows_data();
    void tilingSharesTheFrameAmongTheWindows();
    void cascadeStacksTheWindowsWithTheActiveInFront();
    void editActionsFollowTheFocusedField();
    void nameListIsWrittenWithoutAWord();
    void errorInAHandlerIsShownAndTheProgramGoesOn();
    void webAddressesGoThroughTheUrlOpener();
    void aWebAddressWithoutABrowserSaysSo();
    void everyTableButtonAndPictureHasAnAccessibleName();
    void aboutBoxRedLabelTurnsBlackForGood();
};

void TestApp::developerModeByExactFileName_data()
{
    QTest::addColumn<QString>("executable");
    QTest::addColumn<int>("tag");

    // Only the exact name gives tag 100. The other rows catch looser comparisons: one that ignores
    // letter case would accept the third, and one that looks only at the beginning would accept
    // the fourth.
    QTest::newRow("developer name") << TMainForm::DeveloperFileName << 100;
    QTest::newRow("ordinary name") << u"kantelion"_s << 0;
    QTest::newRow("other letter case") << TMainForm::DeveloperFileName.toUpper() << 0;
    QTest::newRow("longer name") << TMainForm::DeveloperFileName + u"2"_s << 0;
}

void TestApp::developerModeByExactFileName()
{
    QFETCH(QString, executable);
    QFETCH(int, tag);
    // The program is built but not started, so everything checked below is already settled by its
    // construction.
    AppProgram program(executable);

    QCOMPARE(program.form->Tag, tag);
    QCOMPARE(program.form->DeveloperMode(), tag == 100);
    // AppDir() ends with a slash because file names are appended to it directly, while the
    // dialogs' starting folders carry none.
    QCOMPARE(program.form->AppDir(), program.folder.path() + u'/');
    QCOMPARE(program.form->OpenDialog1.InitialDir, program.folder.path());
    QCOMPARE(program.form->SaveDialog1.InitialDir, program.folder.path());
    // FilterIndex is used as a position in the list of filters, counted from 0, so this checks
    // both the filter and that the index selects it.
    QCOMPARE(program.form->OpenDialog1.request().filters.at(program.form->OpenDialog1.FilterIndex),
             (seams::FileFilter{u"Текстовые (*.txt)"_s, {u"*.txt"_s}}));
    QVERIFY(program.form->SaveDialog1.Filter.isEmpty());
}

void TestApp::ctrlTOpensOneMoreSettingsWindowEachTime()
{
    AppProgram program;
    program.start();
    auto *menuItem = program.form->findChild<QAction *>(u"acConfig1"_s);
    QVERIFY(menuItem);
    // The menu entry is hidden, so the keys pressed below are the way in for the user and have to
    // work without it.
    QVERIFY(!menuItem->isVisible());

    QTest::keyClick(program.form.get(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(program.form.get(), Qt::Key_T, Qt::ControlModifier);

    // Two key presses give two windows. Settings windows are not limited to one, in contrast to
    // the help window.
    const QList<TfmConfig *> windows = program.windows<TfmConfig>();
    QCOMPARE(windows.size(), 2);
    QCOMPARE(windows.first()->windowTitle(), u"Настройки"_s);
    QCOMPARE(windows.first()->WindowType, quint16(0));
}

void TestApp::childWindowKeysWorkInTheActiveChildOnly()
{
    AppProgram program;
    program.start();
    QList<int> runs{0, 0};
    QList<TfmConfig *> windows;
    for (int i = 0; i < 2; ++i) {
        auto *window = TMDIChild::Create<TfmConfig>(*program.form);
        // Both windows get an action with the same keys. If both were in reach of the shortcut at
        // once, Qt would treat it as ambiguous and trigger neither, leaving the counts at 0 and 0.
        QAction *action = NewAction(window, u"acAddPhone"_s, u"Добавить"_s, {},
                                    QKeySequence(Qt::CTRL | Qt::Key_Return));
        // The index is captured by value, so each action counts in its own place; the list is
        // captured by reference and is declared outside the loop for that reason.
        QObject::connect(action, &QAction::triggered, [&runs, i] { ++runs[i]; });
        windows.append(window);
    }

    // The window created last would otherwise be the active one. Choosing the first shows that
    // activation decides, not the order of creation.
    program.form->MdiArea()->setActiveSubWindow(windows.at(0)->SubWindow());
    // The focus may move only after some events have run, hence the wait. The key press below goes
    // to the focused widget, and the shortcut is looked up from there.
    QTRY_VERIFY(windows.at(0)->isAncestorOf(QApplication::focusWidget()) ||
                QApplication::focusWidget() == windows.at(0));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);

    QCOMPARE(runs, (QList<int>{1, 0}));
}

void TestApp::f1OpensOneHelpWindowAndAnotherAfterClosing()
{
    AppProgram program;
    program.start();

    QTest::keyClick(program.form.get(), Qt::Key_F1);
    QTest::keyClick(program.form.get(), Qt::Key_F1);

    // The second F1 finds the window already open, so there is still one, and it is the active
    // one.
    QCOMPARE(program.windows<TfmHelp>().size(), 1);
    TfmHelp *help = fmHelp;
    QVERIFY(help);
    QCOMPARE(program.form->MdiArea()->activeSubWindow(), help->SubWindow());

    // Closed as a widget rather than through its frame window: it still goes entirely.
    help->close();
    // Deletion after closing is deferred to the event loop, which does not run here by itself.
    // Sending the pending deletions makes it happen now; after this line the local pointer help
    // must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fmHelp);
    // The window left over is the phone list that start() opened.
    QCOMPARE(program.form->MdiArea()->subWindowList().size(), 1);
    QCOMPARE(program.windows<TfmHelp>().size(), 0);

    QTest::keyClick(program.form.get(), Qt::Key_F1);
    QCOMPARE(program.windows<TfmHelp>().size(), 1);
    QVERIFY(fmHelp);
}

void TestApp::helpTextKeepsItsRunsOfSpaces()
{
    AppProgram program;
    program.start();
    program.form->acHelp->trigger();

    // Each paragraph becomes one line. toPlainText() returns no-break spaces as ordinary ones, so
    // the comparisons count the spaces without telling the two kinds apart.
    const QStringList lines = fmHelp->RichEdit1->toPlainText().split(u'\n');
    QCOMPARE(lines.size(), 29);
    QCOMPARE(lines.at(0),
             u"Кантелион - это каталог мобильных телефонов с быстрым поиском, фильтром, "_s);
    QCOMPARE(lines.at(4), u"    Управление"_s);
    QCOMPARE(lines.at(6), u"  CTRL+ENTER     добавить аппарат к сравнению"_s);
    // A separating line holds one space and is not empty.
    QCOMPARE(lines.at(9), u" "_s);
    QCOMPARE(lines.at(17), u"  F8                         перейти к таблице "_s);
    QCOMPARE(lines.at(19), u"  F12                       изменение вида"_s);
    // The keys the program adds to those of the list.
    QCOMPARE(lines.mid(20),
             (QStringList{u" "_s, u"  F9                         отметить различия"_s,
                          u"  SHIFT+F9                   показать только различия"_s,
                          u"  CTRL+C                     копировать выделенное"_s,
                          u"  F11                        упорядочить по текущей строке"_s,
                          u"  CTRL+G                     график текущей строки"_s,
                          u"  CTRL+Z                     отменить изменение сравнения"_s,
                          u"  CTRL+Y                     повторить изменение сравнения"_s,
                          u"  CTRL+SHIFT+DEL             очистить сравнение"_s}));
    QVERIFY(fmHelp->RichEdit1->isReadOnly());
    QCOMPARE(fmHelp->windowTitle(), u"Справка"_s);
    QVERIFY(fmHelp->ToolBar1->isHidden());
}

// The runs of spaces stay as they are; drawn, every description starts at one place.
void TestApp::helpDescriptionsLineUp()
{
    AppProgram program;
    program.start();
    program.form->acHelp->trigger();
    QTextEdit &text = *fmHelp->RichEdit1;
    // Positions on the screen are meaningful only once the text has been laid out in a visible
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&text));
    // Matches two spaces, a key name and the spaces after it. A heading indented by four spaces
    // does not match, because a key name must begin right after the second space.
    const QRegularExpression keyLine(u"^  \\S+ +"_s);
    QList<int> starts;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        const QRegularExpressionMatch match = keyLine.match(block.text());
        if (!match.hasMatch())
            continue;
        QTextCursor cursor(text.document());
        // The match counts from the start of its line and the cursor from the start of the
        // document, so the two are added. For "  CTRL+ENTER     добавить" the match ends at 2 + 10
        // + 5 = 17, just before the description.
        cursor.setPosition(block.position() + int(match.capturedEnd()));
        starts.append(text.cursorRect(cursor).left());
    }
    // The exact count keeps the test from passing on too few matches, and it ensures that the
    // iterators taken below point at something. Eight of the 19 are the keys at the end of the
    // text.
    QCOMPARE(starts.size(), 19);
    const auto [lowest, highest] = std::minmax_element(starts.begin(), starts.end());
    // One pixel of difference is allowed, as the cursor rectangle is given in whole pixels.
    QVERIFY2(*highest - *lowest <= 1, qPrintable(u"%1 to %2"_s.arg(*lowest).arg(*highest)));
}

void TestApp::windowActionsNeedAChildWindow()
{
    AppProgram program;
    // All four actions are checked in each state: before any child exists, with one, after the
    // last has gone, and with a child of another kind.
    const QList<QAction *> actions{
        program.form->WindowCascade1, program.form->WindowTileHorizontal1,
        program.form->WindowTileVertical1, program.form->WindowMinimizeAll1};
    for (QAction *action : actions)
        QVERIFY(!action->isEnabled());

    program.start();
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());

    // The first child is also the only one, as the count on the next line confirms.
    program.closeChild(program.form->MDIChildren().first());
    QCOMPARE(program.form->MDIChildCount(), 0);
    for (QAction *action : actions)
        QVERIFY2(!action->isEnabled(), qPrintable(action->objectName()));

    // A help window enables the actions just as a list does: what counts is that there is a child,
    // not its kind.
    program.form->acHelp->trigger();
    for (QAction *action : actions)
        QVERIFY(action->isEnabled());
}

void TestApp::windowMenuNumbersTheOpenWindows()
{
    AppProgram program;
    program.start();
    program.form->acListOpen->trigger();
    program.form->acConfig->trigger();
    QMdiArea *area = program.form->MdiArea();
    // The middle window of three is made active, so a mark that simply followed the newest or the
    // oldest window would be noticed.
    area->setActiveSubWindow(area->subWindowList(QMdiArea::CreationOrder).at(1));

    // The list of windows is brought up to date when the menu is about to open. No menu opens in
    // this test, so the signal is emitted by hand.
    Q_EMIT program.form->Window1->aboutToShow();

    QStringList listed;
    for (const QAction *item : program.form->Window1->actions()) {
        // Only the window entries are checkable, which separates them from the menu's other
        // commands.
        if (item->isCheckable())
            listed.append(item->text() + (item->isChecked() ? u" (checked)"_s : QString()));
    }
    QCOMPARE(listed, (QStringList{u"&1 Список телефонов"_s, u"&2 Список телефонов (checked)"_s,
                                  u"&3 Настройки"_s}));
}

void TestApp::tilingSharesTheFrameAmongTheWindows_data()
{
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns"); // for horizontal tiling; rows for vertical

    // The expected numbers equal the whole part of the square root of the window count: 2 and 3
    // give 1, 4 and 5 give 2. Five windows in two columns also cover the case where the columns
    // hold unequal numbers.
    QTest::newRow("horizontal, 2") << true << 2 << 1;
    QTest::newRow("horizontal, 5") << true << 5 << 2;
    QTest::newRow("vertical, 3") << false << 3 << 1;
    QTest::newRow("vertical, 4") << false << 4 << 2;
}

void TestApp::tilingSharesTheFrameAmongTheWindows()
{
    QFETCH(bool, horizontal);
    QFETCH(int, count);
    QFETCH(int, columns);
    AppProgram program;
    program.start();
    // Counting starts at 1 because start() has already opened the first window.
    for (int i = 1; i < count; ++i)
        program.form->acListOpen->trigger();

    (horizontal ? program.form->WindowTileHorizontal1 : program.form->WindowTileVertical1)
        ->trigger();

    const QRect area = program.form->MdiArea()->viewport()->rect();
    // Three facts together prove a gapless tiling: each frame lies inside the area, none meets
    // those before it, and their sizes add up to the whole area. A gap would make the sum too
    // small.
    QRegion covered;
    int area0 = 0;
    QSet<int> lefts;
    QSet<int> tops;
    for (TMDIChild *child : program.form->MDIChildren()) {
        QMdiSubWindow *frame = child->SubWindow();
        QVERIFY(!frame->isMaximized());
        QVERIFY(area.contains(frame->geometry()));
        QVERIFY(!covered.intersects(frame->geometry()));
        covered += frame->geometry();
        area0 += frame->width() * frame->height();
        // Windows in one column share a left edge, so the number of different left edges is the
        // number of columns. Top edges give the rows in the same way.
        lefts.insert(frame->x());
        tops.insert(frame->y());
    }
    QCOMPARE(area0, area.width() * area.height());
    QCOMPARE(int(horizontal ? lefts.size() : tops.size()), columns);
}

void TestApp::cascadeStacksTheWindowsWithTheActiveInFront()
{
    AppProgram program;
    program.start();
    program.form->acListOpen->trigger();
    program.form->acHelp->trigger();
    // The help window was opened last and is therefore the active one when the cascade begins.
    TMDIChild *active = fmHelp;

    program.form->WindowCascade1->trigger();

    const QRect area = program.form->MdiArea()->viewport()->rect();
    QSet<int> offsets;
    for (TMDIChild *child : program.form->MDIChildren()) {
        const QRect bounds = child->SubWindow()->geometry();
        QVERIFY(!child->SubWindow()->isMaximized());
        // The multiplication comes before the whole-number division, and the order matters: a
        // width of 801 gives 2403 / 4 = 600, whereas 3 / 4 on its own would be 0.
        QCOMPARE(bounds.size(), QSize(area.width() * 3 / 4, area.height() * 3 / 4));
        // Equal distances from the left and the top put the windows on a diagonal, so one number
        // describes the place of each.
        QCOMPARE(bounds.x(), bounds.y());
        QVERIFY(area.contains(bounds));
        offsets.insert(bounds.x());
    }
    // Three different offsets for three windows: none hides another completely. The active one has
    // the largest, which puts it at the front end of the diagonal.
    QCOMPARE(offsets.size(), 3);
    QCOMPARE(active->SubWindow()->x(), *std::max_element(offsets.begin(), offsets.end()));
    QCOMPARE(program.form->MdiArea()->activeSubWindow(), active->SubWindow());
}

void TestApp::editActionsFollowTheFocusedField()
{
    AppProgram program;
    program.start();
    auto *window = TMDIChild::Create<TfmConfig>(*program.form);
    auto *edit = new QLineEdit(u"text"_s, window->ClientArea());
    window->ClientArea()->layout()->addWidget(edit);
    edit->show();
    // Gives the clipboard some text, so that pasting is possible from the start.
    QGuiApplication::clipboard()->setText(u"pasted"_s);

    edit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    // Nothing is selected yet, so there is nothing to cut or copy.
    QVERIFY(!program.form->EditCut1->isEnabled());
    QVERIFY(!program.form->EditCopy1->isEnabled());
    QVERIFY(program.form->EditPaste1->isEnabled());

    edit->selectAll();
    // Checked directly after the selection, with no waiting: the state has to be right at once.
    QVERIFY(program.form->EditCut1->isEnabled());
    QVERIFY(program.form->EditCopy1->isEnabled());
    program.form->EditCut1->trigger();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(QGuiApplication::clipboard()->text(), u"text"_s);

    edit->setText(u"read only"_s);
    edit->setReadOnly(true);
    edit->selectAll();
    // The clipboard still holds the text cut above, so pasting is off here because the field is
    // read-only and not for want of content. Copying changes nothing in the field and stays
    // available.
    QVERIFY(!program.form->EditCut1->isEnabled());
    QVERIFY(program.form->EditCopy1->isEnabled());
    QVERIFY(!program.form->EditPaste1->isEnabled());

    // The field keeps its selection but loses the focus to a widget that holds no text, and that
    // alone must switch the actions off.
    program.form->MdiArea()->setFocus();
    QTRY_VERIFY(!edit->hasFocus());
    QVERIFY(!program.form->EditCopy1->isEnabled());
    QVERIFY(!program.form->EditPaste1->isEnabled());
}

void TestApp::nameListIsWrittenWithoutAWord()
{
    seams::RecordedErrors errors;
    AppProgram program;
    for (const char *name : {"Nokia 3310", "Сименс C65"}) {
        // The list of phones owns its entries, so the pointer is moved in and must not be used
        // afterwards.
        auto phone = std::make_unique<TPhone>();
        phone->ModelName = cp(name);
        program.data->Phones.push_back(std::move(phone));
    }
    {
        // The inner scope closes this file, and so writes out its buffered bytes, before the
        // action opens the same path.
        QFile earlier(program.path(u"Price_new.csv"_s));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier, longer file that must go entirely\r\n");
    }

    program.form->acCreateNameCSV->trigger();

    QFile written(program.path(u"Price_new.csv"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The whole content is compared, so any rest of the earlier file would show. Each phone's line
    // has the name and one semicolon, with no empty fields for the other three headings.
    QCOMPARE(written.readAll(),
             cp("Наименование;закупка;б/у;новые;\r\nNokia 3310;\r\nСименс C65;\r\n"));
    // A successful export is silent: not a single message was recorded.
    QCOMPARE(errors.messages, QStringList());
}

void TestApp::errorInAHandlerIsShownAndTheProgramGoesOn()
{
    seams::RecordedErrors errors;
    AppProgram program;
    program.start();
    // A folder under the file's name makes opening it for writing fail whatever rights the user
    // has, even for root, whom a read-only file would not stop.
    QVERIFY(QDir(program.folder.path()).mkdir(u"Price_new.csv"_s));

    program.form->acCreateNameCSV->trigger();

    QCOMPARE(errors.messages.size(), 1);
    QVERIFY(!errors.messages.first().isEmpty());
    // The program must stay usable after the error: another window still opens, and the number of
    // messages stays at one.
    const int before = program.form->MDIChildCount();
    program.form->acListOpen->trigger();
    QCOMPARE(program.form->MDIChildCount(), before + 1);
    QCOMPARE(errors.messages.size(), 1);
}

void TestApp::webAddressesGoThroughTheUrlOpener()
{
    seams::RecordedUrls urls;
    AppProgram program;
    TAboutBox about;

    program.form->SourceSite1->trigger();
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    QTest::mouseClick(about.Label3, Qt::LeftButton);
    QTest::mouseClick(about.Label5, Qt::LeftButton);
    QTest::mouseClick(about.Label1, Qt::LeftButton);

    // Five clicks lead to four addresses. Label4 and Label3 both open the home page, Label5 the
    // contact address, and Label1 opens nothing. The order in the list is the order of the clicks.
    QCOMPARE(urls.urls, (QList<QUrl>{QUrl(site::SourceCatalogueUrl), QUrl(site::SourceHomeUrl),
                                     QUrl(site::SourceHomeUrl), QUrl(site::ContactUrl)}));
    QCOMPARE(program.form->SourceSite1->text(), site::SourceAddress);
    QCOMPARE(program.form->SourceSite1->statusTip(), u"Открыть в браузере "_s + site::SourceName);
}

void TestApp::aWebAddressWithoutABrowserSaysSo()
{
    seams::RecordedUrls urls;
    urls.browserStarts = false;
    seams::RecordedErrors errors;
    AppProgram program;
    TAboutBox about;

    program.form->SourceSite1->trigger();
    QTest::mouseClick(about.Label4, Qt::LeftButton);
    QTest::mouseClick(about.Label5, Qt::LeftButton);

    // Comparing the count first also keeps the indexing below within the list. Message i belongs
    // to address i, in the order of the clicks.
    QCOMPARE(errors.messages.size(), 3);
    const QList<QUrl> addresses{QUrl(site::SourceCatalogueUrl), QUrl(site::SourceHomeUrl),
                                QUrl(site::ContactUrl)};
    for (qsizetype i = 0; i < addresses.size(); ++i)
        QVERIFY2(errors.messages[i].contains(addresses[i].toDisplayString()),
                 qPrintable(errors.messages[i]));
}

// What a screen reader announces: a table, button, box or picture without a name is heard only
// as its kind. The tables' cells are left out (their names are their texts).
void TestApp::everyTableButtonAndPictureHasAnAccessibleName()
{
    AppProgram program;
    program.start();
    QVERIFY(program.windows<TfmList>().size() == 1);
    const QList<QAccessible::Role> named{QAccessible::Table,      QAccessible::PushButton,
                                         QAccessible::CheckBox,   QAccessible::Graphic,
                                         QAccessible::ComboBox,   QAccessible::EditableText,
                                         QAccessible::ButtonMenu, QAccessible::ButtonDropDown};
    // Nameless controls are collected and reported together, so one run shows them all and does
    // not stop at the first.
    QStringList unnamed;
    // A named std::function is needed because the lambda calls itself for the children.
    const std::function<void(QAccessibleInterface *)> visit = [&](QAccessibleInterface *node) {
        // A name made up of spaces counts as missing, as nothing would be heard.
        if (named.contains(node->role()) && node->text(QAccessible::Name).trimmed().isEmpty()) {
            // An accessible node need not have a QObject behind it; such a node is listed as "?"
            // without a name.
            QObject *object = node->object();
            unnamed.append(u"%1 %2"_s.arg(
                object ? QString::fromLatin1(object->metaObject()->className()) : u"?"_s,
                object ? object->objectName() : QString()));
        }
        // The table's own name has been checked above by this point; only its contents are passed
        // over.
        if (node->role() == QAccessible::Table)
            return;
        for (int i = 0; i < node->childCount(); ++i)
            if (QAccessibleInterface *child = node->child(i))
                visit(child);
    };
    // Both windows are opened before the walk, so it meets their controls as well as those of the
    // phone list.
    program.form->acConfig->trigger();
    program.form->acHelp->trigger();
    visit(QAccessible::queryAccessibleInterface(program.form.get()));
    // The about box is a window of its own and not part of the main form's tree, so it needs a
    // separate walk.
    TAboutBox about;
    visit(QAccessible::queryAccessibleInterface(&about));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", "_s)));
}

void TestApp::aboutBoxRedLabelTurnsBlackForGood()
{
    TAboutBox about;
    auto colourOf = [](const QLabel *label) {
        return label->palette().color(QPalette::WindowText);
    };
    // The events are sent straight to the label and handled before sendEvent returns, so the test
    // needs neither a real pointer nor a visible window.
    auto hover = [](QLabel *label) {
        QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QApplication::sendEvent(label, &enter);
    };
    auto leave = [](QLabel *label) {
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(label, &left);
    };
    QCOMPARE(colourOf(about.Label3), QColor(Qt::red));
    QCOMPARE(colourOf(about.Label4), QColor(Qt::black));

    // Label3 is red from the start, so entering changes nothing to be seen. Leaving paints it
    // black like any other label, and nothing below brings the first red back.
    hover(about.Label3);
    QCOMPARE(colourOf(about.Label3), QColor(Qt::red));
    leave(about.Label3);
    QCOMPARE(colourOf(about.Label3), QColor(Qt::black));
    // Label5 shows the ordinary cycle: red while the pointer is over it, black afterwards.
    hover(about.Label5);
    QCOMPARE(colourOf(about.Label5), QColor(Qt::red));
    leave(about.Label5);
    QCOMPARE(colourOf(about.Label5), QColor(Qt::black));
    QCOMPARE(colourOf(about.Label3), QColor(Qt::black));

    about.show();
    // The offscreen window may not have been activated, and then the application has no focused
    // widget. In that case the box's own record of its focus widget is used.
    QCOMPARE(QApplication::focusWidget() ? QApplication::focusWidget() : about.focusWidget(),
             about.OKButton);
}

// Creates the application object and runs the slots. The moc file is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestApp)
#include "test_app.moc"
