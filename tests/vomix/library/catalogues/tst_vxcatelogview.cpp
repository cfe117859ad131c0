/*
 * Drives the catalogue tree and its name dialog against a fake service and a local database, and
 * checks the tree, the table, the requests and the notices after each action. A test inserts its
 * rows with exec, loads them into the view's model, finds items by id with find, and queues
 * answers on a DialogAnswerer before calling a slot that opens a dialog. The service and the
 * database are set up once and shared; init empties both catalogue tables and the request log
 * before each test.
 */
#include "testmain.h"

#include "catelogitem.h"
#include "catelogmodel.h"
#include "dialoganswerer.h"
#include "fakemakerservice.h"
#include "localschema.h"
#include "publicfunc.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vsetting.h"
#include "vxcatelogview.h"
#include "vxdialog.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>

using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;

// The catalogue tree view: what a click names, the name dialog, and the
// change slots that go through it.
class TestVXCatelogView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void clickNamesTheCatalogues();
    void nameDialog_data();
    void nameDialog();
    void duplicateNameKeepsTheDialogOpen();
    void shiftsStopAtTheEnds();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void renameThroughTheView_data();
    void renameThroughTheView();
    void refusedSubCatalogueShowsTheRefusal();

private:
    static void exec(const QString &statement);
    static QModelIndex find(const CatelogModel *model, int id);

    FakeMakerService *m_service = nullptr;
};

void TestVXCatelogView::initTestCase()
{
    m_service = new FakeMakerService(this);
    VSetting().setValue("session_id", "sess-tree");
    VNetwork::getInstance("defalut")->setServerUrl(m_service->url("/api/index.php?"));
    VNetwork::setCommandTimeout(10000);
    VDataBase::getInstance()->setName("catelogview");
    LocalSchema::run(VDataBase::getInstance()->getDataBase());
}

void TestVXCatelogView::init()
{
    exec("DELETE FROM product_catelog");
    exec("DELETE FROM room_catelog");
    // Requests are dropped here but replies are not, so a test that reaches the service sets the
    // reply it needs itself. The request counts below rely on this starting from zero.
    m_service->clearRequests();
    // The product tree shows these libraries as its top rows: row 0 is library 3, row 1 is library
    // 7. The product rows the tests insert use lid 3, which leaves library 7 empty.
    PublicFunc::setLibraryNames({QVariantMap{{"id", 3}, {"name", "Oak"}}, QVariantMap{{"id", 7}, {"name", "Pine"}}});
}

void TestVXCatelogView::exec(const QString &statement)
{
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    // A failed check leaves this helper, not the test that called it. The test is marked as failed
    // but runs on with whatever rows the table holds.
    QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
}

QModelIndex TestVXCatelogView::find(const CatelogModel *model, int id)
{
    // The search starts at the first top row and goes down into children, stopping at the first
    // hit. Without a hit the list is empty and value(0) gives an invalid index, which
    // deleteAsksFirst uses to tell that an item is gone.
    const QModelIndexList found = model->match(model->index(0, 0), CatelogItem::IdRole, id, 1,
                                               Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
}

void TestVXCatelogView::clickNamesTheCatalogues()
{
    // Catalogue 13 lies under 12 through f_id, while 12 and 14 lie directly under library 3.
    exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
         " (12, 3, '', 'A', 1, 0, 2), (13, 3, '', 'A1', 1, 12, 0), (14, 3, '', 'B', 2, 0, 0)");
    VXCatelogView view;
    view.catelogModel()->loadProductCatelog();
    QSignalSpy clicked(&view, &VXCatelogView::sCatelogClicked);
    CatelogModel *model = view.catelogModel();

    view.catelogClicked(model->index(0, 0));
    view.catelogClicked(model->index(1, 0));
    view.catelogClicked(find(model, 12));
    QCOMPARE(clicked.count(), 3);
    // A library names the catalogues below it at any depth, hence 12,13,14, and the empty library
    // gives an empty list. Catalogue 12 names itself without its child 13. Its stored sort_type is
    // 2, yet the second argument expected for it is 0, as for the libraries.
    QCOMPARE(clicked.at(0), (QVariantList{"12,13,14", "0"}));
    QCOMPARE(clicked.at(1), (QVariantList{"", "0"}));
    QCOMPARE(clicked.at(2), (QVariantList{"12", "0"}));

    // a catalogue without an id names nothing
    const QModelIndex unnamed = model->addCatelog(model->index(0, 0), "New");
    view.catelogClicked(unnamed);
    // Unlike the empty library, which still sends a signal with an empty list, this item sends no
    // signal at all.
    QCOMPARE(clicked.count(), 3);

    // the view's own click reaches the same slot
    view.resize(300, 400);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // An item in a collapsed branch has no visual rectangle, so the tree must be on screen and
    // expanded before the click position is worked out.
    view.expandAll();
    const QRect rect = view.visualRect(find(model, 14));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, rect.center());
    // Three signals came from the direct calls above; the mouse click adds exactly one.
    QCOMPARE(clicked.count(), 4);
    QCOMPARE(clicked.at(3).at(0).toString(), QString("14"));
}

void TestVXCatelogView::nameDialog_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");
    // The name $new asks for a placeholder text, and leaving that text as it is still counts as a
    // new name. An ordinary name left as it is ends in Rejected, so the caller has nothing to
    // change.
    QTest::newRow("new, unchanged") << "$new" << QString() << int(QDialog::Accepted) << "请输入名称";
    QTest::newRow("same name") << "Doors" << QString() << int(QDialog::Rejected) << "Doors";
    QTest::newRow("new name") << "Doors" << "Gates" << int(QDialog::Accepted) << "Gates";
}

void TestVXCatelogView::nameDialog()
{
    QFETCH(QString, given);
    QFETCH(QString, typed);
    QFETCH(int, result);
    QFETCH(QString, name);
    VXDialog dialog;
    dialog.setName(given, {"Tables"});
    auto *edit = dialog.findChild<QLineEdit *>("lineEdit");
    QCOMPARE(edit->text(), given == "$new" ? QString("请输入名称") : given);
    // The whole text starts out selected, so that typing replaces it.
    QCOMPARE(edit->selectedText(), edit->text());
    if (!typed.isEmpty())
        edit->setText(typed);
    dialog.findChild<QPushButton *>("btn_yes")->click();
    QCOMPARE(dialog.result(), result);
    QCOMPARE(dialog.name(), name);
}

void TestVXCatelogView::duplicateNameKeepsTheDialogOpen()
{
    VXDialog dialog;
    dialog.setName("Doors", {"Tables"});
    dialog.show();
    dialog.findChild<QLineEdit *>("lineEdit")->setText("Tables");
    DialogAnswerer answerer;
    // The answer is queued before the click, because the warning opens while the click is being
    // handled.
    answerer.acceptNext();
    dialog.findChild<QPushButton *>("btn_yes")->click();
    QCOMPARE(answerer.seen().size(), 1);
    // in the program's warning, named as the program names its notices
    QCOMPARE(answerer.seen().first().className, QString("WarnDlg"));
    QVERIFY2(answerer.seen().first().texts.contains("目录名称已存在!"),
             qPrintable(answerer.seen().first().texts.join('/')));
    QVERIFY(dialog.isVisible());
    // The typed name is taken over only on acceptance, so name() still gives the old one.
    QCOMPARE(dialog.name(), QString("Doors"));
}

void TestVXCatelogView::shiftsStopAtTheEnds()
{
    exec("INSERT INTO room_catelog (id, lid, name, priority, f_id) VALUES"
         " (1, 1, 'A', 1, 0), (2, 1, 'B', 2, 0), (3, 1, 'C', 3, 0)");
    VXCatelogView view;
    CatelogModel *model = view.catelogModel();
    model->loadRoomCatelog();
    // Reads the ids afresh from the model at each call, top row first. Room catalogues are
    // themselves the top rows here, with no library above them.
    auto order = [model] {
        QStringList ids;
        for (int row = 0; row < model->rowCount(); ++row)
            ids << model->index(row, 0).data(CatelogItem::IdRole).toString();
        return ids;
    };

    view.setCurrentIndex(model->index(0, 0));
    view.moveupCatelog();
    // Catalogue 1 is already first, so moving it up changes nothing.
    QCOMPARE(order(), (QStringList{"1", "2", "3"}));
    view.movedownCatelog();
    QCOMPARE(order(), (QStringList{"2", "1", "3"}));
    // The current index has to follow the moved item. If it stayed on row 0, the next move would
    // shift catalogue 2 instead.
    QCOMPARE(view.currentIndex().data(CatelogItem::IdRole).toInt(), 1);
    view.movedownCatelog();
    // From 2,1,3 the first of these two moves gives 2,3,1, and the second finds catalogue 1
    // already last. The row count then shows that no item was lost or doubled on the way.
    view.movedownCatelog();
    QCOMPARE(order(), (QStringList{"2", "3", "1"}));
    QCOMPARE(model->rowCount(), 3);
}

void TestVXCatelogView::deleteAsksFirst_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("cancelled") << false;
}

void TestVXCatelogView::deleteAsksFirst()
{
    QFETCH(bool, confirm);
    exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
         " (12, 3, '', 'A', 1, 0, 0)");
    // The service would agree in both rows, so only the user's answer decides whether a request
    // goes out and the item disappears.
    m_service->onCommand("delete_product_catelog", FakeMakerService::yes());
    VXCatelogView view;
    CatelogModel *model = view.catelogModel();
    model->loadProductCatelog();
    view.setCurrentIndex(find(model, 12));

    DialogAnswerer answerer;
    answerer.clickNext(confirm ? "btn_yes" : "btn_cancel");
    view.deleteCatelog();
    QCOMPARE(answerer.seen().size(), 1);
    QVERIFY(answerer.seen().first().texts.contains("目录中的图片将无法找回，确定删除吗？"));
    QCOMPARE(m_service->requestCount(), confirm ? 1 : 0);
    QCOMPARE(find(model, 12).isValid(), !confirm);
}

void TestVXCatelogView::renameThroughTheView_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("accepted") << QByteArray("yes") << "Gates" << "Gates" << QStringList{};
    // The refusal comes as JSON, and its msg is the text the user must see. The tree and the table
    // both keep the old name, so a rename may not be applied before the reply is known.
    QTest::newRow("refused") << QByteArray(R"({"flag":"no","msg":"名称已存在"})") << "Doors" << "Doors"
                             << QStringList{"名称已存在"};
}

void TestVXCatelogView::renameThroughTheView()
{
    QFETCH(QByteArray, reply);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(QStringList, notices);
    exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
         " (12, 3, '', 'Doors', 1, 0, 0)");
    m_service->onCommand("rename_product_catelog", FakeMakerService::text(reply));
    VXCatelogView view;
    CatelogModel *model = view.catelogModel();
    model->loadProductCatelog();
    // select() marks the row without making it current, whereas setCurrentIndex in the tests above
    // does both.
    view.selectionModel()->select(find(model, 12), QItemSelectionModel::ClearAndSelect);

    DialogAnswerer answerer;
    // The slot does not return until its dialogs are closed, so the answers are queued in the
    // order the dialogs come: first the name dialog, then the warning if one is expected.
    answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("lineEdit")->setText("Gates");
        dialog->findChild<QPushButton *>("btn_yes")->click();
    });
    // the refusal is shown in the program's warning dialog
    if (!notices.isEmpty())
        answerer.acceptNext();
    view.renameCatelog();
    QCOMPARE(answerer.pending(), 0);
    // One dialog for the name plus one per notice: 1 when accepted, 2 when refused.
    QCOMPARE(answerer.seen().size(), 1 + notices.size());
    if (!notices.isEmpty()) {
        QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
        QVERIFY2(answerer.lastSeen().texts.contains(notices.first()), qPrintable(answerer.lastSeen().texts.join('/')));
    }
    QCOMPARE(m_service->requestCount(), 1);
    QCOMPARE(m_service->lastRequest().queryValue("name"), QString("Gates"));
    QCOMPARE(find(model, 12).data().toString(), shown);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("SELECT name FROM product_catelog WHERE id = 12") && query.next());
    QCOMPARE(query.value(0).toString(), stored);
}

void TestVXCatelogView::refusedSubCatalogueShowsTheRefusal()
{
    exec("INSERT INTO product_catelog (id, lid, share_ids, name, priority, f_id, sort_type) VALUES"
         " (12, 3, '', 'Doors', 1, 0, 0)");
    // This reply has no flag, only a msg and a priority. It must still count as a refusal.
    m_service->onCommand("add_product_catelog", FakeMakerService::json(R"({"msg":"目录已满","priority":2})"));
    VXCatelogView view;
    CatelogModel *model = view.catelogModel();
    model->loadProductCatelog();
    view.selectionModel()->select(find(model, 12), QItemSelectionModel::ClearAndSelect);

    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *dialog) {
        dialog->findChild<QLineEdit *>("lineEdit")->setText("Sliding");
        dialog->findChild<QPushButton *>("btn_yes")->click();
    });
    answerer.acceptNext();
    view.addSubCatelog();
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QString("WarnDlg"));
    QVERIFY2(answerer.lastSeen().texts.contains("目录已满"), qPrintable(answerer.lastSeen().texts.join('/')));
    QCOMPARE(m_service->requestCount(), 1);
    // Neither side may keep a trace: no child under 12 in the tree, and only the inserted row in
    // the table.
    QCOMPARE(model->itemFromIndex(find(model, 12))->rowCount(), 0);
    QSqlQuery query(VDataBase::getInstance()->getDataBase());
    QVERIFY(query.exec("SELECT count(*) FROM product_catelog") && query.next());
    QCOMPARE(query.value(0).toInt(), 1);
}

VOMIX_TEST_MAIN(TestVXCatelogView)
#include "tst_vxcatelogview.moc"
