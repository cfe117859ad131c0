#ifndef ICONTHEME_H
#define ICONTHEME_H

#include <QString>

// Finds the SVG of a freedesktop icon name in an installed icon theme. Only
// the theme's monochrome sizes are searched: they are the ones that stay
// readable when tinted.
class IconTheme
{
public:
    explicit IconTheme(const QString &folder);

    bool exists() const;
    QString folder() const { return m_folder; }
    // The SVG file of `name` drawn for about `side` pixels, or an empty string.
    QString svgFor(const QString &name, int side) const;

private:
    QString m_folder;
};

#endif // ICONTHEME_H
