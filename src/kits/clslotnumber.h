#pragma once

#include <QString>

class Connection;

// One lot number of received goods: checked against the lines of received deliveries
// (tbInvRRDetails) and picked through the code lookup's lot-number list.
class clsLotNumber
{
public:
    // The connection LoadLotNumber reads on; kept, not owned.
    void setActiveConnection(Connection *conn) { m_conn = conn; }

    // True when the lot number is held afterwards. The one held already, or an empty one
    // (which empties Code), reads nothing; otherwise a received line carrying it (blanks around
    // it ignored) makes Code its stored value, and none empties Code and answers false. A
    // failure raises ClassErrorNumber from "clsLotNumber:LoadLotNumber Method".
    bool LoadLotNumber(const QString &lotNumber);

    // The lot number held; empty at first.
    QString Code() const { return m_code; }
    void setCode(const QString &code) { m_code = code; }

    // Lets the user pick a lot number for the text (one exact match taken unseen), then loads
    // it: true when one was picked and loaded.
    bool SearchLotNumber(const QString &searchText);

private:
    Connection *m_conn = nullptr;
    QString m_code;
};
