#ifndef COMBOXCOMPLETER_H
#define COMBOXCOMPLETER_H

#include <QCompleter>
#include <QPointer>
#include <QStringList>

class QStringListModel;

// A completer over a word list, filtered by a text anywhere in a word.
class ComboxCompleter : public QCompleter
{
    Q_OBJECT

public:
    explicit ComboxCompleter(QObject *parent = nullptr);

    // Filters the words by the text and opens the pop-up.
    void update(const QString &text);

    QStringList words;

protected:
    // gone once a subclass sets a model of its own
    QPointer<QStringListModel> m_wordModel;
    QString m_lastWord;
};

#endif // COMBOXCOMPLETER_H
