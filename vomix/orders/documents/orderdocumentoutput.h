#ifndef ORDERDOCUMENTOUTPUT_H
#define ORDERDOCUMENTOUTPUT_H

#include <QString>

class QImage;
class QPixmap;
class QWidget;

// Export and print of the order documents: a JPEG of the whole document
// under the data folder, shown in the file manager, or the document printed
// in bands of 1024 rows, one per page.
class OrderDocumentOutput
{
public:
    static const int BandHeight = 1024;

    static QString exportFolder();
    // Saves `picture` under a name of the current second ("-1", "-2"...
    // when that name is taken) and shows its folder. The path written, or
    // empty when nothing could be written (`tried` then names the file).
    static QString exportPicture(const QPixmap &picture, QString *tried = nullptr);
    // The whole of `area`, also what is scrolled out of view.
    static QString exportWidget(QWidget *area, QString *tried = nullptr);

    static int bandCount(int height);
    // Rows BandHeight * band onwards of `area`, at its full width.
    static QImage band(QWidget *area, int band);
    // Prints `area` through the print dialog over `parent`; false when the
    // dialog was cancelled or printing is not installed.
    static bool print(QWidget *area, QWidget *parent);
};

#endif // ORDERDOCUMENTOUTPUT_H
