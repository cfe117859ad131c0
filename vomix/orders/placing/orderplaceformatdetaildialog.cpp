/*
 * Lays a panel over its parent that lists an order line's formats as rows of name and value, with
 * a box for the rules underneath. The constructor works in two steps: buildEntries() turns the
 * pairs of format id and value into entries with name, priority and picture from the local
 * database, and buildContent() sorts these and makes the widgets. Title and rules start out empty
 * and come in later through setTitle() and setRules().
 */
#include "orderplaceformatdetaildialog.h"
#include "orderplaceheader.h"

#include "photomanager.h"
#include "plaintext.h"
#include "vdatabase.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSqlQuery>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kDetailFont = QStringLiteral("微软雅黑");

} // namespace

OrderPlaceFormatDetailDialog::OrderPlaceFormatDetailDialog(QWidget *parent, QVariantMap values)
    : QWidget(parent)
    , m_values(values)
{
    // Closing deletes the widget, so it must be made with new, and a pointer to it is no longer
    // valid after that.
    setAttribute(Qt::WA_DeleteOnClose);
    // Covers the parent at its present size; a later resize of the parent isn't followed here.
    if (parent)
        setGeometry(parent->rect());
    buildEntries();

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *background = new QLabel(this);
    outer->addWidget(background);
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    backgroundLayout->setSpacing(0);
    auto *panel = new QWidget(background);
    panel->setFixedWidth(365);
    // Stretch 1 above and 4 below sets the panel high: of 500 spare pixels, 100 lie above it and
    // 400 below.
    backgroundLayout->addStretch(1);
    backgroundLayout->addWidget(panel, 0, Qt::AlignCenter);
    backgroundLayout->addStretch(4);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    const OrderPlaceHeader top = makeOrderPlaceHeader(panel, QString(), kDetailFont);
    QWidget *header = top.bar;
    m_titleLabel = top.caption;
    m_close = top.close;

    auto *scroll = new QScrollArea(panel);
    // Has no parent until setWidget() hands it to the scroll area, which then owns it.
    // buildContent() runs before that because Qt wants the layout in place when the widget is set.
    m_content = new QLabel;
    m_content->setFixedWidth(365);
    m_content->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"
                                            "border-bottom-left-radius: 3px;border-bottom-right-radius: 3px;"));
    buildContent();
    scroll->setWidget(m_content);

    panelLayout->addWidget(header);
    panelLayout->addWidget(scroll);
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
}

// Both queries are prepared once and run for each pair. Each exec() starts the positional binding
// over, so the values must be added again in the order of the question marks. A format that isn't
// found still gets an entry, with an empty name and priority 0. Without a matching option the
// picture stays empty, which makes buildContent() use a plain line edit.
void OrderPlaceFormatDetailDialog::buildEntries()
{
    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QSqlQuery format(db);
    format.prepare(QStringLiteral("SELECT name,priority FROM new_format WHERE id = ?"));
    QSqlQuery option(db);
    option.prepare(QStringLiteral("SELECT image FROM new_order_format_detail WHERE fid = ? AND text = ?"));
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        const QString value = it.value().toString();
        QString name;
        int priority = 0;
        format.addBindValue(it.key());
        if (format.exec() && format.next()) {
            name = format.value(0).toString();
            priority = format.value(1).toInt();
        }
        QString image;
        option.addBindValue(it.key());
        option.addBindValue(value);
        if (option.exec() && option.next())
            image = option.value(0).toString();
        m_entries.insert(it.key(), QVariantMap{{QStringLiteral("priority"), priority},
                                               {QStringLiteral("text"), name},
                                               {QStringLiteral("image"), image},
                                               {QStringLiteral("value"), value}});
    }
    for (const QVariant &entry : qAsConst(m_entries))
        qDebug() << entry;
}

void OrderPlaceFormatDetailDialog::buildContent()
{
    QVariantList entries = m_entries.values();
    // The map is ordered by id as text, so "10" comes before "2". The stable sort puts lower
    // priorities first and leaves equal ones in that order.
    std::stable_sort(entries.begin(), entries.end(), [](const QVariant &a, const QVariant &b) {
        return a.toMap().value(QStringLiteral("priority")).toInt() < b.toMap().value(QStringLiteral("priority")).toInt();
    });
    // Allows 100 pixels a row, with one more row for the rules: three entries give 400. The scroll
    // area deals with what doesn't fit the panel.
    m_content->setFixedHeight((entries.size() + 1) * 100);
    auto *grid = new QGridLayout(m_content);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(20);
    const QString labelStyle =
            QStringLiteral("color: rgb(56, 56, 56);font-family: \"%1\";font-size: 14px;").arg(kDetailFont);
    for (int i = 0; i < entries.size(); ++i) {
        const QVariantMap entry = entries.at(i).toMap();
        auto *label = new QLabel(entry.value(QStringLiteral("text")).toString(), m_content);
        label->setStyleSheet(labelStyle);
        grid->addWidget(label, i, 0, Qt::AlignCenter);
        // Filled in step with m_valueWidgets, so the same index means the same row in both.
        m_nameLabels << label;
        const QString image = entry.value(QStringLiteral("image")).toString();
        const QString value = entry.value(QStringLiteral("value")).toString();
        QWidget *input = nullptr;
        if (!image.isEmpty()) {
            auto *combo = new QComboBox(m_content);
            combo->setEditable(false);
            combo->setIconSize(QSize(50, 50));
            combo->setStyleSheet(
                    QStringLiteral(
                            "QComboBox::down-arrow {image: url(:/images/arrow_down_small.png);}"
                            "QComboBox::drop-down {subcontrol-origin: padding;subcontrol-position: right;"
                            "width: 30px;border-left-width: 0px;border-top-right-radius: 3px;"
                            "border-bottom-right-radius: 3px;}"
                            "QComboBox { width: 180px;height: 80px;font-family: \"%1\";font-size: 14px;"
                            "color: rgb(56, 56, 56);border: 1px solid rgb(222, 222, 222);border-radius:3px;"
                            "padding-left:10px;}"
                            "QComboBox QAbstractItemView {font-family: \"%2\";font-size: 14px;"
                            "color: rgb(56, 56, 56);background-color: white;border: 1px solid rgb(222, 222, 222);"
                            "padding-left: 30px;selection-background-color: white;"
                            "selection-color: rgb(56, 56, 56);}")
                            .arg(kDetailFont, kDetailFont));
            // This is the only item, so the list offers nothing but the chosen value. Without a
            // file at the cache path the icon is empty and the text still shows.
            combo->addItem(QIcon(PhotoManager::cachePathForUrl(image)), value);
            combo->setCurrentIndex(0);
            input = combo;
        } else {
            auto *edit = new QLineEdit(value, m_content);
            edit->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56);font-family: \"%1\";font-size: 14px;"
                                               "padding-left: 10px;padding-right: 10px;"
                                               "border: 1px solid rgb(222, 222, 222);border-radius: 3px;"
                                               "width: 200px;height: 40px;")
                                        .arg(kDetailFont));
            input = edit;
        }
        grid->addWidget(input, i, 1, Qt::AlignCenter);
        m_valueWidgets << input;
    }
    auto *extraLabel = new QLabel(tr("额外素材"), m_content);
    extraLabel->setStyleSheet(labelStyle);
    grid->addWidget(extraLabel, entries.size(), 0, Qt::AlignCenter);
    m_extra = new QTextEdit(m_content);
    m_extra->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56);border: 1px solid rgb(222, 222, 222);"
                                          "padding: 10px;font-family: \"%1\";font-size: 14px;")
                                   .arg(kDetailFont));
    grid->addWidget(m_extra, entries.size(), 1, Qt::AlignCenter);
}

void OrderPlaceFormatDetailDialog::setTitle(QString title)
{
    m_title = title;
    PlainText::show(m_titleLabel, title);
}

// Set as plain text, so markup in the rules shows as ordinary characters. It replaces what the box
// holds, while rules() keeps returning the text given here.
void OrderPlaceFormatDetailDialog::setRules(QString rules)
{
    m_rules = rules;
    m_extra->setPlainText(rules);
}
