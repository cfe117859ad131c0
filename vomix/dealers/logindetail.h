#ifndef LOGINDETAIL_H
#define LOGINDETAIL_H

#include <QWidget>

class QLabel;

// One sign-in of a dealer: time, address and a picture of the platform.
class LoginDetail : public QWidget
{
    Q_OBJECT

public:
    explicit LoginDetail(QWidget *parent = nullptr);

    // `type` "0" Windows, "1" Apple, "2" Android; anything else shows no picture.
    void setDetail(QString time, QString address, QString type);

    QString time() const { return m_time; }
    QString address() const { return m_address; }
    QString type() const { return m_type; }
    QLabel *typeLabel() const { return m_lbType; }

    static QString platformPicture(const QString &type);

private:
    QLabel *m_lbTime = nullptr;
    QLabel *m_lbAddress = nullptr;
    QLabel *m_lbType = nullptr;
    QString m_time;
    QString m_address;
    QString m_type;
};

#endif // LOGINDETAIL_H
