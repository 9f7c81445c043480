/*
 * Loads a whole zip file into memory and unpacks it into a map from entry name to bytes. The
 * record at the end of the archive gives the entry count and the start of the central directory,
 * which the loop walks to find each entry's data. Stored entries are copied, others go through
 * zlib.
 */
#include "zipentries.h"

#include <QFile>
#include <QtEndian>

#include <zlib.h>

namespace
{

quint32 u32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 u16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

QByteArray inflateRaw(const QByteArray &data, qsizetype size)
{
    QByteArray out(size, Qt::Uninitialized);
    z_stream z{};
    // Negative window bits make zlib expect bare deflate data, without a zlib header or checksum.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    z.avail_in = uInt(data.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // Anything but a complete stream, such as cut-off data or output larger than size, gives an
    // empty array.
    return rc == Z_STREAM_END ? out : QByteArray();
}

} // namespace

QMap<QString, QByteArray> readZipEntries(const QString &path)
{
    QMap<QString, QByteArray> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray b = f.readAll();
    const qsizetype eocd = b.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (eocd < 0)
        return out;
    const int count = u16(b, eocd + 10);
    qsizetype pos = u32(b, eocd + 16);
    for (int i = 0; i < count && pos + 46 <= b.size(); ++i) {
        if (u32(b, pos) != 0x02014b50)
            return {};
        const int method = u16(b, pos + 10);
        const quint32 compressed = u32(b, pos + 20);
        const quint32 size = u32(b, pos + 24);
        const int nameLen = u16(b, pos + 28);
        const int extraLen = u16(b, pos + 30);
        const int commentLen = u16(b, pos + 32);
        const quint32 local = u32(b, pos + 42);
        const QString name = QString::fromUtf8(b.mid(pos + 46, nameLen));
        // The local header has its own name and extra lengths, which can differ from the
        // directory's. With local 0, name 19 and extra 0, the data starts at 49.
        const qsizetype dataAt = local + 30 + u16(b, local + 26) + u16(b, local + 28);
        const QByteArray data = b.mid(dataAt, compressed);
        out.insert(name, method == 0 ? data : inflateRaw(data, size));
        pos += 46 + nameLen + extraLen + commentLen;
    }
    return out;
}
