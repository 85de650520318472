#pragma once

namespace wd::startup {

// The program's own regional settings, whatever the machine's: "." for
// decimals, "," for thousands, "-" between the parts of a date, the
// Portuguese month and day names; the C library reads numbers with "." too;
// gSepDecimal, gSepMilhares and gSepData hold the three separators.
void aplicaPoliticaRegional();

} // namespace wd::startup
