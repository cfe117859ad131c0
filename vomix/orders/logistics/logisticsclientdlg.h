#ifndef LOGISTICSCLIENTDLG_H
#define LOGISTICSCLIENTDLG_H

#include <QMap>
#include <QStringList>
#include <QWidget>

class LogisticsDlg;
class LogisticsUtil;
class QGridLayout;

// The dealers whose logistics pictures the factory keeps: a button per
// dealer opens its list, and phone pictures are recorded for a dealer
// chosen in the phone panel.
class LogisticsClientDlg : public QWidget
{
    Q_OBJECT

public:
    explicit LogisticsClientDlg(QWidget *parent = nullptr);

    QMap<QString, QString> clients() const { return m_clients; }
    LogisticsDlg *logisticsDialog() const { return m_logistics; }

signals:
    void sClose();

public slots:
    void showClient(const QString &clientId);
    void loadWei();
    void savePhoto(const QStringList &thumbs, const QStringList &files, const QString &text);
    void saveDone(const QString &content);
    // Dealer buttons from the program's shared dealer list.
    void loadClients();

private:
    QGridLayout *m_buttons = nullptr;
    LogisticsDlg *m_logistics = nullptr;
    LogisticsUtil *m_util = nullptr;
    QMap<QString, QString> m_clients;
};

#endif // LOGISTICSCLIENTDLG_H
