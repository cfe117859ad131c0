/*
 * Sends mouse, hover and key events to the picture button and checks what a user would notice:
 * painted pixels, signals and keyboard focus. init() gives each test a new shown window with one
 * button in it. Three plain pictures written once by initTestCase() stand for the states, so a
 * single pixel tells which one is drawn: red for normal, green for hover, blue for pressed or
 * checked. The tests of the keys build a KeyForm of their own, because they need a second widget
 * to hold the focus and a window that is active.
 */
#include "button.h"
#include "focusring.h"
#include "messagebutton.h"
#include "testmain.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget, which is watched but not disturbed.
        return false;
    }
};

// The picture button as the screens use it: pictures per state, signals of
// the mouse, the font-fitting rule and the values the catalogue trees keep.
class TestButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void threeStatePictures();
    void checkedShowsPressedPicture();
    void captionColourPerState();
    void centredPicture();
    void unloadablePictureShowsCaptionOnly();
    void gifPlaysOnceAndStops();
    void clickSignals_data();
    void clickSignals();
    void rightPressChangesNothing();
    void doubleClick();
    void disabledButtonStaysQuiet();
    void fontFitting_data();
    void fontFitting();
    void fitOnlyWhenPending();
    void checkParity();
    void catalogueValues();
    void deleteButton();
    void resourcePictures();
    void interfaceFontFallsBackToCjk();
    void messageBadge();
    void tabReachesTheButton();
    void keysClickOnce_data();
    void keysClickOnce();
    void spaceShowsThePressedPicture();
    void clickLeavesTheFocusInTheField();
    void unusableButtonTakesNoKeys_data();
    void unusableButtonTakesNoKeys();

private:
    // The default size is that of the button, so a state picture fills it.
    static QString writePicture(const QString &name, const QColor &colour, const QSize &size = QSize(95, 30));
    static QColor pixel(QWidget *widget, const QPoint &at);
    static void enter(QWidget *widget);
    static void leave(QWidget *widget);

    QWidget *m_window = nullptr;
    Button *m_button = nullptr;
    QString m_red, m_green, m_blue;
};

QString TestButton::writePicture(const QString &name, const QColor &colour, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    const QString path = VomixTest::TestEnvironment::dataDir() + QLatin1Char('/') + name;
    image.save(path);
    return path;
}

QColor TestButton::pixel(QWidget *widget, const QPoint &at)
{
    // grab() paints the widget at once, so no event loop is needed before the colour is read. It
    // also counts as a paint, which the font-fitting tests rely on.
    return widget->grab().toImage().pixelColor(at);
}

void TestButton::enter(QWidget *widget)
{
    // Sent straight to the widget, so the hover state does not depend on where the real pointer
    // is.
    QEvent event(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &event);
}

void TestButton::leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void TestButton::initTestCase()
{
    m_red = writePicture("red.png", Qt::red);
    m_green = writePicture("green.png", Qt::green);
    m_blue = writePicture("blue.png", Qt::blue);
}

void TestButton::init()
{
    m_window = new QWidget;
    m_window->resize(200, 100);
    QPalette pal = m_window->palette();
    // White differs from all three state colours, so a spot without a picture can be recognised.
    pal.setColor(QPalette::Window, Qt::white);
    m_window->setPalette(pal);
    m_button = new Button(m_window);
    m_button->move(10, 10);
    m_window->show();
    // The button has been through its first paint when a test begins; fitOnlyWhenPending() depends
    // on that.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestButton::cleanup()
{
    // The button is a child of the window and is deleted with it; init() sets both pointers anew.
    delete m_window;
    m_window = nullptr;
}

void TestButton::threeStatePictures()
{
    m_button->setImages(m_red, m_green, m_blue);
    const QPoint middle(47, 15);
    QCOMPARE(pixel(m_button, middle), QColor(Qt::red));

    enter(m_button);
    QCOMPARE(pixel(m_button, middle), QColor(Qt::green));
    QCOMPARE(m_button->cursor().shape(), Qt::PointingHandCursor);

    QTest::mousePress(m_button, Qt::LeftButton, {}, middle);
    QCOMPARE(pixel(m_button, middle), QColor(Qt::blue));

    // a release goes back to the hover picture
    QTest::mouseRelease(m_button, Qt::LeftButton, {}, middle);
    QCOMPARE(pixel(m_button, middle), QColor(Qt::green));

    leave(m_button);
    QCOMPARE(pixel(m_button, middle), QColor(Qt::red));
    QCOMPARE(m_button->cursor().shape(), Qt::ArrowCursor);
}

void TestButton::checkedShowsPressedPicture()
{
    m_button->setImages(m_red, m_green, m_blue);
    m_button->setTextColors("black", "black", "yellow");
    m_button->setChecked(true);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::blue));
    // Leaving normally brings back the normal picture; a checked button must keep the pressed one.
    enter(m_button);
    leave(m_button);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::blue));
    m_button->setChecked(false);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::red));
}

void TestButton::captionColourPerState()
{
    Button button(m_window);
    // Keeps the fitting out of it, so the block stays at 40 points and covers the pixel that is
    // read.
    button.setFitPending(false);
    button.setFontSize(40);
    button.setText(QString(QChar(0x2588))); // a full block: its middle is the pen colour
    button.show();
    const QPoint middle(47, 15);
    QCOMPARE(pixel(&button, middle), QColor(Qt::black)); // no colour set yet
    button.setTextColors("red", "green", "blue");
    QCOMPARE(pixel(&button, middle), QColor(Qt::red));
    enter(&button);
    QCOMPARE(pixel(&button, middle), QColor("green"));
    QTest::mousePress(&button, Qt::LeftButton, {}, middle);
    QCOMPARE(pixel(&button, middle), QColor(Qt::blue));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, middle);
    QCOMPARE(pixel(&button, middle), QColor("green"));
    leave(&button);
    button.setChecked(true);
    QCOMPARE(pixel(&button, middle), QColor(Qt::blue));
    button.setChecked(false);
    // One colour for all states: the hover state, green until now, shows it too.
    button.setTextColor(255, 255, 0);
    enter(&button);
    QCOMPARE(pixel(&button, middle), QColor(Qt::yellow));
}

void TestButton::centredPicture()
{
    m_button->setImages(writePicture("small.png", Qt::red, QSize(10, 10)), m_green, m_blue);
    QCOMPARE(pixel(m_button, QPoint(2, 2)), QColor(Qt::red)); // stretched over the button
    // the size and file it is stretched from, for the picture audit
    QCOMPARE(m_button->pictureSize(), QSize(10, 10));
    QVERIFY(m_button->picturePath().endsWith("small.png"));
    QVERIFY(!m_button->imageCentered());
    m_button->setImageCentered();
    QVERIFY(m_button->imageCentered());
    // (95 - 10) / 2 = 42, (30 - 10) / 2 = 10
    QCOMPARE(pixel(m_button, QPoint(42, 10)), QColor(Qt::red));
    QCOMPARE(pixel(m_button, QPoint(51, 19)), QColor(Qt::red));
    // The picture covers x from 42 to 51 and y from 10 to 19, so this pixel and the next one lie
    // just outside it.
    QCOMPARE(pixel(m_button, QPoint(41, 10)), QColor(Qt::white));
    QCOMPARE(pixel(m_button, QPoint(52, 20)), QColor(Qt::white));
    // a picture given as a pixmap comes from no file
    m_button->setImage(QPixmap(6, 4));
    QCOMPARE(m_button->pictureSize(), QSize(6, 4));
    QVERIFY(m_button->picturePath().isEmpty());
}

void TestButton::unloadablePictureShowsCaptionOnly()
{
    m_button->setImages(QDir::temp().filePath("no-such-picture.png"), m_green, m_blue);
    QCOMPARE(pixel(m_button, QPoint(3, 3)), QColor(Qt::white));
    // Only the normal picture is missing; the hover picture must still work.
    enter(m_button);
    QCOMPARE(pixel(m_button, QPoint(3, 3)), QColor(Qt::green));
}

void TestButton::gifPlaysOnceAndStops()
{
    // 4 x 4 pixels, a red frame then a green one, 20 ms each, looping for ever
    static const unsigned char gif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x04, 0x00, 0x04, 0x00, 0x80, 0x00, 0x00, 0xff, 0x00, 0x00,
        0x00, 0xff, 0x00, 0x21, 0xff, 0x0b, 0x4e, 0x45, 0x54, 0x53, 0x43, 0x41, 0x50, 0x45, 0x32, 0x2e,
        0x30, 0x03, 0x01, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00, 0x2c, 0x00,
        0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x0d, 0x04, 0x41, 0x10, 0x04, 0x41, 0x10,
        0x04, 0x41, 0x10, 0x04, 0x41, 0x10, 0x05, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x02, 0x00, 0x00, 0x00,
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x04, 0x00, 0x00, 0x02, 0x0d, 0x0c, 0xc3, 0x30, 0x0c,
        0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x0c, 0xc3, 0x30, 0x05, 0x00, 0x3b};
    const QString path = VomixTest::TestEnvironment::dataDir() + "/anim.gif";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // gif is an array here, not a pointer, so sizeof gives the number of bytes.
    file.write(reinterpret_cast<const char *>(gif), sizeof gif);
    file.close();

    m_button->setImages(path, m_green, m_blue);
    // No hover event has been sent yet, so green can only be the second frame and not the hover
    // picture.
    QTRY_COMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::green));
    // played once: the last frame stays although the file loops. A movie
    // still playing would show its next frame 20 ms after the last one, and
    // every frame repaints; a timer ten times as long started now fires
    // after that frame.
    QCoreApplication::sendPostedEvents(); // the repaint the last frame asked for
    PaintCounter paints;
    // Installed after the pending repaint has been handled, so that one is not counted.
    m_button->installEventFilter(&paints);
    bool later = false;
    QTimer::singleShot(200, Qt::PreciseTimer, m_button, [&later] { later = true; });
    QTRY_VERIFY_WITH_TIMEOUT(later, 10000);
    // Delivers any repaint still queued, so that a late one would be counted before the check.
    QCoreApplication::sendPostedEvents();
    // Taken off before the next pixel() call, because grab() paints the button as well.
    m_button->removeEventFilter(&paints);
    QCOMPARE(paints.count, 0);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::green));

    enter(m_button);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::green));
    QTest::mousePress(m_button, Qt::LeftButton, {}, QPoint(47, 15));
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::blue));
}

void TestButton::clickSignals_data()
{
    QTest::addColumn<int>("mouseButton");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("rightClicks");
    QTest::newRow("left") << int(Qt::LeftButton) << 1 << 0;
    QTest::newRow("right") << int(Qt::RightButton) << 0 << 1;
    // The middle button sends the press and release signals but neither kind of click.
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << 0;
}

void TestButton::clickSignals()
{
    QFETCH(int, mouseButton);
    QFETCH(int, clicks);
    QFETCH(int, rightClicks);
    QSignalSpy pressed(m_button, &Button::mousePressed);
    QSignalSpy released(m_button, &Button::mouseRelease);
    QSignalSpy clicked(m_button, &Button::clicked);
    QSignalSpy rightClicked(m_button, &Button::rightClicked);
    QTest::mouseClick(m_button, Qt::MouseButton(mouseButton), {}, QPoint(20, 10));
    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(clicked.count(), clicks);
    QCOMPARE(rightClicked.count(), rightClicks);
}

void TestButton::rightPressChangesNothing()
{
    m_button->setImages(m_red, m_green, m_blue);
    QTest::mousePress(m_button, Qt::RightButton, {}, QPoint(20, 10));
    // The state is read as well as the picture: a right press must not even change it behind the
    // scenes.
    QCOMPARE(m_button->state(), Button::Normal);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::red));
    QTest::mouseRelease(m_button, Qt::RightButton, {}, QPoint(20, 10));
}

void TestButton::doubleClick()
{
    QSignalSpy doubleClicked(m_button, &Button::doubleClicked);
    // The simulated double click contains ordinary presses and releases too; the signal must still
    // come just once.
    QTest::mouseDClick(m_button, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(doubleClicked.count(), 1);
}

void TestButton::disabledButtonStaysQuiet()
{
    m_button->setImages(m_red, m_green, m_blue);
    m_button->setEnabled(false);
    QVERIFY(!m_button->isEnabled());
    QSignalSpy clicked(m_button, &Button::clicked);
    QSignalSpy rightClicked(m_button, &Button::rightClicked);
    // Hover is ignored too: the picture stays the normal one.
    enter(m_button);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::red));
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(20, 10));
    QTest::mouseClick(m_button, Qt::RightButton, {}, QPoint(20, 10));
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(rightClicked.count(), 0);
    QCOMPARE(pixel(m_button, QPoint(47, 15)), QColor(Qt::red));

    // Shows that the silence came from the disabled state and that it can be undone.
    m_button->setEnabled(true);
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(20, 10));
    QCOMPARE(clicked.count(), 1);
}

void TestButton::fontFitting_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<qreal>("pointSize");
    // int(12 * 1.34) = 16 and 16 * 2 = 32, which fits into the width of 95, so the size is left
    // alone.
    QTest::newRow("two characters keep 12 points") << QString("确定") << 12.0;
    // int(12 * 1.34) * 7 = 112 > 95: (95 / 7 = 13) / 1.34
    QTest::newRow("seven characters") << QString("abcdefg") << 13 / 1.34;
    // 16 * 20 = 320 > 95: (95 / 20 = 4) / 1.34
    QTest::newRow("twenty characters") << QString(20, QChar(0x5b57)) << 4 / 1.34;
    // With no characters there is no width per character to divide by; the size has to stay as it
    // was set.
    QTest::newRow("empty caption") << QString() << 12.0;
}

void TestButton::fontFitting()
{
    QFETCH(QString, caption);
    QFETCH(qreal, pointSize);
    // A fresh button, since the one from init() has already had its first paint.
    Button button(m_window); // fitted at its first paint
    button.setFontSize(12);
    button.setText(caption);
    button.grab();
    // Compared with a tolerance because the size is a quotient such as 13 / 1.34, about 9.70.
    QVERIFY2(qAbs(button.font().pointSizeF() - pointSize) < 0.01,
             qPrintable(QString::number(button.font().pointSizeF())));
}

void TestButton::fitOnlyWhenPending()
{
    // the shown button had its first paint with no caption: nothing to fit then
    m_button->setFontSize(12);
    m_button->setText(QString(20, QChar('x')));
    m_button->grab();
    QCOMPARE(m_button->font().pointSizeF(), 12.0);

    m_button->setFitPending(true);
    m_button->grab();
    // 95 / 20 is a whole-number division giving 4, and 4 / 1.34 is about 2.99 points.
    QVERIFY(qAbs(m_button->font().pointSizeF() - (95 / 20) / 1.34) < 0.01);

    // later captions keep the fitted size, even short ones
    m_button->setFontSize(12);
    m_button->setText(QString(30, QChar('y')));
    m_button->grab();
    QCOMPARE(m_button->font().pointSizeF(), 12.0);

    m_button->setFitPending(true);
    m_button->grab();
    // Here 95 / 30 gives 3, so the size is about 2.24 points.
    QVERIFY(qAbs(m_button->font().pointSizeF() - (95 / 30) / 1.34) < 0.01);
}

// Only setChecked(true) moves the value, and it does so even when the button is already checked:
// the first call gives 0, the second 1 and the third 0 again. setChecked(false) leaves it as it
// is.
void TestButton::checkParity()
{
    QCOMPARE(m_button->checkParity(), 0);
    m_button->setChecked(true);
    QCOMPARE(m_button->checkParity(), 0);
    m_button->setChecked(true);
    QCOMPARE(m_button->checkParity(), 1);
    m_button->setChecked(false);
    QCOMPARE(m_button->checkParity(), 1);
    QVERIFY(!m_button->isChecked());
    m_button->setChecked(true);
    QCOMPARE(m_button->checkParity(), 0);
    QVERIFY(m_button->isChecked());
}

void TestButton::catalogueValues()
{
    // The empty part between the commas is dropped, and the second call adds to the list instead
    // of replacing it.
    m_button->setShareIds("3,,5");
    m_button->setShareIds("7");
    QCOMPARE(m_button->shareIds(), QStringList({"3", "5", "7"}));

    // A key that was never set gives an invalid value, which a caller can tell apart from a stored
    // one.
    QVERIFY(!m_button->data(42).isValid());
    m_button->setData(42, "x");
    QCOMPARE(m_button->data(42).toString(), QString("x"));

    Button a, b, c;
    m_button->addChildButton(&a);
    m_button->addChildButton(&b);
    m_button->addChildButton(&c);
    // The second number is the position after the move: a, b, c becomes b, c, a.
    m_button->moveChildButton(0, 2);
    QCOMPARE(m_button->childButtons(), QList<Button *>({&b, &c, &a}));
    QVERIFY(m_button->hasChildButton(&c));
    QVERIFY(!m_button->hasChildButton(m_button));

    m_button->setCatalogueMark(true);
    // Resetting the checked state has to clear the catalogue mark as well.
    m_button->resetChecked();
    QVERIFY(!m_button->catalogueMark());
}

void TestButton::deleteButton()
{
    m_button->setDeletable(true);
    // Made by setDeletable(); it sits in the top left corner of its owner and shows only while the
    // owner is hovered.
    Button *del = m_button->deleteButton();
    QVERIFY(del);
    QCOMPARE(del->size(), QSize(16, 16));
    QCOMPARE(del->pos(), QPoint(0, 0));
    QVERIFY(del->isHidden());
    enter(m_button);
    QVERIFY(del->isVisible());
    leave(m_button);
    QVERIFY(del->isHidden());

    // The small button has to be visible again before it can be clicked.
    enter(m_button);
    QSignalSpy deleted(m_button, &Button::delClicked);
    QSignalSpy clicked(m_button, &Button::clicked);
    QTest::mouseClick(del, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(deleted.count(), 1);
    // the owner is about to go: it says nothing more
    QTest::mouseClick(m_button, Qt::LeftButton, {}, QPoint(60, 20));
    QTest::mouseClick(del, Qt::LeftButton, {}, QPoint(8, 8));
    QCOMPARE(deleted.count(), 1);
    QCOMPARE(clicked.count(), 0);
}

void TestButton::resourcePictures()
{
    // the title bar names its pictures with and without the slash after ":"
    m_button->setImages(":images/min_exit.png", ":/images/close_enter.png", ":/images/del.png");
    // A picture that failed to load would leave the white of the window here, so the dark colour
    // proves that the form without the slash is understood.
    QCOMPARE(pixel(m_button, QPoint(2, 2)), QColor(49, 47, 48));
    enter(m_button);
    QCOMPARE(pixel(m_button, QPoint(2, 2)), QColor(232, 17, 35));
}

void TestButton::interfaceFontFallsBackToCjk()
{
    QCOMPARE(m_button->font().family(), QString("微软雅黑"));
    // font() holds the family that was asked for, while QFontInfo tells which font is really used.
    // The two differ when the family is not installed, and the substitute must be one with Chinese
    // characters.
    QVERIFY2(QFontInfo(m_button->font()).family().contains("CJK"), qPrintable(QFontInfo(m_button->font()).family()));
    QVERIFY(QFontInfo(QFont("Microsoft YaHei")).family().contains("CJK"));
}

void TestButton::messageBadge()
{
    auto *badge = new MessageButton(m_window);
    badge->move(10, 50);
    // Picture and caption are set only to show that the badge paints neither of them.
    badge->setImage(m_blue);
    badge->setText("caption");
    badge->show();

    // count 0: the button paints nothing of its own
    const QImage empty = badge->grab().toImage();
    QCOMPARE(empty.pixelColor(47, 15), QColor(Qt::white));
    QCOMPARE(empty.pixelColor(20, 10), QColor(Qt::white));

    // The count is a plain field, so a repaint has to be asked for separately.
    badge->m_count = 7;
    badge->update();
    const QImage seven = badge->grab().toImage();
    QCOMPARE(seven.pixelColor(16, 10), QColor(Qt::red));
    QCOMPARE(seven.pixelColor(47, 15), QColor(Qt::white)); // no picture outside the badge
    bool whiteInBadge = false;
    for (int x = 17; x < 26; ++x) {
        // Where the strokes of the digit fall depends on the font, so the area is searched for one
        // light pixel. Pure red has a lightness of about 127, so the background of the badge
        // cannot pass the limit of 200.
        for (int y = 5; y < 16; ++y)
            whiteInBadge |= seven.pixelColor(x, y).lightness() > 200;
    }
    QVERIFY2(whiteInBadge, "the count is drawn in white");
}

namespace {

// A field, then a button, in an active window: the order Tab walks.
struct KeyForm
{
    KeyForm()
    {
        window.resize(300, 120);
        // Created before the button, since Tab follows the order of creation.
        field = new QLineEdit(&window);
        field->setGeometry(10, 10, 150, 30);
        button = new Button(&window);
        button->move(10, 60);
        window.show();
        // A widget receives the keyboard focus only while its window is active; the tests wait for
        // that before they set the focus.
        QApplication::setActiveWindow(&window);
    }

    QWidget window;
    QLineEdit *field;
    Button *button;
};

} // namespace

// Tab walks from a field to the picture button and Backtab back, and the
// focus ring shows where the keys went.
void TestButton::tabReachesTheButton()
{
    FocusRing::install();
    // Runs on every way out, also when a failed check returns early, so the ring does not stay
    // installed for later tests.
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    KeyForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.field->setFocus();
    QTRY_VERIFY(form.field->hasFocus());
    QTest::keyClick(form.field, Qt::Key_Tab);
    QTRY_VERIFY(form.button->hasFocus());
    // QCOMPARE needs the same type on both sides, hence the cast to QWidget.
    QTRY_COMPARE(FocusRing::instance()->markedWidget(), static_cast<QWidget *>(form.button));
    QTest::keyClick(form.button, Qt::Key_Backtab);
    QTRY_VERIFY(form.field->hasFocus());
}

void TestButton::keysClickOnce_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    // The Enter key of the number pad carries the keypad modifier, so the button must not insist
    // on a key without modifiers.
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
}

// The key held down repeats: the button is pressed once, with the signals
// a left click gives, and nothing reaches the window under it.
void TestButton::keysClickOnce()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    KeyForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.button->hasFocus());
    QSignalSpy pressed(form.button, &Button::mousePressed);
    QSignalSpy released(form.button, &Button::mouseRelease);
    QSignalSpy clicked(form.button, &Button::clicked);
    QSignalSpy rightClicked(form.button, &Button::rightClicked);

    const auto mods = Qt::KeyboardModifiers(modifiers);
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    // Built and sent by hand, because the test needs the repeat flag and has to see whether the
    // event was accepted.
    QVERIFY(QApplication::sendEvent(form.button, &press));
    QVERIFY(press.isAccepted());
    for (int i = 0; i < 3; ++i) {
        // The last argument marks the event as an automatic repeat.
        QKeyEvent repeat(QEvent::KeyPress, key, mods, text, true);
        QApplication::sendEvent(form.button, &repeat);
        // A key event that is not accepted is passed on to the parent, so the repeats must be
        // accepted even though they do nothing.
        QVERIFY(repeat.isAccepted());
    }
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(form.button, &release);

    QCOMPARE(pressed.count(), 1);
    QCOMPARE(released.count(), 1);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(rightClicked.count(), 0);
    QVERIFY(form.button->hasFocus());
    // Back to normal and not to hover, since no pointer is over the button.
    QCOMPARE(form.button->state(), Button::Normal);
}

// Space held shows the pressed picture as the mouse does; the focus taken
// away before it is let go ends the press without a click.
void TestButton::spaceShowsThePressedPicture()
{
    KeyForm form;
    form.button->setImages(m_red, m_green, m_blue);
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(form.button->hasFocus());
    QSignalSpy released(form.button, &Button::mouseRelease);
    QSignalSpy clicked(form.button, &Button::clicked);

    QTest::keyPress(form.button, Qt::Key_Space);
    QCOMPARE(pixel(form.button, QPoint(47, 15)), QColor(Qt::blue));
    // Space clicks when it is let go, not when it goes down.
    QCOMPARE(clicked.count(), 0);
    QTest::keyRelease(form.button, Qt::Key_Space);
    // Red and not green: after a mouse release the button shows the hover picture, but here no
    // pointer is on it.
    QCOMPARE(pixel(form.button, QPoint(47, 15)), QColor(Qt::red));
    QCOMPARE(clicked.count(), 1);

    QTest::keyPress(form.button, Qt::Key_Space);
    form.field->setFocus();
    QTRY_VERIFY(form.field->hasFocus());
    // One release from letting go of the key and one from losing the focus; the second comes
    // without a click.
    QCOMPARE(released.count(), 2);
    QCOMPARE(pixel(form.button, QPoint(47, 15)), QColor(Qt::red));
    // The key is let go in the field, and the button must not take that for the end of its own
    // press.
    QTest::keyRelease(form.field, Qt::Key_Space);
    QCOMPARE(clicked.count(), 1);
}

// A click on the button presses it and leaves the keys in the field.
void TestButton::clickLeavesTheFocusInTheField()
{
    KeyForm form;
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.field->setFocus();
    QTRY_VERIFY(form.field->hasFocus());
    // Reached by Tab but not by clicking, which is what keeps the focus in the field.
    QCOMPARE(form.button->focusPolicy(), Qt::TabFocus);
    QSignalSpy clicked(form.button, &Button::clicked);
    // Sent to the window and not to the button, so Qt finds the widget under the point and applies
    // its own rules for focus on a click. The point is in window coordinates, as the button's
    // geometry is.
    QTest::mouseClick(form.window.windowHandle(), Qt::LeftButton, {}, form.button->geometry().center());
    QCOMPARE(clicked.count(), 1);
    QVERIFY(form.field->hasFocus());
}

void TestButton::unusableButtonTakesNoKeys_data()
{
    QTest::addColumn<bool>("disabled");
    QTest::newRow("disabled") << true;
    // False stands for the other way of being unusable: the button is hidden instead.
    QTest::newRow("hidden") << false;
}

// A button that cannot be pressed by the mouse cannot be pressed by a key:
// Tab passes it by, and a key sent to it anyway says nothing.
void TestButton::unusableButtonTakesNoKeys()
{
    QFETCH(bool, disabled);
    KeyForm form;
    // Created last, so it follows the button in the Tab order and is where the focus lands if the
    // button is passed by.
    auto *after = new QLineEdit(&form.window);
    after->setGeometry(170, 10, 100, 30);
    // A child added after its parent was shown stays hidden until it is shown itself.
    after->show();
    QVERIFY(QTest::qWaitForWindowActive(&form.window));
    form.field->setFocus();
    QTRY_VERIFY(form.field->hasFocus());
    if (disabled)
        form.button->setEnabled(false);
    else
        form.button->hide();
    QTest::keyClick(form.field, Qt::Key_Tab);
    QTRY_VERIFY(after->hasFocus());

    QSignalSpy pressed(form.button, &Button::mousePressed);
    QSignalSpy clicked(form.button, &Button::clicked);
    // Sent directly to the button, past the focus rules, so the button itself has to ignore them.
    for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(form.button, Qt::Key(key));
    QCOMPARE(pressed.count(), 0);
    QCOMPARE(clicked.count(), 0);
}

VOMIX_TEST_MAIN(TestButton)
#include "tst_button.moc"
