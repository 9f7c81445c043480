#pragma once

#include <QString>

// The login system's password cipher. Stored passwords are enciphered with this key and
// initial byte, so both must stay as they are.
inline const QString kCipherKey = QStringLiteral("TALWINGROSSEP");
constexpr int kCipherInitialByte = 0xA5;

// Mode "E" enciphers, "D" deciphers, any other mode gives an empty text. The cipher works on
// 8-bit character codes (Latin-1); an enciphered text is two hex digits of the initial byte,
// then two characters per plain character (a byte below 16 is a space and one digit).
QString CryptText(const QString &mode, const QString &key, const QString &text);
