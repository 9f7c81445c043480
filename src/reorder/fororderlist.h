#pragma once

#include "platform/db/recordset.h"

#include <QString>

#include <functional>

class FlexGrid;

// Columns of the for-order grid: one folder row per general-ledger code ("T" in Parent), its
// item rows below it and stand-alone item rows ("F").
namespace ForOrderCol
{
enum : int {
    FolderIcon = 0,
    CheckBox = 1,
    Description = 2,
    ForOrder = 3,
    GLCode = 5,
    Parent = 6,
    FolderState = 7,
    CheckMark = 8,
    ItemID = 10,
    StartDate = 11,
    EndDate = 12,
    ForOrderCopy = 13,
    PackingCol = 14,
    AMC = 15,
    BOH = 16,
    IT = 17,
    SSLCol = 18,
    WithGLCode = 19,
    LT = 20,
    SSLMonths = 21,
    CheckDisabled = 22,
    PRDate = 23,
    PRNo = 24,
    PRQty = 25,
    StockUsed = 26,
    Interval = 27,
    Consumption = 28,
    ReOrder = 29,
    Count = 30,
};
}

// Back colour of an item row with something to order (light blue).
constexpr qint64 kForOrderRowColor = 16761024;
// frmGLCode's back colour of such a row outside any folder (light red).
constexpr qint64 kLooseForOrderRowColor = 12632319;

// The hospital's choices that shape the figures: the client code (GHWZ orders by reorder point,
// WEXQ adds consumption columns) and the reorder mode (1 floor, 2 ceiling).
struct ForOrderRules {
    QString client;
    int mode = 1;
    // frmGLCode's own table (client XUBW) instead of frmGLCode_Ver2's: rows outside any folder
    // light red, and every A.M.C. whole.
    bool glCodeTable = false;
};

// Whole packs to order for the current record of a for-order list. A missing value counts as 0.
double forOrderPacks(const Recordset &record, const ForOrderRules &rules);

// Writes the records of a for-order list into a grid reset to its header and one empty data row,
// front to back, as folder rows and item rows; `progress` is called once per record. Folder
// totals, tick boxes and folder closing are the callers'.
void writeForOrderRows(FlexGrid &grid, Recordset &records, const ForOrderRules &rules,
                       const std::function<void()> &progress = {});
