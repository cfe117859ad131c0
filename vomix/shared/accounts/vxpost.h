#ifndef VXPOST_H
#define VXPOST_H

#include "vxcomment.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A forum post as the "forum" service lists it and takes it back.
class VXPost
{
public:
    QString id;
    QString title;
    QString content;
    QString name;
    QString time;
    QString address;
    QStringList fileUrls;
    QString fileUrl; // the cover
    qint32 priority = 0;
    QString mark;

    VXComment comment() const { return m_comment; }
    void setComment(const VXComment &comment) { m_comment = comment; }

    // One element of the service's list (or the stored post of "addTheme").
    static VXPost fromMap(const QVariantMap &row);
    // The body sent by "addTheme" and "editTheme": {"data": {...}}.
    QByteArray toJson() const;
    // That body read back; the first picture becomes the cover.
    static VXPost fromJson(const QByteArray &json);

private:
    VXComment m_comment;
};

Q_DECLARE_METATYPE(VXPost)

#endif // VXPOST_H
