#pragma once

// The stored procedures of selling prices. C++ callers call the functions of their headers; each
// one is also registered under its procedure name for the callers that only have a name (the
// item master's save and receiving posting, which come before this library).
void registerPricingProcedures();
