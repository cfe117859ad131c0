#ifndef LOGINFORM_H
#define LOGINFORM_H

#include <QString>

class AdvertisementWidget;
class Button;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class TitleBar;

// The widgets of the sign-in window in one of its three skins. All skins
// share the widget set and object names; they differ in sizes, colours and
// arrangement.
class LoginForm
{
public:
    enum Skin {
        Standard,   // column: notice, title, logo, fields, advertisement
        Rabtown,    // the column with large rounded fields
        Horizontal  // title, logo, advertisement, then the fields as one band
    };

    void setupUi(QWidget *window, Skin skin);

    Skin skin = Standard;
    TitleBar *title = nullptr;
    QLabel *logo = nullptr;
    QWidget *centerWidget = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *label_3 = nullptr;
    QLineEdit *lnUser = nullptr;
    QLineEdit *lnPass = nullptr;
    QPushButton *ckbPass = nullptr;
    Button *btnLogin = nullptr;
    AdvertisementWidget *widget_advertisement = nullptr;
    AdvertisementWidget *msg = nullptr; // the notice strip, Standard only

    // The remember-me pictures of the skin.
    static QString rememberPicture(bool rabtown, bool checked);
};

#endif // LOGINFORM_H
