#pragma once

#include <QDialog>

#include <array>

class FlexGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The section picker of the location window. The caller sets strSearch to what its section box
// holds and calls preSearch: when that names an active section by its code, the section is
// taken without a dialog. Otherwise the caller shows the picker modally; it lists the active
// sections whose name begins with the text (or whose code it is), and when it closes isOK says
// whether the user chose one, named in SectionID and SectionName. Nothing chosen leaves the
// caller's section as it was.
class frmSectionLookUp : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString strSearch MEMBER strSearch)
    Q_PROPERTY(QString SectionID MEMBER SectionID)
    Q_PROPERTY(QString SectionName MEMBER SectionName)
    Q_PROPERTY(bool isOK MEMBER isOK)
public:
    explicit frmSectionLookUp(QWidget *parent = nullptr);

    QString strSearch;
    QString SectionID;
    QString SectionName;
    bool isOK = false;

    // Looks strSearch up as a section code (the number it begins with): true with SectionID and
    // SectionName set when an active section has it; false with both empty. Throws DbError.
    Q_INVOKABLE bool preSearch();

    QLabel *Label1;
    QLineEdit *txtSearch;
    QPushButton *cmdSearch;
    FlexGrid *fgGrid;
    // 0 Cancel, 1 Select.
    std::array<QPushButton *, 2> cmdOptions;

    // Lists the active sections for the search box's text. Throws DbError.
    void LoadSectionList();
    void cmdOptions_Click(int index);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
