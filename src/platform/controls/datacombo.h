#pragma once

#include "platform/db/recordset.h"

#include <QComboBox>

// A list bound to rows: it shows one column and keeps another as each row's key.
class DataCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DataCombo(QWidget *parent = nullptr);

    // Fills the list from every row of the recordset: `listField` is shown, `boundField` kept.
    // Sets Tag to "" while loading and "0" once bound.
    void setRowSource(const Recordset &rows, const QString &listField, const QString &boundField);
    // The key of the chosen row; empty when none is chosen.
    QString BoundText() const;
    // Chooses the row whose key equals `key` (case ignored); none when no row has it.
    void setBoundText(const QString &key);

    // Free text the windows keep with the list (the code ValidateLocation returned).
    QString Tag;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Typing into an editable list completes the first row that begins with the typed text,
    // apostrophes and letter case aside: an entry box drops a typed apostrophe, and rows stored
    // before keep theirs.
    void completeOwn();
    void completeTyped(const QString &typed);
    bool m_ownCompletion = false;
    QString m_typed;
};
