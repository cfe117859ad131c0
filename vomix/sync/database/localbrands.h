#ifndef LOCALBRANDS_H
#define LOCALBRANDS_H

#include <QString>

// The account's brands in the local library: the rows kept under a brand's
// name (its logo and background rows, the carousel, the company page)
// follow a rename made in 品牌管理, and the default mark a new default, so
// that a start before the next load (offline, or the sign-in's first look
// at the local rows) reads the brands as they are now.
class LocalBrands
{
public:
    // Renames `from` to `to` in every table that keeps rows under a brand's
    // name, in one transaction: all or nothing. A table the library does
    // not have yet holds nothing to rename.
    static bool rename(const QString &from, const QString &to);
    // Marks the logo and background rows of `brand` as the default ones,
    // every other brand's as not.
    static bool setDefault(const QString &brand);
};

#endif // LOCALBRANDS_H
