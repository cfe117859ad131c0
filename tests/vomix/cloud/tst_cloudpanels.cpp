#include "testmain.h"

#include "vxclouddatawidget.h"
#include "vxcompanycontainer.h"
#include "vxforumcontainer.h"
#include "vxpostview.h"
#include "vxusercontrolcontainer.h"

#include <QPainter>
#include <QStackedWidget>

#include <functional>

namespace {

// Stands for the main window under a page: it paints a colour of its own
// that no palette of its children follows.
class Backdrop : public QWidget
{
public:
    QColor colour = Qt::magenta;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), colour);
        // a pattern too, so a half-transparent page shows it as well
        painter.setPen(QPen(colour.darker(), 3));
        for (int x = 0; x < width() + height(); x += 17)
            painter.drawLine(x, 0, x - height(), height());
    }
};

using PanelFactory = std::function<QWidget *(QWidget *parent)>;

} // namespace

Q_DECLARE_METATYPE(PanelFactory)

// The cloud area's pages are laid into the main window's work area, over its
// own buttons and pictures: each paints every pixel of its rectangle, so what
// lies behind never shows through.
class TestCloudPanels : public QObject
{
    Q_OBJECT

private slots:
    void aPanelHidesTheWindowBehindIt_data()
    {
        QTest::addColumn<PanelFactory>("make");
        QTest::newRow("用户管理") << PanelFactory([](QWidget *parent) -> QWidget * {
            return new VXUserControlContainer(parent);
        });
        QTest::newRow("post view") << PanelFactory([](QWidget *parent) -> QWidget * {
            return new VXPostView(parent);
        });
        QTest::newRow("forum, list") << PanelFactory([](QWidget *parent) -> QWidget * {
            return new VXForumContainer(parent);
        });
        QTest::newRow("forum, a post") << PanelFactory([](QWidget *parent) -> QWidget * {
            auto *forum = new VXForumContainer(parent);
            forum->findChild<QStackedWidget *>(QStringLiteral("stackedWidget"))->setCurrentIndex(1);
            return forum;
        });
        QTest::newRow("资料库") << PanelFactory([](QWidget *parent) -> QWidget * {
            return new VXCloudDataWidget(parent);
        });
        QTest::newRow("新公司") << PanelFactory([](QWidget *parent) -> QWidget * {
            return new VXCompanyContainer(parent);
        });
    }

    void aPanelHidesTheWindowBehindIt()
    {
        QFETCH(PanelFactory, make);
        Backdrop window;
        window.resize(1100, 700);
        QWidget *panel = make(&window);
        // laid in with a margin, as the work area lies beside the tile column
        const QRect area(120, 30, 960, 650);
        panel->setGeometry(area);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        window.colour = Qt::magenta;
        const QImage first = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        window.colour = Qt::darkCyan;
        const QImage second = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // the backdrop itself shows its change beside the page
        QVERIFY(first.pixel(5, 5) != second.pixel(5, 5));
        const QRect inImage(area.topLeft() * first.devicePixelRatio(), area.size() * first.devicePixelRatio());
        int through = 0;
        QPoint firstSeen(-1, -1);
        for (int y = inImage.top(); y <= inImage.bottom(); ++y) {
            for (int x = inImage.left(); x <= inImage.right(); ++x) {
                if (first.pixel(x, y) != second.pixel(x, y)) {
                    if (through++ == 0)
                        firstSeen = QPoint(x, y);
                }
            }
        }
        QVERIFY2(through == 0, qPrintable(QStringLiteral("%1 pixels show the window behind, the first at %2,%3")
                                                  .arg(through).arg(firstSeen.x() - inImage.left())
                                                  .arg(firstSeen.y() - inImage.top())));
    }
};

VOMIX_TEST_MAIN(TestCloudPanels)
#include "tst_cloudpanels.moc"
