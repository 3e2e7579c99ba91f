// The standard dialogs as the user meets them: in Russian, with message boxes that bear the
// program's name.

#include "toolkit/Seams.h"
#include "toolkit/Translations.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Notes what each dialog of the kind shows as soon as it is shown, and cancels it.
template <class Dialog> class DialogWatch : public QObject {
public:
    // The filter sits on the application object, which sees the events of all objects in the GUI
    // thread, so it also meets a dialog that the code under test makes and destroys inside one
    // call.
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }

    // What was noted outlives the dialog. A second showing overwrites title and width but adds to
    // buttons, so each test makes its own watch.
    QString title;
    int width = 0;
    QStringList buttons;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<Dialog *>(watched);
        if (dialog && event->type() == QEvent::Show) {
            title = dialog->windowTitle();
            width = dialog->width();
            // The template keyword is needed because the type of dialog depends on the class's
            // parameter.
            for (QAbstractButton *button : dialog->template findChildren<QAbstractButton *>())
                buttons.append(button->text());
            // The Show event comes while the dialog is still being shown. A queued reject waits
            // for the event loop, so showing ends first and a blocking exec() then returns as
            // cancelled.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

// Answers the next file dialog as a user would: picks the type, types the name and accepts.
class FileDialogAnswer : public QObject {
public:
    FileDialogAnswer(int type, const QString &name)
        : m_type(type)
        , m_name(name)
    {
        qApp->installEventFilter(this);
    }
    ~FileDialogAnswer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QFileDialog *>(watched);
        // The answer is queued so that it runs in the dialog's own event loop, with the widgets
        // ready. With this object as context, the call is dropped if the answer is destroyed
        // first.
        if (dialog && event->type() == QEvent::Show)
            QMetaObject::invokeMethod(
                this, [this, dialog] { answer(*dialog); }, Qt::QueuedConnection);
        return false;
    }

private:
    // Finds the fields by the object names that Qt gives them in its own dialog; a native dialog
    // has no such widgets.
    void answer(QFileDialog &dialog) const
    {
        auto *types = dialog.findChild<QComboBox *>(u"fileTypeCombo"_s);
        auto *name = dialog.findChild<QLineEdit *>(u"fileNameEdit"_s);
        if (!types || !name) {
            // Rejecting ends the dialog, so a missing field makes the test fail on an absent
            // choice and not hang.
            dialog.reject();
            return;
        }
        types->setCurrentIndex(m_type);
        // setCurrentIndex does not emit activated, the signal for a choice made by the user and
        // the one QFileDialog applies the name filter on, so it is emitted by hand.
        types->activated(m_type);
        name->setText(m_name);
        // accept is protected in QFileDialog and public in QDialog; the call is virtual, so the
        // cast changes only the access.
        static_cast<QDialog &>(dialog).accept(); // QFileDialog::accept, which checks the name
    }

    int m_type;
    QString m_name;
};

// A missing label gives a text that names it, so the failed comparison says which label was not
// found.
QString labelText(const QWidget &parent, const QString &name)
{
    const auto *label = parent.findChild<QLabel *>(name);
    return label ? label->text() : u"(no label %1)"_s.arg(name);
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other tests; if the translation does not install, QTest runs none of them.
    void initTestCase() { QVERIFY(translations::installQtRussian(*qApp)); }

    void standardButtonsSpeakRussian_data()
    {
        // The button travels as a plain int, a type QTest can store without registration, and is
        // cast back in the test. The expected texts include the mnemonic mark, as in "&Да".
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << u"Отмена"_s;
        QTest::newRow("Yes") << int(QDialogButtonBox::Yes) << u"&Да"_s;
        QTest::newRow("Close") << int(QDialogButtonBox::Close) << u"Закрыть"_s;
    }

    void standardButtonsSpeakRussian()
    {
        QFETCH(int, button);
        QFETCH(QString, text);
        const QDialogButtonBox box{QDialogButtonBox::StandardButtons(button)};
        QCOMPARE(box.button(QDialogButtonBox::StandardButton(button))->text(), text);
    }

    void fileDialogSpeaksRussian()
    {
        QFileDialog dialog(nullptr, u"Открыть"_s);
        // Set before the widgets are looked up, since the button box and labels exist only in Qt's
        // own dialog.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), u"&Открыть"_s);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"Отмена"_s);
        QCOMPARE(labelText(dialog, u"lookInLabel"_s), u"Перейти к:"_s);
        QCOMPARE(labelText(dialog, u"fileNameLabel"_s), u"&Имя файла:"_s);
    }

    void saveDialogReportsTheChosenType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        // Three types by three names make nine rows, among them pairs that disagree, such as type
        // 1 (PDF) with "отчёт.kpr".
        for (int type : {0, 1, 2})
            for (const QString &typed : {u"отчёт"_s, u"отчёт.pdf"_s, u"отчёт.kpr"_s})
                QTest::addRow("type %d, %s", type, qPrintable(typed)) << type << typed;
    }

    // The type and the name must come back independently: type 1 with "отчёт" gives filterIndex 1
    // and a file name still without ".pdf".
    void saveDialogReportsTheChosenType()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        // A new empty directory for each row, so the typed name cannot meet an existing file.
        QTemporaryDir dir;
        seams::FileDialogRequest request;
        request.title = u"Сохранить отчёт"_s;
        request.filters = {{u"Подготовленный отчёт (*.kpr)"_s, {u"*.kpr"_s}},
                           {u"Документ PDF (*.pdf)"_s, {u"*.pdf"_s}},
                           {u"Все файлы"_s, {u"*.*"_s}}};
        request.initialDir = dir.path();
        // Must exist before saveFileName, which does not return until the dialog is answered.
        FileDialogAnswer answer(type, typed);
        const std::optional<seams::ChosenFile> chosen =
            seams::dialogs().saveFileName(nullptr, request);
        QVERIFY(chosen);
        QCOMPARE(chosen->filterIndex, type);
        QCOMPARE(chosen->fileName, QDir(dir.path()).filePath(typed));
    }

    // Follows one progress through its life: made but hidden, shown once the work has lasted,
    // cancelled, destroyed.
    void progressShowsOnceTheWorkLastsAndStopsOnCancel()
    {
        std::unique_ptr<seams::Progress> progress =
            seams::dialogs().startProgress(nullptr, u"Сохранение отчёта"_s, u"Запись"_s, true);
        QVERIFY(progress->advance(1, 100));
        QProgressDialog *shown = nullptr;
        for (QWidget *window : QApplication::topLevelWidgets())
            shown = shown ? shown : qobject_cast<QProgressDialog *>(window);
        QVERIFY(shown);
        QVERIFY(!shown->isVisible());
        QTest::qWait(600);
        QVERIFY(progress->advance(2, 100));
        // Polls for a while instead of checking once, as the window may need a few turns of the
        // event loop to appear.
        QTRY_VERIFY(shown->isVisible());
        QCOMPARE(shown->windowTitle(), u"Сохранение отчёта"_s);
        QPushButton *cancel = nullptr;
        for (QPushButton *button : shown->findChildren<QPushButton *>())
            cancel = button->text() == u"Отмена"_s ? button : cancel;
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        // After the cancel even the step that reaches the total, 100 of 100, must report false.
        QVERIFY(!progress->advance(100, 100));
        // No event loop runs between the reset and the search below, so the dialog must be gone at
        // once; a deleteLater would still be pending and fail the test.
        progress.reset();
        for (QWidget *window : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QProgressDialog *>(window));
    }

    void errorBoxBearsTheProgramsName()
    {
        DialogWatch<QMessageBox> watch;
        seams::errorDisplay().showError(u"File not found"_s);
        QCOMPARE(watch.title, u"Кантелион"_s);
        QCOMPARE(watch.buttons, QStringList{u"OK"_s});
    }

    void inputDialogShowsItsWholeTitle()
    {
        DialogWatch<QInputDialog> watch;
        const QString title = u"Сохранение набора полей"_s;
        // The watch cancels the dialog, and a cancelled input is nullopt, which differs from an
        // empty text.
        QCOMPARE(seams::dialogs().inputText(nullptr, title, u"Введите название"_s, {}),
                 std::nullopt);
        QCOMPARE(watch.title, title);
        // Room for the title in bold beside a title bar's icon and buttons.
        QFont bold = qApp->font();
        // Measured in bold, the wider case: a title of 180 pixels asks for a dialog at least 280
        // wide.
        bold.setBold(true);
        QVERIFY2(watch.width >= QFontMetrics(bold).horizontalAdvance(title) + 100,
                 qPrintable(QString::number(watch.width)));
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
