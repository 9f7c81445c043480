/*
 * Enciphers text as a chain in which each byte depends on the one before it and on the next key
 * letter. Mode "D" must therefore step through key and text exactly as "E" does; with an empty key
 * both leave out the XOR.
 */
#include "platform/login/crypttext.h"

namespace
{

int keyCode(const QString &key, int position)
{
    return key.at(position - 1).unicode() & 0xFF;
}

// The key runs from its first letter and starts over after its last.
int nextKeyPosition(int k, int length)
{
    return k < length ? k + 1 : 1;
}

QString hexByte(int v)
{
    return QString::number(v, 16).toUpper().rightJustified(2, QLatin1Char(' '));
}

} // namespace

QString CryptText(const QString &mode, const QString &key, const QString &text)
{
    const int n = int(key.size());
    if (mode == QLatin1String("E")) {
        int k = 0;
        int p = kCipherInitialByte;
        QString out = hexByte(p);
        for (const QChar ch : text) {
            const int code = ch.unicode() <= 0xFF ? ch.unicode() : '?';
            // With key "K", "A" gives 65 + 165 = 230 (E6), and E6 XOR 4B is AD, so the result is
            // "A5AD".
            int v = (code + p) % 255;
            if (n > 0) {
                k = nextKeyPosition(k, n);
                v ^= keyCode(key, k);
            }
            out += hexByte(v);
            p = v;
        }
        return out;
    }
    if (mode == QLatin1String("D")) {
        if (text.size() < 2)
            return {};
        bool ok = false;
        int p = text.left(2).trimmed().toInt(&ok, 16);
        QString out;
        int k = 0;
        for (int i = 2; i < text.size(); i += 2) {
            const int v = text.mid(i, 2).trimmed().toInt(&ok, 16);
            int t = v;
            if (n > 0) {
                k = nextKeyPosition(k, n);
                t ^= keyCode(key, k);
            }
            // Undoes the modulo: code 200 became 365 - 255 = 110, which is below 165, so 255 + 110
            // - 165 gives 200.
            t = t <= p ? 255 + t - p : t - p;
            out += QChar(t);
            p = v;
        }
        return out;
    }
    return {};
}
