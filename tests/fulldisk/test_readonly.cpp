// The program started from a folder it cannot write: scripts/fulldisk-check lays a catalogue,
// mounts it read-only and names it in KANTELION_READ_ONLY. The catalogue loads whole, the list
// window restores its comparison, and each file that cannot be written is reported once, with
// the system's reason: the loader's scratch photo, the window layout, the name list. Nothing in
// the folder changes.

#include "app/MAIN.h"
#include "catalogue/udmData.h"
#include "listwindow/flist.h"
#include "tests/support/FolderSnapshot.h"
#include "tests/support/SeamDoubles.h"
#include "toolkit/Guard.h"

#include <QDir>
#include <QTest>

#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

class TestReadOnly : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        m_root = qEnvironmentVariable("KANTELION_READ_ONLY");
        if (m_root.isEmpty())
            QSKIP("KANTELION_READ_ONLY names no read-only catalogue folder "
                  "(scripts/fulldisk-check mounts one)");
        if (!m_root.endsWith(u'/'))
            m_root += u'/';
    }

    void startAndExitReportEachUnwritableFileOnce()
    {
        const testfiles::FolderSnapshot before = testfiles::snapshotOf(m_root);
        const int dataFiles =
            int(QDir(m_root + u"data"_s).entryList({u"*.txt"_s}, QDir::Files).size());
        QVERIFY(dataFiles > 0);
        seams::RecordedErrors errors;
        seams::ScriptedDialogs dialogs;
        auto form = std::make_unique<TMainForm>(m_root + u"kantelion"_s);
        TdmData data(form->AppDir(), false);
        dmData = &data;

        guard::run([&data] { data.DataModuleCreate(); });
        QCOMPARE(int(data.Phones.size()), dataFiles);
        QVERIFY(!data.LoadEndedEarly);
        form->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        const QList<TMDIChild *> windows = form->MDIChildren();
        QCOMPARE(windows.size(), 1);
        auto *list = qobject_cast<TfmList *>(windows.first());
        QVERIFY(list);
        QCOMPARE(list->sgPhone->colCount(), 4);
        form->acCreateNameCSV->trigger();
        form->close();
        form.reset();
        dmData = nullptr;

        const QString readOnly = qt_error_string(EROFS);
        QCOMPARE(
            errors.messages,
            (QStringList{u"Cannot create file \"%1data/temp.jpg\". %2"_s.arg(m_root, readOnly),
                         u"Unable to write to %1config_all.ini. %2"_s.arg(m_root, readOnly),
                         u"File access denied: \"%1Price_new.csv\". %2"_s.arg(m_root, readOnly)}));
        QCOMPARE(dialogs.information.size(), 0);
        QCOMPARE(testfiles::snapshotOf(m_root), before);
    }

private:
    QString m_root;
};

QTEST_MAIN(TestReadOnly)
#include "test_readonly.moc"
