#pragma once

namespace wd::records {

// What every record window does when it loses the activation: the main
// window's background picture goes behind the other windows.
void mandaImagemParaTras();

// Gives the business rules and the lookups the record windows they open (the
// street list, the overdue-documents block, the delivery addresses); start-up
// calls it once.
void instalaJanelasRegistos();

} // namespace wd::records
