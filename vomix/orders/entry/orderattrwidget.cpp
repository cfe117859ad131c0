/*
 * Builds one form row from a caption, an option box and a text field, and shows just one of the
 * two inputs. setAttribute takes the option strings apart, loads them as a list or a tree, writes
 * the value into both inputs and picks the one to show from the items found. text() then reads the
 * input on show. A text change in either input refreshes its tooltip and emits sValueChanged, and
 * that includes changes made by setAttribute itself.
 */
#include "orderattrwidget.h"

#include "orderattrcombobox.h"
#include "tooltiptext.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {

struct BracedEntry
{
    QString group;
    QString options;
    QString prices;
};

// "group{a,b^1,2}": the group name, then the options, then after "^" the
// prices up to "}". Without "^" everything after the "{" is options.
BracedEntry readBraced(const QString &entry)
{
    // "wood{oak,ash^10,20}" gives the group "wood", the options "oak,ash" and the prices "10,20".
    // The closing brace ends the read, so whatever follows it is dropped.
    enum State { Group, Options, Prices };
    BracedEntry read;
    State state = Group;
    for (const QChar c : entry) {
        switch (state) {
        case Group:
            if (c == QLatin1Char('{')) {
                state = Options;
            } else if (c == QLatin1Char('^')) {
                // A "^" ahead of the brace stays in the group name and leads straight to the
                // prices.
                read.group += c;
                state = Prices;
            } else {
                read.group += c;
            }
            break;
        case Options:
            if (c == QLatin1Char('^'))
                state = Prices;
            else
                read.options += c;
            break;
        case Prices:
            if (c == QLatin1Char('^'))
                break;
            if (c == QLatin1Char('}'))
                return read;
            read.prices += c;
            // The brace is kept in the price text and the read returns to options: "g{a^1{b" gives
            // the options "ab" and the prices "1{".
            if (c == QLatin1Char('{'))
                state = Options;
            break;
        }
    }
    return read;
}

} // namespace

OrderAttrWidget::OrderAttrWidget(QWidget *parent, bool lighter)
    : QWidget(parent)
    , m_caption(new QLineEdit(this))
    , m_textField(new QLineEdit(this))
    , m_optionBox(new OrderAttrComboBox(this))
{
    m_caption->setReadOnly(true);
    m_caption->setDragEnabled(true);
    m_caption->setFixedWidth(80);
    m_caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_caption->setStyleSheet(lighter ? QStringLiteral("font-size:11pt;font-weight:normal;border:none;"
                                                      "background:rgba(0,0,0,0);")
                                     : QStringLiteral("font-size:11pt;font-weight:bold;border:none;"
                                                      "background:rgba(0,0,0,0);"));

    m_optionBox->setDragEnabled(true);
    m_optionBox->setMinimumWidth(160);
    m_optionBox->setMaximumWidth(160);

    m_textField->setStyleSheet(QStringLiteral("font-size:12pt;"));
    m_textField->setDragEnabled(true);
    m_textField->setFixedWidth(160);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_caption);
    layout->addWidget(m_optionBox);
    layout->addWidget(m_textField);
    layout->addStretch(1);

    connect(m_optionBox, &QLineEdit::returnPressed, this, &OrderAttrWidget::returnPressed);
    connect(m_textField, &QLineEdit::returnPressed, this, &OrderAttrWidget::returnPressed);
    // The cast gives both entries the type QLineEdit *, without which the braced list has no
    // common element type.
    for (QLineEdit *edit : { static_cast<QLineEdit *>(m_optionBox), m_textField }) {
        connect(edit, &QLineEdit::textChanged, this, &OrderAttrWidget::updateToolTip);
        connect(edit, &QLineEdit::textChanged, this, &OrderAttrWidget::sValueChanged);
    }
}

void OrderAttrWidget::setFixedWidths()
{
    m_textField->setFixedWidth(170);
    m_optionBox->setFixedWidth(170);
    m_caption->setFixedWidth(100);
}

void OrderAttrWidget::setAttribute(const QString &key, const QString &label, const QStringList &options,
                                   const QStringList &prices, const QString &value, double position,
                                   const QString &kind)
{
    Q_UNUSED(key)
    Q_UNUSED(position)
    Q_UNUSED(kind)
    m_caption->setText(label + QLatin1Char(':'));
    m_optionBox->clear();
    m_optionList = options;

    QStringList items;
    QStringList priceList = prices;
    bool braced = false;
    // One entry with a brace turns the whole row into a tree; plain entries beside it go into the
    // same flat list. "wood{oak,ash^10,20}" adds "wood", " oak" and " ash", where the leading
    // space tells an option from its group.
    for (const QString &entry : options) {
        if (!entry.contains(QLatin1Char('{'))) {
            items << entry.trimmed();
            continue;
        }
        braced = true;
        const BracedEntry read = readBraced(entry);
        items << read.group;
        const QStringList entryOptions = read.options.split(QLatin1Char(','));
        for (const QString &option : entryOptions)
            items << QLatin1Char(' ') + option;
        // the last group's prices stand for the row
        priceList = read.prices.split(QLatin1Char(','));
    }

    if (braced) {
        m_optionBox->setKind(QStringLiteral("TreeView"));
        m_optionBox->setTreeItems(items);
    } else {
        // The pop-up gets no prices; they are kept in m_priceList for prices().
        for (const QString &item : qAsConst(items))
            m_optionBox->addItem(item, QString());
    }

    m_labelText = label;
    m_priceList = priceList;
    // Both inputs get the value, so whichever is shown below starts with it.
    m_optionBox->setText(value);
    m_textField->setText(value);

    // Two items or more, or a single one that is not blank, call for the option box. No options at
    // all, or one blank entry, leave the text field.
    const bool box = items.size() > 1 || (items.size() == 1 && !items.first().trimmed().isEmpty());
    m_optionBox->setHidden(!box);
    m_textField->setHidden(box);
}

QString OrderAttrWidget::text() const
{
    // isVisible also needs the row itself to be on screen. Until then the text field is read,
    // which setAttribute gave the same value.
    return m_optionBox->isVisible() ? m_optionBox->text() : m_textField->text();
}

void OrderAttrWidget::updateToolTip()
{
    // The sender tells which input changed; a direct call has none and does nothing.
    auto *edit = qobject_cast<QLineEdit *>(sender());
    if (!edit)
        return;
    edit->setToolTip(QStringLiteral("<table cellpadding='5' style='margin:10px;'><tr><td>%1</td><td>&nbsp;</td>"
                                    "</tr><tr><td>&nbsp;</td><td>&nbsp;</td></tr></table>")
                         .arg(ToolTipText::inHtml(edit->text())));
}

void OrderAttrWidget::setFocus()
{
    m_textField->setFocus(Qt::OtherFocusReason);
}
