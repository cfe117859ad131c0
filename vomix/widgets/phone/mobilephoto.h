#ifndef MOBILEPHOTO_H
#define MOBILEPHOTO_H

#include <QMap>
#include <QStringList>
#include <QWidget>

class Button;
class MobileClientView;
class MobileView;
class QLabel;
class TitleBar;

// The phone picture inbox: photos the user sent from a phone through the
// messenger, listed for the screen that opened the panel to take. In the
// dealer-assignment mode pictures are dropped onto dealer names instead.
class MobilePhoto : public QWidget
{
    Q_OBJECT

public:
    explicit MobilePhoto(QWidget *parent = nullptr);

    // Dealer name to dealer id; switches to the dealer-assignment mode for good.
    void setTextFields(const QMap<QString, QString> &clients);
    bool assignMode() const { return m_assignMode; }

    MobileView *listView() const { return m_lstView; }
    MobileClientView *clientList() const { return m_listWidget; }

signals:
    void sImages(QStringList thumbs, QStringList files);
    void sLogisticsImages(QStringList thumbs, QStringList files, QString marker);

public slots:
    void confirm();
    void cancel();
    void sendImages(QStringList thumbs, QStringList files);
    void closeTextWidget();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void buildForm();

    TitleBar *m_title = nullptr;
    QLabel *m_lblCode = nullptr;
    Button *m_btnRefresh = nullptr;
    Button *m_btnYes = nullptr;
    Button *m_btnNo = nullptr;
    Button *m_btnClose = nullptr;
    MobileView *m_lstView = nullptr;
    MobileClientView *m_listWidget = nullptr;
    QWidget *m_buttonWidget = nullptr;
    QWidget *m_textWidget = nullptr;
    QWidget *m_clientWidget = nullptr;
    bool m_assignMode = false;
    QMap<QString, QString> m_clients;
};

#endif // MOBILEPHOTO_H
