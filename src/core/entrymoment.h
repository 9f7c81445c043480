#pragma once

#include <QDateTime>
#include <QObject>

class QDateTimeEdit;

namespace entrymoment
{

// The transaction date box of an entry window that posts. Until the user picks a moment of
// their own, the box shows the server's clock, running, and the entry is dated when it is saved,
// by the database's clock inside the saving transaction; a window left open while others post
// does not date it at its opening, nor show a moment long gone. The latest moment the box
// accepts follows the server's clock too: it is read again whenever the box takes the focus,
// and whenever the window refreshes it; between reads the box runs on by the workstation's
// clock from the server's last answer, asking the server nothing.
class ServerMomentBox : public QObject
{
public:
    // The latest moment the box accepts: the server's moment, the end of its day, or any.
    enum class Latest { Now, EndOfDay, Any };

    ServerMomentBox(QDateTimeEdit *box, Latest latest);

    // Reads the server's clock (GetServerDate): the latest moment moves on, and a box the user
    // left alone shows the server's moment.
    void refresh();
    // The moment the user picked; invalid while the box follows the clock, which a save passes
    // on for the database's clock.
    QDateTime chosen() const;
    // Shows a moment of a document read back: `chosen` when the user picked it then, else the
    // box goes on following the clock.
    void show(const QDateTime &moment, bool chosen);
    // Moves a box that follows the clock on to the server's moment now; a second's timer calls
    // it while the box is shown and the user is not in it.
    void tick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateTimeEdit *m_box;
    Latest m_latest;
    bool m_chosen = false;
    bool m_setting = false;
    bool m_set = false;
    // The server's clock less the workstation's at the last read.
    qint64 m_serverAheadMs = 0;
};

} // namespace entrymoment
