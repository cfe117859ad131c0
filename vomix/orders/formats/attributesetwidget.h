#ifndef ATTRIBUTESETWIDGET_H
#define ATTRIBUTESETWIDGET_H

#include "waitcursor.h"

#include <QMap>
#include <QPointer>
#include <QWidget>

class Button;
class QLineEdit;
class QNetworkReply;
class ShareWidget;

// The ordering attributes of one product (height, width, count, colour,
// position and the overlap), saved to the server and shared with product
// catalogues.
class AttributeSetWidget : public QWidget
{
    Q_OBJECT

public:
    explicit AttributeSetWidget(QWidget *parent = nullptr);
    ~AttributeSetWidget() override;

    void setProductId(const QString &productId) { m_productId = productId; }
    QString productId() const { return m_productId; }
    // The keys of the seven attributes, in the form's order.
    static QStringList attributeKeys();
    QLineEdit *input(const QString &key) const { return m_inputs.value(key); }
    Button *saveButton() const { return m_btnSave; }
    ShareWidget *shareDialog() const;

    // The reply of the owner's request for the product's attributes.
    void loadProductAttributeDone(QNetworkReply *reply);
    void fillAttributes(const QString &text);

public slots:
    void doSave();
    void showShareWidget();

private:
    void saveDone(QNetworkReply *reply);

    QMap<QString, QLineEdit *> m_inputs;
    Button *m_btnSave;
    Button *m_btnShare;
    QString m_productId;
    QPointer<ShareWidget> m_share;
    WaitCursor m_wait { WaitCursor::Later };
};

#endif // ATTRIBUTESETWIDGET_H
