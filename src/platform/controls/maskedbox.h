#pragma once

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

private:
    void applyMask();

    QString m_mask;
    QChar m_prompt = QLatin1Char('_');
};
