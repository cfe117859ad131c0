#ifndef VXCOMMENT_H
#define VXCOMMENT_H

#include <QMetaType>
#include <QString>

// The one comment a forum post gets, with its score of 0 to 5 stars held as
// decimal text.
class VXComment
{
public:
    VXComment() = default;
    VXComment(const QString &text, const QString &extra, const QString &time, const QString &score)
        : text(text), extra(extra), time(time), score(score)
    {
    }

    QString text;
    QString extra; // no operation fills it
    QString time;
    QString score;
};

Q_DECLARE_METATYPE(VXComment)

#endif // VXCOMMENT_H
