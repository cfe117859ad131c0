/*
 * Runs a line edit in two modes: plain options come from a completer pop-up refilled as the user
 * types, grouped ones from a separate tree window opened by a mouse press. The constructor wires
 * focus, click and edit signals to the slots that lead to showFiltered. A choice from either
 * source ends in insertCompletion, which writes the text and emits sFinished. The mode is read
 * from m_kind at each event, so a call to setKind counts from the next event on.
 */
#include "orderattrcombobox.h"

#include "comboxview.h"
#include "treedialog.h"

#include <QAbstractItemView>
#include <QKeyEvent>

OrderAttrComboBox::OrderAttrComboBox(QWidget *parent)
    : QLineEdit(parent)
    , m_styleText(QStringLiteral("font-size:12pt;background-image:url(:/images/combox.png);"
                                 "background-position:center right;background-repeat:no-repeat;"))
    , m_treeDialog(new TreeDialog)
{
    setStyleSheet(m_styleText);
    connect(m_treeDialog, &TreeDialog::TreeClicked, this, &OrderAttrComboBox::getInsertSelected);
    auto *view = new ComboxView(this);
    view->setCaseSensitivity(Qt::CaseInsensitive);
    setCompleter(view);
    connect(this, &OrderAttrComboBox::sFocused, this, &OrderAttrComboBox::showPopupAll);
    connect(this, &OrderAttrComboBox::clicked, this, &OrderAttrComboBox::showPopupAll);
    connect(this, &QLineEdit::editingFinished, this, &OrderAttrComboBox::doEditFinish);
    connect(this, &QLineEdit::textEdited, this, &OrderAttrComboBox::doEditChanged);
}

OrderAttrComboBox::~OrderAttrComboBox()
{
    // a top-level window of its own: it goes with the box
    if (m_treeDialog)
        m_treeDialog->deleteLater();
}

bool OrderAttrComboBox::isTree() const
{
    return m_kind == QLatin1String("TreeView");
}

void OrderAttrComboBox::addItem(const QString &text, const QString &price)
{
    m_completer->addItem(text, price);
}

void OrderAttrComboBox::setTreeItems(const QStringList &lines)
{
    m_treeItems = lines;
    m_treeDialog->setItems(lines);
}

// Detaches the old completer from this box without deleting it. The line edit's own completer is
// never set, so opening the pop-up and sharing its keys is left to this class. Null is accepted
// and turns the pop-up handlers into no-ops.
void OrderAttrComboBox::setCompleter(ComboxView *completer)
{
    if (m_completer)
        m_completer->disconnect(this);
    m_completer = completer;
    if (!m_completer)
        return;
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    m_completer->setWidget(this);
    connect(m_completer, QOverload<const QModelIndex &>::of(&QCompleter::activated), this,
            &OrderAttrComboBox::insertSelected);
}

void OrderAttrComboBox::showFiltered(const QString &text)
{
    m_completer->update(text);
    m_completer->filterItems(text);
    QAbstractItemView *popup = m_completer->popup();
    popup->setStyleSheet(QStringLiteral("font-size:12pt;"));
    popup->setMinimumWidth(160);
    popup->setMinimumHeight(200);
}

void OrderAttrComboBox::showPopupAll()
{
    if (isTree() || !m_completer)
        return;
    showFiltered(QString());
}

void OrderAttrComboBox::showPopupFilter()
{
    if (!m_completer)
        return;
    showFiltered(text());
}

void OrderAttrComboBox::doEditChanged()
{
    // In tree mode typed text stays free text and filters nothing.
    if (isTree() || !m_completer)
        return;
    showFiltered(text());
}

void OrderAttrComboBox::doEditFinish()
{
    if (m_completer)
        m_completer->popup()->hide();
}

void OrderAttrComboBox::insertSelected(const QModelIndex &index)
{
    // closing the pop-up refilled the list already: the row is one of the
    // list the user saw
    insertCompletion(m_completer->textAtRow(index.row()));
}

void OrderAttrComboBox::getInsertSelected(const QModelIndex &index)
{
    m_treeDialog->hide();
    insertCompletion(index.data().toString());
}

void OrderAttrComboBox::insertCompletion(const QString &text)
{
    // Keeps what stands before the first space: "oak 120" becomes "oak". A text that begins with a
    // space would give an empty field. setText does not emit textEdited, so doEditChanged does not
    // open the pop-up again.
    setText(text.section(QLatin1Char(' '), 0, 0));
    selectAll();
    emit sFinished();
}

void OrderAttrComboBox::mousePressEvent(QMouseEvent *event)
{
    // The press stops here in tree mode: m_pressed stays false, so the release emits no clicked.
    // The dialog has no parent, which is why its position is given in global coordinates.
    if (isTree()) {
        m_treeDialog->setStyleSheet(QStringLiteral("font-size:11pt;"));
        m_treeDialog->resize(width(), 200);
        m_treeDialog->move(mapToGlobal(rect().bottomLeft()));
        m_treeDialog->show();
        return;
    }
    m_pressed = true;
    QLineEdit::mousePressEvent(event);
}

void OrderAttrComboBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        m_pressed = false;
        emit clicked();
    }
    QLineEdit::mouseReleaseEvent(event);
}

void OrderAttrComboBox::keyPressEvent(QKeyEvent *event)
{
    if (!isTree() && m_completer) {
        QAbstractItemView *popup = m_completer->popup();
        if (!popup->isVisible()) {
            // The arrow opens the whole list and then still goes on to the line edit below.
            if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
                showPopupAll();
        } else if (popup->isActiveWindow()) {
            switch (event->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
            case Qt::Key_Return:
                // the completer handles these
                event->ignore();
                return;
            default:
                break;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void OrderAttrComboBox::focusInEvent(QFocusEvent *event)
{
    emit sFocused();
    QLineEdit::focusInEvent(event);
}

void OrderAttrComboBox::hideEvent(QHideEvent *event)
{
    // A window without a parent does not disappear with the box, so it is hidden by hand.
    m_treeDialog->hide();
    QLineEdit::hideEvent(event);
}
