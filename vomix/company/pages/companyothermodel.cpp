/*
 * Builds a row of two line edits and a button, and switches it between reading and editing. The
 * edits are the only store of the pair: setData and setNameValue write into them, and name() and
 * value() read back whatever the user has typed since. The row does not remove itself; a press on
 * the button goes out as sDelete and the owner acts on it.
 */
#include "companyothermodel.h"

#include "button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

CompanyOtherModel::CompanyOtherModel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CompanyOtherModel"));
    resize(655, 36);
    setWindowTitle(QStringLiteral("Form"));

    gridLayout = new QGridLayout(this);
    gridLayout->setHorizontalSpacing(8);
    gridLayout->setVerticalSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout;
    horizontalLayout->setSpacing(5);

    lnName = new QLineEdit(this);
    lnName->setObjectName(QStringLiteral("lnName"));
    lnName->setFixedWidth(105);
    lnName->setFrame(false);
    lnName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lnValue = new QLineEdit(this);
    lnValue->setObjectName(QStringLiteral("lnValue"));
    lnValue->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    btnDel = new Button(this);
    btnDel->setObjectName(QStringLiteral("btnDel"));
    btnDel->setFixedWidth(55);
    btnDel->setText(tr("删除"));
    btnDel->setTextColor(QStringLiteral("blue"));
    btnDel->setUnderline();

    horizontalLayout->addWidget(lnName);
    horizontalLayout->addWidget(lnValue);
    horizontalLayout->addWidget(btnDel);
    gridLayout->addLayout(horizontalLayout, 0, 0);

    connect(btnDel, &Button::clicked, this, &CompanyOtherModel::sDelete);
}

QString CompanyOtherModel::name() const
{
    return lnName->text();
}

QString CompanyOtherModel::value() const
{
    return lnValue->text();
}

void CompanyOtherModel::setData(const QVariantMap &entry)
{
    // A key missing from the map reads as an empty string, so it clears its edit instead of
    // leaving the former text there.
    setNameValue(entry.value(QStringLiteral("name")).toString(),
                 entry.value(QStringLiteral("value")).toString());
}

void CompanyOtherModel::setNameValue(const QString &name, const QString &value)
{
    lnName->setText(name);
    lnValue->setText(value);
}

void CompanyOtherModel::setMode(const QString &text)
{
    m_mode = text;
    // Only the exact caption, as translated in this class's context, means reading; all other
    // text, an empty one too, opens the row for editing.
    const bool reading = text == tr("编辑");
    const QString background = reading ? QStringLiteral("background-color:rgb(237,230,216)")
                                        : QStringLiteral("background-color:rgb(240,240,240)");
    lnName->setStyleSheet(background);
    lnValue->setStyleSheet(background);
    lnName->setReadOnly(reading);
    lnValue->setReadOnly(reading);
    btnDel->setVisible(!reading);
}
