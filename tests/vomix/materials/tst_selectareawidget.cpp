/*
 * Drives the naming panel as a user would, with clicks and typed keys, and reads the result back
 * through productName() and areaStates(). Each test builds its own panel and fills it with
 * setAreas(), so no panel state passes between tests. The helpers find buttons by object name and
 * boxes by their text, which ties the tests to both. A save is seen through sDoSave, which must
 * stay silent when the name is blank or the panel is cancelled.
 */
#include "testmain.h"

#include "button.h"
#include "dialoganswerer.h"
#include "selectareawidget.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QSignalSpy>

using VomixTest::DialogAnswerer;

// The naming panel of a new product: the typed name, the ticked areas, and
// a blank name refused with a warning.
class TestSelectAreaWidget : public QObject
{
    Q_OBJECT

private slots:
    void areasStartTicked_data();
    void areasStartTicked();
    void areasFillFourPerRow();
    void secondCallReplacesAreas();
    void typedNameAndTicksComeBack();
    void blankNameIsRefused();
    void cancelEmitsNothing_data();
    void cancelEmitsNothing();

private:
    // Searches afresh on each call, because setAreas() deletes the old boxes and a list taken
    // before it would hold dead pointers.
    static QList<QCheckBox *> boxes(SelectAreaWidget &panel)
    {
        return panel.findChildren<QCheckBox *>();
    }
    // Gives the first box with this text, or null. When two areas share a name, the second has to
    // be taken from boxes() by its index.
    static QCheckBox *box(SelectAreaWidget &panel, const QString &text)
    {
        for (QCheckBox *b : boxes(panel)) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    // Clicked on its indicator: a lone box is stretched wider than its text.
    static void tick(QCheckBox *box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }
    static Button *button(QWidget &panel, const char *name)
    {
        return panel.findChild<Button *>(QLatin1String(name));
    }
};

// 外景 and 场景 count as whole names only, so 场景二 and 外景墙 start unticked. The lock and handle words
// count inside a longer name too, as in 上拉手位.
void TestSelectAreaWidget::areasStartTicked_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("checked");
    QTest::newRow("scenery") << "外景" << true;
    QTest::newRow("scene") << "场景" << true;
    QTest::newRow("lock inside a name") << "门锁把手" << true;
    QTest::newRow("handle inside a name") << "上拉手位" << true;
    QTest::newRow("longer than scene") << "场景二" << false;
    QTest::newRow("longer than scenery") << "外景墙" << false;
    QTest::newRow("other area") << "门板" << false;
}

void TestSelectAreaWidget::areasStartTicked()
{
    QFETCH(QString, area);
    QFETCH(bool, checked);
    SelectAreaWidget panel;
    panel.setAreas({QStringLiteral("框"), area}, QStringLiteral("新门"));
    QCheckBox *b = box(panel, area);
    QVERIFY(b);
    QCOMPARE(b->isChecked(), checked);
    // The map has an entry for each area, ticked or not, so the unticked 框 must be there as false.
    QCOMPARE(panel.areaStates(), (QVariantMap{{QStringLiteral("框"), false}, {area, checked}}));
}

// Nine areas reach into a third row: index 5 belongs in row 1, column 1, and index 8 in row 2,
// column 0.
void TestSelectAreaWidget::areasFillFourPerRow()
{
    SelectAreaWidget panel;
    QStringList areas;
    for (int i = 1; i <= 9; ++i)
        areas << QStringLiteral("区域%1").arg(i);
    panel.setAreas(areas, QStringLiteral("n"));
    auto *grid = panel.findChild<QGridLayout *>(QStringLiteral("layout"));
    QVERIFY(grid);
    QCOMPARE(grid->count(), 9);
    for (int i = 0; i < 9; ++i) {
        QCheckBox *b = box(panel, areas.at(i));
        QVERIFY(b);
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        grid->getItemPosition(grid->indexOf(b), &row, &column, &rowSpan, &columnSpan);
        QCOMPARE(row, i / 4);
        QCOMPARE(column, i % 4);
    }
}

void TestSelectAreaWidget::secondCallReplacesAreas()
{
    SelectAreaWidget panel;
    panel.setAreas({QStringLiteral("门板"), QStringLiteral("框"), QStringLiteral("拉手")}, QStringLiteral("一"));
    QPointer<QCheckBox> old = box(panel, QStringLiteral("门板"));
    panel.setAreas({QStringLiteral("玻璃")}, QStringLiteral("二"));
    // No event loop runs between the two calls, so the old box must be deleted at once. With
    // deleteLater() it would still exist here and boxes() would still count it.
    QVERIFY(old.isNull());
    QCOMPARE(boxes(panel).size(), 1);
    QCOMPARE(panel.productName(), QStringLiteral("二"));
    QCOMPARE(panel.areaStates(), (QVariantMap{{QStringLiteral("玻璃"), false}}));

    // An empty list is allowed: it clears the boxes and the grid but leaves the grid itself in
    // place for a later call.
    panel.setAreas({}, QStringLiteral("三"));
    QVERIFY(boxes(panel).isEmpty());
    QCOMPARE(panel.findChild<QGridLayout *>(QStringLiteral("layout"))->count(), 0);
    QCOMPARE(panel.areaStates(), QVariantMap());
}

void TestSelectAreaWidget::typedNameAndTicksComeBack()
{
    SelectAreaWidget panel;
    // two areas of one name leave one key, with the later box's state
    panel.setAreas({QStringLiteral("门板"), QStringLiteral("外景"), QStringLiteral("门板"), QStringLiteral("框")},
                   QStringLiteral("旧名"));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *name = panel.findChild<QLineEdit *>(QStringLiteral("letName"));
    QCOMPARE(name->text(), QStringLiteral("旧名"));
    name->selectAll();
    QTest::keyClick(name, Qt::Key_Delete);
    QTest::keyClicks(name, QStringLiteral("  New door "));

    const QList<QCheckBox *> all = boxes(panel);
    QCOMPARE(all.size(), 4);
    // The boxes come in the order of the areas. 门板 starts unticked, so this click turns its second
    // box on; 外景 starts ticked, so the next one turns it off.
    tick(all.at(2)); // the second "门板"
    tick(all.at(1)); // "外景" off
    QVERIFY(all.at(2)->isChecked());

    QSignalSpy saved(&panel, &SelectAreaWidget::sDoSave);
    QVariantMap statesAtSave;
    QString nameAtSave;
    // Reads the panel inside the signal, as a receiver would: name and states must still be in
    // place at that moment. The name arrives with its outer spaces, untrimmed.
    connect(&panel, &SelectAreaWidget::sDoSave, &panel, [&] {
        statesAtSave = panel.areaStates();
        nameAtSave = panel.productName();
    });
    QTest::mouseClick(button(panel, "btnSave"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(nameAtSave, QStringLiteral("  New door "));
    QCOMPARE(statesAtSave, (QVariantMap{{QStringLiteral("门板"), true},
                                        {QStringLiteral("外景"), false},
                                        {QStringLiteral("框"), false}}));
    QVERIFY(!panel.isVisible());
}

void TestSelectAreaWidget::blankNameIsRefused()
{
    SelectAreaWidget panel;
    panel.setAreas({QStringLiteral("拉手")}, QString());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    auto *name = panel.findChild<QLineEdit *>(QStringLiteral("letName"));
    // Three spaces are not an empty text, yet they count as a blank name.
    QTest::keyClicks(name, QStringLiteral("   "));
    tick(box(panel, QStringLiteral("拉手")));

    QSignalSpy saved(&panel, &SelectAreaWidget::sDoSave);
    DialogAnswerer answerer;
    // Set before the click, since the warning comes up during it and the checks right after expect
    // it to be answered.
    answerer.acceptNext();
    QTest::mouseClick(button(panel, "btnSave"), Qt::LeftButton);
    QCOMPARE(answerer.pending(), 0);
    QCOMPARE(answerer.lastSeen().className, QStringLiteral("WarnDlg"));
    QVERIFY(answerer.lastSeen().texts.contains(QStringLiteral("请填写新产品名称！")));
    QVERIFY(answerer.lastSeen().texts.join(' ').contains(QStringLiteral("提示")));
    QCOMPARE(saved.count(), 0);
    QVERIFY(panel.isVisible());
    // what was entered stays for a second try
    QCOMPARE(panel.productName(), QStringLiteral("   "));
    // 拉手 starts ticked, so the single click above turned it off, and the refusal must not bring
    // the starting state back.
    QCOMPARE(panel.areaStates(), (QVariantMap{{QStringLiteral("拉手"), false}}));

    // The x goes in behind the three spaces, and "   x" is no longer blank. It is saved without a
    // second warning, so the answerer has still seen one dialog.
    QTest::keyClicks(name, QStringLiteral("x"));
    QTest::mouseClick(button(panel, "btnSave"), Qt::LeftButton);
    QCOMPARE(saved.count(), 1);
    QCOMPARE(answerer.seen().size(), 1);
}

void TestSelectAreaWidget::cancelEmitsNothing_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("取消") << false;
    QTest::newRow("Escape") << true;
}

void TestSelectAreaWidget::cancelEmitsNothing()
{
    QFETCH(bool, byEscape);
    SelectAreaWidget panel;
    panel.setAreas({QStringLiteral("框")}, QStringLiteral("名"));
    panel.show();
    // Escape is sent to the window, and Qt passes it to the widget with the focus there, so the
    // panel has to be active first.
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QSignalSpy saved(&panel, &SelectAreaWidget::sDoSave);
    if (byEscape)
        QTest::keyClick(panel.windowHandle(), Qt::Key_Escape);
    else
        QTest::mouseClick(button(panel, "btnClose"), Qt::LeftButton);
    QVERIFY(!panel.isVisible());
    QCOMPARE(saved.count(), 0);
    // shown again, it is the same panel with its areas
    panel.show();
    QCOMPARE(panel.areaStates(), (QVariantMap{{QStringLiteral("框"), false}}));
}

VOMIX_TEST_MAIN(TestSelectAreaWidget)
#include "tst_selectareawidget.moc"
