#include "fannumwidget.h"

#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QPushButton>

using Fendal::VCommand;
using Fendal::VNetwork;
using Fendal::VReply;
using Fendal::VSetting;

namespace {

QComboBox *fanNumberBox(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    for (int i = 1; i <= 20; ++i)
        box->addItem(QString::number(i));
    return box;
}

QStringList fanPatternPictures(int countIndex)
{
    QStringList pictures;
    int patterns = 0;
    switch (countIndex) {
    case 1:
    case 3:
    case 4:
        patterns = 2;
        break;
    case 2:
        patterns = 8;
        break;
    default:
        return pictures;
    }
    for (int i = 1; i <= patterns; ++i)
        pictures << QStringLiteral(":images/%1_%2.jpg").arg(countIndex + 1).arg(i);
    return pictures;
}

} // namespace

FanNumWidget::FanNumWidget(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
}

void FanNumWidget::buildForm()
{
    auto *grid = new QGridLayout(this);
    m_cbxCount = fanNumberBox(this, QStringLiteral("cbxCount"));
    m_cbxHStype = new QComboBox(this);
    m_cbxHStype->setObjectName(QStringLiteral("cbxHStype"));
    m_cbxHStype->addItems({tr("水平对称"), tr("同向显示"), tr("垂直对称"), tr("垂直并水平")});
    grid->addWidget(new QLabel(tr("水平扇数"), this), 0, 0);
    grid->addWidget(m_cbxCount, 0, 1);
    grid->addWidget(m_cbxHStype, 0, 2);

    m_cbxVCount = fanNumberBox(this, QStringLiteral("cbxVCount"));
    m_cbxVStyle = new QComboBox(this);
    m_cbxVStyle->setObjectName(QStringLiteral("cbxVStyle"));
    m_cbxVStyle->addItems({tr("水平对称"), tr("同向显示")});
    grid->addWidget(new QLabel(tr("垂直扇数"), this), 1, 0);
    grid->addWidget(m_cbxVCount, 1, 1);
    grid->addWidget(m_cbxVStyle, 1, 2);

    m_ckbGroup = new QCheckBox(tr("不重叠"), this);
    m_ckbGroup->setObjectName(QStringLiteral("ckbGroup"));
    m_cbxRepeat = new QComboBox(this);
    m_cbxRepeat->setObjectName(QStringLiteral("cbxRepeat"));
    m_cbxRepeat->setIconSize(QSize(30, 30));
    m_cbxRepeat->hide();
    grid->addWidget(new QLabel(tr("重叠位"), this), 2, 0);
    grid->addWidget(m_ckbGroup, 2, 1);
    grid->addWidget(m_cbxRepeat, 2, 2);

    m_ckbHorizontal = new QCheckBox(tr("水平翻转"), this);
    m_ckbHorizontal->setObjectName(QStringLiteral("ckbHorizontal"));
    m_ckbVertical = new QCheckBox(tr("垂直翻转"), this);
    m_ckbVertical->setObjectName(QStringLiteral("ckbVertical"));
    grid->addWidget(new QLabel(tr("方式"), this), 3, 0);
    grid->addWidget(m_ckbHorizontal, 3, 1);
    grid->addWidget(m_ckbVertical, 3, 2);

    auto *btnSave = new QPushButton(tr("保 存"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    grid->addWidget(btnSave, 4, 2);

    connect(m_cbxCount, QOverload<int>::of(&QComboBox::activated), this, [this](int index) {
        emit hNumberChange(index);
        addRepeat(index);
    });
    connect(m_cbxRepeat, QOverload<int>::of(&QComboBox::activated), this, &FanNumWidget::repeatChange);
    connect(m_cbxHStype, QOverload<int>::of(&QComboBox::activated), this, &FanNumWidget::styleChange);
    connect(m_cbxVCount, QOverload<int>::of(&QComboBox::activated), this, &FanNumWidget::changeVnumber);
    connect(m_cbxVStyle, QOverload<int>::of(&QComboBox::activated), this, &FanNumWidget::vstyleChange);
    connect(m_ckbHorizontal, &QCheckBox::stateChanged, this, &FanNumWidget::hMirror);
    connect(m_ckbVertical, &QCheckBox::stateChanged, this, &FanNumWidget::vMirror);
    connect(m_ckbGroup, &QCheckBox::stateChanged, this, [this](int state) {
        emit sByGroup(state);
        repeatHide(state);
    });
    connect(btnSave, &QPushButton::clicked, this, &FanNumWidget::save);
}

void FanNumWidget::addRepeat(int countIndex)
{
    if (m_ckbGroup->isChecked()) {
        m_cbxRepeat->clear();
        m_cbxRepeat->hide();
        emit repeatChange(-1);
        return;
    }
    if (!m_severalRows)
        m_cbxRepeat->show();
    m_cbxRepeat->clear();
    const QStringList pictures = fanPatternPictures(countIndex);
    if (pictures.isEmpty()) {
        m_cbxRepeat->hide();
        emit repeatChange(-1);
        update();
        return;
    }
    for (const QString &picture : pictures)
        m_cbxRepeat->addItem(QIcon(picture), QString());
    update();
}

void FanNumWidget::changeVnumber(int rowIndex)
{
    m_cbxRepeat->setVisible(rowIndex == 0);
    m_severalRows = rowIndex != 0;
    emit vNumberChange(rowIndex);
}

void FanNumWidget::repeatHide(int state)
{
    if (state != 0) {
        m_cbxRepeat->clear();
        m_cbxRepeat->hide();
        emit repeatChange(-1);
        return;
    }
    addRepeat(m_cbxCount->currentIndex());
    emit repeatChange(m_cbxCount->currentIndex());
}

void FanNumWidget::repeatHide()
{
    repeatHide(1);
}

void FanNumWidget::save()
{
    saveDoorCount();
    close();
}

void FanNumWidget::saveDoorCount()
{
    const QString rid = VSetting().value(QStringLiteral("room_id")).toString();
    const QVariantMap values{
        {QStringLiteral("select_area"), m_selectArea},
        {QStringLiteral("count"), m_cbxCount->currentIndex() + 1},
        {QStringLiteral("overlap"),
         m_ckbGroup->isChecked() ? QStringLiteral("-1") : QString::number(m_cbxRepeat->currentIndex())},
        {QStringLiteral("turn_over"), m_ckbHorizontal->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("vmirror"), m_ckbVertical->isChecked() ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("vcount"), m_cbxVCount->currentIndex() + 1},
        {QStringLiteral("hstype"), QString::number(m_cbxHStype->currentIndex())},
        {QStringLiteral("vstype"), QString::number(m_cbxVStyle->currentIndex())},
        {QStringLiteral("rid"), rid}};
    bool written = true;
    QByteArray body = VCommand::formData(serialize(values, written));
    QNetworkReply *reply =
        VNetwork::getInstance(QStringLiteral("room"))->postData(QStringLiteral("&cmd=save_door_count"), body);
    // without a session nothing is sent: the values are not saved either
    if (!reply) {
        showSaveFailure(tr("保存失败"));
        return;
    }
    // the panel closes right after posting (so nothing can press it twice,
    // no send guard); a refusal must still be shown
    VReply::onFinished(reply, QCoreApplication::instance(), &FanNumWidget::saveDone);
}

void FanNumWidget::saveDone(QNetworkReply *reply)
{
    if (reply->error() != QNetworkReply::NoError) {
        showSaveFailure(tr("保存失败"));
        return;
    }
    bool ok = false;
    const QVariantMap answer = parse(QString::fromUtf8(reply->readAll()), ok).toMap();
    const QString flag = answer.value(QStringLiteral("flag")).toString();
    if (ok && flag == QLatin1String("yes"))
        return;
    const QString message = answer.value(QStringLiteral("msg")).toString();
    // an answer that is no answer counts as a failure, never as saved
    showSaveFailure(ok && flag == QLatin1String("no") && !message.isEmpty() ? tr("保存失败：") + message
                                                                            : tr("保存失败"));
}

void FanNumWidget::showSaveFailure(const QString &text)
{
    WarnDlg warning(ModalDialog::windowInUse());
    warning.setTitle(tr("提示"));
    warning.setText(text);
    warning.exec();
}
