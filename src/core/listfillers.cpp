/*
 * Fills combo boxes with lookup lists from the database, binding a shown column and a key column
 * to each. Most loaders hand their rows to bindRows, which leaves the combo alone when there are
 * none; several also keep the combo's Tag in step with the chosen key. Some lists show the code
 * behind a run of blanks after the name, which PaddedEntry builds and PaddedEntryCode takes apart.
 * Error handling differs by loader: some show a message and carry on, LoadTransType raises the
 * error again, and others let it reach the caller.
 */
#include "core/listfillers.h"

#include "core/errorhandling.h"
#include "core/procedures.h"
#include "platform/controls/datacombo.h"
#include "platform/db/connection.h"
#include "platform/forms/messageservice.h"

#include <algorithm>

namespace
{

// PaddedEntry and PaddedEntryCode must use the same width, or the code is no longer found in the
// text.
const int kPadding = 100;

// Binds the rows when there are any; true when it did.
bool bindRows(DataCombo &combo, const Recordset &rs, const QString &listField,
              const QString &boundField)
{
    // With no rows the combo keeps whatever it listed before; a caller that wants it empty must
    // clear it first, as LoadTransType does.
    if (rs.RecordCount() <= 0)
        return false;
    combo.setRowSource(rs, listField, boundField);
    return true;
}

// Rows whose shown column carries the code, with the code also kept as the key, so that the
// code never has to be cut back out of the text.
Recordset paddedRows(const Recordset &source, const QString &nameField, const QString &codeField,
                     const QString &shownField)
{
    QList<QVariantList> rows;
    // Walks a Recordset variable of its own, as the source is const and MoveNext changes the
    // position.
    for (Recordset r = source; !r.isEOF(); r.MoveNext()) {
        const QString code = r.text(codeField);
        rows.append({PaddedEntry(r.text(nameField), code), code});
    }
    return Recordset({shownField, QStringLiteral("Code")}, rows);
}

} // namespace

QString PaddedEntry(const QString &name, const QString &code)
{
    return name + QString(kPadding, QLatin1Char(' ')) + code;
}

QString PaddedEntryCode(const QString &entry)
{
    // For "Main", 100 blanks and "12" the run is found at 4, and trimming the rest leaves "12".
    // Blanks at the end of the name only make the run start earlier, which trimming also absorbs.
    // A text without such a run gives an empty code.
    const qsizetype at = entry.indexOf(QString(kPadding, QLatin1Char(' ')));
    return at < 0 ? QString() : entry.mid(at).trimmed();
}

void LoadPOLevels(Connection &conn, DataCombo &combo)
{
    // A failure is shown here and does not reach the caller, unlike in LoadPaymentTerms and
    // LoadProcurementMethods.
    showErrorAndCarryOn([&] {
        bindRows(combo,
                 conn.query(QStringLiteral("SELECT POLevel, ID FROM tbInvPOLevel ORDER BY ID")),
                 QStringLiteral("POLevel"), QStringLiteral("ID"));
    });
}

void LoadPaymentTerms(Connection &conn, DataCombo &combo)
{
    bindRows(combo,
             conn.query(QStringLiteral("SELECT DISTINCT COALESCE(Terms, '') AS Terms, TermsID "
                                       "FROM tbInvTerms WHERE Status = 'A' "
                                       "ORDER BY Terms, TermsID")),
             QStringLiteral("Terms"), QStringLiteral("TermsID"));
}

namespace listfillers
{

// Selects a code saved with a document even when the combo's list lacks it. The loaders list only
// active terms and methods, so a code retired since then has to be looked up and added. Call it
// after the list is loaded.
void chooseStoredCode(Connection &conn, DataCombo &combo, StoredCode list, const QString &code)
{
    const QString id = code.trimmed();
    combo.setBoundText(id);
    // Stops when the code was found in the list, or when there is nothing to look up: empty, zero,
    // or not a whole number, which toLongLong turns into 0.
    if (combo.currentIndex() >= 0 || id.isEmpty() || id.toLongLong() == 0)
        return;
    // Neither query filters on status, unlike the loaders' queries; that is what lets a retired
    // entry still show its name.
    const QString sql =
        list == StoredCode::Terms
            ? QStringLiteral("SELECT Terms FROM tbInvTerms WHERE TermsID = :t")
            : QStringLiteral("SELECT Method FROM tbInvProcurementMethods WHERE ID = :t");
    const QVariant name = conn.scalar(sql, {{QStringLiteral("t"), id.toLongLong()}});
    // Without a name the code itself is shown, so the stored choice stays visible and selected.
    combo.addItem(name.isNull() ? id : name.toString(), id);
    combo.setBoundText(id);
}

} // namespace listfillers

void LoadProcurementMethods(Connection &conn, DataCombo &combo)
{
    bindRows(combo,
             conn.query(QStringLiteral("SELECT DISTINCT COALESCE(Method, '') AS ProcMode, ID "
                                       "FROM tbInvProcurementMethods WHERE isActive = 1 "
                                       "ORDER BY ProcMode, ID")),
             QStringLiteral("ProcMode"), QStringLiteral("ID"));
}

void LoadTransType(Connection &conn, DataCombo &combo, bool isAuto)
{
    reraiseOnError(QStringLiteral("prjStockroom.modZevororoz.LoadTransType"), [&](Proc &p) {
        p.line(100);
        // Cleared before the query, so an empty or failed load leaves no old types to choose from.
        combo.Tag.clear();
        combo.clear();
        p.line(102);
        const Recordset rs = purchaseTypeList(conn, isAuto);
        p.line(104);
        if (bindRows(combo, rs, QStringLiteral("TransType"), QStringLiteral("TypeID")))
            combo.Tag.clear();
    });
}

void LoadCardTypes(Connection &conn, DataCombo &combo)
{
    // Emptied first, so that the tag names no card type when the query fails or gives no rows.
    combo.Tag.clear();
    // The procedure gives only the padded text; its code is taken back out whole and kept as
    // the key.
    QList<QVariantList> rows;
    for (Recordset r = cardTypeList(conn); !r.isEOF(); r.MoveNext()) {
        const QString entry = r.text(QStringLiteral("CardType"));
        rows.append({entry, PaddedEntryCode(entry)});
    }
    if (!bindRows(combo, Recordset({QStringLiteral("CardType"), QStringLiteral("Code")}, rows),
                  QStringLiteral("CardType"), QStringLiteral("Code")))
        return;
    // The first card type becomes the choice, and the tag takes its code, not the padded text.
    combo.setCurrentIndex(0);
    combo.Tag = combo.BoundText();
}

void LoadItemClass(Connection &conn, DataCombo &combo)
{
    try {
        combo.Tag.clear();
        const Recordset rs = conn.query(
            QStringLiteral("SELECT COALESCE(ItemClassificationName, '') AS Name, "
                           "ItemClassificationID FROM tbInvClassification WHERE Status = 'A' "
                           "ORDER BY ItemClassificationName, ItemClassificationID"));
        if (bindRows(combo,
                     paddedRows(rs, QStringLiteral("Name"), QStringLiteral("ItemClassificationID"),
                                QStringLiteral("ItemClassificationName")),
                     QStringLiteral("ItemClassificationName"), QStringLiteral("Code")))
            combo.Tag.clear();
        // Preselects the classification marked as starter, the lowest ID if several are. Without
        // one, the tag stays empty and no choice is made here.
        const Recordset starter =
            conn.query(QStringLiteral("SELECT ItemClassificationID FROM tbInvClassification "
                                      "WHERE Starter = 1 ORDER BY ItemClassificationID LIMIT 1"));
        if (starter.isEOF())
            return;
        const QString code = starter.text(QStringLiteral("ItemClassificationID"));
        combo.setBoundText(code);
        combo.Tag = code;
    } catch (...) {
        Msg::plain(QStringLiteral("Called from: Sub LoadItemClass -") + currentErrorText());
    }
}

void LoadCurrencies(Connection &conn, DataCombo &combo)
{
    try {
        const Recordset rs = conn.query(QStringLiteral(
            "SELECT CurrencyID, Currency, ValueInPeso FROM tbInvCurrency ORDER BY CurrencyID"));
        // The peso is not read from the table but added under ID 0, so the list is never empty and
        // needs no bindRows check. Table rows show their rate with two decimals, such as "US
        // Dollar (56.50)" for 56.5.
        QList<QVariantList> rows{{0, QStringLiteral("Philippine Peso")}};
        for (Recordset r = rs; !r.isEOF(); r.MoveNext()) {
            rows.append({r.integer(QStringLiteral("CurrencyID")),
                         r.text(QStringLiteral("Currency")) + QStringLiteral(" (") +
                             QString::number(r.number(QStringLiteral("ValueInPeso")), 'f', 2) +
                             QLatin1Char(')')});
        }
        // The table's rows already come in ID order; sorting puts the added peso row in its place
        // among them. Being stable, it keeps the peso ahead of a table row that also has ID 0.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const QVariantList &a, const QVariantList &b) {
                             return a[0].toLongLong() < b[0].toLongLong();
                         });
        combo.setRowSource(
            Recordset({QStringLiteral("CurrencyID"), QStringLiteral("Currency")}, rows),
            QStringLiteral("Currency"), QStringLiteral("CurrencyID"));
        // The key of the peso row. Only the tag is set; no entry is selected here.
        combo.Tag = QStringLiteral("0");
    } catch (...) {
        Msg::critical(QStringLiteral("Error loading Currency Table..."));
    }
}

void LoadKits(Connection &conn, DataCombo &combo)
{
    // The tag is cleared only when there are no kits; otherwise this procedure leaves it alone.
    if (!bindRows(combo, kitList(conn), QStringLiteral("KitName"), QStringLiteral("KitID")))
        combo.Tag.clear();
}

void LoadRounds(Connection &conn, DataCombo &combo)
{
    // Saved before binding and put back after, so the remembered round survives a reload of the
    // list whatever binding does to the tag.
    const QString tag = combo.Tag;
    if (bindRows(combo, roundList(conn), QStringLiteral("RoundDesc"), QStringLiteral("ID")))
        combo.Tag = tag;
}

// An empty result is given as nullopt, so a caller that gets a Recordset can read its first row at
// once. Blanks around the search text are dropped before the query.
std::optional<Recordset> LoadUsers(Connection &conn, const QString &searchText)
{
    Recordset rs = userList(conn, searchText.trimmed());
    if (rs.RecordCount() <= 0)
        return std::nullopt;
    rs.MoveFirst();
    return rs;
}
