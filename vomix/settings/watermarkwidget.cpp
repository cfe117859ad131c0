/*
 * Edits the watermark setting and paints a preview of it on the left of the same widget.
 * loadSettings copies the stored map into the members and sets the controls from them. User input
 * then reaches the slots, which change the members and call update(), so paintEvent redraws from
 * the members alone. The stored map stays untouched until saveSettings runs. The colour is held
 * twice, in m_color for painting and in m_fontColor as the text to store, and the two have to
 * change together.
 */
#include "watermarkwidget.h"

#include "button.h"
#include "colordlg.h"
#include "vsetting.h"

#include <QButtonGroup>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>

using Fendal::VSetting;

namespace {
const char *const kWatermarkKey = "watermark";

// Blank text counts as missing, but a value that passes comes back untrimmed: "  " gives the
// fallback, " a " stays " a ".
QString orDefault(const QString &value, const QString &fallback)
{
    return value.trimmed().isEmpty() ? fallback : value;
}

QLabel *rowLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}
} // namespace

// Builds the controls and connections but reads no setting; until loadSettings runs the members
// hold their start values from the header.
WaterMarkWidget::WaterMarkWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WaterMarkWidget"));
    setWindowTitle(QStringLiteral("Form"));
    setFixedWidth(1000);
    setMinimumHeight(375);
    setMaximumHeight(391);

    m_rbOn = new QRadioButton(tr("开"), this);
    m_rbOn->setObjectName(QStringLiteral("rbOn"));
    m_rbOn->setMinimumWidth(140);
    m_rbOff = new QRadioButton(tr("关"), this);
    m_rbOff->setObjectName(QStringLiteral("rbOff"));
    m_rbContent = new QRadioButton(tr("自定义水印内容"), this);
    m_rbContent->setObjectName(QStringLiteral("rbContent"));
    m_rbContent->setMinimumWidth(140);
    m_rbBrand = new QRadioButton(tr("按品牌显示"), this);
    m_rbBrand->setObjectName(QStringLiteral("rbBrand"));
    m_lbText = rowLabel(tr("水印内容"), this);
    m_lbText->setObjectName(QStringLiteral("lbText"));
    m_lnContent = new QLineEdit(this);
    m_lnContent->setObjectName(QStringLiteral("lnContent"));
    m_lnContent->setMinimumSize(390, 35);
    m_lnContent->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const auto positionButton = [this](const QString &name, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(name);
        button->setFixedSize(60, 36);
        return button;
    };
    m_btnLeftTop = positionButton(QStringLiteral("btn_leftTop"), tr("左上"));
    m_btnCenter = positionButton(QStringLiteral("btn_center"), tr("正中"));
    m_btnRightDown = positionButton(QStringLiteral("btn_rightDown"), tr("右下"));

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("trans_slider"));
    // The same bounds limit the stored "transparent" value once it passes through the slider, and
    // previewColor scales from them.
    m_slider->setRange(0, 99);
    m_slider->setSingleStep(1);

    m_btnFont = new Button(this);
    m_btnFont->setObjectName(QStringLiteral("btnFont"));
    m_btnFont->setFixedSize(85, 37);
    m_btnFont->setText(tr("选择字体"));
    m_btnColor = new Button(this);
    m_btnColor->setObjectName(QStringLiteral("btnColor"));
    m_btnColor->setFixedSize(85, 37);
    m_btnColor->setText(tr("选择颜色"));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(16);
    // A row's label takes `row` and its field takes `row++`, so the label must be added first.
    // After the six rows `row` is 6, an empty row whose stretch keeps the controls at the top.
    int row = 0;
    grid->addWidget(rowLabel(QStringLiteral("         ") + tr("水印功能"), this), row, 0);
    auto *onRow = new QHBoxLayout;
    onRow->addWidget(m_rbOn);
    onRow->addWidget(m_rbOff);
    onRow->addStretch();
    grid->addLayout(onRow, row++, 1);
    grid->addWidget(rowLabel(QStringLiteral("     ") + tr("水印显示内容"), this), row, 0);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_rbContent);
    typeRow->addWidget(m_rbBrand);
    typeRow->addStretch();
    grid->addLayout(typeRow, row++, 1);
    grid->addWidget(m_lbText, row, 0);
    grid->addWidget(m_lnContent, row++, 1, Qt::AlignLeft);
    grid->addWidget(rowLabel(tr("水印位置："), this), row, 0);
    auto *positions = new QHBoxLayout;
    positions->addWidget(m_btnLeftTop);
    positions->addWidget(m_btnCenter);
    positions->addWidget(m_btnRightDown);
    positions->addStretch();
    grid->addLayout(positions, row++, 1);
    grid->addWidget(rowLabel(tr("透明度："), this), row, 0);
    grid->addWidget(m_slider, row++, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_btnFont);
    bottom->addWidget(m_btnColor);
    bottom->addStretch();
    grid->addLayout(bottom, row++, 1);
    grid->setRowStretch(row, 1);

    // the preview is painted on the strip left of the controls
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 20, 20, 0);
    // Keeps the controls clear of the 280 pixel wide preview square that paintEvent draws from the
    // left edge.
    outer->addSpacing(300);
    outer->addLayout(grid, 1);

    // All four radio buttons share one parent, and Qt makes such buttons exclusive among
    // themselves. Without the two groups, choosing a content type would uncheck the on/off choice.
    // The type group's ids are not the stored values: the brand button has id 0 but stands for
    // type "1".
    m_onGroup = new QButtonGroup(this);
    m_onGroup->addButton(m_rbOn, 0);
    m_onGroup->addButton(m_rbOff, 1);
    m_typeGroup = new QButtonGroup(this);
    m_typeGroup->addButton(m_rbBrand, 0);
    m_typeGroup->addButton(m_rbContent, 1);

    setStyleSheet(QStringLiteral(
        "QRadioButton::indicator:checked{image:url(:/images/setting_radiobutton_selected.png);}"
        "QRadioButton::indicator:unchecked{image:url(:/images/setting_radiobutton_unselected.png);}"));
    m_btnFont->hide();

    // clicked comes from the user and not from setChecked, so loadSettings can check a button
    // without running doClickedType. textChanged and valueChanged do fire on changes made by code.
    connect(m_rbBrand, &QRadioButton::clicked, this, &WaterMarkWidget::doClickedType);
    connect(m_rbContent, &QRadioButton::clicked, this, &WaterMarkWidget::doClickedType);
    connect(m_lnContent, &QLineEdit::textChanged, this, &WaterMarkWidget::contentChanged);
    for (QPushButton *button : {m_btnLeftTop, m_btnCenter, m_btnRightDown})
        connect(button, &QPushButton::clicked, this, &WaterMarkWidget::changeLocated);
    connect(m_slider, &QSlider::valueChanged, this, &WaterMarkWidget::changeTransparent);
    connect(m_btnColor, &Button::clicked, this, &WaterMarkWidget::setColor);
    connect(m_btnFont, &Button::clicked, this, &WaterMarkWidget::setFont);
}

// Tells whether the typed text is shown rather than the brand name. A map with no "type" yields an
// empty m_type and so counts as "0"; any other text, such as "1", means brand.
bool WaterMarkWidget::contentMode() const
{
    return m_type == QLatin1String("0") || m_type.trimmed().isEmpty();
}

void WaterMarkWidget::loadSettings()
{
    const VSetting settings;
    // For user type "1" the "brand" setting is a comma-joined list and the preview takes its first
    // entry: "A,B" shows "A".
    if (settings.value(QStringLiteral("user_type")).toString() == QLatin1String("1")) {
        const QStringList brands = settings.value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
        if (!brands.isEmpty())
            m_brandName = brands.first();
    } else {
        m_brandName = settings.value(QStringLiteral("default_brand")).toString();
    }

    const QVariantMap stored = settings.value(QLatin1String(kWatermarkKey)).toMap();
    m_content = stored.value(QStringLiteral("content")).toString();
    m_type = stored.value(QStringLiteral("type")).toString();
    m_using = stored.value(QStringLiteral("using")).toString();
    m_fontFamily = stored.value(QStringLiteral("font_family")).toString();
    m_fontSize = stored.value(QStringLiteral("font_size")).toString();
    m_fontColor = stored.value(QStringLiteral("font_color")).toString();
    m_located = stored.value(QStringLiteral("located")).toInt();
    m_transparent = stored.value(QStringLiteral("transparent")).toInt();

    // The slider clamps to its range and, when its value changes, changeTransparent copies the
    // result back. On a fresh slider at 0, a stored 150 becomes 99 in m_transparent too.
    m_slider->setValue(m_transparent);

    // The defaults must be in place before the text field is filled and the colour is split below,
    // as both use these members.
    m_content = orDefault(m_content, tr("水印内容"));
    m_fontFamily = orDefault(m_fontFamily, QStringLiteral("微软雅黑"));
    m_fontSize = orDefault(m_fontSize, QStringLiteral("18"));
    m_fontColor = orDefault(m_fontColor, QStringLiteral("255,0,0"));

    if (m_using.toInt() != 0)
        m_rbOn->setChecked(true);
    else
        m_rbOff->setChecked(true);

    m_lnContent->setText(m_content);

    // The text row is shown or hidden here by hand, because checking the button from code does not
    // reach doClickedType.
    const bool content = contentMode();
    (content ? m_rbContent : m_rbBrand)->setChecked(true);
    m_lbText->setVisible(content);
    m_lnContent->setVisible(content);

    // "255,0,0" becomes pure red. Text without exactly three parts leaves m_color as it was, and
    // previewColor uses black while it is invalid.
    const QStringList rgb = m_fontColor.split(QLatin1Char(','));
    if (rgb.size() == 3)
        m_color = QColor(rgb.at(0).toInt(), rgb.at(1).toInt(), rgb.at(2).toInt());
    update();
}

// Takes the on/off state and the text from the controls first, which is why it is not const; the
// other values are already kept current by the slots. "located" and "transparent" go in as
// integers, the rest as texts.
QVariantMap WaterMarkWidget::settingsMap()
{
    m_using = m_rbOn->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    m_content = m_lnContent->text();
    return {{QStringLiteral("font_family"), m_fontFamily},
            {QStringLiteral("font_size"), m_fontSize},
            {QStringLiteral("font_color"), m_fontColor},
            {QStringLiteral("type"), m_type},
            {QStringLiteral("content"), m_content},
            {QStringLiteral("using"), m_using},
            {QStringLiteral("located"), m_located},
            {QStringLiteral("transparent"), m_transparent}};
}

void WaterMarkWidget::saveSettings()
{
    const QVariantMap page = settingsMap();
    VSetting settings;
    // Starts from the map as stored now and replaces the listed keys only. "font_family" is not
    // listed, so its stored value survives, as does any key unknown to this page.
    QVariantMap stored = settings.value(QLatin1String(kWatermarkKey)).toMap();
    for (const char *key : {"font_size", "font_color", "type", "content", "using", "located", "transparent"})
        stored.insert(QLatin1String(key), page.value(QLatin1String(key)));
    settings.setValue(QLatin1String(kWatermarkKey), stored);
}

void WaterMarkWidget::doClickedType()
{
    if (m_rbBrand->isChecked()) {
        m_lbText->hide();
        m_lnContent->hide();
        m_type = QStringLiteral("1");
    } else {
        m_type = QStringLiteral("0");
        m_lbText->show();
        m_lnContent->show();
        // Text typed earlier is still in the hidden field, so going back to custom text brings it
        // back into the preview.
        m_content = m_lnContent->text();
    }
    update();
}

void WaterMarkWidget::contentChanged(const QString &text)
{
    m_content = text;
    update();
}

// One slot serves all three buttons and tells them apart by sender(). Called directly rather than
// by a signal, it matches no button and m_located stays as it is.
void WaterMarkWidget::changeLocated()
{
    const QObject *button = sender();
    if (button == m_btnLeftTop)
        m_located = 0;
    else if (button == m_btnCenter)
        m_located = 1;
    else if (button == m_btnRightDown)
        m_located = 2;
    highlightLocated();
    update();
}

void WaterMarkWidget::highlightLocated()
{
    const QList<QPushButton *> buttons{m_btnLeftTop, m_btnCenter, m_btnRightDown};
    // A stored position outside 0 to 2 has no button, so the styles are left alone.
    if (m_located < 0 || m_located >= buttons.size())
        return;
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setStyleSheet(i == m_located ? QStringLiteral("border: 1px solid gray;background-color: white;")
                                                    : QStringLiteral("border: 0px;background-color: white;"));
    }
}

void WaterMarkWidget::changeTransparent()
{
    m_transparent = m_slider->value();
    update();
}

void WaterMarkWidget::setColor()
{
    // The dialog is made once and reused. Connecting inside this branch matters: a connection made
    // at each opening would run colorSet several times for one choice.
    if (!m_colorDlg) {
        m_colorDlg = new ColorDlg;
        // Qt::Window keeps the dialog a window of its own although the page now owns and deletes
        // it.
        m_colorDlg->setParent(this, Qt::Window);
        m_colorDlg->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                   | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint);
        connect(m_colorDlg, &ColorDlg::colorSelected, this, &WaterMarkWidget::colorSet);
    }
    m_colorDlg->setCurrentColor(m_color);
    m_colorDlg->show();
    update();
}

void WaterMarkWidget::colorSet(QColor color)
{
    m_color = color;
    // Writes the form loadSettings splits again, for example "255,128,0"; the alpha is left out,
    // as opacity comes from the slider.
    m_fontColor = QStringLiteral("%1,%2,%3").arg(color.red()).arg(color.green()).arg(color.blue());
    update();
}

void WaterMarkWidget::setFont()
{
    if (!m_fontDlg) {
        m_fontDlg = new QFontDialog(this);
        m_fontDlg->setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    }
    // exec() blocks until the dialog closes, and a cancelled one leaves family and size unchanged.
    if (m_fontDlg->exec() == QDialog::Accepted) {
        const QFont font = m_fontDlg->currentFont();
        m_fontFamily = font.family();
        m_fontSize = QString::number(font.pointSize());
    }
    update();
}

void WaterMarkWidget::fontSizeChanged(const QString &size)
{
    m_fontSize = size;
    update();
}

QColor WaterMarkWidget::previewColor() const
{
    QColor color(m_color.isValid() ? m_color : QColor(0, 0, 0));
    // Scales the slider to Qt's alpha of 0 to 255: 0 is invisible, 50 gives 112 and 99 gives 222,
    // so the slider's top end is still slightly see-through.
    color.setAlpha(int(m_transparent * 2.25));
    return color;
}

QString WaterMarkWidget::previewText() const
{
    return contentMode() ? m_content : m_brandName;
}

// The anchors are in rotated coordinates. Turned by -15 degrees about the widget's corner, (0, 80)
// lands near (21, 77), (40, 170) near (83, 154) and (80, 260) near (145, 230), all within the grey
// square. The extra 20 pixels leave 10 on each side of the centred text.
QRect WaterMarkWidget::previewRect(const QSize &textSize) const
{
    QPoint anchor(80, 260);
    if (m_located == 0)
        anchor = QPoint(0, 80);
    else if (m_located == 1)
        anchor = QPoint(40, 170);
    return QRect(anchor, QSize(textSize.width() + 20, textSize.height()));
}

void WaterMarkWidget::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(225, 225, 225));
    painter.drawRect(QRect(0, 20, 280, 280));

    // Rotation affects only what is drawn afterwards, so the square above stays upright. Moving
    // this line before drawRect would tilt it as well.
    painter.rotate(kRotation);
    QFont font(m_fontFamily);
    const int points = m_fontSize.toInt();
    // Size text that is not a number reads as 0, and a font set in pixels reports -1; both keep
    // the font's default size.
    if (points > 0)
        font.setPointSize(points);
    painter.setFont(font);
    const QString text = previewText();
    const QFontMetrics metrics(font);
    const QSize textSize(metrics.horizontalAdvance(text), metrics.height());
    // Replaces the NoPen set for the square, with which the text would not be drawn.
    painter.setPen(previewColor());
    painter.drawText(previewRect(textSize), Qt::AlignCenter, text);
}
