#include "platform/controls/datacombo.h"

DataCombo::DataCombo(QWidget *parent) : QComboBox(parent) {}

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
