/*
 * Builds the main container page anew for the tests that need it and looks at it from outside:
 * through its tile list and model, its children found by object name, simulated mouse and key
 * input, and pixels grabbed from the painted widgets. Tests that click, grab or read laid-out
 * sizes first show the page and wait until it is exposed, because geometry isn't settled before
 * that. The last test leaves the page out and drives the tile delegate alone, with a plain list
 * and a one-item model of its own.
 */
#include "testmain.h"

#include "screenchecks.h"
#include "vxmaincontainer.h"
#include "vxmiancontanieritemsdelegate.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>

// The presentation page: its five module tiles, painted on the post face,
// and nothing that reacts to a click.
class TestVXMainContainer : public QObject {
  Q_OBJECT

private slots:
  // a window over the main window, left by Escape as by its ×
  void escapeClosesIt() {
    QWidget window;
    window.resize(800, 600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *page = new VXMainContainer(&window);
    // With a parent given, the page would be an embedded child; Qt::Dialog makes it a window of
    // its own that window still owns. Changing the flags hides a widget, so show() has to come
    // after this line.
    page->setWindowFlags(Qt::Dialog);
    page->show();
    page->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(page));
    // Focus can arrive after activation. Without this wait focusWidget() could still be null, or
    // lie outside the page, when the key is sent to it.
    QTRY_VERIFY(QApplication::focusWidget() &&
                (QApplication::focusWidget() == page ||
                 page->isAncestorOf(QApplication::focusWidget())));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!page->isVisible());
  }

  void fiveTilesInOrder() {
    VXMainContainer page;
    const QStandardItemModel *model = page.tileModel();
    QCOMPARE(page.tileList()->model(), model);
    QStringList chinese;
    QStringList english;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex index = model->index(row, 0);
      chinese << index.data(Qt::UserRole + 3).toString();
      english << index.data(Qt::UserRole + 2).toString();
      // UserRole + 1 carries the picture, + 2 the English name and + 3 the Chinese one. On failure
      // the Chinese name just read tells which tile has no picture.
      QVERIFY2(!index.data(Qt::UserRole + 1).value<QPixmap>().isNull(),
               qPrintable(chinese.last()));
    }
    QCOMPARE(chinese, (QStringList{"公司", "产品", "画册", "订单", "商城"}));
    QCOMPARE(english, (QStringList{"COMPANY", "PRODUCTS", "PICTURES", "ORDERS",
                                   "MALL"}));
    QVERIFY(qobject_cast<vxMianContanierItemsdelegate *>(
        page.tileList()->itemDelegate()));
  }

  void spacingStaysAfterTheWindowIsLaidOut() {
    VXMainContainer page;
    QListView *list = page.tileList();
    // Read before the resize and the first show, so a layout pass that recalculates the spacing
    // would make the last comparison fail.
    const int spacing = list->spacing();
    page.resize(1400, 700);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Makes sure the layout really gave the list some width; an unchanged spacing would prove
    // little on a list that was never laid out.
    QVERIFY(list->width() > 200);
    QCOMPARE(list->spacing(), spacing);
  }

  void clicksChangeNothing() {
    VXMainContainer page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QListView *list = page.tileList();
    // Counted before the first click, so a window opened by one of the clicks raises the later
    // count.
    const int windows = QApplication::topLevelWidgets().size();
    const QRect tile = list->visualRect(page.tileModel()->index(2, 0));
    // A double click is a usual trigger for item editing, hence the checks below for an open
    // editor, a QLineEdit and a changed name. Row 2 is the third tile, 画册.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, tile.center());
    QTest::mouseClick(
        page.findChild<QPushButton *>(QStringLiteral("pushButton")),
        Qt::LeftButton);
    QTest::mouseClick(page.findChild<QLabel *>(QStringLiteral("label_2")),
                      Qt::LeftButton);
    QVERIFY(!list->isPersistentEditorOpen(page.tileModel()->index(2, 0)));
    QVERIFY(!list->findChild<QLineEdit *>());
    QCOMPARE(page.tileModel()->index(2, 0).data(Qt::UserRole + 3).toString(),
             QStringLiteral("画册"));
    QCOMPARE(QApplication::topLevelWidgets().size(), windows);
    QVERIFY(page.isVisible());
  }

  // What the page shows is read whole and against what lies behind it, and
  // no caption the form was drawn with is left on it.
  void shownTextsAreReadableAndMeant() {
    VXMainContainer page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QStringList shown;
    for (QLabel *label : page.findChildren<QLabel *>())
      if (label->isVisible())
        shown << label->text();
    for (QPushButton *button : page.findChildren<QPushButton *>())
      if (button->isVisible())
        shown << button->text();
    QVERIFY2(!shown.contains(QStringLiteral("PushButton")) &&
                 !shown.contains(QStringLiteral("TextLabel")),
             qPrintable(shown.join(QStringLiteral("; "))));
    using namespace VomixTest::ScreenChecks;
    const QStringList faults = unreadableTexts(&page) + cutTexts(&page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
  }

  // The background picture lies once under the whole page: the titles, the
  // tile strip and the space below show the part of it they sit on, not a
  // copy of its corner of their own.
  void backgroundLiesOnceUnderThePage() {
    VXMainContainer page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QWidget *container = page.findChild<QWidget *>(QStringLiteral("ContainerWidget"));
    const QImage picture(QStringLiteral(":/images/bg.jpg"));
    QVERIFY(!picture.isNull());
    // The container is grabbed as a whole, so one point in its coordinates addresses both the
    // screenshot and the background picture.
    const QImage shot = container->grab().toImage();
    for (const char *name : {"VomixTitle", "ItemslistView", "widget_2", "widget_3"}) {
      auto *child = container->findChild<QWidget *>(QLatin1String(name));
      QVERIFY2(child && child->isVisible(), name);
      // just inside the corner, where no text or tile is drawn
      const QPoint at = child->mapTo(container, QPoint(2, 2));
      const QColor seen = shot.pixelColor(at);
      // The picture is expected to repeat from the container's top left corner. Were it 1000
      // pixels wide, x = 1203 would be compared with its column 203.
      const QColor meant = picture.pixelColor(at.x() % picture.width(), at.y() % picture.height());
      // A difference of up to 8 in each channel is let through: 120 against 128 passes, 120
      // against 129 fails.
      QVERIFY2(qAbs(seen.red() - meant.red()) <= 8 && qAbs(seen.green() - meant.green()) <= 8 &&
                   qAbs(seen.blue() - meant.blue()) <= 8,
               qPrintable(QStringLiteral("%1 at (%2,%3) shows %4 over %5")
                              .arg(QLatin1String(name)).arg(at.x()).arg(at.y())
                              .arg(seen.name(), meant.name())));
    }
  }

  void tileIsPaintedOnThePostFace() {
    QListView list;
    QStandardItemModel model;
    auto *item = new QStandardItem;
    QPixmap mark(50, 50);
    mark.fill(QColor(0, 128, 255));
    item->setData(mark, Qt::UserRole + 1);
    item->setData(QStringLiteral("公司"), Qt::UserRole + 3);
    model.appendRow(item);
    list.setFlow(QListView::LeftToRight);
    list.setModel(&model);
    // A view doesn't take ownership of its delegate, so the list is also passed as the parent that
    // deletes it.
    list.setItemDelegate(new vxMianContanierItemsdelegate(&list));
    list.resize(200, 200);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const QRect rect = list.visualRect(model.index(0, 0));
    const QImage image = list.viewport()->grab().toImage();
    // The mark is a 50 by 50 block of one flat colour, so a single pixel well inside it is enough
    // to show that it was painted.
    QCOMPARE(image.pixelColor(rect.left() + 30, rect.top() + 30),
             QColor(0, 128, 255));
    // outside the picture, the post face (drawn from a light gradient)
    QVERIFY(image.pixelColor(rect.left() + 70, rect.top() + 2) !=
            QColor(0, 128, 255));
    // A missing resource gives a null pixmap and no error, so the face picture is checked by
    // itself.
    QVERIFY(!QPixmap(QStringLiteral(":/images/post_bg_normal.png")).isNull());
  }
};

VOMIX_TEST_MAIN(TestVXMainContainer)
#include "tst_vxmaincontainer.moc"
