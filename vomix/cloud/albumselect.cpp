/*
 * Lists the albums as check boxes, three to a row, and stores the ticked ones for one client.
 * Control runs from setAlbumMap, which builds the boxes, to setSelectedAlbums, which ticks them,
 * and ends in doSave; the ticks need the boxes and the album map, so setAlbumMap has to come
 * first, and setClientId has to run before a save. The boxes themselves hold the choice until
 * doSave collects it. sAlbumChanged goes out only once the service has answered "yes".
 */
#include "albumselect.h"

#include "albumgrant.h"

#include "backonescape.h"
#include "button.h"
#include "titlebar.h"
#include "warndlg.h"

#include "vcommand.h"
#include "vnetwork.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Property under which every box carries its album's id: setAlbumMap writes it, setSelectedAlbums
// and doSave read it back.
const char *const kAlbumId = "_vomix_album_id";

} // namespace

AlbumSelect::AlbumSelect(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Form"));
    resize(550, 346);
    setAutoFillBackground(true);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 5);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("画册分配"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    main->addWidget(m_title);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *contents = new QWidget(scroll);
    auto *contentLayout = new QVBoxLayout(contents);
    m_layout = new QGridLayout;
    m_layout->setObjectName(QStringLiteral("layout"));
    // The grid lies above a stretch, so a few albums stay at the top instead of spreading over the
    // height of the scroll area.
    contentLayout->addLayout(m_layout);
    contentLayout->addStretch();
    scroll->setWidget(contents);
    main->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cbSelectAll = new QCheckBox(tr("全选"), this);
    m_cbSelectAll->setObjectName(QStringLiteral("cbSelectAll"));
    buttons->addWidget(m_cbSelectAll);
    buttons->addSpacing(20);
    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setText(tr("保存"));
    m_btnSave->setImages(QStringLiteral(":images/yes_button.png"), QStringLiteral(":images/yes_button_press.png"),
                         QStringLiteral(":images/yes_button_press.png"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setFixedSize(69, 29);
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(tr("取消"));
    m_btnClose->setImages(QStringLiteral(":images/cancel.png"), QStringLiteral(":images/cancel_press.png"),
                          QStringLiteral(":images/cancel_press.png"));
    m_btnClose->setFixedSize(69, 29);
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    main->addLayout(buttons);

    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    BackOnEscape::install(this, [this] { close(); });
    connect(m_btnSave, &Button::clicked, this, &AlbumSelect::doSave);
    // clicked, unlike toggled, is not emitted by setChecked, so the albums are all set at once
    // only when this box itself is clicked.
    connect(m_cbSelectAll, &QCheckBox::clicked, this, &AlbumSelect::doClickedBox);
}

void AlbumSelect::setAlbumMap(const QMap<QString, QString> &albums)
{
    // Deleting a box also takes it out of the grid, so a second call can fill the cells again from
    // the first one.
    qDeleteAll(m_boxes);
    m_boxes.clear();
    m_albums = albums;
    int index = 0;
    for (auto it = m_albums.cbegin(); it != m_albums.cend(); ++it, ++index) {
        auto *box = new QCheckBox(it.value(), this);
        // albums may share a name: the box stands for its album's id
        box->setProperty(kAlbumId, it.key());
        // A QMap runs in key order, so the boxes are sorted by album id and not by title. Index 7
        // lands in row 2, column 1. Adding the box to the grid also moves it from this window to
        // the scroll area's contents.
        m_layout->addWidget(box, index / 3, index % 3);
        m_boxes.append(box);
    }
}

void AlbumSelect::setClientId(const QString &id)
{
    m_clientId = id;
}

void AlbumSelect::setSelectedAlbums(const QString &granted)
{
    const QStringList ids = AlbumGrant::ids(granted, m_albums);
    // Every box is set either way, so ticks left from an earlier client go too.
    for (QCheckBox *box : qAsConst(m_boxes))
        box->setChecked(ids.contains(box->property(kAlbumId).toString()));
}

void AlbumSelect::doClickedBox(bool checked)
{
    for (QCheckBox *box : qAsConst(m_boxes))
        box->setChecked(checked);
}

void AlbumSelect::doSave()
{
    QStringList checked;
    for (QCheckBox *box : qAsConst(m_boxes)) {
        // Ids are gathered in box order. With nothing ticked the command is still sent, for an
        // empty choice.
        if (box->isChecked())
            checked << box->property(kAlbumId).toString();
    }
    const QString names = AlbumGrant::text(checked);
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("change_client_album"))
                                                   .add(QStringLiteral("albums"), names)
                                                   .add(QStringLiteral("id"), m_clientId),
                                           false);
    // Anything but exactly "yes" is a failure, an empty answer included. The window then stays
    // open with its ticks, so the user can save again.
    if (reply != QLatin1String("yes")) {
        WarnDlg dialog(window());
        dialog.setTitle(tr("提示"));
        dialog.hideCancelButton();
        dialog.setText(tr("保存出错:") + reply);
        dialog.exec();
        return;
    }
    emit sAlbumChanged(names);
    close();
}
