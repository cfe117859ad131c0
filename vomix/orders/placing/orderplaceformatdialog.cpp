/*
 * Covers its parent with a dark layer and offers the order formats from the local database as a
 * column of buttons. Picking one closes this widget and opens the info dialog for that format on
 * the same parent, handing on the stored rules, line data and row. The result saved there goes
 * straight to the table view, so this widget needn't outlive the click.
 */
#include "orderplaceformatdialog.h"
#include "orderplaceheader.h"

#include "orderplaceformatinfodialog.h"
#include "vdatabase.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

OrderPlaceFormatDialog::OrderPlaceFormatDialog(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    // A QWidget subclass doesn't paint a style sheet background without this attribute; the
    // #screen selector below keeps the dark colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("screen"));
    if (parent)
        setGeometry(parent->rect());
    loadTitles();

    const QString font = QStringLiteral("微软雅黑");
    setStyleSheet(QStringLiteral("#screen{background-color: rgba(0,0,0, 200);font-family: \"%1\";font-size: 18px;}")
                          .arg(font));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_panel = new QWidget(this);
    // Takes 55 pixels for each title button plus 45 for the rest: three titles give 210.
    // loadTitles() must have run by now.
    m_panel->setFixedSize(365, 55 * m_titles.size() + 45);
    outer->addStretch(1);
    outer->addWidget(m_panel, 0, Qt::AlignCenter);
    outer->addStretch(4);

    auto *panelLayout = new QVBoxLayout(m_panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    const OrderPlaceHeader top = makeOrderPlaceHeader(m_panel, tr("选择订单格式"), font);
    QWidget *header = top.bar;
    m_close = top.close;

    auto *body = new QWidget(m_panel);
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("background-color: rgb(255,255,255);border: none;color: rgb(107, 107, 107);"
                                       "border-bottom-left-radius: 3px;border-bottom-right-radius: 3px;"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    for (int i = 0; i < m_titles.size(); ++i) {
        auto *button = new QPushButton(m_titles.at(i).toMap().value(QStringLiteral("name")).toString(), body);
        button->setFixedSize(365, 55);
        QString style = QStringLiteral("font-size: 14px;");
        if (i + 1 < m_titles.size())
            style += QStringLiteral("border-bottom: 1px solid rgb(238, 238, 238);");
        button->setStyleSheet(style);
        bodyLayout->addWidget(button);
        m_titleButtons << button;
        connect(button, &QPushButton::clicked, this, &OrderPlaceFormatDialog::onClicked);
    }
    panelLayout->addWidget(header);
    panelLayout->addWidget(body, 1);

    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

void OrderPlaceFormatDialog::loadTitles()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    if (!query.exec(QStringLiteral("SELECT id,name FROM new_format_title ORDER BY priority ASC")))
        return;
    while (query.next())
        m_titles << QVariantMap{{QStringLiteral("id"), query.value(0).toString()},
                                {QStringLiteral("name"), query.value(1).toString()}};
}

// A button's place in m_titleButtons is its title's place in m_titles, as the constructor makes
// one button per title in order. A call that doesn't come from one of these buttons gives -1 and
// does nothing.
void OrderPlaceFormatDialog::onClicked(bool)
{
    const int index = m_titleButtons.indexOf(qobject_cast<QPushButton *>(sender()));
    if (index < 0)
        return;
    const QVariantMap title = m_titles.at(index).toMap();
    // close() sets off the deletion of this widget, so what the next dialog needs is copied to
    // locals first.
    QWidget *owner = parentWidget();
    QPointer<QObject> tableView = m_tableView;
    const QString rules = m_rules;
    const QVariantMap lineData = m_lineData;
    const int row = m_row;
    close();

    auto *info = new OrderPlaceFormatInfoDialog(owner, title.value(QStringLiteral("id")).toInt(),
                                                title.value(QStringLiteral("name")).toString());
    info->setRules(rules, true);
    info->setLineData(lineData);
    info->setRow(row);
    info->show();
    // The connection goes by text because the pointer is a plain QObject, so a changed signature
    // on either side shows up at run time, not when compiling.
    if (tableView)
        connect(info, SIGNAL(saveData(int,int,QString,QVariantMap,QString)), tableView,
                SLOT(onSaveData(int,int,QString,QVariantMap,QString)));
}
