#ifndef PRODUCTINFODLG_H
#define PRODUCTINFODLG_H

#include <QDialog>
#include <QVariantList>
#include <QVariantMap>

class Button;
class ProductDetailView;
class QLineEdit;
class TitleBar;

// A product's detail pictures with its name and note to edit. The owner
// saves what sUpdateInfo hands over and reports a failure back.
class ProductInfoDlg : public QDialog
{
    Q_OBJECT

public:
    explicit ProductInfoDlg(QWidget *parent = nullptr);

    void setName(const QString &name);
    void setNote(const QString &note);
    ProductDetailView *detailView() const { return m_detailView; }

signals:
    void sUpdateInfo(QVariantMap map);

public slots:
    void setupDetailData(const QVariantList &list);
    void updateInfo();
    void updateFail(const QString &content);

private:
    TitleBar *m_title = nullptr;
    QLineEdit *m_lnName = nullptr;
    QLineEdit *m_lnNote = nullptr;
    ProductDetailView *m_detailView = nullptr;
    Button *m_btnSave = nullptr;
    Button *m_btnNo = nullptr;
};

#endif // PRODUCTINFODLG_H
