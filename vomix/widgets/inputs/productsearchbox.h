#ifndef PRODUCTSEARCHBOX_H
#define PRODUCTSEARCHBOX_H

#include <QLineEdit>

class PopupView;
class QNetworkReply;

// A line edit that picks a product from the full product list: the list
// drops down under it and narrows as one types (the text is a regular
// expression matched anywhere in the name).
class ProductSearchBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit ProductSearchBox(QWidget *parent = nullptr);
    ~ProductSearchBox() override;

    void clear();
    void setProductId(const QString &id);
    QString productId() const { return m_productId; }
    QString secondText() const { return m_secondText; }
    PopupView *popup() const { return m_popup; }

signals:
    void clicked();
    void sSelected(const QString &id);
    void sSelectedCategory(const QString &category);

public slots:
    void showCompleter();
    void loadCustomersDone(QNetworkReply *reply);
    void doOffline();
    void confirmCompleter();
    void fillInfo(const QString &id, const QString &name);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void connectPopup();

    PopupView *m_popup = nullptr;
    QString m_productId;
    QString m_secondText;
    bool m_toggle = false;
    bool m_offline = false;
};

#endif // PRODUCTSEARCHBOX_H
