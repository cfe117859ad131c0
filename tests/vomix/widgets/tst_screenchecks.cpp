/*
 * Runs the screen checks against small windows built here and compares the lists of sentences they
 * return, where an empty list means nothing was found. A typical test builds a window, spoils one
 * thing in it, waits until it is exposed (to be looked at) or active (to be given keys), and then
 * asks one check. Delegates, widgets and an event filter defined beside the tests supply the
 * spoiled cases, and data rows choose among them. FocusRing and WindowReturn act on the whole
 * program, so the tests that switch them on take them away again through a scope guard, whatever
 * way the test ends.
 */
#include "testmain.h"

#include "focusmark.h"
#include "focusring.h"
#include "screenchecks.h"
#include "titlebar.h"
#include "windowreturn.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QStyledItemDelegate>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QScopeGuard>

using namespace VomixTest::ScreenChecks;

namespace {

// A small page as the program builds them: a caption bar, a question, a
// button, a table and a picture, on a light background.
class Page : public QWidget
{
public:
    Page()
    {
        // Without its own white fill the page would show the style's window colour, and the
        // contrasts the tests expect on white would shift with the style.
        setAutoFillBackground(true);
        QPalette look = palette();
        look.setColor(QPalette::Window, Qt::white);
        setPalette(look);
        auto *layout = new QVBoxLayout(this);
        caption = new TitleBar(this);
        caption->setTitle(QStringLiteral("添加"));
        layout->addWidget(caption);
        question = new QLabel(QStringLiteral("退出前，确认保存？"), this);
        layout->addWidget(question);
        // Qt's Tab chain follows the order of creation, so the table made after the button is the
        // stop after it. The focus tests start on the button and count on that order.
        button = new QPushButton(QStringLiteral("确定"), this);
        layout->addWidget(button);
        model.setColumnCount(2);
        // The rows read 138000000, 138000001 and 138000002. Column 0 gets 160 pixels below to show
        // them whole, and narrowing it is how a test cuts them.
        for (int row = 0; row < 3; ++row)
            model.appendRow({ new QStandardItem(QStringLiteral("13800000%1").arg(row)),
                              new QStandardItem(QStringLiteral("杭州")) });
        table = new QTableView(this);
        table->setModel(&model);
        table->setColumnWidth(0, 160);
        layout->addWidget(table);
        picture = new QLabel(this);
        QImage square(60, 60, QImage::Format_RGB32);
        square.fill(Qt::darkGreen);
        picture->setPixmap(QPixmap::fromImage(square));
        // Scaled contents stretch the pixmap to whatever size the label has, without regard to its
        // shape. At 60x60 the square stays square; a test only has to change the label's size to
        // distort it.
        picture->setScaledContents(true);
        picture->setFixedSize(60, 60);
        layout->addWidget(picture);
        resize(480, 420);
    }

    TitleBar *caption;
    QLabel *question;
    QPushButton *button;
    // Held by value, while the table only points to it. Tests change its items directly to spoil
    // single cells.
    QStandardItemModel model;
    QTableView *table;
    QLabel *picture;
};

} // namespace

// The walk's checks: each passes the page as built and finds the fault in a
// spoiled copy of it, so that none can pass by seeing nothing.
class TestScreenChecks : public QObject
{
    Q_OBJECT

private slots:
    void contrastOfKnownColours();
    void pageAsBuiltPasses();
    // QTest runs a slot once for each row that the slot of the same name ending in _data has
    // added. The two names must be changed together, and so must a column's name and the QFETCH
    // that reads it.
    void textLikeItsBackgroundIsUnreadable_data();
    void textLikeItsBackgroundIsUnreadable();
    void cutTextsAreFound_data();
    void cutTextsAreFound();
    void stretchedPictureIsFound();
    void focusOutsideADialogIsFound();
    void focusAfterTabIsShown_data();
    void focusAfterTabIsShown();
    void everyTabStopIsShown_data();
    void everyTabStopIsShown();
    void dialogWithoutItsWindowIsRecorded();
    void keysCaughtByTabAreFound_data();
    void keysCaughtByTabAreFound();
    void textDrawnAnywhereIsMeasured_data();
    void textDrawnAnywhereIsMeasured();
    void pictureDrawnByADelegateKeepsItsShape_data();
    void pictureDrawnByADelegateKeepsItsShape();
    void leavingByKeyIsPressed_data();
    void leavingByKeyIsPressed();
    void faultFoundAfterTheLastCheckIsKept();
};

void TestScreenChecks::contrastOfKnownColours()
{
    // By the WCAG formula black on white is 21:1, the highest ratio there is, and a colour on
    // itself 1:1. Grey 118 on white gives about 4.54, just over the 4.5 asked for, and black on
    // (47, 79, 79) about 2.35, so both bounds are tested from close by. Rounding the first keeps a
    // tiny floating-point difference from failing it.
    QCOMPARE(qRound(contrast(Qt::black, Qt::white)), 21);
    QCOMPARE(contrast(Qt::white, Qt::white), 1.0);
    QVERIFY(contrast(QColor(118, 118, 118), Qt::white) > 4.5);
    QVERIFY(contrast(QColor(47, 79, 79), Qt::black) < 3.0); // black on dark slate
}

void TestScreenChecks::pageAsBuiltPasses()
{
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(unreadableTexts(&page), QStringList());
    QCOMPARE(cutTexts(&page), QStringList());
    QCOMPARE(misshapenPictures(&page), QStringList());
}

void TestScreenChecks::textLikeItsBackgroundIsUnreadable_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("spoiled");
    QTest::newRow("white on white") << "QLabel { color: white; }" << "question";
    QTest::newRow("black on dark slate") << "QPushButton { color: black; background: rgb(47,79,79); border: none; }"
                                         << "button";
}

void TestScreenChecks::textLikeItsBackgroundIsUnreadable()
{
    QFETCH(QString, sheet);
    QFETCH(QString, spoiled);
    Page page;
    page.setStyleSheet(sheet);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QStringList found = unreadableTexts(&page);
    const QString text = spoiled == "question" ? page.question->text() : page.button->text();
    // The sheet reaches all labels below the page, not just the question, so other findings may
    // stand beside it. The spoiled text itself must be reported exactly once.
    QVERIFY2(found.size() >= 1 && found.filter(text).size() == 1, qPrintable(found.join("; ")));
}

void TestScreenChecks::cutTextsAreFound_data()
{
    QTest::addColumn<QString>("spoil");
    // Only the beginning of the text is named, because the result is filtered for a substring. For
    // the cells, 13800000 matches any of the three rows.
    QTest::addColumn<QString>("named");
    QTest::newRow("caption too low") << "caption" << "添加";
    QTest::newRow("label too narrow") << "label" << "退出前";
    QTest::newRow("button too narrow") << "button" << "确定";
    QTest::newRow("cell cut, no tooltip") << "cell" << "13800000";
}

void TestScreenChecks::cutTextsAreFound()
{
    QFETCH(QString, spoil);
    QFETCH(QString, named);
    Page page;
    // The page is laid out whole first and spoiled afterwards, so what is found comes from the one
    // size changed below.
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    if (spoil == "caption") {
        page.caption->setFixedHeight(9);
    } else if (spoil == "label") {
        page.question->setFixedWidth(40);
    } else if (spoil == "button") {
        page.button->setFixedWidth(10);
    } else {
        page.table->setColumnWidth(0, 40);
    }
    // A new fixed size reaches the layout through a posted event, so the check is repeated until
    // the narrower widget is really in place.
    QTRY_VERIFY(cutTexts(&page).filter(named).size() >= 1);
    if (spoil == "cell") {
        // the whole text as the cell's tooltip is enough
        for (int row = 0; row < page.model.rowCount(); ++row)
            page.model.item(row, 0)->setToolTip(page.model.item(row, 0)->text());
        // The column is still 40 pixels wide here; only the tooltips have changed. All three rows
        // need one, since a single cell left without it would keep the list from being empty.
        QCOMPARE(cutTexts(&page), QStringList());
    }
}

void TestScreenChecks::stretchedPictureIsFound()
{
    Page page;
    // The 1:1 picture is now drawn at 4:1. The size is set before the page is shown, so the first
    // layout already has it.
    page.picture->setFixedSize(160, 40);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QCOMPARE(misshapenPictures(&page).size(), 1);
}

void TestScreenChecks::focusOutsideADialogIsFound()
{
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // Shown with show() and not made modal, so that the page behind can still be activated and
    // take the keys further down.
    QDialog dialog(&page);
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTRY_COMPARE(focusOutside(&dialog), QStringList());
    // The window has to be activated as well: setFocus in an inactive window only notes which
    // widget gets the keys once that window becomes active.
    page.activateWindow();
    page.button->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() == page.button);
    QCOMPARE(focusOutside(&dialog).size(), 1);
}

void TestScreenChecks::focusAfterTabIsShown_data()
{
    QTest::addColumn<bool>("ring");
    // With leaves set, the button instead of the page is handed over as the window to walk, so its
    // very first Tab ends outside.
    QTest::addColumn<bool>("leaves");
    QTest::addColumn<QString>("found");
    QTest::newRow("ringed") << true << false << QString();
    QTest::newRow("no ring") << false << false << "no ring on its left, right, top, bottom";
    // the button alone as the dialog: Tab goes on to the table outside it
    QTest::newRow("focus leaves") << true << true << "the focus left it (it is on QTableView)";
}

void TestScreenChecks::focusAfterTabIsShown()
{
    QFETCH(bool, ring);
    QFETCH(bool, leaves);
    QFETCH(QString, found);
    if (ring)
        FocusRing::install();
    // The guard runs on early returns too, since a failing QVERIFY leaves the function at once.
    // Being declared before the page, it takes the ring away only after the page is destroyed.
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.button->setFocus();
    QTRY_VERIFY(page.button->hasFocus());
    const QStringList faults = focusMarkMissing(leaves ? static_cast<QWidget *>(page.button) : &page, FocusMark::accent());
    // The check presses the keys itself and leaves the focus where they took it. Starting from the
    // button, that has to be the table, whether or not a ring was drawn.
    QCOMPARE(QApplication::focusWidget(), page.table);
    if (found.isEmpty()) {
        QCOMPARE(faults, QStringList());
    } else {
        // Asked first, because first() must not be called on an empty list.
        QVERIFY(!faults.isEmpty());
        QVERIFY2(faults.first().contains(found), qPrintable(faults.first()));
    }
}

namespace {

// Takes the ring away again as soon as its widget gets the focus: a stop a
// user reaches and cannot see.
class RingEater : public QObject
{
protected:
    // A filter sees the event before the widget does, and the base class returns false, so the
    // widget still receives its FocusIn and truly holds the keys. Only the mark is hidden. Both
    // pointers are tested because there may be no ring, or no mark yet.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && FocusRing::instance() && FocusRing::instance()->mark())
            FocusRing::instance()->mark()->hide();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestScreenChecks::everyTabStopIsShown_data()
{
    // An index into the walk that starts at the button: 0 to 3 are the entries of stops, 4 is the
    // button itself, reached last, and -1 spoils nothing. Index 2 is the field named phone, as the
    // table takes 0 and name takes 1.
    QTest::addColumn<int>("spoiled");
    QTest::addColumn<QString>("found");
    QTest::newRow("all ringed") << -1 << QString();
    // the stops from the button: the table, 姓名, 电话, 备注, then the button
    QTest::newRow("first stop") << 0 << "QTableView in QWidget page";
    QTest::newRow("third stop") << 2 << "QLineEdit phone in QWidget page";
    QTest::newRow("the stop it began at") << 4 << "QPushButton in QWidget page";
}

void TestScreenChecks::everyTabStopIsShown()
{
    QFETCH(int, spoiled);
    QFETCH(QString, found);
    FocusRing::install();
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    Page page;
    // Page has no Q_OBJECT, so its meta-object gives the class name QWidget. With this object name
    // the findings call it "QWidget page", which is what the data rows expect.
    page.setObjectName(QStringLiteral("page"));
    QWidget *stops[4] = { page.table };
    const char *names[] = { "name", "phone", "note" };
    // The fields are created after the page's own widgets and so join the end of the Tab chain, in
    // the order name, phone, note. stops is filled in that same order, which is what makes the
    // row's index meaningful.
    for (int i = 0; i < 3; ++i) {
        auto *field = new QLineEdit(&page);
        field->setObjectName(QLatin1String(names[i]));
        page.layout()->addWidget(field);
        stops[i + 1] = field;
    }
    RingEater eater;
    // For -1 no filter is installed, for 2 it goes on stops[2], and for 4 on the button. The
    // button already has the focus when the walk starts, so its lost ring can only be noticed if
    // the walk comes back to it.
    QWidget *eaten = spoiled < 0 ? nullptr : spoiled < 4 ? stops[spoiled] : page.button;
    if (eaten)
        eaten->installEventFilter(&eater);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.button->setFocus();
    QTRY_VERIFY(page.button->hasFocus());
    const QStringList faults = focusMarkMissing(&page, FocusMark::accent());
    // once round and back at the first stop
    QCOMPARE(QApplication::focusWidget(), page.table);
    if (found.isEmpty()) {
        QCOMPARE(faults, QStringList());
        return;
    }
    // Exactly one finding: hiding the ring at one stop must not make its neighbours look unmarked
    // as well.
    QVERIFY2(faults.size() == 1, qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY2(faults.first().contains(QStringLiteral("nothing shows that ") + found), qPrintable(faults.first()));
}

namespace {

// A table that keeps every Tab, as one moving cell by cell does.
class KeepingTable : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    // Returning true tells QWidget that the Tab has been dealt with, so it looks for no next
    // widget and the focus stays here. Without Q_OBJECT the class still reports itself as
    // QTableView, the name the finding is expected to use.
    bool focusNextPrevChild(bool) override { return true; }
};

// A field whose Tab goes back to an earlier one: the stops after it go
// round among themselves.
class LoopingField : public QLineEdit
{
public:
    LoopingField(QWidget *back, QWidget *parent)
        : QLineEdit(parent)
        , m_back(back)
    {
    }

protected:
    // Only the forward direction is bent; Backtab keeps the usual chain. Focus is given with
    // TabFocusReason so that it arrives as a real Tab would bring it, and true stops Qt from
    // moving it once more.
    bool focusNextPrevChild(bool next) override
    {
        if (!next)
            return QLineEdit::focusNextPrevChild(next);
        m_back->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    // Not owned. It has to outlive this field's last Tab; in the test it is a sibling on the same
    // page.
    QWidget *m_back;
};

} // namespace

void TestScreenChecks::keysCaughtByTabAreFound_data()
{
    QTest::addColumn<QString>("spoiled");
    QTest::addColumn<QString>("found");
    QTest::newRow("as built") << QString() << QString();
    QTest::newRow("table keeps Tab") << "table" << "Tab does not leave QTableView in QWidget page";
    // The keys go button, table, name, phone and then name, phone again without end. The walk must
    // notice that its first stop, the table, never returns, instead of pressing Tab for ever.
    QTest::newRow("round without its first stop") << "loop" << "never came back to QTableView in QWidget page";
}

void TestScreenChecks::keysCaughtByTabAreFound()
{
    QFETCH(QString, spoiled);
    QFETCH(QString, found);
    FocusRing::install();
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    Page page;
    page.setObjectName(QStringLiteral("page"));
    // a table that only shows rows, and two fields after it
    if (spoiled == QLatin1String("table")) {
        auto *table = new KeepingTable(&page);
        table->setModel(&page.model);
        // replaceWidget returns the old layout item, which now belongs to the caller, and does not
        // delete the old widget; hence the two deletes. page.table is then pointed at the new
        // table, as the lines below use it for either kind.
        delete page.layout()->replaceWidget(page.table, table);
        delete page.table;
        page.table = table;
    }
    // With the ring installed, Tab leaves a table whose cells cannot be edited but moves from cell
    // to cell in one that can. Read-only, the plain table must let the keys go, so the row "as
    // built" passes and only KeepingTable is blamed.
    page.table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *name = new QLineEdit(&page);
    page.layout()->addWidget(name);
    QLineEdit *phone = spoiled == QLatin1String("loop") ? new LoopingField(name, &page) : new QLineEdit(&page);
    page.layout()->addWidget(phone);
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.button->setFocus();
    QTRY_VERIFY(page.button->hasFocus());
    const QStringList faults = focusMarkMissing(&page, FocusMark::accent());
    if (found.isEmpty()) {
        QCOMPARE(faults, QStringList());
        return;
    }
    QVERIFY2(faults.size() == 1, qPrintable(faults.join(QStringLiteral("; "))));
    QVERIFY2(faults.first().contains(found), qPrintable(faults.first()));
}

void TestScreenChecks::dialogWithoutItsWindowIsRecorded()
{
    // Created before any window is shown, so that it is there to see each dialog below appear.
    WindowlessDialogs recorder;
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    {
        // A dialog with a parent is the accepted case. The block ends its life before the one
        // without a parent is shown.
        QDialog owned(&page);
        owned.show();
        QCOMPARE(recorder.take(), QStringList());
    }
    QDialog alone;
    alone.setWindowTitle(QStringLiteral("提示"));
    alone.show();
    const QStringList found = recorder.take();
    QCOMPARE(found.size(), 1);
    QVERIFY(found.first().contains(QStringLiteral("提示")));
    // Taking the list also empties it, so a dialog is reported once and not again at the next
    // check.
    QCOMPARE(recorder.take(), QStringList());
}

namespace {

// As light on white as 1.5:1; and a grey that reads on white.
const QColor Faint(210, 210, 210);
// About 6.9:1 on white, well above the 4.5:1 asked of small text.
const QColor Readable(90, 90, 90);

// Writes each cell's text itself in the pen it is given, as the card
// delegates of the program do.
class PenDelegate : public QStyledItemDelegate
{
public:
    PenDelegate(const QColor &pen, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_pen(pen)
    {
    }

    // The colour exists only in what is painted: neither the model nor the palette knows it. A
    // check that read those instead of the drawing would miss it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The view paints its cells with one shared painter, so the pen has to be put back or it
        // would carry over into what is drawn next.
        painter->save();
        painter->setPen(m_pen);
        painter->drawText(option.rect.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(Qt::DisplayRole).toString());
        painter->restore();
    }

private:
    QColor m_pen;
};

// A card as a paintEvent draws it: a dark picture and a date under it.
class PaintedCard : public QWidget
{
public:
    explicit PaintedCard(const QColor &pen, QWidget *parent)
        : QWidget(parent)
        , m_pen(pen)
    {
        setFixedSize(160, 120);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // The black covers the upper 90 of the 120 pixels and the date is written in the white 30
        // below. The text has to be measured against the white around it, not against the black
        // elsewhere in the same widget.
        painter.fillRect(QRect(0, 0, width(), 90), Qt::black);
        painter.setPen(m_pen);
        painter.drawText(QRect(0, 90, width(), 30), Qt::AlignCenter, QStringLiteral("2024-05-01"));
    }

private:
    QColor m_pen;
};

// A solid black square. Beside faint text it offers strong contrast of its own, which must not be
// taken for that of the button's words.
QIcon blackIcon()
{
    QPixmap mark(16, 16);
    mark.fill(Qt::black);
    return QIcon(mark);
}

} // namespace

void TestScreenChecks::textDrawnAnywhereIsMeasured_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QColor>("pen");
    QTest::addColumn<QString>("named");
    const QColor pens[] = { Readable, Faint };
    for (const QColor &pen : pens) {
        const bool faint = pen == Faint;
        const QString tag = faint ? QStringLiteral("1.5:1") : QStringLiteral("readable");
        // Gives the expected text for the faint pen and an empty string for the readable one, so
        // each of the five places is tried both ways, ten rows in all.
        const auto found = [faint](const char *text) { return faint ? QString::fromUtf8(text) : QString(); };
        QTest::newRow(qPrintable("cell by its delegate, " + tag)) << "delegate" << pen << found("row 1 column 1");
        QTest::newRow(qPrintable("cell by the model's colour, " + tag)) << "foreground" << pen << found("row 2 column 0");
        QTest::newRow(qPrintable("field switched off, " + tag)) << "field" << pen << found("QLineEdit \"13800000000\"");
        QTest::newRow(qPrintable("button beside a black icon, " + tag)) << "icon" << pen << found("QPushButton \"确定\"");
        QTest::newRow(qPrintable("card drawn by its paintEvent, " + tag)) << "card" << pen << found("2024-05-01");
    }
}

void TestScreenChecks::textDrawnAnywhereIsMeasured()
{
    QFETCH(QString, where);
    QFETCH(QColor, pen);
    QFETCH(QString, named);
    Page page;
    if (where == QLatin1String("delegate")) {
        // Setting a delegate does not hand over ownership, so the table is made its parent to
        // delete it. It draws the whole column, so with the faint pen several cells are found and
        // the row names just one of them.
        page.table->setItemDelegateForColumn(1, new PenDelegate(pen, page.table));
    } else if (where == QLatin1String("foreground")) {
        page.model.item(2, 0)->setForeground(pen);
    } else if (where == QLatin1String("field")) {
        auto *field = new QLineEdit(QStringLiteral("13800000000"), &page);
        QPalette look = field->palette();
        // A field switched off takes its colours from the Disabled group. The base is set with the
        // text because a style may grey it, and the ratio expected here is the one on white.
        look.setColor(QPalette::Disabled, QPalette::Text, pen);
        look.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
        field->setPalette(look);
        field->setEnabled(false);
        page.layout()->addWidget(field);
    } else if (where == QLatin1String("icon")) {
        page.button->setIcon(blackIcon());
        page.button->setStyleSheet(QStringLiteral("QPushButton { background: white; border: none; color: %1; }")
                                           .arg(pen.name()));
    } else {
        page.layout()->addWidget(new PaintedCard(pen, &page));
    }
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QStringList found = unreadableTexts(&page);
    if (named.isEmpty()) {
        QCOMPARE(found, QStringList());
        return;
    }
    // the cell, field or card spoiled, and at what it reads
    QVERIFY2(found.filter(named).size() == 1 && found.filter(QStringLiteral(" 1.5:1")).size() == found.size(),
             qPrintable(found.join(QStringLiteral("; "))));
}

namespace {

// Draws each cell's picture into the cell's box: stretched to the box,
// fitted into it, or cut to the box's shape about its middle.
class PictureDelegate : public QStyledItemDelegate
{
public:
    PictureDelegate(const QString &how, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_how(how)
    {
    }

    // Take a box of 156x96 and a picture of 60x120. Stretched, it fills 156x96 and loses its
    // shape. Fitted, it is scaled down to 48x96 and centred. Otherwise the box's shape is scaled
    // into the picture, giving a middle part of 60x36 that is drawn over the whole box: much is
    // cut away, but what shows keeps its proportions.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QPixmap picture = index.data(Qt::DecorationRole).value<QPixmap>();
        const QRect box = option.rect.adjusted(2, 2, -2, -2);
        if (m_how == QLatin1String("stretched")) {
            painter->drawPixmap(box, picture);
        } else if (m_how == QLatin1String("fitted")) {
            QRect fitted(QPoint(), picture.size().scaled(box.size(), Qt::KeepAspectRatio));
            fitted.moveCenter(box.center());
            painter->drawPixmap(fitted, picture);
        } else {
            QRect middle(QPoint(), box.size().scaled(picture.size(), Qt::KeepAspectRatio));
            middle.moveCenter(picture.rect().center());
            painter->drawPixmap(box, picture, middle);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override { return QSize(160, 100); }

private:
    QString m_how;
};

} // namespace

void TestScreenChecks::pictureDrawnByADelegateKeepsItsShape_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("found");
    // One picture is narrower in shape than the cells and the other wider, so stretching distorts
    // them in opposite directions and neither fits by chance.
    for (const QSize &picture : { QSize(60, 120), QSize(240, 90) }) {
        const QString shape = picture.width() < picture.height() ? QStringLiteral("portrait") : QStringLiteral("landscape");
        QTest::newRow(qPrintable("stretched " + shape)) << "stretched" << picture << true;
        QTest::newRow(qPrintable("fitted " + shape)) << "fitted" << picture << false;
        QTest::newRow(qPrintable("cut about its middle " + shape)) << "cropped" << picture << false;
    }
}

void TestScreenChecks::pictureDrawnByADelegateKeepsItsShape()
{
    QFETCH(QString, how);
    QFETCH(QSize, picture);
    QFETCH(bool, found);
    QWidget page;
    auto *layout = new QVBoxLayout(&page);
    QStandardItemModel model;
    QPixmap pixmap(picture);
    pixmap.fill(Qt::darkGreen);
    for (int row = 0; row < 2; ++row) {
        auto *item = new QStandardItem;
        item->setData(pixmap, Qt::DecorationRole);
        model.appendRow(item);
    }
    auto *list = new QListView(&page);
    list->setObjectName(QStringLiteral("covers"));
    list->setModel(&model);
    list->setItemDelegate(new PictureDelegate(how, list));
    layout->addWidget(list);
    // High enough for both cells, each 100 pixels by the delegate's size hint, to be in sight
    // without scrolling.
    page.resize(240, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    const QStringList faults = misshapenPictures(&page);
    if (!found) {
        QCOMPARE(faults, QStringList());
        return;
    }
    // each of the two cells
    const QString drawn = QStringLiteral("draws a %1x%2 picture").arg(picture.width()).arg(picture.height());
    QVERIFY2(faults.size() == 2 && faults.filter(QStringLiteral("QListView covers \"\" row 1 column 0")).size() == 1
                     && faults.filter(drawn).size() == 2,
             qPrintable(faults.join(QStringLiteral("; "))));
}

namespace {

// A dialog with 取消 as the program builds them, which may be spoiled to
// keep Escape, or to take the window it lay over away with it.
class BackDialog : public QDialog
{
public:
    BackDialog(const QString &spoil, QWidget *parent)
        : QDialog(parent)
        , m_spoil(spoil)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        layout->addWidget(buttons);
    }

    // QDialog calls this for Escape and the button box for 取消, so one override spoils both ways
    // out. Return does not pass here: it presses the default button, which leads to accept().
    void reject() override
    {
        if (m_spoil == QLatin1String("ignores Escape"))
            return;
        // The dialog is closed first, so that the only thing wrong afterwards is the missing
        // window. With WA_DeleteOnClose the deletion is deferred to the event loop, so the members
        // and the parent can still be used below.
        QDialog::reject();
        if (m_spoil == QLatin1String("takes its window along"))
            parentWidget()->hide();
    }

private:
    QString m_spoil;
};

// A panel laid over its page that leaves on Escape unless spoiled, and
// hands the keys to `giveBack` as it goes where one is named.
class BackPanel : public QWidget
{
public:
    BackPanel(bool leaves, QWidget *giveBack, QWidget *parent)
        : QWidget(parent)
        , m_leaves(leaves)
        , m_giveBack(giveBack)
    {
        setFocusPolicy(Qt::StrongFocus);
        setAutoFillBackground(true);
        new QLineEdit(this);
    }

protected:
    // The keys are pressed in the line edit, which ignores Escape, so the event travels up to this
    // panel. When spoiled, the panel passes it on to QWidget, which ignores it too, and stays.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_leaves && event->key() == Qt::Key_Escape) {
            // Must come before hide(): hiding a widget that holds the focus makes Qt pass it along
            // the Tab chain, to a widget nobody chose. With no widget named, that is just what
            // happens.
            if (m_giveBack)
                m_giveBack->setFocus(Qt::OtherFocusReason);
            hide();
        } else
            QWidget::keyPressEvent(event);
    }

private:
    bool m_leaves;
    QWidget *m_giveBack;
};

} // namespace

void TestScreenChecks::leavingByKeyIsPressed_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("spoil");
    // The keys are cast to int in the rows because the type put into a column must match the
    // column's type exactly.
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("found");
    QTest::newRow("dialog left by Escape") << "dialog" << QString() << int(Qt::Key_Escape) << QString();
    QTest::newRow("dialog answered by Return") << "dialog" << QString() << int(Qt::Key_Return) << QString();
    QTest::newRow("dialog keeps Escape") << "dialog" << "ignores Escape" << int(Qt::Key_Escape) << "stays after Escape";
    QTest::newRow("dialog takes its window along")
            << "dialog" << "takes its window along" << int(Qt::Key_Escape) << "what lay under it";
    QTest::newRow("panel left by Escape") << "panel" << QString() << int(Qt::Key_Escape) << QString();
    QTest::newRow("panel keeps Escape") << "panel" << "ignores Escape" << int(Qt::Key_Escape) << "stays after Escape";
    // laid over the table: the keys go back to it, not to where Qt's chain
    // happens to take them
    QTest::newRow("panel over the table hands it the keys") << "panel over the table" << QString()
                                                            << int(Qt::Key_Escape) << QString();
    QTest::newRow("panel over the table drops the keys")
            << "panel over the table" << "drops the keys" << int(Qt::Key_Escape)
            << "the keys do not come back to QTableView";
}

void TestScreenChecks::leavingByKeyIsPressed()
{
    QFETCH(QString, shown);
    QFETCH(QString, spoil);
    QFETCH(int, key);
    QFETCH(QString, found);
    // a dialog window hands the keys back to its window, as the program
    // switches it on
    WindowReturn::install();
    const auto off = qScopeGuard([] { WindowReturn::uninstall(); });
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // A guarded pointer, because the dialog deletes itself once closed. It then reads null, which
    // the end of the test counts as having left.
    QPointer<QWidget> over;
    if (shown == QLatin1String("dialog")) {
        auto *dialog = new BackDialog(spoil, &page);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        over = dialog;
    } else {
        const bool overTable = shown == QLatin1String("panel over the table");
        // Only the unspoiled panel over the table is given a widget to hand the keys to. In the
        // row "drops the keys" it stays null and Qt's chain decides.
        QWidget *giveBack = overTable && spoil.isEmpty() ? page.table : nullptr;
        auto *panel = new BackPanel(spoil != QLatin1String("ignores Escape"), giveBack, &page);
        panel->setGeometry(overTable ? page.table->geometry() : QRect(20, 20, 200, 120));
        panel->show();
        over = panel;
    }
    over->findChild<QLineEdit *>()->setFocus();
    QTRY_VERIFY(over->isAncestorOf(QApplication::focusWidget()));
    // What lay beneath: the table for the panel that covers it, otherwise the page.
    QWidget *under = shown == QLatin1String("panel over the table") ? static_cast<QWidget *>(page.table) : &page;
    const QStringList faults = leftByKey(over, under, key);
    if (found.isEmpty()) {
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
        QVERIFY(!over || !over->isVisible());
        return;
    }
    QVERIFY2(faults.size() == 1 && faults.first().contains(found), qPrintable(faults.join(QStringLiteral("; "))));
    // A dialog or panel that kept Escape is still there and is removed before the page goes. If
    // the dialog has already deleted itself the pointer is null and this does nothing.
    delete over;
}

void TestScreenChecks::faultFoundAfterTheLastCheckIsKept()
{
    StepFaults faults;
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // found at a step without a check of its own: named there, not at the
    // step whose check reads it
    faults.setStep(QStringLiteral("扣门洞"));
    // Added while the first step is current, and no take() follows before the step changes. The
    // finding must carry the step at which it was made.
    faults.add({ QStringLiteral("QMessageBox: 确定 stands out 1.2:1") });
    QDialog alone;
    alone.setWindowTitle(QStringLiteral("提示"));
    alone.show();
    // The step moves on before anything is read. Both findings below must still begin with the
    // earlier step, in the order they arose: the added one, then the dialog shown without a
    // parent.
    faults.setStep(QStringLiteral("dealers"));
    QStringList found = faults.take();
    QCOMPARE(found.size(), 2);
    QVERIFY2(found.at(0).startsWith(QStringLiteral("扣门洞: QMessageBox")), qPrintable(found.at(0)));
    QVERIFY2(found.at(1).startsWith(QStringLiteral("扣门洞: QDialog \"提示\"")), qPrintable(found.at(1)));
    // Hidden so that only the next dialog can account for what is found from here on.
    alone.hide();
    // after the last check: still there for the end of the test to read
    QDialog late;
    late.setWindowTitle(QStringLiteral("更新"));
    late.show();
    // No step was set in between, so this dialog belongs to "dealers" although that step's
    // findings had already been taken. The last take() then shows that nothing is handed out
    // twice.
    found = faults.take();
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().startsWith(QStringLiteral("dealers: QDialog \"更新\"")), qPrintable(found.first()));
    QCOMPARE(faults.take(), QStringList());
}

VOMIX_TEST_MAIN(TestScreenChecks)
#include "tst_screenchecks.moc"
