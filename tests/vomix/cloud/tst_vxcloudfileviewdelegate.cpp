/*
 * Paints the cloud file delegate into an in-memory image and judges it by its pixels. The shape
 * test writes a plain magenta PNG into the test data folder, passes its path through the model and
 * takes the bounding box of the magenta it finds on the card. The contrast test paints a date and
 * a state and measures the ink of two strips at the foot. In both, the model's roles are offsets
 * from Qt::UserRole that have to match those the delegate reads.
 */
#include "screenchecks.h"
#include "testenvironment.h"
#include "testmain.h"
#include "testpictures.h"
#include "vxcloudfileviewdelegate.h"

#include <QFile>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

// The cloud file card: a picture file's thumbnail keeps its own shape, its
// date and download state read on the card's grey foot.
class TestVXCloudFileViewDelegate : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailKeepsItsShape_data();
    void thumbnailKeepsItsShape();
    void dateAndStateRead_data();
    void dateAndStateRead();
};

void TestVXCloudFileViewDelegate::thumbnailKeepsItsShape_data()
{
    QTest::addColumn<QSize>("picture");
    // The two rows reach different limits of the 332 x 249 box: 60 x 120 fills the height at about
    // 124 x 249, 300 x 60 the width at about 332 x 66.
    QTest::newRow("portrait") << QSize(60, 120);
    QTest::newRow("wide") << QSize(300, 60);
}

void TestVXCloudFileViewDelegate::thumbnailKeepsItsShape()
{
    QFETCH(QSize, picture);
    const QString path = VomixTest::TestEnvironment::dataDir() + "/cloud-thumb.png";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(VomixTest::encodedPicture(picture.width(), picture.height(), Qt::magenta));
    file.close();

    QListView view;
    VXCloudFileViewDelegate delegate(&view);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("客厅.png"), Qt::DisplayRole);
    model.setData(model.index(0, 0), path, Qt::UserRole + 5);
    QImage card(368, 358, QImage::Format_ARGB32);
    card.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read.
        QPainter painter(&card);
        QStyleOptionViewItem option;
        option.rect = card.rect();
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // Starts null, so uniting it with single pixels grows the exact bounding box. Blended edge
    // pixels do not match magenta and stay out.
    QRect drawn;
    for (int y = 0; y < card.height(); ++y)
        for (int x = 0; x < card.width(); ++x)
            if (card.pixelColor(x, y) == QColor(Qt::magenta))
                drawn |= QRect(x, y, 1, 1);
    QVERIFY(!drawn.isEmpty());
    const double own = double(picture.width()) / picture.height();
    QVERIFY2(qAbs(double(drawn.width()) / drawn.height() / own - 1.0) < 0.05,
             qPrintable(QString("drawn %1x%2").arg(drawn.width()).arg(drawn.height())));
    // within the card's 332 x 249 picture box, as large as it holds it
    QVERIFY(drawn.width() <= 332 && drawn.height() <= 249);
    // One side is enough, since a picture that keeps its shape fills the box in one direction
    // only. Two pixels are left for rounding and soft edges.
    QVERIFY(drawn.width() >= 330 || drawn.height() >= 247);
}

void TestVXCloudFileViewDelegate::dateAndStateRead_data()
{
    QTest::addColumn<bool>("hovered");
    QTest::addColumn<int>("state");
    QTest::newRow("未下载") << false << 2;
    QTest::newRow("下载中") << false << 1;
    QTest::newRow("未下载 under the pointer") << true << 2;
}

void TestVXCloudFileViewDelegate::dateAndStateRead()
{
    QFETCH(bool, hovered);
    QFETCH(int, state);
    QListView view;
    VXCloudFileViewDelegate delegate(&view);
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("报价单.xlsx"), Qt::DisplayRole);
    model.setData(model.index(0, 0), QStringLiteral("2026-11-30 09:15"), Qt::UserRole + 6);
    model.setData(model.index(0, 0), state, Qt::UserRole + 7);
    QImage card(368, 358, QImage::Format_ARGB32);
    card.fill(Qt::white);
    {
        QPainter painter(&card);
        QStyleOptionViewItem option;
        option.rect = card.rect();
        option.font = view.font();
        if (hovered)
            option.state |= QStyle::State_MouseOver;
        delegate.paint(&painter, option, model.index(0, 0));
    }
    // the line the date and the state share, at the card's foot
    const QImage date = card.copy(QRect(18, card.height() - 56, 160, 21));
    // On this card the strip runs from x 260 to 349 and y 302 to 322.
    const QImage shown = card.copy(QRect(card.width() - 18 - 90, card.height() - 56, 90, 21));
    for (const QImage &part : {date, shown}) {
        const double ratio = VomixTest::ScreenChecks::inkContrast(part);
        // 4.5:1 is the WCAG AA minimum for text of normal size.
        QVERIFY2(ratio >= 4.5, qPrintable(QString("%1:1").arg(ratio, 0, 'f', 2)));
    }
}

VOMIX_TEST_MAIN(TestVXCloudFileViewDelegate)
#include "tst_vxcloudfileviewdelegate.moc"
