#ifndef ORDERPLACEHEADER_H
#define ORDERPLACEHEADER_H

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The orange title bar of the order-format dialogs: the caption on the
// left, the white close button on the right.
struct OrderPlaceHeader
{
    QWidget *bar = nullptr;
    QLabel *caption = nullptr;
    QPushButton *close = nullptr;
};

OrderPlaceHeader makeOrderPlaceHeader(QWidget *panel, const QString &title, const QString &font);

#endif // ORDERPLACEHEADER_H
