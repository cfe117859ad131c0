#include "outlinelabel.h"

#include <QPainter>

OutlineLabel::OutlineLabel(const QString &text, QWidget *parent, Qt::WindowFlags flags)
    : QLabel(text, parent, flags)
{
}

void OutlineLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect target(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    const QTextOption option(Qt::AlignCenter);

    // The thin white pass lies inside the heavy red one: a red rim remains.
    // Fully resolved, or the painter would fill the gaps from the label's
    // own font; both passes follow the application font alone.
    QFont heavy;
    heavy.setWeight(87);
    heavy.resolve(QFont::AllPropertiesResolved);
    painter.setPen(Qt::red);
    painter.setFont(heavy);
    painter.drawText(target, text(), option);

    QFont thin;
    thin.setWeight(0);
    thin.resolve(QFont::AllPropertiesResolved);
    painter.setPen(Qt::white);
    painter.setFont(thin);
    painter.drawText(target, text(), option);
}
