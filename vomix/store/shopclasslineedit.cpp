/*
 * Offers classes in a popup menu and keeps the id of the chosen one beside the name it shows.
 * addItem stores the id in the action, and clickedAction reads it back from the action that sent
 * the signal; setId goes the other way, through the names setItems collected.
 */
#include "shopclasslineedit.h"

#include "vjson.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>

ShopClassLineEdit::ShopClassLineEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_menu(new QMenu(this))
{
}

ShopClassLineEdit::~ShopClassLineEdit()
{
    // Deleting an action here also takes it off this field's children, so it is not deleted twice.
    qDeleteAll(m_actions);
}

void ShopClassLineEdit::addItem(const QString &id, const QString &name)
{
    auto *action = new QAction(name, this);
    action->setData(id);
    connect(action, &QAction::triggered, this, &ShopClassLineEdit::clickedAction);
    m_actions.append(action);
    m_menu->addAction(action);
}

void ShopClassLineEdit::setItems(const QString &list)
{
    bool ok = false;
    const QVariant parsed = parse(list, ok);
    if (!ok)
        return;
    for (const QVariant &element : parsed.toList()) {
        const QVariantMap item = element.toMap();
        const QString id = item.value(QStringLiteral("id")).toString();
        const QString name = item.value(QStringLiteral("name")).toString();
        m_names.insert(id, name);
        addItem(id, name);
    }
}

void ShopClassLineEdit::setType(const QString &kind)
{
    Q_UNUSED(kind)
    // nothing supplies the classes of a kind yet
    setItems(QString());
}

void ShopClassLineEdit::setId(const QString &id)
{
    // The id is kept even when no name is known for it; the field then shows an empty text.
    m_id = id;
    setText(m_names.value(id).toString());
}

void ShopClassLineEdit::clickedAction()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    setText(action->text());
    m_id = action->data().toString();
}

void ShopClassLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    m_menu->exec(mapToGlobal(QPoint(0, height())));
    event->accept();
}
