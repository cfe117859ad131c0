/*
 * Drives the sale order editor as a user would, with clicks and keys, and checks both what it
 * shows and what the fake service receives. A test loads a record with loadOrder(), changes it,
 * and reads the sent body back through save(), so most checks cover the whole way from the record
 * to the request. Cases shared with other editors come from EditCases, bound to this editor in
 * cases(). Picture tests also wait for the editor's picture thread, and deletions go through
 * pressDelete() with a ConfirmAnswerer alive to answer the question.
 */
#include "testmain.h"

#include "confirmanswerer.h"
#include "consumerorderfixture.h"
#include "ordercellamountwgt.h"
#include "ordercellpricewgt.h"
#include "ordercellremarkwgt.h"
#include "ordercellrulewgt.h"
#include "ordersaleoperationdelegate.h"
#include "ordersaleoperationtableview.h"
#include "ordersaleoperationwgt.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTextEdit>

using namespace ConsumerOrderFixture;
using VomixTest::ConfirmAnswerer;

namespace {

// Numbers are texts here, the amount included, because a test compares the lines sent with the
// lines loaded and a number in place of a text would make the maps differ.
QVariantMap line(int amount, const QString &vipPrice, const QString &otherPrice, const QString &file = QString(),
                 const QString &id = QString())
{
    QVariantMap map{{"file_url", file},          {"name", "木门"},           {"rules", "2000*800"},
                    {"location", "客厅"},        {"original_price", "120"},  {"unit", 1},
                    {"vip_price", vipPrice},     {"other_price", otherPrice}, {"amount", QString::number(amount)},
                    {"ps", ""}};
    // Without an id the key is left out altogether, not sent as an empty text, so that the
    // comparison of whole maps stays exact.
    if (!id.isEmpty())
        map.insert("id", id);
    return map;
}

// The measuring time has a clock part by default, which lets the tests see that only the date is
// sent back.
QVariantMap order(const QVariantList &lines, const QString &preMeasure = "2016-06-01 10:00:00",
                  const QString &name = "王先生")
{
    return QVariantMap{{"id", "41"},          {"name", name},          {"phone", "13800000000"},
                       {"address", "长街1号"}, {"create_time", "2016-05-20 09:30:00"},
                       {"pre_measure_time", preMeasure}, {"down_payment", "100"}, {"ps", "急"},
                       {"measure_state", 0},  {"custom_orders", lines}};
}

// Three pieces in two lines: 2 × 100 + 30 = 230 and 1 × 50.5 + 0 = 50.5, together 280.5. The
// totals expected below rest on these numbers.
const QVariantList twoLines{line(2, "100", "30"), line(1, "50.5", "0")};

} // namespace

// The sale order editor: fields, lines and their edits, pictures, saving and
// arranging measuring.
class TestOrderSaleOperationWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_service = startService(this); }

    // The default reply is set after the reset and before the page exists, so a command without a
    // reply of its own succeeds. Tests of failures replace it for their command.
    void init()
    {
        resetService(m_service);
        m_service->setDefaultReply(FakeMakerService::text("yes"));
        m_editor = new OrderSaleOperationWgt;
        QVERIFY(showPage(m_editor));
    }

    void cleanup()
    {
        closePage(m_editor, m_service);
        m_editor = nullptr;
    }

    // A plain save sends the date without its time and leaves measure_time empty; the stamp
    // belongs to arranging. The record's id travels as "gid", and untouched lines come back
    // exactly as they were loaded.
    void measuringDateIsSentAsShown()
    {
        m_editor->loadOrder(order(twoLines));
        auto *date = m_editor->findChild<QDateEdit *>("measureDateEdit");
        QCOMPARE(date->text(), QString("2016-06-01"));
        QVariantMap sent = save();
        QCOMPARE(sent.value("pre_measure_time").toString(), QString("2016-06-01"));
        QCOMPARE(sent.value("measure_time").toString(), QString(""));
        QCOMPARE(sent.value("gid").toString(), QString("41"));
        QCOMPARE(sent.value("name").toString(), QString("王先生"));
        QCOMPARE(sent.value("down_payment").toString(), QString("100"));
        QCOMPARE(sent.value("ps").toString(), QString("急"));
        QCOMPARE(sent.value("custom_orders").toList(), twoLines);
    }

    void anUnsetDateShowsNoneAndSendsNone_data()
    {
        QTest::addColumn<QString>("preMeasure");
        QTest::newRow("zero date and time") << "0000-00-00 00:00:00";
        QTest::newRow("zero date") << "0000-00-00";
        QTest::newRow("empty") << "";
    }

    // Loads a dated order first so that there is a date to clear, then one without a date. A field
    // that merely ignored the unset value would keep 2016-06-01 and send it with the wrong
    // customer.
    void anUnsetDateShowsNoneAndSendsNone()
    {
        QFETCH(QString, preMeasure);
        auto *date = m_editor->findChild<QDateEdit *>("measureDateEdit");
        // a fresh page shows no date either
        QCOMPARE(date->text().trimmed(), QString());
        m_editor->loadOrder(order(twoLines));
        QCOMPARE(date->text(), QString("2016-06-01"));

        // the date of the order before must not stay, nor go out with this one
        m_editor->loadOrder(order(twoLines, preMeasure, "李先生"));
        QCOMPARE(date->text().trimmed(), QString());
        const QVariantMap sent = save();
        QCOMPARE(sent.value("name").toString(), QString("李先生"));
        // value() gives an empty text for a missing key too, so only this check shows that the
        // empty date was really sent.
        QVERIFY(sent.contains("pre_measure_time"));
        QCOMPARE(sent.value("pre_measure_time").toString(), QString());

        // the calendar of the empty field opens on this month, and a day picked there goes out
        m_editor->setClock([] { return QDateTime(QDate(2016, 7, 20), QTime(9, 0)); });
        // Six pixels from the right edge lies the drop-down button; a click in the middle of the
        // field would not open the calendar.
        QTest::mouseClick(date, Qt::LeftButton, Qt::NoModifier, QPoint(date->width() - 6, date->height() / 2));
        QCalendarWidget *calendar = date->calendarWidget();
        QTRY_VERIFY(calendar->isVisible());
        QCOMPARE(calendar->yearShown(), 2016);
        QCOMPARE(calendar->monthShown(), 7);
        // This is the object name Qt gives the day grid inside QCalendarWidget; there is no public
        // accessor for it.
        auto *days = calendar->findChild<QTableView *>("qt_calendar_calendarview");
        QVERIFY(days);
        QModelIndex third;
        // Row 0 holds the names of the weekdays. Searching from the top finds the 3rd of the month
        // shown, because the days before it from the previous month are late ones, and the 3rd of
        // the next month comes further down.
        for (int row = 1; row < days->model()->rowCount() && !third.isValid(); ++row)
            for (int column = 0; column < days->model()->columnCount() && !third.isValid(); ++column)
                if (days->model()->index(row, column).data().toString() == "3")
                    third = days->model()->index(row, column);
        QVERIFY(third.isValid());
        QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier, days->visualRect(third).center());
        // The popup closes once the day is taken, so the field is read only after that.
        QTRY_VERIFY(!calendar->isVisible());
        QCOMPARE(date->text(), QString("2016-07-03"));
        QCOMPARE(save().value("pre_measure_time").toString(), QString("2016-07-03"));
    }

    // The clock is fixed at a time with a single-digit minute, so the stamp also shows its
    // padding: 14:05:37. The planned date goes out beside it, still without a time.
    void arrangingStampsTheTime()
    {
        m_editor->setClock([] { return QDateTime(QDate(2016, 6, 1), QTime(14, 5, 37)); });
        m_editor->loadOrder(order(twoLines));
        QSignalSpy arranged(m_editor, &OrderSaleOperationWgt::btnSaleArrangeMeasureClicked);
        m_service->onCommand("arrange_measure", FakeMakerService::text("yes"));
        QTest::mouseClick(m_editor->findChild<QPushButton *>("btnMeasure"), Qt::LeftButton);
        // The signal comes after the reply, so the request is certain to have arrived when it is
        // read below.
        QVERIFY(arranged.wait());
        const FakeMakerService::Request request = m_service->lastRequest("arrange_measure");
        QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s52"));
        QCOMPARE(dataOf(request).value("measure_time").toString(), QString("2016-06-01 14:05:37"));
        QCOMPARE(dataOf(request).value("pre_measure_time").toString(), QString("2016-06-01"));
    }

    void failedRepliesAreNoSuccess_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("told");
        // Each call adds the failing replies for one button, together with the start of the
        // message the user is told.
        addFailureRows("save", "btnSave", "update_consumer_order", "保存失败：");
        addFailureRows("arrange", "btnMeasure", "arrange_measure", "安排测量失败：");
    }

    // Only "yes" is a save: the page neither says "保存成功!" nor refreshes
    // or moves on to measuring.
    void failedRepliesAreNoSuccess()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        QFETCH(QString, failure);
        QFETCH(QString, told);
        // Both signals are watched whichever button is pressed: a failed save must not move on to
        // measuring, nor a failed arranging report a save.
        QSignalSpy saved(m_editor, &OrderSaleOperationWgt::btnSaleSaveClicked);
        QSignalSpy arranged(m_editor, &OrderSaleOperationWgt::btnSaleArrangeMeasureClicked);
        cases().failedReplyIsNoSuccess(order(twoLines), button, command, failure, told, {&saved, &arranged});
    }

    void secondPressWhileHeldSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::newRow("save") << "btnSave" << "update_consumer_order";
        QTest::newRow("arrange") << "btnMeasure" << "arrange_measure";
    }

    void secondPressWhileHeldSendsNothing()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        // The spy has to watch the signal that belongs to the command under test; the other one
        // would not come.
        QSignalSpy done(m_editor, command == "arrange_measure" ? &OrderSaleOperationWgt::btnSaleArrangeMeasureClicked
                                                               : &OrderSaleOperationWgt::btnSaleSaveClicked);
        cases().secondPressWhileHeldSendsNothing(order(twoLines), button, command, done);
    }

    void saveReplyShowsTheToastEachTime()
    {
        QSignalSpy saved(m_editor, &OrderSaleOperationWgt::btnSaleSaveClicked);
        cases().saveShowsTheToastEachTime(order(twoLines), "btnSave", saved, "保存成功!");
    }

    void missingCustomerWarnsAndSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("save") << "btnSave";
        QTest::newRow("arrange") << "btnMeasure";
    }

    void missingCustomerWarnsAndSendsNothing()
    {
        QFETCH(QString, button);
        // A name of blanks only counts as missing, just as an empty one would.
        cases().missingCustomerWarnsAndSendsNothing(order(twoLines, "2016-06-01", "   "), button);
    }

    void depositIsReadAsAnAmount_data()
    {
        addDepositRows();
    }

    // The deposit of a save and of an arranged measuring alike.
    void depositIsReadAsAnAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(bool, refused);
        // Both buttons are tried with the same typed text, and the order is handed over again for
        // the second one, so nothing typed for the save is left to explain the result.
        cases().depositIsReadAsAnAmount(order(twoLines), "btnSave", "update_consumer_order", typed, sent, refused);
        cases().depositIsReadAsAnAmount(order(twoLines), "btnMeasure", "arrange_measure", typed, sent, refused);
    }

    void storedDepositShowsItsAmount_data()
    {
        addStoredDepositRows();
    }

    void storedDepositShowsItsAmount()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        cases().storedDepositShowsItsAmount(order(twoLines), stored, shown);
    }

    // The count adds up the amounts and not the rows, so two lines show 3. Taking away the second
    // line leaves 2 pieces and 280.5 - 50.5 = 230.
    void totalsFollowLinesAndRemoval()
    {
        m_editor->loadOrder(order(twoLines));
        auto *count = m_editor->findChild<QLabel *>("labelCount");
        auto *total = m_editor->findChild<QLabel *>("labelTotalPrice");
        QCOMPARE(count->text(), QString("3"));
        QCOMPARE(total->text(), QString("280.5"));

        // "no" keeps the line
        {
            // The block ends this answerer before the one that says yes is made, so that two of
            // them never wait for the same question.
            ConfirmAnswerer no(false);
            pressDelete(1);
            QTRY_COMPARE(no.questions, QStringList{"提示|确定要删除这个订单吗?"});
        }
        QCOMPARE(m_editor->table()->model()->rowCount(), 2);

        ConfirmAnswerer yes(true);
        pressDelete(1);
        QTRY_COMPARE(m_editor->table()->model()->rowCount(), 1);
        QCOMPARE(total->text(), QString("230"));
        QCOMPARE(count->text(), QString("2"));
        // The removed line must also be gone from what is sent, not just from the view.
        QCOMPARE(save().value("custom_orders").toList(), QVariantList{twoLines.at(0)});
    }

    // Edits four cells of the line that moved up after a deletion. An editor that remembered its
    // old row number would write to a row that no longer exists. The new total is 4 × 60 + 5 =
    // 245.
    void cellEditsReachTheSavedLines()
    {
        m_editor->loadOrder(order(twoLines));
        OrderSaleOperationTableView *table = m_editor->table();
        // Looks the editor up at the moment of the call, since a deletion changes which widget
        // stands in a row.
        const auto cell = [table](int row, int column) { return table->indexWidget(table->model()->index(row, column)); };

        // removing the first line first: the editors of the second must still write to it
        ConfirmAnswerer yes(true);
        pressDelete(0);
        QTRY_COMPARE(table->model()->rowCount(), 1);

        auto *amount = qobject_cast<OrderCellAmountWgt *>(cell(0, OrderSaleOperationTableView::AmountColumn));
        QVERIFY(amount);
        // With the old text selected, typing replaces it; otherwise the digit would be added to
        // the 1 already there.
        amount->amountLine()->selectAll();
        QTest::keyClicks(amount->amountLine(), "4");
        auto *price = qobject_cast<OrderCellPriceWgt *>(cell(0, OrderSaleOperationTableView::PriceColumn));
        QVERIFY(price);
        price->vipPriceLine()->selectAll();
        QTest::keyClicks(price->vipPriceLine(), "60");
        price->otherPriceLine()->selectAll();
        QTest::keyClicks(price->otherPriceLine(), "5");
        auto *rule = qobject_cast<OrderCellRuleWgt *>(cell(0, OrderSaleOperationTableView::RuleColumn));
        QVERIFY(rule);
        // A combo box has a line edit only while it is editable; before this call lineEdit() gives
        // null.
        rule->positionBox()->setEditable(true);
        rule->positionBox()->lineEdit()->selectAll();
        typeText(rule->positionBox()->lineEdit(), "卧室");
        auto *remark = qobject_cast<OrderCellRemarkWgt *>(cell(0, OrderSaleOperationTableView::RemarkColumn));
        QVERIFY(remark);
        remark->remarkEdit()->setFocus();
        typeText(remark->remarkEdit(), "加急");

        QCOMPARE(m_editor->findChild<QLabel *>("labelCount")->text(), QString("4"));
        QCOMPARE(m_editor->findChild<QLabel *>("labelTotalPrice")->text(), QString("245"));
        const QVariantList lines = save().value("custom_orders").toList();
        QCOMPARE(lines.size(), 1);
        const QVariantMap saved = lines.first().toMap();
        // Read as a number, so the check holds whether the edited amount is kept as a number or as
        // a text.
        QCOMPARE(saved.value("amount").toInt(), 4);
        QCOMPARE(saved.value("vip_price").toString(), QString("60"));
        QCOMPARE(saved.value("other_price").toString(), QString("5"));
        QCOMPARE(saved.value("location").toString(), QString("卧室"));
        QCOMPARE(saved.value("ps").toString(), QString("加急"));
    }

    // Twelve lines share six colours, so neighbouring rows always differ and a picture that lands
    // one row off is seen. The roles are checked for all rows, the painted pixels for three of
    // them.
    void picturesLandInTheirRows()
    {
        const QList<QColor> colours{Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        QVariantList lines;
        for (int row = 0; row < 12; ++row) {
            const QString path = QString("pic/line%1.png").arg(row);
            m_service->onPath("/vomix/" + path,
                              FakeMakerService::text(VomixTest::encodedPicture(40, 200, colours.at(row % 6))));
            lines << line(1, "10", "0", path, QString::number(500 + row));
        }
        OrderThreadHelper *thread = m_editor->pictureThread();
        // The spy is in place before the order is loaded, as the thread may finish before a later
        // one could listen.
        QSignalSpy finished(thread, &QThread::finished);
        m_editor->loadOrder(order(lines));
        QVERIFY(finished.wait(20000));
        // Lets events already queued for the page by the end of the thread be handled before the
        // rows are read.
        QCoreApplication::processEvents();

        OrderSaleOperationTableView *table = m_editor->table();
        QCOMPARE(table->model()->rowCount(), 12);
        for (int row = 0; row < 12; ++row) {
            const QModelIndex product = table->model()->index(row, 0);
            // This role holds the path of the cached picture and the next one the product's name;
            // both belong to the product column.
            QCOMPARE(product.data(Qt::UserRole + 2).toString(),
                     PhotoManager::cachePathForUrl(QString("pic/line%1.png").arg(row)));
            QCOMPARE(product.data(Qt::UserRole + 3).toString(), QString("木门"));
        }
        // each product cell shows its own picture, cut to 90 pixels high
        for (int row : {0, 1, 5}) {
            const QModelIndex product = table->model()->index(row, 0);
            // Only what is in view can be grabbed, and the cell's rectangle is valid for the
            // current scroll position, so the scrolling comes first.
            table->scrollTo(product);
            const QRect cell = table->visualRect(product);
            const QImage shown = table->viewport()->grab().toImage();
            // The grabbed image counts device pixels while the cell's rectangle counts logical
            // ones, so the points below are multiplied by this ratio.
            const int dpr = int(table->viewport()->devicePixelRatioF());
            // Four pixels into the picture and halfway down, clear of its edges, where scaling
            // could mix colours.
            const QPoint inside = (cell.topLeft() + QPoint(OrderSaleOperationDelegate::PictureLeft + 4,
                                                           cell.height() / 2)) * dpr;
            QCOMPARE(QColor(shown.pixel(inside)), colours.at(row % 6));
            // the 200-pixel picture is 18 wide once cut to 90 high
            const QPoint past = (cell.topLeft() + QPoint(OrderSaleOperationDelegate::PictureLeft + 25,
                                                         cell.height() / 2)) * dpr;
            // 40 × 90 / 200 = 18, so 25 pixels in is past the scaled picture. Drawn at its full
            // width of 40, the picture would still show its colour here.
            QVERIFY(QColor(shown.pixel(past)) != colours.at(row % 6));
        }

    }

    void picturesOfAnEarlierOrderStayWithIt()
    {
        // The lines of both orders have the same ids, 500 to 502, and differ in the prefix of
        // their picture paths, so a late picture cannot be placed by its line id alone.
        cases().picturesOfAnEarlierOrderStayWithIt([](int id, const QString &prefix) {
            QVariantList lines;
            for (int row = 0; row < 3; ++row)
                lines << line(1, "10", "0", QString("pic/%1%2.png").arg(prefix).arg(row), QString::number(500 + row));
            QVariantMap made = order(lines, "2016-06-01 10:00:00", id == 41 ? "王先生" : "李先生");
            made.insert("id", QString::number(id));
            return made;
        });
    }

    // Holds back the picture of the third line until the first line is deleted. That line then
    // stands in row 1, and a picture filed under its old row 2 would land on the line after it.
    void aPictureAfterADeletionFindsItsLine()
    {
        QVariantList lines;
        for (int row = 0; row < 4; ++row)
            lines << line(1, "10", "0", QString("pic/d%1.png").arg(row), QString::number(700 + row));
        FakeMakerService::Reply held = FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::red));
        held.held = true;
        m_service->onPath("/vomix/pic/d2", held);
        OrderThreadHelper *thread = m_editor->pictureThread();
        QSignalSpy finished(thread, &QThread::finished);
        m_editor->loadOrder(order(lines));
        // Deleting starts only once the request is held, which makes sure the picture is under way
        // with the old rows.
        QVERIFY(m_service->waitForHeld(1));

        // the third picture comes after the first line has gone
        ConfirmAnswerer yes(true);
        pressDelete(0);
        QTRY_COMPARE(m_editor->table()->model()->rowCount(), 3);
        QVERIFY(m_service->releaseAt(0));
        QVERIFY(finished.wait(20000));
        QAbstractItemModel *model = m_editor->table()->model();
        // Every row has moved up by one, so row 0 now expects d1 and row 2 expects d3.
        for (int row = 0; row < 3; ++row)
            QTRY_COMPARE(model->index(row, 0).data(Qt::UserRole + 2).toString(),
                         PhotoManager::cachePathForUrl(QString("pic/d%1.png").arg(row + 1)));
    }

private:
    // Made at each call because init() replaces the editor; the load function keeps a copy of the
    // pointer.
    EditCases<OrderSaleOperationWgt> cases()
    {
        OrderSaleOperationWgt *editor = m_editor;
        return {m_service, editor, [editor](const QVariantMap &order) { editor->loadOrder(order); }};
    }

    // Key presses carrying text the key table has no key for.
    static void typeText(QWidget *widget, const QString &text)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &release);
    }

    // Saves and gives the body the server got.
    QVariantMap save()
    {
        // The spy is made before the click so the signal cannot be missed, and older requests are
        // dropped so that the last one belongs to this save. If no signal comes in time the body
        // is an empty map, which then fails the callers' comparisons with real values.
        QSignalSpy saved(m_editor, &OrderSaleOperationWgt::btnSaleSaveClicked);
        m_service->clearRequests();
        QTest::mouseClick(m_editor->findChild<QPushButton *>("btnSave"), Qt::LeftButton);
        if (!saved.wait())
            return QVariantMap();
        const FakeMakerService::Request request = m_service->lastRequest("update_consumer_order");
        return dataOf(request);
    }

    // Clicks the delete mark of a row. The caller needs a ConfirmAnswerer in place first, since
    // the question is asked during the press, and should wait for the row count to change before
    // reading the table.
    void pressDelete(int row)
    {
        OrderSaleOperationTableView *table = m_editor->table();
        const QModelIndex index = table->model()->index(row, OrderSaleOperationTableView::DeleteColumn);
        table->scrollTo(index);
        // The mark's place is asked from the delegate that handles it, after the scrolling, so the
        // click follows any change of the layout.
        const QPoint mark = OrderSaleOperationDelegate::deleteRect(table->visualRect(index)).center();
        // the question runs a loop of its own; the press comes back after it
        QTest::mousePress(table->viewport(), Qt::LeftButton, Qt::NoModifier, mark);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, Qt::NoModifier, mark);
    }

    // The service lives for the whole class and the editor for one test, so anything set on the
    // service has to be reset in init().
    FakeMakerService *m_service = nullptr;
    OrderSaleOperationWgt *m_editor = nullptr;
};

VOMIX_TEST_MAIN(TestOrderSaleOperationWgt)
#include "tst_ordersaleoperationwgt.moc"
