/*
 * Lets the user enter a text and pick a colour, and joins both into one mark string. setMark does
 * the reverse and fills the dialog from such a string, so the format written by markText and the
 * pattern in setMark must change together. The colour lives in m_colour, and refillSwatch has to
 * follow each change of it for the button to show it. In this code m_mark is written only when the
 * text is accepted.
 */
#include "vxmarksettingdlg.h"

#include "cloudcards.h"
#include "tiplabel.h"

#include <QColorDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Returns a rounded frame whose row layout starts with the icon; the caller adds its own input
// after it.
QFrame *field(QWidget *parent, const QString &icon)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("field"));
    frame->setStyleSheet(QStringLiteral("#field{border:1px solid #dadada;border-radius:5px;}"));
    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(8, 2, 8, 2);
    auto *label = new QLabel(frame);
    label->setPixmap(QPixmap(icon));
    row->addWidget(label);
    return frame;
}

} // namespace

VXMarkSettingDlg::VXMarkSettingDlg(QWidget *parent)
    : FullWindowDialog(parent)
{
    QFrame *card = CloudCards::setUpVeil(this, 336);
    QLabel *title = nullptr;
    QPushButton *close = nullptr;
    // titleStrip fills in the two pointers, so they may be used only after this call.
    card->layout()->addWidget(CloudCards::titleStrip(card, &title, &close));
    title->setText(tr("角标"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *body = new QFrame(card);
    body->setObjectName(QStringLiteral("body"));
    body->setStyleSheet(QStringLiteral("#body{background:white;border-bottom-left-radius:5px;"
                                       "border-bottom-right-radius:5px;}"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(15);

    QFrame *textField = field(body, QStringLiteral(":/images/text_orange_16.png"));
    m_lineEdit = new QLineEdit(textField);
    m_lineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_lineEdit->setPlaceholderText(tr("输入文本"));
    m_lineEdit->setMinimumHeight(30);
    m_lineEdit->setFrame(false);
    textField->layout()->addWidget(m_lineEdit);
    column->addWidget(textField);

    QFrame *colourField = field(body, QStringLiteral(":/images/color_orange_16.png"));
    m_colourButton = new QPushButton(colourField);
    m_colourButton->setObjectName(QStringLiteral("btnColor"));
    m_colourButton->setFixedSize(30, 30);
    m_colourButton->setStyleSheet(QStringLiteral("border:1px solid rgb(200,200,200);background:white;"));
    // layout() returns a plain QLayout, which has no addStretch; the cast holds because field()
    // always installs a QHBoxLayout.
    static_cast<QHBoxLayout *>(colourField->layout())->addWidget(m_colourButton);
    static_cast<QHBoxLayout *>(colourField->layout())->addStretch();
    column->addWidget(colourField);
    connect(m_colourButton, &QPushButton::clicked, this, &VXMarkSettingDlg::showColorPickDlg);

    QPushButton *yes = nullptr;
    QPushButton *no = nullptr;
    CloudCards::addYesNoRow(body, column, &yes, &no);
    card->layout()->addWidget(body);
    connect(yes, &QPushButton::clicked, this, &VXMarkSettingDlg::addTag);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    // Return after the text adds the mark
    yes->setDefault(true);
    m_lineEdit->setFocus(Qt::OtherFocusReason);

    m_tip = new TipLabel(this);
    m_tip->hide();
    refillSwatch();
}

QString VXMarkSettingDlg::text() const
{
    return m_lineEdit->text();
}

// Red with the text New gives New:rgb(255,0,0); an alpha value is not kept.
QString VXMarkSettingDlg::markText(const QString &text, const QColor &colour)
{
    return QStringLiteral("%1:rgb(%2,%3,%4)").arg(text).arg(colour.red()).arg(colour.green()).arg(colour.blue());
}

void VXMarkSettingDlg::setMark(const QString &mark)
{
    // The first group is greedy, so the text itself may contain colons: A:B:rgb(255,68,0) gives
    // A:B and 255, 68, 0. A string of another form leaves the dialog as it was.
    static const QRegularExpression pattern(QStringLiteral("^(.+):rgb\\((.+),(.+),(.+)\\)$"));
    const QRegularExpressionMatch match = pattern.match(mark);
    if (!match.hasMatch())
        return;
    m_lineEdit->setText(match.captured(1));
    m_colour = QColor(match.captured(2).toInt(), match.captured(3).toInt(), match.captured(4).toInt());
    refillSwatch();
}

void VXMarkSettingDlg::addTag()
{
    // An empty text would give a mark that setMark cannot read, as its pattern wants at least one
    // character before the colon.
    if (m_lineEdit->text().isEmpty()) {
        m_tip->showText(tr("文本不能为空"));
        return;
    }
    m_mark = markText(m_lineEdit->text(), m_colour);
    accept();
}

void VXMarkSettingDlg::showColorPickDlg()
{
    // a cancelled picker gives an invalid colour, which reads as black
    const QColor picked = QColorDialog::getColor(m_colour, window(), QString());
    m_colour = picked.isValid() ? picked : QColor(0, 0, 0);
    refillSwatch();
}

void VXMarkSettingDlg::refillSwatch()
{
    QPixmap swatch(16, 16);
    swatch.fill(m_colour);
    m_colourButton->setIcon(QIcon(swatch));
}

void VXMarkSettingDlg::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    // Alpha 150 of 255 lays about 59 percent black over the whole dialog; child widgets paint over
    // it and stay bright.
    painter.fillRect(rect(), QColor(0, 0, 0, 150));
}
