/*
 * Tests the dialogs used to fill in an order line: the title chooser, the information dialog it
 * opens, the customer dialog and the read-only view of further formats. No server takes part:
 * formats and options come from a local database that init() refills for each test, and pictures
 * are written straight into the picture cache. Data flows from the chooser, which holds the line's
 * rules, row and receiver, into the information dialog, and from there on saving to the receiver.
 * Dialogs that delete themselves on closing are made with new and watched through a QPointer;
 * those that stay open can live on the stack.
 */
#include "testmain.h"

#include "localschema.h"
#include "orderplaceconsumerdialog.h"
#include "orderplaceformatdetaildialog.h"
#include "orderplaceformatdialog.h"
#include "orderplaceformatinfodialog.h"
#include "photomanager.h"
#include "testpictures.h"
#include "vdatabase.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTextEdit>

using Fendal::VDataBase;

namespace {

// Runs one statement on the test database and reports failure only by its result, so callers check
// it with QVERIFY.
bool exec(const QString &sql)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    return query.exec(sql);
}

// Puts a picture where PhotoManager keeps the one for this URL, so a dialog finds it without a
// download. It has to run before the dialog is built. QFile creates no folders, so the picture
// folder must exist when the file is opened.
void cachePicture(const QString &url, const QColor &colour)
{
    QFile file(PhotoManager::cachePathForUrl(url));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(VomixTest::encodedPicture(40, 40, colour));
}

QString shown(QWidget *input)
{
    if (auto *combo = qobject_cast<QComboBox *>(input))
        return combo->currentText();
    if (auto *edit = qobject_cast<QLineEdit *>(input))
        return edit->text();
    return QStringLiteral("<none>");
}

// Finds dialogs that the code under test opened by itself and to which the test has no pointer.
// Closed dialogs still waiting for their deletion are hidden and therefore not counted.
template <typename T>
QList<T *> visible()
{
    QList<T *> found;
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *t = qobject_cast<T *>(widget))
            if (t->isVisible())
                found << t;
    return found;
}

} // namespace

// Stands for the composer table: the dialogs deliver a saved selection to
// its onSaveData by name.
class SaveReceiver : public QObject
{
    Q_OBJECT

public:
    // One entry for each save, holding the arguments in the slot's order: row, title id, title
    // name, values and new rule.
    QList<QVariantList> saves;

public slots:
    // Found by its name at run time, so a changed name or parameter list would still compile but
    // no save would arrive.
    void onSaveData(int row, int titleId, QString titleName, QVariantMap values, QString newRule)
    {
        saves << QVariantList{row, titleId, titleName, values, newRule};
    }
};

// The format chooser, the information and customer dialogs and the detail
// view of an order line's further formats.
class TestOrderPlaceFormatDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Runs once. Pictures cached by an earlier run are removed, so an icon can only come from a
    // picture the test itself has put there.
    void initTestCase()
    {
        VDataBase::getInstance()->setName("placeformats");
        LocalSchema::run(VDataBase::getInstance()->getDataBase());
        QDir(PhotoManager::tempFolder()).removeRecursively();
    }

    // The tables are emptied and filled again for each test, because some tests delete titles or
    // add options.
    void init()
    {
        QVERIFY(exec("DELETE FROM new_format_title"));
        QVERIFY(exec("DELETE FROM new_format"));
        QVERIFY(exec("DELETE FROM new_order_format_detail"));
        // titles out of id order, so their order can only come from priority
        QVERIFY(exec("INSERT INTO new_format_title (id, name, priority) VALUES "
                     "(7, '门套', 3), (8, '窗户', 1), (9, '柜体', 2)"));
        // Title 7 gets no formats. Format 1 is a default one and does not appear among the values
        // saved for title 8. A detail_id names the option to preselect: 102 for format 21 and 303
        // for format 30, while format 31 has none.
        QVERIFY(exec("INSERT INTO new_format (id, tid, name, priority, is_default, detail_id, label) VALUES "
                     "(1, 8, '品名', 1, 1, NULL, ''), "
                     "(20, 8, '宽度', 2, 0, NULL, ''), "
                     "(21, 8, '颜色', 1, 0, 102, ''), "
                     "(30, 9, '把手', 1, 0, 303, ''), "
                     "(31, 9, '油漆', 2, 0, NULL, '')"));
        // Format 20 has no options here, which is what makes it a plain text input; 21, 30 and 31
        // become choices.
        QVERIFY(exec("INSERT INTO new_order_format_detail (id, fid, text, image, priority) VALUES "
                     "(101, 21, '红色', 'opt/red.png', 1), (102, 21, '白色', '', 2), "
                     "(301, 30, '圆', '', 1), (302, 30, '方', '', 2), (303, 30, '长', '', 3), "
                     "(311, 31, '亮光', '', 1), (312, 31, '哑光', '', 2)"));
        m_window = new QWidget;
        m_window->resize(900, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    // Deletes whatever dialogs are still children of the window. Dialogs on a test's stack are
    // already gone, as the test function has returned.
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
    }

    // Without titles the panel shrinks to its 45 pixel header, but the chooser still covers the
    // whole page and can be closed.
    void chooserWithoutTitlesIsOnlyItsHeader()
    {
        QVERIFY(exec("DELETE FROM new_format_title"));
        SaveReceiver receiver;
        QPointer<OrderPlaceFormatDialog> chooser = new OrderPlaceFormatDialog(m_window);
        chooser->setTableView(&receiver);
        chooser->show();
        QCOMPARE(chooser->geometry(), m_window->rect());
        QCOMPARE(chooser->panel()->size(), QSize(365, 45));
        QVERIFY(chooser->titleButtons().isEmpty());
        QStringList captions;
        for (QLabel *label : chooser->findChildren<QLabel *>())
            captions << label->text();
        QVERIFY(captions.contains("选择订单格式"));
        QTest::mouseClick(chooser->closeButton(), Qt::LeftButton);
        // The dialog deletes itself once it is closed, through the event loop, so the pointer
        // becomes null only after a while.
        QTRY_VERIFY(!chooser);
        QVERIFY(visible<OrderPlaceFormatInfoDialog>().isEmpty());
        QVERIFY(receiver.saves.isEmpty());
    }

    // Titles come in the order of their priority, 8, 9, 7, and not of their ids. The panel's
    // height follows from their number: 45 for the header and 3 times 55 for the buttons make 210.
    void chooserListsTitlesByPriority()
    {
        QPointer<OrderPlaceFormatDialog> chooser = new OrderPlaceFormatDialog(m_window);
        chooser->show();
        QCOMPARE(chooser->panel()->size(), QSize(365, 210));
        const QList<QPushButton *> buttons = chooser->titleButtons();
        QCOMPARE(buttons.size(), 3);
        QStringList texts;
        for (QPushButton *button : buttons) {
            texts << button->text();
            QCOMPARE(button->size(), QSize(365, 55));
        }
        QCOMPARE(texts, (QStringList{"窗户", "柜体", "门套"}));
        QVERIFY(buttons.at(0)->styleSheet().contains("border-bottom: 1px solid rgb(238, 238, 238);"));
        QVERIFY(buttons.at(1)->styleSheet().contains("border-bottom"));
        // The line under a button separates it from the next one, so the last button has none.
        QVERIFY(!buttons.at(2)->styleSheet().contains("border-bottom"));
        chooser->close();
    }

    // A title replaces the chooser by its information dialog over the same
    // page, filled from the line's rules by name; its save reaches the table.
    void aTitleOpensItsInformationDialog()
    {
        SaveReceiver receiver;
        QPointer<OrderPlaceFormatDialog> chooser = new OrderPlaceFormatDialog(m_window);
        chooser->setRules("颜色:红色;宽度:800;备注:急");
        chooser->setLineData({{"id", 5}});
        chooser->setTableView(&receiver);
        chooser->setRow(2);
        chooser->show();
        // The first button is 窗户 with id 8, which has the lowest priority value.
        QTest::mouseClick(chooser->titleButtons().first(), Qt::LeftButton);
        QTRY_VERIFY(!chooser);

        const QList<OrderPlaceFormatInfoDialog *> dialogs = visible<OrderPlaceFormatInfoDialog>();
        QCOMPARE(dialogs.size(), 1);
        OrderPlaceFormatInfoDialog *info = dialogs.first();
        // The parent is the page and not the chooser, which is deleted at this point and would
        // take a child dialog with it.
        QCOMPARE(info->parentWidget(), m_window);
        QCOMPARE(info->geometry(), m_window->rect());
        QCOMPARE(info->titleId(), 8);
        QCOMPARE(info->titleName(), QString("窗户"));
        // Row and line data are only handed through the chooser, so that the save can name the row
        // it belongs to.
        QCOMPARE(info->row(), 2);
        QCOMPARE(info->lineData().value("id").toInt(), 5);
        QCOMPARE(shown(info->inputByName("颜色")), QString("红色"));
        QCOMPARE(shown(info->inputByName("宽度")), QString("800"));
        // The entries that match an input are taken out of the text; only what has no input of its
        // own stays in the box.
        QCOMPARE(info->extraBox()->toPlainText(), QString("备注:急"));

        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        QCOMPARE(receiver.saves.size(), 1);
        const QVariantList save = receiver.saves.first();
        QCOMPARE(save.at(0).toInt(), 2);
        QCOMPARE(save.at(1).toInt(), 8);
        QCOMPARE(save.at(2).toString(), QString("窗户"));
        // Values are keyed by format id, although the rules named the formats by their names.
        QCOMPARE(save.at(3).toMap(), (QVariantMap{{"20", "800"}, {"21", "红色"}}));
        QCOMPARE(save.at(4).toString(), QString("备注:急"));
    }

    // With titles on offer, closing must not count as choosing one of them.
    void theChooserCloseButtonOpensNothing()
    {
        SaveReceiver receiver;
        QPointer<OrderPlaceFormatDialog> chooser = new OrderPlaceFormatDialog(m_window);
        chooser->setTableView(&receiver);
        chooser->show();
        QTest::mouseClick(chooser->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!chooser);
        QVERIFY(visible<OrderPlaceFormatInfoDialog>().isEmpty());
    }

    // The content is 100 high for the text box alone and grows by 100 for each format, as the
    // heights 300 for two and 500 for four in other tests show.
    void aTitleWithoutFormatsHasOnlyTheBox()
    {
        QPointer<OrderPlaceFormatInfoDialog> info = new OrderPlaceFormatInfoDialog(m_window, 7, "门套");
        info->setRow(0);
        info->show();
        QCOMPARE(info->content()->height(), 100);
        QVERIFY(info->inputs().isEmpty());
        QSignalSpy saved(info.data(), &OrderPlaceFormatInfoDialog::saveData);
        info->extraBox()->setPlainText("  长:2  \n");
        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().at(3).toMap(), QVariantMap());
        // The text is trimmed at both ends on saving, line break included.
        QCOMPARE(saved.first().at(4).toString(), QString("长:2"));
        QTRY_VERIFY(!info);
    }

    // An option is preselected by the format's detail_id: 303 is the third option of format 30,
    // hence index 2. Without a detail_id the first option stays selected.
    void theStoredOptionIsPreselected()
    {
        QVERIFY(exec("UPDATE new_format SET detail_id = NULL WHERE id = 31"));
        cachePicture("opt/red.png", Qt::red);
        OrderPlaceFormatInfoDialog info(m_window, 9, "柜体");
        QCOMPARE(info.content()->height(), 300);
        auto *handle = qobject_cast<QComboBox *>(info.inputById("30"));
        auto *paint = qobject_cast<QComboBox *>(info.inputById("31"));
        QVERIFY(handle && paint);
        QCOMPARE(handle->currentIndex(), 2);
        QCOMPARE(handle->currentText(), QString("长"));
        QCOMPARE(paint->currentIndex(), 0);

        OrderPlaceFormatInfoDialog window(m_window, 8, "窗户");
        auto *colour = qobject_cast<QComboBox *>(window.inputById("21"));
        QVERIFY(colour);
        QCOMPARE(colour->currentText(), QString("白色"));
        // The first option has a cached picture and shows it as its icon; the second has no image
        // and so a null icon.
        QCOMPARE(VomixTest::iconImage(colour->itemIcon(0)).pixelColor(32, 32), QColor(Qt::red));
        QVERIFY(colour->itemIcon(1).isNull());
        QVERIFY(qobject_cast<QLineEdit *>(window.inputById("20")));
    }

    // Rules are entries split at semicolons, each a name and a value split at a colon. An entry
    // named after an input leaves the box whether or not it fills that input, so the second row
    // keeps the preselected 白色 and an empty width yet still shows only 备注:急.
    void rulesFillTheInputsByName_data()
    {
        QTest::addColumn<QString>("rules");
        QTest::addColumn<bool>("fillByName");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("box");
        QTest::newRow("filled") << "颜色:红色;宽度:800;备注:急" << true << "红色" << "800" << "备注:急";
        QTest::newRow("not filled") << "颜色:红色;宽度:800;备注:急" << false << "白色" << "" << "备注:急";
        // 蓝色 is no option of the format, so the preselected 白色 stays, and the entry does not
        // return to the box either.
        QTest::newRow("unknown option") << "颜色:蓝色;宽度:9" << true << "白色" << "9" << "";
        // The pieces are b:2, a:1, a:3, an empty one and abc. They are kept by name: the later a
        // wins, a piece without a colon is both name and value, and the empty piece gives a bare
        // colon. Sorted by name this reads ":;a:3;abc:abc;b:2".
        QTest::newRow("rest in name order") << "b:2;a:1;a:3;;abc" << false << "白色" << "" << ":;a:3;abc:abc;b:2";
        // With two colons the first part is the name and the last part the value; the middle one
        // is dropped, so 宽度:x:800 gives 800.
        QTest::newRow("two colons") << "宽度:x:800;备:注:急" << true << "白色" << "800" << "备:急";
    }

    // rules() must return the text exactly as it was set, even though the box shows only the rest
    // of it.
    void rulesFillTheInputsByName()
    {
        QFETCH(QString, rules);
        QFETCH(bool, fillByName);
        OrderPlaceFormatInfoDialog info(m_window, 8, "窗户");
        info.setRules(rules, fillByName);
        QCOMPARE(info.rules(), rules);
        QFETCH(QString, colour);
        QFETCH(QString, width);
        QFETCH(QString, box);
        QCOMPARE(shown(info.inputByName("颜色")), colour);
        QCOMPARE(shown(info.inputByName("宽度")), width);
        QCOMPARE(info.extraBox()->toPlainText(), box);
    }

    // Values saved earlier are put back by format id. An id without an input, such as 99, is
    // ignored, and a text that is no option leaves the choice as it was.
    void savedValuesComeBack()
    {
        QPointer<OrderPlaceFormatInfoDialog> info = new OrderPlaceFormatInfoDialog(m_window, 8, "窗户");
        info->setRules("备注:急", false);
        info->setDetailValues({{"20", "1200"}, {"21", "红色"}, {"99", "gone"}});
        QCOMPARE(shown(info->inputById("20")), QString("1200"));
        QCOMPARE(shown(info->inputById("21")), QString("红色"));
        info->setDetailValues({{"21", "蓝色"}});
        QCOMPARE(shown(info->inputById("21")), QString("红色"));

        qobject_cast<QLineEdit *>(info->inputById("20"))->setText("  800 ");
        QSignalSpy saved(info.data(), &OrderPlaceFormatInfoDialog::saveData);
        info->show();
        QTest::mouseClick(info->saveButton(), Qt::LeftButton);
        QCOMPARE(saved.size(), 1);
        // The typed "  800 " is saved without its blanks, and 99 does not come back since only
        // existing inputs are collected.
        QCOMPARE(saved.first().at(3).toMap(), (QVariantMap{{"20", "800"}, {"21", "红色"}}));
        QCOMPARE(saved.first().at(4).toString(), QString("备注:急"));
        QTRY_VERIFY(!info);
    }

    // Cancelling closes and deletes the dialog just as saving does, but without the signal.
    void cancelSendsNothing()
    {
        QPointer<OrderPlaceFormatInfoDialog> info = new OrderPlaceFormatInfoDialog(m_window, 8, "窗户");
        QSignalSpy saved(info.data(), &OrderPlaceFormatInfoDialog::saveData);
        info->show();
        QTest::mouseClick(info->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!info);
        QCOMPARE(saved.size(), 0);
    }

    // All fields travel in one map under the keys name, phone, address and ps. Blanks are cut at
    // the ends only: the one inside "ps 1" stays, and so does the ampersand in the address.
    void theCustomerDialogSendsTrimmedFields()
    {
        OrderPlaceConsumerDialog dialog(m_window);
        QSignalSpy sent(&dialog, &OrderPlaceConsumerDialog::sendClicked);
        dialog.show();
        // typed where the key table reaches, set where it holds no Chinese
        dialog.nameEdit()->setText("  王先生 ");
        QTest::keyClicks(dialog.phoneEdit(), " 138 ");
        dialog.addressEdit()->setText("长街&1号  ");
        QTest::keyClicks(dialog.remarkEdit(), " ps 1");
        // on the check mark itself
        QTest::mouseClick(dialog.paymentButton(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, dialog.paymentButton()->height() / 2));
        QTest::mouseClick(dialog.sendButton(), Qt::LeftButton);
        QCOMPARE(sent.size(), 1);
        const QVariantMap map = sent.first().first().toMap();
        QCOMPARE(map.value("name").toString(), QString("王先生"));
        QCOMPARE(map.value("phone").toString(), QString("138"));
        QCOMPARE(map.value("address").toString(), QString("长街&1号"));
        QCOMPARE(map.value("ps").toString(), QString("ps 1"));
        // The type is checked apart from the value, because toBool() would also turn a number into
        // true.
        QCOMPARE(int(map.value("payment_status").type()), int(QVariant::Bool));
        QCOMPARE(map.value("payment_status").toBool(), true);
        // Sending also closes the dialog.
        QVERIFY(!dialog.isVisible());
    }

    // With no values given, the rules stand in the box unchanged. Unlike the information dialog,
    // this view does not take out 颜色:红色, although a format of that name exists.
    void theDetailViewWithoutValuesShowsTheRules()
    {
        QPointer<OrderPlaceFormatDetailDialog> detail = new OrderPlaceFormatDetailDialog(m_window, {});
        detail->setRules("颜色:红色;备注:急");
        detail->setTitle("详细信息");
        detail->show();
        QCOMPARE(detail->geometry(), m_window->rect());
        QCOMPARE(detail->content()->height(), 100);
        QVERIFY(detail->valueWidgets().isEmpty());
        QCOMPARE(detail->extraBox()->toPlainText(), QString("颜色:红色;备注:急"));
        QCOMPARE(detail->titleLabel()->text(), QString("详细信息"));
        QCOMPARE(detail->title(), QString("详细信息"));
        QTest::mouseClick(detail->closeButton(), Qt::LeftButton);
        QTRY_VERIFY(!detail);
    }

    // Rows follow the formats' priority, whatever their ids; an option with
    // a picture is shown with it, anything else as text. Values with a quote
    // still find their option.
    void theDetailViewShowsValuesByPriority()
    {
        cachePicture("opt/red.png", Qt::red);
        cachePicture("opt/q.png", Qt::green);
        // The doubled quote is SQL's escape; the stored text is 6'寸, the same as the value for
        // format 31 below.
        QVERIFY(exec("INSERT INTO new_order_format_detail (id, fid, text, image, priority) VALUES "
                     "(401, 31, '6''寸', 'opt/q.png', 3)"));
        OrderPlaceFormatDetailDialog detail(m_window, {{"20", "800"}, {"21", "红色"}, {"30", "方"}, {"31", "6'寸"}});
        detail.setRules("a:1");
        // The text box takes 100 and the four values 100 each.
        QCOMPARE(detail.content()->height(), 500);
        QStringList names;
        for (QLabel *label : detail.nameLabels())
            names << label->text();
        // priorities: 颜色 1, 把手 1, 宽度 2, 油漆 2; equal ones keep id order
        QCOMPARE(names, (QStringList{"颜色", "把手", "宽度", "油漆"}));
        const QList<QWidget *> values = detail.valueWidgets();
        auto *colour = qobject_cast<QComboBox *>(values.at(0));
        QVERIFY(colour);
        // The combo box only displays the stored value with its picture, so it holds that single
        // entry and not the format's other options.
        QCOMPARE(colour->count(), 1);
        QCOMPARE(colour->currentText(), QString("红色"));
        QCOMPARE(VomixTest::iconImage(colour->itemIcon(0)).pixelColor(32, 32), QColor(Qt::red));
        QCOMPARE(shown(values.at(1)), QString("方"));
        // 方 is an option too, but one without a picture, so it is shown in a line edit like the
        // free text 800.
        QVERIFY(qobject_cast<QLineEdit *>(values.at(1)));
        QVERIFY(qobject_cast<QLineEdit *>(values.at(2)));
        auto *quoted = qobject_cast<QComboBox *>(values.at(3));
        QVERIFY(quoted);
        QCOMPARE(quoted->currentText(), QString("6'寸"));
        QCOMPARE(detail.entries().value("31").toMap().value("image").toString(), QString("opt/q.png"));
        QCOMPARE(detail.extraBox()->toPlainText(), QString("a:1"));

        // Typing into a shown value must not change what values() returns.
        qobject_cast<QLineEdit *>(values.at(2))->setText("1");
        QCOMPARE(detail.values().value("20").toString(), QString("800"));
    }

private:
    // The page the dialogs lie over; made anew by init() and deleted by cleanup().
    QWidget *m_window = nullptr;
};

// SaveReceiver and the test class use Q_OBJECT in this source file, so the moc output is included
// after both.
VOMIX_TEST_MAIN(TestOrderPlaceFormatDialogs)
#include "tst_orderplaceformatdialogs.moc"
