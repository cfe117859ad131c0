/*
 * Edits the price lines and the three area values of a script, and shows test results beside them.
 * A server reply goes through loadDataDone() into fillPriceLines(), which fills the inputs and the
 * table. doSave() reads them back with areaBase() and priceLines(), posts them as one record and
 * leaves the answer to saveDone(). The widgets hold the only copy of the data, so moving or
 * deleting a row changes what the next save sends. The result column is shown only in test mode
 * and is never saved.
 */
#include "moneywidget.h"

#include "button.h"
#include "confirmdlg.h"
#include "sendguard.h"
#include "vcommand.h"
#include "vjson.h"
#include "vnetwork.h"
#include "vreply.h"
#include "vsetting.h"
#include "warndlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The last of the five columns, so hiding it leaves columns 0 to 3 in their places.
const int MoneyResultColumn = 4;

// Makes a centred cell; the table owns it once setItem() has taken it.
QTableWidgetItem *moneyCell(const QString &text = QString())
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    QFont font = item->font();
    font.setPointSize(10);
    item->setFont(font);
    return item;
}

void moneyNotice(const QString &text)
{
    WarnDlg dialog(ModalDialog::windowInUse());
    dialog.setTitle(QStringLiteral("提示："));
    dialog.setText(text);
    dialog.exec();
}

// A table cell without an item reads as empty text, so callers need no null test.
QString moneyItemText(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

// The commands used when the caller gives none. The fields not set here, such as withAccount and
// lastResultWins, keep the defaults of the struct.
MoneyWidget::Commands moneyDoorWindowCommands()
{
    MoneyWidget::Commands commands;
    commands.endpoint = QStringLiteral("order");
    commands.save = QStringLiteral("save_script_money");
    return commands;
}

} // namespace

MoneyWidget::MoneyWidget(QWidget *parent)
    : MoneyWidget(moneyDoorWindowCommands(), parent)
{
}

// The command set decides where a save goes, whether it carries the account and which of several
// equal names wins in a test. The account id is read from the settings once, here.
MoneyWidget::MoneyWidget(const Commands &commands, QWidget *parent)
    : QWidget(parent)
    , m_commands(commands)
    , m_clientId(Fendal::VSetting().text(QStringLiteral("id")))
    , m_table(new QTableWidget(0, 5, this))
    , m_area(new QLineEdit(this))
    , m_minArea(new QLineEdit(this))
    , m_areaPrice(new QLineEdit(this))
    , m_areaResult(new QLabel(this))
    , m_minAreaResult(new QLabel(this))
    , m_areaPriceResult(new QLabel(this))
{
    setObjectName(QStringLiteral("MoneyWidget"));
    m_table->setObjectName(QStringLiteral("tableWidget"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("名称"), QStringLiteral("单价"), QStringLiteral("数量"),
                                         QStringLiteral("打印条件"), QStringLiteral("测试结果") });
    m_table->verticalHeader()->hide();
    m_table->setColumnHidden(MoneyResultColumn, true);
    m_area->setObjectName(QStringLiteral("lineEdit_area"));
    m_minArea->setObjectName(QStringLiteral("lineEdit_min_area"));
    m_areaPrice->setObjectName(QStringLiteral("lineEdit_price"));
    m_areaResult->setObjectName(QStringLiteral("label_area"));
    m_minAreaResult->setObjectName(QStringLiteral("label_min_area"));
    m_areaPriceResult->setObjectName(QStringLiteral("label_price"));

    auto *base = new QGridLayout;
    const QString captions[] = { QStringLiteral("面积："), QStringLiteral("最小面积："), QStringLiteral("面积单价：") };
    QLineEdit *inputs[] = { m_area, m_minArea, m_areaPrice };
    QLabel *results[] = { m_areaResult, m_minAreaResult, m_areaPriceResult };
    // The three arrays are matched by index: entry i gives the caption, input and result label of
    // grid row i, so their order must stay the same.
    for (int i = 0; i < 3; ++i) {
        base->addWidget(new QLabel(captions[i], this), i, 0);
        base->addWidget(inputs[i], i, 1);
        base->addWidget(results[i], i, 2);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // Each button's object name, caption and method stand together, so a new button needs only one
    // more entry. The captions are UTF-8 and the names Latin-1, hence the two conversions below.
    const struct {
        const char *name;
        const char *text;
        void (MoneyWidget::*slot)();
    } actions[] = { { "btnAdd", "添加", &MoneyWidget::addRow },
                    { "btnDel", "删除", &MoneyWidget::delRow },
                    { "btnUp", "上移", &MoneyWidget::doUp },
                    { "btnDown", "下移", &MoneyWidget::doDown },
                    { "btnSave", "保存", &MoneyWidget::doSave },
                    { "btnShare", "共享", &MoneyWidget::sShareClicked } };
    for (const auto &action : actions) {
        auto *button = new Button(this);
        button->setObjectName(QString::fromLatin1(action.name));
        button->setText(QString::fromUtf8(action.text));
        button->setTextColors(QStringLiteral("blue"), QStringLiteral("deepblue"), QStringLiteral("blue"));
        button->setFixedSize(40, 29);
        connect(button, &Button::clicked, this, action.slot);
        buttons->addWidget(button);
        // Only the save button is kept, because doSave() locks and releases it around a post.
        if (qstrcmp(action.name, "btnSave") == 0)
            m_btnSave = button;
    }

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(base);
    column->addWidget(m_table);
    column->addLayout(buttons);
}

// Adds a row at the end with an item in each of its five cells, the result cell empty.
void MoneyWidget::appendPriceLine(const QString &name, const QString &price, const QString &quantity,
                                  const QString &printCondition)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    const QString texts[] = { name, price, quantity, printCondition, QString() };
    for (int column = 0; column < 5; ++column)
        m_table->setItem(row, column, moneyCell(texts[column]));
    // Works only after the loop, which creates the result item that is coloured here.
    m_table->item(row, MoneyResultColumn)->setForeground(QColor(QStringLiteral("red")));
}

void MoneyWidget::addRow()
{
    appendPriceLine(QString(), QString(), QString(), QString());
}

void MoneyWidget::delRow()
{
    // The current row is -1 when nothing is chosen, and then nothing is removed.
    const int row = m_table->currentRow();
    if (row >= 0)
        m_table->removeRow(row);
}

// Exchanges the texts and leaves the items where they are. A missing item is created first so that
// both sides have one. The result text moves with its line.
void MoneyWidget::swapRows(int from, int to)
{
    for (int column = 0; column < 5; ++column) {
        QTableWidgetItem *a = m_table->item(from, column);
        QTableWidgetItem *b = m_table->item(to, column);
        if (!a)
            m_table->setItem(from, column, a = moneyCell());
        if (!b)
            m_table->setItem(to, column, b = moneyCell());
        const QString text = a->text();
        a->setText(b->text());
        b->setText(text);
    }
    // The moved line becomes the current one, so repeated clicks carry it on: from row 3 to 2,
    // then to 1.
    m_table->selectRow(to);
}

void MoneyWidget::doUp()
{
    const int row = m_table->currentRow();
    if (row < 0) {
        moneyNotice(QStringLiteral("请选择行！"));
        return;
    }
    // Row 0 has no row above it; stopping here keeps swapRows() from being called with -1.
    if (row == 0) {
        moneyNotice(QStringLiteral("已经移到顶部！"));
        return;
    }
    swapRows(row, row - 1);
}

void MoneyWidget::doDown()
{
    const int row = m_table->currentRow();
    if (row < 0) {
        moneyNotice(QStringLiteral("请选择行！"));
        return;
    }
    // With 4 rows the last one is row 3, and there is no row 4 to swap with.
    if (row == m_table->rowCount() - 1) {
        moneyNotice(QStringLiteral("已经移到底部！"));
        return;
    }
    swapRows(row, row + 1);
}

// The area values are trimmed, unlike the texts of the price lines, which are taken as typed.
ScriptArea MoneyWidget::areaBase() const
{
    return ScriptArea { m_area->text().trimmed(), m_minArea->text().trimmed(), m_areaPrice->text().trimmed() };
}

// Columns 0 to 3 become name, second, third and fourth, which doSave() sends as name, price,
// quantity and print condition. The row number becomes the priority as text, "0" for the top line,
// so the order on screen is saved with the lines. Blank rows are included.
QList<ScriptLine> MoneyWidget::priceLines() const
{
    QList<ScriptLine> lines;
    for (int row = 0; row < m_table->rowCount(); ++row)
        lines << ScriptLine { moneyItemText(m_table, row, 0), moneyItemText(m_table, row, 1), moneyItemText(m_table, row, 2),
                              moneyItemText(m_table, row, 3), QString::number(row) };
    return lines;
}

// The script id goes into the command, while the area values and the lines go into the posted
// body.
void MoneyWidget::doSave()
{
    const ScriptArea area = areaBase();
    QVariantList detail;
    for (const ScriptLine &line : priceLines())
        detail << QVariantMap { { QStringLiteral("name"), line.name },
                                { QStringLiteral("price"), line.second },
                                { QStringLiteral("quantity"), line.third },
                                { QStringLiteral("print_condition"), line.fourth },
                                { QStringLiteral("priority"), line.priority } };
    const QVariantMap record { { QStringLiteral("base"),
                                 QVariantMap { { QStringLiteral("area"), area.area },
                                               { QStringLiteral("min_area"), area.minArea },
                                               { QStringLiteral("price"), area.price } } },
                               { QStringLiteral("detail"), detail } };
    bool ok = false;
    QByteArray body = Fendal::VCommand::formData(serialize(record, ok));
    Fendal::VCommand command(m_commands.save);
    command.add(QStringLiteral("script_id"), m_scriptId);
    if (m_commands.withAccount)
        command.add(QStringLiteral("cid"), m_clientId);
    // A send the guard refuses ends here, before anything is posted. There is no return between
    // this point and endWith(), so each send begun is also ended.
    if (!SendGuard::begin(m_btnSave))
        return;
    QNetworkReply *reply = Fendal::VNetwork::getInstance(m_commands.endpoint)->postData(command, body);
    // Without a reply there is nothing to wait for and saveDone() is not called.
    if (reply) {
        m_wait.startFor(reply);
        Fendal::VReply::onFinished(reply, this, &MoneyWidget::saveDone);
    }
    SendGuard::endWith(m_btnSave, reply);
}

void MoneyWidget::saveDone(QNetworkReply *reply)
{
    const QString text = QString::fromUtf8(reply->readAll());
    ConfirmDlg dialog(window());
    dialog.setTitle(QStringLiteral("提示"));
    // Only the exact answer "yes" counts as saved; any other text is shown after the error
    // message, so the user sees what the server said.
    dialog.setText(text == QLatin1String("yes") ? QStringLiteral("保存成功！") : QStringLiteral("保存出错") + text);
    dialog.exec();
}

void MoneyWidget::loadDataDone(QNetworkReply *reply)
{
    fillPriceLines(QString::fromUtf8(reply->readAll()));
}

// Replaces the table and the three inputs with the parsed record. Text that cannot be parsed
// leaves the table empty and the inputs as they were. A key that is missing gives an empty text.
void MoneyWidget::fillPriceLines(const QString &text)
{
    // Runs from the last row up, so a removal does not shift the rows still to come.
    for (int row = m_table->rowCount() - 1; row >= 0; --row)
        m_table->removeRow(row);
    bool ok = false;
    const QVariantMap record = parse(text, ok).toMap();
    if (!ok)
        return;
    // The reply names its two parts "area" and "money", while doSave() posts them as "base" and
    // "detail".
    const QVariantMap area = record.value(QStringLiteral("area")).toMap();
    m_area->setText(area.value(QStringLiteral("area")).toString());
    m_minArea->setText(area.value(QStringLiteral("min_area")).toString());
    m_areaPrice->setText(area.value(QStringLiteral("price")).toString());
    const QVariantList lines = record.value(QStringLiteral("money")).toList();
    for (const QVariant &entry : lines) {
        const QVariantMap line = entry.toMap();
        appendPriceLine(line.value(QStringLiteral("name")).toString(), line.value(QStringLiteral("price")).toString(),
                        line.value(QStringLiteral("quantity")).toString(),
                        line.value(QStringLiteral("print_condition")).toString());
    }
}

// Leaving test mode clears the three result labels. The result cells of the table keep their texts
// and are only hidden.
void MoneyWidget::setTestMode(bool on)
{
    m_testMode = on;
    m_table->setColumnHidden(MoneyResultColumn, !on);
    if (!on) {
        m_areaResult->clear();
        m_minAreaResult->clear();
        m_areaPriceResult->clear();
    }
}

void MoneyWidget::resizeColumns()
{
    // Shares the table's width among the visible columns: at 1000 pixels each gets 200 in test
    // mode and 250 otherwise. A remainder of the division stays unused.
    const int columns = m_testMode ? 5 : 4;
    const int width = m_table->width() / columns;
    for (int column = 0; column < columns; ++column)
        m_table->setColumnWidth(column, width);
}

// Puts finished results beside the inputs; nothing is calculated here. The area values are found
// by their Chinese names, the lines by comparing names with column 0.
void MoneyWidget::showTestResults(const QList<ScriptLine> &lines, const QVariantMap &values)
{
    m_areaResult->setText(values.value(QStringLiteral("面积")).toString());
    m_minAreaResult->setText(values.value(QStringLiteral("最小面积")).toString());
    m_areaPriceResult->setText(values.value(QStringLiteral("面积单价")).toString());
    for (QLabel *label : { m_areaResult, m_minAreaResult, m_areaPriceResult }) {
        QPalette look = label->palette();
        look.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(look);
    }
    m_table->setColumnHidden(MoneyResultColumn, false);
    // Set before resizeColumns() at the end, which otherwise would share the width among four
    // columns.
    m_testMode = true;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const QString name = moneyItemText(m_table, row, 0);
        QString result;
        for (const ScriptLine &line : lines) {
            if (line.name == name) {
                // In these lines fourth holds the result, not the print condition. Third "2",
                // second "15" and fourth "30" give "2*15=30".
                result = line.third + QLatin1Char('*') + line.second + QLatin1Char('=') + line.fourth;
                // When several results have the same name, the first one is shown unless
                // lastResultWins lets the loop run on to the last. Table rows with equal names all
                // show the same result.
                if (!m_commands.lastResultWins)
                    break;
            }
        }
        QTableWidgetItem *item = m_table->item(row, MoneyResultColumn);
        if (!item)
            m_table->setItem(row, MoneyResultColumn, item = moneyCell());
        // A row without a matching result gets an empty text, which also removes what an earlier
        // test left there.
        item->setText(result);
        item->setForeground(QColor(QStringLiteral("red")));
    }
    resizeColumns();
}
