/*
 * Keeps material lists and tab buttons in two parallel lists, where the same index means the same
 * tab. A tab click sets the current button and changeBom() shows the list that matches it; a
 * list's own signal is traced back to its index and sent on with the tab's caption. The accessory
 * view shares the lists' layout, so showing one side hides the other. Folding acts on the area
 * around them and leaves the choice of tab alone.
 */
#include "bottomwidget.h"

#include "accessohoriview.h"
#include "bominfo.h"
#include "bomlistview.h"
#include "button.h"
#include "paneltab.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

BottomWidget::BottomWidget(QWidget *parent)
    : QWidget(parent)
{
    setupUi();
    connect(m_btnShow, &Button::clicked, this, &BottomWidget::showBottom);
    connect(m_btnAccesso, &Button::clicked, this, &BottomWidget::showAccessoCata);
    connect(m_accessoView, &AccessoHoriView::sClicked, this, &BottomWidget::sAccessoClick);
}

BottomWidget::~BottomWidget() = default;

void BottomWidget::setupUi()
{
    setObjectName(QStringLiteral("BottomWidget"));
    resize(900, 200);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_tabLayout = new QHBoxLayout;
    m_tabLayout->setSpacing(2);
    m_btnShow = new Button(this);
    m_btnShow->setObjectName(QStringLiteral("btnBottomShow"));
    m_btnShow->setFixedSize(80, 25);
    m_btnShow->setText(tr("材料"));
    m_btnShow->setTextColor(QStringLiteral("white"));
    m_tabLayout->addWidget(m_btnShow);
    m_btnAccesso = new Button(this);
    m_btnAccesso->setObjectName(QStringLiteral("btnAccesso"));
    m_btnAccesso->setFixedSize(95, 25);
    m_btnAccesso->setText(tr("家装配件"));
    m_btnAccesso->setTextColor(QStringLiteral("white"));
    m_tabLayout->addWidget(m_btnAccesso);
    m_tabLayout->addStretch();
    outer->addLayout(m_tabLayout);

    m_listArea = new QWidget(this);
    m_listLayout = new QVBoxLayout(m_listArea);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_accessoView = new AccessoHoriView(m_listArea);
    m_accessoView->hide();
    m_listLayout->addWidget(m_accessoView);
    outer->addWidget(m_listArea);
    // Starts folded, in step with m_shown being false; showBottom() flips both together.
    m_listArea->hide();
}

BomListView *BottomWidget::addBomList(const QString &name)
{
    auto *button = new Button(this);
    button->setFixedSize(95, 25);
    button->setText(name);
    PanelTab::mark(button, false);
    // before the accessory button and the stretch
    m_tabLayout->insertWidget(m_tabLayout->indexOf(m_btnAccesso), button);
    auto *list = new BomListView(m_listArea);
    list->hide();
    m_listLayout->addWidget(list);
    // Both appends belong together: changeBom() and announce() use an index from one list in the
    // other.
    m_buttons.append(button);
    m_boms.append(list);
    connect(button, &Button::clicked, this, &BottomWidget::doCurrentChanged);
    // The slot finds the list through sender(), so it has to be reached by a signal from the list
    // itself.
    connect(list, &BomListView::sBomClicked, this, qOverload<BomInfo *, bool>(&BottomWidget::bomChanged));
    connect(list, qOverload<>(&ListView::sLoadBomDone), this, &BottomWidget::sLoadBomDone);
    return list;
}

void BottomWidget::showBottom()
{
    m_shown = !m_shown;
    m_listArea->setVisible(m_shown);
    emit sShowBottom(m_shown);
}

void BottomWidget::showBottomByTV()
{
    m_shown = false;
    m_listArea->hide();
    emit sShowBottom(true);
}

void BottomWidget::doCurrentChanged()
{
    // sender() is null on a direct call, which therefore changes nothing.
    auto *button = qobject_cast<Button *>(sender());
    if (!button || !m_buttons.contains(button))
        return;
    m_current = button;
    changeBom();
}

void BottomWidget::changeBom()
{
    m_accessoView->hide();
    for (int i = 0; i < m_boms.size(); ++i) {
        // With three tabs and the second current this gives false, true, false; with no current
        // button it hides the lists and unmarks their tabs.
        const bool current = m_buttons.at(i) == m_current;
        m_boms.at(i)->setVisible(current);
        PanelTab::mark(m_buttons.at(i), current);
    }
}

void BottomWidget::announce(BomListView *list, BomInfo *bom, bool again)
{
    // A failed cast gives null, which is not in the list, so the index is -1 and nothing is sent.
    // The same holds for a list that resetBom() has dropped but the event loop has not yet
    // deleted.
    const int index = m_boms.indexOf(list);
    if (index < 0)
        return;
    emit sBomChanged(bom, m_buttons.at(index)->text(), again);
}

void BottomWidget::bomChanged(BomInfo *bom, bool again)
{
    announce(qobject_cast<BomListView *>(sender()), bom, again);
}

void BottomWidget::bomChanged(BomInfo *bom)
{
    announce(qobject_cast<BomListView *>(sender()), bom, false);
}

void BottomWidget::resetBom()
{
    // later: the reset may come from one of these lists' own signals
    for (BomListView *list : qAsConst(m_boms)) {
        list->hide();
        list->deleteLater();
    }
    for (Button *button : qAsConst(m_buttons)) {
        button->hide();
        button->deleteLater();
    }
    // Emptied at once, although the widgets live on until the event loop deletes them, so no later
    // call here reaches a dying one.
    m_boms.clear();
    m_buttons.clear();
    m_current = nullptr;
    m_btnAccesso->setText(tr("家装配件"));
}

void BottomWidget::loadAccesso(QString cid)
{
    m_current = nullptr;
    for (BomListView *list : qAsConst(m_boms))
        list->hide();
    for (Button *button : qAsConst(m_buttons))
        PanelTab::mark(button, false);
    // While the area is folded this only takes effect on screen once the area is shown.
    m_accessoView->show();
    m_accessoView->loadAccesso(cid);
}

void BottomWidget::showAccessoCata()
{
    // Given in the parent's coordinates, or in this panel's own when it has no parent.
    const QPoint position = parentWidget() ? m_btnAccesso->mapTo(parentWidget(), QPoint(0, 0))
                                           : m_btnAccesso->pos();
    emit sAccessoCata(position);
}
