#ifndef CLOUDCARDS_H
#define CLOUDCARDS_H

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QString;
class QVBoxLayout;
class QWidget;

// The card look shared by the small cloud dialogs: an orange title strip
// with a close button over a white body, centred on a veil.
namespace CloudCards {

void ensureResources();
// The card sits in the middle of a grid whose outer rows and columns
// stretch; the dialog itself lies over its whole window (FullWindowDialog).
QFrame *setUpVeil(QDialog *dialog, int maxWidth);
QFrame *titleStrip(QWidget *card, QLabel **title, QPushButton **close);
QPushButton *actionButton(const QString &text, bool primary, QWidget *parent);
// "确定" and "取消" ("btnYes", "btnNo") centred in a row added to `column`.
void addYesNoRow(QWidget *body, QVBoxLayout *column, QPushButton **yes, QPushButton **no);

} // namespace CloudCards

#endif // CLOUDCARDS_H
