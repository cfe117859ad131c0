/*
 * Wraps the record view in a plain page without margins and forwards load requests to it.
 */
#include "readrecordwidget.h"

#include "readrecordview.h"

#include <QGridLayout>

ReadRecordWidget::ReadRecordWidget(QWidget *parent)
    : QWidget(parent)
{
    // Child widgets inherit this style sheet, so the view gets the white background too.
    setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    m_view = new ReadRecordView(this);
    m_view->setObjectName(QStringLiteral("listView"));
    grid->addWidget(m_view, 0, 0);
}

void ReadRecordWidget::loadReadRecord(QString uid)
{
    m_view->loadReadRecord(uid);
}
