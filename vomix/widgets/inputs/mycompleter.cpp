/*
 * Filters the word list itself and gives the completer only the matches.
 */
#include "mycompleter.h"

#include <QAbstractItemView>
#include <QStringListModel>
#include <QWidget>

MyCompleter::MyCompleter(const QStringList &words, QObject *parent)
    : QCompleter(parent)
    , m_words(words)
    , m_model(new QStringListModel(this)) // freed with the completer
{
    setModel(m_model);
}

QStringList MyCompleter::wordsContaining(const QString &text) const
{
    QStringList out;
    for (const QString &word : m_words)
        if (word.contains(text, caseSensitivity()))
            out << word;
    return out;
}

void MyCompleter::filterWords(const QString &text)
{
    m_model->setStringList(wordsContaining(text));
    m_previous = m_current;
    m_current = text;
    // complete() needs a widget to place the pop-up at.
    if (widget())
        complete();
}

// If choosing a row empties the filter, the text before it still finds the rows: after "b" and
// then "", the words with "b" are returned.
QStringList MyCompleter::matchingWords() const
{
    return wordsContaining(m_current.isEmpty() ? m_previous : m_current);
}
