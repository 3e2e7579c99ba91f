// The standard dialogs as the user meets them: in Russian, with message boxes that bear the
// program's name.

#include "toolkit/Seams.h"
#include "toolkit/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Notes what each dialog of the kind shows as soon as it is shown, and cancels it.
template <class Dialog> class DialogWatch : public QObject {
public:
    // A filter on the application sees the events of its objects, so it also catches a dialog that
    // the code under test creates and never hands out.
    DialogWatch() { qApp->installEventFilter(this); }
    ~DialogWatch() override { qApp->removeEventFilter(this); }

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
            // Names are added to the list, while title and width are overwritten, so one watch
            // suits a single showing.
            for (QAbstractButton *button : dialog->template findChildren<QAbstractButton *>())
                buttons.append(button->text());
            // Queued so that the dialog finishes showing first. With exec(), a direct reject would
            // come before its event loop runs, and nothing would be left to end that loop.
            QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

QString labelText(const QWidget &parent, const QString &name)
{
    const auto *label = parent.findChild<QLabel *>(name);
    // A missing label yields a text that names it, so the comparison fails with a readable message
    // and no null pointer is followed.
    return label ? label->text() : u"(no label %1)"_s.arg(name);
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before the other tests, so their dialogs are built with the translation in place; if it
    // fails, Qt Test skips them.
    void initTestCase() { QVERIFY(translations::installQtRussian(*qApp)); }

    void standardButtonsSpeakRussian_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("text");
        QTest::newRow("Cancel") << int(QDialogButtonBox::Cancel) << u"Отмена"_s;
        // The ampersand marks the shortcut letter and is part of what text() returns, so it
        // belongs in the expected value.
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
        // A native dialog has no Qt child widgets to look into; the searches below need the one Qt
        // builds itself.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        const auto *buttons = dialog.findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), u"&Открыть"_s);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), u"Отмена"_s);
        QCOMPARE(labelText(dialog, u"lookInLabel"_s), u"Перейти к:"_s);
        QCOMPARE(labelText(dialog, u"fileNameLabel"_s), u"&Имя файла:"_s);
    }

    void errorBoxBearsTheProgramsName()
    {
        // Must exist before the call, because the box is read and its cancelling queued while it
        // is being shown.
        DialogWatch<QMessageBox> watch;
        seams::errorDisplay().showError(u"File not found"_s);
        QCOMPARE(watch.title, u"Кантелион"_s);
        QCOMPARE(watch.buttons, QStringList{u"OK"_s});
    }

    void inputDialogShowsItsWholeTitle()
    {
        DialogWatch<QInputDialog> watch;
        const QString title = u"Сохранение набора полей"_s;
        // Cancelling gives no value at all, which keeps it apart from an empty text that the user
        // confirmed.
        QCOMPARE(seams::dialogs().inputText(nullptr, title, u"Введите название"_s, {}),
                 std::nullopt);
        QCOMPARE(watch.title, title);
        // Room for the title in bold beside a title bar's icon and buttons.
        QFont bold = qApp->font();
        bold.setBold(true);
        // A title 200 pixels wide in bold needs a dialog at least 300 wide; on failure the actual
        // width is printed.
        QVERIFY2(watch.width >= QFontMetrics(bold).horizontalAdvance(title) + 100,
                 qPrintable(QString::number(watch.width)));
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
