#ifndef VXPRODUCTTAB_H
#define VXPRODUCTTAB_H

#include <QObject>
#include <QString>

class QWidget;

// One page of the product page's tab widget, waiting to be placed.
class VXProductTab : public QObject
{
    Q_OBJECT

public:
    enum Type { Room = 1, Bom = 2, Detail = 4 };

    explicit VXProductTab(int type);

    int type() const { return m_type; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QWidget *widget() const { return m_widget; }
    void setWidget(QWidget *widget) { m_widget = widget; }

private:
    QWidget *m_widget = nullptr;
    QString m_title;
    int m_type;
};

#endif // VXPRODUCTTAB_H
