#ifndef ORDERFROMPAGE_H
#define ORDERFROMPAGE_H

#include <QMetaType>

// Where the lines handed to the checkout form come from.
enum FROMPAGE { FROM_CART_PAGE = 0, FROM_LOCAL_ORDER_PAGE = 1, FROM_FACTORY_ORDER_PAGE = 2 };

Q_DECLARE_METATYPE(FROMPAGE)

#endif // ORDERFROMPAGE_H
