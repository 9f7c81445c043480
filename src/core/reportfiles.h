#pragma once

#include <QString>

// The folder that holds the program, under which the "Reports" folder lies.
QString programFolder();
// Points report lookups at another folder (tests); empty restores the program's own.
void setProgramFolder(const QString &folder);

// The report file to open: the hospital's own copy (Reports/<ClientName>/name) first, then the
// general one (Reports/name); otherwise the program folder's name, untested, so that opening
// it reports the missing file.
QString GetReportPath(const QString &fileName);

bool FileExists(const QString &path);
// The last component of the path without its extension ("x/rptStockCard.rpt" -> "rptStockCard").
QString GetBaseName(const QString &path);
// The folder and the name joined by exactly one separator.
QString BuildPath(const QString &folder, const QString &name);
