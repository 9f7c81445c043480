#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <memory>

// One reorder suggestion: a line to be ordered, with its stock figures and, for lines of a
// department's request order, the request's number and the requesting location.
class GenericObject
{
public:
    QString DocumentNumber;
    QString TargetLocationID;
    bool GenericOrBrand = false;
    double ListCost = 0;
    QString UOM_ID;
    QString UOM;
    double ForOrderQuantity = 0;
    double IT = 0;
    double AMC = 0;
    double BOH = 0;
    double LastDeliveryQuantity = 0;
    QDate LastDeliveryDate;
    QString GLCode;
    QString GenericName;
    double DT = 0;
    double SSL = 0;
    int Packing = 0;
    double StockUsed = 0;
    double Interval = 0;
    double Consumption = 0;
    double ReOrder = 0;
};

// An ordered list of suggestions: positions from 1 in insertion order, and an optional key,
// unique in the list and compared without regard to case. It never sorts, merges or checks lines.
class colGeneric
{
public:
    using Line = std::shared_ptr<GenericObject>;

    // Appends a record of the line, under `sKey` unless that is empty. A key already in the
    // list raises error 457 and leaves the list as it was.
    Line Add(GenericObject line, const QString &sKey = QString());

    // The line at a position from 1 to Count (error 9 otherwise) or under a key (error 5 when
    // no line has it).
    Line Item(int position) const;
    Line Item(const QString &key) const;

    int Count() const { return int(m_lines.size()); }

    // Removes the line at a position or under a key (errors as Item); later lines move up one.
    void Remove(int position);
    void Remove(const QString &key);

    // Walks the lines in order (range-for).
    auto begin() const { return m_lines.cbegin(); }
    auto end() const { return m_lines.cend(); }

private:
    int indexOfKey(const QString &key) const;

    QList<Line> m_lines;
    QList<QString> m_keys;        // folded key per line, empty for none
    QHash<QString, Line> m_byKey; // folded key -> line
};

// The program's one suggestion list, made empty at first use and kept for the run.
colGeneric &GenericItems();
