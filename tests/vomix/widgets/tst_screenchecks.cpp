#include "testmain.h"

#include "focusmark.h"
#include "focusring.h"
#include "screenchecks.h"
#include "titlebar.h"

#include <QDialog>
#include <QLabel>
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
        button = new QPushButton(QStringLiteral("确定"), this);
        layout->addWidget(button);
        model.setColumnCount(2);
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
        picture->setScaledContents(true);
        picture->setFixedSize(60, 60);
        layout->addWidget(picture);
        resize(480, 420);
    }

    TitleBar *caption;
    QLabel *question;
    QPushButton *button;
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
};

void TestScreenChecks::contrastOfKnownColours()
{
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
    QVERIFY2(found.size() >= 1 && found.filter(text).size() == 1, qPrintable(found.join("; ")));
}

void TestScreenChecks::cutTextsAreFound_data()
{
    QTest::addColumn<QString>("spoil");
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
    QTRY_VERIFY(cutTexts(&page).filter(named).size() >= 1);
    if (spoil == "cell") {
        // the whole text as the cell's tooltip is enough
        for (int row = 0; row < page.model.rowCount(); ++row)
            page.model.item(row, 0)->setToolTip(page.model.item(row, 0)->text());
        QCOMPARE(cutTexts(&page), QStringList());
    }
}

void TestScreenChecks::stretchedPictureIsFound()
{
    Page page;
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
    QDialog dialog(&page);
    auto *field = new QLineEdit(&dialog);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    field->setFocus();
    QTRY_COMPARE(focusOutside(&dialog), QStringList());
    page.activateWindow();
    page.button->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() == page.button);
    QCOMPARE(focusOutside(&dialog).size(), 1);
}

void TestScreenChecks::focusAfterTabIsShown_data()
{
    QTest::addColumn<bool>("ring");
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
    const auto off = qScopeGuard([] { FocusRing::uninstall(); });
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    page.button->setFocus();
    QTRY_VERIFY(page.button->hasFocus());
    const QStringList faults = focusMarkMissing(leaves ? static_cast<QWidget *>(page.button) : &page, FocusMark::accent());
    QCOMPARE(QApplication::focusWidget(), page.table);
    if (found.isEmpty()) {
        QCOMPARE(faults, QStringList());
    } else {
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
    page.setObjectName(QStringLiteral("page"));
    QWidget *stops[4] = { page.table };
    const char *names[] = { "name", "phone", "note" };
    for (int i = 0; i < 3; ++i) {
        auto *field = new QLineEdit(&page);
        field->setObjectName(QLatin1String(names[i]));
        page.layout()->addWidget(field);
        stops[i + 1] = field;
    }
    RingEater eater;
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
    bool focusNextPrevChild(bool next) override
    {
        if (!next)
            return QLineEdit::focusNextPrevChild(next);
        m_back->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    QWidget *m_back;
};

} // namespace

void TestScreenChecks::keysCaughtByTabAreFound_data()
{
    QTest::addColumn<QString>("spoiled");
    QTest::addColumn<QString>("found");
    QTest::newRow("as built") << QString() << QString();
    QTest::newRow("table keeps Tab") << "table" << "Tab does not leave QTableView in QWidget page";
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
        delete page.layout()->replaceWidget(page.table, table);
        delete page.table;
        page.table = table;
    }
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
    WindowlessDialogs recorder;
    Page page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    {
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
    QCOMPARE(recorder.take(), QStringList());
}

VOMIX_TEST_MAIN(TestScreenChecks)
#include "tst_screenchecks.moc"
