#include "masterdata/items/clskit.h"

namespace CodeTables
{
const CodeTable Kit{"tbInvKit", "KitID", "Kit", "Active"};
}
