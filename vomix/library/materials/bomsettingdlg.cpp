/*
 * Puts four brightness sliders, one for each picture edge, into a fixed-size tool window and sends
 * their values to the server on demand. The sliders themselves hold the values: the setters write
 * into them and the getters read back from them, so there is no second copy to keep in step. A
 * changed slider is announced straight away through its own signal, while saving gathers all four
 * positions into one command. The id has to be set before a save, because it starts at 0 and the
 * command names its record by it.
 */
#include "bomsettingdlg.h"

#include "button.h"
#include "confirmdlg.h"
#include "titlebar.h"
#include "vnetwork.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// The groove shades from black at the low end to white at the high end, so the handle's place
// hints at the effect. The negative margin lets the handle stand out above and below the groove.
const char kSliderStyle[] =
    "QSlider::groove:horizontal {border:1px solid #999999;height:8px;margin:2px 0;border-radius:3px;"
    "background:qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #000000, stop:1 #ffffff);}"
    "QSlider::handle:horizontal {border:1px solid #5c5c5c;width:10px;margin:-5px 0;border-radius:2px;"
    "background:qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #e6e6e6, stop:1 #8f8f8f);}";

} // namespace

BomSettingDlg::BomSettingDlg(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("BomSettingDlg"));
    setFixedSize(400, 200);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(3, 0, 3, 3);

    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setMaximumHeight(25);
    m_title->setDialogMode(1);
    layout->addWidget(m_title);

    auto *row = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->setContentsMargins(5, 0, 0, 0);
    m_lbBright = new QLabel(tr("素材明暗度调节："), this);
    m_lbBright->setObjectName(QStringLiteral("lbBright"));
    left->addWidget(m_lbBright);
    left->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(left);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 6, 0);
    // The order up, down, left, right fixes both the grid row and the index used when the members
    // are assigned below; change one only together with the other.
    const struct { const char *label; const char *text; const char *slider; } rows[] = {
        {"lbUB", "上：", "sldUBright"}, {"lbDB", "下：", "sldDBright"},
        {"lbLB", "左：", "sldLBright"}, {"lbRB", "右：", "sldRBright"}};
    QSlider *sliders[4];
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(tr(rows[i].text), this);
        label->setObjectName(QLatin1String(rows[i].label));
        grid->addWidget(label, i, 0);
        sliders[i] = slider(QLatin1String(rows[i].slider));
        grid->addWidget(sliders[i], i, 1);
    }
    m_sldUBright = sliders[0];
    m_sldDBright = sliders[1];
    m_sldLBright = sliders[2];
    m_sldRBright = sliders[3];
    row->addLayout(grid);
    layout->addLayout(row);

    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 6, 5);
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setText(tr("保存"));
    m_btnSave->setBackgroundColor(QStringLiteral("blue"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setAlignment(Qt::AlignCenter);
    m_btnSave->setFixedSize(60, 28);
    bottom->addWidget(m_btnSave);
    layout->addLayout(bottom);

    // Connected only after slider() has set the starting values, so building the window emits none
    // of these signals.
    connect(m_sldUBright, &QSlider::valueChanged, this, &BomSettingDlg::sUBright);
    connect(m_sldDBright, &QSlider::valueChanged, this, &BomSettingDlg::sDBright);
    connect(m_sldLBright, &QSlider::valueChanged, this, &BomSettingDlg::sLBright);
    connect(m_sldRBright, &QSlider::valueChanged, this, &BomSettingDlg::sRBright);
    connect(m_btnSave, &Button::clicked, this, &BomSettingDlg::doSave);
}

QSlider *BomSettingDlg::slider(const QString &name)
{
    auto *s = new QSlider(Qt::Horizontal, this);
    s->setObjectName(name);
    s->setRange(0, 255);
    // The range has to be set first: a new QSlider ends at 99, so 127 would be cut down to 99.
    s->setValue(127);
    s->setStyleSheet(QLatin1String(kSliderStyle));
    return s;
}

// The setters go through QSlider::setValue, which clamps to 0..255 (300 becomes 255) and emits
// valueChanged only on a real change. Loading stored values therefore fires the brightness signals
// just as a drag does.
void BomSettingDlg::setUpValue(int value) { m_sldUBright->setValue(value); }
void BomSettingDlg::setDownValue(int value) { m_sldDBright->setValue(value); }
void BomSettingDlg::setLeftValue(int value) { m_sldLBright->setValue(value); }
void BomSettingDlg::setRightValue(int value) { m_sldRBright->setValue(value); }
int BomSettingDlg::upValue() const { return m_sldUBright->value(); }
int BomSettingDlg::downValue() const { return m_sldDBright->value(); }
int BomSettingDlg::leftValue() const { return m_sldLBright->value(); }
int BomSettingDlg::rightValue() const { return m_sldRBright->value(); }

void BomSettingDlg::doSave()
{
    // Each arg() fills the lowest marker still left, so the calls must keep the order id, up,
    // down, left, right. With id 12 and untouched sliders the text holds id=12 and 127 four times.
    const QString cmd = QStringLiteral("&cmd=save_bom_setting&id=%1&hdensity_value=1&vdensity_value=1"
                                       "&up_value=%2&down_value=%3&left_value=%4&right_value=%5")
                                .arg(m_id)
                                .arg(upValue())
                                .arg(downValue())
                                .arg(leftValue())
                                .arg(rightValue());
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("defalut"))->runCmd(cmd);
    // Only the exact reply "yes" counts as saved. Any other text, an empty one included, is shown
    // to the user, and the window stays open with its values for another try.
    if (reply == QLatin1String("yes")) {
        emit sSaveDone();
        close();
        return;
    }
    ConfirmDlg dlg(window());
    dlg.setTitle(tr("提示"));
    dlg.setText(tr("保存出错:") + reply);
    dlg.exec();
}
