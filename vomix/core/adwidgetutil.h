#ifndef ADWIDGETUTIL_H
#define ADWIDGETUTIL_H

#include <QObject>
#include <QString>

// Request object of the advertisement banner: turns a finished reply into
// a signal carrying its text.
class AdWidgetUtil : public QObject
{
    Q_OBJECT

public:
    explicit AdWidgetUtil(QObject *parent = nullptr);

signals:
    void sAllNewsContent(QString text);

public slots:
    void loadAllNewsDone();
};

#endif // ADWIDGETUTIL_H
