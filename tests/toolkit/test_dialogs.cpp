// The standard dialogs as the user meets them: in Russian, with message boxes that bear the
// program's name.

#include "toolkit/Seams.h"
#include "toolkit/Translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Notes what each message box shows as soon as it is shown, and closes it.
class MessageBoxWatch : public QObject {
public:
    MessageBoxWatch() { qApp->installEventFilter(this); }
    ~MessageBoxWatch() override { qApp->removeEventFilter(this); }

    QString title;
    QStringList buttons;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (box && event->type() == QEvent::Show) {
            title = box->windowTitle();
            for (QAbstractButton *button : box->buttons())
                buttons.append(button->text());
            QMetaObject::invokeMethod(box, &QDialog::reject, Qt::QueuedConnection);
        }
        return false;
    }
};

QString labelText(const QWidget &parent, const QString &name)
{
    const auto *label = parent.findChild<QLabel *>(name);
    return label ? label->text() : u"(no label %1)"_s.arg(name);
}

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(translations::installQtRussian(*qApp)); }

    void standardButtonsSpeakRussian_data()
    {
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
        MessageBoxWatch watch;
        seams::errorDisplay().showError(u"File not found"_s);
        QCOMPARE(watch.title, u"Кантелион"_s);
        QCOMPARE(watch.buttons, QStringList{u"OK"_s});
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
