/*
 * Adds or changes kit types in tbInvKit: a code that finds a row leads to an update, anything else
 * to an insert plus a link from the package item.
 */
#include "masterdata/items/clskit.h"

#include "platform/db/connection.h"

namespace CodeTables
{
const CodeTable Kit{"tbInvKit", "KitID", "Kit", "Active"};
}

bool clsKit::Update()
{
    try {
        Connection &c = connection();
        Transaction tx(c);
        const QString code = Code.trimmed();
        if (!code.isEmpty() && !codeRow(c, m_table, code).isEOF()) {
            c.execute(QStringLiteral("UPDATE tbInvKit SET Kit = :name, Active = :status, "
                                     "RowVersion = RowVersion + 1 WHERE KitID = :code"),
                      {{QStringLiteral("name"), Description},
                       {QStringLiteral("status"), Status},
                       {QStringLiteral("code"), code}});
        } else {
            const QString newCode = nextCode(c, m_table);
            c.execute(QStringLiteral("INSERT INTO tbInvKit (KitID, Kit, Active) "
                                     "VALUES (:code, :name, :status)"),
                      {{QStringLiteral("code"), newCode},
                       {QStringLiteral("name"), Description},
                       {QStringLiteral("status"), Status}});
            // The version step makes a clsItemMaster loaded before this link count as stale, so
            // its later Save cannot put the old KitID back.
            c.execute(
                QStringLiteral("UPDATE tbInvMaster SET KitID = :code, RowVersion = RowVersion + 1 "
                               "WHERE ItemID = :item"),
                {{QStringLiteral("code"), newCode}, {QStringLiteral("item"), PackageItemID}});
        }
        tx.commit();
        return true;
    } catch (...) {
        // tx is already destroyed without a commit when this runs; raise must leave by throwing,
        // as no value is returned after it.
        raise("Update Method");
    }
}
