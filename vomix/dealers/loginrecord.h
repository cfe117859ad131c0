#ifndef LOGINRECORD_H
#define LOGINRECORD_H

#include <QList>
#include <QWidget>

class LoginDetail;
class QNetworkReply;
class QSpacerItem;
class QVBoxLayout;

// The "最近登录" page of the dealer activity panel: one dealer's sign-ins.
class LoginRecord : public QWidget
{
    Q_OBJECT

public:
    explicit LoginRecord(QWidget *parent = nullptr);
    ~LoginRecord() override;

    void loadLoginRecord(QString uid);

    QList<LoginDetail *> rows() const { return m_rows; }

private:
    void loadLoginRecordDone(QNetworkReply *reply);

    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QList<LoginDetail *> m_rows;
};

#endif // LOGINRECORD_H
