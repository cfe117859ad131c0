/*
 * Checks that each sort button sends its own signal and no other, that the buttons stand in a
 * fixed order, and that the bubble behind them is painted correctly. The button test is driven by
 * a table of object name, caption and expected signal. The paint test renders the panel's
 * background into a transparent image and probes single pixels for body, arrow and shadow.
 */
#include "button.h"
#include "sortlistwgt.h"
#include "testmain.h"

#include <QSignalSpy>

// The sort bubble: each button's signal and the painted bubble.
class TestSortListWgt : public QObject
{
    Q_OBJECT

private slots:
    void buttons_data();
    void buttons();
    void order();
    void paintsBubble_data();
    void paintsBubble();
};

void TestSortListWgt::buttons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("which"); // 0 price, 1 view, 2 buy, 3 name
    QTest::newRow("price") << "btnPrice" << "按单价" << 0;
    QTest::newRow("views") << "btnView" << "按热度" << 1;
    QTest::newRow("purchases") << "btnBuy" << "按购买" << 2;
    QTest::newRow("name") << "btnName" << "按名称" << 3;
}

void TestSortListWgt::buttons()
{
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, which);
    QWidget owner;
    owner.resize(300, 300);
    auto *panel = new SortListWgt(&owner);
    // These flags name no window type, so the panel stays a child inside its owner. Setting them
    // also hides the widget, hence its own show() below.
    panel->setWindowFlags(Qt::FramelessWindowHint);
    panel->setFixedSize(140, 120);
    owner.show();
    panel->show();
    QSignalSpy price(panel, &SortListWgt::sLoadByPrice);
    QSignalSpy view(panel, &SortListWgt::sLoadByView);
    QSignalSpy buy(panel, &SortListWgt::sLoadByBuy);
    QSignalSpy name(panel, &SortListWgt::sLoadByName);
    auto *b = panel->findChild<Button *>(button);
    QVERIFY(b);
    QCOMPARE(b->text(), caption);
    // Four buttons of 30 fill the panel's height of 120.
    QCOMPARE(b->size(), QSize(140, 30));
    QTest::mouseClick(b, Qt::LeftButton);
    // For which = 2 the expected counts are 0, 0, 1, 0, so a second signal sent by the same click
    // fails too.
    QCOMPARE(QList<int>({price.count(), view.count(), buy.count(), name.count()}),
             QList<int>({which == 0, which == 1, which == 2, which == 3}));
}

void TestSortListWgt::order()
{
    SortListWgt panel;
    panel.setFixedSize(140, 120);
    // The layout places the buttons when the panel is shown; their y values mean nothing before
    // that.
    panel.show();
    QVERIFY(panel.priceButton()->y() < panel.viewButton()->y());
    QVERIFY(panel.viewButton()->y() < panel.buyButton()->y());
    QVERIFY(panel.buyButton()->y() < panel.nameButton()->y());
}

void TestSortListWgt::paintsBubble_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("140x120") << QSize(140, 120);
    QTest::newRow("200x160") << QSize(200, 160);
}

void TestSortListWgt::paintsBubble()
{
    QFETCH(QSize, size);
    SortListWgt panel;
    panel.setFixedSize(size);
    QImage image(size, QImage::Format_ARGB32);
    // Pixels the panel does not paint keep alpha 0, which the check beside the arrow relies on.
    image.fill(Qt::transparent);
    // Only the background is drawn, without the child buttons, so the probes hit the bubble
    // itself.
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    // body
    QCOMPARE(QColor(image.pixel(size.width() / 2, size.height() - 10)), QColor(Qt::white));
    // arrow: white just under its apex, clear beside it
    QCOMPARE(QColor(image.pixel(74, 8)), QColor(Qt::white));
    QCOMPARE(qAlpha(image.pixel(size.width() - 2, 1)), 0);
    // shadow: half-dark pixels just outside the body's edge
    const QRgb edge = image.pixel(size.width() / 2, size.height() - 2);
    // Both checks are needed: an unpainted pixel also has red 0, and the white body also has alpha
    // above 0.
    QVERIFY(qAlpha(edge) > 0);
    QVERIFY(qRed(edge) < 60);
}

VOMIX_TEST_MAIN(TestSortListWgt)
#include "tst_sortlistwgt.moc"
