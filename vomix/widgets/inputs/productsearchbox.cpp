/*
 * Ties a line edit to a separate popup list of products. The constructor requests the list, the
 * reply fills the popup, and connectPopup() then links typing, Return and the popup's choice to
 * this box. Typing shows the list and filters it; a choice comes back through fillInfo(), or
 * through confirmCompleter() when Return is pressed in the edit itself. The text and m_productId
 * are set together on these paths, and sSelected is emitted by fillInfo() alone.
 */
#include "productsearchbox.h"

#include "popupview.h"
#include "vdatabase.h"
#include "vnetwork.h"
#include "vreply.h"

#include <QKeyEvent>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QTimer>

using Fendal::VDataBase;
using Fendal::VNetwork;

ProductSearchBox::ProductSearchBox(QWidget *parent)
    : QLineEdit(parent)
    , m_popup(new PopupView())
{
    m_popup->hide();
    connect(this, &ProductSearchBox::clicked, this, &ProductSearchBox::showCompleter);
    connect(this, &QLineEdit::textEdited, this, &ProductSearchBox::showCompleter);

    m_offline = false;
    if (m_offline) {
        QTimer::singleShot(500, this, &ProductSearchBox::doOffline);
    } else if (VNetwork *net = VNetwork::getInstance(QStringLiteral("defalut"))) {
        // A null reply leaves the list empty and connectPopup() uncalled.
        if (QNetworkReply *reply = net->getData(QStringLiteral("&cmd=load_all_product")))
            Fendal::VReply::onFinished(reply, this, &ProductSearchBox::loadCustomersDone);
    }
}

ProductSearchBox::~ProductSearchBox()
{
    delete m_popup; // a window of its own, not a child
}

void ProductSearchBox::connectPopup()
{
    // Made once the list is there; before that typing only shows the list.
    connect(m_popup, &PopupView::selected, this, &ProductSearchBox::fillInfo, Qt::UniqueConnection);
    // The constructor connected textEdited to showCompleter() earlier, and slots run in connection
    // order, so the list is shown first and filtered second. The unique connections let a repeated
    // load call this again without doubling a slot.
    connect(this, &QLineEdit::textEdited, m_popup, &PopupView::filter, Qt::UniqueConnection);
    connect(this, &QLineEdit::returnPressed, this, &ProductSearchBox::confirmCompleter,
            Qt::UniqueConnection);
}

void ProductSearchBox::loadCustomersDone(QNetworkReply *reply)
{
    const QByteArray body = reply->readAll();
    m_popup->loadFromText(QString::fromUtf8(body));
    connectPopup();
}

void ProductSearchBox::doOffline()
{
    QSqlQuery query = VDataBase::getInstance()->getQuery();
    query.exec(QStringLiteral("SELECT id,name FROM product ORDER BY id"));
    // Starting from an empty model means a second run replaces the rows instead of adding to them.
    m_popup->startList();
    while (query.next())
        m_popup->appendRow(query.value(0).toString(), query.value(1).toString());
    connectPopup();
}

void ProductSearchBox::showCompleter()
{
    m_popup->move(mapToGlobal(QPoint(0, 0)) + QPoint(0, height()));
    m_popup->show();
    // The popup is a window of its own, so the box's window is activated again to let typing go on
    // here.
    window()->activateWindow();
    m_popup->setFocus(Qt::OtherFocusReason);
}

void ProductSearchBox::confirmCompleter()
{
    if (m_popup->isHidden()) {
        showCompleter();
        return;
    }
    // setText() does not emit textEdited, so filling in the name neither reopens nor refilters the
    // list.
    setText(m_popup->currentText(1).trimmed());
    m_productId = m_popup->currentText(0);
    m_secondText = m_popup->currentText(4).trimmed();
    m_popup->hide();
}

void ProductSearchBox::fillInfo(const QString &id, const QString &name)
{
    setText(name);
    m_productId = id;
    emit sSelected(id);
}

void ProductSearchBox::clear()
{
    setText(QString(""));
}

void ProductSearchBox::setProductId(const QString &id)
{
    // An id that is not in the loaded list gives an empty text, while the id itself is still kept.
    setText(m_popup->nameOf(id));
    m_productId = id;
}

void ProductSearchBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        showCompleter();
        // The list gets its own copy of the key and moves its current row; sendEvent() returns
        // only after delivery, so a local event is enough.
        QKeyEvent forwarded(event->type(), event->key(), event->modifiers(), event->text(),
                            event->isAutoRepeat(), event->count());
        QCoreApplication::sendEvent(m_popup, &forwarded);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void ProductSearchBox::mousePressEvent(QMouseEvent *event)
{
    // m_toggle follows the presses, not the popup's visibility: the first press shows the list and
    // sets it, the second hides the list if it is visible and resets it.
    if (!m_toggle) {
        showCompleter();
        m_toggle = true;
    } else {
        if (m_popup->isVisible())
            m_popup->hide();
        m_toggle = false;
    }
    QLineEdit::mousePressEvent(event);
}
