#include "testenvironment.h"
#include "testmain.h"
#include "testpictures.h"
#include "vxcloudfileviewdelegate.h"

#include <QFile>
#include <QListView>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>

// The cloud file card: a picture file's thumbnail keeps its own shape.
class TestVXCloudFileViewDelegate : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailKeepsItsShape_data();
    void thumbnailKeepsItsShape();
};

void TestVXCloudFileViewDelegate::thumbnailKeepsItsShape_data()
{
    QTest::addColumn<QSize>("picture");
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
        QPainter painter(&card);
        QStyleOptionViewItem option;
        option.rect = card.rect();
        delegate.paint(&painter, option, model.index(0, 0));
    }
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
    QVERIFY(drawn.width() >= 330 || drawn.height() >= 247);
}

VOMIX_TEST_MAIN(TestVXCloudFileViewDelegate)
#include "tst_vxcloudfileviewdelegate.moc"
