/*
 * Sends phone pictures to the server for one product, waits for the answer, and then either
 * announces the product through addDone or shows an error box.
 */
#include "productlogic.h"

#include "productlogicutil.h"
#include "warndlg.h"

ProductLogic::ProductLogic(const QString &productId, QObject *parent)
    : QObject(parent), m_productId(productId), m_util(new ProductLogicUtil(this))
{
}

void ProductLogic::addPhoto(QStringList thumbs, QStringList files)
{
    const QString reply = m_util->addPhotosFromWeixin(thumbs, files, m_productId);
    // Only the exact text "yes" counts as success.
    if (reply != QLatin1String("yes")) {
        WarnDlg dialog(ModalDialog::windowInUse());
        dialog.setText(tr("  保存出错"));
        dialog.exec();
        return;
    }
    emit addDone(m_productId);
}
