/*
 * Narrows the word list to the words that contain a given text, an empty text keeping them all,
 * and opens the pop-up.
 */
#include "comboxcompleter.h"

#include <QStringListModel>

ComboxCompleter::ComboxCompleter(QObject *parent)
    : QCompleter(parent)
    , m_wordModel(new QStringListModel(this))
{
    setModel(m_wordModel);
}

void ComboxCompleter::update(const QString &text)
{
    if (m_wordModel)
        m_wordModel->setStringList(words.filter(text, caseSensitivity()));
    m_lastWord = text;
    complete();
}
