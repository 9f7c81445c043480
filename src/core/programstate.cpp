/*
 * Holds the program-wide state in function-local statics, each built on the first call of its
 * accessor, and resets it by assigning fresh values into those same objects, so references taken
 * earlier stay valid.
 */
#include "core/programstate.h"

#include "core/clsemployee.h"
#include "core/handover.h"
#include "core/hospital.h"
#include "core/localsettings.h"
#include "core/reportenginestate.h"
#include "core/session.h"
#include "core/userrights.h"

Session &session()
{
    static Session s;
    return s;
}

Hospital &hospital()
{
    static Hospital h;
    return h;
}

UserRights &rights()
{
    static UserRights r;
    return r;
}

Workstation &workstation()
{
    static Workstation w;
    return w;
}

ReportEngineState &reportEngine()
{
    static ReportEngineState r;
    return r;
}

HandOver &handOver()
{
    static HandOver h;
    return h;
}

void resetProgramState()
{
    // The login goes first: nothing below may outlive the connection it reads through.
    session() = Session{};
    // Not one of the statics above, so it needs its own release call.
    releaseDefaultEmployee();
    hospital() = Hospital{};
    rights() = UserRights{};
    workstation() = Workstation{};
    reportEngine() = ReportEngineState{};
    handOver() = HandOver{};
}
