#pragma once

#include <QDate>
#include <QString>

#include <functional>

class Connection;

// How big a generated data set is. The defaults are a large hospital's.
struct DataSetSize {
    int items = 100000;
    int locations = 30;
    int itemLocations = 300000; // tbInvent rows: each item at one location or more
    qint64 stockCards = 5000000;
    int suppliers = 500;
    int employees = 300;
    int years = 10; // of stock-card history, up to `today`
    // A year of purchasing, up to `today`: requisitions, the orders made of some of them and
    // their lines. The receiving reports of the last year are the deliveries of orders.
    int requisitions = 20000;
    int orders = 10000;
    int orderLines = 200000;

    // The hospital scaled: 1 is the default size, 0.01 a hundredth of it (locations stay 30).
    static DataSetSize scaled(double factor);
    // Throws std::invalid_argument when the numbers cannot make a consistent data set.
    void check() const;
    // A short text naming the size, for cache keys and messages.
    QString key() const;
};

// Reports progress: the stage, and how much of it is done.
using DataGenProgress = std::function<void(const QString &stage, qint64 done, qint64 total)>;

// Fills an empty database (no tables) with a data set the program can log in to and open:
// the schema, the demo installation's hospital row, users (ADMIN/ADMIN may work everywhere),
// rights and code tables, then generated suppliers, employees, locations, items with their code
// references, item-per-location rows and ten years of stock cards with receipts (including
// consignment deliveries), transfers, counts and patient sales, and a year of purchasing:
// requisitions, purchase orders made of them (delivered by the last year's receiving reports,
// open, back-ordered, closed or cancelled) and payment requests for the delivered ones. Each stock
// card's last balance is the item's OnHand at that location. The same seed and `today` give the
// same rows. Throws DbError (a database that is not empty, a failed insert) with nothing committed
// of the current batch.
void generateDataSet(Connection &conn, const DataSetSize &size, const QDate &today,
                     quint64 seed = 20261212, const DataGenProgress &progress = {});
