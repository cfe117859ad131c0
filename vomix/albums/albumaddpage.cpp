/*
 * Shows album tags as rows of buttons, one row per tag type, where tags and types can be added or
 * deleted and tags picked for a page. setPage comes first and reads the page's own tags;
 * loadTagTypes then reads all types and tags into m_types, and buildRows makes the buttons from
 * m_types and m_selection. An addition or deletion goes to the service at once, changes m_types
 * only when the service confirms it, and ends in a rebuild of the rows. The picks live in
 * m_selection as ids with a comma before each, such as ",3,7", and leave through sSave when the
 * page is confirmed.
 */
#include "albumaddpage.h"

#include "albumbaseutil.h"
#include "albumrequest.h"
#include "backonescape.h"
#include "button.h"
#include "filechooser.h"
#include "filefilter.h"
#include "publicfunc.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vsetting.h"
#include "warndlg.h"

#include <algorithm>

#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QColor TagMarkColour(255, 68, 0);
// Stored under KindKey on the type and tag buttons; deleteItem picks its command by it and
// markPageTags finds the tags by it. The add buttons carry neither.
const char *const TagTypeKind = "main";
const char *const TagKind = "sub";

// A button that offers "删除" on a right click.
class TagDeleteButton : public Button
{
public:
    explicit TagDeleteButton(QWidget *parent)
        : Button(parent)
    {
        m_deleteMenu = true;
    }
};

// What a tag change that failed says: what failed and why, the answer's
// own words where the service answered.
QString failedWords(const QString &what, const QString &failure, const QString &reply)
{
    return what + AlbumRequest::why(failure, reply);
}

// Takes an answer as a new id only when it is a whole number above zero: "12" with spaces or a
// line end around it gives 12, while "0", "-1", an empty text or words give false and leave *id
// untouched.
bool tagReplyId(const QString &reply, int *id)
{
    bool ok = false;
    const int value = reply.trimmed().toInt(&ok);
    if (!ok || value <= 0)
        return false;
    *id = value;
    return true;
}

} // namespace

AlbumAddPage::AlbumAddPage(QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    setObjectName(QStringLiteral("AlbumAddPage"));
    setFixedSize(800, 500);
    // Lets what lies behind the window show through at the corners, which the title bar and the
    // button frame round off by 4 pixels.
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);

    auto *titleBar = new QFrame(this);
    titleBar->setObjectName(QStringLiteral("frame_titleBar"));
    titleBar->setFixedHeight(40);
    titleBar->setStyleSheet(QStringLiteral("#frame_titleBar{background-color:#ff4400;"
                                           "border-top-left-radius:4px;border-top-right-radius:4px;}"));
    auto *title = new QLabel(tr("标 签"), titleBar);
    title->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    title->setStyleSheet(QStringLiteral("color:white;"));
    auto *closeButton = new Button(titleBar);
    closeButton->setObjectName(QStringLiteral("btn_close"));
    closeButton->setFixedSize(30, 30);
    closeButton->setImages(QStringLiteral(":/images/close_white.png"), QStringLiteral(":/images/product_close.png"),
                           QStringLiteral(":/images/product_close.png"));
    // the crosses keep their own size in the larger click area
    closeButton->setImageCentered();
    auto *titleRow = new QHBoxLayout(titleBar);
    titleRow->setContentsMargins(20, 0, 20, 0);
    titleRow->addWidget(title);
    titleRow->addStretch();
    titleRow->addWidget(closeButton);

    auto *scrollArea = new QScrollArea(this);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollArea->setStyleSheet(QStringLiteral("background-color:white;"));
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("content"));
    m_content->setStyleSheet(QStringLiteral("background-color:white;"));
    // Holds one grid layout per tag type and a last one for adding a type; clearRows empties it
    // before each build.
    m_rows = new QVBoxLayout(m_content);
    m_rows->setSpacing(50);
    scrollArea->setWidget(m_content);

    auto *buttonFrame = new QFrame(this);
    buttonFrame->setObjectName(QStringLiteral("frame_btn"));
    buttonFrame->setMinimumHeight(90);
    buttonFrame->setStyleSheet(QStringLiteral("#frame_btn{background-color:white;border-top:2px solid gray;"
                                              "border-bottom-left-radius:4px;border-bottom-right-radius:4px;}"));
    auto *yes = new Button(buttonFrame);
    yes->setObjectName(QStringLiteral("btn_yes"));
    yes->setFixedSize(100, 30);
    QFont yesFont(QStringLiteral("微软雅黑"), 11);
    yesFont.setKerning(true);
    yes->setFont(yesFont);
    yes->setAlignment(Qt::AlignCenter);
    yes->setText(tr("确 定"));
    yes->setTextColor(QStringLiteral("white"));
    yes->setStyleSheet(QStringLiteral("background-color:#ff4400;border-radius:4px;border:none;"));
    auto *cancel = new Button(buttonFrame);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setFixedSize(100, 30);
    cancel->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    cancel->setAlignment(Qt::AlignCenter);
    cancel->setText(tr("取 消"));
    cancel->setTextColor(QStringLiteral("#414141"));
    cancel->setStyleSheet(QStringLiteral("background-color:#dadada;border-radius:4px;border:none;"));
    auto *buttonRow = new QHBoxLayout(buttonFrame);
    buttonRow->addStretch();
    buttonRow->addWidget(yes);
    buttonRow->addSpacing(40);
    buttonRow->addWidget(cancel);
    buttonRow->addStretch();

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(titleBar);
    column->addWidget(scrollArea);
    column->addWidget(buttonFrame);

    // One field serves every add button. It is a child of m_content, as the buttons are, so a
    // button's geometry fits it unchanged, and it stands in neither m_rows nor m_buttons, so a
    // rebuild leaves it alone.
    m_nameField = new QLineEdit(m_content);
    m_nameField->setObjectName(QStringLiteral("nameField"));
    m_nameField->setFixedSize(90, 30);
    m_nameField->setAlignment(Qt::AlignCenter);
    m_nameField->setStyleSheet(QStringLiteral("background-color:#ff4400;"));
    m_nameField->hide();

    // Losing the focus ends the editing too, so a click elsewhere adds the name typed just as
    // Return does.
    connect(m_nameField, &QLineEdit::editingFinished, this, &AlbumAddPage::addNewTag);
    m_nameField->installEventFilter(this);
    connect(yes, &Button::clicked, this, &AlbumAddPage::doSave);
    // Closing drops the picks, as no sSave goes out, but tags and types already added or deleted
    // stay so on the service.
    connect(cancel, &Button::clicked, this, &QWidget::close);
    connect(closeButton, &Button::clicked, this, &QWidget::close);
    // Escape closes it as its close button does, before anything under it
    BackOnEscape::install(this, [this] { close(); });
}

namespace {

bool isEnter(const QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

// Return or Enter anywhere in the window that no child has used confirms the page. The name
// field's own Return does not get here, because eventFilter consumes it.
void AlbumAddPage::keyPressEvent(QKeyEvent *event)
{
    if (isEnter(event)) {
        event->accept();
        doSave();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AlbumAddPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_nameField || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // Escape drops the name typed, the window staying
    const bool escape = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (!escape && !isEnter(event))
        return QWidget::eventFilter(watched, event);
    if (escape)
        m_nameField->clear();
    // Runs after the clear above, so on Escape it finds an empty text and only puts the field
    // away, without sending anything.
    addNewTag();
    // the keys stay with the window, not with whichever button comes next
    // (the caption's × would take the next Return)
    setFocus(Qt::OtherFocusReason);
    // The key ends here. A line edit passes Return on to its parents, and keyPressEvent would then
    // save and close the page while a tag was merely being named.
    return true;
}

void AlbumAddPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // a window of its own over the one it was opened from: it takes the
    // keys as it opens, so that Escape closes it and not the window under it
    if (isWindow() && !event->spontaneous()) {
        // A spontaneous show event comes from the window system, as when a minimized window is
        // restored, and leaves the activation to it.
        raise();
        activateWindow();
    }
}

AlbumAddPage::~AlbumAddPage() = default;

void AlbumAddPage::setPage(int pageId, const QString &pageText)
{
    // read with its failure: a page without tags reads as an empty text too,
    // and a choice made without the page's own tags would drop them all
    m_pageTags = AlbumRequest::run(QLatin1String(Lissar::AlbumEndpoint),
                                   Fendal::VCommand(QStringLiteral("load_album_tag"))
                                           .add(QStringLiteral("id"), QString::number(pageId)),
                                   &m_pageTagsFailure);
    // Not looked into here: sSave hands it back as it came, unless doAddPage has put a picture's
    // path in its place.
    m_pageText = pageText;
}

void AlbumAddPage::loadTagTypes()
{
    // Cleared first, so that whichever return below is taken, doSave finds no lists read and
    // closes without emitting a choice.
    m_tagsRead = false;
    // A failure in setPage is kept until here and told before either list is asked for.
    if (!m_pageTagsFailure.isEmpty()) {
        tellUnreadable(m_pageTagsFailure, QString());
        return;
    }
    const QString endpoint = QLatin1String(Lissar::AlbumEndpoint);
    QString failure;
    const QString typesText = AlbumRequest::run(endpoint, Fendal::VCommand(QStringLiteral("getalbum_tag_type")), &failure);
    bool ok = false;
    // After a failed request nothing is parsed and ok stays false, so the one test below catches a
    // failed request, an unreadable text and an answer that is no list.
    const QVariant types = failure.isEmpty() ? parse(typesText, ok) : QVariant();
    if (!ok || types.type() != QVariant::List) {
        tellUnreadable(failure, typesText);
        return;
    }
    const QString tagsText = AlbumRequest::run(endpoint, Fendal::VCommand(QStringLiteral("getalbum_tag")), &failure);
    // Still true from the types' answer, and a failed request skips the parse that would set it,
    // so it is put back by hand.
    ok = false;
    const QVariant tags = failure.isEmpty() ? parse(tagsText, ok) : QVariant();
    if (!ok || tags.type() != QVariant::List) {
        tellUnreadable(failure, tagsText);
        return;
    }

    // The old lists go only now that both answers have been read; a failure above leaves the rows
    // on screen and m_types in step.
    m_types.clear();
    for (const QVariant &value : types.toList()) {
        const QVariantMap map = value.toMap();
        TagType entry;
        entry.type.id = map.value(QStringLiteral("id")).toInt();
        entry.type.priority = map.value(QStringLiteral("priority")).toInt();
        entry.type.name = map.value(QStringLiteral("name")).toString();
        m_types.append(entry);
    }
    // Each tag joins the type whose id equals its "tid", in the order the service sent them; the
    // priorities do not sort anything here. A tag whose type is not in the list is left out and
    // gets no button.
    for (const QVariant &value : tags.toList()) {
        const QVariantMap map = value.toMap();
        AlbumTagRecord tag;
        tag.id = map.value(QStringLiteral("id")).toInt();
        tag.typeId = map.value(QStringLiteral("tid")).toInt();
        tag.priority = map.value(QStringLiteral("priority")).toInt();
        tag.name = map.value(QStringLiteral("name")).toString();
        for (TagType &type : m_types) {
            if (type.type.id == tag.typeId) {
                type.tags.append(tag);
                break;
            }
        }
    }
    m_tagsRead = true;
    buildRows();
}

void AlbumAddPage::tellUnreadable(const QString &failure, const QString &answer)
{
    // over the window it was opened from while this one is not shown yet:
    // a window of its own not yet placed would put the notice at a corner
    QWidget *over = isVisible() || !parentWidget() ? window() : parentWidget()->window();
    WarnDlg dialog(over);
    dialog.setTitle(tr("提示"));
    dialog.setText(failure.isEmpty() ? tr("无法读取标签：%1").arg(ReplyFailure::reason(answer))
                                     : tr("无法连接服务器：%1").arg(failure));
    dialog.hideCancelButton();
    dialog.exec();
}

// Meant to be called while doSave is emitting sSave: doSave clears the flag just before the emit
// and reads it right after. A call that comes later still shows the reason but no longer keeps the
// page open.
void AlbumAddPage::refuseSave(const QString &reason)
{
    m_saveRefused = true;
    WarnDlg dialog(this);
    dialog.setTitle(tr("提示"));
    dialog.setText(reason);
    dialog.hideCancelButton();
    dialog.exec();
}

void AlbumAddPage::warn(const QString &text)
{
    QMessageBox::warning(this, tr("提示"), text, QMessageBox::Ok);
}

// Every button of the rows has to be entered in m_buttons, here or in makeAddButton: clearRows
// removes by that list, and addNewTag and deleteItem ignore a button it does not hold.
Button *AlbumAddPage::makeButton(const QString &caption, int width, int height)
{
    auto *button = new TagDeleteButton(m_content);
    button->setFixedSize(width, height);
    button->setAlignment(Qt::AlignCenter);
    button->setText(caption);
    button->setTextColor(QStringLiteral("gray"));
    m_buttons.append(button);
    return button;
}

// For the add buttons IdKey holds AddTagId or AddTypeId instead of a record's id, and addNewTag
// chooses by it what to create. The type's id goes along under TypeKey only where a tag is added,
// since a new type belongs to no other.
Button *AlbumAddPage::makeAddButton(int id, int typeId)
{
    auto *button = new Button(m_content);
    button->setFixedSize(90, 30);
    button->setAlignment(Qt::AlignCenter);
    button->setText(tr("+添加"));
    button->setTextColor(255, 68, 0);
    button->setHoverUnderline();
    button->setData(IdKey, id);
    if (id == AddTagId)
        button->setData(TypeKey, typeId);
    connect(button, &Button::clicked, this, [this, button] { openNameField(button); });
    m_buttons.append(button);
    return button;
}

void AlbumAddPage::clearRows()
{
    // A row's buttons go later: a right click's menu may still run in one.
    for (Button *button : qAsConst(m_buttons)) {
        button->hide();
        button->deleteLater();
    }
    // Emptied at once, although the buttons live on until the event loop deletes them: absence
    // from this list marks a button as belonging to an earlier build.
    m_buttons.clear();
    // each row is a grid layout: deleting it leaves its (parked) buttons alone
    while (QLayoutItem *item = m_rows->takeAt(0))
        delete item;
}

// Replaces all rows, so button pointers held from before are stale afterwards. The picks survive
// because they are kept in m_selection and not in the buttons.
void AlbumAddPage::buildRows()
{
    clearRows();
    for (const TagType &type : qAsConst(m_types)) {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(50);
        grid->setVerticalSpacing(30);

        Button *typeButton = makeButton(type.type.name, 90, 20);
        typeButton->setMouseTracking(false);
        typeButton->setData(IdKey, type.type.id);
        typeButton->setData(KindKey, QLatin1String(TagTypeKind));
        connect(typeButton, &Button::sDelBtn, this, [this, typeButton] { deleteItem(typeButton); });
        grid->addWidget(typeButton, 0, 0);

        // Counts the tags shown, not those in the list, so a skipped "NULL" leaves no gap. Column
        // 0 belongs to the type's name: if TagsPerRow were 5, cell 7 would go to row 1, column 3.
        int cell = 0;
        for (const AlbumTagRecord &tag : type.tags) {
            // "NULL" marks a type without tags on the server's side
            if (tag.name == QLatin1String("NULL"))
                continue;
            Button *tagButton = makeButton(tag.name, 90, 30);
            tagButton->setMouseTracking(true);
            tagButton->setData(IdKey, tag.id);
            tagButton->setData(KindKey, QLatin1String(TagKind));
            connect(tagButton, &Button::clicked, this, [this, tagButton] { toggleTag(tagButton); });
            connect(tagButton, &Button::sDelBtn, this, [this, tagButton] { deleteItem(tagButton); });
            // Compared id by id after a split; a plain text search would find tag 1 inside ",12".
            showMark(tagButton, m_selection.split(QLatin1Char(','), Qt::SkipEmptyParts)
                                        .contains(QString::number(tag.id)));
            grid->addWidget(tagButton, cell / TagsPerRow, 1 + cell % TagsPerRow);
            grid->setHorizontalSpacing(20);
            ++cell;
        }
        // cell now equals the number of tags shown, so the add button takes the next free place,
        // at the start of a new line when the last one is full.
        grid->addWidget(makeAddButton(AddTagId, type.type.id), cell / TagsPerRow, 1 + cell % TagsPerRow);
        // The stretching spacer takes up the spare width, which keeps the buttons together on the
        // left.
        grid->addItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 7);
        m_rows->addLayout(grid);
    }
    auto *last = new QGridLayout;
    last->setHorizontalSpacing(50);
    last->setVerticalSpacing(30);
    last->addWidget(makeAddButton(AddTypeId, 0), 0, 0);
    last->addItem(new QSpacerItem(200, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 7);
    m_rows->addLayout(last);

    // The page's own tags start marked; later builds show the selection as
    // it stands, so the marks always match what "确 定" hands on.
    if (m_selectionMode && !m_marksApplied) {
        // Marked once only: marking the page's tags again on a later build would bring back a tag
        // that had been unpicked meanwhile.
        m_marksApplied = true;
        markPageTags();
    }
    update();
}

// Takes over the page's tags that have a button. With page tags "3,9" and buttons for 3 and 5,
// button 3 is marked, 5 is not, and m_selection becomes ",3"; an id already selected is not added
// twice.
void AlbumAddPage::markPageTags()
{
    const QStringList pageTags = m_pageTags.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (Button *button : qAsConst(m_buttons)) {
        if (button->data(KindKey).toString() != QLatin1String(TagKind))
            continue;
        const QString id = button->data(IdKey).toString();
        const bool marked = pageTags.contains(id);
        if (marked && !m_selection.split(QLatin1Char(','), Qt::SkipEmptyParts).contains(id))
            m_selection += QLatin1Char(',') + id;
        showMark(button, marked);
    }
}

void AlbumAddPage::showMark(Button *button, bool marked)
{
    if (marked) {
        button->setBackgroundColor(TagMarkColour);
        button->setTextColor(QStringLiteral("white"));
    } else {
        button->setBackgroundColor(QString());
        // a tag not chosen is still a button to press: the page's own text
        // colour, not the faded grey of a control switched off
        button->setTextColor(m_content->palette().color(QPalette::WindowText).name());
    }
}

// Adds the tag's id at the end or takes it out, then writes the list again with a comma before
// each id. From ",3,7", pressing tag 3 gives ",7", and pressing tag 5 after that gives ",7,5".
void AlbumAddPage::toggleTag(Button *button)
{
    QStringList parts = m_selection.split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString id = button->data(IdKey).toString();
    const bool marked = !parts.contains(id);
    if (marked)
        parts.append(id);
    else
        parts.removeOne(id);
    showMark(button, marked);
    m_selection.clear();
    for (const QString &part : qAsConst(parts))
        m_selection += QLatin1Char(',') + part;
    update();
}

// Changes the text only and leaves the button's mark alone; deleteItem, which calls it, rebuilds
// the rows afterwards. An id that is not selected changes nothing.
void AlbumAddPage::removeFromSelection(int tagId)
{
    QStringList parts = m_selection.split(QLatin1Char(','), Qt::SkipEmptyParts);
    parts.removeAll(QString::number(tagId));
    m_selection.clear();
    for (const QString &part : qAsConst(parts))
        m_selection += QLatin1Char(',') + part;
}

void AlbumAddPage::openNameField(Button *button)
{
    // Remembered for addNewTag, which reads from this button whether a tag or a type is wanted and
    // shows it again.
    m_currentAdd = button;
    m_nameField->clear();
    // The field takes the exact place of the add button, so the geometry is read before the button
    // is hidden.
    m_nameField->setGeometry(button->geometry());
    m_nameField->show();
    m_nameField->raise();
    m_nameField->setFocus();
    button->hide();
}

// One above the highest priority among the types, for a new tag as well as for a new type: types
// with 1 and 4 give 5, and no types at all give 1.
int AlbumAddPage::nextPriority() const
{
    int highest = 0;
    for (const TagType &type : m_types)
        highest = qMax(highest, type.type.priority);
    return highest + 1;
}

void AlbumAddPage::addNewTag()
{
    // editing also ends when the hidden field loses its focus: once is enough
    if (!m_nameField->isVisible())
        return;
    const QString text = m_nameField->text();
    m_nameField->clear();
    // Hiding takes the focus away, which can end the editing again and call this method anew; that
    // call stops at the visibility test above. The text is therefore read before this, and the
    // requests come after it.
    m_nameField->hide();
    Button *button = m_currentAdd.data();
    m_currentAdd.clear();
    if (button)
        button->show();
    // A blank name just closes the field: nothing is sent and the rows stay as they are. Any other
    // name is sent as typed, with its outer spaces.
    if (text.trimmed().isEmpty())
        return;

    // A button of an earlier build no longer tells what to add, so then nothing is sent and the
    // rows are only rebuilt.
    if (button && m_buttons.contains(button)) {
        const int kind = button->data(IdKey).toInt();
        const int priority = nextPriority();
        const QString endpoint = QLatin1String(Lissar::AlbumEndpoint);
        QString failure;
        int newId = 0;
        if (kind == AddTagId) {
            const int typeId = button->data(TypeKey).toInt();
            auto type = std::find_if(m_types.begin(), m_types.end(),
                                     [typeId](const TagType &t) { return t.type.id == typeId; });
            // If the type is no longer in the list, nothing is sent for it.
            if (type != m_types.end()) {
                const QString reply = AlbumRequest::run(endpoint,
                                                        Fendal::VCommand(QStringLiteral("add_album_tag"))
                                                                .add(QStringLiteral("aid"), QString::number(typeId))
                                                                .add(QStringLiteral("name"), text)
                                                                .add(QStringLiteral("priority"), QString::number(priority)),
                                                        &failure);
                // no answer, or any text but a new id, is a failure
                if (failure.isEmpty() && tagReplyId(reply, &newId))
                    type->tags.append(AlbumTagRecord{ newId, typeId, priority, text });
                else
                    warn(failedWords(tr("添加出错："), failure, reply));
            }
        } else if (kind == AddTypeId) {
            const QString reply = AlbumRequest::run(endpoint,
                                                    Fendal::VCommand(QStringLiteral("add_album_tag_type"))
                                                            .add(QStringLiteral("name"), text)
                                                            .add(QStringLiteral("priority"), QString::number(priority)),
                                                    &failure);
            if (failure.isEmpty() && tagReplyId(reply, &newId)) {
                // The new type starts without tags, so its row shows just its name and an add
                // button; the 0 fills the type id, which a type itself does not use.
                TagType entry;
                entry.type = AlbumTagRecord{ newId, 0, priority, text };
                m_types.append(entry);
            } else {
                warn(failedWords(tr("添加出错："), failure, reply));
            }
        } else {
            warn(tr("系统错误!"));
        }
    }
    // Runs after a failure too. The new entry shows up because it was put into m_types with the id
    // from the answer, without reading the lists again.
    buildRows();
}

void AlbumAddPage::deleteItem(Button *button)
{
    if (!m_buttons.contains(button)) {
        buildRows();
        return;
    }
    const int id = button->data(IdKey).toInt();
    const QString kind = button->data(KindKey).toString();
    // Both deletions send the same request but for the command's name. The id was copied out of
    // the button beforehand, so the rest does not depend on the button.
    const auto remove = [id](const char *command, QString *failure) {
        return AlbumRequest::run(QLatin1String(Lissar::AlbumEndpoint),
                                 Fendal::VCommand(QLatin1String(command)).add(QStringLiteral("id"), QString::number(id)),
                                 failure);
    };
    QString failure;
    QString reply;
    if (kind == QLatin1String(TagTypeKind)) {
        reply = remove("del_album_tag_type", &failure);
        // Only the exact answer "yes" counts as deleted; anything else is shown as the reason and
        // leaves m_types and the picks unchanged.
        if (failure.isEmpty() && reply == QLatin1String("yes")) {
            for (int i = 0; i < m_types.size(); ++i) {
                if (m_types.at(i).type.id == id) {
                    // The picks among the type's tags go first, while the type still lists them;
                    // once it is removed their ids could not be found here, and doSave would hand
                    // on tags that have no button.
                    for (const AlbumTagRecord &tag : m_types.at(i).tags)
                        removeFromSelection(tag.id);
                    m_types.removeAt(i);
                    break;
                }
            }
            warn(tr("删除成功!"));
        } else {
            warn(failedWords(tr("删除出错："), failure, reply));
        }
    } else if (kind == QLatin1String(TagKind)) {
        reply = remove("del_album_tag", &failure);
        if (failure.isEmpty() && reply == QLatin1String("yes")) {
            bool removed = false;
            for (TagType &type : m_types) {
                for (int i = 0; i < type.tags.size(); ++i) {
                    if (type.tags.at(i).id == id) {
                        type.tags.removeAt(i);
                        removed = true;
                        break;
                    }
                }
                // The inner break leaves only the tag loop; this one ends the search through the
                // types.
                if (removed)
                    break;
            }
            // a deleted tag can no longer be chosen for the page
            removeFromSelection(id);
            warn(tr("删除成功!"));
        } else {
            warn(failedWords(tr("删除出错："), failure, reply));
        }
    } else {
        warn(tr("系统错误!"));
    }
    buildRows();
}

void AlbumAddPage::doSave()
{
    // a choice is only what was picked from lists that were read: anything
    // else would store an empty choice over the page's tags
    if (!m_tagsRead) {
        close();
        return;
    }
    // The button stands for the save in progress: while one is running, begin refuses a second
    // press or Return. It is held by a guarded pointer because the page may be gone by the time
    // end is called.
    const QPointer<QObject> yes = findChild<Button *>(QStringLiteral("btn_yes"));
    if (!SendGuard::begin(yes))
        return;
    // What is connected to sSave may delete the page during the emit, so no member is touched
    // afterwards unless this pointer still holds.
    const QPointer<AlbumAddPage> self(this);
    // Reset before each try, so that an earlier refusal does not keep the page open after a save
    // that went through.
    m_saveRefused = false;
    // The closing comma puts every id between two commas: ",3,7" goes out as ",3,7,", and an empty
    // choice as a single ",".
    emit sSave(m_pageText, m_selection + QLatin1Char(','));
    SendGuard::end(yes);
    // a save that failed keeps the picks here for another try
    if (self && !m_saveRefused)
        close();
}

void AlbumAddPage::doAddPage()
{
    // Once a page's own tags have been marked, the page text stays the one setPage gave and no
    // picture is asked for.
    if (m_marksApplied)
        return;
    const QString path = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg")}));
    if (!PublicFunc::getInstance()->checkPictureLoadable(path))
        return;
    // From here on sSave carries the picture's path as the page text; a picture that fails the
    // check leaves the former text in place.
    m_pageText = path;
    update();
}
