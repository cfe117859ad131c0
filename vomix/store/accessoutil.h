#ifndef ACCESSOUTIL_H
#define ACCESSOUTIL_H

#include <QObject>
#include <QVariantList>

// Request object of the accessories library: local reads of `accesso` and
// `accesso_catelog`.
class AccessoUtil : public QObject
{
    Q_OBJECT

public:
    explicit AccessoUtil(QObject *parent = nullptr);

    // Accessories of a catalogue and of every catalogue below it.
    QVariantList loadAccessories(const QString &cid);
    // The given ids followed by all catalogues below them, level by level;
    // a loop of parent links is walked once.
    static QString appendChildCatelogs(const QString &ids);
};

#endif // ACCESSOUTIL_H
