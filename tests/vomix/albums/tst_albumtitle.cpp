/*
 * Presses the buttons of an AlbumTitle and watches its signals through spies. The captions of the
 * hot-area and description buttons serve as the toolbar's edit state: a caption starting with 保存
 * means unsaved work, one starting with 添加 means none. The tests therefore set a state with
 * setText() and then check what a press reports, whether doSaveConfirm() asks before it emits
 * sClose(), and which captions the show and reset methods put back. No service or stored data is
 * involved.
 */
#include "testmain.h"

#include "albumtitle.h"
#include "confirmanswerer.h"
#include "imagetextbutton.h"

#include <QPushButton>
#include <QSignalSpy>

using VomixTest::ConfirmAnswerer;

// The viewer's toolbar: each picture button acts on its press with its own
// signal, the hot-area and description buttons carry their captions, the
// back button asks only while an edit is unsaved, and read-only mode keeps
// the buttons that change nothing.
class TestAlbumTitle : public QObject
{
    Q_OBJECT

private slots:
    void buttonsActOnPress_data();
    void buttonsActOnPress();
    void editButtonsCarryTheirCaption();
    void backAsksOnlyWhileUnsaved_data();
    void backAsksOnlyWhileUnsaved();
    void readOnlyKeepsBackQrAndShare();
    void pageChangeResetsTheCaptions();
};

using ButtonGetter = ImageTextButton *(AlbumTitle::*)() const;
// Qt Test keeps column values in QVariants, so the member-function pointer type has to be declared
// as a metatype before addColumn() and QFETCH can use it.
Q_DECLARE_METATYPE(ButtonGetter)

void TestAlbumTitle::buttonsActOnPress_data()
{
    // A row names its button by getter, because the toolbar it belongs to is not created until the
    // test body runs. The signal is kept as its SIGNAL() text, which serves both to build a spy
    // and to find the matching one. The hot-area and description signals also carry a QString.
    QTest::addColumn<ButtonGetter>("button");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QByteArray>("signal");

    QTest::newRow("cover") << &AlbumTitle::setCoverButton << "设为封面" << QByteArray(SIGNAL(sSetCover()));
    QTest::newRow("add page") << &AlbumTitle::addPageButton << "添加页面" << QByteArray(SIGNAL(sAddPage()));
    QTest::newRow("delete page") << &AlbumTitle::delPageButton << "删除页面" << QByteArray(SIGNAL(sDelPage()));
    QTest::newRow("hot area") << &AlbumTitle::addAreaButton << "添加热点" << QByteArray(SIGNAL(sAddArea(QString)));
    QTest::newRow("qr code") << &AlbumTitle::qrCodeButton << "二维码" << QByteArray(SIGNAL(sCreateQRCode()));
    QTest::newRow("share") << &AlbumTitle::qqShareButton << "分享到QQ" << QByteArray(SIGNAL(sQQShare()));
    QTest::newRow("description") << &AlbumTitle::addDespButton << "添加描述" << QByteArray(SIGNAL(sAddDesp(QString)));
    QTest::newRow("tag") << &AlbumTitle::addTagButton << "添加标签" << QByteArray(SIGNAL(sAddContent()));
}

void TestAlbumTitle::buttonsActOnPress()
{
    QFETCH(ButtonGetter, button);
    QFETCH(QString, caption);
    QFETCH(QByteArray, signal);

    AlbumTitle title;
    title.show();
    // Applies the row's getter to this toolbar, giving for example title.setCoverButton().
    ImageTextButton *target = (title.*button)();
    QCOMPARE(target->text(), caption);
    // The mouse events below aim at (50, 50), the middle of a button of this size.
    QCOMPARE(target->size(), QSize(100, 100));

    // Includes sClose(), so a button that also closed the viewer would be noticed. The texts must
    // match those in the data rows, since the comparison below and indexOf() go by equality.
    const QList<QByteArray> all = { SIGNAL(sSetCover()),       SIGNAL(sAddPage()),      SIGNAL(sDelPage()),
                                    SIGNAL(sAddArea(QString)), SIGNAL(sCreateQRCode()), SIGNAL(sQQShare()),
                                    SIGNAL(sAddDesp(QString)), SIGNAL(sAddContent()),   SIGNAL(sClose()) };
    // Held by pointer, because a QSignalSpy is a QObject and cannot be copied into a list.
    QList<QSignalSpy *> spies;
    for (const QByteArray &each : all)
        spies << new QSignalSpy(&title, each.constData());

    QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    // The row's own signal must have fired once and the other eight not at all. For "cover" that
    // is a 1 for sSetCover() and zeros elsewhere.
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(spies.at(i)->count(), all.at(i) == signal ? 1 : 0);
    // the press already acted: the release adds nothing
    QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
    QCOMPARE(spies.at(all.indexOf(signal))->count(), 1);
    qDeleteAll(spies);
}

void TestAlbumTitle::editButtonsCarryTheirCaption()
{
    AlbumTitle title;
    title.show();
    QSignalSpy area(&title, &AlbumTitle::sAddArea);
    QSignalSpy desp(&title, &AlbumTitle::sAddDesp);

    // The signals pass on the caption as it stands at the moment of the press, so a receiver can
    // tell "save" from "add". With the caption set to 保存热点, sAddArea() must carry exactly that
    // text.
    title.addAreaButton()->setText("保存热点");
    title.addDespButton()->setText("保存描述");
    QTest::mousePress(title.addAreaButton(), Qt::LeftButton);
    QTest::mousePress(title.addDespButton(), Qt::LeftButton);
    QCOMPARE(area.count(), 1);
    QCOMPARE(area.at(0).at(0).toString(), QString("保存热点"));
    QCOMPARE(desp.count(), 1);
    QCOMPARE(desp.at(0).at(0).toString(), QString("保存描述"));

    // showing the toolbar again starts hot-area editing afresh, not the
    // description
    title.hideTitle();
    QVERIFY(!title.isVisible());
    title.showTitle();
    QVERIFY(title.isVisible());
    QCOMPARE(title.addAreaButton()->text(), QString("添加热点"));
    QCOMPARE(title.addDespButton()->text(), QString("保存描述"));
}

// One unsaved caption of the two is enough to bring up the question. In "nothing edited" the
// prepared answer is no, yet the viewer must close: that shows the answer was not consulted. In
// the other rows "closed" follows the answer.
void TestAlbumTitle::backAsksOnlyWhileUnsaved_data()
{
    QTest::addColumn<QString>("areaCaption");
    QTest::addColumn<QString>("despCaption");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");

    QTest::newRow("nothing edited") << "添加热点"
                                    << "添加描述" << false << false << true;
    QTest::newRow("areas unsaved, leave") << "保存热点"
                                          << "添加描述" << true << true << true;
    QTest::newRow("areas unsaved, stay") << "保存热点"
                                         << "添加描述" << false << true << false;
    QTest::newRow("descriptions unsaved, stay") << "添加热点"
                                                << "保存描述" << false << true << false;
    QTest::newRow("descriptions unsaved, leave") << "添加热点"
                                                 << "保存描述" << true << true << true;
}

void TestAlbumTitle::backAsksOnlyWhileUnsaved()
{
    QFETCH(QString, areaCaption);
    QFETCH(QString, despCaption);
    QFETCH(bool, yes);
    QFETCH(bool, asked);
    QFETCH(bool, closed);

    AlbumTitle title;
    // Setting the captions is all it takes to put the toolbar into the edited state; no actual
    // edit is needed.
    title.addAreaButton()->setText(areaCaption);
    title.addDespButton()->setText(despCaption);
    QSignalSpy close(&title, &AlbumTitle::sClose);
    // Has to be in place before doSaveConfirm(), which puts its question and handles the answer
    // before it returns.
    ConfirmAnswerer answerer(yes);
    title.doSaveConfirm();
    // The answerer records a question as title and text joined by "|". Comparing the whole list
    // also proves that the question came up no more than once.
    QCOMPARE(answerer.questions, asked ? QStringList{ "确认退出|编辑的内容尚未保存，确认退出？" } : QStringList());
    QCOMPARE(close.count(), closed ? 1 : 0);
}

void TestAlbumTitle::readOnlyKeepsBackQrAndShare()
{
    AlbumTitle title;
    // Shown first, since isVisible() is false for a child of a hidden window and the checks for
    // hidden buttons would then pass by themselves.
    title.show();
    title.hideEditButtons();
    for (ImageTextButton *button : { title.setCoverButton(), title.addPageButton(), title.delPageButton(),
                                     title.addAreaButton(), title.addDespButton(), title.addTagButton() })
        QVERIFY2(!button->isVisible(), qPrintable(button->text()));
    QVERIFY(title.qrCodeButton()->isVisible());
    QVERIFY(title.qqShareButton()->isVisible());
    QVERIFY(title.backButton()->isVisible());

    QSignalSpy close(&title, &AlbumTitle::sClose);
    // No answerer is set up here: the captions are still the unedited ones, so the back button
    // must close without a question.
    QTest::mouseClick(title.backButton(), Qt::LeftButton);
    QCOMPARE(close.count(), 1);
}

// Tells the two resets apart: resetDespText() leaves unsaved hot areas marked as such, while
// resetEditTexts() returns both buttons to their "add" captions.
void TestAlbumTitle::pageChangeResetsTheCaptions()
{
    AlbumTitle title;
    title.addAreaButton()->setText("保存热点");
    title.addDespButton()->setText("保存描述");
    title.resetDespText();
    QCOMPARE(title.addAreaButton()->text(), QString("保存热点"));
    QCOMPARE(title.addDespButton()->text(), QString("添加描述"));
    // The first reset already restored this caption, so it is changed again to give
    // resetEditTexts() both buttons to reset.
    title.addDespButton()->setText("保存描述");
    title.resetEditTexts();
    QCOMPARE(title.addAreaButton()->text(), QString("添加热点"));
    QCOMPARE(title.addDespButton()->text(), QString("添加描述"));
}

VOMIX_TEST_MAIN(TestAlbumTitle)
#include "tst_albumtitle.moc"
