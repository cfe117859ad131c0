#ifndef MYCOMPLETER_H
#define MYCOMPLETER_H

#include <QCompleter>
#include <QStringList>

class QStringListModel;

// A completer over a fixed word list that matches anywhere in a word. The
// model holds only the words of the current filter, so the pop-up shows
// exactly those; the last two filter texts are kept to turn a chosen row
// back into its word.
class MyCompleter : public QCompleter
{
    Q_OBJECT

public:
    explicit MyCompleter(const QStringList &words, QObject *parent = nullptr);

    void filterWords(const QString &text);
    QStringList matchingWords() const;

    QStringList words() const { return m_words; }
    QString currentFilter() const { return m_current; }
    QString previousFilter() const { return m_previous; }

private:
    QStringList wordsContaining(const QString &text) const;

    QStringList m_words;
    QStringListModel *m_model = nullptr;
    QString m_current;
    QString m_previous;
};

#endif // MYCOMPLETER_H
