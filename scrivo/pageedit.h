#ifndef PAGEEDIT_H
#define PAGEEDIT_H

#include <QTextEdit>

class QImage;

// The page's text field. A picture pasted or dropped into it (picture data,
// or picture files of this computer) is handed to the window, which stores
// and inserts it as one the user chose; other text goes in as usual.
class PageEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit PageEdit(QWidget *parent = nullptr);

signals:
    void imagePasted(const QImage &image);
    void pictureFilePasted(const QString &path);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    // The local picture files among the URLs; empty unless all of them are.
    static QStringList pictureFiles(const QMimeData *source);
};

#endif // PAGEEDIT_H
