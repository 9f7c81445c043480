#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// One item picked for a plan. Only GLCode (the item code, despite its name), GenericName and
// ListCost are read; the other members keep what the picker stores.
class GenericObjectPPMP
{
public:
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
    double TotalBOH = 0;
    QString POItemID;
    QString APPRecordNumber;
};

// An ordered collection of picked plan items, optionally keyed by text. Positions count from 1.
class ColGenericPPMP
{
public:
    void Clear();
    // Appends a new record under `sKey` (without a key when it is empty) and returns it. A key
    // already present raises error 457.
    GenericObjectPPMP &Add(const QString &GenericName, const QString &GLCode,
                           const QDate &LastDeliveryDate, double LastDeliveryQuantity, double BOH,
                           double AMC, double IT, double ForOrderQuantity, const QString &strUOM,
                           const QString &strUOM_ID, double dblListCost, const QString &strPOItemID,
                           const QString &strAPPRecordNumber, const QString &sKey, double TotalBOH);
    // The record at a position (a number) or under a key (a text); an unknown one raises
    // error 5.
    GenericObjectPPMP &Item(const QVariant &vntIndexKey);
    int Count() const { return int(m_items.size()); }
    void Remove(const QVariant &vntIndexKey);

private:
    int indexOf(const QVariant &vntIndexKey) const;

    struct Entry {
        QString key;
        std::shared_ptr<GenericObjectPPMP> item;
    };
    QList<Entry> m_items;
};

// The program-wide collection of the items picked in the plan item picker, made on first use.
ColGenericPPMP &PPMPItems();
