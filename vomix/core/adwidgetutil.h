#ifndef ADWIDGETUTIL_H
#define ADWIDGETUTIL_H

#include <QObject>
#include <QString>

// Request object of the advertisement banner: carries the news text the
// banner sets itself up from.
class AdWidgetUtil : public QObject
{
    Q_OBJECT

public:
    explicit AdWidgetUtil(QObject *parent = nullptr);

signals:
    void sAllNewsContent(QString text);
};

#endif // ADWIDGETUTIL_H
