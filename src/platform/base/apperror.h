#pragma once

#include <QString>
#include <exception>

// An error as the program reports it: a number, the procedure it came from and a text.
// Numbers of the program's own errors are offsets from ErrorBase.
class AppError : public std::exception
{
public:
    static constexpr qint32 ErrorBase = qint32(0x80040000);
    static constexpr qint32 ReraiseNumber = ErrorBase + 100;
    static constexpr qint32 ClassErrorNumber = ErrorBase + 9999;
    // A save the database refused because another workstation was saving the same things at
    // that moment: nothing of it was written, and the same save may simply be tried again.
    // Like StaleRecordError it is no failure of the program and passes Proc::reraise unchanged.
    static constexpr qint32 ContentionNumber = ErrorBase + 121;
    // A command the data's own rules refuse, its text the message for the user: nothing of it
    // was written. Like ContentionNumber it passes Proc::reraise unchanged.
    static constexpr qint32 RefusalNumber = ErrorBase + 122;

    AppError(qint32 number, QString source, QString text);

    qint32 number() const { return m_number; }
    const QString &source() const { return m_source; }
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_text;
    QByteArray m_what;
};

// The text of whatever exception is being handled; call only inside a catch block.
QString currentErrorText();
// The number of the exception being handled: an AppError's own, else ErrorBase.
qint32 currentErrorNumber();

// The error text for a number from the program's string table. The program ships none, so
// this is always the fallback "An unknown error has occurred!".
QString GetErrorText(qint32 number);

// Raises ErrorBase + number with the given source and GetErrorText's text (the older record
// classes' pattern). A number that would overflow raises an overflow error instead.
[[noreturn]] void RaiseError(qint32 number, const QString &source);

// Records the line a procedure has reached so an error report can name it.
// Usage:  Proc p("prjStockroom.modX.Name");  p.line(100); ... catch (...) { p.reraise(); }
class Proc
{
public:
    explicit Proc(QString source) : m_source(std::move(source)) {}

    // The procedure has reached this line.
    void line(int number) { m_line = number; }
    int lastLine() const { return m_line; }
    const QString &source() const { return m_source; }

    // The error's text with this procedure's line: "\r\nin <source> at line <step>".
    QString chainedText(const QString &errorText) const;

    // Re-raise: a new error numbered ReraiseNumber, this source, the text extended by our line.
    // Call only inside a catch block.
    [[noreturn]] void reraise() const;

private:
    QString m_source;
    int m_line = 0;
};
