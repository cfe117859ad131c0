/*
 * Tests the measure format dialog from the table edits to the local database, with a fake server
 * between the two. Confirming runs the checks, sends the whole list, and only after a "yes"
 * rewrites measure_format locally, emits saveMeasureFormat and closes the dialog. When the local
 * rewrite fails, the dialog asks the server for its list instead. init() restores the same tables
 * and makes a fresh parent window for each test, and cleanup() ends what is still open or held.
 * Held replies let a test examine the state between a request and its answer.
 */
#include "testmain.h"

#include "fakemakerservice.h"
#include "localschema.h"
#include "ordermeasureformatdialog.h"
#include "ordermeasureformattableview.h"
#include "tiplabel.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vsetting.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardItemModel>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::FakeMakerService;

namespace {

// Returns false on an SQL error, so callers wrap it in QVERIFY and a broken setup stops the test
// at once.
bool exec(const QString &sql)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    return query.exec(sql);
}

// name → (priority, related_fid) of every stored measure format
QMap<QString, QPair<int, int>> stored()
{
    // Keyed by name, so comparisons do not depend on the order in which the database returns the
    // rows.
    QMap<QString, QPair<int, int>> rows;
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    query.exec("SELECT name, priority, related_fid FROM measure_format");
    while (query.next())
        rows.insert(query.value(0).toString(), {query.value(1).toInt(), query.value(2).toInt()});
    return rows;
}

} // namespace

// The measure format dialog: editing the list, the checks before sending,
// and the local rewrite after the server took it.
class TestOrderMeasureFormatDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_service = new FakeMakerService(this);
        // This value must come back in the PHPSESSID cookie that removingTheMiddleRowAndSaving()
        // checks.
        VSetting().setValue("session_id", "s52");
        VNetwork::getInstance("consumerorder")->setServerUrl(m_service->url("/consumer.php?"));
        // Saves go through "consumerorder", while the list is read again through this instance;
        // each wait for an answer must name the right one.
        VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/vomix/index.php?r=x"));
        // The name is set before the database is opened for the schema; init() relies on the
        // tables being there.
        VDataBase::getInstance()->setName("formats");
        LocalSchema::run(VDataBase::getInstance()->getDataBase());
    }

    void init()
    {
        m_service->clearReplies();
        m_service->clearRequests();
        // The trigger made by confirmARowTheDatabaseRefuses() stays in the database after its
        // test, so it is removed before the next one.
        QVERIFY(exec("DROP TRIGGER IF EXISTS refuse"));
        QVERIFY(exec("DELETE FROM new_format"));
        QVERIFY(exec("DELETE FROM measure_format"));
        // The fourth format is not a default one, so the combo boxes offer three entries, not
        // four.
        QVERIFY(exec("INSERT INTO new_format (id, name, is_default, priority) VALUES "
                     "(1, '宽度', 1, 1), (2, '高度', 1, 2), (3, '厚度', 1, 3), (4, '其他', 0, 4)"));
        QVERIFY(exec("INSERT INTO measure_format (id, name, priority, related_fid) VALUES "
                     "(1, 'W', 1, 1), (2, 'H', 2, 2), (3, 'T', 3, 3)"));
        // Parent of each dialog a test opens, so deleting it in cleanup() also removes dialogs
        // that did not close.
        m_window = new QWidget;
        m_window->resize(800, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanup()
    {
        // The window goes first, then the held replies are released and the connections drained,
        // so that no late answer reaches the next test.
        delete m_window;
        m_window = nullptr;
        m_service->releaseAll();
        QTRY_COMPARE(m_service->openRequests(), 0);
    }

    void loadsTheFormats()
    {
        OrderMeasureFormatDialog *dialog = open();
        OrderMeasureFormatTableView *table = dialog->table();
        QCOMPARE(table->model()->rowCount(), 3);
        QCOMPARE(table->model()->index(1, 0).data().toString(), QString("H"));
        QCOMPARE(table->model()->index(1, 0).data(Qt::UserRole + 1).toInt(), 2);
        QComboBox *combo = table->combo(1);
        QCOMPARE(combo->count(), 3); // the default order formats only
        QCOMPARE(combo->currentText(), QString("高度"));
        // Each entry carries the id of its order format as data: the third, 厚度, has id 3.
        QCOMPARE(combo->itemData(2).toInt(), 3);
    }

    // Each step repairs only the fault just reported, so the next check in line is the one that
    // shows: empty name, equal names, equal related formats.
    void checksShowTheirToastsInOrder()
    {
        QVERIFY(exec("DELETE FROM measure_format"));
        OrderMeasureFormatDialog *dialog = open();
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QCOMPARE(dialog->table()->model()->rowCount(), 2);

        // toast() may give no label for a text that was not shown, so the pointer is tested before
        // its visibility.
        const auto confirmShows = [dialog](const QString &text) {
            QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
            TipLabel *toast = dialog->toast(text);
            return toast && toast->isVisible();
        };
        QVERIFY(confirmShows("格式名称不为空!"));
        rename(dialog, 0, "A");
        rename(dialog, 1, "A");
        QVERIFY(confirmShows("格式名称不相同!"));
        // "a" passes beside "A": names are compared with regard to case.
        rename(dialog, 1, "a");
        // both rows still relate to the first order format
        QVERIFY(confirmShows("关联格式下单名称不相同!"));
        // After a round trip a request sent by mistake would have been recorded; a list that fails
        // a check must never leave the dialog.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("consumerorder")));
        QCOMPARE(m_service->requestCount(), 0);
    }

    void removingTheMiddleRowAndSaving()
    {
        // The dialog deletes itself after a successful save; the QPointer turns null then, which
        // the last line waits for.
        QPointer<OrderMeasureFormatDialog> dialog = open();
        QSignalSpy saved(dialog.data(), &OrderMeasureFormatDialog::saveMeasureFormat);
        m_service->onCommand("replace_order_measure_format", FakeMakerService::text("yes"));
        OrderMeasureFormatTableView *table = dialog->table();
        // Clicking the name cell of the middle row selects what the remove button will take away.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(1, 0)).center());
        QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
        QCOMPARE(table->model()->rowCount(), 2);
        // The combo boxes move with their rows: T, once third, is now second and still relates to
        // 厚度.
        QCOMPARE(table->combo(1)->currentText(), QString("厚度"));
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(saved.wait());

        const FakeMakerService::Request request = m_service->lastRequest("replace_order_measure_format");
        QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s52"));
        bool ok = false;
        const QVariantList sent = parse(request.formValue("data"), ok).toList();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).toMap().value("measure_format_name").toString(), QString("T"));
        QCOMPARE(sent.at(1).toMap().value("new_format_id").toInt(), 3);
        // Priority is written anew from the row position, so T goes from 3 to 2 while its related
        // format stays 3.
        QCOMPARE(stored(), (QMap<QString, QPair<int, int>>{{"W", {1, 1}}, {"T", {2, 3}}}));
        QTRY_VERIFY(!dialog);
    }

    void aQuotedNameIsStoredAsTyped()
    {
        // An apostrophe would end the string early if the name were pasted into the SQL text, so
        // the stored name shows that it was passed on whole.
        QVERIFY(exec("DELETE FROM measure_format"));
        OrderMeasureFormatDialog *dialog = open();
        QSignalSpy saved(dialog, &OrderMeasureFormatDialog::saveMeasureFormat);
        m_service->onCommand("replace_order_measure_format", FakeMakerService::text("yes"));
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        rename(dialog, 0, "O'Neil");
        // Entry 1 is 高度 with id 2, which is the second number in the expected pair; the first is
        // the row's priority.
        dialog->table()->combo(0)->setCurrentIndex(1);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(saved.wait());
        QCOMPARE(stored(), (QMap<QString, QPair<int, int>>{{"O'Neil", {1, 2}}}));
    }

    // While the answer is held a second press sends nothing, and the rows
    // stored are those sent, whatever the table shows by the answer.
    void aHeldSaveTakesOnePressAndStoresWhatWasSent()
    {
        QPointer<OrderMeasureFormatDialog> dialog = open();
        QSignalSpy saved(dialog.data(), &OrderMeasureFormatDialog::saveMeasureFormat);
        FakeMakerService::Reply yes = FakeMakerService::text("yes");
        // A held reply keeps the request open until the test releases it.
        yes.held = true;
        m_service->onCommand("replace_order_measure_format", yes);
        rename(dialog, 0, "X");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(!dialog->confirmButton()->isEnabled());
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        // Gives a second save time to arrive, so a count of 1 means that the press sent nothing.
        QVERIFY(m_service->roundTrip(VNetwork::getInstance("consumerorder")));
        QCOMPARE(m_service->requestCount("replace_order_measure_format"), 1);

        // edits made meanwhile were never sent
        rename(dialog, 1, "Y");
        QVERIFY(m_service->releaseAt(0));
        QVERIFY(saved.wait());
        // X was typed before sending and is stored; Y came later, so the second row is still H.
        QCOMPARE(stored(), (QMap<QString, QPair<int, int>>{{"X", {1, 1}}, {"H", {2, 2}}, {"T", {3, 3}}}));
        QTRY_VERIFY(!dialog);
    }

    void refusedSaveWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("no") << QByteArray("no");
        // An empty answer is treated like "no": only a real confirmation may change the local
        // list.
        QTest::newRow("empty") << QByteArray("");
    }

    void refusedSaveWritesNothing()
    {
        QFETCH(QByteArray, reply);
        OrderMeasureFormatDialog *dialog = open();
        QSignalSpy saved(dialog, &OrderMeasureFormatDialog::saveMeasureFormat);
        m_service->onCommand("replace_order_measure_format", FakeMakerService::text(reply));
        // Read before any edit, so the later comparison shows that a refused save left the table
        // as it was.
        const auto before = stored();
        rename(dialog, 0, "X");
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
        QTRY_VERIFY(dialog->toast("保存失败!") && dialog->toast("保存失败!")->isVisible());
        QCOMPARE(saved.size(), 0);
        QCOMPARE(stored(), before);
        QVERIFY(dialog->isVisible());
    }

    void aFailingStatementLeavesTheOldList()
    {
        const auto before = stored();
        OrderMeasureFormatDialog *dialog = open();
        QSignalSpy saved(dialog, &OrderMeasureFormatDialog::saveMeasureFormat);
        FakeMakerService::Reply yes = FakeMakerService::text("yes");
        // Held so that the answer's handling can be awaited as a whole; otherwise the checks below
        // could run before the local rewrite was tried.
        yes.held = true;
        m_service->onCommand("replace_order_measure_format", yes);
        confirmARowTheDatabaseRefuses(dialog);
        QVERIFY(m_service->waitForHeld(1));
        QVERIFY(m_service->releaseAndWaitHandled("replace_order_measure_format", VNetwork::getInstance("consumerorder")));
        QCOMPARE(saved.size(), 0);
        // W and T would be accepted and only "bad" is refused, so an unchanged table shows that
        // the rewrite takes effect completely or not at all.
        QCOMPARE(stored(), before);
        QVERIFY(dialog->isVisible());
    }

    void aFailedLocalRewriteShowsItAndRereadsTheList_data()
    {
        QTest::addColumn<QByteArray>("serverList");
        // Tells whether the reply holds a list that can replace the local one.
        QTest::addColumn<bool>("taken");
        // Z occurs neither in the old list nor in the one sent, so finding it proves the rows came
        // from this reply. The key "measue_format" has to keep this spelling.
        QTest::newRow("the server's list") << QByteArray(R"({"order_format": [], "measue_format": [
                {"id": 1, "name": "W", "priority": 1, "related_fid": 1},
                {"id": 3, "name": "T", "priority": 2, "related_fid": 3},
                {"id": 8, "name": "Z", "priority": 3, "related_fid": 2}]})")
                                           << true;
        QTest::newRow("no list") << QByteArray(R"({"order_format": []})") << false;
        QTest::newRow("no object") << QByteArray("error") << false;
    }

    void aFailedLocalRewriteShowsItAndRereadsTheList()
    {
        QFETCH(QByteArray, serverList);
        QFETCH(bool, taken);
        const auto before = stored();
        OrderMeasureFormatDialog *dialog = open();
        QSignalSpy saved(dialog, &OrderMeasureFormatDialog::saveMeasureFormat);
        m_service->onCommand("replace_order_measure_format", FakeMakerService::text("yes"));
        FakeMakerService::Reply list = FakeMakerService::json(serverList);
        // Held so that the failure toast and the untouched table can be seen before the server's
        // list arrives.
        list.held = true;
        m_service->onCommand("load_all_sql_second", list);
        confirmARowTheDatabaseRefuses(dialog);
        OrderMeasureFormatTableView *table = dialog->table();

        // the server took the list, the local rewrite did not
        QVERIFY(m_service->waitForHeld(1));
        QCOMPARE(m_service->heldRequests().first().command(), QString("load_all_sql_second"));
        QTRY_VERIFY(dialog->toast("保存失败!") && dialog->toast("保存失败!")->isVisible());
        // The server did say "yes", but success must not be announced when the local copy could
        // not be written.
        QVERIFY(!dialog->toast("保存成功!"));
        QCOMPARE(stored(), before);
        QCOMPARE(saved.size(), 0);

        QVERIFY(m_service->releaseAndWaitHandled("load_all_sql_second", VNetwork::getInstance("defalut")));
        QVERIFY(dialog->isVisible());
        // An answer without a usable list changes nothing: the old rows stay, no signal is sent
        // and the dialog remains open.
        if (!taken) {
            QCOMPARE(stored(), before);
            QCOMPARE(saved.size(), 0);
            QCOMPARE(table->model()->rowCount(), 3);
            return;
        }
        const QMap<QString, QPair<int, int>> server{{"W", {1, 1}}, {"T", {2, 3}}, {"Z", {3, 2}}};
        QCOMPARE(stored(), server);
        // The signal comes on this path too, once the server's list is stored, although the dialog
        // stays open.
        QCOMPARE(saved.size(), 1);
        // the dialog shows the list as it is stored now
        QCOMPARE(table->model()->rowCount(), 3);
        // Sorted before comparing, so the test fixes which names are shown but not their order.
        QStringList names;
        for (int row = 0; row < 3; ++row)
            names << table->model()->index(row, 0).data().toString();
        names.sort();
        QCOMPARE(names, (QStringList{"T", "W", "Z"}));
    }

    void addingWithoutDefaultFormatsDoesNothing()
    {
        // Without default formats a new row would have nothing to relate to, so adding is ignored.
        // Rows already stored still load.
        QVERIFY(exec("UPDATE new_format SET is_default = 0"));
        OrderMeasureFormatDialog *dialog = open();
        QCOMPARE(dialog->table()->model()->rowCount(), 3);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QCOMPARE(dialog->table()->model()->rowCount(), 3);
        QCOMPARE(dialog->table()->allDataList().size(), 3);
    }

    void cancelCloses()
    {
        // Cancelling deletes the dialog as well, but without a request to the server.
        QPointer<OrderMeasureFormatDialog> dialog = open();
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!dialog);
        QCOMPARE(m_service->requestCount(), 0);
    }

private:
    // The dialog belongs to m_window. Tests click at cell positions right after this returns, so
    // the geometry has to be settled here and not by a later pass of the event loop.
    OrderMeasureFormatDialog *open()
    {
        auto *dialog = new OrderMeasureFormatDialog(m_window);
        dialog->show();
        // lay the nested panels out now, so the cells have their places
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return dialog;
    }

    // H goes, W and T move up, and a new row named "bad" is sent, which the
    // local database will refuse.
    static void confirmARowTheDatabaseRefuses(OrderMeasureFormatDialog *dialog)
    {
        // SQLite's RAISE(ABORT) makes the insert of "bad" fail, while the server knows nothing of
        // it and can still answer "yes".
        QVERIFY(exec("CREATE TRIGGER refuse BEFORE INSERT ON measure_format WHEN NEW.name = 'bad' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        OrderMeasureFormatTableView *table = dialog->table();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                          table->visualRect(table->model()->index(1, 0)).center());
        QTest::mouseClick(dialog->removeButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        rename(dialog, 2, "bad");
        // A new row relates to the first format, which W already uses, and the check for equal
        // relations would stop the save. Entry 1 is the format set free by removing H.
        table->combo(2)->setCurrentIndex(1);
        QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    }

    // Types a name into the cell as a user does: double click, type, Return.
    static void rename(OrderMeasureFormatDialog *dialog, int row, const QString &name)
    {
        OrderMeasureFormatTableView *table = dialog->table();
        const QPoint cell = table->visualRect(table->model()->index(row, 0)).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell);
        // The double-click opens an editor in the cell and gives it the focus, so it is found as
        // the focus widget. No editor there means the cell could not be edited.
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        // Selecting everything makes the typed name replace the old one instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, name);
        QTest::keyClick(editor, Qt::Key_Return);
        // the view commits the edit from its event loop
        QTRY_COMPARE(table->allDataList().at(row).toMap().value("measure_format_name").toString(), name);
    }

    // Created in initTestCase() as a child of this object and shared by all tests.
    FakeMakerService *m_service = nullptr;
    // Set only between init() and cleanup(), a new window for each test.
    QWidget *m_window = nullptr;
};

// As the test class is declared in this .cpp, its generated .moc code is included below.
VOMIX_TEST_MAIN(TestOrderMeasureFormatDialog)
#include "tst_ordermeasureformatdialog.moc"
