/*
 * Works out the box's place in a header section once, in rect(), and paints there: a section 50
 * wide puts it 14 from the left.
 */
#include "headercheckbox.h"

#include <QPainter>
#include <QPixmap>
#include <QString>

QRect HeaderCheckBox::rect(const QRect &section)
{
    return QRect(section.left() + (section.width() - Width) / 2,
                 section.top() + (section.height() - Height) / 2, Width, Height);
}

void HeaderCheckBox::paint(QPainter *painter, const QRect &section, const QString &picture)
{
    painter->drawPixmap(rect(section), QPixmap(picture));
}
