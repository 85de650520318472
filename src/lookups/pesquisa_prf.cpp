#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

WD_MEMBRO_DEFINIDO_COM_FONTE(PRF_Parcelas, tabelaZerada("PRFTabParcelas", 5, "Parcela Inexistente"))

WD_MEMBRO_DEFINIDO(PRF_Etiquetas, tabelaZerada("PRFTabEtiquetas", 3, "Etiqueta Inexistente"))
WD_MEMBRO_DEFINIDO(PRF_Categorias, tabelaZerada("PRFTabCategorias", 2, "Categoria Inexistente"))
WD_MEMBRO_DEFINIDO(PRF_CaLibres, tabelaZerada("PRFTabCalibres", 2, "Calibre Inexistente"))

} // namespace wd::lookups
