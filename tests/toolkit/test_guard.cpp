// The handler guard, the application's last net and the file dialog components over the seams.

#include "tests/support/SeamDoubles.h"
#include "toolkit/Dialogs.h"
#include "toolkit/Error.h"
#include "toolkit/Guard.h"

#include <QTest>
#include <new>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The signal has two arguments so that the tests can connect handlers that take two, one or none
// of them.
class Sender : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed(int value, const QString &text);
};

class Receiver : public QObject {
    Q_OBJECT
public:
    void takeValue(int value) { values.append(value); }
    QList<int> values;
};

// An object whose event handler fails, as a paint or key handler may.
class FailingObject : public QObject {
public:
    // Only QEvent::User throws; other events take the usual path, so the object can be made and
    // destroyed normally.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw AppError(u"handler failed"_s);
        return QObject::event(event);
    }
};

} // namespace

class TestGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorsOfAConnectedHandlerAreShownAndLaterSignalsStillRun();
    void handlersTakeTheLeadingSignalArguments();
    void wrappedHandlersTakeTheLeadingArgumentsAndShowTheirErrors();
    void errorsWhilePaintingAreShownAfterThePaintOncePerMessage();
    void errorsOfAnEventHandlerAreCaughtByTheApplication();
    void fileDialogsAskTheSeamAndKeepTheChosenName();
};

// Values 1 to 3 raise one kind of exception each and 4 raises none. The counter goes up before the
// throw, so four runs show that no failure broke the connection or stopped a later signal.
void TestGuard::errorsOfAConnectedHandlerAreShownAndLaterSignalsStillRun()
{
    seams::RecordedErrors errors;
    Sender sender;
    int runs = 0;
    guard::connect(&sender, &Sender::changed, &sender, [&runs](int value) {
        ++runs;
        if (value == 1)
            throw AppError(u"File not found"_s);
        if (value == 2)
            throw std::runtime_error("bad things");
        if (value == 3)
            throw std::bad_alloc();
    });

    Q_EMIT sender.changed(1, {});
    Q_EMIT sender.changed(2, {});
    Q_EMIT sender.changed(3, {});
    Q_EMIT sender.changed(4, {});

    QCOMPARE(runs, 4);
    // AppError and runtime_error show their own text, while bad_alloc is replaced by the text of
    // outOfMemoryMessage().
    QCOMPARE(errors.messages, (QStringList{u"File not found"_s, u"bad things"_s,
                                           u"Недостаточно памяти для завершения операции."_s}));
    // run returns false when its body threw and true when it finished. The recorded messages are
    // compared above, so this error cannot disturb that list.
    QVERIFY(!guard::run([] { throw AppError(u"x"_s); }));
    QVERIFY(guard::run([] {}));
}

void TestGuard::handlersTakeTheLeadingSignalArguments()
{
    Sender sender;
    Receiver receiver;
    QStringList texts;
    int bare = 0;
    // One signal feeds three handlers: a member function that takes the int alone, a lambda that
    // takes both arguments and one that takes nothing. The guard must drop the trailing arguments
    // a handler does not ask for.
    guard::connect(&sender, &Sender::changed, &receiver, &Receiver::takeValue);
    guard::connect(&sender, &Sender::changed, &receiver,
                   [&texts](int, const QString &text) { texts.append(text); });
    guard::connect(&sender, &Sender::changed, &receiver, [&bare] { ++bare; });

    Q_EMIT sender.changed(7, u"seven"_s);

    QCOMPARE(receiver.values, QList<int>{7});
    QCOMPARE(texts, QStringList{u"seven"_s});
    QCOMPARE(bare, 1);
}

void TestGuard::wrappedHandlersTakeTheLeadingArgumentsAndShowTheirErrors()
{
    seams::RecordedErrors errors;
    QList<int> seen;
    // The function type passes three arguments and the handler takes two, so the wrapper has to
    // accept and drop the last one. It also has to pass the bool on as a reference; a copy would
    // leave accepted true below.
    const std::function<void(int, bool &, const QString &)> handler =
        guard::wrap([&seen](int value, bool &accepted) {
            seen.append(value);
            accepted = false;
            if (value == 1)
                throw AppError(u"refused"_s);
        });
    bool accepted = true;
    // The first call records 1, clears accepted and then throws; the error is shown and not passed
    // to the caller, so the second call still runs.
    handler(1, accepted, {});
    handler(2, accepted, {});
    QCOMPARE(seen, (QList<int>{1, 2}));
    QVERIFY(!accepted);
    QCOMPARE(errors.messages, QStringList{u"refused"_s});
}

void TestGuard::errorsWhilePaintingAreShownAfterThePaintOncePerMessage()
{
    seams::RecordedErrors errors;
    QString message = u"cannot draw"_s;
    // The message is captured by reference, so the same wrapped handler can fail with another text
    // later on.
    auto draw = guard::wrap([&message] { throw AppError(message); }, guard::Show::AfterPaint);
    draw();
    draw();
    QVERIFY(errors.messages.isEmpty()); // nothing shows in the middle of the paint
    // The delayed errors are shown from the event loop; two failed draws with the same text have
    // become one message.
    QCoreApplication::processEvents();
    QCOMPARE(errors.messages, QStringList{message});
    // The same wrapper fails with the old text and then with a new one. Only the new one is added,
    // so a text already shown is not repeated in a later round either.
    draw();
    message = u"cannot draw either"_s;
    draw();
    QCoreApplication::processEvents();
    QCOMPARE(errors.messages, (QStringList{u"cannot draw"_s, u"cannot draw either"_s}));
}

void TestGuard::errorsOfAnEventHandlerAreCaughtByTheApplication()
{
    seams::RecordedErrors errors;
    FailingObject object;
    QEvent event(QEvent::User);

    // sendEvent calls the handler directly through the application's notify, so an exception that
    // is not caught there would come out of this line and fail the test.
    QApplication::sendEvent(&object, &event);

    QCOMPARE(errors.messages, QStringList{u"handler failed"_s});
}

void TestGuard::fileDialogsAskTheSeamAndKeepTheChosenName()
{
    seams::ScriptedDialogs dialogs;
    // Answers are used in order: the first Execute gets a file, the second a cancel.
    dialogs.openAnswers = {u"/data/tab.txt"_s, std::nullopt};
    TOpenDialog open;
    open.Filter = u"Все файлы (*.*)|*.*|Текст (*.txt;*.text)|*.txt;*.text"_s;
    // Counted from 0, so 1 is the text entry.
    open.FilterIndex = 1;
    open.InitialDir = u"/data"_s;

    QVERIFY(open.Execute());
    QCOMPARE(open.FileName, u"/data/tab.txt"_s);
    // A cancel returns false and leaves the earlier name in place, which is why the second request
    // carries "/data/tab.txt" as its preset name.
    QVERIFY(!open.Execute());
    QCOMPARE(open.FileName, u"/data/tab.txt"_s);

    QCOMPARE(dialogs.openRequests.size(), 2);
    const seams::FileDialogRequest &second = dialogs.openRequests.at(1);
    // The four parts between the bars give two entries, and "*.txt;*.text" splits into two
    // patterns.
    QCOMPARE(second.filters,
             (QList<seams::FileFilter>{{u"Все файлы (*.*)"_s, {u"*.*"_s}},
                                       {u"Текст (*.txt;*.text)"_s, {u"*.txt"_s, u"*.text"_s}}}));
    QCOMPARE(second.filterIndex, 1);
    QCOMPARE(second.initialDir, u"/data"_s);
    QCOMPARE(second.fileName, u"/data/tab.txt"_s);

    dialogs.saveAnswers = {u"/data/out.txt"_s};
    TSaveDialog save;
    QVERIFY(save.Execute());
    QCOMPARE(save.FileName, u"/data/out.txt"_s);
    // An empty Filter gives no entries at all, not one blank entry.
    QVERIFY(dialogs.saveRequests.first().filters.isEmpty());
}

// Written out instead of QTEST_MAIN because the tests need a TApplication, whose handling of
// failed event handlers is under test.
int main(int argc, char **argv)
{
    TApplication application(argc, argv);
    TestGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_guard.moc"
