/*
 * Lays a dark cover over the parent with a 365-pixel panel in which the formats of one title are
 * filled in. The constructor builds header, scroll area and footer and then calls buildContent,
 * which reads formats and options from the database and registers each input by position, by
 * format id and by name. setRules and setDetailValues push stored values into those inputs through
 * showValue. onSaveClicked reads the inputs back by position, emits saveData and closes, which
 * also deletes the dialog.
 */
#include "orderplaceformatinfodialog.h"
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

namespace {

const QString kInfoFont = QStringLiteral("微软雅黑");

QString infoLabelStyle()
{
    return QStringLiteral("color: rgb(56, 56, 56);font-family: \"%1\";font-size: 14px;").arg(kInfoFont);
}

} // namespace

OrderPlaceFormatInfoDialog::OrderPlaceFormatInfoDialog(QWidget *parent, int titleId, QString titleName)
    : QWidget(parent)
    , m_titleId(titleId)
    , m_titleName(titleName)
{
    // Closing deletes the object, so an opener must not use a plain pointer to it after close. The
    // selection leaves through saveData before that.
    setAttribute(Qt::WA_DeleteOnClose);
    // A QWidget subclass paints its style sheet background only with this attribute; without it
    // the dark cover would not show.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("screen"));
    // A child's geometry is in its parent's coordinates, so the parent's rect covers the parent
    // completely.
    if (parent)
        setGeometry(parent->rect());
    // The rule is bound to the object name, so the dark background stays on the cover and does not
    // spread to the widgets inside it.
    setStyleSheet(QStringLiteral("#screen{background-color: rgba(0,0,0, 200);font-family: \"%1\";font-size: 18px;}")
                          .arg(kInfoFont));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *panel = new QWidget(this);
    panel->setFixedWidth(365);
    // The panel is 45 + 600 + 90 = 735 high and the spare height is split 1 to 4. In a parent 1035
    // high the remaining 300 put about 60 above the panel and 240 below it.
    outer->addStretch(1);
    outer->addWidget(panel, 0, Qt::AlignCenter);
    outer->addStretch(4);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);

    const OrderPlaceHeader top = makeOrderPlaceHeader(panel, m_titleName, kInfoFont);
    QWidget *header = top.bar;
    m_close = top.close;

    auto *scroll = new QScrollArea(panel);
    scroll->setFixedHeight(600);
    scroll->setWidgetResizable(true);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto *scrollWidget = new QWidget;
    auto *scrollLayout = new QVBoxLayout(scrollWidget);
    scrollLayout->setContentsMargins(0, 0, 0, 0);
    scrollLayout->setSpacing(0);
    m_content = new QLabel(scrollWidget);
    m_content->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    scrollLayout->addWidget(m_content);
    scroll->setWidget(scrollWidget);

    auto *footer = new QWidget(panel);
    footer->setAttribute(Qt::WA_StyledBackground);
    footer->setFixedSize(365, 90);
    footer->setStyleSheet(QStringLiteral("background-color: rgb(255,255,255);border: none;"
                                         "border-bottom-left-radius: 3px;border-bottom-right-radius: 3px;"));
    auto *footerLayout = new QHBoxLayout(footer);
    footerLayout->setContentsMargins(0, 0, 0, 0);
    footerLayout->setSpacing(0);
    m_save = new QPushButton(tr("保存"), footer);
    m_save->setStyleSheet(QStringLiteral("background-color: rgb(255, 58, 0);border: none;width: 100px;height: 35px;"
                                         "border-radius: 3px;color: rgb(255, 255, 255);font-family: \"%1\";"
                                         "font-size: 14px;")
                                  .arg(kInfoFont));
    m_cancel = new QPushButton(tr("取消"), footer);
    m_cancel->setStyleSheet(QStringLiteral("background-color: rgb(218, 218, 218);border: none;width: 100px;"
                                           "height: 35px;border-radius: 3px;color: rgb(0, 0, 0);"
                                           "font-family: \"%1\";font-size: 14px;")
                                    .arg(kInfoFont));
    footerLayout->addStretch();
    footerLayout->addWidget(m_save, 0, Qt::AlignVCenter);
    footerLayout->addSpacing(20);
    footerLayout->addWidget(m_cancel, 0, Qt::AlignVCenter);
    footerLayout->addStretch();

    panelLayout->addWidget(header);
    panelLayout->addWidget(scroll, 1);
    panelLayout->addWidget(footer);

    // Needs m_content from above. It runs inside the constructor so that setRules and
    // setDetailValues find the inputs in place as soon as a caller has the object.
    buildContent();

    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    connect(m_save, &QPushButton::clicked, this, &OrderPlaceFormatInfoDialog::onSaveClicked);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

// Turns the title's formats into grid rows in priority order, label in column 0 and input in
// column 1, with the free box as the last row. A format with options gets a combo box, one without
// gets a line edit. If the format query fails, m_formats stays empty and just the free box
// appears.
void OrderPlaceFormatInfoDialog::buildContent()
{
    QSqlQuery query(Fendal::VDataBase::getInstance()->getDataBase());
    query.prepare(QStringLiteral(
            "SELECT id,name,detail_id FROM new_format WHERE is_default = 0 AND tid = ? ORDER BY priority ASC"));
    query.addBindValue(m_titleId);
    if (query.exec()) {
        while (query.next())
            m_formats << QVariantMap{{QStringLiteral("id"), query.value(0).toString()},
                                     {QStringLiteral("name"), query.value(1).toString()},
                                     {QStringLiteral("detail_id"), query.value(2).toString()}};
    }
    // One 100-pixel row per format plus one for the free box: 3 formats give 400, which fits the
    // 600-pixel scroll area, while 6 give 700 and make it scroll.
    m_content->setFixedHeight((m_formats.size() + 1) * 100);
    auto *grid = new QGridLayout(m_content);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setSpacing(20);

    // Prepared once and executed again for each format, with that format's id bound anew before
    // each run.
    QSqlQuery options(Fendal::VDataBase::getInstance()->getDataBase());
    options.prepare(QStringLiteral("SELECT id,text,image FROM new_order_format_detail WHERE fid = ? "
                                   "ORDER BY priority ASC"));
    for (int i = 0; i < m_formats.size(); ++i) {
        const QVariantMap format = m_formats.at(i).toMap();
        const QString id = format.value(QStringLiteral("id")).toString();
        const QString name = format.value(QStringLiteral("name")).toString();
        const QString detailId = format.value(QStringLiteral("detail_id")).toString();
        QVariantList optionList;
        options.addBindValue(id);
        if (options.exec()) {
            while (options.next())
                optionList << QVariantMap{{QStringLiteral("id"), options.value(0).toString()},
                                          {QStringLiteral("text"), options.value(1).toString()},
                                          {QStringLiteral("image"), options.value(2).toString()}};
        }
        auto *label = PlainText::keep(new QLabel(name, m_content));
        label->setStyleSheet(infoLabelStyle());
        grid->addWidget(label, i, 0, Qt::AlignCenter);

        QWidget *input = nullptr;
        // A failed option query ends here too, since it leaves the list empty; the format can then
        // still be typed in.
        if (optionList.isEmpty()) {
            auto *edit = new QLineEdit(m_content);
            edit->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56);font-family: \"%1\";font-size: 14px;"
                                               "padding-left: 10px;padding-right: 10px;"
                                               "border: 1px solid rgb(222, 222, 222);border-radius: 3px;"
                                               "width: 200px;height: 40px;")
                                        .arg(kInfoFont));
            input = edit;
        } else {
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
                            .arg(kInfoFont, kInfoFont));
            // detail_id names the option to preselect. With option ids 4, 7, 9 and detail_id 7 the
            // second entry is chosen; with no detail_id, or one that matches no option, the first
            // entry stays.
            int selected = 0;
            for (int k = 0; k < optionList.size(); ++k) {
                const QVariantMap option = optionList.at(k).toMap();
                const QString image = option.value(QStringLiteral("image")).toString();
                // only what is already in the cache; nothing is fetched here
                const QIcon icon = image.isEmpty() ? QIcon() : QIcon(PhotoManager::cachePathForUrl(image));
                combo->addItem(icon, option.value(QStringLiteral("text")).toString());
                if (!detailId.isEmpty() && selected == 0 && option.value(QStringLiteral("id")).toString() == detailId)
                    selected = k;
            }
            combo->setCurrentIndex(selected);
            input = combo;
        }
        // m_inputs grows in step with m_formats, so one index means the same format in both, and
        // onSaveClicked depends on that. The two maps hold the same pointers for lookup; the
        // widgets themselves belong to m_content.
        m_inputs << input;
        m_inputsById.insert(id, input);
        m_inputsByName.insert(name, input);
        grid->addWidget(input, i, 1, Qt::AlignCenter);
    }

    auto *extraLabel = new QLabel(tr("额外素材"), m_content);
    extraLabel->setStyleSheet(infoLabelStyle());
    grid->addWidget(extraLabel, m_formats.size(), 0, Qt::AlignCenter);
    m_extra = new QTextEdit(m_content);
    m_extra->setStyleSheet(QStringLiteral("color: rgb(56, 56, 56);border: 1px solid rgb(222, 222, 222);"
                                          "padding: 10px;font-family: \"%1\";font-size: 14px;")
                                   .arg(kInfoFont));
    grid->addWidget(m_extra, m_formats.size(), 1, Qt::AlignCenter);
}

// Chooses the way to show a value by the input's actual class. A null or other widget matches
// neither cast and is left alone.
void OrderPlaceFormatInfoDialog::showValue(QWidget *input, const QString &value)
{
    if (auto *combo = qobject_cast<QComboBox *>(input)) {
        // The text has to equal an entry exactly. For a value that is not among the options
        // findText gives -1 and the current choice stays.
        const int index = combo->findText(value, Qt::MatchExactly);
        if (index >= 0)
            combo->setCurrentIndex(index);
    } else if (auto *edit = qobject_cast<QLineEdit *>(input)) {
        edit->setText(value);
    }
}

// Splits the rules into name and value pairs, offers them to the inputs by name and puts what no
// input is named after into the free box. With an input named A, "A:1;B:2" sets A to 1 if
// fillByName is on and leaves "B:2" for the box.
void OrderPlaceFormatInfoDialog::setRules(QString rules, bool fillByName)
{
    m_rules = rules;
    qDebug() << "new_rule = " << rules << rules.size();
    // Empty rules are remembered in m_rules, but the inputs and the free box keep what they show.
    if (rules.isEmpty())
        return;
    QMap<QString, QString> pairs;
    const QStringList pieces = rules.split(QLatin1Char(';'));
    for (const QString &piece : pieces) {
        const QStringList parts = piece.split(QLatin1Char(':'));
        pairs.insert(parts.first(), parts.last());
    }
    // This goes over the inputs, not the pairs, so an input whose name is absent from the rules is
    // handed an empty text: a line edit is cleared, a combo box keeps its choice unless it has an
    // empty entry.
    if (fillByName) {
        for (auto it = m_inputsByName.cbegin(); it != m_inputsByName.cend(); ++it)
            showValue(it.value(), pairs.value(it.key()));
    }
    // Names that have an input are taken out even without fillByName, so the free box does not
    // list a format that has its own row. It must come after the filling above, which still needs
    // these pairs.
    for (auto it = m_inputsByName.cbegin(); it != m_inputsByName.cend(); ++it)
        pairs.remove(it.key());
    QStringList rest;
    // The map is sorted by key, so the leftover rules come out in key order and not in the order
    // they were written.
    for (auto it = pairs.cbegin(); it != pairs.cend(); ++it)
        rest << it.key() + QLatin1Char(':') + it.value();
    m_extra->setPlainText(rest.join(QLatin1Char(';')));
}

// Fills inputs by format id, the same keying that onSaveClicked uses for its values, so a saved
// selection can be shown again. Ids without an input in this title are skipped.
void OrderPlaceFormatInfoDialog::setDetailValues(QVariantMap values)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        QWidget *input = m_inputsById.value(it.key());
        if (input)
            showValue(input, it.value().toString());
    }
}

// Collects one text per format, keyed by format id. For a combo box this is the visible text of
// the option and not its id, which is also what showValue searches for.
void OrderPlaceFormatInfoDialog::onSaveClicked(bool)
{
    QVariantMap values;
    for (int i = 0; i < m_inputs.size(); ++i) {
        QString value;
        if (auto *combo = qobject_cast<QComboBox *>(m_inputs.at(i)))
            value = combo->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(m_inputs.at(i)))
            value = edit->text().trimmed();
        // Inserted even when the text is empty, so the receiver finds a key for each format shown.
        values.insert(m_formats.at(i).toMap().value(QStringLiteral("id")).toString(), value);
    }
    const QString newRule = m_extra->toPlainText().trimmed();
    // Emitted before close, while the dialog is certain to exist. m_row goes along so that the
    // receiver can tell which line the values are for; it is -1 if setRow was not called.
    emit saveData(m_row, m_titleId, m_titleName, values, newRule);
    close();
}
