#ifndef HEADERCHECKBOX_H
#define HEADERCHECKBOX_H

#include <QRect>

class QPainter;
class QString;

// The check box that the order tables' headers draw in a section: a 22 x 22
// picture centred in it. Each header keeps its own pictures and clicks.
class HeaderCheckBox
{
public:
    static constexpr int Width = 22;
    static constexpr int Height = 22;

    // Where the box sits in `section`.
    static QRect rect(const QRect &section);
    static void paint(QPainter *painter, const QRect &section, const QString &picture);
};

#endif // HEADERCHECKBOX_H
