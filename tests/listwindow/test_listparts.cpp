// The list window's parts that need no screen: the field catalogue and the phone index.

#include "catalogue/Phone.h"
#include "ini/IniFiles.h"
#include "listwindow/parts/FieldCatalogue.h"
#include "listwindow/parts/PhoneIndex.h"
#include "toolkit/text/Text.h"

#include <QTest>

class TestListParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldCatalogueDefaults();
    void fieldCatalogueCountsFromADamagedFile();
    void phoneIndexAnswersAsFindPhone_data();
    void phoneIndexAnswersAsFindPhone();
};

void TestListParts::fieldCatalogueDefaults()
{
    const auto file = TMemIniFile::fromBytes("[info]\r\ncount=3\r\n"
                                             "[AA0]\r\nname=A\r\ncount=2\r\nbb1=x\r\n"
                                             "[AA1]\r\ncount=1\r\nbb0=\r\n"
                                             "[AA3]\r\nname=beyond the count\r\n");
    const FieldList fields = fieldcatalogue::Read(*file);
    const FieldList expected{{"A", {"ERROR!!!!", "x"}}, {"ERROR!!!", {""}}, {"ERROR!!!", {}}};
    QCOMPARE(fields, expected);
    QVERIFY(fieldcatalogue::Read(*TMemIniFile::fromBytes("[AA0]\r\nname=A\r\n")).empty());
}

void TestListParts::fieldCatalogueCountsFromADamagedFile()
{
    const auto file = TMemIniFile::fromBytes("[info]\r\ncount=2000000000\r\n"
                                             "[AA0]\r\nname=A\r\ncount=2000000000\r\n");
    const FieldList fields = fieldcatalogue::Read(*file);
    QCOMPARE(fields.size(), size_t(fieldcatalogue::MaxFields));
    QCOMPARE(fields[0].values.size(), qsizetype(fieldcatalogue::MaxValues));
}

void TestListParts::phoneIndexAnswersAsFindPhone_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::newRow("as written") << QByteArray("Veltra V215");
    QTest::newRow("Latin raised: the first of two such names") << QByteArray("VELTRA v215");
    QTest::newRow("Cyrillic case counts") << text::cp("норимо Н36");
    QTest::newRow("Cyrillic as written") << text::cp("Норимо Н36");
    QTest::newRow("a longer name") << QByteArray("Veltra V2150");
    QTest::newRow("a shorter name") << QByteArray("Veltra V21");
    QTest::newRow("empty") << QByteArray();
}

void TestListParts::phoneIndexAnswersAsFindPhone()
{
    QFETCH(QByteArray, name);
    TPhoneList phones;
    for (const QByteArray &model : {QByteArray("Orbeta 7"), QByteArray("Veltra V215"),
                                    QByteArray("VELTRA V215"), text::cp("Норимо Н36")}) {
        phones.push_back(std::make_unique<TPhone>());
        phones.back()->ModelName = model;
    }
    QCOMPARE(PhoneIndex(phones).find(name), FindPhone(name, phones));
}

QTEST_GUILESS_MAIN(TestListParts)
#include "test_listparts.moc"
