/*
 * Builds a caption row over a CustomListView and hands the rows given to loadData straight on to
 * that list, keeping none itself. The close button only emits closeClicked: the panel does not
 * hide itself, so a listener has to do it.
 */
#include "distributornologinwgt.h"

#include "customlistview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DistributorNoLoginWgt::DistributorNoLoginWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DistributorNoLoginWgt"));
    auto *layout = new QVBoxLayout(this);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("未登录"), this));
    head->addStretch();
    m_btnClose = new QPushButton(QStringLiteral("×"), this);
    m_btnClose->setObjectName(QStringLiteral("btn_close"));
    m_btnClose->setFlat(true);
    head->addWidget(m_btnClose);
    layout->addLayout(head);
    m_view = new CustomListView(this);
    layout->addWidget(m_view);
    connect(m_btnClose, &QPushButton::clicked, this, &DistributorNoLoginWgt::closeClicked);
}

void DistributorNoLoginWgt::loadData(QVariantList dataList)
{
    m_view->loadData(dataList);
}
