#ifndef SENDORDERRECALLWIDGET_H
#define SENDORDERRECALLWIDGET_H

#include <QStringList>
#include <QWidget>

class Button;
class CaseDetailView;
class ClientSearchBox;
class QAction;
class QLineEdit;
class TitleBar;

// Quotation pictures for a dealer without an order group: each new picture
// gets a record of its own and is queued for upload under it.
class SendOrderRecallWidget : public QWidget
{
    Q_OBJECT

public:
    explicit SendOrderRecallWidget(QWidget *parent = nullptr);

    CaseDetailView *view() const { return m_view; }
    ClientSearchBox *clientBox() const { return m_lineEdit; }
    QLineEdit *addressEdit() const { return m_lineEditAddress; }
    QAction *computerAction() const { return m_computerAction; }

signals:
    void sSave(const QStringList &replies);

public slots:
    void doSave();
    void addFromComputer();
    void addFromWeixin();
    void addWeixinPhoto(const QStringList &thumbs, const QStringList &files);
    void showAdd();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TitleBar *m_title = nullptr;
    Button *m_btnUpPhoto = nullptr;
    ClientSearchBox *m_lineEdit = nullptr;
    QLineEdit *m_lineEditAddress = nullptr;
    CaseDetailView *m_view = nullptr;
    Button *m_btnSend = nullptr;
    Button *m_btnClose = nullptr;
    QAction *m_computerAction = nullptr;
    QAction *m_weixinAction = nullptr;
};

#endif // SENDORDERRECALLWIDGET_H
