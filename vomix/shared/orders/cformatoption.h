#ifndef CFORMATOPTION_H
#define CFORMATOPTION_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class CFormatField;

// One value offered for a column of an order format: a text, a picture
// address and the default mark. As received ("load_formats",
// "load_default_order_format") an option carries no mark of its own; its
// field's "detail_id" sets it.
//
// While the option list editor shows the option as a row, the row's two
// buttons are recorded here so a click can be traced back to its option;
// the editor draws the default button from `defaultChanged`.
class CFormatOption : public QObject
{
    Q_OBJECT

public:
    explicit CFormatOption(CFormatField *owner = nullptr);

    CFormatField *owner() const { return m_owner; }
    void setOwner(CFormatField *owner) { m_owner = owner; }

    // 0 for an option made in the editor.
    int id() const { return m_id; }
    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    QString image() const { return m_image; }
    void setImage(const QString &image) { m_image = image; }

    bool isDefault() const { return m_isDefault; }
    // Sets the mark and always emits `defaultChanged`, so a button shown
    // for the option follows it.
    void setDefault(bool isDefault);

    // An option object of a reply: "id", "text", "image", each read on its
    // own: an id that is no positive integer reads as 0, a text or picture
    // of another kind as empty. False when a member was read so; the option
    // holds what could be read all the same. The mark stays.
    bool read(const QVariantMap &map);
    // "id", "text", "image" and "isDefault"; the field adds "priority".
    void toMap(QVariantMap &map) const;

    // The buttons of the option's row; they may go before the option does.
    void setButtons(QObject *defaultButton, QObject *deleteButton);
    QObject *defaultButton() const { return m_defaultButton; }
    QObject *deleteButton() const { return m_deleteButton; }
    bool ownsButton(const QObject *object) const;

signals:
    void defaultChanged(bool isDefault);

private:
    CFormatField *m_owner;
    int m_id = 0;
    QString m_text;
    QString m_image;
    bool m_isDefault = false;
    QPointer<QObject> m_defaultButton;
    QPointer<QObject> m_deleteButton;
};

#endif // CFORMATOPTION_H
