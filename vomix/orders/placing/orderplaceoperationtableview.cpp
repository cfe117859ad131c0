/*
 * Turns the order lines into table rows: a picture, one cell for each dynamic label, a details
 * link and a delete icon. What the user enters is kept beside the model, in two lists indexed by
 * row and in maps keyed by the row number as text. The delegate's edits arrive in
 * onDynamicAttrValueChanged and the details dialog's in onSaveData. These stores have to stay in
 * step with the model's rows, so fillRows builds the lists along with them and removeRow shifts
 * all of them together. Mouse presses on the last two columns open the dialogs or ask for a
 * deletion.
 */
#include "orderplaceoperationtableview.h"

#include "orderimageviewer.h"
#include "orderplaceformatdialog.h"
#include "orderplaceformatinfodialog.h"
#include "orderplaceoperationdelegate.h"
#include "vdatabase.h"

#include <QDebug>
#include <QHash>
#include <QMouseEvent>
#include <QPixmap>
#include <QSqlQuery>
#include <QStandardItemModel>

namespace {

// "key:value;..." as a map; empty pieces and parts are dropped, the key is
// the first part and the value the last, a later key wins.
QMap<QString, QString> parseLineRules(const QString &rules)
{
    QMap<QString, QString> map;
    const QStringList pieces = rules.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        // "a:b:c" gives a with the value c, and a lone "a" maps to itself. A piece of nothing but
        // colons yields no parts, and first() must not be called on an empty list.
        const QStringList parts = piece.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        if (!parts.isEmpty())
            map.insert(parts.first(), parts.last());
    }
    return map;
}

// Moves the entries of the rows after `row` one row up and drops `row`'s.
template <typename Map>
void shiftRowKeysDown(Map &map, int row)
{
    // A new map is built so that a moved key can't overwrite one still to be visited. Removing row
    // 1 from the keys 0, 1, 2, 3 leaves 0, 1, 2, with the old 2 and 3 under 1 and 2. Keys that are
    // not numbers stay as they are.
    Map moved;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        bool ok = false;
        const int key = it.key().toInt(&ok);
        if (!ok || key < row)
            moved.insert(it.key(), it.value());
        else if (key > row)
            moved.insert(QString::number(key - 1), it.value());
    }
    map = moved;
}

} // namespace

OrderPlaceOperationTableView::OrderPlaceOperationTableView(QWidget *parent)
    : OrderCommonTableView(parent)
{
    // The table must be the delegate's parent, since the delegate asks it for the number of
    // attribute columns.
    auto *delegate = new OrderPlaceOperationDelegate(this);
    setItemDelegate(delegate);
    connect(delegate, &OrderPlaceOperationDelegate::dynamicAttrValueChanged, this,
            &OrderPlaceOperationTableView::onDynamicAttrValueChanged);
}

// Works in two passes: first the database is asked for the options, default and measuring format
// of each label, then a row is built for each line from these answers. The title maps are not
// cleared; mousePressEvent reads them only for rows with saved details, and onSaveData writes them
// together with those.
void OrderPlaceOperationTableView::fillRows()
{
    m_detailAttrValueList.clear();
    m_dynamicAttrValueList.clear();
    m_rowNewRuleMap.clear();

    QSqlDatabase db = Fendal::VDataBase::getInstance()->getDataBase();
    QSqlQuery optionQuery(db);
    // The options of the default format with a given name, in the order the drop-down shows them.
    // Both queries are prepared once and run again for each label with a new bound value.
    optionQuery.prepare(QStringLiteral("SELECT F.name,F.detail_id,OFD.id AS order_format_detail_id,OFD.text,OFD.image\n"
                                       "FROM new_format AS F\nINNER JOIN new_order_format_detail AS OFD\n"
                                       "ON F.id = OFD.fid\nWHERE F.name = ?\nAND F.is_default = 1\n"
                                       "ORDER BY OFD.priority ASC"));
    QSqlQuery measureQuery(db);
    measureQuery.prepare(QStringLiteral("SELECT MF.id FROM new_format AS NF INNER JOIN measure_format AS MF "
                                        "ON NF.id = MF.related_fid WHERE NF.name = ?"));
    // every row of a fill asks the same of each column: ask once
    QHash<QString, QVariantList> optionsByName;
    QHash<QString, QVariantMap> defaultOptionByName;
    QHash<QString, QString> measureIdByName;
    for (const QString &name : qAsConst(m_dynamicHeaderLabels)) {
        // The product name column has no options to look up, and a label that occurs twice is
        // asked once. A failed query stores an empty list as well, so the label isn't asked again
        // and its cells are edited as text.
        if (name == tr("品名") || optionsByName.contains(name))
            continue;
        QVariantList options;
        optionQuery.addBindValue(name);
        ++m_statements;
        if (optionQuery.exec()) {
            while (optionQuery.next())
                options << QVariantMap{{QStringLiteral("name"), optionQuery.value(0).toString()},
                                       {QStringLiteral("detail_id"), optionQuery.value(1).toString()},
                                       {QStringLiteral("order_format_detail_id"), optionQuery.value(2).toString()},
                                       {QStringLiteral("text"), optionQuery.value(3).toString()},
                                       {QStringLiteral("image"), optionQuery.value(4).toString()}};
        }
        optionsByName.insert(name, options);
        // once per column rather than once per cell: a fill has many cells
        qDebug() << "newLabel = " << m_dynamicName2LabelMap.value(name).toString();
        // the preselected option: the first whose id is the format's detail_id
        if (!options.isEmpty()) {
            // The detail_id is taken from the first row. With a detail_id of 7 and options 5, 7
            // and 9, the second becomes the default; if none matches, the label has no default.
            const QString detailId = options.first().toMap().value(QStringLiteral("detail_id")).toString();
            for (const QVariant &o : qAsConst(options)) {
                const QVariantMap option = o.toMap();
                if (option.value(QStringLiteral("order_format_detail_id")).toString() == detailId) {
                    defaultOptionByName.insert(name, option);
                    break;
                }
            }
        }
        // Stays empty if no measuring format belongs to the label; its cells then skip the
        // measured values.
        QString mid;
        measureQuery.addBindValue(name);
        ++m_statements;
        if (measureQuery.exec() && measureQuery.next())
            mid = measureQuery.value(0).toString();
        measureIdByName.insert(name, mid);
    }

    const QFont font(QStringLiteral("微软雅黑"), 11);
    for (const QVariant &entry : qAsConst(m_dataList)) {
        const QVariantMap line = entry.toMap();
        const QString fileUrl = line.value(QStringLiteral("file_url")).toString();
        const QString name = line.value(QStringLiteral("name")).toString();
        // A copy for this line, from which the entries shown in columns are taken out further
        // down.
        QMap<QString, QString> rules = parseLineRules(line.value(QStringLiteral("rules")).toString());
        const QVariantList measured = line.value(QStringLiteral("measure_format_attr")).toList();

        QList<QStandardItem *> items;
        auto *picture = new QStandardItem;
        picture->setData(fileUrl, Qt::DecorationRole);
        items << picture;

        QVariantMap attrs;
        // The picture is column 0, so the label at position i lands in column i + 1, where the
        // delegate looks for it.
        for (const QString &label : qAsConst(m_dynamicHeaderLabels)) {
            const QString id = m_dynamicLabel2IdMap.value(label).toString();
            auto *item = new QStandardItem;
            // The product name comes from the line itself. It gets no options, so it is edited as
            // text, and the jump past the rest keeps rules and defaults from touching it.
            if (label == tr("品名")) {
                qDebug() << "label has pinming";
                item->setData(name, Qt::UserRole + 4);
                item->setData(label, Qt::UserRole + 3);
                item->setData(name, Qt::DisplayRole);
                item->setTextAlignment(Qt::AlignCenter);
                item->setFont(font);
                item->setForeground(QColor(56, 56, 56));
                attrs.insert(id, name);
                items << item;
                continue;
            }
            const QVariantList options = optionsByName.value(label);
            bool hasMeasured = false;
            const QString mid = measureIdByName.value(label);
            // A measured value comes first: the first attribute whose fid is the label's measuring
            // format is taken, even if its value is empty.
            if (!mid.isEmpty()) {
                for (const QVariant &a : measured) {
                    const QVariantMap attr = a.toMap();
                    if (attr.value(QStringLiteral("fid")).toString() != mid)
                        continue;
                    const QString value = attr.value(QStringLiteral("value")).toString();
                    item->setData(value, Qt::UserRole + 4);
                    item->setData(value, Qt::DisplayRole);
                    item->setTextAlignment(Qt::AlignCenter);
                    attrs.insert(id, value);
                    hasMeasured = true;
                    break;
                }
            }
            if (!hasMeasured) {
                // Next come the line's rules, looked up by the label and, if that gives nothing,
                // by the other name m_dynamicName2LabelMap holds for it.
                QString value = rules.value(label);
                if (value.isEmpty()) {
                    const QString newLabel = m_dynamicName2LabelMap.value(label).toString();
                    if (!newLabel.isEmpty())
                        value = rules.value(newLabel);
                }
                if (!value.isEmpty()) {
                    item->setData(value, Qt::UserRole + 4);
                    item->setData(value, Qt::DisplayRole);
                    item->setTextAlignment(Qt::AlignCenter);
                    attrs.insert(id, value);
                }
            }
            // The delegate needs both: the label to say which attribute was edited, the options to
            // choose between drop-down and text field.
            item->setData(label, Qt::UserRole + 3);
            item->setData(options, Qt::UserRole + 1);
            // what was measured on site stays; the default option only fills
            // a format the measuring left open
            const auto defaultOption = defaultOptionByName.constFind(label);
            // The default also replaces a value found in the rules: the delegate draws UserRole +
            // 2 before + 4, and attrs takes the option's text under the same id, so the display
            // and the stored value agree.
            if (!hasMeasured && defaultOption != defaultOptionByName.cend()) {
                item->setData(defaultOption.value(), Qt::UserRole + 2);
                attrs.insert(id, defaultOption.value().value(QStringLiteral("text")).toString());
            }
            items << item;
        }
        // One entry in each list per row, in the order of the rows. The invalid QVariant means
        // that no details are saved yet, which decides the dialog a click opens.
        m_dynamicAttrValueList << attrs;
        m_detailAttrValueList << QVariant();

        // What has a column is dropped under both of its names, and the rest goes to the details.
        // From "a:1;b:2;c:3" with a column b, "a:1;c:3" remains, sorted by key as the map keeps
        // it.
        for (const QString &label : qAsConst(m_dynamicHeaderLabels))
            rules.remove(label);
        for (const QVariant &label : qAsConst(m_dynamicName2LabelMap))
            rules.remove(label.toString());
        QStringList rest;
        for (auto it = rules.cbegin(); it != rules.cend(); ++it)
            if (!it.key().isEmpty() && !it.value().isEmpty())
                rest << QStringLiteral("%1:%2").arg(it.key(), it.value());

        auto *details = new QStandardItem(tr("[ 详情 ]"));
        details->setTextAlignment(Qt::AlignCenter);
        details->setFont(font);
        // the blue of a link, dark enough to read on the light rows
        details->setForeground(QColor(0x1a, 0x6c, 0xc8));
        // Not shown in the cell; mousePressEvent reads it from here and gives it to the dialog as
        // its rules.
        details->setData(rest.join(QLatin1Char(';')), Qt::UserRole + 12);
        items << details;

        auto *remove = new QStandardItem;
        remove->setData(QStringLiteral(":/images/delOption.png"), Qt::DecorationRole);
        items << remove;
        m_model->appendRow(items);
    }
}

// Stores an edit under the attribute's id, the key fillRows uses too, not under its label. The map
// is a copy, so it has to be put back into the list.
void OrderPlaceOperationTableView::onDynamicAttrValueChanged(int row, QString attr, QString value)
{
    if (row < 0 || row >= m_dynamicAttrValueList.size())
        return;
    QVariantMap map = m_dynamicAttrValueList.at(row).toMap();
    map.insert(m_dynamicLabel2IdMap.value(attr).toString(), value);
    m_dynamicAttrValueList[row] = map;
}

// Keeps what the details dialog returns for a row. Even an empty dataMap makes the entry valid, so
// the next click on the details opens the saved values instead of the chooser. The checks come
// before the first write, so a row out of range changes nothing.
void OrderPlaceOperationTableView::onSaveData(int row, int titleId, QString titleName, QVariantMap dataMap,
                                              QString newRule)
{
    if (row < 0 || row >= m_detailAttrValueList.size() || row >= m_model->rowCount())
        return;
    const QString key = QString::number(row);
    m_rowNewRuleMap.insert(key, newRule);
    m_detailAttrValueList[row] = dataMap;
    m_detailTitleIds.insert(key, QString::number(titleId));
    m_detailTitleNames.insert(key, titleName);
}

// Removes the row from the model's side and from the stores kept here. If row 1 of 3 goes, the
// entries of row 2 must move to 1 in the lists and maps alike, or the row would show another one's
// details.
void OrderPlaceOperationTableView::removeRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    OrderCommonTableView::removeRow(row);
    if (row < m_dynamicAttrValueList.size())
        m_dynamicAttrValueList.removeAt(row);
    if (row < m_detailAttrValueList.size())
        m_detailAttrValueList.removeAt(row);
    shiftRowKeysDown(m_rowNewRuleMap, row);
    shiftRowKeysDown(m_detailTitleIds, row);
    shiftRowKeysDown(m_detailTitleNames, row);
}

// Climbs the given number of parents, 0 being the table itself, and returns null if the chain ends
// earlier. The const_cast is needed because the method is const but hands out a widget that can be
// changed.
QWidget *OrderPlaceOperationTableView::ancestor(int level) const
{
    QWidget *widget = const_cast<OrderPlaceOperationTableView *>(this);
    for (int i = 0; i < level && widget; ++i)
        widget = widget->parentWidget();
    return widget;
}

void OrderPlaceOperationTableView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    const int n = m_dynamicHeaderLabels.size();
    // Columns 0 to n, picture and attributes, need nothing here and go straight to the base class.
    if (event->button() == Qt::LeftButton && index.isValid() && index.row() >= 0 && index.column() > n) {
        const int h = headerLabels().size();
        const int row = index.row();
        // Counted from the end of the header: the details are the last column but one, the delete
        // icon the last.
        if (index.column() == h - 2) {
            const QString text = index.data(Qt::UserRole + 12).toString().trimmed();
            qDebug() << "--- " << text;
            const QVariantMap line = m_dataList.value(row).toMap();
            // The dialogs get the widget five levels up as parent, so a container added or removed
            // around the table changes which one that is.
            QWidget *parent = ancestor(5);
            const QVariant saved = m_detailAttrValueList.value(row);
            // Saved details are reopened with their values and title; a row without them starts
            // with the chooser.
            if (saved.isValid()) {
                const QString key = QString::number(row);
                qDebug() << "row = " << row << "m_detailTitleIds = " << m_detailTitleIds;
                auto *info = new OrderPlaceFormatInfoDialog(parent, m_detailTitleIds.value(key).toInt(),
                                                            m_detailTitleNames.value(key));
                info->setRules(text, false);
                info->setLineData(line);
                info->setDetailValues(saved.toMap());
                info->setRow(row);
                info->show();
                // show() returns at once, so the connection is in place before the user can save.
                // The row given to the dialog tells onSaveData where the values belong.
                connect(info, &OrderPlaceFormatInfoDialog::saveData, this, &OrderPlaceOperationTableView::onSaveData);
            } else {
                auto *chooser = new OrderPlaceFormatDialog(parent);
                chooser->setRules(text);
                chooser->setLineData(line);
                // The chooser gets the table itself, as no signal of it is connected here.
                chooser->setTableView(this);
                chooser->setRow(row);
                chooser->show();
            }
        } else if (index.column() == h - 1) {
            // Only announces the wish; the row stays until removeRow is called.
            emit deletePressed(row);
        }
    }
    // The base class gets the event in all cases, also after a click handled above.
    OrderCommonTableView::mousePressEvent(event);
}

void OrderPlaceOperationTableView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (index.isValid() && index.column() == 0) {
        const QString path = index.data(Qt::DecorationRole).toString();
        QPixmap picture(path);
        if (!picture.isNull()) {
            // The double click counts only on the picture, not on the whole cell. A 120x180
            // picture is reduced to 60x90 and, in a cell 110 high, gives a box 10 pixels from the
            // left and 10 from the top.
            if (picture.height() > 90)
                picture = picture.scaledToHeight(90, Qt::SmoothTransformation);
            const QRect cell = visualRect(index);
            const QRect box(cell.left() + 10, cell.top() + (cell.height() - picture.height()) / 2, picture.width(),
                            picture.height());
            if (box.contains(event->pos())) {
                auto *viewer = new OrderImageViewer(window());
                // The viewer gets the path, not the pixmap reduced above for the hit test.
                viewer->showImage(path);
                viewer->show();
            }
        }
    }
    OrderCommonTableView::mouseDoubleClickEvent(event);
}
