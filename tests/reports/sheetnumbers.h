#pragma once

#include <QString>
#include <QStringList>

class Report;

// A workbook read back as a spreadsheet reader reads it, for the figures it holds.
namespace SheetNumbers
{

// The values of the first sheet's number cells (no type, or type "n"), row by row, as written.
QStringList numberCells(const QString &xlsxPath);

// What is wrong with the exported figures of a report: a number cell not in the file format's
// own form (digits, a point, an exponent), or a figure the report shows in a number column that
// the sheet does not hold, in order, within what the shown decimals round away. Empty: none.
QStringList faults(Report &report, const QString &xlsxPath);

// Sets the C library to format numbers as a German workstation does (a decimal comma) for its
// life, making the locale from the system's sources where none is installed; the previous
// locale comes back at the end. ok() is false when no German locale can be had.
class GermanCLibrary
{
public:
    GermanCLibrary();
    ~GermanCLibrary();
    GermanCLibrary(const GermanCLibrary &) = delete;
    GermanCLibrary &operator=(const GermanCLibrary &) = delete;
    bool ok() const { return m_ok; }

private:
    QByteArray m_before;
    bool m_ok = false;
};

} // namespace SheetNumbers
