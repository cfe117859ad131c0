/*
 * Adds one room to the rooms that the chosen products are bound to. The room id and the products
 * have to be set first; doSave then reads the present room list through the helper, appends the
 * room and sends the whole list back. The product ids travel as a property of the read-only input,
 * so names and ids are replaced together.
 */
#include "chooseproductdlg.h"

#include "chooseproductdlgutil.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {
const char *const ProductIdsProperty = "productIds";
} // namespace

ChooseProductDlg::ChooseProductDlg(QWidget *parent)
    : QDialog(parent)
    , m_util(new ChooseProductDlgUtil(this))
{
    setWindowTitle(tr("绑定产品"));
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(new QLabel(tr("产品："), this));
    m_lnProducts = new QLineEdit(this);
    m_lnProducts->setObjectName(QStringLiteral("lnProducts"));
    m_lnProducts->setReadOnly(true);
    layout->addWidget(m_lnProducts);
    m_btnSave = new QPushButton(tr("确定"), this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    layout->addWidget(m_btnSave);
    // A child widget is shown along with its parent unless it was hidden explicitly.
    m_util->hide();
    connect(m_btnSave, &QPushButton::clicked, this, &ChooseProductDlg::doSave);
}

void ChooseProductDlg::setProducts(const QString &ids, const QString &names)
{
    m_lnProducts->setText(names);
    m_lnProducts->setProperty(ProductIdsProperty, ids);
}

QString ChooseProductDlg::productIds() const
{
    return m_lnProducts->property(ProductIdsProperty).toString();
}

void ChooseProductDlg::doSave()
{
    const QString products = productIds();
    bool answered = false;
    QString rooms = m_util->getBindRooms(products, &answered);
    // binding sends the whole room list: without the current one it would
    // drop every other room of the products
    if (!answered || !ChooseProductDlgUtil::isRoomList(rooms)) {
        setProducts(QString(), QString());
        QMessageBox::warning(this, tr("提示"), tr("绑定出错:"), QMessageBox::Ok);
        return;
    }
    // Rooms "3,8" and room 12 give "3,8,12"; an empty answer gives "12", with no leading comma.
    rooms = rooms.isEmpty() ? m_roomId : rooms + QLatin1Char(',') + m_roomId;
    const bool bound = m_util->updateBindRooms(products, rooms);
    // Cleared on success and failure alike, so another save needs setProducts again.
    setProducts(QString(), QString());
    if (!bound) {
        QMessageBox::warning(this, tr("提示"), tr("绑定出错:"), QMessageBox::Ok);
        return;
    }
    accept();
}
