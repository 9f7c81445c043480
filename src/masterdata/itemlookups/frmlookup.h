#pragma once

#include <QDialog>

#include <array>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The code lookup: picks a supplier, payment term, unit, group type, card type, used reason,
// lot number or generic drug by a search text. The caller sets SearchString and LookupType and
// calls Form_Load without showing the dialog; when blnExactMatch is then true, SearchString
// holds the one row's code and the caller takes it without the user seeing anything. Otherwise
// the caller shows the dialog modally, and LookupResult (handOver) holds the code chosen, or
// nothing when the dialog was left without a choice.
class frmLookup : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(int LookupType READ LookupType WRITE setLookupType)
    Q_PROPERTY(QString SearchString MEMBER SearchString)
    Q_PROPERTY(bool blnExactMatch MEMBER blnExactMatch)
public:
    explicit frmLookup(QWidget *parent = nullptr);

    int LookupType() const { return m_lookupType; }
    void setLookupType(int type) { m_lookupType = type; }
    QString SearchString;
    bool blnExactMatch = false;

    QLabel *Label1;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *grdLookup;
    // 0 CANCEL, 1 SELECT.
    std::array<QPushButton *, 2> cmdOptions;

    // Resets the result and runs the first search; showing the dialog runs it when the caller
    // has not.
    Q_INVOKABLE void Form_Load();
    // Lists the rows of the lookup type for the text: true when there is at least one; exactly
    // one sets blnExactMatch and puts its code in SearchString. A failing statement shows the
    // error box and answers false.
    bool SearchData(const QString &text);
    void cmdOptions_Click(int index);
    void cmdSearch_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void grdLookup_KeyDown(int &KeyCode, int Shift);
    int m_lookupType = 0;
    bool m_loaded = false;
};
