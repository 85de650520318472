#pragma once

#include "platform/db/ado/connection.h"

namespace wd {

// The view TEMP_Emails: the customers and suppliers that have an address
// (NumRegisto, Entidade, EMail). One object shared by every user of the
// company: it is created when missing and never dropped, so a search of one
// user never runs between another's drop and create. False when it could
// not be created (it exists already, or the login may not change the schema).
bool criaVistaEmails(const ado::Connection &conn);

} // namespace wd
