/*
 * Runs the editor of one order's measured sizes against a fake maker service and a local database.
 * The database is filled once in initTestCase() with measure formats and option pictures, while
 * the editor is made anew for a test with a fixed clock. An order goes in through setDataMap(),
 * which fills the fields and the table and sets the picture thread to work; it comes out again
 * through currentDataMap(), the save request and the placing signal. The button tests hold or fail
 * the save's reply and watch two signals, one for saved sizes and one for placing. Checks on
 * buttons, deposits and pictures run through the shared edit cases returned by cases().
 */
#include "testmain.h"

#include "consumerorderfixture.h"
#include "localschema.h"
#include "ordercellitemwgt.h"
#include "ordermeasureoperationtableview.h"
#include "ordermeasureoperationwgt.h"
#include "vdatabase.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>

using namespace ConsumerOrderFixture;
using Fendal::VDataBase;

namespace {

// A line with known numbers: 2 * 100 + 5 = 205 in total. `rules` holds sizes as text, `attrs` the
// sizes already measured, and the two may disagree on purpose.
QVariantMap line(int id, const QString &rules, const QVariantList &attrs = {}, const QString &file = QString())
{
    QVariantMap map{{"id", id},           {"file_url", file},      {"name", "木门"},  {"rules", rules},
                    {"location", "客厅"}, {"original_price", "120"}, {"unit", 1},     {"vip_price", 100},
                    {"other_price", 5},   {"amount", 2},           {"ps", "轻放"}};
    // Without attrs the key is left out altogether, not set to an empty list, so the editor has to
    // make the entries by itself.
    if (!attrs.isEmpty())
        map.insert("measure_format_attr", attrs);
    return map;
}

// The id is a number here, though the editor sends it as text. `extra` is a key the editor has no
// field for, kept to see that it survives the way through.
QVariantMap order(const QVariantList &lines, const QString &measureTime = "2016-06-02 08:00:00",
                  const QString &phone = "13800000000")
{
    return QVariantMap{{"id", 41},           {"name", "王先生"},   {"phone", phone},
                       {"measure_time", measureTime}, {"address", "长街1号"}, {"measure_user", "李工"},
                       {"down_payment", "100"}, {"ps", "急"},        {"measure_state", 1},
                       {"custom_orders", lines}, {"extra", "kept"}};
}

// Gives false on an SQL error, so the QVERIFY around a call stops the setup instead of letting the
// tests run on missing rows.
bool exec(const QString &sql)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    return query.exec(sql);
}

// the attr entry of measure format `fid`, and how many there are
QVariantMap attrOf(const QVariantMap &line, int fid, int *count = nullptr)
{
    // Walks through all the entries without stopping at the first match, so that duplicates are
    // counted. With several matches the last one is returned, with none an empty map.
    QVariantMap found;
    int n = 0;
    for (const QVariant &attr : line.value("measure_format_attr").toList())
        if (attr.toMap().value("fid").toInt() == fid) {
            found = attr.toMap();
            ++n;
        }
    if (count)
        *count = n;
    return found;
}

} // namespace

// The measured sizes editor: the measure format columns, their first values,
// the measured values in the lines, saving and placing with the factory.
class TestOrderMeasureOperationWgt : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_service = startService(this);
        // The name is set before the database is asked for its connection; the schema then has to
        // run before the inserts below, which need its tables.
        VDataBase::getInstance()->setName("measure");
        LocalSchema::run(VDataBase::getInstance()->getDataBase());
        // There is no format 99 here, while measure format 9 refers to it. That one gets no
        // column, which leaves three of the four measure formats.
        QVERIFY(exec("INSERT INTO new_format (id, name, label) VALUES (1, 'w', '门宽'), (2, 'h', '门高'), "
                     "(4, 't', '墙厚')"));
        // A (3) and B (5) by priority, C (7) found by its format's label
        QVERIFY(exec("INSERT INTO measure_format (id, name, priority, related_fid) VALUES "
                     "(5, 'B', 2, 2), (3, 'A', 1, 1), (7, 'C', 3, 4), (9, 'D', 4, 99)"));
        // Two of the four options have an image; one is empty and one NULL. The picture test
        // therefore expects two option pictures.
        QVERIFY(exec("INSERT INTO new_order_format_detail (fid, text, image) VALUES "
                     "(1, 'x', 'opt/a.png'), (1, 'y', ''), (2, 'z', 'opt/b.png'), (2, 'q', NULL)"));
    }

    void init()
    {
        resetService(m_service);
        // A request without a reply of its own gets a small real picture, so picture downloads
        // succeed without being set up one by one.
        m_service->setDefaultReply(FakeMakerService::text(VomixTest::encodedPicture(8, 8, Qt::blue)));
        m_editor = new OrderMeasureOperationWgt;
        // A fixed clock makes the time filled in for an unmeasured order predictable. It is set
        // before an order is loaded, because loading can already read it.
        m_editor->setClock([] { return QDateTime(QDate(2016, 6, 5), QTime(9, 8, 7)); });
        QVERIFY(showPage(m_editor));
    }

    void cleanup()
    {
        closePage(m_editor, m_service);
        m_editor = nullptr;
    }

    void ruleValues_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QVariantMap>("values");
        QTest::newRow("pairs") << "A:800;B:2000" << QVariantMap{{"A", "800"}, {"B", "2000"}};
        // A rule is split at its colons: the first piece is the name and the last the value. A
        // name alone still gets an entry, with an empty value.
        QTest::newRow("no colon") << "A;B:1" << QVariantMap{{"A", ""}, {"B", "1"}};
        QTest::newRow("later wins") << "A:1;A:2" << QVariantMap{{"A", "2"}};
        // With three pieces the middle one is dropped: "A:1:2" gives A the value 2.
        QTest::newRow("last piece") << "A:1:2" << QVariantMap{{"A", "2"}};
        // Pieces with no name leave no entry behind, so ":::" and the empty piece between the
        // semicolons vanish and A alone remains.
        QTest::newRow("colons only") << ":::;;A:3" << QVariantMap{{"A", "3"}};
    }

    void ruleValues()
    {
        QFETCH(QString, rules);
        QFETCH(QVariantMap, values);
        // The result is copied into a QVariantMap because the expected values come in that type
        // and QCOMPARE needs both sides alike.
        QVariantMap read;
        const QMap<QString, QString> got = OrderMeasureOperationTableView::ruleValues(rules);
        for (auto it = got.constBegin(); it != got.constEnd(); ++it)
            read.insert(it.key(), it.value());
        QCOMPARE(read, values);
    }

    void columnsAndFirstValues()
    {
        QCOMPARE(m_editor->measureFormats().size(), 3);
        // The first line tries the three sources of a value at once. B has 2000 in the rules and
        // 2100 in its entry, and the entry wins. C is not named in the rules, but its related
        // format 4 has the label 墙厚, so it takes 120. The second line has neither rules nor
        // entries.
        m_editor->setDataMap(order({line(11, "A:800;B:2000;墙厚:120", {QVariantMap{{"fid", 5}, {"oid", 11}, {"value", "2100"}}}),
                                    line(12, "")}));
        OrderMeasureOperationTableView *table = m_editor->table();
        QCOMPARE(table->headerLabels(), (QStringList{"产品", "规格", "A", "B", "C", "价格", "其他"}));
        QCOMPARE(cellText(0, 2), QString("800"));  // A from the rules by name
        QCOMPARE(cellText(0, 3), QString("2100")); // B from its attr entry
        QCOMPARE(cellText(0, 4), QString("120"));  // C from the rules by its format's label
        QCOMPARE(cellText(1, 2), QString(""));

        // every line holds one entry per format with its own id
        const QVariantList lines = table->allDataList();
        // The lines have ids 11 and 12, so the expected oid is 11 + row. An entry with the other
        // line's oid would store its size under the wrong line.
        for (int row = 0; row < 2; ++row) {
            const QVariantMap current = lines.at(row).toMap();
            QCOMPARE(current.value("oid").toInt(), 11 + row);
            for (int fid : {3, 5, 7}) {
                // The count tells a replaced entry from one added beside the old; the value alone
                // could look right in both cases.
                int count = 0;
                const QVariantMap attr = attrOf(current, fid, &count);
                QCOMPARE(count, 1);
                QCOMPARE(attr.value("oid").toInt(), 11 + row);
            }
        }
        QCOMPARE(attrOf(lines.at(0).toMap(), 3).value("value").toString(), QString("800"));
        QCOMPARE(attrOf(lines.at(1).toMap(), 7).value("value").toString(), QString(""));

        // typing replaces the entry of that format, as typed
        QLineEdit *b = cell(1, 3)->lineEdit();
        b->setFocus();
        QTest::keyClicks(b, " 95 ");
        int count = 0;
        const QVariantMap typed = attrOf(table->allDataList().at(1).toMap(), 5, &count);
        QCOMPARE(count, 1);
        QCOMPARE(typed.value("value").toString(), QString(" 95 "));
        // Still three entries, one per format: typing has changed an entry and not appended a
        // fourth.
        QCOMPARE(table->allDataList().at(1).toMap().value("measure_format_attr").toList().size(), 3);
    }

    void fieldsAndTotals()
    {
        // An all-zero measure time means not measured yet, so the editor falls back to its clock,
        // here 2016-06-05.
        m_editor->setDataMap(order({line(11, ""), line(12, "")}, "0000-00-00 00:00:00"));
        QCOMPARE(m_editor->findChild<QDateEdit *>("measureTimeEdit")->date(), QDate(2016, 6, 5));
        // Two lines of 2 pieces give 4, and two lines of 205 give 410.
        QCOMPARE(m_editor->findChild<QLabel *>("labelCount")->text(), QString("4"));
        QCOMPARE(m_editor->findChild<QLabel *>("labelTotalPrice")->text(), QString("410"));
        QCOMPARE(m_editor->findChild<QLineEdit *>("measureUserEdit")->text(), QString("李工"));

        // Unlike the size cells, the remark is trimmed when it is read.
        m_editor->findChild<QLineEdit *>("remarkEdit")->setText("  改  ");
        const QVariantMap sent = m_editor->currentDataMap();
        // The date field shows only the day, yet the time sent carries the clock's hours, minutes
        // and seconds.
        QCOMPARE(sent.value("measure_time").toString(), QString("2016-06-05 09:08:07"));
        // The id goes out under both keys, `gid` and `id`, as text.
        QCOMPARE(sent.value("gid").toString(), QString("41"));
        QCOMPARE(sent.value("id"), QVariant(QString("41")));
        QCOMPARE(sent.value("ps").toString(), QString("改"));
        QCOMPARE(sent.value("extra").toString(), QString("kept"));
        QCOMPARE(sent.value("custom_orders").toList().size(), 2);

        // A second order loaded into the same editor must replace the date the clock supplied for
        // the first.
        m_editor->setDataMap(order({line(11, "")}, "2016-06-02 08:00:00"));
        QCOMPARE(m_editor->findChild<QDateEdit *>("measureTimeEdit")->date(), QDate(2016, 6, 2));
    }

    // 下单到厂家 saves the sizes first and places only after the save's
    // "yes", with what was saved.
    void placingWaitsForTheSavesYes()
    {
        m_editor->setDataMap(order({line(11, "A:800")}));
        QSignalSpy placed(m_editor, &OrderMeasureOperationWgt::btnPlace2FactoryClicked);
        QSignalSpy saved(m_editor, &OrderMeasureOperationWgt::btnMeasureSaveSizeClicked);
        // Holding the reply opens a gap between pressing the button and the service's "yes", in
        // which nothing may be reported yet.
        FakeMakerService::Reply held = FakeMakerService::text("yes");
        held.held = true;
        m_service->onCommand("update_consumer_measure_orders", held);
        QTest::mouseClick(m_editor->findChild<QPushButton *>("btnPlace2Factory"), Qt::LeftButton);

        QVERIFY(m_service->waitForHeld(1));
        const FakeMakerService::Request request = m_service->heldRequests().first();
        QCOMPARE(request.cookie(), QByteArray("PHPSESSID=s52"));
        // Proves that the editor had time to act: a whole trip to the service passes while the
        // save is held, and still neither signal nor toast appears.
        QVERIFY(m_service->roundTrip(orderNetwork()));
        QCOMPARE(placed.size(), 0);
        // The toast may not exist before it is first shown, so a null pointer counts as not
        // visible.
        QVERIFY(!m_editor->toast() || !m_editor->toast()->isVisible());
        QCOMPARE(saved.size(), 0);
        QVERIFY(m_service->releaseAt(0));
        // Only the saved signal is waited for. Placing must have been emitted by the time this
        // wait ends, as nothing waits for it afterwards.
        QVERIFY(saved.wait());
        QCOMPARE(placed.size(), 1);
        const QVariantMap map = placed.at(0).at(0).toMap();
        QCOMPARE(map.value("gid").toString(), QString("41"));
        QCOMPARE(attrOf(map.value("custom_orders").toList().at(0).toMap(), 3).value("value").toString(),
                 QString("800"));
        // What is placed is the very map that was sent to be saved, not one read from the fields
        // again after the reply.
        QCOMPARE(dataOf(request), map);
        QVERIFY(m_editor->toast()->isVisible());
        QCOMPARE(m_editor->toast()->text(), QString("保存测量尺寸成功!"));
    }

    void secondPressWhileHeldSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("placings");
        // Both buttons send the same save command; they differ in how many placings follow a good
        // reply.
        QTest::newRow("save") << "btnSaveMeasureSize" << 0;
        QTest::newRow("place") << "btnPlace2Factory" << 1;
    }

    void secondPressWhileHeldSendsNothing()
    {
        QFETCH(QString, button);
        QFETCH(int, placings);
        QSignalSpy placed(m_editor, &OrderMeasureOperationWgt::btnPlace2FactoryClicked);
        QSignalSpy saved(m_editor, &OrderMeasureOperationWgt::btnMeasureSaveSizeClicked);
        cases().secondPressWhileHeldSendsNothing(order({line(11, "A:800")}), button,
                                                 "update_consumer_measure_orders", saved);
        QCOMPARE(placed.size(), placings);
    }

    void failedSaveIsNoSuccess_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("told");
        // Placing starts with a save, so both buttons share the command and the message prefix and
        // run through the same failures.
        addFailureRows("save", "btnSaveMeasureSize", "update_consumer_measure_orders", "保存测量尺寸失败：");
        addFailureRows("place", "btnPlace2Factory", "update_consumer_measure_orders", "保存测量尺寸失败：");
    }

    // Only "yes" is a save: no "保存测量尺寸成功!", no refresh, and nothing
    // goes on to placing.
    void failedSaveIsNoSuccess()
    {
        QFETCH(QString, button);
        QFETCH(QString, command);
        QFETCH(QString, failure);
        QFETCH(QString, told);
        QSignalSpy saved(m_editor, &OrderMeasureOperationWgt::btnMeasureSaveSizeClicked);
        QSignalSpy placed(m_editor, &OrderMeasureOperationWgt::btnPlace2FactoryClicked);
        // Both spies are handed over as signals that must stay silent, whichever button was
        // pressed.
        cases().failedReplyIsNoSuccess(order({line(11, "")}), button, command, failure, told, {&saved, &placed});
    }

    void saveShowsTheToastEachTime()
    {
        m_service->onCommand("update_consumer_measure_orders", FakeMakerService::yes());
        QSignalSpy saved(m_editor, &OrderMeasureOperationWgt::btnMeasureSaveSizeClicked);
        cases().saveShowsTheToastEachTime(order({line(11, "")}), "btnSaveMeasureSize", saved, "保存测量尺寸成功!");
    }

    void missingPhoneWarnsAndSendsNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("place") << "btnPlace2Factory";
        QTest::newRow("save") << "btnSaveMeasureSize";
    }

    void missingPhoneWarnsAndSendsNothing()
    {
        QFETCH(QString, button);
        QSignalSpy placed(m_editor, &OrderMeasureOperationWgt::btnPlace2FactoryClicked);
        // The phone is two blanks, not empty: blanks alone count as missing. The time is spelled
        // out just to reach the third parameter.
        cases().missingCustomerWarnsAndSendsNothing(order({line(11, "")}, "2016-06-02 08:00:00", "  "), button);
        QCOMPARE(placed.size(), 0);
    }

    void depositIsReadAsAnAmount_data()
    {
        addDepositRows();
    }

    // Saving the sizes and placing with the factory alike; a refused deposit
    // places nothing either.
    void depositIsReadAsAnAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        QFETCH(bool, refused);
        QSignalSpy placed(m_editor, &OrderMeasureOperationWgt::btnPlace2FactoryClicked);
        // One editor runs both buttons in turn, with the order loaded afresh for each, so the spy
        // above gathers the signals of both.
        cases().depositIsReadAsAnAmount(order({line(11, "")}), "btnSaveMeasureSize",
                                        "update_consumer_measure_orders", typed, sent, refused);
        cases().depositIsReadAsAnAmount(order({line(11, "")}), "btnPlace2Factory",
                                        "update_consumer_measure_orders", typed, sent, refused);
        // Saving alone places nothing, so an accepted deposit gives one placing over the two runs
        // and a refused one gives none.
        QCOMPARE(placed.size(), refused ? 0 : 1);
        if (!refused)
            QCOMPARE(placed.first().first().toMap().value("down_payment").toString(), sent);
    }

    void storedDepositShowsItsAmount_data()
    {
        addStoredDepositRows();
    }

    void storedDepositShowsItsAmount()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, shown);
        cases().storedDepositShowsItsAmount(order({line(11, "")}), stored, shown);
    }

    void picturesOfLinesAndOptions()
    {
        // The spies are connected before the order is loaded, because loading sets the thread to
        // work and early pictures would be missed.
        OrderThreadHelper *thread = m_editor->pictureThread();
        QSignalSpy fetched(thread, &OrderThreadHelper::pictureFetched);
        QSignalSpy finished(thread, &QThread::finished);
        m_editor->setDataMap(order({line(11, "", {}, "l/0.png"), line(12, "", {}, "l/1.png"),
                                    line(13, "", {}, "l/2.png")}));
        QVERIFY(finished.wait(20000));
        // the lines first, then the options, which belong to no line
        QStringList lineIds;
        // Arguments of a fetched picture are the order's id, the line's id and the path of the
        // cached file. The order's id lets a receiver tell which order a picture was meant for.
        for (const QList<QVariant> &args : fetched) {
            QCOMPARE(args.at(0).toString(), QString("41"));
            lineIds << args.at(1).toString();
        }
        // Three line pictures and two option pictures. The options carry an empty line id, so they
        // cannot be taken for the picture of a row.
        QCOMPARE(lineIds, (QStringList{"11", "12", "13", "", ""}));
        QCOMPARE(fetched.at(3).at(2).toString(), PhotoManager::cachePathForUrl("opt/a.png"));
        QCOMPARE(fetched.at(4).at(2).toString(), PhotoManager::cachePathForUrl("opt/b.png"));
        QStandardItemModel *model = m_editor->table()->itemModel();
        QCOMPARE(model->rowCount(), 3);
        // The rows may take in the paths after the thread has finished, hence the retries.
        for (int row = 0; row < 3; ++row)
            QTRY_COMPARE(model->index(row, 0).data(Qt::UserRole + 2).toString(),
                         PhotoManager::cachePathForUrl(QString("l/%1.png").arg(row)));
    }

    void picturesOfAnEarlierOrderStayWithIt()
    {
        // Both orders get the same line ids, 11 to 13, so a line id alone cannot tell them apart;
        // the order's id and the file prefix do. With prefix "a", row 0 asks for pic/a0.png.
        cases().picturesOfAnEarlierOrderStayWithIt([](int id, const QString &prefix) {
            QVariantList lines;
            for (int row = 0; row < 3; ++row)
                lines << line(11 + row, "", {}, QString("pic/%1%2.png").arg(prefix).arg(row));
            QVariantMap made = order(lines);
            made.insert("id", id);
            return made;
        });
    }

private:
    EditCases<OrderMeasureOperationWgt> cases()
    {
        // The loader captures this copy of the pointer, so the shared cases work on the editor of
        // the running test.
        OrderMeasureOperationWgt *editor = m_editor;
        return {m_service, editor, [editor](const QVariantMap &order) { editor->setDataMap(order); }};
    }

    OrderCellItemWgt *cell(int row, int column) const
    {
        // Gives null when the index holds no widget or one of another class, so a caller that uses
        // the result directly must know the cell is an editable one.
        OrderMeasureOperationTableView *table = m_editor->table();
        return qobject_cast<OrderCellItemWgt *>(table->indexWidget(table->model()->index(row, column)));
    }

    QString cellText(int row, int column) const
    {
        OrderCellItemWgt *item = cell(row, column);
        return item ? item->text() : QStringLiteral("<none>");
    }

    FakeMakerService *m_service = nullptr;
    // Replaced in init() for each test; cell() and cases() read it at the time of the call.
    OrderMeasureOperationWgt *m_editor = nullptr;
};

// As the class with Q_OBJECT stands in this .cpp file, its moc output has to be included after it.
VOMIX_TEST_MAIN(TestOrderMeasureOperationWgt)
#include "tst_ordermeasureoperationwgt.moc"
