/*
 * Puts together a dealer form in code: a dimmed backdrop, a centred panel with a title bar, one
 * section of inputs, two scrolled lists of check boxes, and confirm and cancel buttons. The
 * constructor builds every section and only then hides those the mode leaves out, so setters and
 * getters work on hidden sections too. Callers offer names through setLibraries and setAlbums
 * first, then call setDistributer, which merges the dealer's own names into the boxes present and
 * ticks them. A later setLibraries or setAlbums replaces boxes and ticks alike. After the dialog
 * closes, the choice is read back from the boxes' texts.
 */
#include "clientmodificationdlg.h"

#include "vxdistributer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const char *const lineEditStyle = "QLineEdit {\n\tborder: 2px solid #e1e1e1;\n\tborder-radius: 4px;\n}";
const char *const comboStyle =
        "QComboBox {\n\tbackground: transparent;\n\tborder: 2px solid #e1e1e1;\n\tborder-radius: 4px;\n}\n\n"
        "QComboBox::down-arrow {\n\timage: url(:/images/client/arrow_down_black.png);\n}";

// The rule is bound to one object name because a bare QWidget selector would pass the bottom
// border on to every child widget. The name must equal the section's objectName: "widget_info"
// gives "QWidget#widget_info {...}", and a mismatch would style nothing.
QString sectionStyle(const QString &name)
{
    return QStringLiteral("QWidget#%1 {\n\tbackground: transparent;\n\tborder: no border;\n\tborder-bottom: 2px solid "
                          "#e9e9e9;\n}")
            .arg(name);
}

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(QFont(QStringLiteral("微软雅黑")));
    return label;
}

QLineEdit *lineEdit(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumHeight(30);
    edit->setStyleSheet(QLatin1String(lineEditStyle));
    return edit;
}

QComboBox *comboBox(const QString &name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumHeight(30);
    box->setStyleSheet(QLatin1String(comboStyle));
    return box;
}

// Skipping empty parts turns an empty string into an empty list instead of a list with one empty
// name, and "a,,b" into a and b. Spaces are kept, so "a, b" yields " b" as its second name.
QStringList splitNames(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Joins the texts of the present boxes with further names, keeping the boxes' order and appending
// what is missing. Boxes A and B with the names B and C give A, B, C. The result holds copies of
// the texts, so it stays valid after the boxes are deleted.
QStringList offeredWith(const QList<QCheckBox *> &boxes, const QStringList &names)
{
    QStringList all;
    for (const QCheckBox *box : boxes)
        all << box->text();
    for (const QString &name : names) {
        // The test runs against the growing list, so a name repeated in the input is appended
        // once.
        if (!all.contains(name))
            all << name;
    }
    return all;
}

} // namespace

ClientModificationDlg::ClientModificationDlg(const QString &title, int mode, QWidget *parent)
    : FullWindowDialog(parent)
    , m_mode(mode)
{
    // The form has to exist before the mode is applied: applyMode dereferences the three section
    // pointers, which are null until buildForm sets them.
    buildForm(title);
    applyMode();
}

void ClientModificationDlg::buildForm(const QString &title)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("widget_background"));
    // An alpha of 150 out of 255 makes this a half-dark veil, and the selector by name keeps that
    // colour off the panel inside it.
    background->setStyleSheet(QStringLiteral("QWidget#widget_background {\n\tbackground-color: rgba(0, 0, 0, 150);\n}"));
    outer->addWidget(background);

    auto *centre = new QGridLayout(background);
    // Only the outer rows and columns stretch, so spare space is shared equally around cell (1, 1)
    // and the panel stays centred at its own size, never below 600 by 600.
    centre->setRowStretch(0, 1);
    centre->setRowStretch(2, 1);
    centre->setColumnStretch(0, 1);
    centre->setColumnStretch(2, 1);
    auto *panel = new QWidget(background);
    panel->setObjectName(QStringLiteral("widget_dlg"));
    panel->setMinimumSize(600, 600);
    centre->addWidget(panel, 1, 1);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setSpacing(0);
    panelLayout->setContentsMargins(0, 0, 0, 0);

    auto *titleBar = new QWidget(panel);
    titleBar->setObjectName(QStringLiteral("widget_title"));
    titleBar->setFixedHeight(50);
    // A plain child QWidget given this attribute paints its style sheet background reliably,
    // including the rounded corners.
    titleBar->setAttribute(Qt::WA_StyledBackground);
    titleBar->setStyleSheet(QStringLiteral("QWidget#widget_title {\n\tbackground-color: #ff4400;\n\tborder-top-left-radius: "
                                           "5px;\n\tborder-top-right-radius: 5px;\n}"));
    auto *titleLayout = new QHBoxLayout(titleBar);
    titleLayout->setContentsMargins(20, 0, 0, 0);
    auto *titleLabel = new QLabel(title, titleBar);
    titleLabel->setObjectName(QStringLiteral("label_title"));
    titleLabel->setFont(QFont(QStringLiteral("微软雅黑"), 11));
    titleLabel->setStyleSheet(QStringLiteral("color: white;"));
    titleLayout->addWidget(titleLabel);
    titleLayout->addStretch();
    auto *close = new QPushButton(titleBar);
    // This name is part of the wiring: connectSlotsByName pairs it with on_btn_close_clicked, so
    // renaming one without the other leaves the button dead.
    close->setObjectName(QStringLiteral("btn_close"));
    close->setMinimumSize(50, 50);
    close->setStyleSheet(QStringLiteral("QPushButton {\n\timage: url(:/images/close_white.png);\n\tborder: no border;\n\t"
                                        "border-top-right-radius: 5px;\n}\n\nQPushButton::hover {\n\tbackground: #ee3531;\n}"));
    // window chrome: the keys start in the form's first field, and Escape
    // does what × does
    close->setFocusPolicy(Qt::NoFocus);
    titleLayout->addWidget(close);
    panelLayout->addWidget(titleBar);

    auto *content = new QWidget(panel);
    content->setObjectName(QStringLiteral("widget_content"));
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("QWidget#widget_content {\n\tbackground-color: white;\n\t"
                                          "border-bottom-left-radius: 5px;\n\tborder-bottom-right-radius: 5px;\n}"));
    auto *contentLayout = new QVBoxLayout(content);
    panelLayout->addWidget(content);

    m_info = new QWidget(content);
    m_info->setObjectName(QStringLiteral("widget_info"));
    m_info->setStyleSheet(sectionStyle(QStringLiteral("widget_info")));
    auto *grid = new QGridLayout(m_info);
    // Puts a label and its input into one grid cell, with the stretch of 1 giving the input all
    // the spare width. The span widens the cell: the remark starts in column 1 with span 2 and so
    // covers columns 1 and 2.
    const auto field = [this, grid](int row, int column, const QString &label, QWidget *input, int span = 1) {
        auto *cell = new QHBoxLayout;
        cell->addWidget(fieldLabel(label, m_info));
        cell->addWidget(input, 1);
        grid->addLayout(cell, row, column, 1, span);
    };
    // Qt's default tab order follows creation order, so the inputs are created in reading order,
    // row by row, before being placed. Moving a line here changes where Tab goes.
    m_client = lineEdit(QStringLiteral("lineEdit_client"), m_info);
    m_telephone = lineEdit(QStringLiteral("lineEdit_telephone"), m_info);
    m_province = comboBox(QStringLiteral("comboBox_province"), m_info);
    m_city = comboBox(QStringLiteral("comboBox_city"), m_info);
    m_address = lineEdit(QStringLiteral("lineEdit_addr"), m_info);
    m_remark = lineEdit(QStringLiteral("lineEdit_remark"), m_info);
    m_account = lineEdit(QStringLiteral("lineEdit_account"), m_info);
    m_password = lineEdit(QStringLiteral("lineEdit_password"), m_info);
    m_costPricePassword = lineEdit(QStringLiteral("lineEdit_costPricePassword"), m_info);
    m_brand = comboBox(QStringLiteral("comboBox_brand"), m_info);
    field(0, 0, tr("客户"), m_client);
    field(0, 1, tr("电话"), m_telephone);
    // Two boxes share this cell, which the single-input helper can't express, so it is laid out by
    // hand.
    auto *city = new QHBoxLayout;
    city->addWidget(fieldLabel(tr("城市"), m_info));
    city->addWidget(m_province, 1);
    city->addWidget(m_city, 1);
    grid->addLayout(city, 0, 2);
    field(1, 0, tr("地址"), m_address);
    field(1, 1, tr("备注"), m_remark, 2);
    field(2, 0, tr("账号"), m_account);
    field(2, 1, tr("密码"), m_password);
    field(2, 2, tr("成本价密码"), m_costPricePassword);
    field(3, 0, tr("品牌"), m_brand);
    contentLayout->addWidget(m_info);

    // listSection returns the section and writes its grid and its select-all box through the last
    // two arguments; the connections below need that box.
    m_library = listSection(QStringLiteral("widget_library"), tr("选择图库"), QStringLiteral("checkBox"), &m_libraryGrid,
                            &m_allLibraries);
    m_library->findChild<QScrollArea *>()->setObjectName(QStringLiteral("scrollArea"));
    contentLayout->addWidget(m_library);
    m_album = listSection(QStringLiteral("widget_album"), tr("选择画册"), QStringLiteral("checkBox_2"), &m_albumGrid,
                          &m_allAlbums);
    m_album->findChild<QScrollArea *>()->setObjectName(QStringLiteral("scrollArea_2"));
    // The caption is the only QLabel in the section, so the search by type finds it without a
    // name. Adding another label to listSection would make this ambiguous.
    m_album->findChild<QLabel *>()->setObjectName(QStringLiteral("label_2"));
    contentLayout->addWidget(m_album);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *confirm = new QPushButton(tr("确认"), content);
    confirm->setObjectName(QStringLiteral("btn_confirm"));
    confirm->setMinimumSize(80, 30);
    confirm->setStyleSheet(QStringLiteral("QPushButton {\n\tbackground: #ff4400;\n\tcolor: white;\n\tborder: no border;\n\t"
                                          "border-radius: 4px;\n}\n\nQPushButton::hover {\n\tbackground: #ee3531\n}"));
    auto *cancel = new QPushButton(tr("取消"), content);
    cancel->setObjectName(QStringLiteral("btn_cancel"));
    cancel->setMinimumSize(80, 30);
    cancel->setStyleSheet(QStringLiteral("QPushButton {\n\tbackground: #dadada;\n\tcolor: black;\n\tborder: no border;\n\t"
                                         "border-radius: 4px;\n}\n\nQPushButton::hover {\n\tbackground: rgb(232, 232, 232);\n}"));
    buttons->addWidget(confirm);
    buttons->addWidget(cancel);
    buttons->addStretch();
    contentLayout->addLayout(buttons);

    // Must come after the children are created and named, since it searches the existing object
    // tree for names matching on_<name>_<signal> slots. Confirm and cancel have no such slot here
    // and are connected explicitly below.
    QMetaObject::connectSlotsByName(this);
    // Push buttons in a QDialog are auto-default, so without this line Enter in an input could
    // fall to the first button created, btn_close, and reject the form.
    confirm->setDefault(true);
    connect(confirm, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The list is read when the signal fires, so boxes created by a later refill are covered too.
    // Control runs one way: clearing a single box leaves the select-all box as it was.
    connect(m_allLibraries, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *box : qAsConst(m_libraryBoxes))
            box->setChecked(on);
    });
    connect(m_allAlbums, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox *box : qAsConst(m_albumBoxes))
            box->setChecked(on);
    });
}

// Both output pointers are written unconditionally and must not be null. The section starts as a
// child of the dialog and moves under the content widget when the caller adds it to that layout.
QWidget *ClientModificationDlg::listSection(const QString &name, const QString &caption, const QString &allName,
                                            QGridLayout **grid, QCheckBox **all)
{
    auto *section = new QWidget(this);
    section->setObjectName(name);
    section->setStyleSheet(sectionStyle(name));
    auto *layout = new QVBoxLayout(section);
    auto *header = new QHBoxLayout;
    header->setSpacing(20);
    header->addWidget(fieldLabel(caption, section));
    *all = new QCheckBox(tr("全选"), section);
    (*all)->setObjectName(allName);
    header->addWidget(*all);
    header->addStretch();
    layout->addLayout(header);
    auto *scroll = new QScrollArea(section);
    // Lets the inner widget grow with its grid. Without it the widget would keep the size it had
    // while still empty, and boxes added later would not show properly.
    scroll->setWidgetResizable(true);
    // The grid is installed on this widget, which is how setLibraries and setAlbums get the boxes'
    // parent back from grid->parentWidget(). The scroll area takes ownership in setWidget.
    auto *boxes = new QWidget(scroll);
    *grid = new QGridLayout(boxes);
    scroll->setWidget(boxes);
    layout->addWidget(scroll);
    return section;
}

void ClientModificationDlg::applyMode()
{
    switch (m_mode) {
    case 0:
        m_info->show();
        m_library->show();
        m_album->show();
        break;
    case 1:
        m_info->hide();
        m_library->show();
        m_album->hide();
        break;
    case 2:
        m_info->hide();
        m_library->hide();
        m_album->show();
        break;
    // Any other mode hides nothing, so all three sections appear as in mode 0.
    default:
        break;
    }
}

// Replaces the whole set of boxes, so earlier ticks are lost unless passed in again. A name in the
// checked list that is not among the names gets no box and is ignored.
void ClientModificationDlg::fillBoxes(QWidget *owner, QGridLayout *grid, QList<QCheckBox *> &boxes,
                                      const QStringList &names, const QStringList &checked)
{
    // Deleting a widget also takes it out of its layout, so the grid needs no cleaning. The list
    // still holds dangling pointers at this point, hence the clear right after.
    qDeleteAll(boxes);
    boxes.clear();
    const int columns = 4;
    for (int i = 0; i < names.size(); ++i) {
        auto *box = new QCheckBox(names.at(i), owner);
        box->setChecked(checked.contains(names.at(i)));
        // Fills row by row, four to a row: index 5 lands in row 1, column 1.
        grid->addWidget(box, i / columns, i % columns);
        boxes.append(box);
    }
}

QStringList ClientModificationDlg::checkedOf(const QList<QCheckBox *> &boxes)
{
    QStringList names;
    for (const QCheckBox *box : boxes) {
        if (box->isChecked())
            names << box->text();
    }
    return names;
}

void ClientModificationDlg::setLibraries(const QStringList &names, const QStringList &checked)
{
    fillBoxes(m_libraryGrid->parentWidget(), m_libraryGrid, m_libraryBoxes, names, checked);
}

void ClientModificationDlg::setAlbums(const QStringList &names, const QStringList &checked)
{
    fillBoxes(m_albumGrid->parentWidget(), m_albumGrid, m_albumBoxes, names, checked);
}

QStringList ClientModificationDlg::checkedLibraries() const
{
    return checkedOf(m_libraryBoxes);
}

QStringList ClientModificationDlg::checkedAlbums() const
{
    return checkedOf(m_albumBoxes);
}

// Expects the offered names to be set already, because it extends the present boxes rather than
// starting a new list. When called again for another dealer, names added for the first stay on
// offer but lose their ticks.
void ClientModificationDlg::setDistributer(const VXDistributer &distributer)
{
    m_client->setText(distributer.name);
    m_telephone->setText(distributer.phone);
    m_city->clear();
    if (!distributer.city.isEmpty())
        m_city->addItem(distributer.city);
    // A box that isn't editable can only select an entry it holds, so an unknown brand is added
    // before setCurrentText. An empty brand is never added.
    if (m_brand->findText(distributer.brand) < 0 && !distributer.brand.isEmpty())
        m_brand->addItem(distributer.brand);
    m_brand->setCurrentText(distributer.brand);
    // the dealer's own names are ticked among those offered already
    const QStringList libs = splitNames(distributer.libs);
    // The present boxes are read into a new list before setLibraries deletes them. With A and B
    // offered and "B,C" for the dealer, the result is A, B, C with B and C ticked.
    setLibraries(offeredWith(m_libraryBoxes, libs), libs);
    const QStringList albums = splitNames(distributer.albums);
    setAlbums(offeredWith(m_albumBoxes, albums), albums);
}

void ClientModificationDlg::on_btn_close_clicked()
{
    // ends exec() as rejected
    close();
}

// The maximized flag is OR-ed into the current state so that other state bits survive.
void ClientModificationDlg::showEvent(QShowEvent *event)
{
    FullWindowDialog::showEvent(event);
    // a window of its own fills the screen; inside its window it covers that already
    if (isWindow())
        setWindowState(windowState() | Qt::WindowMaximized);
}
