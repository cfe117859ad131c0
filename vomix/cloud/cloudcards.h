#ifndef CLOUDCARDS_H
#define CLOUDCARDS_H

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QString;
class QWidget;

// The card look shared by the small cloud dialogs: an orange title strip
// with a close button over a white body, centred on a veil.
namespace CloudCards {

void ensureResources();
// Frameless, translucent, over the primary screen's work area; the card
// sits in the middle column of a grid whose outer columns stretch.
QFrame *setUpVeil(QDialog *dialog, int maxWidth);
QFrame *titleStrip(QWidget *card, QLabel **title, QPushButton **close);
QPushButton *actionButton(const QString &text, bool primary, QWidget *parent);

} // namespace CloudCards

#endif // CLOUDCARDS_H
