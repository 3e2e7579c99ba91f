// The list window's parts that need no screen: the field catalogue.

#include "ini/IniFiles.h"
#include "listwindow/FieldCatalogue.h"

#include <QTest>

class TestListParts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldCatalogueDefaults();
    void fieldCatalogueCountsFromADamagedFile();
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

QTEST_GUILESS_MAIN(TestListParts)
#include "test_listparts.moc"
