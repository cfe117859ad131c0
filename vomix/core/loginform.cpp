/*
 * Builds the sign-in window for one skin and leaves the finished widgets in the form's public
 * pointers. The skin is first turned into a plain record of sizes, colours and picture paths, and
 * small helpers turn that record into style sheets and fonts. setupUi then creates the widgets and
 * arranges them in nested layouts, branching on the skin where the arrangement differs. The
 * widgets are children of the given window, which owns and deletes them, so the pointers are good
 * only while that window lives.
 */
#include "loginform.h"

#include "advertisementwidget.h"
#include "button.h"
#include "titlebar.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The values in which the skins differ. lookOf fills it by position, so a field added or moved
// here must be added or moved in each of its return lists too.
struct SkinLook
{
    QSize area;          // form area (Horizontal: minimum width, height)
    int fieldHeight;
    // Standard and Rabtown count the 35 pixel icon label in this width; Horizontal takes it as the
    // minimum of the line edit alone.
    int fieldWidth;
    int fieldPoints;
    // Shared by the fields and the sign-in button. Rabtown's 40 is half of its 80 pixel height,
    // which gives fully round ends.
    int radius;
    QString accent;
    QString userIcon;
    QString passwordIcon;
    QSize button;
    int buttonPoints;
};

SkinLook lookOf(LoginForm::Skin skin)
{
    switch (skin) {
    case LoginForm::Rabtown:
        return { QSize(550, 360), 80, 450, 13, 40, QStringLiteral("rgb(221, 184, 119)"),
                 QStringLiteral(":/images/login_ico_user_rbtw.png"), QStringLiteral(":/images/login_icon_pwd_rbtw.png"),
                 QSize(530, 80), 16 };
    case LoginForm::Horizontal:
        return { QSize(800, 50), 30, 250, 10, 5, QStringLiteral("rgb(255, 68, 0)"),
                 QStringLiteral(":/images/login_icon_user.png"), QStringLiteral(":/images/login_icon_pwd.png"),
                 QSize(150, 30), 14 };
    // Standard leaves the switch and takes the return below, which also serves a value outside the
    // enum.
    case LoginForm::Standard:
        break;
    }
    return { QSize(500, 300), 48, 430, 10, 5, QStringLiteral("rgb(255, 68, 0)"),
             QStringLiteral(":/images/login_icon_user.png"), QStringLiteral(":/images/login_icon_pwd.png"),
             QSize(480, 50), 14 };
}

// Left half of an input box: rounded on the left and open on the right, where the line edit with
// fieldStyle continues it. Both values go in with one arg call, so a percent sign in the icon path
// is not taken for a marker.
QString iconLabelStyle(const SkinLook &look, const QString &icon)
{
    return QStringLiteral("padding-left:35px;border-top-left-radius:%1px;border-bottom-left-radius:%1px;"
                          "border: 1px solid #DEDEDE;border-right:none;background-color:white;"
                          "background-image:url(%2);background-position:center;background-repeat:no-repeat;")
            .arg(QString::number(look.radius), icon);
}

// Right half of the box. One arg call fills both corners, because arg replaces each occurrence of
// the lowest marker.
QString fieldStyle(const SkinLook &look)
{
    return QStringLiteral("border-top-right-radius:%1px;border-bottom-right-radius:%1px;"
                          "border: 1px solid #DEDEDE;border-left:none;padding:2px 4px;"
                          "background-color:white;")
            .arg(look.radius);
}

// Starts from the application's default font and changes only the size, so the family stays that
// of the rest of the program.
QFont pointFont(int points)
{
    QFont font;
    font.setPointSize(points);
    return font;
}

AdvertisementWidget *strip(const QString &name, QWidget *parent)
{
    auto *widget = new AdvertisementWidget(parent);
    widget->setObjectName(name);
    widget->setMinimumHeight(46);
    widget->setMaximumWidth(686);
    return widget;
}

} // namespace

// Needs no form instance, so the picture can be chosen again whenever the button's checked state
// changes.
QString LoginForm::rememberPicture(bool rabtown, bool checked)
{
    if (rabtown)
        return checked ? QStringLiteral(":/images/login_select_rbtw.png")
                       : QStringLiteral(":/images/login_unselected_rbtw.png");
    return checked ? QStringLiteral(":/images/login_select.png") : QStringLiteral(":/images/login_unselected.png");
}

// Meant for one call per window: a second call would create another set of widgets, and Qt refuses
// a second top-level layout on a window that already has one.
void LoginForm::setupUi(QWidget *window, Skin chosen)
{
    skin = chosen;
    const SkinLook look = lookOf(skin);
    window->setObjectName(skin == Horizontal ? QStringLiteral("loginHorizontal") : QStringLiteral("Login"));
    window->setWindowTitle(QStringLiteral("Vomix"));

    title = new TitleBar(window);
    title->setObjectName(QStringLiteral("title"));

    logo = new QLabel(window);
    logo->setObjectName(QStringLiteral("logo"));
    // The same 500 by 150 box that LoginPictures::fitLogo scales a logo picture into, so a fitted
    // picture is not cut off. Change the two together.
    logo->setFixedSize(500, 150);
    QFont logoFont;
    logoFont.setFamily(QStringLiteral("微软雅黑"));
    logoFont.setPointSize(72);
    logo->setFont(logoFont);
    logo->setStyleSheet(QStringLiteral("background-color: rgba(255, 255, 255, 0);\ncolor: rgb(255, 255, 255);"));
    // A logo text containing markup is shown character by character instead of being rendered.
    logo->setTextFormat(Qt::PlainText);
    logo->setAlignment(Qt::AlignCenter);
    logo->setIndent(0);

    centerWidget = new QWidget(window);
    centerWidget->setObjectName(QStringLiteral("centerWidget"));
    // The Horizontal band keeps a height of 50 but may grow from 800 to 1920 pixels in width; the
    // other skins use a fixed area. The band's style sheet has no selector and so reaches its
    // children too, which is why each of them sets its own background.
    if (skin == Horizontal) {
        centerWidget->setMinimumSize(look.area);
        centerWidget->setMaximumSize(1920, look.area.height());
        centerWidget->setStyleSheet(QStringLiteral("background-color:rgba(0,0,0,100);"));
    } else {
        centerWidget->setFixedSize(look.area);
    }

    label_2 = new QLabel(centerWidget);
    label_2->setObjectName(QStringLiteral("label_2"));
    label_2->setStyleSheet(iconLabelStyle(look, look.userIcon));
    label_3 = new QLabel(centerWidget);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setStyleSheet(iconLabelStyle(look, look.passwordIcon));

    // Created user first, then password: Qt's default tab order follows creation, so Tab moves
    // from one to the other.
    lnUser = new QLineEdit(centerWidget);
    lnUser->setObjectName(QStringLiteral("lnUser"));
    lnPass = new QLineEdit(centerWidget);
    lnPass->setObjectName(QStringLiteral("lnPass"));
    for (QLineEdit *field : { lnUser, lnPass }) {
        field->setFont(pointFont(look.fieldPoints));
        field->setStyleSheet(fieldStyle(look));
        // the text's colour goes by the palette: a style sheet's colour
        // would draw the hint as dark as what is typed. The hint's grey
        // still reads on the white field.
        QPalette colours = field->palette();
        colours.setColor(QPalette::Text, QColor(58, 58, 58));
        colours.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
        field->setPalette(colours);
        field->setFixedHeight(look.fieldHeight);
        // In the column skins label and field together make up fieldWidth: Standard gives 430 - 35
        // = 395 for the field, Rabtown 450 - 35 = 415. In the band the field may grow beyond its
        // minimum of 250.
        if (skin == Horizontal)
            field->setMinimumWidth(look.fieldWidth);
        else
            field->setFixedWidth(look.fieldWidth - 35);
    }
    // The 35 here must match the 35 taken off the field width above, and the equal height lets the
    // two borders meet as one box.
    for (QLabel *label : { label_2, label_3 }) {
        label->setFixedSize(35, look.fieldHeight);
    }
    lnUser->setPlaceholderText(QStringLiteral("请输入用户名："));
    lnPass->setPlaceholderText(QStringLiteral("请输入密码："));

    ckbPass = new QPushButton(QStringLiteral(" 记住我"), centerWidget);
    ckbPass->setObjectName(QStringLiteral("ckbPass"));
    ckbPass->setFlat(true);
    ckbPass->setCheckable(true);
    // Tab passes over the button, and a click on it leaves the cursor in the field being typed in.
    ckbPass->setFocusPolicy(Qt::NoFocus);
    // Starts with the unselected picture because a new checkable button is unchecked. The icon
    // holds one picture for both states, so it has to be replaced on a toggle.
    ckbPass->setIcon(QIcon(rememberPicture(skin == Rabtown, false)));
    // the window's picture can be any colour (a company sets its own): the
    // words read white on a dark plate of their own over whatever lies there
    ckbPass->setStyleSheet(QStringLiteral("background:rgba(0,0,0,140);border:none;border-radius:4px;color:white;"
                                          "padding:2px 6px;margin-left:0px;"));

    btnLogin = new Button(centerWidget);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setFixedSize(look.button);
    btnLogin->setFont(pointFont(look.buttonPoints));
    btnLogin->setAlignment(Qt::AlignCenter);
    btnLogin->setStyleSheet(QStringLiteral("border-radius:%1px;padding:5px 4px;color:rgb(102, 102, 102);"
                                           "background-color:%2;")
                                    .arg(QString::number(look.radius), look.accent));
    btnLogin->setText(QStringLiteral("登  录"));

    widget_advertisement = strip(QStringLiteral("widget_advertisement"), window);
    // In the other skins msg keeps its null from the class, and the layout below tests for that.
    if (skin == Standard)
        msg = strip(QStringLiteral("msg"), window);

    // The rows have no parent yet; adding them to the band or column below hands them over.
    // Spacing 0 closes the gap between icon and field, which would otherwise split the box.
    auto *userRow = new QHBoxLayout;
    userRow->setSpacing(0);
    userRow->addWidget(label_2);
    userRow->addWidget(lnUser);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->setSpacing(0);
    passwordRow->addWidget(label_3);
    passwordRow->addWidget(lnPass);

    if (skin == Horizontal) {
        auto *band = new QHBoxLayout(centerWidget);
        // No margin above or below, so the 30 pixel controls have the band's whole height of 50 to
        // sit in.
        band->setContentsMargins(10, 0, 10, 0);
        // This stretch and its twin at the end keep the controls centred in a wide band.
        band->addStretch();
        band->addLayout(userRow);
        band->addLayout(passwordRow);
        band->addWidget(ckbPass);
        band->addWidget(btnLogin);
        band->addStretch();
    } else {
        auto *column = new QVBoxLayout(centerWidget);
        column->setAlignment(Qt::AlignHCenter);
        column->addLayout(userRow);
        column->addLayout(passwordRow);
        column->addWidget(ckbPass, 0, Qt::AlignLeft);
        column->addWidget(btnLogin, 0, Qt::AlignHCenter);
    }

    // Equal stretches on both sides centre a widget that does not fill the row; the notice,
    // advertisement and fixed form area are placed the same way.
    auto *logoRow = new QHBoxLayout;
    logoRow->addStretch();
    logoRow->addWidget(logo);
    logoRow->addStretch();
    auto *adRow = new QHBoxLayout;
    adRow->addStretch();
    adRow->addWidget(widget_advertisement);
    adRow->addStretch();

    // From here the order of the add calls is the order from top to bottom. Zero margins let the
    // title bar touch the window's edges.
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(title);
    if (msg) {
        auto *noticeRow = new QHBoxLayout;
        noticeRow->addStretch();
        noticeRow->addWidget(msg);
        noticeRow->addStretch();
        layout->addLayout(noticeRow);
    }
    layout->addStretch();
    layout->addLayout(logoRow);
    // Horizontal puts the stretch before the fields, which pushes the band to the bottom edge, and
    // adds it without side stretches so that it can span the window. The column skins put the
    // fields right under the logo and the advertisement at the bottom.
    if (skin == Horizontal) {
        layout->addLayout(adRow);
        layout->addStretch();
        layout->addWidget(centerWidget);
    } else {
        auto *areaRow = new QHBoxLayout;
        areaRow->addStretch();
        areaRow->addWidget(centerWidget);
        areaRow->addStretch();
        layout->addLayout(areaRow);
        layout->addStretch();
        layout->addLayout(adRow);
    }
}
