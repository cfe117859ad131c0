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
    // `answered` tells an answer (which may be empty: no rooms yet) from an
    // error or a time-out, which give an empty text too.
    QString getBindRooms(const QString &productIds, bool *answered = nullptr);
    // Whether a bindings answer can be used: empty, or positive ids joined
    // by ",".
    static bool isRoomList(const QString &rooms);
    // Sends the rooms; true once the server took them and the local
    // products hold them too.
    bool updateBindRooms(const QString &productIds, const QString &roomIds);
    bool updateLocal(const QString &productIds, const QString &roomIds);
};

#endif // CHOOSEPRODUCTDLGUTIL_H
