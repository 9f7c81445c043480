#pragma once

#include "core/clsinvswitches.h"
#include "core/hospital.h"
#include "platform/controls/datacombo.h"
#include "platform/forms/modalrunner.h"
#include "support/loggedin.h"

#include <QDialog>
#include <QStringList>
#include <QTest>

#include <functional>
#include <initializer_list>

// Shows each dialog the code under test opens as the modal runner would, and lets the script
// act as the user while it is open.
class ModalScript
{
public:
    explicit ModalScript(std::function<void(QDialog &)> script)
    {
        ModalRunner::setHandler([script](QDialog &dlg) {
            dlg.show();
            dlg.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dlg));
            script(dlg);
            return dlg.result();
        });
    }
    ~ModalScript() { ModalRunner::setHandler({}); }
    ModalScript(const ModalScript &) = delete;
    ModalScript &operator=(const ModalScript &) = delete;
};

// The texts a combo lists, in its order.
inline QStringList shown(const DataCombo &combo)
{
    QStringList out;
    for (int i = 0; i < combo.count(); ++i)
        out << combo.itemText(i);
    return out;
}

// A logged-in test that shapes the demo data: empties tables and turns program switches on or
// off, the switches reloaded so that the code under test sees them at once.
class CoreDataTest : public LoggedInTest
{
protected:
    void clear(std::initializer_list<const char *> tables)
    {
        for (const char *table : tables)
            conn().execute(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }
    void setSwitch(const char *key, bool on)
    {
        conn().execute(QStringLiteral("DELETE FROM tbInvSwitch WHERE IDKey = :k"),
                       {{QStringLiteral("k"), QLatin1String(key)}});
        conn().execute(
            QStringLiteral("INSERT INTO tbInvSwitch (IDKey, KeyValue) VALUES (:k, :v)"),
            {{QStringLiteral("k"), QLatin1String(key)}, {QStringLiteral("v"), on ? 1 : 0}});
        hospital().InvSwitches.load(conn());
    }
};
