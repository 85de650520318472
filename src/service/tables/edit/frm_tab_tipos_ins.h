#pragma once

#include "service/tables/edit/edicao_tabela.h"

namespace wd::service {

// The kinds of occurrence: code, description and notes.
class frmTabOcorrenciasIns : public EdicaoTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTabOcorrenciasIns";
    frmTabOcorrenciasIns();
};

// The kinds of intervention: the same form on their own table.
class frmTabIntervencoesINS : public EdicaoTabela {
    Q_OBJECT
public:
    static constexpr const char *FormName = "frmTabIntervencoesINS";
    frmTabIntervencoesINS();
};

} // namespace wd::service
