#pragma once

#include <QStringList>

namespace WindowRegistry
{

// The names of every registered window, in lower case, sorted: for checks that go over all of
// them.
QStringList names();

} // namespace WindowRegistry
