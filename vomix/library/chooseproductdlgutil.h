#ifndef CHOOSEPRODUCTDLGUTIL_H
#define CHOOSEPRODUCTDLGUTIL_H

#include <QWidget>

// Requests of the product choice dialog: the rooms the products are bound
// to, and binding them to new ones (on the server, then in `product`).
// Never shown.
class ChooseProductDlgUtil : public QWidget
{
    Q_OBJECT

public:
    explicit ChooseProductDlgUtil(QWidget *parent = nullptr);

    // The ids of the rooms already bound to the products, joined by ",".
    QString getBindRooms(const QString &productIds);
    // Sends the rooms; true once the server took them and the local
    // products hold them too.
    bool updateBindRooms(const QString &productIds, const QString &roomIds);
    bool updateLocal(const QString &productIds, const QString &roomIds);
};

#endif // CHOOSEPRODUCTDLGUTIL_H
