#ifndef LOGINUSER_H
#define LOGINUSER_H

#include <QWidget>

class Button;

// One line of a dealer list: the user name and how long ago the dealer was
// last active. Either half answers a click.
class LoginUser : public QWidget
{
    Q_OBJECT

public:
    explicit LoginUser(QWidget *parent = nullptr);

    void setUser(QString name, QString time, QString uid, QString cid);
    // Dark text, for a light background.
    void setNormalColors();

    QString name() const { return m_name; }
    QString time() const { return m_time; }
    QString uid() const { return m_uid; }
    QString cid() const { return m_cid; }
    Button *nameButton() const { return m_btName; }
    Button *timeButton() const { return m_btTime; }

    // "从未登录" for a dealer who never signed in, else the age of `lastActive`.
    static QString timeText(const QString &lastActive, const QDateTime &now);

signals:
    void sClicked();

private:
    Button *m_btName = nullptr;
    Button *m_btTime = nullptr;
    QString m_name;
    QString m_time;
    QString m_uid;
    QString m_cid;
};

#endif // LOGINUSER_H
