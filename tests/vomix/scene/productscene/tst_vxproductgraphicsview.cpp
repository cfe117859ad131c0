/*
 * Puts the product view on the screen with real events and checks what the user would see: scale,
 * menus, dialogs and painted pixels. Every test starts with a new view of 1000 by 800 and a scene
 * of the same size, and product() adds the active product where one is needed. Points are mapped
 * from item to scene to view before they are clicked, so the scale has to be settled first, by
 * normalizeViewSize() or resetViewSize(). Area pictures are drawn in the background, so those
 * tests wait for a signal before they look at the result.
 */
#include "testmain.h"

#include "dialoganswerer.h"
#include "editionconfig.h"
#include "albumdespeditdlg.h"
#include "albumdespitem.h"
#include "button.h"
#include "titlebar.h"
#include "polygonwdt.h"
#include "popupanswerer.h"
#include "testpictures.h"
#include "uploadthread.h"
#include "vxgraphicspixmapitem.h"
#include "vxgraphicstextitem.h"
#include "vxproductgraphicsview.h"
#include "vxproductitem.h"
#include "vxproductscene.h"
#include "vxroomareaitem.h"
#include "vxroomitem.h"

#include <QAction>
#include <QFontMetricsF>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QTextEdit>
#include <QLabel>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>
#include <QTextDocument>

using VomixTest::DialogAnswerer;
using VomixTest::PopupAnswerer;

// The product page's view: fitting and zoom steps, the description menu
// and its actions, the tiling menu over a room area with its live redraw,
// and the watermark over the product.
class TestVXProductGraphicsView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase();

    void fitsTheProductToTheView();
    void itemWithoutPictureLeavesTheViewAlone();
    void albumTextAboveTheProductIsNotTakenForIt();
    void zoomStopsAboveZero();
    void escapeLeavesTheFullView();
    void tvButtonsZoomInSteps();
    void controlWheelScalesTheDescriptionOnly();
    void descriptionMenuFollowsTheItem_data();
    void descriptionMenuFollowsTheItem();
    void newTextDescriptionOpensTheEditor_data();
    void newTextDescriptionOpensTheEditor();
    void addedPictureIsQueuedForUpload();
    void roomAreaTilingRedrawsLive();
    void watermarkStandsOnTheProduct_data();
    void watermarkStandsOnTheProduct();

private:
    // Takes a point in viewport coordinates and gives the texts of the menu entries, an empty list
    // when nothing is offered.
    QStringList rightClick(const QPoint &at);
    VXProductItem *product(int w, int h, const QColor &colour);

    VXProductGraphicsView *m_view = nullptr;
    // Created with the view as its parent, so it goes when cleanup() deletes the view.
    VXProductScene *m_scene = nullptr;
};

void TestVXProductGraphicsView::init()
{
    m_view = new VXProductGraphicsView;
    // A frame would take some pixels from the viewport, and the exact factors expected from 1000
    // by 800 would no longer come out.
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->resize(1000, 800);
    m_scene = new VXProductScene(m_view);
    m_scene->setSceneRect(0, 0, 1000, 800);
    m_view->initScene(m_scene);
    m_view->show();
    // Sizes, key events and grabbed pixels need a window that is really shown. If this fails, the
    // test function itself is skipped.
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
}

void TestVXProductGraphicsView::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestVXProductGraphicsView::cleanupTestCase()
{
    // The tasks are dropped and the thread is told to end before it is waited for. The limit of 30
    // seconds keeps a stuck upload from holding up the whole run.
    UploadThread *uploads = UploadThread::getInstance();
    uploads->cancelAll();
    uploads->setEnd();
    uploads->wait(30000);
}

// Makes a product filled with one colour, gives it the id 17, makes it the active one and places
// it in the middle. The picture is set first because centring depends on its size. The scene owns
// the item afterwards.
VXProductItem *TestVXProductGraphicsView::product(int w, int h, const QColor &colour)
{
    auto *item = new VXProductItem;
    QPixmap picture(w, h);
    picture.fill(colour);
    item->setPixmap(picture);
    item->setProductData("17", "door");
    m_scene->activeProductItem(item);
    m_scene->addCenteredItem(item);
    return item;
}

QStringList TestVXProductGraphicsView::rightClick(const QPoint &at)
{
    return PopupAnswerer::contextMenuAt(m_view->viewport(), at);
}

// A click beside the product switches the page to its full view, which
// hides the way back; Escape switches it back, and only then.
void TestVXProductGraphicsView::escapeLeavesTheFullView()
{
    VXProductItem *item = product(400, 300, Qt::darkRed);
    m_view->normalizeViewSize(item);
    QSignalSpy switched(m_view, &VXProductGraphicsView::switchFullScreen);
    // Keys go to the view itself, while mouse clicks go to its viewport.
    QTest::keyClick(m_view, Qt::Key_Escape);
    QCOMPARE(switched.count(), 0); // not in the full view: nothing to leave

    const QPoint beside(5, 5);
    // Makes sure the point really is empty; on an item the click would not count as one beside the
    // product.
    QVERIFY(!m_view->itemAt(beside));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, beside);
    QCOMPARE(switched.count(), 1);
    QVERIFY(m_view->isFullView());
    QTest::keyClick(m_view, Qt::Key_Escape);
    // The signal is sent for both directions, so entering and leaving together make two.
    QCOMPARE(switched.count(), 2);
    QVERIFY(!m_view->isFullView());
    QTest::keyClick(m_view, Qt::Key_Escape);
    QCOMPARE(switched.count(), 2);

    // a second click beside it leaves the full view as well
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, beside);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, beside);
    // Two clicks more, one to enter and one to leave: 2 + 2 = 4.
    QCOMPARE(switched.count(), 4);
    QVERIFY(!m_view->isFullView());
}

void TestVXProductGraphicsView::fitsTheProductToTheView()
{
    VXProductItem *item = product(2000, 1000, Qt::gray);
    m_view->normalizeViewSize(item);
    // The smaller ratio decides: 1000 / 2000 = 0.5 against 800 / 1000 = 0.8.
    QCOMPARE(m_view->zoom(), 0.5);
    QCOMPARE(m_view->transform().m11(), 0.5);
    QCOMPARE(m_view->watermarkFontSize(), 40.0);

    // A resize fits again to the same item.
    m_view->resize(500, 800);
    // Now 500 / 2000 = 0.25 against 0.8. The view fits when the resize event reaches it, so the
    // value is waited for.
    QTRY_COMPARE(m_view->zoom(), 0.25);

    // Once the scene is cleared there is nothing to fit to.
    m_scene->clear();
    m_view->resize(1000, 800);
    // Waiting for the new width makes sure the resize has been handled before the zoom is read. A
    // fit to the deleted product would have brought it back to 0.5.
    QTRY_COMPARE(m_view->viewport()->width(), 1000);
    QCOMPARE(m_view->zoom(), 0.25);
}

void TestVXProductGraphicsView::itemWithoutPictureLeavesTheViewAlone()
{
    VXProductItem *item = product(2000, 1000, Qt::gray);
    m_view->normalizeViewSize(item);
    QCOMPARE(m_view->zoom(), 0.5);

    auto *loading = new VXProductItem;
    m_scene->addItem(loading);
    // This item has no size yet. A factor worked out from it would divide by zero, so the last
    // good scale must stay.
    m_view->normalizeViewSize(loading);
    QCOMPARE(m_view->zoom(), 0.5);
    QCOMPARE(m_view->transform(), QTransform::fromScale(0.5, 0.5));
    // A font size derived from a broken scale would be infinite or not a number.
    QVERIFY(qIsFinite(m_view->watermarkFontSize()));

    // A resize while it still has no picture keeps the view too.
    m_view->resize(500, 800);
    QTRY_COMPARE(m_view->viewport()->width(), 500);
    // A fit to the first product would give 500 / 2000 = 0.25, so 0.5 also shows that the view
    // does not fall back to that item.
    QCOMPARE(m_view->transform(), QTransform::fromScale(0.5, 0.5));
}

void TestVXProductGraphicsView::albumTextAboveTheProductIsNotTakenForIt()
{
    VXProductItem *item = product(200, 100, Qt::gray);
    auto *text = new AlbumDespItem;
    text->setDescriptionHtml(QStringLiteral("<p>说明</p>"));
    // Lies above the product, so a search from the top meets the text first and has to pass over
    // it.
    text->setZValue(item->zValue() + 10);
    m_scene->addItem(text);
    QCOMPARE(m_scene->productItem(), item);

    // With the product gone there is none, the text is not one.
    m_scene->removeItem(item);
    // removeItem() hands the item back to the caller, who then has to delete it.
    delete item;
    QCOMPARE(m_scene->productItem(), static_cast<VXProductItem *>(nullptr));
}

void TestVXProductGraphicsView::zoomStopsAboveZero()
{
    m_view->resetViewSize();
    // One step is 0.025, so 39 steps down from 1 leave 1 - 0.975 = 0.025. A further step would
    // reach 0, a scale that cannot be inverted and from which no point could be mapped back.
    for (int i = 0; i < 39; ++i)
        m_view->zoomProductView(false);
    // Adding up steps of 0.025 is not exact in binary, hence the small tolerance.
    QVERIFY(qAbs(m_view->zoom() - 0.025) < 1e-9);
    const QTransform last = m_view->transform();
    m_view->zoomProductView(false);
    m_view->zoomProductView(false);
    QVERIFY(qAbs(m_view->zoom() - 0.025) < 1e-9);
    QCOMPARE(m_view->transform(), last);
    QVERIFY(m_view->transform().isInvertible());
    // The two refused steps must not be remembered: a single step up leads straight to 0.05.
    m_view->zoomProductView(true);
    QVERIFY(qAbs(m_view->zoom() - 0.05) < 1e-9);
}

void TestVXProductGraphicsView::tvButtonsZoomInSteps()
{
    QVERIFY(!m_view->findChild<QPushButton *>("magnify"));
    // The flag belongs to a shared object and counts while the view is being built. It is switched
    // off again right after the constructor, so that no other test gets the TV buttons.
    EditionConfig::instance()->setFlag(EditionConfig::TvVersion, true);
    VXProductGraphicsView tv;
    EditionConfig::instance()->setFlag(EditionConfig::TvVersion, false);
    tv.resize(400, 300);
    tv.show();
    auto *magnify = tv.findChild<QPushButton *>("magnify");
    auto *shrink = tv.findChild<QPushButton *>("shrink");
    QVERIFY(magnify && shrink);
    QCOMPARE(magnify->size(), QSize(50, 50));
    // bottom left, above the view's lower edge
    QTRY_VERIFY(magnify->mapTo(&tv, QPoint(0, 0)).y() > 200);
    QVERIFY(magnify->mapTo(&tv, QPoint(0, 0)).x() < 100);

    // One click up gives 1.025; the two clicks down that follow give 1.025 - 0.05 = 0.975.
    QTest::mouseClick(magnify, Qt::LeftButton);
    QVERIFY(qAbs(tv.zoom() - 1.025) < 1e-9);
    QTest::mouseClick(shrink, Qt::LeftButton);
    QTest::mouseClick(shrink, Qt::LeftButton);
    QVERIFY(qAbs(tv.zoom() - 0.975) < 1e-9);
}

void TestVXProductGraphicsView::controlWheelScalesTheDescriptionOnly()
{
    VXProductItem *item = product(400, 300, Qt::gray);
    m_view->resetViewSize();
    auto *picture = new VXGraphicsPixmapItem;
    QPixmap face(100, 100);
    face.fill(Qt::blue);
    picture->setOriginalPixmap(face);
    picture->setParentItem(item);
    picture->setPos(10, 10);
    picture->setMovable(true);
    // The middle of the 100 by 100 picture, so the point is still on it after the picture has
    // grown by one step.
    const QPoint over = m_view->mapFromScene(picture->mapToScene(50, 50));
    const QTransform before = m_view->transform();

    // Sends one notch of the wheel, 120 units, straight to the viewport, so the real mouse pointer
    // plays no part.
    auto wheel = [this](const QPoint &at, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(at, m_view->viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view->viewport(), &event);
    };
    wheel(over, Qt::ControlModifier);
    QVERIFY(qAbs(picture->itemScale() - 1.025) < 1e-9);
    // The description took the wheel for itself: the page keeps its scale.
    QCOMPARE(m_view->transform(), before);
    QCOMPARE(m_view->zoom(), 1.0);

    wheel(QPoint(2, 2), Qt::ControlModifier); // empty space: nothing
    QCOMPARE(m_view->zoom(), 1.0);

    // A description that cannot be moved cannot be scaled either, though the pointer is still on
    // it.
    picture->setMovable(false);
    wheel(over, Qt::ControlModifier);
    QVERIFY(qAbs(picture->itemScale() - 1.025) < 1e-9);

    // Without Control the wheel zooms the page, even with the pointer on a description.
    wheel(over, Qt::NoModifier);
    QVERIFY(qAbs(m_view->zoom() - 1.025) < 1e-9);
}

void TestVXProductGraphicsView::descriptionMenuFollowsTheItem_data()
{
    QTest::addColumn<QString>("under");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<QStringList>("offered");
    QTest::newRow("empty space") << "nothing" << true << QStringList({"添加文字描述", "添加图片描述"});
    // The product itself counts as empty space: only a description lying on it changes the menu.
    QTest::newRow("the product") << "product" << true << QStringList({"添加文字描述", "添加图片描述"});
    QTest::newRow("a picture") << "picture" << true << QStringList({"删除描述"});
    QTest::newRow("a text") << "text" << true << QStringList({"编辑文字", "删除描述"});
    // Outside editing even a description offers nothing.
    QTest::newRow("not editing") << "text" << false << QStringList();
}

void TestVXProductGraphicsView::descriptionMenuFollowsTheItem()
{
    QFETCH(QString, under);
    QFETCH(bool, editing);
    QFETCH(QStringList, offered);

    VXProductItem *item = product(400, 300, Qt::gray);
    m_view->resetViewSize();
    auto *picture = new VXGraphicsPixmapItem;
    QPixmap face(80, 80);
    face.fill(Qt::blue);
    picture->setOriginalPixmap(face);
    picture->setParentItem(item);
    picture->setPos(10, 10);
    auto *text = new VXGraphicsTextItem;
    text->setPlainText("label");
    text->setParentItem(item);
    text->setPos(200, 200);
    // Only this call turns description editing on; without it the scene stays as it was built.
    if (editing)
        m_scene->descriptionClicked();

    // The product is 400 by 300 in the middle of 1000 by 800 and starts at about (300, 250), so
    // this point is well outside it.
    QPoint at(3, 3);
    // (150, 150) on the product is free of both children: the picture ends at 90 and the text
    // begins at 200.
    if (under == "product")
        at = m_view->mapFromScene(item->mapToScene(150, 150));
    else if (under == "picture")
        at = m_view->mapFromScene(picture->mapToScene(40, 40));
    else if (under == "text")
        at = m_view->mapFromScene(text->mapToScene(text->boundingRect().center()));
    QCOMPARE(rightClick(at), offered);
}

void TestVXProductGraphicsView::newTextDescriptionOpensTheEditor_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("fitted");  // the picture scaled to the view, as the page shows it
    QTest::addColumn<QPointF>("at");   // where it is added, as a share of the picture
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirmed");
    const QString longText = "Walnut door panel, oiled by hand, with a brushed steel handle on the left side "
                             "and soft closing hinges";
    QTest::newRow("short, 1:1") << QSize(400, 300) << false << QPointF(0.05, 0.1) << "Oak" << true;
    QTest::newRow("long, 1:1") << QSize(400, 300) << false << QPointF(0.05, 0.1) << longText << true;
    // 2400 by 1800 fits the view at 1000 / 2400, about 0.417, so text and positions have to allow
    // for a scale other than 1.
    QTest::newRow("long, scaled picture") << QSize(2400, 1800) << true << QPointF(0.3, 0.5) << longText << true;
    // The text is asked for at 0.97 * 400 = 388, only 12 pixels before the edge, so it has to move
    // left to stay inside.
    QTest::newRow("long, at the right edge") << QSize(400, 300) << false << QPointF(0.97, 0.5) << longText << true;
    QTest::newRow("nothing typed") << QSize(400, 300) << false << QPointF(0.05, 0.1) << "" << true;
    QTest::newRow("only spaces typed") << QSize(400, 300) << false << QPointF(0.05, 0.1) << "   " << true;
    QTest::newRow("cancelled") << QSize(400, 300) << false << QPointF(0.05, 0.1) << "Oak" << false;
}

// A new text opens its editor empty, "文字描述" only a hint, under the
// names of what it edits; it stays only when something was typed and
// confirmed, reads at the program's own text size on the screen, and
// wraps inside the picture, never past its right edge.
void TestVXProductGraphicsView::newTextDescriptionOpensTheEditor()
{
    QFETCH(QSize, picture);
    QFETCH(bool, fitted);
    QFETCH(QPointF, at);
    QFETCH(QString, typed);
    QFETCH(bool, confirmed);
    VXProductItem *item = product(picture.width(), picture.height(), Qt::gray);
    // Sets the scale back to 1. For the fitted row the view is left as adding the product made it.
    if (!fitted)
        m_view->resetViewSize();
    DialogAnswerer answerer;
    QString editor;
    QStringList captions;
    QString subject;
    QString startText;
    QString hint;
    // Runs while the editor is open, inside trigger() below. What it finds is only stored here and
    // compared later, because a failed check in here would leave the lambda and not the test.
    answerer.answerNext([&](QWidget *dialog) {
        editor = dialog->metaObject()->className();
        if (auto *bar = dialog->findChild<TitleBar *>(QStringLiteral("title"))) {
            // The title is rich text; passing it through a document leaves the plain words.
            QTextDocument shown;
            shown.setHtml(bar->title());
            captions << shown.toPlainText();
        }
        if (auto *label = dialog->findChild<QLabel *>(QStringLiteral("label_2")))
            subject = label->text();
        auto *edit = dialog->findChild<QTextEdit *>(QStringLiteral("textEdit"));
        // Read before anything is typed, so that it shows what the editor opened with.
        startText = edit->toPlainText();
        hint = edit->placeholderText();
        QTest::keyClicks(edit, typed);
        QTest::mouseClick(dialog->findChild<Button *>(confirmed ? "btnOk" : "btnCancel"), Qt::LeftButton);
    });
    const QPointF where(picture.width() * at.x(), picture.height() * at.y());
    // The action takes its place from its data, a point in view pixels, so the menu need not be
    // opened. The mapping rounds to a whole pixel, which the position check below has to allow
    // for.
    m_view->addTextAction()->setData(m_view->mapFromScene(item->mapToScene(where)));
    m_view->addTextAction()->trigger();
    QCOMPARE(editor, QString("AlbumDespEditDlg"));
    QCOMPARE(captions, QStringList({"产品描述编辑"}));
    QCOMPARE(subject, QString("产品描述"));
    // The editor must start empty: a hint given as real text would be kept when the user types
    // nothing.
    QCOMPARE(startText, QString());
    QCOMPARE(hint, QString("文字描述"));

    VXGraphicsTextItem *text = nullptr;
    for (QGraphicsItem *child : item->childItems()) {
        if (child->type() == VXGraphicsTextItem::Type)
            text = static_cast<VXGraphicsTextItem *>(child);
    }
    // Blanks alone count as nothing typed, so this case must leave no text item behind, just like
    // a cancelled one.
    if (!confirmed || typed.trimmed().isEmpty()) {
        QVERIFY(!text);
        return;
    }
    QVERIFY(text);
    QCOMPARE(text->toPlainText(), typed);
    QVERIFY(text->isMovable());
    // where it was asked for, to the view's pixel
    const qreal scale = m_view->transform().m11() * item->sceneTransform().m11();
    // One and a half screen pixels in units of the picture: 1.5 at scale 1, but about 3.6 at
    // 0.417.
    const qreal pixel = 1.5 / scale;
    // Across, the text may stand further left than asked, since it is moved in from the right
    // edge, but not further right. Down, it has to match in both directions.
    QVERIFY2(text->pos().x() <= where.x() + pixel && qAbs(text->pos().y() - where.y()) <= pixel,
             qPrintable(QStringLiteral("at %1,%2").arg(text->pos().x()).arg(text->pos().y())));

    // as tall on the screen as the program's text
    const qreal shownHeight = QFontMetricsF(text->font()).height() * scale;
    const qreal normalHeight = QFontMetricsF(QApplication::font()).height();
    // At a scale of 0.417 the font has to be about 2.4 times as tall in the picture to look the
    // same on the screen; 15 percent are left for rounding.
    QVERIFY2(qAbs(shownHeight - normalHeight) <= normalHeight * 0.15,
             qPrintable(QStringLiteral("%1 px on the screen for %2 (%3 pt at %4)").arg(shownHeight).arg(normalHeight).arg(text->font().pointSizeF()).arg(scale)));

    // the text's box ends inside the picture; a long one wraps onto more lines
    const QRectF box = text->mapRectToParent(text->QGraphicsTextItem::boundingRect());
    // The box comes from QGraphicsTextItem itself, so anything the derived class might add around
    // the text does not count.
    QVERIFY2(box.right() <= picture.width() + 0.5 && box.left() >= 0,
             qPrintable(QStringLiteral("%1..%2 on a picture %3 wide").arg(box.left()).arg(box.right()).arg(picture.width())));
    // The width the text would need on a single line. Only if that is more than the picture is
    // wide must the document be higher than two lines.
    const qreal line = QFontMetricsF(text->font()).horizontalAdvance(typed);
    if (line > picture.width())
        QVERIFY(text->document()->documentLayout()->documentSize().height() > 2 * QFontMetricsF(text->font()).height());
}

void TestVXProductGraphicsView::addedPictureIsQueuedForUpload()
{
    VXProductItem *item = product(400, 300, Qt::gray);
    m_view->resetViewSize();
    // The picture is written to the test's home folder, as the file dialog needs a file that
    // exists.
    const QString chosen = QDir(qEnvironmentVariable("VOMIX_HOME")).filePath("label.png");
    QFile file(chosen);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(60, 40, Qt::green));
    // Closed before the dialog picks it, so that the whole picture is on disk when it is read.
    file.close();

    // Set up before the action is triggered, because the signal comes during trigger() and is
    // counted right after it.
    QSignalSpy queued(UploadThread::getInstance(), &UploadThread::sAddImage);
    DialogAnswerer answerer;
    answerer.chooseFileNext(chosen);
    m_view->addImageAction()->setData(QPoint(30, 40));
    m_view->addImageAction()->trigger();
    QCOMPARE(queued.count(), 1);
    const QString serverFile = queued.first().first().toString();
    QVERIFY2(serverFile.contains("/pictureDiscriptionInProduct/"), qPrintable(serverFile));

    VXGraphicsPixmapItem *picture = nullptr;
    for (QGraphicsItem *child : item->childItems()) {
        if (child->type() == VXGraphicsPixmapItem::Type)
            picture = static_cast<VXGraphicsPixmapItem *>(child);
    }
    QVERIFY(picture);
    // The item names the same server file as the queued upload and not the local file that was
    // chosen.
    QCOMPARE(picture->fileUrl(), serverFile);
    QCOMPARE(picture->pixmap().size(), QSize(60, 40));
    QVERIFY(picture->isMovable());
}

void TestVXProductGraphicsView::roomAreaTilingRedrawsLive()
{
    // The door's left half red, its right half blue: the leaves show in the area.
    VXProductItem *door = product(100, 200, Qt::red);
    QPixmap halves(100, 200);
    halves.fill(Qt::red);
    {
        // The inner block ends the painter before the pixmap is handed to the door; painting has
        // to be finished by then.
        QPainter painter(&halves);
        painter.fillRect(50, 0, 50, 200, Qt::blue);
    }
    door->setPixmap(halves);
    // The spy is made before render() so that the signal cannot be missed. The area needs the
    // composed door, so the room is built only after the wait.
    QSignalSpy composed(door, &VXProductItem::renderFinished);
    door->render();
    QVERIFY(composed.wait());
    VXRoomItem *room = m_scene->createRoomItem();
    QPixmap picture(800, 500);
    picture.fill(Qt::darkGreen);
    room->setPixmap(picture);
    room->setRoomId("5");
    QSignalSpy finished(room, &VXRoomItem::renderFinished);
    // On the 800 by 500 picture the area runs from 100 to 300 across and from 50 to 250 down, so
    // it is 200 by 200 pixels.
    room->rebuildAreas({QVariantMap({{"select_area", "0.125,0.1;0.375,0.5t"}, {"area_type", "normal"}, {"door_count", 1}})});
    QVERIFY(finished.wait());
    m_scene->enterRoomMode();
    VXRoomAreaItem *area = room->areaItems().first();
    const QPoint at = m_view->mapFromScene(area->mapToScene(area->boundingRect().center()));

    // This right click also tells the view which area is meant; the action triggered next is given
    // nothing itself.
    QCOMPARE(rightClick(at), QStringList({"扇数设置"}));
    m_view->tilingAction()->trigger();
    PolygonWdt *dialog = m_view->tilingDialog();
    QVERIFY(dialog);
    // The dialog does not block: trigger() has returned and the dialog is still open, so its
    // signals can change the area live.
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->selectArea(), QString("0.125,0.1;0.375,0.5;t"));
    QCOMPARE(m_view->editedArea(), area);

    // one leaf over the whole area: red left of the middle, blue right of it
    const auto colourAt = [area](double x) {
        // Reads a pixel at half height, at a share of the width. Eighths are used because they
        // fall in the middle of each quarter, away from the edges where colours blend.
        const QImage picture = area->pixmap().toImage();
        return picture.pixelColor(int(picture.width() * x), picture.height() / 2);
    };
    QCOMPARE(colourAt(3 / 8.0), QColor(Qt::red));
    QCOMPARE(colourAt(5 / 8.0), QColor(Qt::blue));

    finished.clear();
    // The number sent is one less than the number of doors: 1 stands for two.
    emit dialog->hNumberChange(1);
    QCOMPARE(area->doorCount(), 2);
    // The new count is there at once, but the new picture is not: it is drawn in the background
    // and may be looked at only after the signal.
    QVERIFY(area->isRendering());
    QVERIFY(finished.wait());
    // two leaves, each half as wide, the second one mirrored:
    // red, blue | blue, red
    QCOMPARE(colourAt(1 / 8.0), QColor(Qt::red));
    QCOMPARE(colourAt(3 / 8.0), QColor(Qt::blue));
    QCOMPARE(colourAt(5 / 8.0), QColor(Qt::blue));
    QCOMPARE(colourAt(7 / 8.0), QColor(Qt::red));

    // The same dialog serves the next use.
    m_view->tilingAction()->trigger();
    QCOMPARE(m_view->tilingDialog(), dialog);

    // A rebuild deletes the area: the dialog's values then go nowhere.
    room->rebuildAreas({});
    // The area pointer taken above is dangling from here on and must not be used again; the view
    // has to forget its own as well.
    QVERIFY(!m_view->editedArea());
    emit dialog->hNumberChange(2);
}

void TestVXProductGraphicsView::watermarkStandsOnTheProduct_data()
{
    // 0, 1 and 2 are the values the watermark's "located" entry takes; the second column gives the
    // matching point of the picture.
    QTest::addColumn<int>("located");
    QTest::addColumn<QPointF>("where"); // fraction of the product picture
    QTest::newRow("top left") << 0 << QPointF(0, 0);
    QTest::newRow("centre") << 1 << QPointF(0.5, 0.5);
    QTest::newRow("bottom right") << 2 << QPointF(1, 1);
}

void TestVXProductGraphicsView::watermarkStandsOnTheProduct()
{
    QFETCH(int, located);
    QFETCH(QPointF, where);

    VXProductItem *item = product(600, 400, Qt::white);
    m_view->normalizeViewSize(item);
    // Sends the scene's signal by hand, so the view gets its watermark without anything being
    // loaded. Plain red on a white product makes the letters easy to find among the pixels.
    emit m_scene->loadWaterMarkFinished(QVariantMap({{"using", true}, {"content", "MMMM"}, {"color", QColor(Qt::red)},
                                                     {"transparent", 100}, {"located", located},
                                                     {"font_family", "Noto Sans"}}));
    QCOMPARE(m_view->watermark().value("content").toString(), QString("MMMM"));
    const QImage shot = m_view->viewport()->grab().toImage();
    // Grows to the smallest rectangle around all red pixels; uniting with an empty rectangle just
    // gives the pixel.
    QRect text;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Strict enough to leave out the pale pixels at the edges of the letters.
            if (c.red() > 200 && c.green() < 80 && c.blue() < 80)
                text |= QRect(x, y, 1, 1);
        }
    }
    QVERIFY(!text.isEmpty());
    // The product's rectangle in view pixels, the same units as the grabbed picture at a pixel
    // ratio of 1.
    const QRect picture = m_view->mapFromScene(item->sceneBoundingRect()).boundingRect();
    QVERIFY(picture.contains(text));
    const QPointF expected(picture.left() + where.x() * picture.width(), picture.top() + where.y() * picture.height());
    // Takes the point of the text that should touch the expected place: its top left corner for 0,
    // its centre for 1, its bottom right corner for 2.
    const QPointF corner(located == 0 ? text.left() : located == 2 ? text.right() : text.center().x(),
                         located == 0 ? text.top() : located == 2 ? text.bottom() : text.center().y());
    QVERIFY2(qAbs(corner.x() - expected.x()) < 12, qPrintable(QString("%1 vs %2").arg(corner.x()).arg(expected.x())));
    // More room than across, because a line of text keeps space above and below capital letters.
    QVERIFY2(qAbs(corner.y() - expected.y()) < 16, qPrintable(QString("%1 vs %2").arg(corner.y()).arg(expected.y())));
}

VOMIX_TEST_MAIN(TestVXProductGraphicsView)
#include "tst_vxproductgraphicsview.moc"
