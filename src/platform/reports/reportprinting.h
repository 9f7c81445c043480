#pragma once

#include <QWidget>
#include <functional>

class Report;

// Printing a report on the platform's printers; tests replace it with a handler.
namespace ReportPrinting
{

// Prints every page. With askUser the platform's print dialog comes first (through the modal
// runner) and a cancelled dialog prints nothing and returns false; without it the default
// printer is used. Throws ReportError when there is no printer, or what Report::pages throws.
bool print(Report &report, bool askUser, QWidget *parent = nullptr);

using Handler = std::function<bool(Report &report, bool askUser)>;
// Replaces the printers; an empty handler restores them.
void setHandler(Handler handler);

} // namespace ReportPrinting
