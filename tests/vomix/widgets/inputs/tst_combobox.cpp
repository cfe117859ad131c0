/*
 * Checks the editable name box against the setting areaDefaultName, which a new box reads and
 * which additions and confirmed deletions rewrite. The box holds five fixed names at indexes 0 to
 * 4 and the user's names from 5 on. The tests compare three views of the same state: the stored
 * list, the user part from itemTexts() and the full item list. The setting outlives each box, so
 * it is put back before every test.
 */
#include "testmain.h"

#include "combobox.h"
#include "confirmanswerer.h"
#include "popupanswerer.h"
#include "vsetting.h"

#include <QLineEdit>

using Fendal::VSetting;
using VomixTest::ConfirmAnswerer;
using VomixTest::PopupAnswerer;

// The area name box: fixed names first, the user's names from the setting,
// deletion of a user name through its right-click menu and the question.
class TestComboBox : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void listsFixedThenUserNames();
    void deletingAUserNameAsksFirst_data();
    void deletingAUserNameAsksFirst();
    void fixedNamesOfferNoDeletion_data();
    void fixedNamesOfferNoDeletion();
    void deletingTheOnlyUserNameStoresAnEmptyList();
    void addedNamesAreStoredOnce();

private:
    static QStringList items(const comboBox &box);
    static QStringList rightClick(comboBox &box, const QString &entry = QString());
};

// Runs before each test function and also before each data row, so the row that deletes a name
// cannot change what the next row starts from.
void TestComboBox::init()
{
    VSetting().setValue("areaDefaultName", QStringList{"窗花", "门头", "天窗"});
}

QStringList TestComboBox::items(const comboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// With an entry given, that entry is chosen; without one the menu is only looked at. The result
// lists what the menu offered, so an empty list means that no deletion was on offer.
QStringList TestComboBox::rightClick(comboBox &box, const QString &entry)
{
    // where the user clicks: on the text of the box
    QLineEdit *edit = box.lineEdit();
    return PopupAnswerer::contextMenuAt(edit, edit->rect().center(), entry);
}

void TestComboBox::listsFixedThenUserNames()
{
    comboBox box;
    QCOMPARE(items(box), (QStringList{"玻璃", "把手", "锁", "外景", "款式", "窗花", "门头", "天窗"}));
    // itemTexts() leaves out the five fixed names, unlike items().
    QCOMPARE(box.itemTexts(), (QStringList{"窗花", "门头", "天窗"}));
    QVERIFY(box.isEditable());
}

void TestComboBox::deletingAUserNameAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("yes") << true << QStringList{"窗花", "天窗"};
    QTest::newRow("no") << false << QStringList{"窗花", "门头", "天窗"};
}

void TestComboBox::deletingAUserNameAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(QStringList, stored);
    comboBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // Indexes 0 to 4 are fixed and 5 is 窗花, so 6 is 门头, the name the question has to quote.
    box.setCurrentIndex(6);

    // Has to exist before the right click, because the question comes up while rightClick() is
    // still running.
    ConfirmAnswerer answerer(yes);
    QCOMPARE(rightClick(box, "删除"), QStringList{"删除"});
    QCOMPARE(answerer.questions, QStringList{"|确认删除 门头 ?"});
    QCOMPARE(VSetting().value("areaDefaultName").toStringList(), stored);
    QCOMPARE(box.itemTexts(), stored);
    // Five fixed names plus the stored ones: 7 after yes, 8 after no.
    QCOMPARE(box.count(), 5 + stored.size());
}

void TestComboBox::fixedNamesOfferNoDeletion_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < 5; ++i)
        QTest::newRow(qPrintable(QString::number(i))) << i;
}

void TestComboBox::fixedNamesOfferNoDeletion()
{
    QFETCH(int, index);
    comboBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setCurrentIndex(index);
    const QStringList before = items(box);

    // Set to agree, so that a question asked by mistake would show up in the recorded questions.
    ConfirmAnswerer answerer(true);
    QCOMPARE(rightClick(box), QStringList());
    // and the deletion itself refuses a fixed name without a question
    box.doConfirm();
    QCOMPARE(answerer.questions, QStringList());
    QCOMPARE(items(box), before);
    QCOMPARE(VSetting().value("areaDefaultName").toStringList(), (QStringList{"窗花", "门头", "天窗"}));
}

void TestComboBox::deletingTheOnlyUserNameStoresAnEmptyList()
{
    VSetting().setValue("areaDefaultName", QStringList{"窗花"});
    comboBox box;
    // The first index after the fixed names, here the only user name.
    box.setCurrentIndex(5);
    ConfirmAnswerer answerer(true);
    box.doConfirm();
    QCOMPARE(answerer.questions.size(), 1);
    QCOMPARE(box.count(), 5);
    // The last deletion has to write the empty list; leaving the setting alone would bring 窗花 back
    // in the next box.
    QCOMPARE(VSetting().value("areaDefaultName").toStringList(), QStringList());
}

void TestComboBox::addedNamesAreStoredOnce()
{
    comboBox box;
    QVERIFY(box.addDefaultName("侧板"));
    QCOMPARE(box.itemTexts(), (QStringList{"窗花", "门头", "天窗", "侧板"}));
    QCOMPARE(VSetting().value("areaDefaultName").toStringList(), (QStringList{"窗花", "门头", "天窗", "侧板"}));
    // The four refusals are a fixed name, a name already stored, an empty text and the text
    // 添加默认名称, which may not become a name either.
    QVERIFY(!box.addDefaultName("锁"));
    QVERIFY(!box.addDefaultName("天窗"));
    QVERIFY(!box.addDefaultName(""));
    QVERIFY(!box.addDefaultName("添加默认名称"));
    // Five fixed names, three from init() and the one accepted addition.
    QCOMPARE(box.count(), 9);

    // a later box starts from what was stored
    comboBox next;
    QCOMPARE(next.itemTexts(), (QStringList{"窗花", "门头", "天窗", "侧板"}));
}

VOMIX_TEST_MAIN(TestComboBox)
#include "tst_combobox.moc"
