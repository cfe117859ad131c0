#ifndef PLAINTEXT_H
#define PLAINTEXT_H

#include <QString>

class QLabel;

// Text from data (typed by a user, sent by a server) is shown as it is: a
// label given it never reads tags or entities in it as rich text, which
// QLabel's automatic format does as soon as the text looks like markup.
class PlainText
{
public:
    // Makes `label` show its text as plain text from now on.
    static QLabel *keep(QLabel *label);
    // Shows `text` as it is on `label`.
    static void show(QLabel *label, const QString &text);
    // The tooltip text that shows `text` as it is: a tooltip reads text that
    // looks like markup as rich text, whatever the label it belongs to does.
    static QString toolTip(const QString &text);
};

#endif // PLAINTEXT_H
