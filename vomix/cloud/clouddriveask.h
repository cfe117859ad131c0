#ifndef CLOUDDRIVEASK_H
#define CLOUDDRIVEASK_H

#include <QCoreApplication>
#include <QStringList>

class QWidget;

// What the drive's views ask and say before a change: the delete question
// naming what goes, and the refusal of any change in an offline run.
class CloudDriveAsk
{
    Q_DECLARE_TR_FUNCTIONS(CloudDriveAsk)

public:
    // "确定删除“name”吗？" for one, the count for several.
    static QString deleteQuestion(const QStringList &names);
    // Asks under 确认删除; true when the user agreed.
    static bool confirmDelete(QWidget *window, const QStringList &names);

    // Signed in offline: the drive is read from what is kept, never changed.
    static bool offline();
    static QString offlineWords();
    // Offline, says so over `window` and returns true: the caller sends nothing.
    static bool refuseOffline(QWidget *window);
};

#endif // CLOUDDRIVEASK_H
