#include "button.h"
#include "confirmdlg.h"
#include "focusmark.h"
#include "focusring.h"
#include "screenchecks.h"
#include "testmain.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using VomixTest::ScreenChecks::contrast;

namespace {

// A field and two buttons drawn by a style sheet, as the program's pages
// draw them: without a focus frame of their own. Placed by hand, so a test
// can move them.
class Page : public QWidget
{
public:
    explicit Page(const QColor &background)
    {
        setObjectName(QStringLiteral("page"));
        resize(400, 220);
        setStyleSheet(QStringLiteral("QWidget#page { background: %1; }"
                                     "QPushButton { border: none; background: rgb(58, 58, 58); color: white; }"
                                     "QLineEdit { border: 1px solid #DEDEDE; background: white; }")
                              .arg(background.name()));
        field = new QLineEdit(this);
        field->setGeometry(20, 20, 160, 30);
        first = new QPushButton(QStringLiteral("添加"), this);
        first->setGeometry(20, 90, 100, 30);
        second = new QPushButton(QStringLiteral("删除"), this);
        second->setGeometry(220, 90, 100, 30);
    }

    QLineEdit *field;
    QPushButton *first;
    QPushButton *second;
};

QRect inWindow(QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// `out` pixels out from the middle of each side of `rect`: two out, the
// line of a ring around it lies.
QList<QPoint> besides(const QRect &rect, int out = 2)
{
    const QPoint middle = rect.center();
    return {QPoint(rect.left() - out, middle.y()), QPoint(rect.right() + out, middle.y()),
            QPoint(middle.x(), rect.top() - out), QPoint(middle.x(), rect.bottom() + out)};
}

bool isAccent(const QImage &shot, const QPoint &point)
{
    return QColor(shot.pixel(point)) == FocusMark::accent();
}

// All four sides of `rect` marked in the window's picture.
bool ringed(QWidget *window, const QRect &rect)
{
    const QImage shot = window->grab().toImage();
    for (const QPoint &point : besides(rect)) {
        if (!isAccent(shot, point))
            return false;
    }
    return true;
}

// No side of `rect` marked.
bool bare(QWidget *window, const QRect &rect)
{
    const QImage shot = window->grab().toImage();
    for (const QPoint &point : besides(rect)) {
        if (isAccent(shot, point))
            return false;
    }
    return true;
}

void press(QWidget *window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
}

// A click as the user makes it: at a point of the window, found by what
// lies there, not sent to a chosen widget.
void click(QWidget *window, QWidget *at)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, inWindow(at).center());
}

} // namespace

class TestFocusRing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tabMarksTheFocusedWidgetOnly_data();
    void tabMarksTheFocusedWidgetOnly();
    void mouseTakesTheMarkAwayAndClicksGoThrough();
    void markFollowsItsWidget();
    void markStepsAsideForAPanelOver();
    void tabPassesOverWhatCannotBeSeen();
    void tabPassesOverAPanelSlidOffTheWindow();
    void tabIntoAScrollAreaScrollsToTheStop_data();
    void tabIntoAScrollAreaScrollsToTheStop();
    void markShowsInAQuestionOverTheWindow();
    void focusHandedOnByAClickShowsNoMark_data();
    void focusHandedOnByAClickShowsNoMark();
    void tabLeavesATableUnlessItsCellsAreEdited_data();
    void tabLeavesATableUnlessItsCellsAreEdited();
    void clickedButtonShowsNoStyleFrame_data();
    void clickedButtonShowsNoStyleFrame();
};

void TestFocusRing::initTestCase()
{
    FocusRing::install();
    FocusRing::install(); // a second start-up call changes nothing
    QVERIFY(FocusRing::instance());
}

void TestFocusRing::cleanupTestCase()
{
    FocusRing::uninstall();
    QVERIFY(!FocusRing::instance());
}

void TestFocusRing::tabMarksTheFocusedWidgetOnly_data()
{
    QTest::addColumn<QColor>("background");
    QTest::newRow("light page") << QColor(Qt::white);
    QTest::newRow("grey page") << QColor(240, 240, 240);
    QTest::newRow("dark slate page") << QColor(47, 79, 79);
    QTest::newRow("dark page") << QColor(49, 47, 48);
}

void TestFocusRing::tabMarksTheFocusedWidgetOnly()
{
    QFETCH(QColor, background);
    Page page(background);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));

    // a field chosen by the mouse shows no mark
    click(&page, page.field);
    QTRY_VERIFY(page.field->hasFocus());
    for (QWidget *widget : {static_cast<QWidget *>(page.field), static_cast<QWidget *>(page.first),
                            static_cast<QWidget *>(page.second)})
        QVERIFY(bare(&page, inWindow(widget)));

    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(page.first->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
    QVERIFY(bare(&page, inWindow(page.second)));
    QVERIFY(bare(&page, inWindow(page.field)));
    // the mark stands out from the page it lies on: its line, or on a dark
    // page the edge drawn along it
    const QImage shot = page.grab().toImage();
    const QColor line = shot.pixel(besides(inWindow(page.first)).first());
    const QColor edge = shot.pixel(besides(inWindow(page.first), FocusMark::Margin).first());
    QVERIFY2(qMax(contrast(line, background), contrast(edge, background)) >= 3.0, qPrintable(background.name()));

    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(page.second->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(page.second)));
    QVERIFY(bare(&page, inWindow(page.first)));

    press(&page, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(page.first->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
    QVERIFY(bare(&page, inWindow(page.second)));
}

void TestFocusRing::mouseTakesTheMarkAwayAndClicksGoThrough()
{
    Page page(Qt::white);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(page.field->hasFocus());
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
    // the mark holds no focus of its own: the keys stay with the button
    QCOMPARE(QApplication::focusWidget(), page.first);

    // the mark lies over the button, yet a click there reaches it
    QSignalSpy clicked(page.first, &QPushButton::clicked);
    click(&page, page.first);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(QApplication::focusWidget(), page.first);
    QTRY_VERIFY(bare(&page, inWindow(page.first)));

    // focus moved by the mouse shows none
    click(&page, page.second);
    QTRY_VERIFY(page.second->hasFocus());
    QVERIFY(bare(&page, inWindow(page.second)));
    QVERIFY(bare(&page, inWindow(page.first)));

    // and the next Tab shows it again
    press(&page, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(page.first->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
}

void TestFocusRing::markFollowsItsWidget()
{
    Page page(Qt::white);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(page.field->hasFocus());
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));

    const QRect before = inWindow(page.first);
    page.first->move(40, 150);
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
    QVERIFY(bare(&page, before));

    const QRect small = inWindow(page.first);
    page.first->resize(150, 44);
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
    QVERIFY(!ringed(&page, small));

    // hidden, its mark goes with it; the keys pass on to the next button
    const QRect hidden = inWindow(page.first);
    page.first->hide();
    QTRY_VERIFY(page.second->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(page.second)));
    QVERIFY(bare(&page, hidden));

    // and a widget gone leaves no mark behind
    const QRect gone = inWindow(page.second);
    delete page.second;
    page.second = nullptr;
    QTRY_VERIFY(bare(&page, gone));
}

void TestFocusRing::markStepsAsideForAPanelOver()
{
    Page page(Qt::white);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(page.field->hasFocus());
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));

    // a page laid over the window that leaves the focus where it was
    QWidget panel(&page);
    panel.setAutoFillBackground(true);
    panel.setGeometry(page.rect());
    panel.show();
    panel.raise();
    QTRY_VERIFY(bare(&page, inWindow(page.first)));
    QCOMPARE(QApplication::focusWidget(), page.first);
    // Tab still walks the widgets below; the ring stays off the panel
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(page.second->hasFocus());
    QVERIFY(bare(&page, inWindow(page.second)));

    panel.hide();
    QTRY_VERIFY(ringed(&page, inWindow(page.second)));
}

// A page laid over part of the window (as the program lays its pages over
// the main window's bar) hides the controls beneath: Tab and Backtab pass
// over them, and over a control without any size, to the next one in sight.
void TestFocusRing::tabPassesOverWhatCannotBeSeen()
{
    Page page(Qt::white);
    auto *sizeless = new QPushButton(QStringLiteral("更多"), &page);
    sizeless->setGeometry(200, 20, 0, 0);
    sizeless->show();
    QWidget panel(&page);
    panel.setAutoFillBackground(true);
    panel.setGeometry(inWindow(page.first).adjusted(-5, -5, 5, 5));
    page.show();
    panel.raise();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(page.field->hasFocus());

    // the chain runs field, 添加, 删除, 更多: 添加 lies under the panel
    press(&page, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), page.second);
    QTRY_VERIFY(ringed(&page, inWindow(page.second)));
    // 更多 has no size: round to the field
    press(&page, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), page.field);
    press(&page, Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), page.second);
    press(&page, Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), page.field);

    // with the panel gone, 添加 is a stop again
    panel.hide();
    press(&page, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), page.first);
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
}

// A message panel waits beside the window, slid out past its right edge,
// until it is called in: its buttons are no stops while it is out.
void TestFocusRing::tabPassesOverAPanelSlidOffTheWindow()
{
    Page page(Qt::white);
    QWidget panel(&page);
    panel.setGeometry(page.width(), 20, 200, 150);
    auto *more = new QPushButton(QStringLiteral("更多"), &panel);
    more->setGeometry(10, 10, 100, 30);
    // in the chain between 删除 and the field
    QWidget::setTabOrder(page.second, more);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.second->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(page.second->hasFocus());

    press(&page, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), page.field);
    QTRY_VERIFY(ringed(&page, inWindow(page.field)));
    press(&page, Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), page.second);

    // slid in, it is a stop
    panel.move(page.width() - 200, 20);
    press(&page, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), more);
    QTRY_VERIFY(ringed(&page, inWindow(more)));
}

void TestFocusRing::tabIntoAScrollAreaScrollsToTheStop_data()
{
    QTest::addColumn<bool>("forward");
    // from the field above the area to its first button, and back from
    // the button below the area to its last
    QTest::newRow("Tab") << true;
    QTest::newRow("Backtab") << false;
}

// A form taller than its scroll area, scrolled away from where Tab comes
// in: the stop Tab reaches is scrolled to, and ringed.
void TestFocusRing::tabIntoAScrollAreaScrollsToTheStop()
{
    QFETCH(bool, forward);
    Page page(Qt::white);
    page.resize(400, 400);
    page.first->move(20, 360);
    auto *area = new QScrollArea(&page);
    area->setGeometry(20, 130, 300, 200);
    area->setFocusPolicy(Qt::NoFocus);
    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    QList<QPushButton *> buttons;
    for (int i = 0; i < 12; ++i) {
        buttons << new QPushButton(QStringLiteral("第%1行").arg(i + 1), form);
        rows->addWidget(buttons.last());
    }
    area->setWidget(form);
    QWidget::setTabOrder(page.field, buttons.first());
    for (int i = 1; i < buttons.size(); ++i)
        QWidget::setTabOrder(buttons.at(i - 1), buttons.at(i));
    QWidget::setTabOrder(buttons.last(), page.first);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
    // scrolled to the other end from the stop Tab will reach
    QScrollBar *bar = area->verticalScrollBar();
    bar->setValue(forward ? bar->maximum() : 0);
    QWidget *from = forward ? static_cast<QWidget *>(page.field) : page.first;
    QPushButton *reached = forward ? buttons.first() : buttons.last();
    from->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(from->hasFocus());

    press(&page, forward ? Qt::Key_Tab : Qt::Key_Backtab);
    QTRY_COMPARE(QApplication::focusWidget(), reached);
    const QRect inView = QRect(reached->mapTo(area->viewport(), QPoint(0, 0)), reached->size());
    QVERIFY(area->viewport()->rect().contains(inView));
    QTRY_VERIFY(ringed(&page, inWindow(reached)));
}

// The delete question laid over its window, as the program shows it: Tab
// walks its answers and the ring shows around the one holding the keys,
// above the question rather than beneath it.
void TestFocusRing::markShowsInAQuestionOverTheWindow()
{
    Page page(Qt::white);
    page.resize(1280, 720);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.field->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(page.field->hasFocus());

    auto *question = new ConfirmDlg(&page);
    question->setText(QStringLiteral("确认删除吗？"));
    auto *yes = question->findChild<Button *>(QStringLiteral("btnYes"));
    auto *no = question->findChild<Button *>(QStringLiteral("btnNo"));
    QSignalSpy rejected(question, &QDialog::rejected);
    question->show();
    QTRY_VERIFY(yes->hasFocus());

    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(no->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(no)));
    QVERIFY(bare(&page, inWindow(yes)));
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(yes->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(yes)));
    QVERIFY(bare(&page, inWindow(no)));
    press(&page, Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_VERIFY(ringed(&page, inWindow(no)));

    // Return takes the answer the ring shows
    press(&page, Qt::Key_Return);
    QTRY_COMPARE(rejected.count(), 1);
    QVERIFY(!question->isVisible());
}

void TestFocusRing::focusHandedOnByAClickShowsNoMark_data()
{
    QTest::addColumn<bool>("hides");
    // a page switched away by the click, or a control off while it sends
    QTest::newRow("hidden") << true;
    QTest::newRow("turned off") << false;
}

void TestFocusRing::focusHandedOnByAClickShowsNoMark()
{
    QFETCH(bool, hides);
    Page page(Qt::white);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    connect(page.second, &QPushButton::clicked, page.second, [&page, hides] {
        if (hides)
            page.second->hide();
        else
            page.second->setEnabled(false);
    });
    click(&page, page.second);
    // Qt hands the focus on as by Tab, yet no key moved it
    QTRY_VERIFY(page.field->hasFocus());
    QVERIFY(!FocusRing::instance()->markedWidget());
    QVERIFY(bare(&page, inWindow(page.field)));
    // a key still shows it
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(page.first->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));
}

void TestFocusRing::tabLeavesATableUnlessItsCellsAreEdited_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("leaves");
    QTest::newRow("read-only list") << false << true;
    QTest::newRow("grid edited by keys") << true << false;
}

void TestFocusRing::tabLeavesATableUnlessItsCellsAreEdited()
{
    QFETCH(bool, editable);
    QFETCH(bool, leaves);
    Page page(Qt::white);
    QStandardItemModel rows(3, 2);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column)
            rows.setItem(row, column, new QStandardItem(QStringLiteral("%1-%2").arg(row).arg(column)));
    }
    auto *table = new QTableView(&page);
    table->setModel(&rows);
    table->setGeometry(20, 130, 360, 80);
    if (!editable)
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QWidget::setTabOrder(page.second, table);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    table->setFocus(Qt::MouseFocusReason);
    table->setCurrentIndex(rows.index(0, 0));
    QTRY_VERIFY(table->hasFocus());
    press(&page, Qt::Key_Tab);
    if (leaves) {
        QTRY_VERIFY(!table->hasFocus());
        QTRY_VERIFY(FocusRing::instance()->markedWidget() == QApplication::focusWidget());
        // the arrows still move between its cells
        table->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(table->hasFocus());
        press(&page, Qt::Key_Right);
        QCOMPARE(table->currentIndex(), rows.index(0, 1));
    } else {
        QCOMPARE(QApplication::focusWidget(), table);
        QCOMPARE(table->currentIndex(), rows.index(0, 1));
    }
}

void TestFocusRing::clickedButtonShowsNoStyleFrame_data()
{
    QTest::addColumn<QString>("kind");
    // the page's round picture buttons, a flat button drawn by a style
    // sheet, and a tool button
    QTest::newRow("picture button") << QStringLiteral("picture");
    QTest::newRow("style sheet button") << QStringLiteral("sheet");
    QTest::newRow("tool button") << QStringLiteral("tool");
}

// Once a Tab went through the window, the style drew its own focus frame
// round every button clicked afterwards, in the highlight colour, beside
// the program's ring.
void TestFocusRing::clickedButtonShowsNoStyleFrame()
{
    QFETCH(QString, kind);
    Page page(Qt::white);
    QAbstractButton *button = nullptr;
    if (kind == QLatin1String("tool")) {
        auto *tool = new QToolButton(&page);
        tool->setText(QStringLiteral("删除品牌"));
        button = tool;
    } else {
        auto *push = new QPushButton(&page);
        if (kind == QLatin1String("picture")) {
            push->setStyleSheet(QStringLiteral("border-image: url(:/images/next_new.png);"));
        } else {
            push->setText(QStringLiteral("删除品牌"));
            push->setStyleSheet(QStringLiteral("border: none; background: white; color: black;"));
        }
        button = push;
    }
    button->setFocusPolicy(Qt::StrongFocus);
    button->setGeometry(150, 150, 80, 50);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));

    // the keys went round the window once
    page.field->setFocus(Qt::MouseFocusReason);
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(page.first->hasFocus());
    QTRY_VERIFY(ringed(&page, inWindow(page.first)));

    const QRect around = inWindow(button).adjusted(-FocusMark::Margin, -FocusMark::Margin, FocusMark::Margin,
                                                   FocusMark::Margin);
    const QPoint away(5, page.height() - 5);
    click(&page, page.field);
    QTRY_VERIFY(page.field->hasFocus());
    QTest::mouseMove(page.windowHandle(), away);
    const QImage unfocused = page.grab(around).toImage();

    click(&page, button);
    QTRY_VERIFY(button->hasFocus());
    QTest::mouseMove(page.windowHandle(), away);
    QTRY_VERIFY(!FocusRing::instance()->markedWidget());
    const QImage clicked = page.grab(around).toImage();
    int framed = 0;
    for (int y = 0; y < clicked.height(); ++y) {
        for (int x = 0; x < clicked.width(); ++x)
            framed += clicked.pixel(x, y) != unfocused.pixel(x, y);
    }
    QVERIFY2(framed == 0, qPrintable(QStringLiteral("%1 pixels drawn round the clicked button").arg(framed)));

    // Tab still shows the program's ring
    press(&page, Qt::Key_Tab);
    QTRY_VERIFY(!button->hasFocus());
    QTRY_VERIFY(FocusRing::instance()->markedWidget() == QApplication::focusWidget());
    QTRY_VERIFY(ringed(&page, inWindow(QApplication::focusWidget())));
}

VOMIX_TEST_MAIN(TestFocusRing)
#include "tst_focusring.moc"
