#pragma once

#include "platform/db/recordset.h"

#include <QString>
#include <optional>

class Connection;
class DataCombo;

// Fillers of the code lists that many windows offer, and the text form of lists that carry
// their code inside the shown text. The fillers read the connection they are given.

// An entry that carries its code: the name, 100 blanks, then the code.
QString PaddedEntry(const QString &name, const QString &code);
// The whole code of such an entry (the text after the blanks, trimmed), however long it is;
// empty for a text without the padding.
QString PaddedEntryCode(const QString &entry);

// The purchase-order levels by ID (shown POLevel, key ID), Tag "0". An empty table leaves the
// list and Tag as they were; an error is shown with ShowErrorMessage.
void LoadPOLevels(Connection &conn, DataCombo &combo);
// The active payment terms by name (shown Terms, key TermsID), Tag "0". An empty table leaves
// the list and Tag as they were; a database error reaches the caller.
void LoadPaymentTerms(Connection &conn, DataCombo &combo);
namespace listfillers
{
// The code lists whose lists offer active codes only.
enum class StoredCode { Terms, ProcurementMethod };
// Chooses a stored document's code in a list of the active ones (LoadPaymentTerms,
// LoadProcurementMethods): a code no longer active is added under its name first, so that the
// document saved again keeps it. No code (empty or 0) chooses nothing.
void chooseStoredCode(Connection &conn, DataCombo &combo, StoredCode list, const QString &code);
} // namespace listfillers

// The active procurement methods by name (shown ProcMode, key ID), Tag "0". An empty table
// leaves the list and Tag as they were; a database error reaches the caller.
void LoadProcurementMethods(Connection &conn, DataCombo &combo);
// The purchase types (shown TransType, key TypeID), nothing chosen, Tag empty; the list is
// emptied first. A database error is raised again (source
// prjStockroom.modZevororoz.LoadTransType).
void LoadTransType(Connection &conn, DataCombo &combo, bool isAuto);
// The discount card types (shown CardType: name, blanks, code; key the code); the first one is
// chosen and its whole code is the Tag. Without rows the Tag is empty and the list as it was.
// A database error reaches the caller.
void LoadCardTypes(Connection &conn, DataCombo &combo);
// The active item classifications (shown "name, blanks, code"; key the code); the starter
// classification is chosen and its whole code is the Tag (empty without a starter). An error
// shows "Called from: Sub LoadItemClass -" and its text in a plain box; the window goes on.
void LoadItemClass(Connection &conn, DataCombo &combo);

// The currencies: the home currency 0 "Philippine Peso" first, then each currency as its name
// with its peso value in parentheses (two decimals), by ID; Tag "0". On any error shows
// "Error loading Currency Table..." and goes on.
void LoadCurrencies(Connection &conn, DataCombo &combo);
// The kits (shown KitName, key KitID), Tag "0"; without kits only the Tag is emptied.
// A database error reaches the caller.
void LoadKits(Connection &conn, DataCombo &combo);
// The delivery rounds (shown RoundDesc, key ID); the Tag is left alone and without rounds the
// list too. A database error reaches the caller.
void LoadRounds(Connection &conn, DataCombo &combo);
// The users whose name matches the search text (trimmed), positioned on the first; nothing
// when none matches. A database error reaches the caller.
std::optional<Recordset> LoadUsers(Connection &conn, const QString &searchText);
