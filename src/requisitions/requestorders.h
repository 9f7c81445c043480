#pragma once

class Connection;

// Request orders: the departments' requests that requisitions are made from. Every function
// throws DbError when the database fails.

// Whether any posted request-order line of a regular or printed type (not consignment, not
// order form) still waits for requisitions: its quantity is above what the requisitions that
// are not cancelled took of it. Lines taken into a posted, consolidated requisition are done.
bool requestOrdersOpen(Connection &conn);
