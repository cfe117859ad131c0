/*
 * Builds the common parts of the small cloud dialogs out of plain Qt widgets with inline style
 * sheets. A dialog calls setUpVeil for the card, puts a titleStrip into the card's column and ends
 * its body with addYesNoRow. The functions only build and hand out pointers: no button is
 * connected here, so the caller does that.
 */
#include "cloudcards.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function has to stay outside
// CloudCards.
static void initCloudResource()
{
    Q_INIT_RESOURCE(cloud);
}

namespace CloudCards {

void ensureResources()
{
    // The static is initialised by the first call only; later calls cost nothing, so each dialog
    // may ask.
    static const bool loaded = [] {
        initCloudResource();
        return true;
    }();
    Q_UNUSED(loaded)
}

QFrame *setUpVeil(QDialog *dialog, int maxWidth)
{
    ensureResources();
    auto *grid = new QGridLayout(dialog);
    // Rows and columns 0 and 2 share the spare room equally, which keeps the card in cell (1, 1)
    // centred.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    auto *card = new QFrame(dialog);
    card->setObjectName(QStringLiteral("card"));
    card->setMaximumWidth(maxWidth);
    grid->addWidget(card, 1, 1);
    auto *column = new QVBoxLayout(card);
    // Without margins the title strip reaches the card's edges. The caller gets at this column
    // through the card's layout().
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return card;
}

// Both out-pointers are written without a check and must not be null. The strip becomes a child of
// `card` but is not put into its layout: the caller adds it.
QFrame *titleStrip(QWidget *card, QLabel **title, QPushButton **close)
{
    auto *strip = new QFrame(card);
    strip->setObjectName(QStringLiteral("titleStrip"));
    strip->setStyleSheet(QStringLiteral("#titleStrip{background:#ff4400;border-top-left-radius:5px;"
                                        "border-top-right-radius:5px;}"));
    strip->setFixedHeight(40);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(15, 0, 10, 0);
    *title = new QLabel(strip);
    (*title)->setObjectName(QStringLiteral("lblTitle"));
    (*title)->setStyleSheet(QStringLiteral("color:white;font-family:\"微软雅黑\";font-size:11pt;"));
    row->addWidget(*title);
    row->addStretch();
    *close = new QPushButton(strip);
    (*close)->setObjectName(QStringLiteral("btnClose"));
    (*close)->setIcon(QIcon(QStringLiteral(":/images/close_white.png")));
    (*close)->setFlat(true);
    (*close)->setStyleSheet(QStringLiteral("border:none;"));
    // window chrome: Tab walks the card's fields and answers, Escape does
    // what × does
    (*close)->setFocusPolicy(Qt::NoFocus);
    row->addWidget(*close);
    return strip;
}

QPushButton *actionButton(const QString &text, bool primary, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setMinimumSize(80, 30);
    button->setStyleSheet(primary ? QStringLiteral("QPushButton{background:#ff4400;color:white;border:none;}"
                                                   "QPushButton:hover{background:#d33800;}")
                                  : QStringLiteral("QPushButton{background:#b8b8b8;color:white;border:none;}"
                                                   "QPushButton:hover{background:#dadada;}"));
    return button;
}

// `yes` and `no` must not be null. The buttons belong to `body`, while `column` only arranges
// them.
void addYesNoRow(QWidget *body, QVBoxLayout *column, QPushButton **yes, QPushButton **no)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    *yes = actionButton(QCoreApplication::translate("CloudCards", "确定"), true, body);
    (*yes)->setObjectName(QStringLiteral("btnYes"));
    *no = actionButton(QCoreApplication::translate("CloudCards", "取消"), false, body);
    (*no)->setObjectName(QStringLiteral("btnNo"));
    buttons->addWidget(*yes);
    buttons->addWidget(*no);
    buttons->addStretch();
    column->addLayout(buttons);
}

} // namespace CloudCards
