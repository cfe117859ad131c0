#ifndef GOODSINFODLG_H
#define GOODSINFODLG_H

#include <QDialog>
#include <QMap>
#include <QPixmap>
#include <QVariantMap>

class Button;
class GoodsInfoDlgUtil;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTextEdit;
class ShopClassLineEdit;
class TitleBar;

// Puts a library product on sale in the member store, or changes the
// description and classes of goods already there. A new goods is saved,
// its picture uploaded, then published with the stores that may sell it.
class GoodsInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit GoodsInfoDlg(QWidget *parent = nullptr);
    ~GoodsInfoDlg() override;

    void reset();
    void setProductInfo(const QVariantMap &product) { m_product = product; }
    // A goods with an id is one the store knows: saving updates it.
    void setGoodsId(const QString &id);
    void setCategory(const QString &id);
    void setStyle(const QString &id);
    void setPicture(const QString &url);
    void fillFromProduct();

    QString goodsId() const { return m_goodsId; }
    bool isNewGoods() const { return m_newGoods; }
    GoodsInfoDlgUtil *util() const { return m_util; }
    // The dealers' store and dealer ids that may sell the goods of `lid`.
    static QVariantMap storeTargets(const QString &lid);

public slots:
    void doSave();
    void doSaveDone(QString reply);
    void loadDataDone(QString reply);
    void uploadGoodsInfo(QString path);
    void uploadInfoDown(QString reply);

signals:
    void sHasInfo();

private:
    void uploadPicture(const QString &goodsId);
    void showPicture(const QPixmap &picture);
    static void warn(const QString &title, const QString &text);

    TitleBar *m_title = nullptr;
    QLabel *m_lbImage = nullptr;
    QLineEdit *m_lnName = nullptr;
    QLineEdit *m_lnPrice = nullptr;
    ShopClassLineEdit *m_lnStyle = nullptr;
    ShopClassLineEdit *m_lnCatelog = nullptr;
    QTextEdit *m_textEdit = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnClose = nullptr;
    QHBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_layoutMore = nullptr;
    QList<QWidget *> m_colorChips;
    QList<QWidget *> m_moreWidgets;

    QVariantMap m_product;
    QString m_pid;
    QString m_name;
    QString m_price = QStringLiteral("0");
    QString m_roomIds;
    QString m_lid;
    QString m_goodsId;
    QPixmap m_picture;
    QPixmap m_productPicture;
    GoodsInfoDlgUtil *m_util = nullptr;
    bool m_newGoods = true;
    // pictures this dialog queued: local file -> goods id and library
    QMap<QString, QVariantMap> m_uploads;
    bool m_watchingUploads = false;
};

#endif // GOODSINFODLG_H
