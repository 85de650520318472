// The restore run of the backup window.

#include "backup/window/frm_segurancas.h"

namespace wd::backup {

void frmSegurancas::cmdReposicao_Click() {}

} // namespace wd::backup
