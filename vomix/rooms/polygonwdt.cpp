/*
 * Builds the tiling dialog, turns its controls into signals and stores the chosen values. The
 * opener calls setAreaValues(), which fills the controls and connects them; from then on a change
 * goes out at once as an index or check state. The horizontal count decides which overlap patterns
 * addRepeat() offers, while the no-overlap box and a vertical count above one hide them. OK leads
 * to saveCount(), which writes the room_area row found by room and area key and, in factory mode,
 * also posts the values to the server. The static saveDone() handles the answer and does not need
 * the dialog.
 */
#include "polygonwdt.h"

#include "button.h"
#include "editionconfig.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QNetworkReply>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

using Fendal::VCommand;
using Fendal::VDataBase;
using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VSetting;

namespace {

// The # selectors match the object names set in buildForm(), so renaming a widget there drops its
// look without an error. Type selectors such as PolygonWdt go by class name.
const char *const kTilingStyle = R"(
* { font-family: "Microsoft YaHei"; font-size: 14px; }
PolygonWdt { background: transparent; }
#dlgWidget { background-color: rgba(0,0,0,155); }
#titleFrame { background-color: #FE4500; }
#gridFrame, #buttonFrame { background-color: white; }
#lblTitle { font-size: 16px; color: white; }
#lblOk, #lblCancel { border-radius: 5px; }
#lblOk { background-color: #FE4500; color: white; }
#lblCancel { background-color: #DADADA; }
QCheckBox { margin-top: 3px; }
QCheckBox::indicator { width: 16px; height: 16px; }
QCheckBox::indicator:unchecked { image: url(:images/setting_checkbox_unchecked.png); }
QCheckBox::indicator:checked { image: url(:images/setting_checkbox_checked.png); }
#btnClose { background-image: url(:images/product_close.png); background-position: center;
            background-repeat: no-repeat; }
)";

// Pattern pictures per horizontal count index (count - 1).
QStringList patternPictures(int index)
{
    // The position in the list becomes the stored overlap value, so the order of the pictures must
    // not change: with three leaves (index 2), overlap 4 means 3_5.jpg. One leaf, or more than
    // five, has no patterns, and addRepeat() hides the box on the empty list.
    switch (index) {
    case 1:
        return {QStringLiteral(":/images/2_1.jpg"), QStringLiteral(":/images/2_2.jpg")};
    case 2: {
        QStringList pictures;
        for (int i = 1; i <= 8; ++i)
            pictures << QStringLiteral(":/images/3_%1.jpg").arg(i);
        return pictures;
    }
    case 3:
        return {QStringLiteral(":/images/4_1.jpg"), QStringLiteral(":/images/4_2.jpg")};
    case 4:
        return {QStringLiteral(":/images/5_1.jpg"), QStringLiteral(":/images/5_2.jpg")};
    default:
        return {};
    }
}

QComboBox *countBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (int i = 1; i <= 20; ++i)
        box->addItem(QString::number(i));
    box->setMaxVisibleItems(10);
    box->setFixedSize(140, 35);
    return box;
}

QLabel *rowLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setFixedHeight(35);
    return label;
}

} // namespace

// Only builds the form. Controls and buttons stay unconnected until the first setAreaValues(), so
// that call must come before the dialog is used.
PolygonWdt::PolygonWdt(int roomId, QWidget *parent)
    : QDialog(parent)
    , m_roomId(roomId)
{
    buildForm();
}

PolygonWdt::~PolygonWdt() = default;

void PolygonWdt::buildForm()
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, true);
    // One pixel remains on each side of the 420 x 360 main frame: 420 + 2 = 422 and 360 + 2 = 362.
    // There the half-clear background of dlgWidget shows as a thin border.
    resize(422, 362);
    setMinimumWidth(300);
    setMaximumSize(422, 362);
    setWindowTitle(tr("扇数设置"));
    setStyleSheet(QString::fromUtf8(kTilingStyle));

    auto *top = new QVBoxLayout(this);
    top->setSpacing(0);
    top->setContentsMargins(0, 0, 0, 0);
    m_dlgWidget = new QFrame(this);
    m_dlgWidget->setObjectName(QStringLiteral("dlgWidget"));
    top->addWidget(m_dlgWidget);
    auto *outer = new QVBoxLayout(m_dlgWidget);
    outer->setContentsMargins(1, 1, 1, 1);
    m_mainFrame = new QFrame(m_dlgWidget);
    m_mainFrame->setObjectName(QStringLiteral("mainFrame"));
    m_mainFrame->setFixedSize(420, 360);
    outer->addWidget(m_mainFrame);
    auto *rows = new QVBoxLayout(m_mainFrame);
    rows->setSpacing(0);
    rows->setContentsMargins(0, 0, 0, 0);

    auto *titleFrame = new QFrame(m_mainFrame);
    titleFrame->setObjectName(QStringLiteral("titleFrame"));
    titleFrame->setFixedHeight(50);
    auto *titleRow = new QHBoxLayout(titleFrame);
    titleRow->setContentsMargins(20, 15, 20, 15);
    m_lblTitle = new QLabel(tr("扇数设置"), titleFrame);
    m_lblTitle->setObjectName(QStringLiteral("lblTitle"));
    m_btnClose = new Button(titleFrame);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setMinimumSize(20, 20);
    titleRow->addWidget(m_lblTitle);
    titleRow->addStretch();
    titleRow->addWidget(m_btnClose);
    rows->addWidget(titleFrame);

    auto *gridFrame = new QFrame(m_mainFrame);
    gridFrame->setObjectName(QStringLiteral("gridFrame"));
    gridFrame->setMinimumHeight(230);
    auto *grid = new QGridLayout(gridFrame);
    grid->setHorizontalSpacing(15);
    grid->setVerticalSpacing(6);
    grid->setContentsMargins(0, 10, 20, 0);

    m_lbNumber = rowLabel(gridFrame, QStringLiteral("lbNumber"), tr("水平扇数"));
    m_cbxCount = countBox(gridFrame, QStringLiteral("cbxCount"));
    m_cbxHStype = new QComboBox(gridFrame);
    m_cbxHStype->setObjectName(QStringLiteral("cbxHStype"));
    // The entry's index is what styleChange() sends and door_hstype stores, so entries can be
    // added at the end but not reordered.
    m_cbxHStype->addItems({tr("水平对称"), tr("同向显示"), tr("垂直对称"), tr("垂直并水平")});
    m_cbxHStype->setFixedSize(140, 35);
    grid->addWidget(m_lbNumber, 0, 0, 1, 2);
    grid->addWidget(m_cbxCount, 0, 2);
    grid->addWidget(m_cbxHStype, 0, 3);

    m_label2 = rowLabel(gridFrame, QStringLiteral("label_2"), tr("垂直扇数"));
    m_cbxVCount = countBox(gridFrame, QStringLiteral("cbxVCount"));
    m_cbxVStyle = new QComboBox(gridFrame);
    m_cbxVStyle->setObjectName(QStringLiteral("cbxVStyle"));
    m_cbxVStyle->addItems({tr("水平对称"), tr("同向显示")});
    m_cbxVStyle->setFixedSize(140, 35);
    grid->addWidget(m_label2, 1, 0, 1, 2);
    grid->addWidget(m_cbxVCount, 1, 2);
    grid->addWidget(m_cbxVStyle, 1, 3);

    grid->addWidget(rowLabel(gridFrame, QStringLiteral("label"), tr("重叠位")), 2, 0, 1, 2);
    m_ckbGroup = new QCheckBox(tr("不重叠"), gridFrame);
    m_ckbGroup->setObjectName(QStringLiteral("ckbGroup"));
    m_cbxRepeat = new QComboBox(gridFrame);
    m_cbxRepeat->setObjectName(QStringLiteral("cbxRepeat"));
    m_cbxRepeat->setEditable(false);
    m_cbxRepeat->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_cbxRepeat->setIconSize(QSize(30, 30));
    grid->addWidget(m_ckbGroup, 2, 2);
    grid->addWidget(m_cbxRepeat, 2, 3);

    grid->addWidget(rowLabel(gridFrame, QStringLiteral("label_3"), tr("方式")), 3, 0, 1, 2);
    m_ckbHorizontal = new QCheckBox(tr("水平翻转"), gridFrame);
    m_ckbHorizontal->setObjectName(QStringLiteral("ckbHorizontal"));
    m_ckbHorizontal->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    m_ckbVertical = new QCheckBox(tr("垂直翻转"), gridFrame);
    m_ckbVertical->setObjectName(QStringLiteral("ckbVertical"));
    grid->addWidget(m_ckbHorizontal, 3, 2);
    grid->addWidget(m_ckbVertical, 3, 3);
    rows->addWidget(gridFrame);

    auto *buttonFrame = new QFrame(m_mainFrame);
    buttonFrame->setObjectName(QStringLiteral("buttonFrame"));
    buttonFrame->setFixedHeight(90);
    auto *buttonRow = new QHBoxLayout(buttonFrame);
    buttonRow->setSpacing(20);
    m_lblOk = new Button(buttonFrame);
    m_lblOk->setObjectName(QStringLiteral("lblOk"));
    m_lblOk->setText(tr("保 存"));
    m_lblOk->setFixedSize(100, 40);
    m_lblCancel = new Button(buttonFrame);
    m_lblCancel->setObjectName(QStringLiteral("lblCancel"));
    m_lblCancel->setText(tr("取 消"));
    m_lblCancel->setFixedSize(100, 40);
    buttonRow->addStretch();
    buttonRow->addWidget(m_lblOk);
    buttonRow->addWidget(m_lblCancel);
    buttonRow->addStretch();
    rows->addWidget(buttonFrame);

    // this edition sells panels in blocks, not door leaves
    if (EditionConfig::instance()->m_prevala) {
        m_lbNumber->setText(tr("水平块数"));
        m_label2->setText(tr("垂直块数"));
        m_lblTitle->setText(tr("块数设置"));
    }
}

// Order matters here. The overlap box is filled for the count before overlap is selected, since
// addRepeat() clears it and picks entry 0. With count 3 and overlap 4, addRepeat(2) loads eight
// pictures and the fifth is then selected. Counts below 1 fall back to the first entry.
void PolygonWdt::setAreaValues(int count, int overlap, int hflip, int vcount, int vflip, int hstyle, int vstyle)
{
    if (overlap < 0) {
        m_ckbGroup->setChecked(true);
        m_cbxRepeat->clear();
        m_cbxRepeat->hide();
    } else {
        addRepeat(count - 1);
        m_cbxRepeat->show();
        m_cbxRepeat->setCurrentIndex(overlap);
    }
    m_cbxCount->setCurrentIndex(count > 1 ? count - 1 : 0);

    // Connected before the styles and flips are set: their signals also fire when code changes a
    // value, so each one that differs from the control's present state reaches the opener. The two
    // count boxes use activated, which only a user's choice fires, and stay silent.
    connectControls();

    m_cbxHStype->setCurrentIndex(hstyle);
    m_cbxVStyle->setCurrentIndex(vstyle);
    m_ckbHorizontal->setChecked(hflip != 0);
    m_ckbVertical->setChecked(vflip != 0);
    m_cbxVCount->setCurrentIndex(vcount >= 1 ? vcount - 1 : 0);
}

void PolygonWdt::connectControls()
{
    // a second setAreaValues must not send every change twice
    if (m_connected)
        return;
    m_connected = true;
    // The new count goes out first, so that a repeatChange(-1) from addRepeat() reaches the opener
    // after the count it belongs to.
    connect(m_cbxCount, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        emit hNumberChange(index);
        addRepeat(index);
    });
    connect(m_cbxRepeat, QOverload<int>::of(&QComboBox::activated), this, &PolygonWdt::repeatChange);
    connect(m_ckbHorizontal, &QCheckBox::stateChanged, this, &PolygonWdt::hMirror);
    connect(m_ckbVertical, &QCheckBox::stateChanged, this, &PolygonWdt::vMirror);
    connect(m_cbxHStype, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PolygonWdt::styleChange);
    connect(m_cbxVCount, QOverload<int>::of(&QComboBox::activated), this, &PolygonWdt::changeVnumber);
    connect(m_cbxVStyle, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &PolygonWdt::vstyleChange);
    connect(m_ckbGroup, &QCheckBox::stateChanged, this, [this](int state) {
        emit sByGroup(state);
        repeatHide(state);
    });
    connect(m_lblOk, &Button::clicked, this, &PolygonWdt::OnOK);
    connect(m_lblCancel, &Button::clicked, this, &PolygonWdt::OnCancel);
    connect(m_btnClose, &Button::clicked, this, &QDialog::close);
}

// Refills the pattern box for a horizontal count index. A ticked no-overlap box or a count without
// pictures, such as index 5 for six leaves, empties and hides it and sends repeatChange(-1). When
// pictures are found nothing is sent, because selecting entry 0 in code does not fire activated;
// repeatHide() sends the index itself.
void PolygonWdt::addRepeat(int index)
{
    if (m_ckbGroup->isChecked()) {
        m_cbxRepeat->clear();
        m_cbxRepeat->hide();
        emit repeatChange(-1);
        return;
    }
    // With more than one leaf vertically the box stays hidden, but it is filled all the same, so
    // changeVnumber(0) has only to show it.
    if (!m_verticalSplit)
        m_cbxRepeat->show();
    m_cbxRepeat->clear();
    const QStringList pictures = patternPictures(index);
    if (pictures.isEmpty()) {
        m_cbxRepeat->hide();
        emit repeatChange(-1);
        return;
    }
    for (const QString &picture : pictures)
        m_cbxRepeat->addItem(QIcon(picture), QString());
    m_cbxRepeat->setCurrentIndex(0);
}

// Overlap patterns are offered for a single row only. Choosing 2 gives index 1: the box hides with
// its entries kept, and m_verticalSplit stops addRepeat() from showing it on the next horizontal
// change.
void PolygonWdt::changeVnumber(int index)
{
    m_cbxRepeat->setVisible(index == 0);
    m_verticalSplit = index != 0;
    emit vNumberChange(index);
}

// Takes the Qt check state, where 0 is unticked. Ticking drops the patterns and sends -1;
// unticking fills the box again for the present count, which works because the check box has
// already changed when stateChanged arrives and addRepeat() reads it.
void PolygonWdt::repeatHide(int state)
{
    if (state != 0) {
        m_cbxRepeat->clear();
        m_cbxRepeat->hide();
        emit repeatChange(-1);
        return;
    }
    addRepeat(m_cbxCount->currentIndex());
    // An empty box has the current index -1, so a count without patterns sends -1 again here, and
    // one with patterns sends 0.
    emit repeatChange(m_cbxRepeat->currentIndex());
}

void PolygonWdt::repeatHide()
{
    repeatHide(1);
}

// Reads the controls, looks for the area's row by room and key, then updates that row or inserts a
// new one. ok carries the result through: a failed SELECT skips both writes and ends in the
// warning, which shows the query's last error.
void PolygonWdt::saveCount()
{
    const int count = m_cbxCount->currentIndex() + 1;
    const int hstype = m_cbxHStype->currentIndex();
    const int vcount = m_cbxVCount->currentIndex() + 1;
    const int vstype = m_cbxVStyle->currentIndex();
    // -1 means no overlap, both for the ticked box and for an empty pattern box, whose current
    // index is -1 as well.
    const int overlap = m_ckbGroup->isChecked() ? -1 : m_cbxRepeat->currentIndex();
    const QString turnOver = m_ckbHorizontal->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString vmirror = m_ckbVertical->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString rid = QString::number(m_roomId);

    QSqlDatabase db = VDataBase::getInstance()->getDataBase();
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT id FROM room_area WHERE rid = ? AND select_area = ?"));
    query.addBindValue(rid);
    query.addBindValue(m_selectArea);
    bool ok = query.exec();
    if (ok && query.next()) {
        // Copied out before prepare(), which discards the result the row is read from.
        const QVariant id = query.value(0);
        query.prepare(QStringLiteral("UPDATE room_area SET door_count = ?, door_hstype = ?, door_vcount = ?, "
                                     "door_vstype = ?, light = 123, overlap = ?, turn_over = ?, vmirror = ? "
                                     "WHERE id = ?"));
        // Bound by position, so the list has to follow the question marks: id comes last here,
        // while the INSERT below starts with room and area key.
        for (const QVariant &value : QVariantList{count, hstype, vcount, vstype, overlap, turnOver, vmirror, id})
            query.addBindValue(value);
        ok = query.exec();
    } else if (ok) {
        query.prepare(QStringLiteral("INSERT INTO room_area (rid,select_area,door_count,door_hstype,door_vcount,"
                                     "door_vstype,light,overlap,turn_over,vmirror) VALUES(?,?,?,?,?,?,123,?,?,?)"));
        for (const QVariant &value :
             QVariantList{rid, m_selectArea, count, hstype, vcount, vstype, overlap, turnOver, vmirror})
            query.addBindValue(value);
        ok = query.exec();
    }
    if (ok)
        qDebug() << "SAVE SUCCESSFULY";
    else
        QMessageBox::warning(this, tr("保存失败\n"), query.lastError().text(), QMessageBox::Ok);

    if (!VSetting().isFactory())
        return;
    // Added after the local write, so that row is stored under the key the member held before. The
    // test keeps a second save from adding another t.
    if (!m_selectArea.endsWith(QLatin1Char('t')))
        m_selectArea += QLatin1Char('t');
    const QVariantMap values{{QStringLiteral("select_area"), m_selectArea},
                             {QStringLiteral("count"), count},
                             {QStringLiteral("overlap"), QString::number(overlap)},
                             {QStringLiteral("turn_over"), turnOver},
                             {QStringLiteral("vmirror"), vmirror},
                             {QStringLiteral("vcount"), vcount},
                             {QStringLiteral("hstype"), QString::number(hstype)},
                             {QStringLiteral("vstype"), QString::number(vstype)},
                             {QStringLiteral("rid"), rid}};
    bool written = true;
    QByteArray body = VCommand::formData(serialize(values, written));
    QNetworkReply *reply =
        VNetwork::getInstance(QStringLiteral("room"))->postData(QStringLiteral("&cmd=save_door_count"), body);
    if (!reply)
        return;
    // the application holds the handler: a modal opener destroys the dialog
    // before the answer comes, and a refusal must still be shown. The dialog
    // closes with the send, so nothing can press it twice: no send guard
    VReply::onFinished(reply, QCoreApplication::instance(), &PolygonWdt::saveDone);
}

// Static, since the dialog may be gone by now: the warning takes its parent from
// ModalDialog::windowInUse() instead.
void PolygonWdt::saveDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariantMap answer = parse(QString::fromUtf8(reply->readAll()), ok).toMap();
    // Only the flag "no" counts as a refusal; a missing flag reads as an empty string and returns
    // here.
    if (answer.value(QStringLiteral("flag")).toString() != QLatin1String("no"))
        return;
    WarnDlg warning(ModalDialog::windowInUse());
    warning.setTitle(tr("提示"));
    warning.setText(tr("保存失败：") + answer.value(QStringLiteral("msg")).toString());
    warning.exec();
}

void PolygonWdt::OnOK()
{
    // With m_noSave set, database and server are both skipped; the opener has already received the
    // changes through the signals.
    if (!m_noSave)
        saveCount();
    close();
}

void PolygonWdt::OnCancel()
{
    close();
}

void PolygonWdt::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastGlobal = event->globalPos();
    }
    QDialog::mousePressEvent(event);
}

void PolygonWdt::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Global positions are used because local ones shift as the window moves. Each event adds
        // only the step since the last: from x 100 to 107 the dialog moves 7 pixels right, and 107
        // becomes the new start.
        move(pos() + event->globalPos() - m_lastGlobal);
        m_lastGlobal = event->globalPos();
    }
    QDialog::mouseMoveEvent(event);
}

void PolygonWdt::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}
