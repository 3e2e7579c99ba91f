// The photos of the list window: the table's photo row, photos fitted to their room and decoded
// without waiting, and the photo view beside the model list.

#include "tests/support/GridActions.h"
#include "tests/support/JpegMaker.h"
#include "tests/support/ListActions.h"

#include "catalogue/Photo.h"
#include "catalogue/PhotoCache.h"
#include "catalogue/datamodule/udmData.h"

#include <QTest>

#include <memory>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

// The smallest rectangle inside area holding every pixel far from the background colour.
QRect paintedRect(const QImage &image, const QRect &area, QRgb background)
{
    QRect painted;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (!isColor(image.pixel(x, y), QColor(background), 40))
                painted |= QRect(x, y, 1, 1);
        }
    }
    return painted;
}

// Where a photo of natural size belongs in room, worked out on its own: at its natural size at
// the room's corner when it fits, else scaled by the smaller of the two ratios and centred.
QRect expectedPhotoRect(QSize natural, const QRect &room)
{
    if (natural.width() <= room.width() && natural.height() <= room.height())
        return {room.topLeft(), natural};
    const double factor =
        std::min(double(room.width()) / natural.width(), double(room.height()) / natural.height());
    const QSize size(int(natural.width() * factor), int(natural.height() * factor));
    return {room.topLeft() +
                QPoint((room.width() - size.width()) / 2, (room.height() - size.height()) / 2),
            size};
}

// Counts the paint events of the object it filters.
class PaintCounter : public QObject {
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

bool nearlyEqual(const QRect &a, const QRect &b)
{
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

} // namespace

class TestListPhotos : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void photoRow();
    void photosFitTheirRoom_data();
    void photosFitTheirRoom();
    void resizingRefitsPhotos();
    void photoStillDecodingAppearsByItself();
    void photoViewGeometry_data();
    void photoViewGeometry();
    void photoViewAndListFollowEachOther();
    void photoViewQueuesTheNextScreenAfterItsPaint();
};

void TestListPhotos::initTestCase()
{
    // Sorting follows the user's locale; the tests sort as a Russian desktop does.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

void TestListPhotos::photoRow()
{
    const QSize size(40, 60);
    ListHarness program({{u"Blue"_s, {}, solidJpeg(size, Qt::blue)}, {u"None"_s, {}, {}}});
    program.writeFieldCatalogue({{u"Цена б/у"_s, {}}, {u"Фото"_s, {}}});
    TfmList &window = program.start();
    window.AddChosenModels("None");
    QCOMPARE(window.sgPhone->rowHeight(2), 130);
    const QImage image = grabGrid(*window.sgPhone);
    const QRect photoCell = window.sgPhone->cellRect(1, 2);
    const QRect photo(photoCell.topLeft() + QPoint(3, 3), size);
    QVERIFY(isColor(image.pixel(photo.topLeft() + QPoint(1, 1)), Qt::blue));
    QVERIFY(isColor(image.pixel(photo.bottomRight() - QPoint(1, 1)), Qt::blue));
    QCOMPARE(image.pixel(photo.topLeft() - QPoint(1, 1)), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(photo.bottomRight() + QPoint(2, 2)), qRgb(255, 255, 255));
    // A phone without a photo leaves its photo cell white; column 0 keeps the field name.
    const QRect emptyCell = window.sgPhone->cellRect(2, 2);
    QCOMPARE(countPixels(image, emptyCell.adjusted(1, 1, -1, -1),
                         [](QRgb p) { return p != qRgb(255, 255, 255); }),
             0);
    QCOMPARE(window.sgPhone->cell(0, 2), cp("Фото"));
}

void TestListPhotos::photosFitTheirRoom_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("natural");
    // The rooms: the table's photo cell 121 × 130 less 3 on each side, 115 × 124; the photo
    // view's 90 × 140 cell less 3 at the sides and the bottom and 19 at the top, 84 × 118.
    QTest::newRow("smaller") << int(JpegKind::Rgb) << QSize(40, 60);
    QTest::newRow("equal to the photo view's room") << int(JpegKind::Rgb) << QSize(84, 118);
    QTest::newRow("equal to the table's room") << int(JpegKind::Rgb) << QSize(115, 124);
    QTest::newRow("wider") << int(JpegKind::Rgb) << QSize(300, 100);
    QTest::newRow("taller") << int(JpegKind::Rgb) << QSize(100, 400);
    QTest::newRow("much larger") << int(JpegKind::Rgb) << QSize(2400, 1800);
    QTest::newRow("grey") << int(JpegKind::Grayscale) << QSize(800, 800);
    QTest::newRow("CMYK") << int(JpegKind::Cmyk) << QSize(409, 800);
    QTest::newRow("progressive") << int(JpegKind::Progressive) << QSize(800, 600);
}

// The drawn rectangle, read back from the painted pixels of both grids; a photo that fits is
// drawn pixel for pixel as decoded.
void TestListPhotos::photosFitTheirRoom()
{
    QFETCH(int, kind);
    QFETCH(QSize, natural);
    const QByteArray jpeg = makeJpeg(natural.width(), natural.height(), JpegKind(kind));
    // "A" is current, so that the photo's cell in the photo view is not the selected one.
    ListHarness program({{u"A"_s, {}, {}}, {u"P"_s, {}, jpeg}});
    program.writeFieldCatalogue({{u"Цена б/у"_s, {}}, {u"Фото"_s, {}}});
    TfmList &window = program.start();
    window.AddChosenModels("P");
    TStringGrid &table = *window.sgPhone;
    table.setColWidth(2, 121);
    const TJpegPhoto &photo = *FindPhone("P", program.data().Phones)->Photo;
    const QImage decoded = photo.image();
    const auto check = [&](TStringGrid &grid, const QRect &cell, int top) {
        const QImage image = grabGrid(grid);
        const QRect room = cell.adjusted(3, top, -3, -3);
        const QRect expected = expectedPhotoRect(natural, room);
        const QRect painted = paintedRect(image, cell.adjusted(1, top - 2, -2, -2),
                                          image.pixel(cell.bottomLeft() + QPoint(2, -2)));
        QVERIFY2(nearlyEqual(painted, expected),
                 qPrintable(u"painted %1,%2 %3x%4, expected %5,%6 %7x%8"_s.arg(painted.x())
                                .arg(painted.y())
                                .arg(painted.width())
                                .arg(painted.height())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(expected.width())
                                .arg(expected.height())));
        if (expected.size() == natural)
            QCOMPARE(image.copy(expected), decoded);
    };
    check(table, table.cellRect(2, 2), 3);
    window.acVidChange->trigger();
    check(*window.sgPhoneVid, window.sgPhoneVid->cellRect(1, 0), 19);
}

// A larger row and column give the photos in them more room, up to their natural size. While
// the new size decodes, the photo is drawn at it from the pixels of the old one, so that it
// never goes blank while the user drags.
void TestListPhotos::resizingRefitsPhotos()
{
    const QSize natural(300, 400);
    ListHarness program({{u"P"_s, {}, solidJpeg(natural, Qt::blue)}});
    program.writeFieldCatalogue({{u"Цена б/у"_s, {}}, {u"Фото"_s, {}}});
    TfmList &window = program.start();
    TStringGrid &table = *window.sgPhone;
    const auto paintedSize = [&](const QImage &image) {
        const QRect cell = table.cellRect(1, 2);
        if (!image.rect().contains(cell))
            return QSize();
        return paintedRect(image, cell.adjusted(1, 1, -2, -2), qRgb(255, 255, 255)).size();
    };
    QCOMPARE(paintedSize(grabGrid(table)), QSize(93, 124));
    table.setRowHeight(2, 206);
    table.setColWidth(1, 200);
    QCOMPARE(paintedSize(table.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32)),
             QSize(150, 200));
    QCOMPARE(paintedSize(grabGrid(table)), QSize(150, 200));
    table.setRowHeight(2, 440);
    table.setColWidth(1, 340);
    QCOMPARE(paintedSize(grabGrid(table)), natural);
}

// A paint does not wait for a photo's decoding: the photo is left out, and its cell is painted
// again, without the user doing anything, once it is decoded.
void TestListPhotos::photoStillDecodingAppearsByItself()
{
    ListHarness program({{u"P"_s, {}, makeJpeg(1600, 1200)}});
    TfmList &window = program.start();
    window.acVidChange->trigger();
    TStringGrid &view = *window.sgPhoneVid;
    PaintCounter paints;
    view.viewport()->installEventFilter(&paints);
    PhotoCache &cache = PhotoCache::instance();
    cache.waitForPrefetch();
    cache.setCapacity(0);
    cache.setCapacity(PhotoCache::DefaultCapacity);
    // Every decoding thread busy for a while first, with photos queued above the photo view's
    // own, so that the paint surely comes before the photo is decoded.
    const QByteArray slow = withDeclaredSize(makeJpeg(16, 16), 1500, 1500);
    std::vector<std::unique_ptr<TJpegPhoto>> blockers;
    std::vector<TJpegPhoto::Sized> queued;
    for (unsigned i = 0; i < 2 * std::max(1u, std::thread::hardware_concurrency()); ++i) {
        blockers.push_back(std::make_unique<TJpegPhoto>());
        QVERIFY(blockers.back()->loadFromBytes(slow));
        queued.push_back({blockers.back().get(), QSize(1500, 1500)});
    }
    TJpegPhoto::prefetch(queued, 100);
    view.viewport()->repaint();
    QCOMPARE(paints.count, 1);
    QVERIFY(window.PhotosPending());
    QTRY_VERIFY(!window.PhotosPending());
    QTRY_VERIFY(paints.count >= 2);
    const TJpegPhoto &photo = *FindPhone("P", program.data().Phones)->Photo;
    QVERIFY(photo.isDecoded(QSize(84, 63)));
    cache.waitForPrefetch();
}

void TestListPhotos::photoViewGeometry_data()
{
    QTest::addColumn<int>("models");
    QTest::addColumn<int>("rows");
    QTest::newRow("7 models") << 7 << 1;
    QTest::newRow("8 models") << 8 << 2;
    QTest::newRow("10 models") << 10 << 2;
    QTest::newRow("none") << 0 << 1;
}

void TestListPhotos::photoViewGeometry()
{
    QFETCH(int, models);
    QFETCH(int, rows);
    QStringList names;
    for (int i = 1; i <= models; ++i)
        names.append(u"Model %1"_s.arg(i, 2, 10, QChar(u'0')));
    ListHarness program(named(names));
    TfmList &window = program.start();
    const TStringGrid &view = *window.sgPhoneVid;
    QCOMPARE(view.colCount(), 9);
    QCOMPARE(view.rowCount(), rows);
    QCOMPARE(view.fixedCols(), 0);
    QCOMPARE(view.fixedRows(), 0);
    QCOMPARE(view.colWidth(8), 90);
    QCOMPARE(view.rowHeight(0), 140);
    for (int i = 1; i <= 9 * rows; ++i) {
        const int col = (i - 1) % 9, row = (i - 1) / 9;
        QCOMPARE(view.cellNumber(col, row), i <= models ? i : 0);
        QCOMPARE(view.cell(col, row), i <= models ? window.sgList->cell(1, i) : QByteArray());
    }
}

void TestListPhotos::photoViewAndListFollowEachOther()
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names.append(u"Model %1"_s.arg(i, 2, 10, QChar(u'0')));
    ListHarness program(named(names));
    TfmList &window = program.start();
    TStringGrid &list = *window.sgList;
    TStringGrid &view = *window.sgPhoneVid;

    // Followed while hidden, the view shows its current photo from its first column; also when
    // it was last shown in a smaller window.
    const auto press = [&list](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(&list, key);
    };
    program.mainForm().resize(600, 600);
    press(Qt::Key_F12, 1);
    list.setFocus();
    press(Qt::Key_F12, 1);
    program.mainForm().resize(900, 700);
    press(Qt::Key_Down, 6);
    press(Qt::Key_Up, 5);
    press(Qt::Key_F12, 1);
    QVERIFY(view.isVisible());
    QVERIFY(view.hasFocus());
    QCOMPARE(view.rowHeight(0), 140);
    QCOMPARE(std::pair(view.col(), view.row()), std::pair(1, 0));
    QCOMPARE(std::pair(view.leftCol(), view.topRow()), std::pair(0, 0));
    program.mainForm().resize(1000, 700);

    // A photo picked with the mouse selects its list row and the current-model column.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(1, 1).center());
    QCOMPARE(list.row(), 11);
    QCOMPARE(tableModels(window).value(0), u"Model 11"_s);
    QVERIFY(window.ListDrivesPhotoView);

    // A list row chosen by key moves the photo view's selection, and only that.
    window.sgList->setFocus();
    QTest::keyClick(&list, Qt::Key_Up);
    QCOMPARE(list.row(), 10);
    QCOMPARE((TStringGrid::Coord{view.col(), view.row()}), (TStringGrid::Coord{0, 1}));
    QCOMPARE(view.selection(), (TStringGrid::Range{0, 1, 0, 1}));
    QVERIFY(window.PhotoViewDrivesList);

    // An empty photo cell may be selected and moves nothing.
    view.setFocus();
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cellRect(5, 1).center());
    QCOMPARE((TStringGrid::Coord{view.col(), view.row()}), (TStringGrid::Coord{5, 1}));
    QCOMPARE(list.row(), 10);

    // A double click on a photo appends its model.
    doubleClickCell(view, 2, 0);
    QCOMPARE(tableModels(window), (QStringList{u"Model 03"_s, u"Model 03"_s}));

    QTest::keyClick(&view, Qt::Key_F12);
    QVERIFY(view.isHidden());
    QVERIFY(window.sgPhone->isVisible());
}

// The photos in view are queued for decoding when the view paints, and those of the screen after
// it by the time the event loop has run again.
void TestListPhotos::photoViewQueuesTheNextScreenAfterItsPaint()
{
    QList<SamplePhone> phones;
    for (int i = 1; i <= 90; ++i)
        phones.append(
            {u"Model %1"_s.arg(i, 2, 10, QChar(u'0')), {}, solidJpeg(QSize(20, 20), Qt::blue)});
    ListHarness program(phones);
    TfmList &window = program.start();
    program.mainForm().resize(900, 700);
    window.acVidChange->trigger();
    const TStringGrid &view = *window.sgPhoneVid;
    const auto photoAt = [&](int row) {
        const QByteArray name = view.cell(0, row);
        for (const auto &phone : program.data().Phones) {
            if (phone->ModelName == name)
                return phone->Photo.get();
        }
        return static_cast<TJpegPhoto *>(nullptr);
    };
    const int nextScreen = view.topRow() + view.visibleRowCount() + 1;
    QVERIFY(nextScreen < view.rowCount());
    window.sgPhoneVid->viewport()->repaint();
    QVERIFY(photoAt(view.topRow())->isDecodedOrQueued(QSize(20, 20)));
    QCoreApplication::processEvents();
    QVERIFY(photoAt(nextScreen)->isDecodedOrQueued(QSize(20, 20)));
}

QTEST_MAIN(TestListPhotos)
#include "test_listphotos.moc"
