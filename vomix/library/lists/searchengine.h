#ifndef SEARCHENGINE_H
#define SEARCHENGINE_H

#include <QObject>

class QListView;

// Hides the rows of a list whose text under a role does not hold a search text.
class SearchEngine : public QObject
{
    Q_OBJECT

public:
    explicit SearchEngine(QObject *parent = nullptr);

    void search(const QString &text, QListView *view, int role);
};

#endif // SEARCHENGINE_H
