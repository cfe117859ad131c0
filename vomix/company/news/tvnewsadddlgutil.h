#ifndef TVNEWSADDDLGUTIL_H
#define TVNEWSADDDLGUTIL_H

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>

// Requests of the news entry dialog.
class TVNewsAddDlgUtil : public QWidget
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QString &content)>;

    explicit TVNewsAddDlgUtil(QWidget *parent = nullptr);

    // Posts the item with "add_news" (or "add_qnmr_news" when `quenmara`);
    // `done` gets the reply text, empty when nothing came back in time.
    void addNews(const QByteArray &body, bool quenmara, QObject *context, const Handler &done);
    // Synchronous: the new picture record's id, "no" or empty.
    QString saveNewsDetailPhoto(const QString &nid);

    // Whether `content` is an id the server gave: a positive integer.
    static bool isNewId(const QString &content);

signals:
    void sLoadDataDone(const QString &content);
    void sAddNewsDone(const QString &content);
};

#endif // TVNEWSADDDLGUTIL_H
