/*
 * Keeps an editable list of names whose item order is also its data: items below fixedCount() are
 * built in, the rest belong to the user. After a name is added or deleted, storeNames rewrites the
 * whole setting from the items, so the box must be changed first.
 */
#include "combobox.h"

#include "confirmdlg.h"
#include "vsetting.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

const char *const AreaNamesKey = "areaDefaultName";

} // namespace

comboBox::comboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(true);
    // Text typed and confirmed with Enter does not become an item, which would otherwise be listed
    // without being stored.
    setInsertPolicy(QComboBox::NoInsert);
    // a right click on the text reaches the box's own menu, not the editor's
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    addItems(fixedNames());
    m_defaultNames = savedNames();
    addItems(m_defaultNames);

    m_deleteAction = new QAction(tr("删除"), this);
    connect(m_deleteAction, &QAction::triggered, this, &comboBox::doConfirm);
}

// The number of names must equal fixedCount(), or user names would be taken for fixed ones or the
// reverse.
QStringList comboBox::fixedNames()
{
    return { tr("玻璃"), tr("把手"), tr("锁"), tr("外景"), tr("款式") };
}

QStringList comboBox::savedNames()
{
    return Fendal::VSetting().value(QLatin1String(AreaNamesKey)).toStringList();
}

QStringList comboBox::itemTexts()
{
    m_defaultNames.clear();
    for (int i = fixedCount(); i < count(); ++i)
        m_defaultNames << itemText(i);
    return m_defaultNames;
}

bool comboBox::addDefaultName(const QString &name)
{
    // The whole name is compared with case, so "Door" and "door" can both be listed.
    if (name.isEmpty() || name == tr("添加默认名称") || findText(name, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return false;
    addItem(name);
    storeNames();
    return true;
}

void comboBox::storeNames()
{
    Fendal::VSetting().setValue(QLatin1String(AreaNamesKey), itemTexts());
}

void comboBox::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // Also covers an index of -1, when no item is current.
    if (currentIndex() < fixedCount())
        return;
    QMenu menu;
    menu.addAction(m_deleteAction);
    menu.exec(event->globalPos());
}

void comboBox::doConfirm()
{
    const int index = currentIndex();
    if (index < fixedCount())
        return;
    ConfirmDlg question(window());
    question.setText(tr("确认删除 ") + itemText(index) + QStringLiteral(" ?"));
    if (question.exec() != 1)
        return;
    // With five fixed and three user names, index 6 removes the second user name and the other two
    // are stored.
    removeItem(index);
    storeNames();
}
