#include "tests/support/AppHarness.h"

#include "toolkit/text/Text.h"

#include <QFile>
#include <QTest>

AppProgram::AppProgram(const QString &executableName)
{
    QVERIFY(folder.isValid());
    form = std::make_unique<TMainForm>(folder.filePath(executableName));
    data = std::make_unique<TdmData>(form->AppDir(), form->DeveloperMode());
    dmData = data.get();
}

AppProgram::~AppProgram()
{
    form.reset();
    dmData = nullptr;
}

void AppProgram::restart()
{
    form.reset();
    form = std::make_unique<TMainForm>(folder.filePath(QStringLiteral("kantelion")));
    data = std::make_unique<TdmData>(form->AppDir(), form->DeveloperMode());
    dmData = data.get();
}

void AppProgram::writeLayout(const char *utf8) const
{
    QFile file(path(QStringLiteral("config_all.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text::cp(utf8));
}

void AppProgram::start()
{
    form->showMaximized();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

void AppProgram::close()
{
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void AppProgram::closeChild(TMDIChild *child) const
{
    child->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
