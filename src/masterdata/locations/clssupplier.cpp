/*
 * Moves supplier records between tbInvSupplier and memory, and numbers, finds and lists them.
 * LoadSupplier fills the members together with the row's version; Update hands that version back
 * when it saves over the row, so a record to be changed is loaded and saved through the same
 * object. Reads may fall back on the session's connection, while Update insists on
 * ActiveConnection. saveSupplier puts the numbering, the name check, Update and the log lines into
 * one outer transaction, so that they take effect together or not at all.
 */
#include "masterdata/locations/clssupplier.h"

#include "core/clsinvswitches.h"
#include "core/errorhandling.h"
#include "core/namesearch.h"
#include "core/recordversions.h"
#include "core/session.h"
#include "core/userlog.h"
#include "masterdata/codes/codelookup.h"
#include "masterdata/codes/codetables.h"
#include "masterdata/locations/recordrow.h"
#include "platform/base/textcase.h"
#include "platform/db/connection.h"

namespace
{

// Numbering, the name check and the list's order all work from this one description, so a change
// of key, name column or code order here reaches all three.
const CodeTable kSuppliers{"tbInvSupplier",
                           "SupplierID",
                           "SupplierName",
                           "Status",
                           CodeTable::Key::Text,
                           CodeTable::Status::Letter,
                           CodeTable::CodeOrder::Numeric};

const QString kTable = QStringLiteral("tbInvSupplier");

} // namespace

// Throws rather than falling back as readConn does, so that a save cannot land on a connection the
// caller did not choose.
Connection &clsSupplier::conn() const
{
    if (!ActiveConnection)
        throw DbError(QStringLiteral("The supplier record has no connection."));
    return *ActiveConnection;
}

Connection &clsSupplier::readConn() const
{
    return ActiveConnection ? *ActiveConnection : session().connection();
}

const CodeTable &clsSupplier::table()
{
    return kSuppliers;
}

QString clsSupplier::nextCode(Connection &conn)
{
    // The leading :: is needed: inside the class the plain name finds this one-argument member and
    // hides the general function.
    return ::nextCode(conn, kSuppliers);
}

bool clsSupplier::LoadSupplier(const QString &code)
{
    // The held values and RowVersion stay as they are, even if the row has changed since. To force
    // a fresh read, load a blank code first or use a new object.
    if (code == SupplierID && !code.isEmpty())
        return true;
    bool found = true;
    reraiseOnError(QStringLiteral("prjStockroom.clsSupplier.LoadSupplier"), [&](Proc &) {
        // Assigning a new record clears every member at once, the cached terms and RowVersion
        // included. The connection is carried across because readConn needs it for the query
        // below. An error in that query leaves the record empty, not half old and half new.
        Connection *const keep = ActiveConnection;
        *this = clsSupplier();
        ActiveConnection = keep;
        if (code.trimmed().isEmpty())
            return;
        const Recordset rs =
            readConn().query(QStringLiteral("SELECT * FROM tbInvSupplier WHERE SupplierID = :code"),
                             {{QStringLiteral("code"), code}});
        if (rs.isEOF()) {
            found = false;
            return;
        }
        SupplierID = rs.text(QStringLiteral("SupplierID"));
        SupplierName = rs.text(QStringLiteral("SupplierName"));
        Status = rs.text(QStringLiteral("Status"));
        SupplierType = rs.text(QStringLiteral("SupplierType"));
        Address1 = rs.text(QStringLiteral("Address1"));
        Address2 = rs.text(QStringLiteral("Address2"));
        Address3 = rs.text(QStringLiteral("Address3"));
        FreeGoods = rs.flag(QStringLiteral("FreeGoods"));
        TermsID = int(rs.integer(QStringLiteral("TermsID")));
        TelNum = rs.text(QStringLiteral("TelNum"));
        VATSupplier = rs.flag(QStringLiteral("isVAT"));
        ContactPerson = rs.text(QStringLiteral("ContactPerson"));
        SSL = rs.number(QStringLiteral("SSL"));
        DT = rs.number(QStringLiteral("POMonthsToDeliver"));
        DOHSupplierCode = rs.text(QStringLiteral("DOHSupplierCode"));
        TIN = rs.text(QStringLiteral("TIN"));
        // On a database without one of these columns the member keeps the default it got from the
        // reset above.
        if (rs.hasField(QStringLiteral("DTDay")))
            DTDay = rs.number(QStringLiteral("DTDay"));
        if (rs.hasField(QStringLiteral("PDEANum")))
            PDEANumber = rs.text(QStringLiteral("PDEANum"));
        if (rs.hasField(QStringLiteral("Remarks")))
            Remarks = rs.text(QStringLiteral("Remarks"));
        if (rs.hasField(QStringLiteral("CanDeliverConsignment")))
            CanDeliverConsignment = rs.flag(QStringLiteral("CanDeliverConsignment"));
        // Comes from the same row as the values, so the version claimed at saving belongs to
        // exactly the data that was read.
        RowVersion = rs.integer(rowversion::column());
    });
    return found;
}

bool clsSupplier::Update(const QString &addedLog)
{
    reraiseOnError(QStringLiteral("prjStockroom.clsSupplier.Update"), [&](Proc &) {
        Connection &c = conn();
        Transaction tx(c);
        // The row count, not the caller, decides between insert and update. It is taken inside the
        // transaction that also writes the row.
        const bool isNew =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM tbInvSupplier WHERE SupplierID = :c"),
                     {{QStringLiteral("c"), SupplierID}}, 0)
                .toInt() == 0;
        RowValues columns{
            {QStringLiteral("SupplierName"), SupplierName},
            {QStringLiteral("Status"), Status},
            {QStringLiteral("SupplierType"), SupplierType},
            {QStringLiteral("Address1"), Address1},
            {QStringLiteral("Address2"), Address2},
            {QStringLiteral("Address3"), Address3},
            // No terms: 0 on a new supplier, none on one saved over.
            {QStringLiteral("TermsID"), TermsID == 0 && !isNew ? QVariant() : QVariant(TermsID)},
            {QStringLiteral("TelNum"), TelNum},
            {QStringLiteral("FreeGoods"), bit(FreeGoods)},
            {QStringLiteral("isVAT"), bit(VATSupplier)},
            {QStringLiteral("ContactPerson"), ContactPerson},
            {QStringLiteral("SSL"), SSL},
            {QStringLiteral("POMonthsToDeliver"), DT},
            {QStringLiteral("DOHSupplierCode"), DOHSupplierCode},
            {QStringLiteral("TIN"), TIN},
        };
        if (c.columnExists(kTable, QStringLiteral("DTDay")))
            columns.append({QStringLiteral("DTDay"), DTDay});
        if (c.columnExists(kTable, QStringLiteral("Remarks")))
            columns.append({QStringLiteral("Remarks"), Remarks.trimmed()});
        // This column goes by the switch, unlike its neighbours: while switch 80 is off the stored
        // number is left out of the statement and so is not overwritten.
        if (IsSwitchOn(c, QStringLiteral("80")))
            columns.append({QStringLiteral("PDEANum"), PDEANumber});
        if (c.columnExists(kTable, QStringLiteral("CanDeliverConsignment")))
            columns.append({QStringLiteral("CanDeliverConsignment"), bit(CanDeliverConsignment)});

        qint64 version = 0;
        if (isNew) {
            // Replaces whatever SupplierID held, so the log line and the insert below belong to
            // the code just taken.
            SupplierID = nextCode(c);
            if (!addedLog.isEmpty())
                SaveUserLog(c, addedLog);
        } else {
            // Claimed before the row is written: a stale version throws here, and neither writeRow
            // nor the commit is reached.
            version = rowversion::claim(c, recordversions::supplier(SupplierID), RowVersion);
        }
        writeRow(c, kTable, QStringLiteral("SupplierID"), SupplierID, columns, isNew);
        tx.commit();
        // Set after the commit, so a save that fails keeps the version that was loaded. A new
        // supplier starts at 0.
        RowVersion = version;
    });
    // Failures leave as exceptions; false is never returned.
    return true;
}

bool clsSupplier::SearchSupplier(const QString &searchText)
{
    bool found = false;
    reraiseOnError(QStringLiteral("prjStockroom.clsSupplier.SearchSupplier"), [&](Proc &) {
        // An invalid value means nothing was picked, and the record is then not touched. Picking
        // the supplier already held returns through LoadSupplier's shortcut without a read.
        const QVariant picked = pickCode(LookupType::Supplier, searchText);
        if (picked.isValid())
            found = LoadSupplier(picked.toString());
    });
    return found;
}

namespace
{

bool supplierNameTaken(Connection &conn, const QString &name)
{
    return codeNameExists(conn, kSuppliers, name);
}

} // namespace

QString supplierNameRefusal(Connection &conn, const QString &name, bool isNew)
{
    if (isNew && supplierNameTaken(conn, name))
        return QStringLiteral("Supplier Already Exists");
    if (name.trimmed().isEmpty())
        return QStringLiteral("Invalid Supplier Name...");
    return {};
}

// The cached terms count as current while their Code equals TermsID: changing TermsID from 3 to 5
// makes the next call read again. The new object replaces the old one only after it has loaded, so
// an error keeps the earlier terms, and copies of this supplier that share the old object do not
// see theirs change.
const clsTerms &clsSupplier::Terms()
{
    if (!m_terms || m_terms->Code != TermsID) {
        auto terms = std::make_shared<clsTerms>();
        terms->setActiveConnection(&readConn());
        terms->LoadTerms(TermsID, QString());
        m_terms = terms;
    }
    return *m_terms;
}

Recordset listSuppliers(Connection &conn, const CodeListFilter &filter)
{
    // The name and code conditions stand in one pair of parentheses, or the status condition added
    // below would bind to the code alone. The outer join keeps suppliers without terms in the
    // list.
    QString sql =
        QStringLiteral(
            "SELECT A.SupplierID AS \"Code\", A.SupplierName AS \"Supplier Name/Description\", "
            "CASE WHEN A.SupplierType = 'O' THEN 'Outside' WHEN A.SupplierType = 'M' "
            "THEN 'Miscellaneous' ELSE 'Regular' END AS \"Supplier Type\", "
            "CASE WHEN A.Status = 'I' THEN 'Inactive' ELSE 'Active' END AS \"STATUS\", "
            "A.Address1 AS \"Address1\", A.Address2 AS \"Address2\", A.Address3 AS \"Address3\", "
            "B.Terms AS \"Terms\" FROM tbInvSupplier A "
            "LEFT OUTER JOIN tbInvTerms B ON B.TermsID = A.TermsID "
            "WHERE (") +
        namesearch::condition(conn, QStringLiteral("A.SupplierName"), QStringLiteral("name")) +
        QStringLiteral(" OR A.SupplierID LIKE :code ESCAPE '\\') ");
    // A status other than "A" and "I" is in neither list.
    sql += filter.inactive ? QStringLiteral("AND (A.Status = 'I' OR A.Status IS NULL) ")
                           : QStringLiteral("AND A.Status = 'A' ");
    // With byName the code order still follows, and settles the order of suppliers with equal
    // names.
    sql += QStringLiteral("ORDER BY ") +
           (filter.byName ? QStringLiteral("A.SupplierName, ") : QString()) +
           codeOrderTerms(conn, kSuppliers);
    return conn.query(sql,
                      {{QStringLiteral("name"), namesearch::holding(conn, filter.search)},
                       {QStringLiteral("code"), likeContains(textcase::upper(filter.search))}});
}

QString saveSupplier(clsSupplier &supplier, bool isNew)
{
    Transaction tx(*supplier.ActiveConnection);
    const QString name = supplier.SupplierName.trimmed();
    if (isNew) {
        // The numbering lock first: another workstation's new supplier is then either saved
        // and seen here, or waits for this one.
        clsSupplier::nextCode(*supplier.ActiveConnection);
        // Returning without a commit gives up the transaction; the empty text tells the caller
        // that the name is taken.
        if (supplierNameTaken(*supplier.ActiveConnection, name))
            return {};
        // An empty code makes Update look for a row that is not there and insert. A code left over
        // from an earlier supplier would turn the new one into a save over that row.
        supplier.SupplierID.clear();
    }
    supplier.Update(isNew ? QStringLiteral("Added Supplier in Supplier Table. Supplier Name : ") +
                                name
                          : QString());
    SaveUserLog(*supplier.ActiveConnection,
                QStringLiteral("Edited Supplier in Supplier Table. Supplier Name : ") + name);
    tx.commit();
    return supplier.SupplierID;
}
