#ifndef LOGINPICTURES_H
#define LOGINPICTURES_H

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QVariantList>

// The brand pictures of the sign-in window: logo (picture or text) and
// background, chosen from the rows of `login_photo` or a picture-list
// reply, with every choice kept in the settings so that the next start
// shows the last account's pictures. Pictures missing from the cache are
// downloaded from the "card" server on the way. No widget is touched:
// the window applies the outcome.
class LoginPictures
{
public:
    enum LogoKind { LogoUnchanged, LogoPicture, LogoText, LogoCleared };

    struct Outcome
    {
        LogoKind logo = LogoUnchanged;
        QPixmap logoPixmap;
        QString logoText;
        bool backgroundSet = false;
        QPixmap background;
    };

    // `window` is the sign-in window's size, which the pictures are fitted to.
    explicit LoginPictures(const QSize &window);

    // Rows of the local table: a dealer's brand only, else default rows first.
    static QVariantList localRows();

    // Walks the rows brand by brand. From the local table, default rows also
    // set the default brand; rows of a reply do not.
    Outcome apply(const QVariantList &rows, bool fromLocalTable);

    // The window's pictures from the settings alone; `screen` sizes the
    // built-in background.
    Outcome fromSettings(const QSize &screen) const;

    // At most 500 wide (35% of the window) and 150 high, aspect kept.
    static QPixmap fitLogo(const QPixmap &picture, int windowWidth);
    static QPixmap builtInBackground(const QSize &size);

private:
    void applyRow(const QVariantMap &row, bool fromLocalTable, Outcome &outcome);
    void resetBrandSettings(Outcome &outcome);

    QSize m_window;
};

#endif // LOGINPICTURES_H
