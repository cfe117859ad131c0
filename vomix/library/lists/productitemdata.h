#ifndef PRODUCTITEMDATA_H
#define PRODUCTITEMDATA_H

#include <QString>
#include <Qt>

// Data roles of a product card; the card painter, the product list and the
// product page read them.
namespace ProductRole {
enum : int {
    Id = Qt::UserRole,                  // 256 int
    Name = Qt::UserRole + 1,            // full name
    ShortName = Qt::UserRole + 2,       // at most 12 characters and "..."
    Price = Qt::UserRole + 3,
    BasePrice = Qt::UserRole + 4,
    ColourCount = Qt::UserRole + 5,     // int, at least 1
    Note = Qt::UserRole + 6,
    ViewCount = Qt::UserRole + 7,       // int
    BuyCount = Qt::UserRole + 8,        // int
    ThumbUrl = Qt::UserRole + 9,
    FileUrl = Qt::UserRole + 10,
    UnboundColourCount = Qt::UserRole + 11, // int
    PraiseCount = Qt::UserRole + 12,
    CommentCount = Qt::UserRole + 13,
    LabelNames = Qt::UserRole + 14,     // comma-separated
    NewStyleCount = Qt::UserRole + 15,
    DefaultColourId = Qt::UserRole + 16,
    Unit = Qt::UserRole + 17,           // 1 set, 2 piece, 3 metre, else square metre
    GroupName = Qt::UserRole + 18,
    RelatedIds = Qt::UserRole + 19,
    Picture = Qt::UserRole + 20,        // QPixmap, null until loaded
    Mark = Qt::UserRole + 21,           // "text:rgb(r,g,b)", empty for none
    TrialDays = Qt::UserRole + 22,      // int
    CatalogueName = Qt::UserRole + 23,
    CcContent = Qt::UserRole + 24,
    PinTime = Qt::UserRole + 25,        // empty when not pinned
    IsTrial = Qt::UserRole + 26,        // int
    // items of the local load only
    IconWidth = 1000,
    LocalMarker = 1001
};
}

// One product waiting to become a card.
struct ProductItemData
{
    QString price;
    QString basePrice;
    QString note;
    QString praiseCount;
    QString commentCount;
    QString labelNames;
    QString defaultColourId;
    QString relatedIds;
    QString groupName;
    QString unit;
    int id = 0;
    QString name;
    QString shortName;
    int colourCount = 1;
    int viewCount = 0;
    int buyCount = 0;
    QString thumbUrl;
    QString fileUrl;
    int unboundColourCount = 0;
    QString newStyleCount;
    QString mark;
    int trialDays = 0;
    QString catalogueName;
    QString ccContent;
    QString pinTime;
    int isTrial = 0;

    // The name as a card shows it.
    static QString shortNameOf(const QString &name)
    {
        return name.size() > 12 ? name.left(12) + QStringLiteral("...") : name;
    }
};

#endif // PRODUCTITEMDATA_H
