/*
 * Drives DlgOption as a user would, with clicks, typed keys and popup menus, and compares what the
 * table shows with what the CFormatField holds. Tests either show a dialog themselves and act on
 * it directly, or queue a DialogAnswerer answer and call editOptions, which blocks until that
 * answer has closed the dialog. The answer therefore has to be queued first, and the results are
 * compared after the call returns. Pictures come from a fake web service and go to a fake object
 * store; both are shared by the tests, so upload tests compare against a snapshot taken at their
 * start.
 */
#include "testmain.h"

#include "button.h"
#include "cformatfield.h"
#include "cformatoption.h"
#include "dialoganswerer.h"
#include "dlgoption.h"
#include "fakemakerservice.h"
#include "fakeobjectstore.h"
#include "ordertableview.h"
#include "popupanswerer.h"
#include "testenvironment.h"
#include "testpictures.h"
#include "vomixconstants.h"

#include "vnetwork.h"
#include "vsetting.h"
#include "vxlog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>

#include <memory>

using Fendal::VNetwork;
using Fendal::VSetting;
using VomixTest::DialogAnswerer;
using VomixTest::FakeMakerService;
using VomixTest::FakeObjectStore;
using VomixTest::PopupAnswerer;

namespace {

// Columns used throughout: 0 the title, 1 the picture, 2 the row's buttons.
QModelIndex cell(OrderTableView *table, int row, int column)
{
    return table->model()->index(row, column);
}

// What a row's picture cell shows: its widget's picture, null without one.
QImage cellPicture(OrderTableView *table, int row)
{
    // The picture is a widget laid over the cell, not item data, so it has to be looked for
    // through indexWidget.
    QWidget *shown = table->indexWidget(cell(table, row, 1));
    if (!shown)
        return QImage();
    for (QLabel *label : shown->findChildren<QLabel *>()) {
        // A label without a pixmap yields a null one here, so text labels in the cell widget are
        // passed over.
        const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
        if (!pixmap.isNull())
            return pixmap.toImage();
    }
    return QImage();
}

// Finds a button by object name, such as "btnOptionDefault" or "btnOptionDelete". Gives null when
// the row has no button widget or no child of that name.
Button *rowButton(OrderTableView *table, int row, const QString &name)
{
    QWidget *buttons = table->indexWidget(cell(table, row, 2));
    return buttons ? buttons->findChild<Button *>(name) : nullptr;
}

// Brings the row into view, as a user scrolls to it, and clicks the button.
void clickRowButton(OrderTableView *table, int row, const QString &name)
{
    table->scrollTo(cell(table, row, 0));
    Button *button = rowButton(table, row, name);
    QVERIFY2(button, qPrintable(name));
    // The check macros leave by a bare return, so this helper must return void, and a failure ends
    // the helper but not the test that called it.
    QTRY_VERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Gives the centre in viewport coordinates. Scrolling comes first because visualRect depends on
// the scroll position; a point taken before it could lie outside the view.
QPoint cellCentre(OrderTableView *table, int row, int column)
{
    table->scrollTo(cell(table, row, column));
    return table->visualRect(cell(table, row, column)).center();
}

// The double click lands on what the cell shows (its picture, if it has one).
void doubleClickCell(OrderTableView *table, int row, int column)
{
    const QPoint pos = cellCentre(table, row, column);
    QWidget *target = table->viewport()->childAt(pos);
    if (!target)
        target = table->viewport();
    // childAt may return a widget nested several levels deep, and mouse events take positions
    // local to their target, so the viewport point is converted.
    const QPoint local = target->mapFrom(table->viewport(), pos);
    QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, local);
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, local);
}

// Chooses `path` in the file chooser as DialogAnswerer::chooseFileNext
// does, noting the chooser's caption and filters first.
DialogAnswerer::Answer chooseNoting(const QString &path, QString *caption, QStringList *filters)
{
    // Captures by value, so the returned answer holds its own copy of the path. The two output
    // pointers are copied as pointers: what they point at must live until the answer has run.
    return [=](QWidget *w) {
        auto *chooser = qobject_cast<QFileDialog *>(w);
        // Some other window came up instead of the chooser. Closing it lets its modal loop end, so
        // that the test fails on its later checks rather than hanging.
        if (!chooser) {
            w->close();
            return;
        }
        *caption = chooser->windowTitle();
        *filters = chooser->nameFilters();
        chooser->selectFile(path);
        // "fileNameEdit" is the name field of Qt's own, non-native file dialog. Writing the
        // absolute path there makes the choice independent of the directory the chooser has open.
        if (auto *name = chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            name->setText(QFileInfo(path).absoluteFilePath());
        // QFileDialog declares done() protected, while it is public in QDialog. The call is
        // virtual, so the chooser's own version still runs.
        static_cast<QDialog *>(chooser)->done(QDialog::Accepted);
    };
}

// Chinese comes from the input method, one committed string.
void commitText(QWidget *edit, const QString &text)
{
    // sendEvent delivers before it returns, so the event can live on the stack. The committed
    // string replaces whatever is selected in the edit.
    QInputMethodEvent typed;
    typed.setCommitString(text);
    QApplication::sendEvent(edit, &typed);
}

// Types a title as a user does: a double click opens the cell's editor,
// the old text is selected and replaced, Return ends the edit.
void typeTitle(OrderTableView *table, int row, const QString &text)
{
    doubleClickCell(table, row, 0);
    QLineEdit *edit = nullptr;
    // The editor is looked up again on each poll, because it may not exist yet right after the
    // double click.
    QTRY_VERIFY((edit = table->viewport()->findChild<QLineEdit *>()) && edit->isVisible());
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Committing an empty string would leave the selected text in place, so clearing a title takes
    // the Delete key instead.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        commitText(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    // An item view deletes its editor later, not on Return itself. Waiting until it is gone or
    // hidden keeps the next typeTitle from finding the old one.
    QTRY_VERIFY(!table->viewport()->findChild<QLineEdit *>() || !table->viewport()->findChild<QLineEdit *>()->isVisible());
}

// Column 0 from top to bottom, so a comparison checks the row order as well as the titles.
QStringList titles(OrderTableView *table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->cellText(row, 0);
    return texts;
}

// Option titles in the field's own order, to compare with what titles() reads from the table.
QStringList texts(const QList<CFormatOption *> &options)
{
    QStringList list;
    for (const CFormatOption *option : options)
        list << option->text();
    return list;
}

// Option ids in the field's order. An option added in the dialog has id 0 here, as the expected
// lists below show.
QList<int> ids(const QList<CFormatOption *> &options)
{
    QList<int> list;
    for (const CFormatOption *option : options)
        list << option->id();
    return list;
}

// Compares colours channel by channel, with room for the losses of JPEG and scaling. A difference
// of 39 passes and 40 fails: red 216 matches 255, red 215 does not.
bool near(const QColor &a, const QColor &b)
{
    return qAbs(a.red() - b.red()) < 40 && qAbs(a.green() - b.green()) < 40 && qAbs(a.blue() - b.blue()) < 40;
}

} // namespace

// The option list of a format column: its rows, default marks, the title
// menu, added, edited and deleted rows, option pictures and what the field
// holds once the dialog is confirmed or cancelled.
class TestDlgOption : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs initTestCase once before the tests, and init before each test and each data
    // row. A slot ending in _data fills the table from which the test of the same name fetches its
    // columns.
    void initTestCase();
    void init();

    void showsTheFieldsOptions();
    void styleSheetIsLoaded();
    void defaultMarks_data();
    void defaultMarks();
    void titleMenuOnlyOnTitleCells();
    void confirmKeepsTheRowsDownToTheFirstUntitled_data();
    void confirmKeepsTheRowsDownToTheFirstUntitled();
    void closingLeavesTheListAlone_data();
    void closingLeavesTheListAlone();
    void firstOptionOfAnEmptyListIsTheDefault();
    void keysOpenInTheTable_data();
    void keysOpenInTheTable();
    void chosenPictureIsUploaded_data();
    void chosenPictureIsUploaded();
    void pictureStaysWhenCancelled();
    void cancelledChooserDoesNothing();

private:
    // Builds a new field for each call, so marks, deletions and pictures changed by one test don't
    // reach the next. Null if the field refuses the map.
    std::unique_ptr<CFormatField> makeField() const;
    QString pictureUrl(const QString &name) const;
    QString writeJpeg(const QString &name, const QColor &colour) const;

    // Both fakes are created once and parented to the test object, which deletes them. What they
    // have stored or counted carries over from test to test.
    FakeMakerService *m_service = nullptr;
    FakeObjectStore *m_store = nullptr;
};

void TestDlgOption::initTestCase()
{
    // Static, so that the bytes behind the raw pointer handed to the log system outlive this
    // function.
    static const QByteArray program = QFile::encodeName(VomixTest::TestEnvironment::dataDir() + "/vomix");
    Fendal::VXLog::InitLogSystem(program.constData());
    m_service = new FakeMakerService(this);
    m_store = new FakeObjectStore;
    m_store->setParent(this);
    // "folder_name" turns up again as the first part of uploaded keys: the tests below expect
    // "acme/formatoption/...".
    VSetting settings;
    settings.setValue("session_id", "sess-option");
    settings.setValue("folder_name", "acme");
    FakeMakerService::Reply red;
    // The picture that the 红 option's address leads to. Its plain red is what the cell's pixel is
    // compared with.
    red.body = VomixTest::encodedPicture(120, 90, Qt::red);
    red.contentType = "image/png";
    m_service->onPath("/pics/red.png", red);
}

// Sets the timeout and the store addresses again before each test, so a value changed by one test
// doesn't affect the following ones.
void TestDlgOption::init()
{
    VNetwork::setCommandTimeout(30000);
    VSetting settings;
    // Host and endpoint both point to the fake store, so uploads stay on this machine.
    settings.setValue("oss_picture_host", m_store->baseUrl());
    settings.setValue("oss_endpoint", m_store->baseUrl());
}

// Address of a picture on the fake service. initTestCase registers "red", which is the one
// makeField uses.
QString TestDlgOption::pictureUrl(const QString &name) const
{
    return m_service->url("/pics/" + name + ".png");
}

// Writes a 160 by 120 picture of one colour and returns its path, or an empty string if saving
// failed, which callers check. A second call with the same name overwrites the file.
QString TestDlgOption::writeJpeg(const QString &name, const QColor &colour) const
{
    const QString path = VomixTest::TestEnvironment::dataDir() + "/" + name + ".jpg";
    QImage picture(160, 120, QImage::Format_RGB32);
    picture.fill(colour);
    if (!picture.save(path, "JPG"))
        return QString();
    return path;
}

// 红 with a picture, 蓝 the default, 白.
std::unique_ptr<CFormatField> TestDlgOption::makeField() const
{
    auto field = std::make_unique<CFormatField>();
    // "detail_id" names the default option by its id, so 12 makes 蓝 the default. An empty "image"
    // stands for an option without a picture.
    const QVariantMap map{
        {"id", 5},
        {"name", "颜色"},
        {"detail_id", 12},
        {"options",
         QVariantList{QVariantMap{{"id", 11}, {"text", "红"}, {"image", pictureUrl("red")}},
                      QVariantMap{{"id", 12}, {"text", "蓝"}, {"image", ""}},
                      QVariantMap{{"id", 13}, {"text", "白"}, {"image", ""}}}}};
    if (!field->read(map))
        return nullptr;
    return field;
}

void TestDlgOption::showsTheFieldsOptions()
{
    auto field = makeField();
    QVERIFY(field);
    DlgOption dialog;
    auto *title = dialog.findChild<QLabel *>("lblTitle");
    // The caption before setTitle is the dialog's general one; the field's name replaces it below.
    QCOMPARE(title->text(), QString("选项设置"));
    dialog.setOptions(field.get(), field->options());
    dialog.setTitle(field->name());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    OrderTableView *table = dialog.table();
    QCOMPARE(table->objectName(), QString("tableView2"));
    QCOMPARE(title->text(), QString("颜色"));
    const QStringList headers{table->model()->headerData(0, Qt::Horizontal).toString(),
                              table->model()->headerData(1, Qt::Horizontal).toString(),
                              table->model()->headerData(2, Qt::Horizontal).toString()};
    QCOMPARE(headers, (QStringList{"标题", "图片", "操作"}));
    QCOMPARE(titles(table), (QStringList{"红", "蓝", "白"}));
    for (int row = 0; row < 3; ++row) {
        // The row's record is the very option object of the field, not a copy. That is why a
        // change made to a record in the dialog can be seen in the field.
        QCOMPARE(rowRecord<CFormatOption>(table, row), field->options().at(row));
        QCOMPARE(table->rowHeight(row), 80);
        // The button cell can be neither selected nor edited; what it offers are the widgets laid
        // over it.
        QCOMPARE(table->model()->flags(cell(table, row, 2)), Qt::ItemFlags(Qt::NoItemFlags));
    }
    QCOMPARE(table->columnWidth(0), 120);
    QCOMPARE(table->columnWidth(1), 180);
    QCOMPARE(table->columnWidth(2), 350);

    // the picture was fetched from its address; the others ask for one
    const QImage picture = cellPicture(table, 0);
    // There is no waiting here: the picture is expected to be in its cell as soon as the dialog is
    // exposed.
    QVERIFY(!picture.isNull());
    QVERIFY(near(picture.pixelColor(picture.width() / 2, picture.height() / 2), Qt::red));
    // A cell with a picture has no text; the prompt 上传图片 stands in the cells without one.
    QCOMPARE(table->cellText(0, 1), QString());
    for (int row = 1; row < 3; ++row) {
        QCOMPARE(table->cellText(row, 1), QString("上传图片"));
        QCOMPARE(cell(table, row, 1).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(51, 153, 255));
        QVERIFY(cellPicture(table, row).isNull());
    }

    const QStringList captions{rowButton(table, 0, "btnOptionDefault")->text(),
                               rowButton(table, 1, "btnOptionDefault")->text(),
                               rowButton(table, 2, "btnOptionDefault")->text()};
    QCOMPARE(captions, (QStringList{"设为默认", "默认设置", "设为默认"}));
    // Ties each option to the two buttons of its own row, so a click can be traced back to the
    // right option.
    for (int row = 0; row < 3; ++row) {
        CFormatOption *option = field->options().at(row);
        QVERIFY(option->ownsButton(rowButton(table, row, "btnOptionDefault")));
        QVERIFY(option->ownsButton(rowButton(table, row, "btnOptionDelete")));
    }
}

// The style sheet is the resource's, and it is what the panel is drawn in.
void TestDlgOption::styleSheetIsLoaded()
{
    QFile style(":/images/dlgformat.css");
    QVERIFY(style.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(style.readAll());
    QVERIFY(expected.contains("#titleBack"));

    DlgOption dialog;
    // Compared as whole text, so a resource that failed to load or was changed on the way shows up
    // here.
    QCOMPARE(dialog.styleSheet(), expected);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto *titleBack = dialog.findChild<QLabel *>("titleBack");
    auto *contentBack = dialog.findChild<QLabel *>("contentBack");
    QCOMPARE(titleBack->size(), QSize(700, 45));
    QCOMPARE(contentBack->size(), QSize(700, 345));
    const QImage shot = dialog.grab().toImage();
    // The grab covers the whole dialog, so points inside the labels are converted to dialog
    // coordinates before a pixel is read. (350, 40) lies inside the 700 by 45 title bar.
    const QPoint inTitle = titleBack->mapTo(&dialog, QPoint(350, 40));
    QVERIFY(near(shot.pixelColor(inTitle), QColor("#348FF0")));
    const QPoint inContent = contentBack->mapTo(&dialog, QPoint(350, 5));
    QVERIFY(near(shot.pixelColor(inContent), Qt::white));
    // the backdrop darkens whatever lies behind the panel
    const QColor backdrop = shot.pixelColor(2, 2);
    // Lightness runs from 0 to 255. The corner pixel at (2, 2) is taken as lying outside the
    // panel.
    QVERIFY2(backdrop.lightness() < 80, qPrintable(backdrop.name()));
}

// Steps: "bN" clicks row N's default button, "mN" picks "设为默认值" from
// row N's title menu. Rows: 红 11, 蓝 12 (the default), 白 13.
void TestDlgOption::defaultMarks_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("defaultId");

    QTest::newRow("another row's button moves the mark") << QStringList{"b0"} << 11;
    // The button is a toggle: on 蓝, the default already, it takes the mark off, and with no
    // default the id is 0.
    QTest::newRow("the default's own button leaves none") << QStringList{"b1"} << 0;
    // The first click moves the mark from 12 to 13, the second takes it off row 2. The old default
    // 12 is not restored, so the result is 0.
    QTest::newRow("clicked twice it is back") << QStringList{"b2", "b2"} << 0;
    QTest::newRow("two buttons, the last wins") << QStringList{"b0", "b2"} << 13;
    QTest::newRow("the menu marks its row") << QStringList{"m2"} << 13;
    // Unlike the button, the menu entry sets the mark and doesn't toggle it, so 蓝 stays the
    // default.
    QTest::newRow("the menu on the default keeps it") << QStringList{"m1"} << 12;
    QTest::newRow("the menu after none was left") << QStringList{"b1", "m0"} << 11;
}

// Plays the steps on an open dialog and reads the field without confirming: a mark reaches the
// field at once.
void TestDlgOption::defaultMarks()
{
    QFETCH(QStringList, steps);
    QFETCH(int, defaultId);

    auto field = makeField();
    DlgOption dialog;
    dialog.setOptions(field.get(), field->options());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OrderTableView *table = dialog.table();
    for (const QString &step : steps) {
        // The digits after the letter are the row, so "b2" gives row 2.
        const int row = step.mid(1).toInt();
        if (step.startsWith('b')) {
            clickRowButton(table, row, "btnOptionDefault");
        } else {
            // contextMenuAt returns the captions that were offered, here after picking the named
            // one. The comparison proves that the menu has this single entry.
            const QStringList offered =
                    PopupAnswerer::contextMenuAt(table->viewport(), cellCentre(table, row, 0), "设为默认值");
            QCOMPARE(offered, QStringList{"设为默认值"});
        }
    }

    QCOMPARE(field->defaultOptionId(), defaultId);
    // With an expected id of 0 no row may be marked, since the options have the ids 11 to 13.
    for (int row = 0; row < 3; ++row) {
        const CFormatOption *option = field->options().at(row);
        QCOMPARE(option->isDefault(), option->id() == defaultId);
        QCOMPARE(rowButton(table, row, "btnOptionDefault")->text(),
                 QString(option->isDefault() ? "默认设置" : "设为默认"));
    }
}

void TestDlgOption::titleMenuOnlyOnTitleCells()
{
    auto field = makeField();
    DlgOption dialog;
    dialog.setOptions(field.get(), field->options());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OrderTableView *table = dialog.table();
    // No entry is named here, so the menu is opened and read but nothing is chosen; the default
    // must still be 12 at the end.
    QCOMPARE(PopupAnswerer::contextMenuAt(table->viewport(), cellCentre(table, 2, 0)), QStringList{"设为默认值"});
    QVERIFY(PopupAnswerer::contextMenuAt(table->viewport(), cellCentre(table, 2, 1)).isEmpty());
    // right of the last column
    QVERIFY(PopupAnswerer::contextMenuAt(table->viewport(), QPoint(table->viewport()->width() - 3, 10)).isEmpty());
    QCOMPARE(field->defaultOptionId(), 12);
}

// Steps done in the running dialog before "确 定": "add:T" adds a row and
// titles it T ("add:" leaves it untitled), "title:N:T" retitles row N,
// "del:N" deletes row N.
void TestDlgOption::confirmKeepsTheRowsDownToTheFirstUntitled_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QList<int>>("keptIds");
    QTest::addColumn<int>("defaultId");

    // 黑 is added as row 3, row 0 becomes 深红, and deleting row 2 removes 白. That leaves ids 11, 12
    // and 0, the 0 for the new option.
    QTest::newRow("add, retitle and delete")
            << QStringList{"add:黑", "title:0:深红", "del:2"} << QStringList{"深红", "蓝", "黑"}
            << QList<int>{11, 12, 0} << 12;
    // Emptying 蓝 at row 1 drops it and the titled 白 below it. The default went with 蓝, so the
    // default id becomes 0.
    QTest::newRow("an emptied title ends the list")
            << QStringList{"title:1:"} << QStringList{"红"} << QList<int>{11} << 0;
    // The untitled row 3 ends the list, so 灰 at row 4 is dropped although it has a title.
    QTest::newRow("an untitled new row ends the list")
            << QStringList{"add:", "add:灰"} << QStringList{"红", "蓝", "白"} << QList<int>{11, 12, 13} << 12;
    // Deleting the default passes the mark to no other row.
    QTest::newRow("the default deleted") << QStringList{"del:1"} << QStringList{"红", "白"} << QList<int>{11, 13} << 0;
    QTest::newRow("nothing done") << QStringList{} << QStringList{"红", "蓝", "白"} << QList<int>{11, 12, 13} << 12;
}

void TestDlgOption::confirmKeepsTheRowsDownToTheFirstUntitled()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, kept);
    QFETCH(QList<int>, keptIds);
    QFETCH(int, defaultId);

    auto field = makeField();
    // A QPointer turns null when its object is deleted, which lets the test see which options
    // survive the dialog.
    QList<QPointer<CFormatOption>> shown;
    QStringList newRows;
    DialogAnswerer answers;
    bool shownTitle = false;
    // Runs inside the event loop of editOptions. Capturing by reference works because the locals
    // outlive that call.
    answers.answerNext([&](QWidget *w) {
        auto *dialog = qobject_cast<DlgOption *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        shownTitle = dialog->findChild<QLabel *>("lblTitle")->text() == "颜色";
        OrderTableView *table = dialog->table();
        for (const QString &step : steps) {
            // split keeps empty parts, so "add:" gives "add" and "", and "title:1:" gives an empty
            // third part. The at() calls below rely on that.
            const QStringList parts = step.split(':');
            if (parts.first() == "add") {
                QTest::mouseClick(dialog->findChild<Button *>("btnAdd"), Qt::LeftButton);
                const int row = table->rowCount() - 1;
                // Notes the look of a new row before it is titled: the upload prompt and an
                // unmarked default button, joined by "|".
                newRows << table->cellText(row, 1) + "|" + rowButton(table, row, "btnOptionDefault")->text();
                if (!parts.at(1).isEmpty())
                    typeTitle(table, row, parts.at(1));
            } else if (parts.first() == "title") {
                typeTitle(table, parts.at(1).toInt(), parts.at(2));
            } else if (parts.first() == "del") {
                clickRowButton(table, parts.at(1).toInt(), "btnOptionDelete");
            }
        }
        // Taken just before 确 定 is clicked, so it lists the rows standing in the table at that
        // moment.
        for (int row = 0; row < table->rowCount(); ++row)
            shown << rowRecord<CFormatOption>(table, row);
        QTest::mouseClick(dialog->findChild<Button *>("btnConfirm"), Qt::LeftButton);
    });
    QVERIFY(DlgOption::editOptions(field.get(), nullptr));
    // Zero pending answers proves that the dialog really came up and was answered.
    QCOMPARE(answers.pending(), 0);
    QVERIFY(shownTitle);
    for (const QString &added : qAsConst(newRows))
        QCOMPARE(added, QString("上传图片|设为默认"));

    QCOMPARE(texts(field->options()), kept);
    QCOMPARE(ids(field->options()), keptIds);
    QCOMPARE(field->defaultOptionId(), defaultId);
    // Options added in the dialog must belong to the field afterwards, just like those it had
    // before.
    for (CFormatOption *option : field->options())
        QCOMPARE(option->owner(), field.get());
    // what the field did not keep is gone, rows deleted before included
    for (const QPointer<CFormatOption> &option : qAsConst(shown)) {
        if (option)
            QVERIFY2(field->options().contains(option), qPrintable(option->text()));
    }
    // Counts the survivors. With the emptied title, three rows were shown and one is kept, so
    // exactly one pointer may still be set.
    int alive = 0;
    for (const QPointer<CFormatOption> &option : qAsConst(shown))
        alive += !option.isNull();
    QCOMPARE(alive, kept.size());

    QVariantMap written;
    QVERIFY(field->toMap(written));
    QVariantList priorities;
    for (const QVariant &option : written.value("options").toList())
        priorities << option.toMap().value("priority");
    QCOMPARE(priorities.size(), kept.size());
    // Priorities are written from the position in the list, starting at 1: 深红 1, 蓝 2, 黑 3 in the
    // first data row.
    for (int i = 0; i < priorities.size(); ++i)
        QCOMPARE(priorities.at(i).toInt(), i + 1);
}

void TestDlgOption::closingLeavesTheListAlone_data()
{
    QTest::addColumn<QString>("how");
    // The values are object names of buttons, except "escape", which the test turns into a key
    // press.
    QTest::newRow("取 消") << "btnCancel";
    QTest::newRow("close button") << "btnClose";
    QTest::newRow("Escape") << "escape";
}

// A row added and one deleted, then the dialog closed without "确 定":
// the field keeps its options as they were, the new one goes.
void TestDlgOption::closingLeavesTheListAlone()
{
    QFETCH(QString, how);

    auto field = makeField();
    // A copy of the pointer list. Comparing it later proves that the field still holds the same
    // objects in the same order.
    const QList<CFormatOption *> before = field->options();
    QPointer<CFormatOption> added;
    QStringList rows;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *w) {
        auto *dialog = qobject_cast<DlgOption *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        OrderTableView *table = dialog->table();
        QTest::mouseClick(dialog->findChild<Button *>("btnAdd"), Qt::LeftButton);
        // The field has three options, so the new row is row 3. It is titled before row 0 is
        // deleted, which would shift it to row 2.
        typeTitle(table, 3, "黑");
        added = rowRecord<CFormatOption>(table, 3);
        clickRowButton(table, 0, "btnOptionDelete");
        rows = titles(table);
        if (how == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            QTest::mouseClick(dialog->findChild<Button *>(how), Qt::LeftButton);
    });
    QVERIFY(!DlgOption::editOptions(field.get(), nullptr));
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(rows, (QStringList{"蓝", "白", "黑"}));

    // The deleted row had left the table, yet its option must still be alive in the field:
    // deletion takes effect with 确 定.
    QCOMPARE(field->options(), before);
    QCOMPARE(texts(field->options()), (QStringList{"红", "蓝", "白"}));
    QCOMPARE(field->defaultOptionId(), 12);
    // The new option never reached the field, so closing the dialog has to destroy it.
    QVERIFY(added.isNull());
}

void TestDlgOption::keysOpenInTheTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Return gives 确 定") << int(Qt::Key_Return) << true;
    QTest::newRow("Enter gives 确 定") << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape gives 取 消") << int(Qt::Key_Escape) << false;
}

// The dialog opens with the keys in its table, not on the caption's ×; a key
// there answers it.
void TestDlgOption::keysOpenInTheTable()
{
    QFETCH(int, key);
    QFETCH(bool, kept);
    auto field = makeField();
    QString focus;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *w) {
        auto *dialog = qobject_cast<DlgOption *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        // Read before any click or typing, since both move the focus.
        QWidget *keys = DialogAnswerer::focusOnceActive(dialog);
        focus = keys ? keys->objectName() : QString();
        QTest::mouseClick(dialog->findChild<Button *>("btnAdd"), Qt::LeftButton);
        typeTitle(dialog->table(), 3, "黑");
        // Sent to whatever has the focus once the title editor is closed, so the test also covers
        // that the key still reaches the dialog after an edit.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // If the key left the dialog open, this ends it; otherwise editOptions would not return.
        if (dialog->isVisible())
            dialog->done(-1);
    });
    QCOMPARE(DlgOption::editOptions(field.get(), nullptr), kept);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(focus, QString("tableView2"));
    QCOMPARE(texts(field->options()),
             kept ? QStringList({"红", "蓝", "白", "黑"}) : QStringList({"红", "蓝", "白"}));
}

void TestDlgOption::firstOptionOfAnEmptyListIsTheDefault()
{
    // A field built from a name alone has no options, which the row count of 0 confirms.
    CFormatField field("尺寸");
    QStringList captions;
    DialogAnswerer answers;
    answers.answerNext([&](QWidget *w) {
        auto *dialog = qobject_cast<DlgOption *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        OrderTableView *table = dialog->table();
        QCOMPARE(table->rowCount(), 0);
        for (const QString &title : {QString("大"), QString("小")}) {
            QTest::mouseClick(dialog->findChild<Button *>("btnAdd"), Qt::LeftButton);
            typeTitle(table, table->rowCount() - 1, title);
        }
        for (int row = 0; row < table->rowCount(); ++row)
            captions << rowButton(table, row, "btnOptionDefault")->text();
        QTest::mouseClick(dialog->findChild<Button *>("btnConfirm"), Qt::LeftButton);
    });
    QVERIFY(DlgOption::editOptions(&field, nullptr));
    QCOMPARE(answers.pending(), 0);
    // 大 was marked without any click on a default button because it was the first row; adding 小
    // leaves the mark where it is.
    QCOMPARE(captions, (QStringList{"默认设置", "设为默认"}));

    QCOMPARE(texts(field.options()), (QStringList{"大", "小"}));
    QVERIFY(field.options().at(0)->isDefault());
    QVERIFY(!field.options().at(1)->isDefault());
    // a new default has no id yet: the entry says so, the field names none
    QVariantMap written;
    QVERIFY(field.toMap(written));
    // The default is named by id in "detail_id", and a new option has none, so 0 is written. The
    // "isDefault" flag in the option's own entry carries the mark.
    QCOMPARE(written.value("detail_id").toInt(), 0);
    QCOMPARE(written.value("options").toList().at(0).toMap().value("isDefault").toBool(), true);
}

void TestDlgOption::chosenPictureIsUploaded_data()
{
    // The first two columns say how many requests of that kind the store refuses, the third
    // whether the upload succeeds in the end.
    QTest::addColumn<int>("failedInitiates");
    QTest::addColumn<int>("failedPuts");
    QTest::addColumn<bool>("stored");

    QTest::newRow("object store") << 0 << 0 << true;
    // The refused Initiate stops the multipart upload, and the file then goes up in one Put.
    QTest::newRow("single put after the multipart upload is refused") << 1 << 0 << true;
    QTest::newRow("refused everywhere") << 1 << 3 << false;
}

// A double click on 蓝's picture cell chooses a picture, which goes to the
// object store under "formatoption" and is shown in the cell; a refused
// upload is told and changes nothing.
void TestDlgOption::chosenPictureIsUploaded()
{
    QFETCH(int, failedInitiates);
    QFETCH(int, failedPuts);
    QFETCH(bool, stored);

    // The store keeps objects and counters from earlier tests, so the new ones are found by
    // comparing with these values.
    const QStringList keysBefore = m_store->keys();
    const int putsBefore = m_store->operationCount(FakeObjectStore::Put);
    if (failedInitiates)
        m_store->failNext(FakeObjectStore::Initiate, failedInitiates, 500);
    if (failedPuts)
        m_store->failNext(FakeObjectStore::Put, failedPuts, 500);

    auto field = makeField();
    DlgOption dialog;
    dialog.setOptions(field.get(), field->options());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OrderTableView *table = dialog.table();

    const QString picked = writeJpeg("chosen", Qt::green);
    QVERIFY(!picked.isEmpty());
    QStringList filters;
    QString caption;
    DialogAnswerer answers;
    answers.answerNext(chooseNoting(picked, &caption, &filters));
    // A failed upload brings up a message box after the chooser. Its answer must be queued
    // beforehand, as both dialogs open while doubleClickCell is still running.
    if (!stored)
        answers.acceptNext();
    doubleClickCell(table, 1, 1);
    QCOMPARE(answers.pending(), 0);
    QCOMPARE(filters, QStringList{"格式 (*.jpg)"});
    QCOMPARE(caption, QString("选择图片"));

    CFormatOption *blue = field->options().at(1);
    // What remains after taking out the earlier keys is what this upload stored.
    QStringList newKeys = m_store->keys();
    for (const QString &key : keysBefore)
        newKeys.removeAll(key);
    if (!stored) {
        QVERIFY(newKeys.isEmpty());
        // Two dialogs in this order, the chooser and then the warning; option, cell and store stay
        // as they were.
        QCOMPARE(answers.seen().size(), 2);
        QCOMPARE(answers.seen().last().className, QString("WarnDlg"));
        QVERIFY(answers.seen().last().texts.contains("上传失败"));
        QCOMPARE(blue->image(), QString());
        QCOMPARE(table->cellText(1, 1), QString("上传图片"));
        QVERIFY(cellPicture(table, 1).isNull());
        return;
    }
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(newKeys.size(), 1);
    const QString key = newKeys.first();
    QVERIFY2(key.startsWith("acme/formatoption/") && key.endsWith(".jpg"), qPrintable(key));
    QFile original(picked);
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The stored object must equal the picked file byte for byte, so the picture is neither scaled
    // nor encoded again on its way.
    QCOMPARE(m_store->object(key), original.readAll());
    // A multipart upload adds nothing to the Put count, so 0 is expected there and 1 after the
    // refused Initiate.
    QCOMPARE(m_store->operationCount(FakeObjectStore::Put) - putsBefore, failedInitiates ? 1 : 0);
    QCOMPARE(m_store->signatureFailures(), 0);

    // The option stores a full address: the fixed picture root followed by the object's key, not
    // the address of the configured store.
    QCOMPARE(blue->image(), QString(PICTURE_ROOT_URL2) + key);
    QCOMPARE(table->cellText(1, 1), QString());
    const QImage shown = cellPicture(table, 1);
    QVERIFY(!shown.isNull());
    QVERIFY(near(shown.pixelColor(shown.width() / 2, shown.height() / 2), Qt::green));
    // the other rows are as they were
    QCOMPARE(field->options().at(0)->image(), pictureUrl("red"));
    QCOMPARE(table->cellText(2, 1), QString("上传图片"));
}

// Uploaded pictures are on the server already: the option keeps its new
// one even when the dialog is cancelled afterwards.
void TestDlgOption::pictureStaysWhenCancelled()
{
    auto field = makeField();
    const QString picked = writeJpeg("replacement", Qt::blue);
    QVERIFY(!picked.isEmpty());
    // Two answerers, because the chooser opens while the outer answer is still running inside the
    // option dialog.
    DialogAnswerer outer;
    DialogAnswerer chooser;
    outer.answerNext([&](QWidget *w) {
        auto *dialog = qobject_cast<DlgOption *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        OrderTableView *table = dialog->table();
        // Must be queued before the double click, which doesn't return until the chooser is
        // closed.
        chooser.chooseFileNext(picked);
        doubleClickCell(table, 0, 1);
        QTest::mouseClick(dialog->findChild<Button *>("btnCancel"), Qt::LeftButton);
    });
    QVERIFY(!DlgOption::editOptions(field.get(), nullptr));
    QCOMPARE(outer.pending(), 0);
    QCOMPARE(chooser.pending(), 0);
    const QString image = field->options().at(0)->image();
    QVERIFY2(image.startsWith(QString(PICTURE_ROOT_URL2) + "acme/formatoption/"), qPrintable(image));
    // Cutting off the root leaves the object's key, which shows that the address leads to
    // something really stored.
    QVERIFY(m_store->hasObject(image.mid(QString(PICTURE_ROOT_URL2).size())));
    QCOMPARE(texts(field->options()), (QStringList{"红", "蓝", "白"}));
}

void TestDlgOption::cancelledChooserDoesNothing()
{
    const QStringList keysBefore = m_store->keys();
    auto field = makeField();
    DlgOption dialog;
    dialog.setOptions(field.get(), field->options());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    OrderTableView *table = dialog.table();
    DialogAnswerer answers;
    // Two answers are queued but one dialog is expected. One answer still pending afterwards
    // proves that nothing followed the chooser.
    answers.rejectNext();
    // would close a message box, were one shown after the chooser
    answers.acceptNext();
    doubleClickCell(table, 2, 1);
    QCOMPARE(answers.pending(), 1);
    QCOMPARE(answers.seen().size(), 1);
    QCOMPARE(answers.seen().first().className, QString("QFileDialog"));
    QCOMPARE(m_store->keys(), keysBefore);
    QCOMPARE(field->options().at(2)->image(), QString());
    QCOMPARE(table->cellText(2, 1), QString("上传图片"));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it;
// without that its meta-object code would be missing at link time.
VOMIX_TEST_MAIN(TestDlgOption)
#include "tst_dlgoption.moc"
