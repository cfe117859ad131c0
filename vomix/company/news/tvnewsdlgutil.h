#ifndef TVNEWSDLGUTIL_H
#define TVNEWSDLGUTIL_H

#include <QString>
#include <QWidget>

// Requests of the news list.
class TVNewsDlgUtil : public QWidget
{
public:
    explicit TVNewsDlgUtil(QWidget *parent = nullptr);

    // Synchronous; the reply text, empty after the time-out.
    QString deleteNews(const QString &id);
};

#endif // TVNEWSDLGUTIL_H
