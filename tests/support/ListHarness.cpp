#include "tests/support/ListHarness.h"

#include "toolkit/text/Text.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

ListHarness::ListHarness(const QList<SamplePhone> &phones, bool developerMode)
    : m_data(std::make_unique<TdmData>(appDir(), developerMode))
{
    m_data->DeveloperMode = developerMode;
    for (const SamplePhone &plan : phones) {
        auto phone = std::make_unique<TPhone>();
        phone->ModelName = text::fromScreen(plan.name);
        phone->Params = {cp("Фото="), cp("Закупочная цена=100"), cp("Цена б/у=80"),
                         cp("Цена нового=120")};
        // Appended after the four defaults, so a sample line with the name of a default adds a
        // second entry and does not replace the first.
        for (const QString &line : plan.lines)
            phone->Params.append(text::fromScreen(line));
        phone->Photo->setDecodeForSpeed(true);
        phone->Photo->loadFromBytes(plan.photo);
        m_data->Phones.push_back(std::move(phone));
    }
    dmData = m_data.get();
    newMainForm();
}

void ListHarness::newMainForm()
{
    m_main = std::make_unique<TMainForm>(appDir() + QStringLiteral("kantelion"));
    m_main->resize(1000, 700);
}

ListHarness::~ListHarness()
{
    // The form goes first, while the catalogue it works on still exists.
    m_main.reset();
    m_data.reset();
}

void ListHarness::write(const QString &relativePath, const QByteArray &content) const
{
    const QString path = appDir() + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the whole test process.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write the fixture %s", qPrintable(path));
}

QByteArray ListHarness::read(const QString &relativePath) const
{
    QFile file(appDir() + relativePath);
    // A missing file and an empty one look the same to the caller.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TfmList &ListHarness::activate(TfmList &window)
{
    m_main->MdiArea()->setActiveSubWindow(window.SubWindow());
    window.sgList->setFocus();
    return window;
}

TfmList &ListHarness::start()
{
    m_main->show();
    m_main->activateWindow();
    if (!QTest::qWaitForWindowActive(m_main.get()))
        qWarning("the main window did not become active");
    // Without activation there may be no active sub-window, so the first one serves. value(0)
    // gives null on an empty list, which ends in the qFatal below.
    QMdiSubWindow *frame = m_main->MdiArea()->activeSubWindow();
    if (!frame)
        frame = m_main->MdiArea()->subWindowList().value(0);
    auto *window = frame ? qobject_cast<TfmList *>(frame->widget()) : nullptr;
    if (!window)
        qFatal("no list window opened");
    return activate(*window);
}

TfmList &ListHarness::openAnother()
{
    return activate(*TMDIChild::Create<TfmList>(*m_main));
}

void ListHarness::closeProgram()
{
    m_main->close();
}

TfmList &ListHarness::restartProgram()
{
    closeProgram();
    // The old form is destroyed before the next is made, so two never share the catalogue.
    m_main.reset();
    newMainForm();
    return start();
}

void ListHarness::writeFieldCatalogue(const QList<std::pair<QString, QStringList>> &fields) const
{
    QString ini = QStringLiteral("[info]\r\ncount=%1\r\n").arg(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const auto &[name, values] = fields[i];
        // Numbering starts at 0 while the counts are totals: a first field with two values gives
        // [AA0], count=2, bb0 and bb1.
        ini +=
            QStringLiteral("[AA%1]\r\nname=%2\r\ncount=%3\r\n").arg(i).arg(name).arg(values.size());
        for (qsizetype j = 0; j < values.size(); ++j)
            ini += QStringLiteral("bb%1=%2\r\n").arg(j).arg(values[j]);
    }
    write(QStringLiteral("filter_pole_list.ini"), text::fromScreen(ini));
}

QByteArray cp(const char *utf8)
{
    return text::cp(utf8);
}
