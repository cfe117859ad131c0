/*
 * Asks a question on a card and gives the answer as the QDialog result: the yes button accepts,
 * while the no button and the close button in the title strip reject. The constructor puts
 * placeholder texts in the labels, so setText has to be called before the dialog is shown. The
 * labels are the only store of both strings.
 */
#include "vxyesornodlg.h"

#include "cloudcards.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

VXYesOrNoDlg::VXYesOrNoDlg(QWidget *parent)
    : FullWindowDialog(parent)
{
    QFrame *card = CloudCards::setUpVeil(this, 400);
    QPushButton *close = nullptr;
    // The strip hands back its label and its close button through the pointer arguments, so both
    // can be used only after this call.
    card->layout()->addWidget(CloudCards::titleStrip(card, &m_title, &close));
    m_title->setText(QStringLiteral("Title"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QFrame(card);
    body->setObjectName(QStringLiteral("body"));
    body->setMinimumHeight(200);
    // The #body selector keeps the background and the rounded corners off the widgets inside the
    // frame.
    body->setStyleSheet(QStringLiteral("#body{background:white;border-bottom-left-radius:5px;"
                                       "border-bottom-right-radius:5px;}"));
    auto *column = new QVBoxLayout(body);
    m_text = new QLabel(QStringLiteral("Content"), body);
    m_text->setObjectName(QStringLiteral("lblText"));
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("font-family:\"微软雅黑\";font-size:14pt;color:#ff4400;"));
    column->addWidget(m_text, 1);
    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    CloudCards::addYesNoRow(body, column, &yes, &no);
    card->layout()->addWidget(body);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    // the question opens on its answer: Return says yes
    yes->setDefault(true);
    yes->setFocus(Qt::OtherFocusReason);
}

void VXYesOrNoDlg::setText(const QString &title, const QString &text)
{
    m_title->setText(title);
    m_text->setText(text);
}

QString VXYesOrNoDlg::title() const
{
    return m_title->text();
}

QString VXYesOrNoDlg::text() const
{
    return m_text->text();
}

// Black at alpha 60 of 255 dims what lies behind by about 24 percent. The card stays undimmed
// because child widgets are painted after their parent.
void VXYesOrNoDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 60));
}
