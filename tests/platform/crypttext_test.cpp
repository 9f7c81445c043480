#include "platform/login/crypttext.h"

#include <gtest/gtest.h>

namespace
{
QString E(const QString &key, const QString &text)
{
    return CryptText(QStringLiteral("E"), key, text);
}
QString D(const QString &key, const QString &text)
{
    return CryptText(QStringLiteral("D"), key, text);
}
} // namespace

TEST(CryptTextTest, EveryCharacterCodeFrom1To255RoundTrips)
{
    QString all;
    for (int code = 1; code <= 255; ++code) {
        const QString one{QChar(code)};
        EXPECT_EQ(D(kCipherKey, E(kCipherKey, one)), one) << code;
        all += QChar(code);
    }
    const QString enciphered = E(kCipherKey, all);
    EXPECT_EQ(enciphered.size(), 2 + 2 * all.size());
    EXPECT_EQ(D(kCipherKey, enciphered), all);
}

TEST(CryptTextTest, KnownTextsAndFormat)
{
    EXPECT_EQ(E(kCipherKey, QStringLiteral("ADMIN")), QStringLiteral("A5B2B749C55D"));
    EXPECT_EQ(E(kCipherKey, QString()), QStringLiteral("A5"));
    EXPECT_EQ(D(kCipherKey, QStringLiteral("A5")), QString());
    // A byte below 16 is written as a blank and one digit, and still reads back.
    const QString low(QChar(170));
    EXPECT_EQ(E(kCipherKey, low), QStringLiteral("A5 4"));
    EXPECT_EQ(D(kCipherKey, QStringLiteral("A5 4")), low);
    // Passwords differ by case once enciphered.
    EXPECT_NE(E(kCipherKey, QStringLiteral("admin")), E(kCipherKey, QStringLiteral("ADMIN")));
    EXPECT_EQ(CryptText(QStringLiteral("X"), kCipherKey, QStringLiteral("ADMIN")), QString());
}

TEST(CryptTextTest, KeyStartsOverAfterItsLastLetter)
{
    const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRST"); // 20 characters
    // With the key written out to 20 letters no cycling is needed; the result must be the same.
    const QString longKey = kCipherKey + kCipherKey.left(7);
    EXPECT_EQ(E(kCipherKey, text), E(longKey, text));
    EXPECT_NE(E(kCipherKey, text), E(kCipherKey + QStringLiteral("XXXXXXX"), text));
}

TEST(CryptTextTest, CodeZeroComesBackAs255)
{
    EXPECT_EQ(D(kCipherKey, E(kCipherKey, QString(QChar(0)))), QString(QChar(255)));
}
