/*
 * Finds report files on disk by trying a hospital's own folder before the shared one. Each lookup
 * starts from the program folder, which a process-wide override can replace, and joins its parts
 * with BuildPath before testing them with FileExists.
 */
#include "core/reportfiles.h"

#include "core/hospital.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
// Empty means no override. It is read on each lookup, so a change takes effect at the next call.
QString g_programFolder;
}

QString programFolder()
{
    return g_programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : g_programFolder;
}

void setProgramFolder(const QString &folder)
{
    g_programFolder = folder;
}

QString GetReportPath(const QString &fileName)
{
    const QString clientCopy =
        BuildPath(programFolder(),
                  QStringLiteral("Reports/") + hospital().ClientName + QLatin1Char('/') + fileName);
    if (FileExists(clientCopy))
        return clientCopy;
    const QString general = BuildPath(programFolder(), QStringLiteral("Reports/") + fileName);
    if (FileExists(general))
        return general;
    return BuildPath(programFolder(), fileName);
}

bool FileExists(const QString &path)
{
    const QFileInfo fi(path);
    // A folder of the same name does not count as a file.
    return fi.exists() && fi.isFile();
}

QString GetBaseName(const QString &path)
{
    // Cuts at the last dot only: "a.b.rpt" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

QString BuildPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    const bool folderEnds = folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
    const bool nameStarts = name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\'));
    // Both sides bring a separator, so the name loses its first character: "x/" and "/y" give
    // "x/y".
    if (folderEnds && nameStarts)
        return folder + name.mid(1);
    if (folderEnds || nameStarts)
        return folder + name;
    return folder + QLatin1Char('/') + name;
}
