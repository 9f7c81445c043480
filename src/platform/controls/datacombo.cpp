#include "platform/controls/datacombo.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QLineEdit>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace
{

// Lists that keep a row's code in its text put it after a long run of blanks, out of sight of
// the box; only what comes before the blanks is drawn, in the box and in its list.
QString shownPart(const QString &text)
{
    static const QString padding(20, QLatin1Char(' '));
    const qsizetype at = text.indexOf(padding);
    return at < 0 ? text : text.left(at);
}

class ShownPartDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return shownPart(QStyledItemDelegate::displayText(value, locale));
    }
};

// Draws a box that is not editable with the shown part of its text.
class ShownPartPainter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *combo = static_cast<QComboBox *>(watched);
        if (event->type() != QEvent::Paint || combo->isEditable())
            return false;
        QStylePainter painter(combo);
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = false;
        option.frame = combo->hasFrame();
        option.currentText = shownPart(combo->currentText());
        option.currentIcon = combo->itemIcon(combo->currentIndex());
        option.iconSize = combo->iconSize();
        if (combo->view()->isVisible())
            option.state |= QStyle::State_On;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
        return true;
    }
};

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'');
}

// Where in `name` the typed text ends when `name` begins with it, apostrophes (on either side)
// and letter case aside; -1 when it does not begin with it.
qsizetype typedEnd(const QString &name, const QString &typed)
{
    qsizetype at = 0;
    for (const QChar c : typed) {
        if (isApostrophe(c))
            continue;
        while (at < name.size() && isApostrophe(name.at(at)))
            ++at;
        if (at == name.size() || name.at(at).toCaseFolded() != c.toCaseFolded())
            return -1;
        ++at;
    }
    return at;
}

} // namespace

DataCombo::DataCombo(QWidget *parent) : QComboBox(parent)
{
    setItemDelegate(new ShownPartDelegate(this));
    installEventFilter(new ShownPartPainter(this));
}
void DataCombo::setRowSource(const Recordset &rows, const QString &listField,
                             const QString &boundField)
{
    Tag.clear();
    const QSignalBlocker block(this);
    clear();
    Recordset rs = rows;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        addItem(rs.text(listField), rs.text(boundField));
    setCurrentIndex(-1);
    Tag = QStringLiteral("0");
    completeOwn();
}

QString DataCombo::BoundText() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void DataCombo::setBoundText(const QString &key)
{
    for (int i = 0; i < count(); ++i) {
        if (itemData(i).toString().compare(key, Qt::CaseInsensitive) == 0) {
            setCurrentIndex(i);
            return;
        }
    }
    setCurrentIndex(-1);
}

void DataCombo::keyPressEvent(QKeyEvent *event)
{
    completeOwn();
    QComboBox::keyPressEvent(event);
}

void DataCombo::completeOwn()
{
    if (m_ownCompletion || !isEditable() || !lineEdit())
        return;
    m_ownCompletion = true;
    // Qt's completer compares characters exactly, apostrophes included.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &DataCombo::completeTyped);
}

void DataCombo::completeTyped(const QString &typed)
{
    // Only what the user adds is completed: a deletion keeps what is left.
    const bool added = typed.size() > m_typed.size() && typed.startsWith(m_typed);
    m_typed = typed;
    if (!added || typed.isEmpty())
        return;
    for (int i = 0; i < count(); ++i) {
        const QString name = itemText(i);
        const qsizetype end = typedEnd(name, typed);
        if (end < 0)
            continue;
        QLineEdit *edit = lineEdit();
        edit->setText(name);
        edit->setSelection(int(name.size()), int(end - name.size()));
        m_typed = name.left(end);
        return;
    }
}
