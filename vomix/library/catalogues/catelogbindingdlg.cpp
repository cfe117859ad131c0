/*
 * Lists product categories as check boxes for one room category and sends the checked ones to the
 * server in a single command. The owner sets the room category and adds the boxes before saving;
 * doSave then reads each box's id back, joins them and accepts the dialog only when the server
 * answers yes.
 */
#include "catelogbindingdlg.h"

#include "vcommand.h"
#include "vnetwork.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VNetwork;

namespace {
const char *const CatelogIdProperty = "catelogId";
} // namespace

CatelogBindingDlg::CatelogBindingDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("绑定产品目录"));
    auto *layout = new QVBoxLayout(this);
    m_list = new QVBoxLayout;
    layout->addLayout(m_list);
    m_btnSave = new QPushButton(tr("确定"), this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    layout->addWidget(m_btnSave);
    connect(m_btnSave, &QPushButton::clicked, this, &CatelogBindingDlg::doSave);
}

QCheckBox *CatelogBindingDlg::addCatelog(const QString &id, const QString &name, bool checked)
{
    auto *button = new QCheckBox(name, this);
    // the id travels with its button: two categories may share a name
    button->setProperty(CatelogIdProperty, id);
    button->setChecked(checked);
    m_list->addWidget(button);
    m_buttons.append(button);
    return button;
}

void CatelogBindingDlg::doSave()
{
    QStringList ids;
    for (QCheckBox *button : qAsConst(m_buttons)) {
        if (button->isChecked())
            ids.append(button->property(CatelogIdProperty).toString());
    }
    QString joined = ids.join(QLatin1Char(','));
    // With nothing checked the command carries two quote characters instead of an empty value;
    // with 4 and 9 checked it carries 4,9.
    if (joined.isEmpty())
        joined = QStringLiteral("''");
    const QString reply = VNetwork::getInstance(QStringLiteral("defalut"))
                              ->runCmd(VCommand(QStringLiteral("set_room_bind_catelog"))
                                           .add(QStringLiteral("cid"), m_roomCatelog)
                                           .add(QStringLiteral("cids"), joined));
    // Any other answer, an empty one included, leaves the dialog open with its checks unchanged,
    // so saving can be tried again.
    if (reply == QLatin1String("yes")) {
        QMessageBox::warning(this, tr("提示"), tr("绑定成功！"), QMessageBox::Ok);
        accept();
        return;
    }
    QMessageBox::warning(this, tr("提示"), tr("绑定出错！"), QMessageBox::Ok);
}
