#ifndef CASEONEWDT_H
#define CASEONEWDT_H

#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class Button;
class ClientCaseView;
class QLabel;
class QVBoxLayout;

// One group of other accounts' cases in the shared-case mode: "来自" and
// the group's key (a dealer or a city), then at most three rows of cases
// with room for the "more" tile.
class CaseOneWdt : public QWidget
{
    Q_OBJECT

public:
    explicit CaseOneWdt(QWidget *parent = nullptr);
    ~CaseOneWdt() override;

    void init(bool isDealer);
    void setHide(bool hide);
    void addMoreItem();
    void setTitle(const QString &key);
    QString title() const;
    QVariantMap currentCase() const;
    void updateCurrent(const QVariantMap &map);

    QVariantList list() const { return m_list; }
    ClientCaseView *view() const { return m_view; }
    Button *sourceButton() const { return m_btnSource; }

signals:
    void sOtherCase(QString key);
    void sEdit(QVariantMap map);
    void sShowFull(QVariantMap map, QVariantList list);

public slots:
    void setData(const QVariantList &cases);
    void sourceClick();

private:
    QVBoxLayout *m_layout = nullptr;
    QLabel *m_label = nullptr;
    Button *m_btnSource = nullptr;
    ClientCaseView *m_view = nullptr;
    QVariantList m_list;
    bool m_isDealer = false;
    bool m_hide = false;
    int m_perRow = 5;
};

#endif // CASEONEWDT_H
