/*
 * Ties each form name to the table description it works with. The classes only pass these two to
 * the FrmListaTabela constructor and add no state or overrides, so a change of behaviour belongs
 * in the base class and a change of columns or query in the instance functions.
 */
#pragma once

// The five list forms of the service tables, each a FrmListaTabela with its
// table's instance.

#include "service/tables/lista_tabela.h"

namespace wd::service {

const InstanciaLista &instanciaOcorrencias();
const InstanciaLista &instanciaIntervencoes();
const InstanciaLista &instanciaTecnicos();
const InstanciaLista &instanciaPolos();
const InstanciaLista &instanciaContratos();

// These classes have no Q_OBJECT of their own, so Qt's meta-object names them all FrmListaTabela;
// the form name tells them apart.
class FrmTabOcorrencias : public FrmListaTabela {
public:
    static constexpr const char *FormName = "frmTabOcorrencias";
    FrmTabOcorrencias() : FrmListaTabela(QString::fromLatin1(FormName), instanciaOcorrencias()) {}
};

class FrmTabIntervencoes : public FrmListaTabela {
public:
    static constexpr const char *FormName = "frmTabIntervencoes";
    FrmTabIntervencoes() : FrmListaTabela(QString::fromLatin1(FormName), instanciaIntervencoes()) {}
};

class FrmTabTecnicos : public FrmListaTabela {
public:
    static constexpr const char *FormName = "frmTabTecnicos";
    FrmTabTecnicos() : FrmListaTabela(QString::fromLatin1(FormName), instanciaTecnicos()) {}
};

class FrmTabPolos : public FrmListaTabela {
public:
    static constexpr const char *FormName = "frmTabPolos";
    FrmTabPolos() : FrmListaTabela(QString::fromLatin1(FormName), instanciaPolos()) {}
};

class FrmTabContratos : public FrmListaTabela {
public:
    static constexpr const char *FormName = "frmTabContratos";
    FrmTabContratos() : FrmListaTabela(QString::fromLatin1(FormName), instanciaContratos()) {}
};

} // namespace wd::service
