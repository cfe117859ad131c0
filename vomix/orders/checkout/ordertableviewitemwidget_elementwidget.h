#ifndef ORDERTABLEVIEWITEMWIDGET_ELEMENTWIDGET_H
#define ORDERTABLEVIEWITEMWIDGET_ELEMENTWIDGET_H

#include <QPoint>
#include <QString>
#include <QWidget>

class ElementPushButton;
class QLabel;
class QLineEdit;

// The value cell of one order format attribute on an order line card: a
// text field and, for an attribute with options, the shown option's picture
// and a button that asks the card for the options pop-up.
class OrderTableViewItemWidget_ElementWidget : public QWidget
{
    Q_OBJECT

public:
    struct Option
    {
        QString image;
        QString text;
        int fid = 0;
        int id = -1;
    };

    OrderTableViewItemWidget_ElementWidget(int lineType, bool hasOptions, int index, QWidget *parent = nullptr);

    void setOption(const QString &image, const QString &text, int fid, int id);
    Option option() const;
    QString text() const;
    // Puts a value in as if typed; the card hears it through TextChanged.
    void setText(const QString &text);
    void setEditable(bool editable);
    void setPicture(const QString &file);

    int index() const { return m_index; }
    QLineEdit *textField() const { return m_edit; }
    QLabel *pictureLabel() const { return m_picture; }
    ElementPushButton *optionButton() const { return m_button; }

public slots:
    void OnPushed(bool checked);
    void onTextChanged(const QString &text);
    void OnfocusOut();

signals:
    void OptionBtnPressed(int index, QPoint position);
    void TextChanged(int index, QString text);
    void BtnfocusOut();

private:
    void showScaled(const QString &file);
    QPixmap scaledPicture(const QString &file) const;

    QLineEdit *m_edit = nullptr;
    QLabel *m_picture = nullptr;
    ElementPushButton *m_button = nullptr;
    int m_index = 0;
    QWidget *m_card = nullptr;
    QString m_image;
    QString m_text;
    int m_fid = 0;
    int m_id = -1;
};

#endif // ORDERTABLEVIEWITEMWIDGET_ELEMENTWIDGET_H
