#ifndef LOGINWIDGET_H
#define LOGINWIDGET_H

#include "loadserial.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QWidget>

class LoginUser;
class QNetworkReply;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;
class SearchBox;

// The factory's dealers by their latest activity, with a search box; one
// line is highlighted, and choosing a line names that dealer by sClicked.
class LoginWidget : public QWidget
{
    Q_OBJECT

public:
    explicit LoginWidget(QWidget *parent = nullptr);
    ~LoginWidget() override;

    void loadRecentClients(QString key);
    // Highlights the dealer and emits sClicked when it is listed; the pair is
    // remembered either way, so a list that arrives later selects it.
    void selectUser(QString uid, QString cid);

    QList<LoginUser *> entries() const { return m_entries; }
    LoginUser *selectedEntry() const { return m_selected; }
    SearchBox *searchBox() const { return m_searchBox; }

signals:
    void sClicked(QString uid, QString cid);

public slots:
    void doClicked();
    void doSearch();

private:
    void loadDataDone(QNetworkReply *reply);
    void clearEntries();
    LoginUser *addEntry(const QStringList &record);
    void highlight(LoginUser *entry);

    SearchBox *m_searchBox = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QSpacerItem *m_spacer = nullptr;
    QList<LoginUser *> m_entries;
    LoginUser *m_selected = nullptr;
    QString m_uid = QStringLiteral("0");
    QString m_cid = QStringLiteral("0");
    QMap<QString, QStringList> m_records;
    LoadSerial m_loads;
};

#endif // LOGINWIDGET_H
