#pragma once

#include <QHash>
#include <QPointer>
#include <QWidget>

class QLabel;

// An assistant character: a small notification window at the foot of its owner window that
// shows the character's name and what it says. Playing an animation changes its look; hiding
// or stopping it takes the window away.
class AgentCharacter : public QWidget
{
    Q_OBJECT
public:
    AgentCharacter(const QString &name, QWidget *owner);

    QString name() const { return m_name; }
    // The requests of the assistant; each returns at once.
    void Show();
    void Hide();
    void Stop();
    void Play(const QString &animation);
    void Speak(const QString &text);

    // What the character said last and the animation it plays now (empty when none).
    QString spokenText() const;
    QString animation() const { return m_animation; }

Q_SIGNALS:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void placeAtOwner();

    QString m_name;
    QString m_animation;
    QPointer<QWidget> m_owner;
    QLabel *m_bubble;
};

// The assistant control of a window: loads characters by name and reports the user's
// double-click on one. Character names match without regard to case.
class AgentControl : public QObject
{
    Q_OBJECT
public:
    explicit AgentControl(QWidget *owner);
    ~AgentControl() override;

    // Loads a character under a name. The look is built in, so the file only names where the
    // character comes from; loading the same name again keeps the loaded one.
    void Load(const QString &name, const QString &file);
    // The loaded character of that name; null when none is loaded.
    AgentCharacter *Characters(const QString &name) const;

Q_SIGNALS:
    void DblClick(const QString &characterName);

private:
    QPointer<QWidget> m_owner;
    QHash<QString, QPointer<AgentCharacter>> m_characters;
};
