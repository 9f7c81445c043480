/*
 * Draws a small assistant window near the bottom right corner of its owner, with a painted face
 * and a speech bubble, and keeps such characters by name. AgentControl creates them on loading and
 * passes on their double-clicks; callers then fetch one and tell it to show, play or speak. The
 * animation name chooses the face that is painted, and the spoken text sets the window's height
 * and so its position.
 */
#include "mainwindow/agentcontrol.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace
{
// Side of the face in pixels. The layout margin and the painting both use it, so the bubble stays
// clear of the face.
constexpr int kFace = 56;
}

// The window flags and the show attribute keep the character from taking the keyboard focus from
// the window the user works in.
AgentCharacter::AgentCharacter(const QString &name, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                         Qt::WindowDoesNotAcceptFocus),
      m_name(name), m_owner(owner)
{
    setObjectName(QStringLiteral("agt") + name);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setToolTip(name);
    m_bubble = new QLabel(this);
    m_bubble->setWordWrap(true);
    m_bubble->setStyleSheet(QStringLiteral("QLabel { background: #FFFFE1; color: black; "
                                           "border: 1px solid #808080; border-radius: 6px; "
                                           "padding: 6px; }"));
    auto *layout = new QVBoxLayout(this);
    // The left margin is 56 + 12 = 68, while the face is painted from 4 to 60.
    layout->setContentsMargins(kFace + 12, 6, 6, 6);
    layout->addWidget(m_bubble);
    // With the width fixed, longer text wraps and makes the window taller instead of wider.
    setFixedWidth(300);
    m_bubble->hide();
}

void AgentCharacter::Show()
{
    show();
    raise();
}

void AgentCharacter::Hide()
{
    hide();
}

// Unlike Hide, this also forgets the text and the animation, so the next Show brings a resting
// face without a bubble.
void AgentCharacter::Stop()
{
    m_animation.clear();
    m_bubble->clear();
    m_bubble->hide();
    hide();
}

void AgentCharacter::Play(const QString &animation)
{
    m_animation = animation;
    update();
}

// The size must be settled before placing, because the position is reckoned from the height.
// Speaking does not show a hidden window.
void AgentCharacter::Speak(const QString &text)
{
    m_bubble->setText(text);
    m_bubble->setVisible(!text.isEmpty());
    adjustSize();
    placeAtOwner();
}

QString AgentCharacter::spokenText() const
{
    return m_bubble->text();
}

void AgentCharacter::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT DblClick();
}

// The owner may have moved while the character was hidden, so the place is worked out at every
// showing.
void AgentCharacter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    placeAtOwner();
}

void AgentCharacter::placeAtOwner()
{
    // The owner pointer clears itself when the owner is destroyed.
    if (!m_owner)
        return;
    const QRect r = m_owner->frameGeometry();
    move(r.right() - width() - 24, r.bottom() - height() - 48);
}

void AgentCharacter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A round green face: it looks up and smiles while announcing, and rests otherwise.
    const bool announcing =
        m_animation.compare(QLatin1String("announce"), Qt::CaseInsensitive) == 0;
    const QRectF face(4, (height() - kFace) / 2.0, kFace, kFace);
    p.setBrush(announcing ? QColor(0x3C, 0xB3, 0x71) : QColor(0x6B, 0x8E, 0x23));
    p.setPen(QPen(QColor(0x2F, 0x4F, 0x2F), 2));
    p.drawEllipse(face);
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The eyes sit higher while announcing, 16.8 pixels below the top of the face instead of about
    // 21.3.
    const qreal eyeY = face.top() + kFace * (announcing ? 0.30 : 0.38);
    p.drawEllipse(QPointF(face.left() + kFace * 0.35, eyeY), 6, 6);
    p.drawEllipse(QPointF(face.left() + kFace * 0.65, eyeY), 6, 6);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(face.left() + kFace * 0.35, eyeY), 3, 3);
    p.drawEllipse(QPointF(face.left() + kFace * 0.65, eyeY), 3, 3);
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    const QRectF mouth(face.left() + kFace * 0.3, face.top() + kFace * 0.5, kFace * 0.4,
                       kFace * (announcing ? 0.3 : 0.15));
    // Qt counts arcs in sixteenths of a degree, counter-clockwise from the right. From 200 over
    // 140 degrees the arc runs through the bottom, which makes a smile; resting halves its height.
    p.drawArc(mouth, 200 * 16, 140 * 16);
}

AgentControl::AgentControl(QWidget *owner) : QObject(owner), m_owner(owner) {}

// The characters are children of the owner, not of this control, so they must be deleted here. One
// already destroyed with the owner reads as null, and deleting null does nothing.
AgentControl::~AgentControl()
{
    for (const QPointer<AgentCharacter> &c : std::as_const(m_characters))
        delete c.data();
}

void AgentControl::Load(const QString &name, const QString &file)
{
    Q_UNUSED(file)
    const QString key = name.toLower();
    // A character destroyed meanwhile reads as null, so its name can be loaded again.
    if (m_characters.value(key))
        return;
    auto *character = new AgentCharacter(name, m_owner);
    // The signal carries the name as spelled at loading, not the lower-case key.
    connect(character, &AgentCharacter::DblClick, this, [this, name] { Q_EMIT DblClick(name); });
    m_characters.insert(key, character);
}

AgentCharacter *AgentControl::Characters(const QString &name) const
{
    return m_characters.value(name.toLower()).data();
}
