#ifndef PELMOUIDIALOG_H
#define PELMOUIDIALOG_H

#include <QDialog>
#include <QString>

class QListWidget;
class QNetworkReply;
class QPushButton;

// Picks one of the home-page designs of the brand interface service for a
// brand: every design is a large icon from the picture cache, and the one
// selected is stored for the brand when confirmed.
class PelmoUIDialog : public QDialog
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole,   // 256
        UrlRole,                 // 257
        LocalRole                // 258
    };

    explicit PelmoUIDialog(QWidget *parent = nullptr);

    void setBrandName(const QString &name);
    QString brandName() const { return m_brandName; }
    void loadBrandList();
    void loadData(QNetworkReply *reply);

    QListWidget *listWidget() const { return m_list; }

public slots:
    void refresh();
    void save();

private:
    void saveDone(QNetworkReply *reply);

    QListWidget *m_list = nullptr;
    QPushButton *m_yes = nullptr;
    QString m_brandName;
};

#endif // PELMOUIDIALOG_H
