/*
 * Lists catalogue names with their ids as item data and returns the ids of the selected rows. The
 * selection stays in the list widget, so it can still be read after the dialog closes. Both
 * buttons just close it, with different results.
 */
#include "dlgcatelogselector.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DlgCatelogSelector::DlgCatelogSelector(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("类别"));
    resize(273, 333);
    auto *column = new QVBoxLayout(this);
    label = new QLabel(QStringLiteral("选择"));
    label->setObjectName(QStringLiteral("label"));
    listWidget = new QListWidget;
    listWidget->setObjectName(QStringLiteral("listWidget"));
    // In this mode a click toggles a row and leaves the others alone, so no modifier key is
    // needed.
    listWidget->setSelectionMode(QAbstractItemView::MultiSelection);
    column->addWidget(label);
    column->addWidget(listWidget, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确定"));
    btnCancel = new QPushButton(QStringLiteral("取消"));
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    column->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void DlgCatelogSelector::addCatelog(const QString &name, int id)
{
    auto *item = new QListWidgetItem(name, listWidget);
    item->setData(Qt::UserRole, id);
}

// Empty when nothing is selected; the OK button accepts that too, so callers have to handle an
// empty list.
QList<int> DlgCatelogSelector::selectedIds() const
{
    QList<int> ids;
    const QList<QListWidgetItem *> chosen = listWidget->selectedItems();
    for (const QListWidgetItem *item : chosen)
        ids << item->data(Qt::UserRole).toInt();
    return ids;
}
