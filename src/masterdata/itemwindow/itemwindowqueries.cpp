/*
 * Reads the names, codes and single values behind an item's entry page from the tbInv tables. The
 * list functions hand out names to choose from, and itemCodesByName turns chosen names back into
 * the codes of their rows. The duplicate checks and the lookups by item code work on tbInvMaster.
 * The functions only select, keep no state between calls and need no order among themselves.
 */
#include "masterdata/itemwindow/itemwindowqueries.h"

#include "platform/db/connection.h"

namespace
{

Params one(const char *name, const QVariant &value)
{
    return {{QLatin1String(name), value}};
}

// Gives the first column of the first row as text, or an empty text when no row matches, so a
// caller cannot tell a missing row from an empty code. The SQL must call its parameter :name.
QString firstText(Connection &conn, const QString &sql, const QString &name)
{
    return conn.scalar(sql, one("name", name), QString()).toString();
}

} // namespace

Recordset classificationList(Connection &conn)
{
    // NOT Status = 'I' keeps every other status letter, but a NULL Status drops out too, since NOT
    // of an unknown is still unknown in SQL.
    return conn.query(QStringLiteral(
        "SELECT COALESCE(ItemClassificationName, '') AS \"ItemClassificationName\" "
        "FROM tbInvClassification WHERE NOT Status = 'I' ORDER BY ItemClassificationName"));
}

Recordset categoryList(Connection &conn, bool onesMarkActive)
{
    // Active holds either '1' or 'A' for a category in use; the wrong choice of onesMarkActive
    // gives a short or empty list, not an error.
    return conn.query(QStringLiteral("SELECT COALESCE(Category, '') AS \"ItemCategory\" "
                                     "FROM tbInvCategory WHERE Active = :active "
                                     "ORDER BY Category"),
                      one("active", onesMarkActive ? QStringLiteral("1") : QStringLiteral("A")));
}

Recordset subClassList(Connection &conn)
{
    return conn.query(QStringLiteral("SELECT COALESCE(SubClassDesc, '') AS \"SubClassDesc\" "
                                     "FROM tbInvSubClass WHERE Status = 'A' "
                                     "ORDER BY SubClassDesc"));
}

Recordset routeList(Connection &conn)
{
    // A route is switched off by '0', not by 'I', and with no ORDER BY the rows come in whatever
    // order the database gives.
    return conn.query(QStringLiteral("SELECT COALESCE(RouteName, '') AS \"RouteName\" "
                                     "FROM tbInvRoute WHERE NOT Status = '0'"));
}

Recordset antibioticClassList(Connection &conn)
{
    return conn.query(QStringLiteral(
        "SELECT COALESCE(AntibioticClass, '') AS \"AntibioticClass\" FROM tbInvAntibioticClass "
        "WHERE NOT Status = 'I' ORDER BY AntibioticClass"));
}

Recordset antimicrobialClassList(Connection &conn)
{
    return conn.query(
        QStringLiteral("SELECT COALESCE(AntimicrobialClass, '') AS \"AntimicrobialClass\", "
                       "AntimicrobialClassID AS \"AntimicrobialClassID\" "
                       "FROM tbInvAntimicrobialClass WHERE NOT Status = 'I' "
                       "ORDER BY AntimicrobialClassID"));
}

Recordset kitTypeList(Connection &conn)
{
    // A kit drops out as soon as one tbInvMaster row carries its KitID. Items with a NULL KitID
    // match nothing here, whereas with NOT IN a single one would empty the list.
    return conn.query(QStringLiteral("SELECT COALESCE(A.Kit, '') AS \"Kit\" FROM tbInvKit A "
                                     "WHERE NOT A.Active = 'I' AND NOT EXISTS "
                                     "(SELECT 1 FROM tbInvMaster B WHERE B.KitID = A.KitID)"));
}

Recordset prescriptionList(Connection &conn)
{
    return conn.query(QStringLiteral(
        "SELECT COALESCE(Prescription, '') AS \"Prescription\" FROM tbInvPrescriptionInMaster "
        "WHERE NOT Status = 'I' ORDER BY Prescription"));
}

QString classificationTypeOf(Connection &conn, const QString &className)
{
    return firstText(conn,
                     QStringLiteral("SELECT COALESCE(ClassificationType, '') FROM "
                                    "tbInvClassification WHERE ItemClassificationName = :name"),
                     className);
}

// Each name is looked up by itself, so one that matches nothing leaves just its own codes empty.
// Unlike the lists, these lookups do not test the status, so an item still gets the code of a
// class made inactive since.
ItemCodes itemCodesByName(Connection &conn, const ItemCodeNames &names)
{
    ItemCodes codes;
    // One query gives both the id and the type, so the two belong to the same row even if the name
    // occurs twice.
    const Recordset cls = conn.query(
        QStringLiteral("SELECT COALESCE(ItemClassificationID, '') AS ItemClassificationID, "
                       "COALESCE(ClassificationType, '') AS ClassificationType "
                       "FROM tbInvClassification WHERE ItemClassificationName = :name"),
        one("name", names.className));
    if (!cls.isEOF()) {
        codes.ItemClassificationID = cls.text(QStringLiteral("ItemClassificationID"));
        codes.ClassificationType = cls.text(QStringLiteral("ClassificationType"));
    }
    codes.CategoryID = firstText(
        conn,
        QStringLiteral("SELECT COALESCE(CategoryID, '') FROM tbInvCategory WHERE Category = :name"),
        names.category.trimmed());
    codes.SubClassID = firstText(conn,
                                 QStringLiteral("SELECT COALESCE(SubClassID, '') FROM "
                                                "tbInvSubClass WHERE SubClassDesc = :name"),
                                 names.subClass);
    codes.AntibioticClassID =
        firstText(conn,
                  QStringLiteral("SELECT COALESCE(AntibioticClassID, '') FROM tbInvAntibioticClass "
                                 "WHERE AntibioticClass = :name"),
                  names.antibioticClass);
    codes.KitID = firstText(
        conn, QStringLiteral("SELECT COALESCE(KitID, '') FROM tbInvKit WHERE Kit = :name"),
        names.kit);
    codes.PrescriptionID = firstText(
        conn,
        QStringLiteral("SELECT COALESCE(PrescriptionID, '') FROM tbInvPrescriptionInMaster "
                       "WHERE Prescription = :name"),
        names.prescription);
    return codes;
}

bool barcodeUsedElsewhere(Connection &conn, const QString &barcode, const QString &itemCode)
{
    // Saving barcode 480 on item A1 gives true if item B2 has BarCode 480, or if an item coded 480
    // has BarCode 999. An item coded 480 whose own BarCode is empty or NULL does not count.
    return conn
        .scalar(QStringLiteral("SELECT 1 FROM tbInvMaster WHERE (BarCode = :b OR ItemID = :b) "
                               "AND ItemID <> :id AND COALESCE(BarCode, '') <> '' LIMIT 1"),
                {{QStringLiteral("b"), barcode}, {QStringLiteral("id"), itemCode}})
        .isValid();
}

bool sameItemExists(Connection &conn, const QString &itemCode, const QString &name,
                    const QString &description, const QString &brand, const QString &supplier)
{
    // Without a fallback value, a valid result means that a row was found. The four texts must all
    // be equal; a NULL in one of those columns equals nothing, so such an item is not taken for a
    // duplicate.
    return conn
        .scalar(QStringLiteral("SELECT 1 FROM tbInvMaster WHERE ItemID <> :id AND "
                               "ItemName = :name AND ItemDesc = :descr AND BrandName = :brand "
                               "AND SupplierID = :supplier LIMIT 1"),
                {{QStringLiteral("id"), itemCode},
                 {QStringLiteral("name"), name},
                 {QStringLiteral("descr"), description},
                 {QStringLiteral("brand"), brand},
                 {QStringLiteral("supplier"), supplier}})
        .isValid();
}

namespace
{
// The query must name its column Markup. An empty table gives nothing rather than 0, which keeps
// "no row" apart from a mark-up of 0.
std::optional<double> firstMarkup(Connection &conn, const QString &sql)
{
    const Recordset rs = conn.query(sql);
    if (rs.isEOF())
        return std::nullopt;
    return rs.number(QStringLiteral("Markup"));
}
} // namespace

std::optional<double> hmoMarkup(Connection &conn)
{
    return firstMarkup(conn,
                       QStringLiteral("SELECT HMOMarkup AS Markup FROM tbInvHMOMarkUp LIMIT 1"));
}

std::optional<MasterReportFlags> masterReportFlags(Connection &conn, const QString &itemCode)
{
    // COALESCE turns a NULL flag into 0 and a NULL price into an empty text, so an item that
    // exists gives a value and only a missing one gives nothing.
    const Recordset rs =
        conn.query(QStringLiteral("SELECT COALESCE(IncludeInMasterRpt, 0) AS IncludeInMasterRpt, "
                                  "COALESCE(MDRPDrugPrice, '') AS MDRPDrugPrice "
                                  "FROM tbInvMaster WHERE ItemID = :id"),
                   one("id", itemCode.trimmed()));
    if (rs.isEOF())
        return std::nullopt;
    return MasterReportFlags{rs.flag(QStringLiteral("IncludeInMasterRpt")),
                             rs.text(QStringLiteral("MDRPDrugPrice"))};
}

std::optional<QString> itemNameOf(Connection &conn, const QString &itemCode)
{
    const Recordset rs = conn.query(QStringLiteral("SELECT COALESCE(ItemName, '') AS MotherName "
                                                   "FROM tbInvMaster WHERE ItemID = :id"),
                                    one("id", itemCode.trimmed()));
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(QStringLiteral("MotherName"));
}

Recordset locationsWithStock(Connection &conn, const QString &itemCode,
                             const QString &locationPattern)
{
    // The left join keeps stock at a LocationID that tbInvLocation does not have, with a NULL
    // Location. The item code is bound untrimmed, unlike in itemNameOf, so it must be passed
    // exactly as stored.
    return conn.query(
        QStringLiteral("SELECT a.LocationID AS \"LocationID\", b.Location AS \"Location\", "
                       "a.OnHand AS \"OnHand\" FROM tbInvent a "
                       "LEFT JOIN tbInvLocation b ON a.LocationID = b.LocationID "
                       "WHERE a.LocationID LIKE :pattern "
                       // An empty status is active, as every list of the table reads it.
                       "AND (a.ItemStatus = 0 OR a.ItemStatus IS NULL) "
                       "AND a.ItemID = :id AND a.OnHand > 0"),
        {{QStringLiteral("pattern"), locationPattern}, {QStringLiteral("id"), itemCode}});
}
