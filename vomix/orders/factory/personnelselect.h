/*
 * Declares a widget that keeps the same set of state twice, once for measuring and once for
 * installing: a line edit, a name list, a map of records by string key and a completer. Both kinds
 * share one load counter, and a finished choice leaves through the signal of its kind with name
 * and id.
 */
#ifndef PERSONNELSELECT_H
#define PERSONNELSELECT_H

#include "loadserial.h"
#include "waitcursor.h"

#include <QMap>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class Button;
class MyCompleter;
class QNetworkReply;
class TitleBar;
class XLineEdit;

// Picks the measuring or installing person of an order group, with
// completion over the account's personnel; a name not in the list yet is
// added to it on the spot.
class PersonnelSelect : public QWidget
{
    Q_OBJECT

public:
    explicit PersonnelSelect(QWidget *parent = nullptr);

    void setMeasure(const QString &name);
    void setInstall(const QString &name);

    QString mode() const { return m_mode; }
    // The list is returned by value, so changing the result does not touch the names held here.
    QStringList measureNames() const { return m_measureNames; }
    QStringList installNames() const { return m_installNames; }
    XLineEdit *measureEdit() const { return m_lineEditMeasure; }
    XLineEdit *installEdit() const { return m_lineEditInstall; }

    void fillPersonnel(const QString &json);

signals:
    void sMeasureSelect(const QString &name, const QString &id);
    void sInstallSelect(const QString &name, const QString &id);

public slots:
    void doSave();

private:
    void loadPersonnel();
    // The serial tells through m_loads whether a newer load has begun since this reply was asked
    // for.
    void loadDataDone(QNetworkReply *reply, quint64 serial);
    void addPersonnel(const QString &type, const QString &name);
    void addPersonnelDone(QNetworkReply *reply, const QString &type, const QString &name);
    void attachCompleter(const QString &type);

    TitleBar *m_title;
    QWidget *m_widgetInstall;
    QWidget *m_widgetMeasure;
    XLineEdit *m_lineEditInstall;
    XLineEdit *m_lineEditMeasure;
    Button *m_btnSave;
    Button *m_btnClose;
    QString m_cid;
    QString m_mode;
    QMap<QString, QVariantMap> m_measureEntries;
    QMap<QString, QVariantMap> m_installEntries;
    QStringList m_measureNames;
    QStringList m_installNames;
    // Null until a completer exists, so test both pointers before use.
    MyCompleter *m_measureCompleter = nullptr;
    MyCompleter *m_installCompleter = nullptr;
    LoadSerial m_loads;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // PERSONNELSELECT_H
