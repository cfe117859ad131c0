#ifndef TVSETVIEWUTIL_H
#define TVSETVIEWUTIL_H

#include <QString>
#include <QWidget>

// The single-item requests of the slideshow's set-up view. Each one waits
// for its reply and returns the text unchanged: empty after the time-out.
class TVSetViewUtil : public QWidget
{
public:
    explicit TVSetViewUtil(QWidget *parent = nullptr);

    // The new item's id, or "no" when the server refused. Type "0" is a
    // picture, "3" a video.
    QString createPhotoRecord(const QString &name, const QString &type, const QString &brand);
    // "yes" when deleted.
    QString deletePhoto(const QString &ids);
    // "yes" when done.
    QString changePhotoSelect(const QString &id, int type, int selected);
};

#endif // TVSETVIEWUTIL_H
