#ifndef MATERIALVIEWUTIL_H
#define MATERIALVIEWUTIL_H

#include "waitcursor.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

class QNetworkReply;

// The material library's server commands and their local twins on the
// account database (`bom`, `bom_relationship`). Every id list, name and
// search text is bound, never glued into a statement; the commands are
// built with VCommand, so names reach the server as typed.
class MaterialViewUtil : public QObject
{
    Q_OBJECT

public:
    explicit MaterialViewUtil(QObject *parent = nullptr);

    // Synchronous commands: the server's answer, empty after the time-out.
    QString setColorByGroup(const QString &ids, const QString &colorIds);
    QString setNameByGroup(const QString &name, const QString &ids);
    QString moveCatelog(const QString &ids, int cid);
    QString rename(const QString &id, const QString &name);
    QString renameGroup(const QString &id, const QString &name);
    // Asynchronous: answered by sDeleteDone with the number returned here,
    // so that each deletion reads its own answer. 0 when nothing was sent.
    int deletePic(const QString &ids);
    // Answered by sReloadPhotoDone, then sLoadDone(true).
    void reloadPhoto(const QString &ids);

    bool changeFaceLocal(const QString &id, const QString &url);
    bool changePicLocal(const QString &id, const QString &url);
    bool deletePicLocal(const QString &ids);
    bool moveCatelogLocal(const QString &ids, int cid);
    bool renameLocal(const QString &id, const QString &name);
    // Renames the family of material `id` in all its members.
    static bool updateBomFamilyName(const QString &id, const QString &name);
    // The given catalogues followed by every catalogue below them, level by
    // level; a loop of parent links is walked once.
    static QString childCatelogIds(const QString &ids);
    // The materials of a catalogue and its sub-catalogues whose names hold
    // `text`, each with its label names; every material when `cid` is empty.
    QVariantList loadLocal(const QString &cid, const QString &text);
    // One link row per family of `ids` (its first four members, over and
    // over), one per material without a family; each in one transaction.
    bool setColorByGroupLocal(const QString &ids, const QString &colorIds);
    bool setNameByGroupLocal(const QString &name, const QString &ids);

    // Whole numbers of a comma list; anything else is dropped.
    static QList<int> idList(const QString &ids);
    static QString placeholders(int count);
    // The link-row text of up to four ids: ",a,b,a,b," for two.
    static QString groupBids(const QStringList &ids);

    // Reply handlers, for requests sent elsewhere too.
    void loadDataDone(QNetworkReply *reply);
    void changeDone(QNetworkReply *reply);

signals:
    void sDeleteDone(int serial, const QString &reply);
    void sLoadDone(bool done);
    void sReloadPhotoDone(const QString &reply);
    void sChangeDone(const QString &reply);
    void sLoadDataDone(const QString &reply);

private:
    WaitCursor m_wait{WaitCursor::Later};
    int m_serial = 0;
};

#endif // MATERIALVIEWUTIL_H
