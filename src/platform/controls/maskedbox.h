#pragma once

#include <QDate>
#include <QLineEdit>

// A text box that takes its characters through a mask, as masked edit boxes do: "#" and "9" a
// digit, "?" a letter, "A" and "a" a letter or digit, "&" and "C" any character, ">" and "<"
// turn what follows to upper or lower case, "\" makes the next character a literal; every other
// character is a literal the box shows and skips. Places not yet typed show the prompt
// character.
class MaskedBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit MaskedBox(QWidget *parent = nullptr);

    QString Mask() const { return m_mask; }
    // An empty mask makes a plain text box.
    void setMask(const QString &mask);
    QChar PromptChar() const { return m_prompt; }
    void setPromptChar(QChar prompt);
    // The text as shown: literals and prompt characters included ("12/__/____").
    QString Text() const;
    // Only what was typed into the places, literals and prompts left out ("12").
    QString ClipText() const;

    // Makes a date box: a place for each day, month and year letter of `format` ("MM/dd/yyyy"
    // gives the mask "##/##/####"). Leaving it for another field of the window while it holds
    // something that is no date ("13/45/2099", a place left empty) is refused: a message says
    // so and the focus stays. Leaving for an exit (cmdExit, cmdCancel, cmdClose) is not.
    void setDateFormat(const QString &format);
    QString DateFormat() const { return m_dateFormat; }
    // The date the box holds; invalid when it is empty or holds no date.
    QDate Date() const;
    // Shows the date in the date format; an invalid date empties the box.
    void setDate(const QDate &date);
    // True when something is typed in the box but it is no date.
    bool holdsInvalidDate() const;
    // When the box holds something that is no date: says so, takes the focus back and answers
    // true. Commands that take the box's date call it first.
    bool refuseInvalidDate();

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void applyMask();

    QString m_mask;
    QChar m_prompt = QLatin1Char('_');
    QString m_dateFormat;
};
