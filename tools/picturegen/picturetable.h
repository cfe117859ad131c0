#ifndef PICTURETABLE_H
#define PICTURETABLE_H

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// One row of resources/pictures.tsv: a picture the program loads by name.
struct PictureRow
{
    QString name;        // file name under ":/images/", e.g. "close_exit.png"
    QSize size;
    QString kind;        // icon, button, background, drawn or panes
    QString source;      // icon name, gradient direction or mark, by kind
    QStringList colours; // the colour words, by kind
    QString text;        // drawn on buttons; may be empty
    int line = 0;        // in the table, for messages
};

// Reads the picture table: tab-separated rows of name, size (WxH), kind,
// source, colours and text; '#' starts a comment line.
class PictureTable
{
public:
    bool load(const QString &path);
    bool parse(const QByteArray &content);

    const QList<PictureRow> &rows() const { return m_rows; }
    // The row named `name`, or nullptr.
    const PictureRow *find(const QString &name) const;
    // Why the last load or parse failed.
    QString error() const { return m_error; }

private:
    QList<PictureRow> m_rows;
    QString m_error;
};

#endif // PICTURETABLE_H
