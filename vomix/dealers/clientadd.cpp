/*
 * Shows one dealer in a form, new or existing, and sends it to the server. prepareAdd() or
 * setClient() fills the fields and raises m_formSerial; doSave() copies the form into a SentSave
 * and sends it without waiting. saveDone() then stores the coefficient, the showrooms, a new
 * dealer's picture and the grade one after another, and compares the serial to learn whether the
 * form still shows the dealer it sent. Areas, albums and libraries should be listed before
 * setClient() picks among them, and the showrooms after the dealer is known, because load3dShows()
 * asks for the id in m_clientId.
 */
#include "clientadd.h"

#include "albumgrant.h"
#include "button.h"
#include "choosecitywidget.h"
#include "clientgradedlg.h"
#include "editionconfig.h"
#include "filechooser.h"
#include "filefilter.h"
#include "photomanager.h"
#include "publicfunc.h"
#include "replyfailure.h"
#include "sendguard.h"
#include "titlebar.h"
#include "uploadthread.h"
#include "vxcloudpermissiondlg.h"
#include "warndlg.h"

#include "httpfile.h"
#include "vcommand.h"
#include "vdatabase.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {

// Only marked for translation here; brandList() and setClient() translate it with tr() when they
// use it, so both get the text of the language in force at that time.
const char *const kNoBrand = QT_TRANSLATE_NOOP("ClientAdd", "未分配品牌");

// Marks the labels made by caption(), so that alignCaptions() can tell them from other labels such
// as m_lblPhone, whose widths it must leave alone.
const char *const kCaptionProperty = "formCaption";

// Captions get one width once the form is built: that of the longest.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setProperty(kCaptionProperty, true);
    // A first width only; alignCaptions() starts from the same 50 as its minimum.
    label->setFixedWidth(50);
    return label;
}

void alignCaptions(QWidget *form)
{
    // The style sheet font reaches the labels when they are polished. Measured before that, the
    // texts would be taken in the wrong font and could be cut off later.
    form->ensurePolished();
    const QList<QLabel *> labels = form->findChildren<QLabel *>();
    // The widest caption sets the width, with 4 pixels to spare: texts of 40 and 62 pixels ask for
    // 44 and 66, so both labels get 66. If no text needs more than 50, the width stays 50.
    int width = 50;
    for (QLabel *label : labels) {
        if (label->property(kCaptionProperty).toBool())
            width = qMax(width, label->fontMetrics().horizontalAdvance(label->text()) + 4);
    }
    // A second pass, because the common width is known only after all the captions have been
    // measured.
    for (QLabel *label : labels) {
        if (label->property(kCaptionProperty).toBool())
            label->setFixedWidth(width);
    }
}

// Puts a caption and the given widgets side by side in a new holder. The holder becomes the parent
// of the widgets and so owns them; the caller still has to place the holder in a layout. `label`
// gives the caption back to callers that show or hide it later.
QWidget *formRow(QWidget *parent, const QString &text, const QList<QWidget *> &widgets, QLabel **label = nullptr)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel *l = caption(text, holder);
    layout->addWidget(l);
    for (QWidget *w : widgets) {
        w->setParent(holder);
        layout->addWidget(w);
    }
    if (label)
        *label = l;
    return holder;
}

// the album a box of the album list stands for: albums may share a name
const char *const kAlbumId = "_vomix_album_id";

// Joins the ticked boxes in list order with commas: with A and C ticked and B not, the result is
// "A,C". No ticked box gives an empty string. By object name the parts are the showroom ids set in
// set3dShows(); otherwise they are the captions.
QString ticked(const QList<QCheckBox *> &boxes, bool byObjectName)
{
    QStringList parts;
    for (QCheckBox *box : boxes) {
        if (box->isChecked())
            parts << (byObjectName ? box->objectName() : box->text());
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

// What one press of 确认 sent, and what follows its answer: the form may
// show another dealer (or a blank one) by the time the answer is in.
struct ClientAdd::SentSave
{
    // Compared with m_formSerial in saveDone(); a difference means that the form was filled again
    // after the press.
    quint64 form = 0;       // the filling of the form it was sent from
    bool isNew = false;
    bool modifying = false;
    // Goes back to the listener unchanged through infoSaved(), which is emitted for an edit and
    // not for a new dealer.
    int row = -1;
    VXClient client;        // as the form stood at the press
    QString phone;
    // Not empty once doSave() has filled it: the field comes first, then the stored setting, then
    // 1.5.
    QString coefficient;
    // Empty means that no grade is sent and no local grade row is written.
    QString gradeId;
    QString libs;
    QString albums;
    QString showIds;
    QString doorPicture;    // a new dealer's picture, uploaded once it has an id
};

ClientAdd::ClientAdd(QWidget *parent)
    : ModalDialog(parent)
{
    resize(909, 622);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("font: 11pt \"微软雅黑\";"));
    // No window type is given, so with a parent the form stays a child widget inside it. Its place
    // therefore has to follow the parent's size, which eventFilter() and showEvent() see to.
    setWindowFlags(Qt::FramelessWindowHint);
    // the window's new size moves the form to its new middle
    if (parent)
        parent->installEventFilter(this);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(0, 0, 0, 0);
    m_title = new TitleBar(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setTitle(tr("修改经销商"));
    m_title->setDialogMode(1);
    m_title->hideHelpButton();
    main->addWidget(m_title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // the fields take the keys, not the area that holds them
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *content = new QWidget(scroll);
    auto *rows = new QVBoxLayout(content);
    rows->setSpacing(12);
    scroll->setWidget(content);
    main->addWidget(scroll, 1);

    // rows 1-4 on the left, 5-7 on the right, in one grid so that a row
    // of the right lies beside its row of the left
    auto *columns = new QGridLayout;
    columns->setVerticalSpacing(12);
    rows->addLayout(columns);

    m_letName = new QLineEdit;
    m_letName->setObjectName(QStringLiteral("letName"));
    m_letName->setMaxLength(7);
    columns->addWidget(formRow(content, tr("客户："), {m_letName}), 0, 0);
    m_cityChoose = new ChooseCityWidget;
    m_cityChoose->setObjectName(QStringLiteral("cityChoose"));
    columns->addWidget(formRow(content, tr("城市："), {m_cityChoose}), 1, 0);
    m_cbGrade = new QComboBox;
    m_cbGrade->setObjectName(QStringLiteral("cbGrade"));
    m_btnAddGrade = new Button;
    m_btnAddGrade->setObjectName(QStringLiteral("btnAddGrade"));
    m_btnAddGrade->setText(tr("更改"));
    m_btnAddGrade->setTextColor(QStringLiteral("blue"));
    m_btnAddGrade->setHoverUnderline();
    m_gradeRow = formRow(content, tr("等级："), {m_cbGrade, m_btnAddGrade});
    columns->addWidget(m_gradeRow, 2, 0);
    m_cbArea = new QComboBox;
    m_cbArea->setObjectName(QStringLiteral("cbArea"));
    m_areaRow = formRow(content, tr("区域："), {m_cbArea});
    m_areaRow->setObjectName(QStringLiteral("widget_7"));
    columns->addWidget(m_areaRow, 3, 0);
    m_letContactPhone = new QLineEdit;
    m_letContactPhone->setObjectName(QStringLiteral("letContactPhone"));
    columns->addWidget(formRow(content, tr("电话："), {m_letContactPhone}), 0, 1);
    m_letAddress = new QLineEdit;
    m_letAddress->setObjectName(QStringLiteral("letAddress"));
    columns->addWidget(formRow(content, tr("地址："), {m_letAddress}), 1, 1);
    m_lbNote = new QLabel;
    m_letNote = new QLineEdit;
    m_letNote->setObjectName(QStringLiteral("letNote"));
    m_noteRow = formRow(content, QString(), {m_lbNote, m_letNote});
    m_noteRow->setObjectName(QStringLiteral("widget_note"));
    columns->addWidget(m_noteRow, 2, 1);

    // Makes a title row with a select-all box and an empty grid below it, and stores the box and
    // the grid through the pointers. The title and the holder are returned so that the showroom
    // section can be hidden as a pair; the library and album calls drop them.
    auto gridRow = [&](const QString &text, QCheckBox **all, QGridLayout **grid, const QString &allName) {
        *all = new QCheckBox;
        (*all)->setObjectName(allName);
        QWidget *title = formRow(content, text, {*all});
        rows->addWidget(title);
        auto *holder = new QWidget(content);
        *grid = new QGridLayout(holder);
        (*grid)->setHorizontalSpacing(12);
        rows->addWidget(holder);
        return std::make_pair(title, holder);
    };
    gridRow(tr("图库："), &m_checkBoxLib, &m_layoutLib, QStringLiteral("checkBox_lib"));
    gridRow(tr("画册："), &m_checkBoxAlbum, &m_layoutAlbum, QStringLiteral("checkBox_album"));
    const auto shows = gridRow(tr("3D展厅："), &m_checkBox3dShow, &m_layout3D, QStringLiteral("checkBox_3dShow"));
    m_showTitle = shows.first;
    m_showTitle->setObjectName(QStringLiteral("t_d_Title"));
    m_showWidget = shows.second;
    m_showWidget->setObjectName(QStringLiteral("t_d_widget"));

    m_letTelephone = new QLineEdit;
    m_letTelephone->setObjectName(QStringLiteral("letTelephone"));
    m_lblPhone = new QLabel;
    m_lblPhone->setObjectName(QStringLiteral("lblPhone"));
    m_lblPhone->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    m_cbBrand = new QComboBox;
    m_cbBrand->setObjectName(QStringLiteral("cbBrand"));
    m_cbBrand->setFixedHeight(25);
    QWidget *accountRow = formRow(content, tr("账号："), {m_letTelephone, m_lblPhone});
    // This second caption is a plain label without the caption mark, so alignCaptions() does not
    // widen it to the column at the left.
    accountRow->layout()->addWidget(new QLabel(tr("品牌："), accountRow));
    m_cbBrand->setParent(accountRow);
    accountRow->layout()->addWidget(m_cbBrand);
    rows->addWidget(accountRow);
    m_letPassword = new QLineEdit;
    m_letPassword->setObjectName(QStringLiteral("letPassword"));
    m_cbShowPass = new QCheckBox(tr("密码可见"));
    m_cbShowPass->setObjectName(QStringLiteral("cbShowPass"));
    m_cbShowPass->setFixedHeight(25);
    rows->addWidget(formRow(content, tr("密码："), {m_letPassword, m_cbShowPass}));
    m_lbPricePsd = new QLabel;
    m_lbPricePsd->setObjectName(QStringLiteral("lbPricePsd"));
    m_priceRatio = new QLineEdit;
    m_priceRatio->setObjectName(QStringLiteral("priceRatio"));
    m_priceRatio->setMaximumWidth(90);
    m_priceRatio->setLayoutDirection(Qt::RightToLeft);
    auto *ratioLabel = new QLabel(tr("报价系数"));
    ratioLabel->setObjectName(QStringLiteral("label_15"));
    QWidget *priceRow = formRow(content, tr("成本价密码"), {m_lbPricePsd}, &m_pricePsdCaption);
    m_pricePsdCaption->setObjectName(QStringLiteral("label_pricePsd"));
    // The cast holds because formRow() gives its holder a QHBoxLayout; the plain QLayout returned
    // by layout() has no addStretch().
    static_cast<QHBoxLayout *>(priceRow->layout())->addStretch();
    ratioLabel->setParent(priceRow);
    m_priceRatio->setParent(priceRow);
    priceRow->layout()->addWidget(ratioLabel);
    priceRow->layout()->addWidget(m_priceRatio);
    rows->addWidget(priceRow);
    m_btnAssignPermission = new QPushButton(tr("分配"));
    m_btnAssignPermission->setObjectName(QStringLiteral("btn_assignPermission"));
    m_permissionRow = formRow(content, tr("资料库权限："), {m_btnAssignPermission});
    m_permissionRow->setObjectName(QStringLiteral("widget_permission"));
    m_permissionRow->setMinimumHeight(50);
    rows->addWidget(m_permissionRow);
    m_labDoorPic = new QLabel;
    m_labDoorPic->setObjectName(QStringLiteral("labDoorPic"));
    m_labDoorPic->setMinimumSize(90, 60);
    m_labDoorPic->setFrameShape(QFrame::StyledPanel);
    m_btnAddDoorPic = new Button;
    m_btnAddDoorPic->setObjectName(QStringLiteral("btnAddDoorPic"));
    m_btnAddDoorPic->setText(tr("新增"));
    m_btnAddDoorPic->setFixedWidth(50);
    m_btnAddDoorPic->setTextColor(QStringLiteral("blue"));
    m_btnAddDoorPic->setHoverUnderline();
    m_doorRow = formRow(content, tr("店面门头："), {m_labDoorPic, m_btnAddDoorPic});
    rows->addWidget(m_doorRow);

    // room the rows do not need goes above the buttons, not between the rows
    rows->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnSave = new Button(this);
    m_btnSave->setObjectName(QStringLiteral("btnSave"));
    m_btnSave->setText(tr("确认"));
    m_btnSave->setTextColor(QStringLiteral("white"));
    m_btnSave->setFixedSize(69, 29);
    m_btnSave->setImages(QStringLiteral(":/images/yes_button.png"), QStringLiteral(":/images/yes_button_press.png"),
                         QStringLiteral(":/images/yes_button_press.png"));
    m_btnClose = new Button(this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    m_btnClose->setText(tr("取消"));
    m_btnClose->setFixedSize(69, 29);
    m_btnClose->setImages(QStringLiteral(":/images/cancel.png"), QStringLiteral(":/images/cancel_press.png"),
                          QStringLiteral(":/images/cancel_press.png"));
    buttons->addWidget(m_btnSave);
    buttons->addWidget(m_btnClose);
    rows->addLayout(buttons);

    m_letPassword->setEchoMode(QLineEdit::Password);
    // the note is kept but not shown: its row takes no place beside 等级
    m_noteRow->hide();
    m_lbNote->clear();
    m_lblPhone->hide();
    // doSave() reads this hidden state: while the row is hidden, an edit sends the grade in
    // m_dealerGradeId instead of the one in the combo box.
    m_gradeRow->hide();
    EditionConfig *edition = EditionConfig::instance();
    m_permissionRow->setVisible(edition->flag(EditionConfig::Quenmara));

    connect(m_btnSave, &Button::clicked, this, &ClientAdd::doSave);
    connect(m_btnClose, &Button::clicked, this, &QWidget::close);
    connect(m_cbShowPass, &QCheckBox::clicked, this, &ClientAdd::showPassWord);
    // textChanged also fires for setText() and clear(), so filling the form runs the check too.
    // The members it reads have to be set before the field is filled.
    connect(m_letTelephone, &QLineEdit::textChanged, this, &ClientAdd::telePhoneChange);
    connect(m_btnAddGrade, &Button::clicked, this, &ClientAdd::doAddGrade);
    // Also fires when fillGrades() rebuilds the list, not only when the user picks a grade;
    // doSelectGrade() has to cope with both.
    connect(m_cbGrade, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ClientAdd::doSelectGrade);
    connect(m_btnAddDoorPic, &Button::clicked, this, &ClientAdd::doAddDoorPic);
    // clicked, not toggled: the select-all box is also set by modifyAllLibSltState(), and that
    // must not reach the single boxes. With toggled, unticking one library would untick the
    // select-all box, which would then untick all the others.
    connect(m_checkBoxLib, &QCheckBox::clicked, this, &ClientAdd::doLibCheckBox);
    connect(m_checkBoxAlbum, &QCheckBox::clicked, this, &ClientAdd::doAlbumnCheckBom);
    // toggled works here because doAll3dShowClicked() ignores the off state, so
    // check3dShowAllClicked() can clear this box without changing the showrooms that are still
    // ticked.
    connect(m_checkBox3dShow, &QCheckBox::toggled, this, &ClientAdd::doAll3dShowClicked);
    connect(m_btnAssignPermission, &QPushButton::clicked, this, &ClientAdd::showPermissionDialg);
    // a dealer saved meanwhile comes with its account in the reloaded list
    connect(PublicFunc::getInstance(), &PublicFunc::sLoadAllClientOk, this, &ClientAdd::updatePermissionButton);

    // Comes after the last formRow(), as a caption made later would keep its first width of 50.
    alignCaptions(this);
    updatePermissionButton();
    loadAllUser();
    m_doorRow->hide();
    if (!edition->flag(EditionConfig::Prevala)) {
        m_showTitle->hide();
        m_showWidget->hide();
    }
}

ClientAdd::~ClientAdd()
{
    // A deleted box leaves its parent, so the parent does not delete it again afterwards. Boxes
    // replaced earlier by setAlbums() or set3dShows() are no longer in these lists.
    for (QList<QCheckBox *> *boxes : {&m_libraryBoxes, &m_albumBoxes, &m_showBoxes}) {
        qDeleteAll(*boxes);
        boxes->clear();
    }
}

void ClientAdd::loadAllUser()
{
    // The request is made once for each form object and does not hold up the constructor. Until
    // the answer is in, telePhoneChange() has no numbers from the server to compare with.
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
                                   ->getData(QStringLiteral("&cmd=load_all_user"), false, false);
    Fendal::VReply::onFinished(reply, this, &ClientAdd::loadAllUserDone);
}

void ClientAdd::loadAllUserDone(QNetworkReply *reply)
{
    bool ok = false;
    const QVariant value = parse(QString::fromUtf8(reply->readAll()), ok);
    if (!ok)
        return;
    // Cleared only after the answer could be parsed, so an unreadable answer leaves the numbers
    // known so far in place.
    m_accountPhones.clear();
    for (const QVariant &user : value.toList())
        m_accountPhones.append(user.toMap().value(QStringLiteral("telephone")).toString());
}

// Warns about an account number that is already taken and turns the save button off. A dealer
// being edited may keep its own number: if it has 100, then 100 passes although it is in the list,
// while 200 of another dealer is refused. The argument is not used; the field itself is read.
void ClientAdd::telePhoneChange(const QString &)
{
    const QString text = m_letTelephone->text();
    if ((text == m_dealerPhone && !m_clientId.isEmpty()) || !m_accountPhones.contains(text)) {
        m_lblPhone->hide();
        m_lblPhone->clear();
        // a save on its way keeps the button off until its answer
        if (!SendGuard::isSending(m_btnSave))
            m_btnSave->setEnabled(true);
        return;
    }
    m_lblPhone->setText(tr("账户已存在!"));
    m_lblPhone->show();
    m_btnSave->setEnabled(false);
}

void ClientAdd::showPassWord(bool on)
{
    // Keeps the box in step when this is called from code. setChecked() does not emit clicked, so
    // the slot is not entered again.
    m_cbShowPass->setChecked(on);
    m_letPassword->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password);
    showPricePassword();
}

void ClientAdd::showPricePassword()
{
    // Tells "not asked yet" from "asked, and there is none". Without the flag a form that has read
    // nothing would claim that the dealer has set no password.
    if (!m_pricePasswordRead)
        return;
    // the dealer's cost-price password is shown only on request, like the login password
    if (m_pricePassword.isEmpty())
        m_lbPricePsd->setText(tr(" 经销商还未设置成本价密码"));
    else if (m_cbShowPass->isChecked())
        m_lbPricePsd->setText(tr(" 成本价密码为:") + m_pricePassword);
    else
        m_lbPricePsd->setText(tr(" 经销商已设置成本价密码"));
}

// --- check lists --------------------------------------------------------

QCheckBox *ClientAdd::addBox(QList<QCheckBox *> &boxes, QGridLayout *grid, const QString &caption)
{
    // The grid was installed on its holder in gridRow(), so parentWidget() is that holder and
    // becomes the owner of the box.
    auto *box = new QCheckBox(caption, grid->parentWidget());
    box->setFixedHeight(30);
    // Taken before the box is appended, so it is the position of the new box. Five boxes fill a
    // row from left to right: index 4 ends row 0, and index 7 lands in row 1, column 2.
    const int index = boxes.size();
    grid->addWidget(box, index / 5, index % 5);
    boxes.append(box);
    return box;
}

void ClientAdd::doLibCheckBox()
{
    // Each setChecked() runs modifyAllLibSltState(), yet the select-all box read here holds still.
    // Going on, it is already ticked and no box reports the off state; going off, the box just
    // unticked keeps the "all ticked" test from passing.
    for (QCheckBox *box : qAsConst(m_libraryBoxes))
        box->setChecked(m_checkBoxLib->isChecked());
}

void ClientAdd::doAlbumnCheckBom()
{
    for (QCheckBox *box : qAsConst(m_albumBoxes))
        box->setChecked(m_checkBoxAlbum->isChecked());
}

void ClientAdd::doAll3dShowClicked(bool on)
{
    // Only ticking is passed on to the showrooms; unticking the select-all box leaves them as they
    // are, unlike the libraries and albums.
    if (!on)
        return;
    for (QCheckBox *box : qAsConst(m_showBoxes))
        box->setChecked(true);
}

void ClientAdd::modifyAllLibSltState(int state)
{
    // Keeps the select-all box equal to "all are ticked". With two of three ticked, ticking the
    // third sets it; unticking any one of them arrives here with state 0 and clears it again.
    if (std::all_of(m_libraryBoxes.cbegin(), m_libraryBoxes.cend(), [](QCheckBox *b) { return b->isChecked(); }))
        m_checkBoxLib->setChecked(true);
    if (state == 0 && m_checkBoxLib->isChecked())
        m_checkBoxLib->setChecked(false);
}

void ClientAdd::modifyAllAbmSltState(int state)
{
    // Works like modifyAllLibSltState(), on the albums.
    if (std::all_of(m_albumBoxes.cbegin(), m_albumBoxes.cend(), [](QCheckBox *b) { return b->isChecked(); }))
        m_checkBoxAlbum->setChecked(true);
    if (state == 0 && m_checkBoxAlbum->isChecked())
        m_checkBoxAlbum->setChecked(false);
}

void ClientAdd::check3dShowAllClicked(bool on)
{
    // Unticking one showroom clears the select-all box, but ticking the last one by hand does not
    // set it.
    if (!on)
        m_checkBox3dShow->setChecked(false);
}

QString ClientAdd::tickedLibraries() const
{
    // Libraries are known by their names in the dealer record and in the grade table alike, so the
    // caption is what is sent and compared.
    return ticked(m_libraryBoxes, false);
}

QString ClientAdd::tickedAlbums() const
{
    QStringList ids;
    for (QCheckBox *box : m_albumBoxes) {
        // The id comes from the property set in setAlbums(), because a caption would not tell two
        // albums of the same name apart.
        if (box->isChecked())
            ids << box->property(kAlbumId).toString();
    }
    return AlbumGrant::text(ids);
}

void ClientAdd::tickAlbums(const QString &granted)
{
    // m_albumNames and the boxes are filled together in setAlbums(); that must have run before, or
    // there is no box to tick. Albums that are not granted are unticked, so nothing remains of the
    // dealer shown before.
    const QStringList ids = AlbumGrant::ids(granted, m_albumNames);
    for (QCheckBox *box : qAsConst(m_albumBoxes))
        box->setChecked(ids.contains(box->property(kAlbumId).toString()));
}

QString ClientAdd::tickedShowIds() const
{
    return ticked(m_showBoxes, true);
}

// --- grades, area, permissions -------------------------------------------

void ClientAdd::fillGrades()
{
    m_cbGrade->clear();
    // The map runs in the string order of its keys, so a grade with id "10" comes before one with
    // id "2". The key is kept as item data, which is where the grade id is read from later.
    const QVariantMap grades = PublicFunc::getInstance()->allGrades();
    for (auto it = grades.cbegin(); it != grades.cend(); ++it)
        m_cbGrade->addItem(it.value().toMap().value(QStringLiteral("name")).toString(), it.key());
    // The combo box is not editable, so this moves the choice only if a grade has an empty name.
    // Otherwise the first grade stays current, and a new dealer starts with it.
    m_cbGrade->setCurrentText(QString());
}

void ClientAdd::doReloadGrade()
{
    // Directly connected listeners finish before fillGrades() reads the shared grades, so whatever
    // they refresh at once is already in the new list.
    emit sReloadGrade();
    fillGrades();
}

void ClientAdd::doSelectGrade(int index)
{
    // An existing dealer keeps its own libraries and albums. Only a dealer without a positive id,
    // such as "-1", takes over those last stored with the grade.
    if (m_clientId.toInt() > 0)
        return;
    const QString gradeId = m_cbGrade->itemData(index).toString();
    QStringList libs;
    QString albums;
    QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
    query.prepare(QStringLiteral("select id, library, album from client_grade_info where grade_id = ?"));
    query.addBindValue(gradeId);
    if (query.exec()) {
        // saveDone() adds a row for each save with a grade, so there can be several; the values of
        // the last row read are kept. Without a row the library list stays empty and the libraries
        // are unticked.
        while (query.next()) {
            libs = query.value(1).toString().split(QLatin1Char(','));
            albums = query.value(2).toString();
        }
    }
    for (QCheckBox *box : qAsConst(m_libraryBoxes))
        box->setChecked(libs.contains(box->text()));
    tickAlbums(albums);
}

void ClientAdd::doAddGrade()
{
    // Made at the first use and then kept, so the connection is made just once. The dialog belongs
    // to the parent of this form, not to the form, and its grades are loaded anew at each opening.
    if (!m_gradeDialog) {
        m_gradeDialog = new ClientGradeDlg(parentWidget());
        connect(m_gradeDialog, &ClientGradeDlg::sReload, this, &ClientAdd::doReloadGrade);
    }
    m_gradeDialog->loadGrades();
    m_gradeDialog->show();
}

void ClientAdd::setClientArea(const QString &id)
{
    // An unknown id gives index -1, which clears the choice; currentData() is then invalid and
    // doSave() sends an empty area id.
    m_cbArea->setCurrentIndex(m_cbArea->findData(id, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Asks the record the form was filled from first, and the shared dealer list only if that has no
// uid and the id is positive. An empty result means that no account is known; it keeps the
// permission button off and makes showPermissionDialg() return.
QString ClientAdd::dealerUid() const
{
    const QString own = m_clientMap.value(QStringLiteral("uid")).toString();
    if (!own.isEmpty() || m_clientId.toInt() <= 0)
        return own;
    // a dealer added in this run has it only in the reloaded list
    const QVariantList dealers = PublicFunc::allClients().value(QStringLiteral("clients")).toList();
    for (const QVariant &entry : dealers) {
        const QVariantMap dealer = entry.toMap();
        if (dealer.value(QStringLiteral("id")).toString() == m_clientId)
            return dealer.value(QStringLiteral("uid")).toString();
    }
    return QString();
}

void ClientAdd::updatePermissionButton()
{
    // folders go to an account: a dealer not saved yet has none to take them
    m_btnAssignPermission->setEnabled(!dealerUid().isEmpty());
}

void ClientAdd::showPermissionDialg()
{
    const QString uid = dealerUid();
    if (uid.isEmpty())
        return;
    VXCloudPermissionDlg dialog(uid, window());
    dialog.loadRootDirs();
    dialog.exec();
}

// --- door picture ---------------------------------------------------------

void ClientAdd::doAddDoorPic()
{
    const QString path = FileChooser::openFile(this, tr("选择图片"), StartFolder::Pictures,
                                                      FileFilter::of(tr("格式"), {QStringLiteral("*.jpg"), QStringLiteral("*.png")}));
    // An empty path means that the user cancelled; the picture chosen before then stays in place.
    if (path.isEmpty() || !PublicFunc::getInstance()->checkPictureLoadable(path))
        return;
    QPixmap pixmap(path);
    pixmap = pixmap.scaledToWidth(pixmap.width() / 2, Qt::SmoothTransformation);
    PublicFunc::composePixmap(pixmap, 2, m_labDoorPic->width(), m_labDoorPic->height());
    m_labDoorPic->setPixmap(pixmap);
    // Only the path is noted here. doSave() finds that it differs from m_doorPicture and arranges
    // the upload, so a picture chosen in a form that is then cancelled is not sent.
    m_newDoorPicture = path;
    m_btnAddDoorPic->setText(tr("修改"));
}

// Puts the picture into the local cache in two sizes, then queues its upload under a new object
// name. The name, the cache files and the save_door_top_url command all carry the same object, so
// they belong together. The id must be a real one, which is why a new dealer's picture waits for
// saveDone().
QString ClientAdd::uploadDoorPicture(const QString &clientId, const QString &picture)
{
    // Read from the chosen file itself, before any scaled copy exists, so the 300 pixel version is
    // made from the full picture.
    const QImage image(picture);
    const QString object = PublicFunc::uniquePictureName(clientId, picture, QStringLiteral("client"));
    const QString notify = Fendal::VNetwork::getInstance(QStringLiteral("client"))->getServerUrl()
                           + Fendal::VCommand(QStringLiteral("save_door_top_url"))
                                     .add(QStringLiteral("id"), clientId)
                                     .add(QStringLiteral("table"), QStringLiteral("client_info"))
                                     .add(QStringLiteral("url"), object)
                                     .toString();
    const QString cacheFile = PhotoManager::cachePathForUrl(object);
    const QString sizedFile =
            PhotoManager::cachePathForSizedUrl(object, PublicFunc::getInstance()->pictureSizeSuffix(object));
    // QFile::copy() does not overwrite an existing file, so an older cache file has to go first.
    QFile::remove(cacheFile);
    QString scaledCopy = picture;
    PublicFunc::saveScaledImage(scaledCopy);
    QFile::copy(scaledCopy, cacheFile);
    // A file that cannot be read as an image gets no 300 pixel version, but its upload is still
    // queued below.
    if (!image.isNull()) {
        // QImage::save() picks the format by the file suffix, and the cache name need not end in
        // one. So the image is written under a name with the suffix, for example "a.jpg", copied
        // to "a", and the helper file is removed.
        const QString scaled = sizedFile + QLatin1Char('.') + QFileInfo(scaledCopy).suffix();
        if (image.scaledToHeight(300, Qt::SmoothTransformation).save(scaled)) {
            QFile::remove(sizedFile);
            QFile::copy(scaled, sizedFile);
            QFile::remove(scaled);
        }
    }
    UploadThread *uploads = UploadThread::getInstance();
    uploads->addTask(notify, scaledCopy, QStringLiteral("client"), clientId, object, false, 0);
    uploads->startUpload();
    // The path that was queued. The callers keep it in m_doorPicture, so that a later change can
    // hand the same path to cancelTask().
    return scaledCopy;
}

// --- filling the form -------------------------------------------------------

void ClientAdd::setLibraries(const QMap<QString, QString> &libraries)
{
    for (auto it = libraries.cbegin(); it != libraries.cend(); ++it) {
        const QString &name = it.value();
        // Libraries with an empty name and these two get no box, so they cannot be ticked and do
        // not appear in tickedLibraries().
        if (name.isEmpty() || name == tr("拍照产品") || name == tr("窗户设计"))
            continue;
        QCheckBox *box = addBox(m_libraryBoxes, m_layoutLib, name);
        connect(box, &QCheckBox::stateChanged, this, &ClientAdd::modifyAllLibSltState);
    }
    // New boxes start unticked, so this normally clears the select-all box; with no boxes at all,
    // all_of() is true and it is ticked.
    m_checkBoxLib->setChecked(
            std::all_of(m_libraryBoxes.cbegin(), m_libraryBoxes.cend(), [](QCheckBox *b) { return b->isChecked(); }));
}

void ClientAdd::setAlbums(const QMap<QString, QString> &albums)
{
    for (QCheckBox *box : qAsConst(m_albumBoxes)) {
        // deleteLater() leaves the old boxes alive until the event loop runs again. They are taken
        // out of the grid and hidden at once, or they would still show in the places of the new
        // ones.
        m_layoutAlbum->removeWidget(box);
        box->hide();
        box->deleteLater();
    }
    // Emptied before the new boxes are added: addBox() takes the grid position from the length of
    // the list, and the old boxes must not be counted or read again.
    m_albumBoxes.clear();
    m_albumNames = albums;
    for (auto it = albums.cbegin(); it != albums.cend(); ++it) {
        QCheckBox *box = addBox(m_albumBoxes, m_layoutAlbum, it.value());
        box->setProperty(kAlbumId, it.key());
        connect(box, &QCheckBox::stateChanged, this, &ClientAdd::modifyAllAbmSltState);
    }
    // The new boxes are all unticked, so "all are ticked" holds only when there are none.
    m_checkBoxAlbum->setChecked(m_albumBoxes.isEmpty());
}

void ClientAdd::set3dShows(const QMap<QString, QString> &shows)
{
    m_showNames = shows;
    for (QCheckBox *box : qAsConst(m_showBoxes)) {
        m_layout3D->removeWidget(box);
        box->hide();
        box->deleteLater();
    }
    m_showBoxes.clear();
    for (auto it = shows.cbegin(); it != shows.cend(); ++it) {
        QCheckBox *box = addBox(m_showBoxes, m_layout3D, it.value());
        // The object name carries the showroom id, which tickedShowIds() reads back for the save.
        box->setObjectName(it.key());
        connect(box, &QCheckBox::toggled, this, &ClientAdd::check3dShowAllClicked);
    }
    // The ticks are those of the dealer in m_clientId at this moment, so prepareAdd() or
    // setClient() has to come first.
    load3dShows();
}

void ClientAdd::load3dShows()
{
    // A new dealer has no showrooms yet, and a wait for the server's empty
    // answer before the form shows dropped what was typed meanwhile: the
    // keys had no field to go to.
    if (m_clientId == QLatin1String("-1")) {
        for (QCheckBox *box : qAsConst(m_showBoxes))
            box->setChecked(false);
        return;
    }
    // The answer comes back as the return value, so the form waits for it here. It is a list of
    // ids separated by commas.
    const QString reply = Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
                                  ->runCmd(Fendal::VCommand(QStringLiteral("get_client3d_show"))
                                                   .add(QStringLiteral("id"), m_clientId),
                                           false);
    QStringList names;
    // Ids are turned into names through m_showNames. An empty answer still splits into one empty
    // id, whose name is empty too, so it ticks no box that has a caption.
    for (const QString &id : reply.split(QLatin1Char(',')))
        names << m_showNames.value(id);
    for (QCheckBox *box : qAsConst(m_showBoxes))
        box->setChecked(names.contains(box->text()));
}

void ClientAdd::setContacts(const QVariantMap &contacts)
{
    // The map key is kept as the item data: setClientArea() searches for it and doSave() sends it
    // as the area id. Areas added after setClient() come too late to be chosen by it.
    for (auto it = contacts.cbegin(); it != contacts.cend(); ++it)
        m_cbArea->addItem(it.value().toMap().value(QStringLiteral("area")).toString(), it.key());
}

void ClientAdd::hideContacts()
{
    m_areaRow->hide();
}

void ClientAdd::setBrand(const QString &brand)
{
    // A brand that is not in the list leaves the current choice as it is.
    const int index = m_cbBrand->findText(brand, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        m_cbBrand->setCurrentIndex(index);
}

QStringList ClientAdd::brandList() const
{
    // With "A,B" in the setting the list is A, B and the entry for no brand. An empty setting
    // splits into one empty text, so the list then starts with a blank entry.
    QStringList brands = Fendal::VSetting().value(QStringLiteral("brand")).toString().split(QLatin1Char(','));
    brands << tr(kNoBrand);
    return brands;
}

// A spontaneous event comes from the window system, for instance when a minimised window is
// restored; the keys then stay with the field the user was in.
void ClientAdd::showEvent(QShowEvent *event)
{
    // opened again after the window changed its size: its middle again
    centreInItsWindow();
    ModalDialog::showEvent(event);
    // each opening starts in 客户, whatever held the keys when it was left
    if (!event->spontaneous())
        m_letName->setFocus(Qt::OtherFocusReason);
}

void ClientAdd::keyPressEvent(QKeyEvent *event)
{
    // Return in a field gives 确认, as a press on it would (its guard keeps
    // a second one out while the first is sent)
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the number pad carries the keypad modifier, so that one is allowed. With Shift,
    // Ctrl or Alt held, the key goes on to ModalDialog.
    if (enter && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // The key is used up even while the button is off, so ModalDialog does not get to act on
        // it.
        if (m_btnSave->isEnabled() && m_btnSave->isVisible())
            doSave();
        return;
    }
    ModalDialog::keyPressEvent(event);
}

bool ClientAdd::eventFilter(QObject *watched, QEvent *event)
{
    // Needed only while the form is visible; after a resize behind a hidden form, showEvent()
    // centres it at the next opening. The event itself is passed on, not swallowed.
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        centreInItsWindow();
    return ModalDialog::eventFilter(watched, event);
}

void ClientAdd::prepareAdd()
{
    m_title->setTitle(tr("添加经销商"));
    m_btnAddDoorPic->setText(tr("新增"));
    // a new dealer has no cost-price password yet: its caption goes with it
    m_lbPricePsd->hide();
    m_pricePsdCaption->hide();
    m_labDoorPic->clear();
    m_pricePassword.clear();
    // Stops showPricePassword() from writing to the label, since nothing has been asked for a new
    // dealer.
    m_pricePasswordRead = false;
    // A save still on its way was sent under the old serial. Its answer therefore neither puts its
    // id into this blank form nor closes it.
    ++m_formSerial;
    // nothing of the dealer edited last goes into a new one
    m_clientMap.clear();
    m_dealerGradeId.clear();
    m_passwordStored = false;
    // The mark of a dealer that is not saved yet. load3dShows() compares this exact text, while
    // the other checks only ask whether the number is above 0.
    m_clientId = QStringLiteral("-1");
    m_letName->clear();
    m_letTelephone->clear();
    m_letPassword->clear();
    m_cityChoose->reset();
    m_cityChoose->setCity(QString());
    m_cityChoose->setDetailText(QString());
    m_letContactPhone->clear();
    m_letAddress->clear();
    m_lblPhone->hide();
    m_priceRatio->setText(QStringLiteral("1.5"));
    m_cbShowPass->setChecked(false);
    m_letPassword->setEchoMode(QLineEdit::Password);
    m_cbBrand->clear();
    m_cbBrand->addItems(brandList());
    m_cbBrand->setCurrentText(QString());
    // Rebuilding the grades can run doSelectGrade(), which ticks the boxes by the stored values of
    // a grade. The loops below tick everything, so they have to come after this call.
    fillGrades();
    // Setting the select-all box from code emits no clicked and so does not reach the single
    // boxes; they are ticked one by one below.
    m_checkBoxLib->setChecked(true);
    for (QCheckBox *box : qAsConst(m_libraryBoxes))
        box->setChecked(true);
    m_checkBoxAlbum->setChecked(true);
    for (QCheckBox *box : qAsConst(m_albumBoxes))
        box->setChecked(true);
    // Reads m_clientMap and m_clientId, so it has to follow their reset; with no uid and the id
    // "-1" it turns the button off.
    updatePermissionButton();
}

void ClientAdd::setClient(const QVariantMap &client)
{
    // The number of the dealer shown before may have turned the button off. While a save is on its
    // way it stays off, or the same press could be made twice.
    if (!SendGuard::isSending(m_btnSave))
        m_btnSave->setEnabled(true);
    ++m_formSerial;
    m_title->setTitle(tr("修改经销商"));
    m_labDoorPic->clear();
    m_lbPricePsd->show();
    m_pricePsdCaption->show();
    m_lblPhone->hide();
    m_lblPhone->clear();

    m_clientMap = client;
    // Stands if the price service lists no coefficient for this dealer.
    m_priceRatio->setText(QStringLiteral("0"));
    // Set before the lists are filled: with a positive id doSelectGrade() returns at once, so
    // fillGrades() below cannot replace the ticks taken from the dealer's record.
    m_clientId = client.value(QStringLiteral("id")).toString();
    updatePermissionButton();
    auto text = [&client](const char *key) { return client.value(QLatin1String(key)).toString(); };
    const QStringList libs = text("libs").split(QLatin1Char(','));

    m_pricePassword = Fendal::VNetwork::getInstance(QStringLiteral("price"))
                              ->runCmd(Fendal::VCommand(QStringLiteral("load_price_password"))
                                               .add(QStringLiteral("cid"), m_clientId),
                                       false);
    m_pricePasswordRead = true;
    showPricePassword();

    // The answer holds the coefficients of many dealers; the loop takes the first entry with this
    // id and stops there.
    const QString coefficients =
            Fendal::VNetwork::getInstance(QStringLiteral("price"))->runCmd(QStringLiteral("&cmd=client_coefficient"), false);
    bool ok = false;
    for (const QVariant &entry : parse(coefficients, ok).toList()) {
        const QVariantMap element = entry.toMap();
        if (element.value(QStringLiteral("client_id")).toString() == m_clientId) {
            m_priceRatio->setText(element.value(QStringLiteral("coefficient")).toString());
            break;
        }
    }

    // Has to be known before the number goes into its field further down. That setText() runs
    // telePhoneChange(), which would otherwise take the dealer's own number for one in use by
    // somebody else.
    m_dealerPhone = text("phone");
    for (QCheckBox *box : qAsConst(m_libraryBoxes))
        box->setChecked(libs.contains(box->text()));
    tickAlbums(text("albums"));

    m_letName->setText(text("name"));
    m_cityChoose->setCity(text("city"));
    m_cityChoose->setDetailText(text("city_remark"));
    m_letContactPhone->setText(text("contact_phone"));
    m_letAddress->setText(text("address"));
    m_letNote->setText(text("note"));
    m_letTelephone->setText(m_dealerPhone);
    m_letPassword->setText(text("password"));
    // Records whether the dealer data came with a password. If it did not, doSave() accepts an
    // empty field and leaves the password out of the command.
    m_passwordStored = !text("password").isEmpty();
    setClientArea(text("area_id"));

    const QStringList brands = brandList();
    QString brand = text("brand");
    // A brand that is no longer in the setting is shown as "no brand", and a save then sends that
    // text.
    if (!brands.contains(brand))
        brand = tr(kNoBrand);
    m_cbBrand->clear();
    m_cbBrand->addItems(brands);
    m_cbBrand->setCurrentText(brand);

    fillGrades();
    // The record holds the grade by name, while saving needs the id. If the name is not found,
    // m_dealerGradeId is empty, and an edit with the grade row hidden sends no grade.
    const int grade = m_cbGrade->findText(text("grade"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (grade >= 0)
        m_cbGrade->setCurrentIndex(grade);
    m_dealerGradeId = grade >= 0 ? m_cbGrade->itemData(grade).toString() : QString();

    const QString doorUrl = text("door_url");
    if (doorUrl.isEmpty()) {
        m_btnAddDoorPic->setText(tr("新增"));
        return;
    }
    // Both paths are equal now, which means "unchanged" to doSave(); choosing a picture in
    // doAddDoorPic() makes them differ.
    m_doorPicture = m_newDoorPicture = doorUrl;
    m_btnAddDoorPic->setText(tr("修改"));
    const QString local = PhotoManager::cachePathForUrl(doorUrl);
    // Downloaded only if the cache has no readable image. A stored value of just two quote marks
    // is not a picture path and is not asked for.
    if (QImage(local).isNull() && doorUrl != QLatin1String("''")) {
        HttpFile download;
        download.downloadToFile(
                Fendal::VNetwork::getInstance(QStringLiteral("client"))->getServerRootPath() + QLatin1Char('/') + doorUrl,
                local, QString());
    }
    QPixmap pixmap(local);
    // After a failed download the pixmap is null, and the label stays empty as cleared above.
    if (!pixmap.isNull()) {
        PublicFunc::composePixmap(pixmap, 2, m_labDoorPic->width(), m_labDoorPic->height());
        m_labDoorPic->setPixmap(pixmap);
    }
}

// --- saving ---------------------------------------------------------------

void ClientAdd::refused(const QString &what, const QString &answer)
{
    // the form stays open with what was typed, to be saved again
    WarnDlg dialog(window());
    dialog.setText(what + answer);
    dialog.exec();
}

void ClientAdd::message(const QString &text)
{
    WarnDlg dialog(window());
    dialog.setTitle(tr("提示"));
    dialog.hideCancelButton();
    dialog.setText(text);
    dialog.exec();
}

VXClient ClientAdd::clientFromForm() const
{
    // Starts from the dealer's record, so values without a field on the form survive the edit; for
    // a new dealer the record is empty.
    VXClient client(m_clientMap);
    client.m_id = m_clientId;
    client.m_name = m_letName->text();
    client.m_phone = m_letTelephone->text();
    client.m_password = m_letPassword->text();
    client.m_city = m_cityChoose->city();
    client.m_cityRemark = m_cityChoose->addressText();
    client.m_brand = m_cbBrand->currentText();
    client.m_address = m_letAddress->text();
    client.m_contactPhone = m_letContactPhone->text();
    client.m_areaId = m_cbArea->currentData().toString();
    client.m_libs = tickedLibraries().split(QLatin1Char(','));
    client.m_albums = tickedAlbums().split(QLatin1Char(','));
    return client;
}

QString ClientAdd::sendShows(const QString &clientId, const QString &showIds)
{
    // An empty list is sent as well, so that unticking the last showroom also reaches the server.
    // The answer is "yes" on success; saveDone() checks it.
    return Fendal::VNetwork::getInstance(QStringLiteral("app-dolmu"))
            ->runCmd(Fendal::VCommand(QStringLiteral("set_client3d_show"))
                             .add(QStringLiteral("id"), clientId)
                             .add(QStringLiteral("3dShows"), showIds),
                     false);
}

// Checks the account and the password, copies the form and sends add_new_client without waiting.
// The rest of the save happens in saveDone(), except that an existing dealer's changed picture is
// queued right here, since its id is already known.
void ClientAdd::doSave()
{
    if (m_letTelephone->text().trimmed().isEmpty()) {
        message(tr("请输入正确的账号！"));
        return;
    }
    // a dealer whose record came without its password keeps the one it
    // has unless a new one is typed; a new dealer needs one
    const bool keepPassword = modifying == 1 && m_clientId.toInt() > 0 && !m_passwordStored && m_letPassword->text().isEmpty();
    // keepPassword needs a field that is truly empty: two typed spaces are not, so they are
    // refused here even for a dealer whose password was not delivered.
    if (m_letPassword->text().trimmed().isEmpty() && !keepPassword) {
        message(tr("用户密码不能为空！"));
        return;
    }
    // Comes after the checks, so a form refused above leaves the button usable. False means that
    // an earlier press is still being sent.
    if (!SendGuard::begin(m_btnSave))
        return;

    // Everything saveDone() needs is copied now, because the fields may belong to another dealer
    // when the answer arrives.
    SentSave sent;
    sent.form = m_formSerial;
    sent.isNew = m_clientId.toInt() <= 0;
    sent.modifying = modifying == 1;
    sent.row = row;
    sent.client = clientFromForm();
    sent.phone = m_letTelephone->text();
    sent.coefficient = m_priceRatio->text();
    if (sent.coefficient.isEmpty())
        sent.coefficient = Fendal::VSetting().value(QStringLiteral("coe")).toString();
    if (sent.coefficient.isEmpty())
        sent.coefficient = QStringLiteral("1.5");
    // with the grade row hidden an edit keeps the grade the dealer has (none
    // when it has none): never one the user was not shown; a new dealer
    // starts in the first grade
    sent.gradeId = m_gradeRow->isHidden() && sent.modifying ? m_dealerGradeId : m_cbGrade->currentData().toString();
    sent.libs = tickedLibraries();
    sent.albums = tickedAlbums();
    sent.showIds = tickedShowIds();
    // Only noted for a new dealer; saveDone() uploads it once the server has given an id.
    if (sent.isNew && m_doorPicture != m_newDoorPicture)
        sent.doorPicture = m_newDoorPicture;

    Fendal::VCommand save(QStringLiteral("add_new_client"));
    save.add(QStringLiteral("id"), m_clientId)
            .add(QStringLiteral("name"), m_letName->text())
            .add(QStringLiteral("phone"), sent.phone);
    // Left out altogether, not sent as an empty text, when the dealer is to keep its password.
    if (!keepPassword)
        save.add(QStringLiteral("password"), m_letPassword->text());
    const QString command = save.add(QStringLiteral("city"), m_cityChoose->city())
                                    .add(QStringLiteral("city_remark"), m_cityChoose->addressText())
                                    .add(QStringLiteral("f_id"), Fendal::VSetting().value(QStringLiteral("id")).toString())
                                    .add(QStringLiteral("brand"), m_cbBrand->currentText())
                                    .add(QStringLiteral("address"), m_letAddress->text())
                                    .add(QStringLiteral("contact_phone"), m_letContactPhone->text())
                                    .add(QStringLiteral("libs"), sent.libs)
                                    .add(QStringLiteral("albums"), sent.albums)
                                    .add(QStringLiteral("area_id"), m_cbArea->currentData().toString());
    QNetworkReply *reply = Fendal::VNetwork::getInstance(QStringLiteral("friend-dolmu"))->getData(command, false, false);
    // the button stays off until the answer: a server that never answers
    // must not keep it off for good
    Fendal::VNetwork::limitWait(reply);
    m_wait.startFor(reply);
    // `sent` is captured by value, since the local variable is gone long before the reply ends.
    Fendal::VReply::onFinished(reply, this, [this, sent](QNetworkReply *answer) { saveDone(answer, sent); });
    SendGuard::endWith(m_btnSave, reply);

    // a new dealer has no id before the reply: its picture waits for it
    if (sent.isNew)
        return;
    // Reached only for an existing dealer, and does not wait for the answer to the save. The task
    // of the picture before is cancelled first, so that it does not compete with the new one.
    if (m_doorPicture != m_newDoorPicture) {
        if (!m_doorPicture.isEmpty())
            UploadThread::getInstance()->cancelTask(m_doorPicture);
        m_newDoorPicture = uploadDoorPicture(m_clientId, m_newDoorPicture);
        m_doorPicture = m_newDoorPicture;
        emit sReload();
    }
}

void ClientAdd::saveDone(QNetworkReply *reply, const SentSave &sent)
{
    if (!m_accountPhones.contains(sent.phone))
        m_accountPhones.append(sent.phone);
    const QString text = QString::fromUtf8(reply->readAll());
    // Success is the dealer's id as a number, for example "57". An answer that is no number
    // converts to 0 and is refused like any other value below 1.
    if (text.toInt() < 1) {
        refused(tr("保存出错："), ReplyFailure::reason(text));
        return;
    }
    const QString id = text;
    // only the filling that was saved takes the id and closes; a form
    // prepared for another dealer meanwhile stays as it is. The dealer exists
    // from here on: a save pressed again after a refusal below changes it
    // under this id rather than adding it twice.
    const bool sameForm = sent.form == m_formSerial;
    if (sameForm)
        m_clientId = id;
    // From here on each part is sent by itself and has to be answered with "yes". A refusal ends
    // the save at that point: the later parts are not sent, the shared list is not reloaded and
    // the form stays open.
    const QString coefficientAnswer = Fendal::VNetwork::getInstance(QStringLiteral("price"))
            ->runCmd(Fendal::VCommand(QStringLiteral("do_client_coefficient"))
                             .add(QStringLiteral("coefficient"), sent.coefficient)
                             .add(QStringLiteral("cid"), id),
                     false);
    if (coefficientAnswer != QLatin1String("yes")) {
        refused(tr("保存报价系数出错："), ReplyFailure::reason(coefficientAnswer));
        return;
    }
    // the showrooms go with a dealer the service has taken, never beside a
    // save that failed; refused, they are told like the other parts
    const QString showsAnswer = sendShows(id, sent.showIds);
    if (showsAnswer != QLatin1String("yes")) {
        refused(tr("保存3D展厅出错："), ReplyFailure::reason(showsAnswer));
        return;
    }
    if (sent.isNew) {
        if (!sent.doorPicture.isEmpty()) {
            const QString uploaded = uploadDoorPicture(id, sent.doorPicture);
            // A form filled again in the meantime keeps its own picture paths; the upload goes to
            // the saved dealer in either case.
            if (sameForm)
                m_doorPicture = m_newDoorPicture = uploaded;
            emit sReload();
        }
    }
    if (!sent.gradeId.isEmpty()) {
        const QString gradeAnswer = Fendal::VNetwork::getInstance(QStringLiteral("client"))
                ->runCmd(Fendal::VCommand(QStringLiteral("update_client_grade"))
                                 .add(QStringLiteral("client_id"), id)
                                 .add(QStringLiteral("grade_id"), sent.gradeId),
                         false);
        if (gradeAnswer != QLatin1String("yes")) {
            refused(tr("保存等级出错："), ReplyFailure::reason(gradeAnswer));
            return;
        }
    }

    // other screens listen to the shared lists too: only this form's own
    // connection is replaced
    PublicFunc *lists = PublicFunc::getInstance();
    // Taken off before the reload and put back after it. Removing it first, together with
    // UniqueConnection, keeps it a single connection however many dealers are saved, so one
    // reloaded list gives one sReload().
    disconnect(lists, &PublicFunc::sLoadAllClientOk, this, &ClientAdd::sReload);
    lists->loadAllClient();
    connect(lists, &PublicFunc::sLoadAllClientOk, this, &ClientAdd::sReload, Qt::UniqueConnection);
    if (sameForm)
        close();

    if (!sent.gradeId.isEmpty()) {
        // Remembers the libraries and albums of this save under the grade, in the local database.
        // doSelectGrade() reads them back to preset the boxes for a new dealer.
        QSqlQuery query = Fendal::VDataBase::getInstance()->getQuery();
        query.prepare(QStringLiteral("insert into client_grade_info values (NULL, ?, ?, ?)"));
        query.addBindValue(sent.gradeId);
        query.addBindValue(sent.libs);
        query.addBindValue(sent.albums);
        query.exec();
    }

    // The values as they stood at the press, with the id from the server, which for a new dealer
    // replaces "-1". Reading the form here could pick up another dealer's fields.
    VXClient client = sent.client;
    client.m_id = id;
    if (sent.modifying) {
        emit infoSaved(sent.row, client);
    } else {
        // Start values for a dealer just added, as the form has no fields for them; an edit keeps
        // those from its record.
        client.m_isStart = QStringLiteral("1");
        client.m_loginTimes = QStringLiteral("0");
        emit clientAdded(client.toMap());
    }
}
