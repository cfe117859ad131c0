#ifndef ORDERPLACEFORMATDIALOG_H
#define ORDERPLACEFORMATDIALOG_H

#include <QList>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

class QPushButton;

// The chooser of a format title for one composer line, over a dark cover of
// its parent. Pressing a title opens the information dialog of that title
// and hands it the line; the chooser itself keeps nothing.
class OrderPlaceFormatDialog : public QWidget
{
    Q_OBJECT

public:
    explicit OrderPlaceFormatDialog(QWidget *parent);

    void setRules(const QString &rules) { m_rules = rules; }
    QString rules() const { return m_rules; }
    void setLineData(const QVariantMap &lineData) { m_lineData = lineData; }
    QVariantMap lineData() const { return m_lineData; }
    // The receiver of the information dialog's saveData (a slot onSaveData).
    void setTableView(QObject *tableView) { m_tableView = tableView; }
    void setRow(int row) { m_row = row; }
    int row() const { return m_row; }

    QVariantList titles() const { return m_titles; }
    QList<QPushButton *> titleButtons() const { return m_titleButtons; }
    QPushButton *closeButton() const { return m_close; }
    QWidget *panel() const { return m_panel; }

public slots:
    void onClicked(bool checked);

private:
    void loadTitles();

    QPushButton *m_close = nullptr;
    QWidget *m_panel = nullptr;
    QPointer<QObject> m_tableView;
    int m_row = -1;
    QString m_rules;
    QVariantList m_titles;
    QVariantMap m_lineData;
    QList<QPushButton *> m_titleButtons;
};

#endif // ORDERPLACEFORMATDIALOG_H
