#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

// The files inside a zip archive (a workbook), by name; empty when the archive cannot be read.
QMap<QString, QByteArray> readZipEntries(const QString &path);
