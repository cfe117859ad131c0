#ifndef VXTVADDITEM_H
#define VXTVADDITEM_H

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>
#include <QVariantList>

class QNetworkReply;

// Turns local pictures and videos into carousel rows on the server, then
// uploads the files; a batch ends once each of its uploads has ended. Its
// rows go out one batch at a time: files added while a batch's rows wait
// for their answer are not added.
class VXTVAddItem : public QObject
{
    Q_OBJECT

public:
    // (local file, address it is stored under), in row order
    using TVItemUserData = QList<QPair<QString, QString>>;

    explicit VXTVAddItem(QObject *parent = nullptr);

    void AddFiles(const QStringList &files, const QString &brand);
    // 0 picture, 3 video, -1 neither; the suffix in any case
    static int FileType(const QString &file);
    void PostItems(const QVariantList &rows, const TVItemUserData &pairs);

signals:
    void _AddItemsFinished();

private:
    void UploadFiles(QNetworkReply *reply, const TVItemUserData &pairs);
    void UploadFileFinished(const QVariant &var);

    QHash<QString, int> m_totals;
    QHash<QString, int> m_finished;
};

#endif // VXTVADDITEM_H
