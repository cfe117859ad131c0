#include "backonescape.h"
#include "button.h"
#include "clientpassworddlg.h"
#include "confirmdlg.h"
#include "dialoganswerer.h"
#include "renamedlg.h"
#include "testmain.h"
#include "titlebar.h"
#include "vsetting.h"
#include "waitdlg.h"
#include "warndlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using VomixTest::DialogAnswerer;

// The modal dialogs run with exec() and answered from a timer, as a user
// would: buttons, keys and close requests, and what exec() gives back.
class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void warnResults_data();
    void warnResults();
    void warnTextsAndTitle();
    void warnShowsWordsAsTyped();
    void warnTakesTheKeysInsideItsWindow_data();
    void warnTakesTheKeysInsideItsWindow();
    void warnEdgesAreEvenAndTheTextKeepsOff();
    void warnSignKeepsOffTheMessage();
    void warnGrowsWithItsText();
    void warnKeepsAShortLineWhole_data();
    void warnKeepsAShortLineWhole();
    void answeredDialogGivesTheKeysBack_data();
    void answeredDialogGivesTheKeysBack();
    void warnWindowTitleFromAccount_data();
    void warnWindowTitleFromAccount();

    void confirmResults_data();
    void confirmResults();
    void confirmCloseRequestSetsFlag();
    void confirmTexts();
    void confirmStaysOnTopKeepsGeometry();
    void confirmInsideParent();
    void confirmCardLiesFlatOnTheDimmedWindow();

    void renameRefusesExistingName();
    void renameCheck_data();
    void renameCheck();
    void renameKeys();
    void renameInsideItsWindowKeepsTheKeys_data();
    void renameInsideItsWindowKeepsTheKeys();
    void dialogInsideItsWindowHoldsIt();
    void messageOverAnotherWindowKeepsTheMainWindowWaiting();
    void windowKeysWaitForItsDialog_data();
    void windowKeysWaitForItsDialog();
    void windowGoingEndsItsDialogFirst_data();
    void windowGoingEndsItsDialogFirst();
    void renameCloseAndCancel_data();
    void renameCloseAndCancel();
    void renamePasswordMode();
    void renameRoundedMask();

    void waitBox();

private:
    static void type(QWidget *widget, const QString &text);
    static void answerWithKey(DialogAnswerer &answerer, int key, Qt::KeyboardModifiers modifiers = {});
};

// QTest::keyClicks only knows Latin-1 keys.
void TestDialogs::type(QWidget *widget, const QString &text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void TestDialogs::answerWithKey(DialogAnswerer &answerer, int key, Qt::KeyboardModifiers modifiers)
{
    answerer.answerNext([key, modifiers](QWidget *dialog) {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key(key), modifiers);
    });
}

// How a WarnDlg run ends: "answer" is a button name or a key.
void TestDialogs::warnResults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("cancelHidden");
    QTest::addColumn<int>("result");
    for (bool hidden : {false, true}) {
        const QByteArray tag = hidden ? " (only 确定)" : "";
        QTest::newRow("确定" + tag) << "btnYes" << 0 << 0 << hidden << 1;
        QTest::newRow("Return" + tag) << "" << int(Qt::Key_Return) << 0 << hidden << 1;
        QTest::newRow("keypad Enter" + tag) << "" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << hidden << 1;
        QTest::newRow("Escape" + tag) << "" << int(Qt::Key_Escape) << 0 << hidden << 0;
        QTest::newRow("title bar close" + tag) << "btnClose" << 0 << 0 << hidden << 0;
    }
    QTest::newRow("取消") << "btnNo" << 0 << 0 << false << 0;
}

void TestDialogs::warnResults()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, cancelHidden);
    QFETCH(int, result);

    WarnDlg dialog;
    dialog.setTitle("提示");
    dialog.setText("保存出错:no");
    if (cancelHidden)
        dialog.hideCancelButton();
    DialogAnswerer answerer;
    if (!button.isEmpty())
        answerer.clickNext(button);
    else
        answerWithKey(answerer, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(dialog.findChild<Button *>("btnNo")->isHidden(), cancelHidden);
}

void TestDialogs::warnTextsAndTitle()
{
    WarnDlg dialog;
    auto *content = dialog.findChild<QLabel *>("lbContent");
    QVERIFY(content);
    // the default warning, until a text is set
    QVERIFY(content->text().contains("这将清除所有本地数据且"));
    QVERIFY(content->text().contains("不可恢复"));
    QVERIFY(content->text().contains("是否确认？"));
    QVERIFY(content->wordWrap());
    QCOMPARE(content->minimumHeight(), 80);

    auto *title = dialog.findChild<TitleBar *>("title");
    QVERIFY(title);
    // one caption for the program's questions and messages until one is named
    QCOMPARE(title->title(), QString("<font color= white>提示</font>"));
    dialog.setTitle("错误");
    QCOMPARE(title->title(), QString("<font color= white>错误</font>"));
    QCOMPARE(title->dialogMode(), 1);
    QVERIFY(title->findChild<Button *>("btnHelp")->isHidden());
    QVERIFY(title->findChild<Button *>("btnMin")->isHidden());

    dialog.setText("保存出错:no");
    QCOMPARE(content->text(), QString("保存出错:no"));
    QCOMPARE(dialog.findChild<Button *>("btnYes")->text(), QString("确定"));
    QCOMPARE(dialog.findChild<Button *>("btnNo")->text(), QString("取消"));
    QCOMPARE(dialog.minimumSize(), QSize(350, 150));
    QVERIFY(dialog.isModal());
}

// Words from data or a server are drawn as typed; the program's own
// formatted message keeps its format.
void TestDialogs::warnShowsWordsAsTyped()
{
    WarnDlg dialog;
    auto *content = dialog.findChild<QLabel *>("lbContent");
    dialog.setText("<b>x</b> & 100%");
    QCOMPARE(content->text(), QString("<b>x</b> & 100%"));
    QCOMPARE(content->textFormat(), Qt::PlainText);

    dialog.setRichText("<font color=red>不可恢复</font>");
    QCOMPARE(content->textFormat(), Qt::RichText);
    dialog.setText("a < b");
    QCOMPARE(content->textFormat(), Qt::PlainText);
}

// A message laid over a window holds the keys from the moment it shows, on
// its 确定: Return answers it and never reaches the page behind.
void TestDialogs::warnTakesTheKeysInsideItsWindow_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("cancelHidden");
    QTest::addColumn<int>("result");
    QTest::newRow("Return") << QList<int>{Qt::Key_Return} << false << 1;
    QTest::newRow("Return, only 确定") << QList<int>{Qt::Key_Return} << true << 1;
    QTest::newRow("Space") << QList<int>{Qt::Key_Space} << false << 1;
    QTest::newRow("Tab to 取消, Return") << QList<int>{Qt::Key_Tab, Qt::Key_Return} << false << 0;
    QTest::newRow("Escape") << QList<int>{Qt::Key_Escape} << false << 0;
    QTest::newRow("Escape, only 确定") << QList<int>{Qt::Key_Escape} << true << 0;
}

void TestDialogs::warnTakesTheKeysInsideItsWindow()
{
    QFETCH(QList<int>, keys);
    QFETCH(bool, cancelHidden);
    QFETCH(int, result);

    QWidget window;
    window.resize(800, 600);
    auto *behind = new QPushButton("图库更新", &window);
    QSignalSpy pressedBehind(behind, &QPushButton::clicked);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    behind->setFocus();
    QTRY_VERIFY(behind->hasFocus());

    WarnDlg dialog(&window);
    dialog.setTitle("提示");
    dialog.setText("图库已更新完毕，可以使用");
    dialog.hideIcon();
    if (cancelHidden)
        dialog.hideCancelButton();
    QWidget *focusOnShow = nullptr;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *shown) {
        focusOnShow = VomixTest::DialogAnswerer::focusOnceActive(shown);
        for (int key : keys) {
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : shown;
            QTest::keyClick(target, Qt::Key(key));
        }
        // keys that went elsewhere fail the checks below instead of leaving
        // the message open
        if (shown->isVisible())
            dialog.done(-1);
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(focusOnShow, dialog.findChild<Button *>("btnYes"));
    QCOMPARE(pressedBehind.count(), 0);
}

// Laid over a dark window, the message's sides are alike: the caption bar
// ends the same way at both (it ran past the right margin, cut there), and
// the message, also without its sign, keeps off the left edge.
void TestDialogs::warnEdgesAreEvenAndTheTextKeepsOff()
{
    QWidget window;
    QPalette dark = window.palette();
    dark.setColor(QPalette::Window, QColor(0x1f, 0x33, 0x56));
    window.setPalette(dark);
    window.setAutoFillBackground(true);
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WarnDlg dialog(&window);
    dialog.setTitle("提示");
    dialog.setText("图库已更新完毕，可以使用");
    dialog.hideIcon();
    dialog.hideCancelButton();
    dialog.show();
    auto *title = dialog.findChild<TitleBar *>("title");
    QTRY_VERIFY(title->isVisible() && title->width() > 0);

    const QImage shot = window.grab().toImage();
    const QRect box = dialog.geometry();
    QVERIFY(window.rect().contains(box));
    const int captionY = box.top() + title->geometry().center().y();
    // each side, from the dialog's edge inwards: the same colours
    for (int in = 0; in < 8; ++in) {
        // the caption's text starts 5 px in
        if (in < 5)
            QCOMPARE(shot.pixelColor(box.left() + in, captionY), shot.pixelColor(box.right() - in, captionY));
        QCOMPARE(shot.pixelColor(box.left() + in, box.center().y()), QColor(Qt::white));
        QCOMPARE(shot.pixelColor(box.right() - in, box.center().y()), QColor(Qt::white));
    }
    QCOMPARE(title->geometry().left(), box.width() - 1 - title->geometry().right());
    // the caption bar runs from edge to edge (a white strip stood each side)
    QCOMPARE(title->geometry().left(), 0);
    QCOMPARE(title->width(), box.width());

    auto *content = dialog.findChild<QLabel *>("lbContent");
    const QRect text(content->mapTo(&window, QPoint(0, 0)), content->size());
    int firstInk = -1;
    for (int x = box.left(); x < text.right() && firstInk < 0; ++x) {
        for (int y = text.top(); y <= text.bottom(); ++y) {
            if (qGray(shot.pixel(x, y)) < 128) {
                firstInk = x - box.left();
                break;
            }
        }
    }
    QVERIFY2(firstInk >= 8, qPrintable(QString::number(firstInk)));
}

// The warning sign and the message stand apart by about half a line of the
// message's font, as drawn: the sign touched the first character.
void TestDialogs::warnSignKeepsOffTheMessage()
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WarnDlg dialog(&window);
    dialog.setTitle("提示");
    dialog.setText("删除出错：连接被拒绝");
    dialog.hideCancelButton();
    dialog.show();
    auto *icon = dialog.findChild<QLabel *>("lbIcon");
    auto *content = dialog.findChild<QLabel *>("lbContent");
    QTRY_VERIFY(icon->isVisible() && icon->width() > 0);

    const QImage shot = dialog.grab().toImage();
    const QRect sign = icon->geometry();
    auto inked = [&shot, &sign](int x) {
        for (int y = sign.top(); y <= sign.bottom(); ++y) {
            const QColor colour = shot.pixelColor(x, y);
            if (qMin(colour.red(), qMin(colour.green(), colour.blue())) < 200)
                return true;
        }
        return false;
    };
    int signEnd = -1;
    for (int x = sign.left(); x <= sign.right(); ++x) {
        if (inked(x))
            signEnd = x;
    }
    int textStart = -1;
    for (int x = sign.right() + 1; x < shot.width() && textStart < 0; ++x) {
        if (inked(x))
            textStart = x;
    }
    QVERIFY(signEnd >= 0);
    QVERIFY(textStart > signEnd);
    const int gap = textStart - signEnd - 1;
    const int line = QFontMetrics(content->font()).height();
    QVERIFY2(gap >= line / 3 && gap <= line, qPrintable(QString("gap %1, line %2").arg(gap).arg(line)));
}

// A message longer than its box (an export's path) makes the box taller:
// its text is shown whole, below the caption bar, and the box stays in its
// window.
void TestDialogs::warnGrowsWithItsText()
{
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WarnDlg dialog(&window);
    dialog.setTitle("提示");
    dialog.setText("数据已导出到：/work/walk/sample/home/temp/样品家居工厂的Vomix数据包"
                   "(用移动端打开会持续一段时间，请耐心等待).vmq");
    dialog.hideIcon();
    dialog.hideCancelButton();
    dialog.show();
    auto *content = dialog.findChild<QLabel *>("lbContent");
    QTRY_VERIFY(content->isVisible() && content->width() > 0);
    QVERIFY2(content->heightForWidth(content->width()) <= content->height(),
             qPrintable(QStringLiteral("%1 > %2").arg(content->heightForWidth(content->width())).arg(content->height())));
    const QRect caption = dialog.findChild<TitleBar *>("title")->geometry();
    QVERIFY(content->geometry().top() >= caption.bottom());
    QVERIFY(window.rect().contains(dialog.geometry()));
    // wider first, up to a reading width, then taller
    QVERIFY(dialog.width() >= 350 && dialog.width() <= 520);
}

// A failure and its reason stay on one line where a box a little wider
// holds them ("请求超" / "时）" broke in two at 350)
void TestDialogs::warnKeepsAShortLineWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rich");
    QTest::newRow("plain") << "描述保存失败（网络错误或请求超时）" << false;
    QTest::newRow("rich") << "<p>描述保存失败（<b>网络错误或请求超时</b>）</p>" << true;
}

void TestDialogs::warnKeepsAShortLineWhole()
{
    QFETCH(QString, text);
    QFETCH(bool, rich);
    QWidget window;
    window.resize(1280, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    WarnDlg dialog(&window);
    dialog.setTitle("错误");
    if (rich)
        dialog.setRichText(text);
    else
        dialog.setText(text);
    dialog.hideCancelButton();
    dialog.show();
    auto *content = dialog.findChild<QLabel *>("lbContent");
    QTRY_VERIFY(content->isVisible() && content->width() > 0);
    // laid out as the label lays it, at the label's width
    QTextDocument document;
    document.setDefaultFont(content->font());
    document.setDocumentMargin(0);
    if (rich)
        document.setHtml(text);
    else
        document.setPlainText(text);
    document.setTextWidth(content->width());
    static_cast<void>(document.size());
    QCOMPARE(document.blockCount(), 1);
    QVERIFY2(document.firstBlock().layout()->lineCount() == 1,
             qPrintable(QStringLiteral("%1 lines at %2 px").arg(document.firstBlock().layout()->lineCount())
                                .arg(content->width())));
    QVERIFY(window.rect().contains(dialog.geometry()));
}

// Answered, a dialog laid over a window gives the keys back to the field
// that had them before it showed: left on its hidden buttons they went
// nowhere, and no key reached the window until a click.
void TestDialogs::answeredDialogGivesTheKeysBack_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("message, Return") << "warn" << true;
    QTest::newRow("message, 确定 clicked") << "warn" << false;
    QTest::newRow("question, Escape") << "confirm" << true;
    QTest::newRow("question, 确 定 clicked") << "confirm" << false;
}

void TestDialogs::answeredDialogGivesTheKeysBack()
{
    QFETCH(QString, kind);
    QFETCH(bool, byKey);

    QWidget window;
    window.resize(1280, 720);
    auto *field = new QLineEdit(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());

    QScopedPointer<QDialog> dialog;
    if (kind == QLatin1String("warn"))
        dialog.reset(new WarnDlg(&window));
    else
        dialog.reset(new ConfirmDlg(&window));
    QWidget *focusOnShow = nullptr;
    DialogAnswerer answerer;
    answerer.answerNext([&](QWidget *shown) {
        focusOnShow = QApplication::focusWidget();
        if (byKey)
            QTest::keyClick(window.windowHandle(), kind == QLatin1String("warn") ? Qt::Key_Return : Qt::Key_Escape);
        else
            QTest::mouseClick(shown->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    dialog->exec();
    QCOMPARE(answerer.pending(), 0);
    // the answers start on its 确定, never on the ×
    QCOMPARE(focusOnShow, dialog->findChild<Button *>("btnYes"));
    QTRY_VERIFY(field->hasFocus());
    dialog.reset();
    QVERIFY(field->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_A);
    QCOMPARE(field->text(), QString("a"));
}

void TestDialogs::warnWindowTitleFromAccount_data()
{
    QTest::addColumn<int>("userType");
    QTest::addColumn<QString>("windowTitle");
    QTest::newRow("dealer shows the brand") << 1 << "品牌";
    QTest::newRow("factory shows its name") << 0 << "工厂";
}

void TestDialogs::warnWindowTitleFromAccount()
{
    QFETCH(int, userType);
    QFETCH(QString, windowTitle);
    Fendal::VSetting settings;
    settings.setValue("user_type", userType);
    settings.setValue("brand", "品牌");
    settings.setValue("factory_name", "工厂");
    WarnDlg dialog;
    QCOMPARE(dialog.windowTitle(), windowTitle);
}

void TestDialogs::confirmResults_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("cancelHidden");
    QTest::addColumn<int>("result");
    for (bool hidden : {false, true}) {
        const QByteArray tag = hidden ? " (only 确 定)" : "";
        QTest::newRow("确 定" + tag) << "btnYes" << 0 << hidden << 1;
        QTest::newRow("Return" + tag) << "" << int(Qt::Key_Return) << hidden << 1;
        QTest::newRow("Enter" + tag) << "" << int(Qt::Key_Enter) << hidden << 1;
        QTest::newRow("Escape" + tag) << "" << int(Qt::Key_Escape) << hidden << 0;
        QTest::newRow("close button" + tag) << "btnClose" << 0 << hidden << 0;
    }
    QTest::newRow("取 消") << "btnNo" << 0 << false << 0;
}

void TestDialogs::confirmResults()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(bool, cancelHidden);
    QFETCH(int, result);

    ConfirmDlg dialog;
    dialog.setTitle("确认删除");
    if (cancelHidden)
        dialog.hideCancelButton();
    DialogAnswerer answerer;
    if (!button.isEmpty())
        answerer.clickNext(button);
    else
        answerWithKey(answerer, key);
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(!dialog.isClosed());
    QVERIFY(answerer.lastSeen().texts.contains("确认删除"));
}

void TestDialogs::confirmCloseRequestSetsFlag()
{
    ConfirmDlg dialog;
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *w) { w->close(); });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(dialog.isClosed());
}

void TestDialogs::confirmTexts()
{
    ConfirmDlg dialog;
    auto *question = dialog.findChild<QLabel *>("lbName");
    QCOMPARE(question->text(), QString("删除后，该操作将无法恢复，确认？"));
    QVERIFY(question->wordWrap());
    QCOMPARE(question->alignment(), Qt::Alignment(Qt::AlignCenter));
    dialog.setText("确认退出？");
    QCOMPARE(question->text(), QString("确认退出？"));
    dialog.setTextColor("red");
    QCOMPARE(question->styleSheet(), QString("color:red"));

    auto *yes = dialog.findChild<Button *>("btnYes");
    auto *no = dialog.findChild<Button *>("btnNo");
    QCOMPARE(yes->text(), QString("确 定"));
    QCOMPARE(no->text(), QString("取 消"));
    // the buttons' look comes from the sheet: orange and grey, rounded
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(yes->grab().toImage().pixelColor(50, 4), QColor("#FE4500"));
    QCOMPARE(no->grab().toImage().pixelColor(50, 4), QColor("#D9D9D9"));
    dialog.setButtonTexts("保存", "放弃");
    QCOMPARE(yes->text(), QString("保存"));
    QCOMPARE(no->text(), QString("放弃"));
    QCOMPARE(dialog.findChild<QWidget *>("mainWidget")->size(), QSize(460, 60));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
}

void TestDialogs::confirmStaysOnTopKeepsGeometry()
{
    ConfirmDlg dialog;
    const QRect before = dialog.geometry();
    const QString style = dialog.styleSheet();
    dialog.setStaysOnTop();
    QVERIFY(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(dialog.geometry(), before);
    QCOMPARE(dialog.styleSheet(), style);
}

void TestDialogs::confirmInsideParent()
{
    QWidget screen;
    screen.resize(800, 500);
    ConfirmDlg dialog(&screen);
    QVERIFY(!dialog.isWindow()); // it lies over its parent and dims it
    QCOMPARE(dialog.windowFlags(), Qt::WindowFlags(Qt::FramelessWindowHint));

    // each question laid over a window covers just that window, wherever it
    // is and whatever its size, so no strip of it is left undimmed or black
    screen.move(300, 200);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    const QList<QWidget *> questions{ new ConfirmDlg(&screen), new RenameDlg(&screen), new ClientPasswordDlg(&screen) };
    for (QWidget *question : questions) {
        question->show();
        QVERIFY(!question->isWindow());
        QCOMPARE(question->geometry(), screen.rect());
        screen.resize(700, 450);
        QTRY_COMPARE(question->geometry(), screen.rect());
        screen.resize(800, 500);
        question->hide();
    }
    qDeleteAll(questions);
}

// Around the card the window is dimmed evenly: no shadow strip darkens one
// side of it.
void TestDialogs::confirmCardLiesFlatOnTheDimmedWindow()
{
    QWidget screen;
    screen.setStyleSheet(QStringLiteral("background: white;"));
    screen.resize(1280, 720);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    ConfirmDlg dialog(&screen);
    dialog.show();
    auto *card = dialog.findChild<QFrame *>("mainFrame");
    QTRY_VERIFY(card->isVisible() && card->width() == 460);

    const QImage shot = screen.grab().toImage();
    const QRect box(card->mapTo(&screen, QPoint(0, 0)), card->size());
    const QColor dimmed = shot.pixelColor(5, box.center().y());
    QVERIFY(dimmed != QColor(Qt::white));
    for (const QPoint &beside : {QPoint(box.left() - 3, box.center().y()), QPoint(box.left() - 8, box.bottom() - 2),
                                 QPoint(box.center().x(), box.top() - 3), QPoint(box.right() + 3, box.center().y())})
        QCOMPARE(shot.pixelColor(beside), dimmed);
}

void TestDialogs::renameRefusesExistingName()
{
    RenameDlg dialog;
    dialog.setTitle("重命名");
    dialog.setLabelText("目录名：");
    dialog.setExistingNames({"客厅", "卧室"});
    DialogAnswerer answerer;
    answerer.answerNext([](QWidget *w) {
        type(w->findChild<QLineEdit *>("lnInput"), "客厅");
        // clicked after this answer returns, so the answerer sees the warning
        QTimer::singleShot(0, w, [w] { QTest::mouseClick(w->findChild<Button *>("btnYes"), Qt::LeftButton); });
    });
    answerer.acceptNext(); // the warning
    answerer.answerNext([](QWidget *w) {
        // still open: change the name and try again
        auto *input = w->findChild<QLineEdit *>("lnInput");
        input->clear();
        type(input, "书房");
        QTest::mouseClick(w->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(dialog.text(), QString("书房"));
    QCOMPARE(answerer.seen().size(), 3);
    const DialogAnswerer::Seen warning = answerer.seen().at(1);
    QCOMPARE(warning.className, QString("QMessageBox"));
    QCOMPARE(warning.title, QString("提示"));
    QVERIFY(warning.texts.contains("此名称已存在!"));
}

void TestDialogs::renameCheck_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("new name") << QStringList{"Sofa"} << "Bed" << true;
    QTest::newRow("listed name") << QStringList{"Sofa", "Bed"} << "Bed" << false;
    QTest::newRow("other letter case") << QStringList{"Sofa"} << "sofa" << true;
    QTest::newRow("trailing blank") << QStringList{"Sofa"} << "Sofa " << true;
    QTest::newRow("empty input") << QStringList{"Sofa"} << "" << true;
    QTest::newRow("empty input listed") << QStringList{"Sofa", ""} << "" << false;
}

void TestDialogs::renameCheck()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    RenameDlg dialog;
    dialog.setExistingNames(existing);
    QTest::keyClicks(dialog.findChild<QLineEdit *>("lnInput"), typed);
    DialogAnswerer answerer;
    if (!accepted)
        answerer.acceptNext();
    dialog.agree();
    QCOMPARE(dialog.result(), accepted ? 1 : 0);
    QCOMPARE(answerer.seen().size(), accepted ? 0 : 1);
    QCOMPARE(dialog.text(), typed);
}

void TestDialogs::renameKeys()
{
    RenameDlg dialog;
    dialog.setExistingNames({"A"});
    DialogAnswerer answerer;
    // Checks inside an answer are only recorded: a failed check that
    // returned early would leave the dialog open and the test hanging.
    bool focused = false;
    answerer.answerNext([&focused](QWidget *w) {
        QWidget *input = w->findChild<QLineEdit *>("lnInput");
        focused = QTest::qWaitFor([input] { return QApplication::focusWidget() == input; }, 30000);
        QTest::keyClicks(input, "A");
        // refused: the warning opens (after this answer returns)
        QTimer::singleShot(0, input, [input] { QTest::keyClick(input, Qt::Key_Return); });
    });
    answerer.acceptNext();
    answerer.answerNext([](QWidget *w) {
        auto *input = w->findChild<QLineEdit *>("lnInput");
        QTest::keyClicks(input, "B");
        QTest::keyClick(input, Qt::Key_Enter, Qt::KeypadModifier);
    });
    QCOMPARE(dialog.exec(), 1);
    QVERIFY(focused);
    QCOMPARE(dialog.text(), QString("AB"));
    QCOMPARE(answerer.seen().size(), 3);
}

// A dialog given its window lies inside it: Tab walks only its own fields
// and buttons, what is typed next still lands in its input, and Return or
// Escape still answer it.
void TestDialogs::renameInsideItsWindowKeepsTheKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Return") << int(Qt::Key_Return) << 1;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0;
}

void TestDialogs::renameInsideItsWindowKeepsTheKeys()
{
    QFETCH(int, key);
    QFETCH(int, result);
    QWidget window;
    window.resize(800, 600);
    auto *behind = new QLineEdit(&window);
    behind->setObjectName("behind");
    auto *other = new QPushButton("其他", &window);
    other->move(0, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    behind->setFocus();

    RenameDlg dialog(&window);
    dialog.setLabelText("画册名：");
    QVERIFY(!dialog.isWindow());
    DialogAnswerer answerer;
    // Checks inside an answer are only recorded, so a failure cannot leave
    // the dialog open.
    QStringList focusAfterTabs;
    answerer.answerNext([&focusAfterTabs, key](QWidget *w) {
        auto *input = w->findChild<QLineEdit *>("lnInput");
        if (!QTest::qWaitFor([input] { return QApplication::focusWidget() == input; }, 30000))
            focusAfterTabs << "input never focused";
        // a whole round of its stops: 确 定, 取 消, the field again (the
        // caption bar's × is chrome, out of the round, as Escape does it)
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *focus = QApplication::focusWidget();
            focusAfterTabs << (focus && w->isAncestorOf(focus) ? QString("inside") : QString("outside"));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        for (const QChar c : QString("新画册"))
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        if (w->isVisible()) {
            focusAfterTabs << "the key did not answer";
            static_cast<QDialog *>(w)->done(-1);
        }
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(focusAfterTabs, QStringList({ "inside", "inside", "inside" }));
    QCOMPARE(dialog.text(), QString("新画册"));
    QVERIFY(behind->text().isEmpty());
}

// While a message box runs inside its window, the rest of that window
// waits: a click on it does nothing, and a panel shown meanwhile stays
// beneath the box.
void TestDialogs::dialogInsideItsWindowHoldsIt()
{
    QWidget window;
    // away from the screen's corner, where screen and window places differ
    window.setGeometry(300, 200, 800, 600);
    auto *button = new QPushButton("其他", &window);
    button->setGeometry(700, 550, 90, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, &QPushButton::clicked);

    WarnDlg dialog(&window);
    dialog.setText("保存出错:no");
    DialogAnswerer answerer;
    bool covered = true;
    QPoint middle;
    answerer.answerNext([&](QWidget *w) {
        middle = w->geometry().center();
        QTest::mouseClick(button, Qt::LeftButton);
        auto *panel = new QWidget(&window);
        panel->setAutoFillBackground(true);
        panel->setGeometry(window.rect());
        panel->show();
        // the raise is queued behind the panel's show
        covered = !QTest::qWaitFor([&] { return w->isAncestorOf(window.childAt(w->geometry().center())); }, 30000);
        QTest::mouseClick(w->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), 1);
    QVERIFY(!dialog.isWindow());
    QCOMPARE(clicked.count(), 0);
    QVERIFY(!covered);
    // it lies in the middle of its window
    QVERIFY2((middle - window.rect().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(middle.x()).arg(middle.y())));
    // once answered the window takes clicks again
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

// A message running over a window of its own (a designer's, owned by the
// main window) keeps the program's other windows waiting: the main window's
// exit, which deletes it and the windows it owns with the message among
// them, is not taken until the message is answered.
void TestDialogs::messageOverAnotherWindowKeepsTheMainWindowWaiting()
{
    auto *mainWindow = new QWidget;
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->setGeometry(100, 100, 600, 400);
    auto *exitButton = new QPushButton("退出", mainWindow);
    exitButton->setGeometry(500, 10, 90, 40);
    connect(exitButton, &QPushButton::clicked, mainWindow, [mainWindow] { delete mainWindow; });
    QSignalSpy exitClicked(exitButton, &QPushButton::clicked);
    auto *designer = new QWidget(mainWindow, Qt::Window);
    designer->setGeometry(300, 200, 700, 500);
    mainWindow->show();
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    QVERIFY(QTest::qWaitForWindowExposed(designer));
    const QPointer<QWidget> mainAlive(mainWindow);

    DialogAnswerer answerer;
    bool answeredOverItsWindow = false;
    answerer.answerNext([&](QWidget *w) {
        const QPointer<QWidget> dialog(w);
        QTest::mouseClick(exitButton, Qt::LeftButton);
        QTest::keyClick(exitButton, Qt::Key_Space);
        // closed by the window system: the title bar's close, Alt+F4
        for (QWidget *window : {mainWindow, designer}) {
            QCloseEvent close;
            if (mainAlive)
                QCoreApplication::sendEvent(window->windowHandle(), &close);
        }
        QCoreApplication::processEvents();
        if (!dialog)
            return;
        answeredOverItsWindow =
                dialog->parentWidget() == designer && mainAlive && mainWindow->isVisible() && designer->isVisible();
        QTest::mouseClick(dialog->findChild<Button *>("btnYes"), Qt::LeftButton);
    });
    WarnDlg::inform("渲染前请先绘制门窗", designer);
    QVERIFY(answeredOverItsWindow);
    QVERIFY(mainAlive);
    QCOMPARE(exitClicked.count(), 0);

    // once answered the main window takes its exit again
    QTest::mouseClick(exitButton, Qt::LeftButton);
    QVERIFY(!mainAlive);
}

namespace {

// A window that leaves on Escape (and acts on Return) in one of the ways
// the program's screens do.
class WindowWithKeys : public QWidget
{
public:
    explicit WindowWithKeys(const QString &way)
        : m_way(way)
    {
        resize(800, 600);
        page = new QWidget(this);
        page->setGeometry(rect());
        field = new QLineEdit(page);
        if (way == QLatin1String("shortcut")) {
            for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
                auto *shortcut = new QShortcut(QKeySequence(key), this);
                shortcut->setContext(Qt::WindowShortcut);
                connect(shortcut, &QShortcut::activated, this, [this] { acted(); });
            }
        } else if (way == QLatin1String("application shortcut")) {
            auto *shortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
            shortcut->setContext(Qt::ApplicationShortcut);
            connect(shortcut, &QShortcut::activated, this, [this] { acted(); });
        } else if (way == QLatin1String("back on Escape")) {
            BackOnEscape::install(page, [this] { acted(); });
        }
    }

    void acted()
    {
        ++actions;
        close();
    }

    QWidget *page;
    QLineEdit *field;
    int actions = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (m_way == QLatin1String("key press") && (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return)) {
            acted();
            return;
        }
        QWidget::keyPressEvent(event);
    }

private:
    QString m_way;
};

} // namespace

// While a message runs inside a window, the window's own Escape (and
// Return) wait: the key answers the message, and the window stays.
void TestDialogs::windowKeysWaitForItsDialog_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    for (const char *way : {"shortcut", "application shortcut", "back on Escape", "key press"}) {
        QTest::addRow("%s, Escape", way) << way << int(Qt::Key_Escape) << 0;
        QTest::addRow("%s, Return", way) << way << int(Qt::Key_Return) << 1;
    }
}

void TestDialogs::windowKeysWaitForItsDialog()
{
    QFETCH(QString, way);
    QFETCH(int, key);
    QFETCH(int, result);

    WindowWithKeys window(way);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.field->setFocus();
    QTRY_VERIFY(window.field->hasFocus());

    WarnDlg dialog(&window);
    dialog.setText("请先画出门窗框，再渲染！");
    DialogAnswerer answerer;
    bool stayedOpen = false;
    bool keysInside = false;
    answerer.answerNext([&](QWidget *shown) {
        keysInside = QTest::qWaitFor([shown] { return shown->isAncestorOf(QApplication::focusWidget()); });
        QTest::keyClick(window.windowHandle(), Qt::Key(key));
        stayedOpen = window.isVisible();
        if (shown->isVisible())
            dialog.done(-1);
    });
    QCOMPARE(dialog.exec(), result);
    QCOMPARE(answerer.pending(), 0);
    QVERIFY(keysInside);
    QVERIFY(stayedOpen);
    QCOMPARE(window.actions, 0);
    QVERIFY(window.isVisible());
    // answered, the window's own Escape acts again where the keys went back
    QTRY_VERIFY(window.field->hasFocus());
    QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
    QCOMPARE(window.actions, 1);
}

// A window hidden, closed or deleted while its message runs ends the
// message first (no), and exec() returns while the window is still there;
// the other windows never take input while the message still runs.
void TestDialogs::windowGoingEndsItsDialogFirst_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("hidden") << "hidden";
    QTest::newRow("closed, deleted on close") << "closed";
    QTest::newRow("deleted later") << "deleteLater";
    QTest::newRow("its owner deleted later") << "owner deleteLater";
    QTest::newRow("the message deleted later") << "dialog deleteLater";
}

void TestDialogs::windowGoingEndsItsDialogFirst()
{
    QFETCH(QString, how);

    auto *mainWindow = new QWidget;
    mainWindow->setGeometry(100, 100, 600, 400);
    auto *other = new QPushButton("其他", mainWindow);
    other->setGeometry(10, 10, 90, 40);
    QSignalSpy otherClicked(other, &QPushButton::clicked);
    auto *designer = new QWidget(mainWindow, Qt::Window);
    designer->setGeometry(300, 200, 700, 500);
    if (how == QLatin1String("closed"))
        designer->setAttribute(Qt::WA_DeleteOnClose);
    mainWindow->show();
    designer->show();
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));
    QVERIFY(QTest::qWaitForWindowExposed(designer));
    const QPointer<QWidget> mainAlive(mainWindow);
    const QPointer<QWidget> designerAlive(designer);

    auto *dialog = new WarnDlg(designer);
    const QPointer<QWidget> dialogAlive(dialog);
    dialog->setText("保存失败，请稍后重试！");
    DialogAnswerer answerer;
    int clicksWhileRunning = -1;
    answerer.answerNext([&](QWidget *) {
        if (how == QLatin1String("hidden"))
            designer->hide();
        else if (how == QLatin1String("closed"))
            designer->close();
        else if (how == QLatin1String("deleteLater"))
            designer->deleteLater();
        else if (how == QLatin1String("owner deleteLater"))
            mainWindow->deleteLater();
        else
            dialog->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (mainAlive && mainWindow->isVisible() && dialogAlive && dialog->isVisible()) {
            QTest::mouseClick(other, Qt::LeftButton);
            clicksWhileRunning = otherClicked.count();
        }
    });
    const int result = dialog->exec();
    // returned with all it lies in still there
    QVERIFY(dialogAlive);
    QVERIFY(designerAlive);
    QVERIFY(mainAlive);
    QCOMPARE(result, 0);
    QVERIFY(clicksWhileRunning <= 0);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(answerer.pending(), 0);

    if (how == QLatin1String("hidden")) {
        // the main window takes clicks again, and nothing is deleted
        QTest::mouseClick(other, Qt::LeftButton);
        QCOMPARE(otherClicked.count(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialogAlive);
        delete mainWindow;
    } else if (how == QLatin1String("dialog deleteLater")) {
        QTRY_VERIFY(!dialogAlive);
        QVERIFY(designerAlive);
        delete mainWindow;
    } else if (how == QLatin1String("owner deleteLater")) {
        QTRY_VERIFY(!mainAlive);
        QVERIFY(!designerAlive);
        QVERIFY(!dialogAlive);
    } else {
        QTRY_VERIFY(!designerAlive);
        QVERIFY(!dialogAlive);
        QVERIFY(mainAlive);
        delete mainWindow;
    }
}

void TestDialogs::renameCloseAndCancel_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("取 消") << "btnNo";
    QTest::newRow("close") << "btnClose";
}

void TestDialogs::renameCloseAndCancel()
{
    QFETCH(QString, button);
    RenameDlg dialog;
    DialogAnswerer answerer;
    answerer.answerNext([button](QWidget *w) {
        QTest::keyClicks(w->findChild<QLineEdit *>("lnInput"), "new");
        QTest::mouseClick(w->findChild<Button *>(button), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), 0);
}

void TestDialogs::renamePasswordMode()
{
    RenameDlg dialog;
    dialog.setLabelText("请输入密码：");
    dialog.setPasswordMode();
    auto *input = dialog.findChild<QLineEdit *>("lnInput");
    QTest::keyClicks(input, "s3cret");
    QCOMPARE(input->echoMode(), QLineEdit::Password);
    QVERIFY(input->displayText() != "s3cret");
    QCOMPARE(dialog.text(), QString("s3cret"));
    QCOMPARE(dialog.findChild<QLabel *>("lbName")->text(), QString("请输入密码："));
}

void TestDialogs::renameRoundedMask()
{
    RenameDlg dialog;
    for (const QSize &size : {QSize(597, 445), QSize(300, 200)}) {
        dialog.resize(size);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QRegion mask = dialog.mask();
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(size.width() - 1, size.height() - 1)));
        QVERIFY(mask.contains(QPoint(size.width() / 2, size.height() / 2)));
        QVERIFY(mask.contains(QPoint(size.width() / 2, 0)));
        QVERIFY(mask.contains(QPoint(7, 7)));
        dialog.hide();
    }
}

void TestDialogs::waitBox()
{
    QWidget list;
    list.resize(600, 400);
    WaitDlg wait(&list);
    QCOMPARE(wait.text(), QString("正在加载..."));
    QVERIFY(!wait.isWindow());
    QCOMPARE(wait.minimumSize(), QSize(400, 50));
    QCOMPARE(wait.maximumSize(), QSize(400, 51));
    wait.setFixedSize(100, 50); // as the list views use it
    QCOMPARE(wait.size(), QSize(100, 50));
    wait.setText("正在保存...");
    QCOMPARE(wait.text(), QString("正在保存..."));

    WaitDlg alone(nullptr);
    QVERIFY(alone.isWindow());
    QVERIFY(alone.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(alone.windowTitle(), QString("vomix"));
}

VOMIX_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
