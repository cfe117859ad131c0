/*
 * A dialog that lists layer names for reordering by drag and drop. setLayers() fills the list, the
 * user's dragging changes the order inside the list widget itself, and confirming reads it back
 * from there and sends it out before closing. Cancelling closes without a signal.
 */
#include "layer.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

Layer::Layer(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("图层"));
    m_list = new QListWidget(this);
    // Internal moves only: rows change places, and nothing can be dragged in from other widgets.
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);

    auto *showAll = new QPushButton(tr("显示全部"), this);
    showAll->setObjectName(QStringLiteral("btnShowAll"));
    auto *confirm = new QPushButton(tr("确定"), this);
    confirm->setObjectName(QStringLiteral("btnConfirm"));
    auto *cancel = new QPushButton(tr("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(showAll);
    buttons->addStretch();
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addLayout(buttons);

    connect(m_list, &QListWidget::currentItemChanged, this, &Layer::itemName);
    connect(showAll, &QPushButton::clicked, this, &Layer::sShowAllItems);
    connect(confirm, &QPushButton::clicked, this, &Layer::doConfirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);
}

void Layer::setLayers(const QStringList &names)
{
    m_list->clear();
    m_list->addItems(names);
}

// The product layer is found by its translated name, so the names passed to setLayers() must use
// the same text. As second of three layers it gives index 1; if no row matches, the index is the
// row count, 3, one past the end.
void Layer::doConfirm()
{
    QStringList names;
    const int count = m_list->count();
    int productIndex = count;
    const QString product = tr("产品层");
    for (int i = 0; i < count; ++i) {
        const QString text = m_list->item(i)->text();
        names << text;
        if (text == product)
            productIndex = i;
    }
    emit sNewSort(names, productIndex);
    close();
}

void Layer::itemName(QListWidgetItem *current, QListWidgetItem *)
{
    // The current item is null when the list loses its selection, as when setLayers() clears it.
    if (current)
        emit sItemName(current->text());
}
