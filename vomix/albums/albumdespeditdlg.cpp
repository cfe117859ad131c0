/*
 * Builds a frameless dialog around a rich text editor and carries a description through it.
 * setDescription loads the editor and stores the three values. The font and colour choosers then
 * change the editor alone, and OK copies its state into the stored values and emits
 * doDespFinished. Cancel skips that copy, so description() still returns what was last set or
 * confirmed. The widgets are children of the dialog and live as long as it does.
 */
#include "albumdespeditdlg.h"

#include "button.h"
#include "colordlg.h"
#include "fontdlg.h"
#include "titlebar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const char *const kEditorStyle = "background-color: rgb(185, 243, 255);";

QLabel *boldLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(QStringLiteral("font: 75 10pt \"微软雅黑\";"));
    return label;
}

// The three image arguments get one picture. The parent owns the button, and the caller still has
// to put it in a layout.
Button *faceButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *button = new Button(parent);
    button->setObjectName(name);
    button->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    button->setImages(QStringLiteral(":/images/grounding.png"), QStringLiteral(":/images/grounding.png"),
                      QStringLiteral(":/images/grounding.png"));
    button->setTextColor(QStringLiteral("white"));
    button->setText(text);
    button->setAlignment(Qt::AlignCenter);
    return button;
}

} // namespace

AlbumDespEditDlg::AlbumDespEditDlg(QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AlbumDespEditDlg"));
    setWindowTitle(tr("画册描述编辑"));
    resize(821, 491);

    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(10);
    // The side margins match the 5 pixel pen in paintEvent and keep the child widgets off the
    // frame. A wider pen needs wider margins here.
    layout->setContentsMargins(5, 0, 5, 20);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    // set before the title bar names the window after the brand
    m_title->setTitle(windowTitle());
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    m_title->hideMinButton();
    layout->addWidget(m_title);

    // Made without a parent: the addLayout call below hands the row to the column, which then owns
    // it and its spacer.
    auto *first = new QHBoxLayout;
    first->setObjectName(QStringLiteral("horizontalLayout"));
    m_subject = boldLabel(QStringLiteral("label_2"), tr("素材描述"), this);
    first->addWidget(m_subject);
    first->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(first);

    auto *settings = new QHBoxLayout;
    settings->setObjectName(QStringLiteral("horizontalLayout_4"));
    settings->addWidget(boldLabel(QStringLiteral("label_3"), tr("设置："), this));
    settings->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *fontRow = new QHBoxLayout;
    fontRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    fontRow->addWidget(boldLabel(QStringLiteral("label_4"), tr("字体："), this));
    m_btnFont = faceButton(QStringLiteral("btnFont"), tr("选择字体"), this);
    fontRow->addWidget(m_btnFont);
    settings->addLayout(fontRow);
    settings->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto *colorRow = new QHBoxLayout;
    colorRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    colorRow->addWidget(boldLabel(QStringLiteral("label_6"), tr("颜色："), this));
    m_btnColor = faceButton(QStringLiteral("btnColor"), tr("选择颜色"), this);
    colorRow->addWidget(m_btnColor);
    settings->addLayout(colorRow);
    // This spacer expands while the two before it stay 40 wide, so spare width collects at the
    // right end and the settings stay together on the left.
    settings->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(settings);

    m_edit = new QTextEdit(this);
    // a tab character means nothing here: Tab goes on to the next control

    m_edit->setTabChangesFocus(true);
    m_edit->setObjectName(QStringLiteral("textEdit"));
    m_edit->setStyleSheet(QStringLiteral("background-color: rgb(185, 243, 255)"));
    layout->addWidget(m_edit);

    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_5"));
    buttons->setSpacing(10);
    buttons->setContentsMargins(20, 0, 20, 0);
    // The expanding spacer comes first here, which pushes both buttons to the right.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnOk = faceButton(QStringLiteral("btnOk"), tr("确定"), this);
    m_btnCancel = faceButton(QStringLiteral("btnCancel"), tr("取消"), this);
    buttons->addWidget(m_btnOk);
    buttons->addWidget(m_btnCancel);
    layout->addLayout(buttons);

    // windows of their own kept above the editor's window, gone with the editor
    m_colorDlg = new ColorDlg(this);
    // Qt::Window makes a child widget a window of its own. Changing the flags also hides a widget,
    // so each chooser appears only once its button calls show().
    m_colorDlg->setWindowFlags(m_colorDlg->windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    m_colorDlg->setAttribute(Qt::WA_ShowModal, true);
    m_fontDlg = new FontDlg(this);
    m_fontDlg->setWindowFlags(m_fontDlg->windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    m_fontDlg->setAttribute(Qt::WA_ShowModal, true);

    connect(m_btnCancel, &Button::clicked, this, &AlbumDespEditDlg::cancleBtnClicked);
    connect(m_btnColor, &Button::clicked, this, &AlbumDespEditDlg::setColorBtnClicked);
    connect(m_btnFont, &Button::clicked, this, &AlbumDespEditDlg::setFontBtnClicked);
    connect(m_btnOk, &Button::clicked, this, &AlbumDespEditDlg::okBtnClicked);
    // show() does not wait for a choice even on a modal window, so the chosen colour and font come
    // back through these two signals.
    connect(m_colorDlg, &ColorDlg::colorSelected, this, &AlbumDespEditDlg::colorChanged);
    connect(m_fontDlg, &FontDlg::sSelectedFont, this, &AlbumDespEditDlg::fontChanged);
    // the keys open in the text, not on the font chooser
    m_edit->setFocus(Qt::OtherFocusReason);
}

AlbumDespEditDlg::~AlbumDespEditDlg() = default;

// The font set on the editor is a default: formatting inside the HTML takes precedence over it.
// The HTML is stored exactly as passed in, and description() returns that string until OK replaces
// it with the editor's own HTML. Nothing is emitted here.
void AlbumDespEditDlg::setDescription(const QString &html, const QFont &font, const QColor &color)
{
    // okBtnClicked leaves the editor white, so a dialog used again gets its editing colour back
    // here.
    m_edit->setStyleSheet(QString::fromLatin1(kEditorStyle));
    m_edit->setFont(font);
    m_edit->setTextColor(color);
    m_edit->setHtml(html);
    m_content = html;
    m_font = font;
    m_color = color;
}

// Edits in progress are not included. Before the first setDescription or OK the content is empty,
// the font is the default one and the colour is an invalid QColor.
QVariantMap AlbumDespEditDlg::description() const
{
    QVariantMap map;
    map.insert(QStringLiteral("content"), m_content);
    map.insert(QStringLiteral("font"), m_font);
    map.insert(QStringLiteral("color"), m_color);
    return map;
}

void AlbumDespEditDlg::setFontBtnClicked()
{
    // Read at each press, so the chooser starts from the font at the text cursor rather than from
    // the stored m_font.
    m_fontDlg->setCurrentFont(m_edit->currentFont());
    m_fontDlg->show();
}

void AlbumDespEditDlg::setColorBtnClicked()
{
    m_colorDlg->setCurrentColor(m_edit->textColor());
    m_colorDlg->show();
}

void AlbumDespEditDlg::fontChanged(const QFont &font)
{
    // Only what is typed or selected from now on takes the font.
    m_edit->setCurrentFont(font);
    m_edit->update();
}

// With a selection the colour goes to the selected text, otherwise to what is typed next. m_color
// changes only on OK.
void AlbumDespEditDlg::colorChanged(const QColor &color)
{
    m_edit->setTextColor(color);
    m_edit->update();
}

void AlbumDespEditDlg::okBtnClicked()
{
    m_edit->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255)"));
    m_content = m_edit->toHtml();
    // Font and colour are those at the text cursor, not of the whole text. With a red word and a
    // blue one, the colour reported is the one where the cursor stands, while the HTML keeps both.
    m_font = m_edit->currentFont();
    m_color = m_edit->textColor();
    // The members are assigned before the signal, so a directly connected slot that calls
    // description() already gets the new values.
    emit doDespFinished(m_content, m_font, m_color);
    close();
}

void AlbumDespEditDlg::cancleBtnClicked()
{
    close();
}

void AlbumDespEditDlg::setCaption(const QString &caption)
{
    m_title->setTitle(caption);
}

void AlbumDespEditDlg::setSubject(const QString &subject)
{
    m_subject->setText(subject);
}

void AlbumDespEditDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    QPen pen(QColor(65, 65, 65));
    // At the starting width of 821 the side lines run at x 2.5 and 818.5, so the pen covers 0 to 5
    // and 816 to 821, entirely inside the window. The inset below is half this width and has to
    // change with it.
    pen.setWidth(5);
    // A miter join keeps the corners of the frame square.
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The pen is centred on the line: half of it inside the edge.
    painter.drawRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5));
}
