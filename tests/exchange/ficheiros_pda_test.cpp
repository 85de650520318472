// The handheld (PDA) tables files and their export: the layouts byte for
// byte, each section's edge cases, the export's stops, its job and wait,
// its progress, its failures and its posting.

#include "troca_fixture.h"

#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_folder.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/progress_bar.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "ui/windows/frm_processando.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QScopeGuard>

#include <functional>
#include <map>

namespace {

using wd::test::TrocaTest;

// The layouts' fields as published, with one value each: laid out and
// hashed by a separate script from the layout tables (not from the
// program's). Side 'E' left-aligned, 'D' right-aligned, 'N' no fill.
struct CampoOuro {
    // Matched exactly against the names in kTabelas and kFicheirosOuro to pick out a table's
    // fields. A misspelt name here would drop the field from both the inserted row and the
    // expected line.
    const char *tabela;
    const char *coluna;
    // 1-based position in the line. Position 1 is the section's letter, so a table's first field
    // starts at 2 and the next at this start plus its width: Armazem at 2 with width 3 puts its
    // successor at 5.
    int inicio;
    // A minimum, not a limit: shorter text is filled with blanks up to it, while longer text is
    // written whole and moves the fields after it.
    int largura;
    char lado;
    // A SQL literal with its own quotes, because linha() pastes it unchanged into the insert.
    // Numbers stand without quotes.
    const char *sql;
    // The text expected in the file, before the fill and in UTF-8. It differs from the SQL where
    // the export formats the value: '2025-02-03' comes out as 03-02-2025.
    const char *texto;
};

// Within a table the rows must stay in the order of their positions, because linhaOuro() appends
// them as they come and checks each start. Each value fits its width, so the lengths and hashes
// below hold; a changed value needs new hashes. Columns such as DataVenc and DataFabrico hold
// plain text despite their names, so no date format applies to them.
const CampoOuro kOuro[] = {
    {"PDA_Config", "Armazem", 2, 3, 'E', "'Arm'", "Arm"},
    {"PDA_Config", "TabDescontosMandaDataVazia", 5, 1, 'D', "'T'", "T"},
    {"PDA_Config", "TipoPreco", 6, 1, 'D', "'T'", "T"},
    {"PDA_Config", "Preco", 7, 1, 'D', "'P'", "P"},
    {"PDA_Config", "TipoDesconto", 8, 1, 'D', "'T'", "T"},
    {"PDA_Config", "Desconto1", 9, 1, 'D', "'D'", "D"},
    {"PDA_Config", "Desconto2", 10, 1, 'D', "'D'", "D"},
    {"PDA_Config", "Desconto3", 11, 1, 'D', "'D'", "D"},
    {"PDA_Config", "DecimaisPreco", 12, 1, 'N', "'2'", "2"},
    {"PDA_Config", "DecimaisQuantidade", 13, 1, 'N', "'3'", "3"},
    {"PDA_Config", "DecimaisGeral", 14, 1, 'N', "'2'", "2"},
    {"PDA_Config", "VendedorDescricao", 15, 30, 'E', "'VendedorDescricao'", "VendedorDescricao"},
    {"PDA_Config", "Fornecedor_CodigoQEM", 45, 4, 'E', "'Forn'", "Forn"},
    {"PDA_Config", "Fornecedor_Contribuinte", 49, 9, 'E', "'Fornecedo'", "Fornecedo"},
    {"PDA_Config", "NomeEmpresa", 58, 50, 'E', "'Café € Lda'", "Café € Lda"},
    {"PDA_Config", "AlteraPrecos", 108, 1, 'E', "'A'", "A"},
    {"PDA_Config", "AlteraDescontos", 109, 1, 'E', "'A'", "A"},
    {"PDA_Config", "TipoREC", 110, 3, 'E', "'Tip'", "Tip"},
    {"PDA_Config", "UltNumeroREC", 113, 8, 'E', "'UltNumer'", "UltNumer"},
    {"PDA_Config", "MovimentaClientesBloqueados", 121, 1, 'E', "'M'", "M"},
    {"PDA_Config", "Cabecalho1", 122, 50, 'E', "'Cabecalho1'", "Cabecalho1"},
    {"PDA_Config", "Cabecalho2", 172, 50, 'E', "'Cabecalho2'", "Cabecalho2"},
    {"PDA_Config", "Cabecalho3", 222, 50, 'E', "'Cabecalho3'", "Cabecalho3"},
    {"PDA_Config", "Cabecalho4", 272, 50, 'E', "'Cabecalho4'", "Cabecalho4"},
    {"PDA_Config", "Cabecalho5", 322, 50, 'E', "'Cabecalho5'", "Cabecalho5"},
    {"PDA_Config", "Cabecalho6", 372, 50, 'E', "'Cabecalho6'", "Cabecalho6"},
    {"PDA_Config", "Cabecalho7", 422, 50, 'E', "'Cabecalho7'", "Cabecalho7"},
    {"PDA_Config", "TipoREC1", 472, 3, 'E', "'Tip'", "Tip"},
    {"PDA_Config", "UltNumeroREC1", 475, 8, 'E', "'UltNumer'", "UltNumer"},
    {"PDA_Config", "AlterarNumeroRecibo", 483, 1, 'E', "'A'", "A"},
    {"PDA_Config", "PermiteEliminarRecibos", 484, 1, 'E', "'P'", "P"},
    {"PDA_Config", "PermiteMovimentarPrecoVendaZero", 485, 1, 'E', "'P'", "P"},
    {"PDA_Config", "FornecedorDefault", 486, 10, 'E', "'Fornecedor'", "Fornecedor"},
    {"PDA_Config", "ProdutoDefault", 496, 15, 'E', "'ProdutoDefault'", "ProdutoDefault"},
    {"PDA_Config", "Subcentro", 511, 50, 'E', "'Subcentro'", "Subcentro"},
    {"PDA_Config", "ArmazemDescricao", 561, 50, 'E', "'ArmazemDescricao'", "ArmazemDescricao"},
    {"PDA_TabDescontos", "Cliente", 2, 10, 'E', "'Cliente'", "Cliente"},
    {"PDA_TabDescontos", "Produto", 12, 15, 'E', "'Produto'", "Produto"},
    {"PDA_TabDescontos", "Armazem", 27, 3, 'E', "'Arm'", "Arm"},
    {"PDA_TabDescontos", "DataInicial", 30, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_TabDescontos", "DataFinal", 40, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_TabDescontos", "PrecoDesc", 50, 1, 'E', "'P'", "P"},
    {"PDA_TabDescontos", "PrecoDigit", 51, 15, 'D', "2.5", "2.5"},
    {"PDA_TabDescontos", "Desc1Digit", 66, 6, 'D', "12.5", "12.5"},
    {"PDA_TabDescontos", "Desc2Digit", 72, 6, 'D', "2.5", "2.5"},
    {"PDA_TabDescontos", "Desc3Digit", 78, 6, 'D', "2.5", "2.5"},
    {"PDA_TabDescontos", "DescCli", 84, 1, 'E', "'D'", "D"},
    {"PDA_TabDescontos", "DescPro", 85, 1, 'E', "'D'", "D"},
    {"PDA_TabDescontos", "PrecoPro", 86, 1, 'E', "'P'", "P"},
    {"PDA_PagaComo", "Codigo", 2, 1, 'E', "'C'", "C"},
    {"PDA_PagaComo", "Descricao", 3, 25, 'E', "'Descricao'", "Descricao"},
    {"PDA_Obras", "ObraNumero", 2, 10, 'E', "'ObraNumero'", "ObraNumero"},
    {"PDA_Obras", "ObraDescricao", 12, 50, 'E', "'ObraDescricao'", "ObraDescricao"},
    {"PDA_Obras", "Cliente", 62, 10, 'E', "'Cliente'", "Cliente"},
    {"PDA_Obras", "ClienteDescricao", 72, 50, 'E', "'ClienteDescricao'", "ClienteDescricao"},
    {"PDA_Obras", "ObraDataInicio", 122, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_Obras", "ObraDataPrevista", 132, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_ObrasEmpregados", "Empregado", 2, 4, 'E', "'Empr'", "Empr"},
    {"PDA_ObrasEmpregados", "Descricao", 6, 50, 'E', "'Descricao'", "Descricao"},
    {"PDA_Clientes", "Codigo", 2, 10, 'E', "'Codigo'", "Codigo"},
    {"PDA_Clientes", "Descricao", 12, 50, 'E', "'Cliente Açores'", "Cliente Açores"},
    {"PDA_Clientes", "Deferencia", 62, 20, 'E', "'Deferencia'", "Deferencia"},
    {"PDA_Clientes", "Morada", 82, 50, 'E', "'Morada'", "Morada"},
    {"PDA_Clientes", "Localidade", 132, 50, 'E', "'Localidade'", "Localidade"},
    {"PDA_Clientes", "CodigoPostal", 182, 41, 'E', "'CodigoPostal'", "CodigoPostal"},
    {"PDA_Clientes", "Contribuinte", 223, 15, 'E', "'Contribuinte'", "Contribuinte"},
    {"PDA_Clientes", "Situacao", 238, 1, 'D', "'S'", "S"},
    {"PDA_Clientes", "Telefone", 239, 30, 'E', "'Telefone'", "Telefone"},
    {"PDA_Clientes", "Telemovel", 269, 30, 'E', "'Telemovel'", "Telemovel"},
    {"PDA_Clientes", "Fax", 299, 30, 'E', "'Fax'", "Fax"},
    {"PDA_Clientes", "Email", 329, 75, 'E', "'Email'", "Email"},
    {"PDA_Clientes", "Precario", 404, 1, 'D', "'P'", "P"},
    {"PDA_Clientes", "LimiteCredito", 405, 15, 'D', "2.5", "2.5"},
    {"PDA_Clientes", "Desconto1", 420, 6, 'D', "2.5", "2.5"},
    {"PDA_Clientes", "Desconto2", 426, 6, 'D', "2.5", "2.5"},
    {"PDA_Clientes", "Desconto3", 432, 6, 'D', "2.5", "2.5"},
    {"PDA_Clientes", "Saldo", 438, 15, 'D', "2.5", "2.5"},
    {"PDA_Clientes", "NumVornak", 453, 10, 'E', "'NumVornak'", "NumVornak"},
    {"PDA_Clientes", "DecValor", 463, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecDesc", 464, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecIva", 465, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecMerLin", 466, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecDescLin", 467, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecIvaLin", 468, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecMerGeral", 469, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecDescGeral", 470, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecIvaGeral", 471, 1, 'D', "2", "2"},
    {"PDA_Clientes", "DecTotalGeral", 472, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreValor", 473, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreDesc", 474, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreIva", 475, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreMerLin", 476, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreDescLin", 477, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreIvaLin", 478, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreMerGeral", 479, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreDescGeral", 480, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreIvaGeral", 481, 1, 'D', "2", "2"},
    {"PDA_Clientes", "ArreTotalGeral", 482, 1, 'D', "2", "2"},
    {"PDA_Clientes", "FormulaIVA", 483, 1, 'D', "'F'", "F"},
    {"PDA_Clientes", "Diversos", 484, 1, 'D', "'D'", "D"},
    {"PDA_Clientes", "CodigoPostal_Codigo", 485, 10, 'D', "'CodigoPost'", "CodigoPost"},
    {"PDA_Clientes", "CondPag", 495, 6, 'D', "'CondPa'", "CondPa"},
    {"PDA_Clientes", "Grupo", 501, 35, 'E', "'Grupo'", "Grupo"},
    {"PDA_Clientes", "Familia", 536, 35, 'E', "'Familia'", "Familia"},
    {"PDA_Clientes", "Subfamilia", 571, 35, 'E', "'Subfamilia'", "Subfamilia"},
    {"PDA_Produtos", "Codigo", 2, 15, 'E', "'Codigo'", "Codigo"},
    {"PDA_Produtos", "Descricao", 17, 50, 'E', "'Descricao'", "Descricao"},
    {"PDA_Produtos", "Situacao", 67, 1, 'E', "'S'", "S"},
    {"PDA_Produtos", "Unidade", 68, 3, 'E', "'Uni'", "Uni"},
    {"PDA_Produtos", "IvaIncluido", 71, 1, 'E', "'I'", "I"},
    {"PDA_Produtos", "TaxaIva", 72, 6, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoVenda1", 78, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoVenda2", 93, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoVenda3", 108, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoVenda4", 123, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "Desconto1", 138, 6, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "Desconto2", 144, 6, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "Desconto3", 150, 6, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "Lote", 156, 1, 'E', "'L'", "L"},
    {"PDA_Produtos", "Existencia", 157, 15, 'D', "-3", "-3"},
    {"PDA_Produtos", "QtyConverteEtiquetas", 172, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "UltPrecoCompra", 187, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "UltPrecoCusto", 202, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoMedioCusto", 217, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoVenda5", 232, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoVenda6", 247, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "PrecoVenda7", 262, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "ValorImposto", 277, 15, 'D', "2.5", "2.5"},
    {"PDA_Produtos", "TabIva", 292, 2, 'D', "'Ta'", "Ta"},
    {"PDA_Produtos", "Grupo", 294, 35, 'E', "'Grupo'", "Grupo"},
    {"PDA_Produtos", "Familia", 329, 35, 'E', "'Familia'", "Familia"},
    {"PDA_Produtos", "Subfamilia", 364, 35, 'E', "'Subfamilia'", "Subfamilia"},
    {"PDA_ArmazensExistencia", "Produto", 2, 15, 'E', "'Produto'", "Produto"},
    {"PDA_ArmazensExistencia", "Armazem", 17, 3, 'E', "'Arm'", "Arm"},
    {"PDA_ArmazensExistencia", "Lote", 20, 10, 'E', "'Lote'", "Lote"},
    {"PDA_ArmazensExistencia", "DataFabrico", 30, 10, 'E', "'DataFabric'", "DataFabric"},
    {"PDA_ArmazensExistencia", "DataValidade", 40, 10, 'E', "'DataValida'", "DataValida"},
    {"PDA_ArmazensExistencia", "Existencia", 50, 15, 'D', "2.5", "2.5"},
    {"PDA_ArmazensExistencia", "Localizacao", 65, 5, 'E', "'Local'", "Local"},
    {"PDA_MovCliente", "Cliente", 2, 10, 'E', "'Cliente'", "Cliente"},
    {"PDA_MovCliente", "Data", 12, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_MovCliente", "DataVenc", 22, 10, 'E', "'DataVenc'", "DataVenc"},
    {"PDA_MovCliente", "Tipo", 32, 35, 'E', "'Tipo'", "Tipo"},
    {"PDA_MovCliente", "Numero", 67, 8, 'E', "'Numero'", "Numero"},
    {"PDA_MovCliente", "Afecta", 75, 2, 'E', "-1", "-1"},
    {"PDA_MovCliente", "TotalDoc", 77, 15, 'D', "2.5", "2.5"},
    {"PDA_MovCliente", "SaldoDoc", 92, 15, 'D', "2.5", "2.5"},
    {"PDA_MovProduto", "Cliente", 2, 10, 'E', "'Cliente'", "Cliente"},
    {"PDA_MovProduto", "Produto", 12, 15, 'E', "'Produto'", "Produto"},
    {"PDA_MovProduto", "Data", 27, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_MovProduto", "Tipo", 37, 35, 'E', "'Tipo'", "Tipo"},
    {"PDA_MovProduto", "Numero", 72, 8, 'E', "'Numero'", "Numero"},
    {"PDA_MovProduto", "AfectaStk", 80, 2, 'E', "2", "2"},
    {"PDA_MovProduto", "AfectaCli", 82, 2, 'E', "2", "2"},
    {"PDA_MovProduto", "Quantidade", 84, 15, 'D', "2.5", "2.5"},
    {"PDA_MovProduto", "Preco", 99, 15, 'D', "2.5", "2.5"},
    {"PDA_MovProduto", "Desconto1", 114, 6, 'D', "2.5", "2.5"},
    {"PDA_MovProduto", "Desconto2", 120, 6, 'D', "2.5", "2.5"},
    {"PDA_MovProduto", "Desconto3", 126, 6, 'D', "2.5", "2.5"},
    {"PDA_MovProduto", "Bonus", 132, 1, 'E', "'B'", "B"},
    {"PDA_Bonus", "Codigo", 2, 15, 'E', "'Codigo'", "Codigo"},
    {"PDA_Bonus", "Armazem", 17, 3, 'E', "'Arm'", "Arm"},
    {"PDA_Bonus", "DataInicial", 20, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_Bonus", "DataFinal", 30, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_Bonus", "Cliente", 40, 10, 'E', "'Cliente'", "Cliente"},
    {"PDA_Bonus", "Produto", 50, 15, 'E', "'Produto'", "Produto"},
    {"PDA_Bonus", "FormulaAcumulativa", 65, 1, 'E', "'F'", "F"},
    {"PDA_Bonus", "FormulaPatamar", 66, 1, 'E', "'F'", "F"},
    {"PDA_BonusPatamares", "Codigo", 2, 15, 'E', "'Codigo'", "Codigo"},
    {"PDA_BonusPatamares", "LimiteMinimo", 17, 15, 'D', "2.5", "2.5"},
    {"PDA_BonusPatamares", "LimiteMaximo", 32, 15, 'D', "2.5", "2.5"},
    {"PDA_BonusPatamares", "BonusQuantidade", 47, 15, 'D', "2.5", "2.5"},
    {"PDA_TabObjectivos", "DataInicial", 2, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_TabObjectivos", "DataFinal", 12, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_TabObjectivos", "Produto", 22, 15, 'E', "'Produto'", "Produto"},
    {"PDA_TabObjectivos", "Quantidade", 37, 15, 'D', "2.5", "2.5"},
    {"PDA_ClienteProdutos", "Cliente", 2, 10, 'E', "'Cliente'", "Cliente"},
    {"PDA_ClienteProdutos", "Produto", 12, 15, 'E', "'Produto'", "Produto"},
    {"PDA_Vet_TabAnimais", "NumSanitario", 2, 11, 'E', "'NumSanitari'", "NumSanitari"},
    {"PDA_Vet_TabAnimais", "Descricao", 13, 50, 'E', "'Descricao'", "Descricao"},
    {"PDA_Vet_TabAnimais", "Tipo", 63, 50, 'E', "'Tipo'", "Tipo"},
    {"PDA_Vet_TabAnimais", "Raca", 113, 50, 'E', "'Raca'", "Raca"},
    {"PDA_Vet_TabAnimais", "Activo", 163, 3, 'E', "'Act'", "Act"},
    {"PDA_Vet_TabAnimais", "ProprietarioActual", 166, 10, 'E', "'Proprietar'", "Proprietar"},
    {"PDA_Vet_TabAnimais", "DiasQuebraParto", 176, 6, 'E', "2", "2"},
    {"PDA_Vet_TabAnimais", "DiasGestacao", 182, 6, 'E', "2", "2"},
    {"PDA_Vet_TabSemen", "NumSanitario", 2, 11, 'E', "'NumSanitari'", "NumSanitari"},
    {"PDA_Vet_TabSemen", "Descricao", 13, 50, 'E', "'Descricao'", "Descricao"},
    {"PDA_Vet_TabSemen", "Tipo", 63, 50, 'E', "'Tipo'", "Tipo"},
    {"PDA_Vet_TabSemen", "Raca", 113, 50, 'E', "'Raca'", "Raca"},
    {"PDA_Vet_TabSemen", "Activo", 163, 3, 'E', "'Act'", "Act"},
    {"PDA_Vet_TabSemen", "Fornecedor", 166, 10, 'E', "'Fornecedor'", "Fornecedor"},
    {"PDA_Vet_TabSemen", "Produto", 176, 15, 'E', "'Produto'", "Produto"},
    {"PDA_Vet_TabTipoMov", "Tipo", 2, 3, 'E', "'Tip'", "Tip"},
    {"PDA_Vet_TabTipoMov", "Descricao", 5, 30, 'E', "'Descricao'", "Descricao"},
    {"PDA_Vet_TabTipoMov", "UltNumero", 35, 8, 'E', "2", "2"},
    {"PDA_Vet_TabTipoMov", "UltData", 43, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_Vet_TabTipoMov", "UltHash", 53, 200, 'E', "'UltHash'", "UltHash"},
    {"PDA_Vet_TabTipoMov", "AfectaCli", 253, 2, 'E', "2", "2"},
    {"PDA_Vet_TabTipoMov", "AfectaStk", 255, 2, 'E', "2", "2"},
    {"PDA_Vet_Vendedores", "Codigo", 2, 2, 'E', "'Co'", "Co"},
    {"PDA_Vet_Vendedores", "Descricao", 4, 50, 'E', "'Descricao'", "Descricao"},
    {"PDA_Vet_Vendedores", "ArmazemINS", 54, 3, 'E', "'Arm'", "Arm"},
    {"PDA_Vet_Vendedores", "CodigoInseminador", 57, 3, 'E', "'Cod'", "Cod"},
    {"PDA_Vet_MovProduto", "Data", 2, 10, 'E', "'2025-02-03'", "03-02-2025"},
    {"PDA_Vet_MovProduto", "Cliente", 12, 10, 'E', "'Cliente'", "Cliente"},
    {"PDA_Vet_MovProduto", "Movimento", 22, 3, 'E', "'Mov'", "Mov"},
    {"PDA_Vet_MovProduto", "NumSanitario_ANIMAl", 25, 11, 'E', "'NumSanitari'", "NumSanitari"},
    {"PDA_Vet_MovProduto", "NumSanitario_Semen", 36, 11, 'E', "'NumSanitari'", "NumSanitari"},
    {"PDA_Vet_MovProduto", "Patologia", 47, 50, 'E', "'Patologia'", "Patologia"},
    {"PDA_Vet_MovProduto", "Produto", 97, 15, 'E', "'Produto'", "Produto"},
    {"PDA_Vet_MovProduto", "ProdutoDescricao", 112, 50, 'E', "'ProdutoDescricao'", "ProdutoDescricao"},
    {"PDA_Vet_MovProduto", "Quantidade", 162, 15, 'D', "2.5", "2.5"},
    {"PDA_Vet_MovProduto", "Preco", 177, 15, 'D', "2.5", "2.5"},
    {"PDA_Vet_MovProduto", "DescontoPer1", 192, 6, 'D', "2.5", "2.5"},
    {"PDA_Vet_MovProduto", "DescontoPer2", 198, 6, 'D', "2.5", "2.5"},
    {"PDA_Vet_MovProduto", "DescontoPer3", 204, 6, 'D', "2.5", "2.5"},
    {"PDA_Vet_MovProduto", "IvaTaxa", 210, 6, 'D', "2.5", "2.5"},
// Tabelas_PDA.txt 2261 bytes sha256 a1376e9a2afc6b086b7a6e596c2324625ce71ca5383ab59a5bd682faa74084b9 order ABCDGHIEFJLM
};

// One section of a file: the letter that opens its lines and the table its rows come from. The
// pair belongs to the file and not to the table, since PDA_PagaComo is L in one file and D in
// another.
struct Seccao {
    char letra;
    const char *tabela;
};

// The files' letters and tables in file order, and each file's hash.
struct FicheiroOuro {
    // The code handed to the export, which decides the file's name and its sections.
    const char *transaccao;
    const char *nome;
    std::vector<Seccao> seccoes;
    const char *sha256;
    // Line lengths plus two bytes of CR LF for each line, with one row in each table. For 5016
    // that is 610 + 141 + 55 = 806, and 3 times 2 makes 812.
    int bytes;
};

// The tests' other expectations lean on this table: twelve sections in 5014 give the 12 lines
// counted elsewhere, and the final progress step is one more than the number of sections.
const FicheiroOuro kFicheirosOuro[] = {
    {"5014", "Tabelas_PDA.txt",
     {{'A', "PDA_Config"}, {'B', "PDA_Clientes"}, {'C', "PDA_Produtos"}, {'D', "PDA_ArmazensExistencia"},
      {'G', "PDA_MovCliente"}, {'H', "PDA_MovProduto"}, {'I', "PDA_TabDescontos"}, {'E', "PDA_Bonus"},
      {'F', "PDA_BonusPatamares"}, {'J', "PDA_TabObjectivos"}, {'L', "PDA_PagaComo"}, {'M', "PDA_ClienteProdutos"}},
     "a1376e9a2afc6b086b7a6e596c2324625ce71ca5383ab59a5bd682faa74084b9", 2261},
    {"5016", "Tabelas_PDA_REC.txt", {{'A', "PDA_Config"}, {'B', "PDA_Obras"}, {'C', "PDA_ObrasEmpregados"}},
     "fa1da9194fa6f248430ca8f4e79eb764d4dccb4c0f45de389119b54b476d4da3", 812},
    {"5025", "Tabelas_PDA_VET.txt",
     {{'A', "PDA_Config"}, {'B', "PDA_Clientes"}, {'C', "PDA_Produtos"}, {'D', "PDA_PagaComo"},
      {'E', "PDA_Vet_TabAnimais"}, {'F', "PDA_Vet_TabSemen"}, {'G', "PDA_Vet_TabTipoMov"},
      {'H', "PDA_Vet_Vendedores"}, {'I', "PDA_Vet_MovProduto"}, {'J', "PDA_ArmazensExistencia"}},
     "aa64676f95c9e931080029088000bcc36258facc2ca6d97453eb8e17c739f9f0", 2636},
};

// The tables of the three files, each named once though some serve several files. preencheTudo()
// and esvazia() walk this list, so a table added to a layout must be added here too or its section
// would have no row.
const char *const kTabelas[] = {"PDA_Config", "PDA_Clientes", "PDA_Produtos", "PDA_ArmazensExistencia",
                                "PDA_MovCliente", "PDA_MovProduto", "PDA_TabDescontos", "PDA_Bonus",
                                "PDA_BonusPatamares", "PDA_TabObjectivos", "PDA_PagaComo", "PDA_ClienteProdutos",
                                "PDA_Obras", "PDA_ObrasEmpregados", "PDA_Vet_TabAnimais", "PDA_Vet_TabSemen",
                                "PDA_Vet_TabTipoMov", "PDA_Vet_Vendedores", "PDA_Vet_MovProduto"};

// Must equal, character for character, the name the export builds for salesman 01, or the
// fixture's job is not the one started.
const QString kNomeTarefa = QStringLiteral("Pravenor0001 - Export to PDA - (Vendedor 01)");
// The ## makes it a global temporary table: other connections can see it, and it goes away when
// the connection that created it closes. The tests hold and release the job's marker in just that
// way.
const QString kMarcador = QStringLiteral("##PDA01Pravenor0001");

// Windows-1252 of the few characters beyond ASCII the fixture holds.
QByteArray cp1252(const QString &texto)
{
    // Kept apart from the program's own conversion, so that an error there cannot hide in the
    // expected bytes as well.
    QByteArray out;
    for (const QChar c : texto) {
        // The euro sign needs its own case: Unicode puts it at U+20AC, the page at 0x80. The
        // accented letters used here have the same number in both, for example é at U+00E9 and
        // 0xE9.
        if (c == QChar(0x20AC))
            out += char(0x80);
        else {
            // EXPECT and not ASSERT, since Google Test's ASSERT macros return without a value and
            // cannot stand in a function that returns one.
            EXPECT_LT(c.unicode(), 0x100) << "not in the test's table";
            out += char(c.unicode());
        }
    }
    return out;
}

// A table's line from the golden fields: each starts where the one before ended.
QString linhaOuro(char letra, const char *tabela)
{
    // The letter takes position 1, so the first field is checked against 2.
    QString linha{QLatin1Char(letra)};
    for (const CampoOuro &c : kOuro) {
        if (qstrcmp(c.tabela, tabela) != 0)
            continue;
        // Checks the golden table itself as the line grows: after the letter and the 3 characters
        // of Armazem the size is 4, so the next field has to start at 5. A width or an order typed
        // wrongly shows up here with the column's name.
        EXPECT_EQ(linha.size() + 1, c.inicio) << tabela << "." << c.coluna;
        const QString t = QString::fromUtf8(c.texto);
        // Qt's justified functions do not cut unless asked to, so a value wider than its field
        // would stay whole and make the next start check fail.
        linha += c.lado == 'N' ? t : c.lado == 'D' ? t.rightJustified(c.largura) : t.leftJustified(c.largura);
    }
    return linha;
}

// Runs the real export against a test server, with four things put under the test's control: the
// clock, the wait between checks, the agent job and the TEMP folder. A test shapes a run by
// setting m_tarefa and m_aoEsperar before calling exporta(), then reads the file, the message
// boxes and the outbox.
class FicheirosPDA : public TrocaTest {
protected:
    void SetUp() override
    {
        // The base comes first, because tornaServidor() closes the company connection and takes
        // over the databases that the base has prepared.
        TrocaTest::SetUp();
        tornaServidor();
        // Saved for TearDown(), since the environment belongs to the whole process and would
        // otherwise carry over to later tests.
        m_tempAntes = qgetenv("TEMP");
        // The export writes its file under TEMP. Pointing it at the test's folder lets caminho()
        // find the file there.
        qputenv("TEMP", QFile::encodeName(tempPath()));
        auto &qcn = wd::exchange::gQueltComNet();
        // A fixed time, 3 February 2025 at 09:05:07, so that nothing taken from the clock changes
        // between runs.
        qcn.setRelogio([] { return QDateTime(QDate(2025, 2, 3), QTime(9, 5, 7)); });
        // Stands in for the real sleep: it notes the seconds asked for and returns at once, so
        // even the two-minute bound is reached without waiting. The hook gets the number of waits
        // so far, 1 for the first, and can change the database between two checks.
        qcn.setEsperaPDA([this](int segundos) {
            m_esperas << segundos;
            if (m_aoEsperar)
                m_aoEsperar(int(m_esperas.size()));
        });
        // The body counts before it calls m_tarefa, so a start is counted even when the test gives
        // the job nothing to do. The lambda reads m_tarefa at each start, which lets a test set it
        // or change it later.
        engine().registerAgentJob(serverName(), kNomeTarefa, [this] {
            ++m_tarefas;
            if (m_tarefa)
                m_tarefa();
        });
        // The customer the default export is made for: PDA01 is the partner's code in the outbox
        // row, and 01 selects the rows, the job and the marker.
        exec(QStringLiteral("insert into Clientes (Codigo,ID_QueltComNet,Vendedor) values ('C001','PDA01','01')"));
        // Without a key for the customer the export stops silently. 'S' also lets automatic
        // requests through.
        exec(QStringLiteral("insert into QueltComNetTabelasEnviar (Chave,Automatico) values ('PDAC001','S')"));
        // One row in each table, so a test that changes nothing gets one line for each section.
        preencheTudo();
    }
    void TearDown() override
    {
        // An empty function takes the job off the server. The callbacks here and below hold this
        // fixture's address, so they have to go before the object does.
        engine().registerAgentJob(serverName(), kNomeTarefa, {});
        auto &qcn = wd::exchange::gQueltComNet();
        qcn.setEsperaPDA({});
        qcn.setPostagemPDA({});
        qcn.setRelogio({});
        // The folder's old value comes back before the base's own TearDown(), undoing SetUp() in
        // roughly the reverse order.
        qputenv("TEMP", m_tempAntes);
        TrocaTest::TearDown();
    }

    // The job and its marker need a server's msdb and tempdb: the test's
    // folder becomes one, with the company and exchange databases attached.
    void tornaServidor()
    {
        // The files are about to be marked and attached to a server, so the connection that has
        // the company's database open is closed first and reopened at the end.
        wd::gConnEmpresa().Close();
        wd::db::server::ServerSettings definicoes;
        // Each test creates its own server, so a low number of password iterations keeps SetUp()
        // quick.
        definicoes.passwordIterations = 1000;
        auto servidor = wd::db::server::ServerFolder::create(tempPath(), QStringLiteral("sa"), QStringLiteral("teste"),
                                                             definicoes);
        // The company's database, its documents database and the exchange database. Each is looked
        // for in the test's folder as its name plus .sqlite.
        for (const QString &base : {companyDatabase(), companyDatabase() + QStringLiteral("_Docs"),
                                    QStringLiteral("QueltComNet")}) {
            const QString ficheiro = tempFile(base + QStringLiteral(".sqlite"));
            // The file is marked with its database name before the server attaches it under that
            // same name.
            wd::db::server::ServerFolder::markDatabaseFile(ficheiro, base);
            servidor->attachDatabase(base, ficheiro);
        }
        // The folder object is released before the connection opens again, so from here on the
        // databases are reached through connectionText() alone.
        servidor.reset();
        wd::gConnEmpresa().Open(connectionText());
    }

    // One row of the table for the salesman, its columns from the golden
    // fields unless given.
    static void linha(const char *tabela, const QMap<QString, QString> &outros = {}, const QString &vendedor = "01",
                      const QString &numRegisto = "1")
    {
        // The two columns no layout field supplies: the number that decides whether a row is
        // counted in the progress caption, and the salesman the export selects by.
        QStringList colunas{QStringLiteral("NumRegisto"), QStringLiteral("Vendedor")};
        // The number goes in bare, while the salesman is quoted by sqlQuote, so a code such as 0'
        // can be passed as it is.
        QStringList valores{numRegisto, wd::db::sqlQuote(vendedor)};
        for (const CampoOuro &c : kOuro) {
            // The second test keeps a column from being listed twice. It compares whole names, so
            // VendedorDescricao is not mistaken for Vendedor.
            if (qstrcmp(c.tabela, tabela) != 0 || colunas.contains(QString::fromLatin1(c.coluna)))
                continue;
            colunas << QString::fromLatin1(c.coluna);
            // Values given by the caller are SQL literals too, quotes included, as in {"Codigo",
            // "'C3'"}. Only golden columns are looked up, so a misspelt key in the map is ignored
            // without a word and the golden value is used.
            valores << outros.value(QString::fromLatin1(c.coluna), QString::fromUtf8(c.sql));
        }
        // The three texts are filled in by a single call, so a percent sign inside a value is not
        // read as a place marker. For PDA_PagaComo the result is: insert into PDA_PagaComo
        // (NumRegisto,Vendedor,Codigo,Descricao) values (1,'01','C','Descricao').
        exec(QStringLiteral("insert into %1 (%2) values (%3)")
                 .arg(QString::fromLatin1(tabela), colunas.join(u','), valores.join(u',')));
    }
    // Only adds rows. On tables that are already filled it would give two lines for each section,
    // so call esvazia() first.
    static void preencheTudo()
    {
        for (const char *t : kTabelas)
            linha(t);
    }
    // Empties the tables for all salesmen, not just 01.
    static void esvazia()
    {
        for (const char *t : kTabelas)
            exec(QStringLiteral("delete from ") + QString::fromLatin1(t));
    }

    // The defaults ask for the main file for customer C001, by hand and not automatically. The
    // result is the export's own: true only when the file was written and posted.
    static bool exporta(const QString &transaccao = QStringLiteral("5014"), const QString &cliente = "C001",
                        bool automatico = false)
    {
        return wd::exchange::gQueltComNet().Enviar_Tabela_Para_QUELT_PDA_bln(cliente, transaccao, automatico);
    }
    QString caminho(const char *nome) const { return tempFile(QString::fromLatin1(nome)); }
    QByteArray ficheiro(const char *nome = "Tabelas_PDA.txt") const
    {
        // A file that is missing or cannot be opened reads as empty, the same as an empty one.
        // Tests that care about the difference ask QFile::exists().
        QFile f(caminho(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file's lines, without their CR LF, as text (the page's bytes one to one).
    QStringList linhas(const char *nome = "Tabelas_PDA.txt") const
    {
        // Latin-1 turns each byte into one character, so sizes and positions in the lines are
        // those of the bytes in the file. The euro sign therefore appears as U+0080 here, not as
        // U+20AC.
        QStringList out = QString::fromLatin1(ficheiro(nome)).split(QStringLiteral("\r\n"));
        // Splitting leaves an empty piece after the final CR LF, which is checked and then
        // dropped. A missing file also splits into one empty piece, so it gives an empty list and
        // no failure at this point.
        EXPECT_EQ(out.last(), QString()) << "the last line ends with CR LF";
        out.removeLast();
        return out;
    }
    // Gives the first line with that letter, or an empty text when the section has none. A section
    // with several rows has to be read through linhas().
    QString linhaDe(QChar letra, const char *nome = "Tabelas_PDA.txt") const
    {
        for (const QString &l : linhas(nome))
            if (l.startsWith(letra))
                return l;
        return {};
    }
    // The error box of the export, answered.
    void esperaErroExportacao(const QString &contem) { prompts().expectMessage(contem, wd::forms::vbOK); }

    // The seconds of each wait, in order. The size gives the number of checks that found the job
    // unfinished.
    QList<int> m_esperas;
    // Starts of salesman 01's job only; a job registered under another name needs its own counter.
    int m_tarefas = 0;
    // What the job does when it is started. It runs inside the export call, on the test's own
    // stack.
    std::function<void()> m_tarefa;
    // Called during each wait with its number, to play what the job does in the meantime.
    std::function<void(int)> m_aoEsperar;

private:
    QByteArray m_tempAntes;
};

// Three independent checks on each file: the bytes laid out from the golden fields, the size, and
// the hash made outside the program. They run on the same rows, which also allows the files to be
// compared with one another at the end.
TEST_F(FicheirosPDA, TheThreeLayoutsByteForByte)
{
    for (const FicheiroOuro &f : kFicheirosOuro) {
        SCOPED_TRACE(f.nome);
        ASSERT_TRUE(exporta(QString::fromLatin1(f.transaccao)));
        QString esperado;
        for (const Seccao &s : f.seccoes)
            esperado += linhaOuro(s.letra, s.tabela) + QStringLiteral("\r\n");
        const QByteArray bytes = ficheiro(f.nome);
        // Compared first because a mismatch here shows the bytes, while the hash can only say that
        // something differs.
        EXPECT_EQ(bytes, cp1252(esperado));
        EXPECT_EQ(bytes.size(), f.bytes);
        // Guards the golden fields as well: a slip that changed both the program and linhaOuro()
        // in the same way would pass the comparison above but not this one.
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), QByteArray(f.sha256));
        // The file must not open with the UTF-8 byte order mark, as its first byte has to be the
        // letter A.
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    }
    // "é" and "€" as the page writes them: one byte each.
    const QByteArray principal = ficheiro();
    EXPECT_TRUE(principal.contains("Caf\xE9 \x80 Lda"));
    // In a C++ literal a hexadecimal escape runs on over any hexadecimal digits that follow. Here
    // it ends at the o, and in the line above at the blanks; a text with a letter from a to f next
    // would have to be split into two literals.
    EXPECT_TRUE(principal.contains("Cliente A\xE7ores"));

    // The lengths before CR LF when every value fits.
    const std::map<QString, std::vector<int>> comprimentos = {
        {"Tabelas_PDA.txt", {610, 605, 398, 69, 106, 132, 86, 66, 61, 51, 27, 26}},
        {"Tabelas_PDA_REC.txt", {610, 141, 55}},
        {"Tabelas_PDA_VET.txt", {610, 605, 398, 27, 187, 190, 256, 59, 215, 69}},
    };
    for (const auto &[nome, tamanhos] : comprimentos) {
        const QStringList ls = linhas(nome.toLatin1().constData());
        // ASSERT, because the loop below indexes the lines by these sizes and would run past the
        // end if lines were missing.
        ASSERT_EQ(size_t(ls.size()), tamanhos.size()) << nome.toStdString();
        for (size_t i = 0; i < tamanhos.size(); ++i)
            EXPECT_EQ(ls[qsizetype(i)].size(), tamanhos[i]) << nome.toStdString() << " line " << i;
    }

    // The same rows give the same lines in both files; a table under two
    // letters differs only in its first byte.
    const QStringList vet = linhas("Tabelas_PDA_VET.txt");
    // Clients and products have the same letters, B and C, in both files, so here the whole lines
    // are equal.
    EXPECT_EQ(linhaDe(u'B'), vet[1]);
    EXPECT_EQ(linhaDe(u'C'), vet[2]);
    // PDA_PagaComo is L in the main file and D, the fourth line, in the veterinary one. Cutting
    // off the first character leaves the part that must agree.
    EXPECT_EQ(linhaDe(u'L').mid(1), vet[3].mid(1));
    EXPECT_EQ(vet[3].left(1), QStringLiteral("D"));
    // The same for the warehouse stock, D in the main file and J, the tenth line, in the
    // veterinary one.
    EXPECT_EQ(linhaDe(u'D').mid(1), vet[9].mid(1));
    EXPECT_EQ(vet[9].left(1), QStringLiteral("J"));
}

// Each section's edge cases: a row changed, then a slice of its line (from
// its position, 1-based) or the line's length.
TEST_F(FicheirosPDA, EdgeCasesOfTheSections)
{
    // One changed value and what it does to the line. Only the named column differs from the
    // golden row, so the other positions can be worked out from the layout.
    struct Caso {
        const char *nome;
        const char *tabela;
        const char *coluna;
        const char *valor; // SQL
        const char *transaccao;
        char letra;
        int posicao;        // 0: the line's length is checked
        const char *texto;  // the slice, or the length
    };
    // Overflow is the rule most cases trace: nothing is cut and later fields move right. A
    // description of 51 characters starts at 17 and so ends at 67, with Situacao at 68 in place of
    // 67; hence "1S" from 67 and a length of 399 where it was 398. A date with its time takes 19
    // characters in a field of 10, so the line of 86 becomes 95.
    const Caso casos[] = {
        {"a warehouse of 4 characters", "PDA_Config", "Armazem", "'1234'", "5014", 'A', 2, "1234T"},
        {"... moves every later field", "PDA_Config", "Armazem", "'1234'", "5014", 'A', 0, "611"},
        {"decimals 10 written whole", "PDA_Config", "DecimaisPreco", "'10'", "5014", 'A', 12, "1032Vend"},
        {"empty decimals as 0", "PDA_Config", "DecimaisPreco", "''", "5014", 'A', 12, "032Vend"},
        {"decimals by their leading number", "PDA_Config", "DecimaisGeral", "' 4x'", "5014", 'A', 12, "234Vend"},
        {"a discount of 12.5", "PDA_TabDescontos", "Desc1Digit", "12.5", "5014", 'I', 66, "  12.5"},
        {"a stock of -3", "PDA_Produtos", "Existencia", "-3", "5014", 'C', 157, "             -3"},
        {"money 2.5000 as 2.5", "PDA_Produtos", "PrecoVenda1", "2.5000", "5014", 'C', 78, "            2.5"},
        {"a whole quantity without its decimals", "PDA_BonusPatamares", "BonusQuantidade", "2.0000", "5014", 'F', 47,
         "              2"},
        {"a description of 50 fills its field", "PDA_Produtos", "Descricao",
         "'12345678901234567890123456789012345678901234567890'", "5014", 'C', 0, "398"},
        {"one of 51 is written whole", "PDA_Produtos", "Descricao",
         "'123456789012345678901234567890123456789012345678901'", "5014", 'C', 67, "1S"},
        {"... and the line grows by one", "PDA_Produtos", "Descricao",
         "'123456789012345678901234567890123456789012345678901'", "5014", 'C', 0, "399"},
        {"a location of 7 characters", "PDA_ArmazensExistencia", "Localizacao", "'1234567'", "5014", 'D', 0, "71"},
        {"a value trimmed first", "PDA_ArmazensExistencia", "Localizacao", "' A1 '", "5014", 'D', 65, "A1   "},
        {"a date with a time", "PDA_TabDescontos", "DataInicial", "'2025-02-03 14:30:05'", "5014", 'I', 30,
         "03-02-2025 14:30:05"},
        {"... longer than its field", "PDA_TabDescontos", "DataInicial", "'2025-02-03 14:30:05'", "5014", 'I', 0,
         "95"},
        {"an empty value as blanks", "PDA_ArmazensExistencia", "DataValidade", "''", "5014", 'D', 40,
         "          "},
        {"an effect of minus one", "PDA_MovCliente", "Afecta", "-1", "5014", 'G', 75, "-1"},
        {"an effect of one", "PDA_MovCliente", "Afecta", "1", "5014", 'G', 75, "1 "},
        {"a negative balance", "PDA_MovCliente", "SaldoDoc", "-20.75", "5014", 'G', 92, "         -20.75"},
        {"a payment code of 2 characters", "PDA_PagaComo", "Codigo", "'AB'", "5025", 'D', 2, "ABDescricao"},
        {"a payment condition trimmed", "PDA_Clientes", "CondPag", "' 12 '", "5014", 'B', 495, "    12"},
        {"an employee code of 5", "PDA_ObrasEmpregados", "Empregado", "'12345'", "5016", 'C', 7, "Descricao"},
        {"veterinary numbers at the left", "PDA_Vet_TabAnimais", "DiasGestacao", "280", "5025", 'E', 182, "280   "},
        {"veterinary last number at the left", "PDA_Vet_TabTipoMov", "UltNumero", "15", "5025", 'G', 35,
         "15      "},
        {"a quantity of twelve and a half", "PDA_TabObjectivos", "Quantidade", "12.5", "5014", 'J', 37,
         "           12.5"},
        {"a product code of 16", "PDA_TabObjectivos", "Produto", "'1234567890123456'", "5014", 'J', 0, "52"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts again from golden rows, so the change made by the case before cannot
        // reach this line.
        esvazia();
        preencheTudo();
        // No where clause is needed, since the table holds exactly one row at this point.
        exec(QStringLiteral("update %1 set %2=%3")
                 .arg(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna), QString::fromUtf8(c.valor)));
        // Any code other than 5014 and 5016 is taken as the veterinary file, so a case for a new
        // file would need its own branch.
        const char *nome = qstrcmp(c.transaccao, "5014") == 0   ? "Tabelas_PDA.txt"
                           : qstrcmp(c.transaccao, "5016") == 0 ? "Tabelas_PDA_REC.txt"
                                                                : "Tabelas_PDA_VET.txt";
        ASSERT_TRUE(exporta(QString::fromLatin1(c.transaccao)));
        // One row for each section, so the first line with the letter is the changed one.
        const QString l = linhaDe(QLatin1Char(c.letra), nome);
        const QString texto = QString::fromUtf8(c.texto);
        // At position 0 the text holds a number, the length of the whole line. Otherwise the
        // 1-based position becomes a 0-based index, and the slice is as long as the expected text.
        // A line that is too short gives a shorter slice and the comparison fails.
        if (c.posicao == 0)
            EXPECT_EQ(l.size(), texto.toInt()) << l.toStdString();
        else
            EXPECT_EQ(l.mid(c.posicao - 1, texto.size()), texto) << l.toStdString();
    }
}

// Covers which rows a section writes, in what order, and how the caption counts them. The count
// and the lines are separate matters: a row can be written without being counted.
TEST_F(FicheirosPDA, RowsInTheServersOrderCountedAboveZeroAndEmptySections)
{
    esvazia();
    linha("PDA_Config");
    // Names in mixed case: the server orders them without regard to case.
    linha("PDA_Clientes", {{"Codigo", "'C3'"}, {"Descricao", "'beta'"}}, "01", "3");
    // NumRegisto 0: this row must be written, and first by its name, yet left out of the caption's
    // count.
    linha("PDA_Clientes", {{"Codigo", "'C1'"}, {"Descricao", "'Alfa'"}}, "01", "0");
    linha("PDA_Clientes", {{"Codigo", "'C2'"}, {"Descricao", "'Gama'"}}, "01", "2");
    // Another salesman's client, with a number above zero: it must appear neither in the lines nor
    // in the count.
    linha("PDA_Clientes", {{"Codigo", "'C9'"}, {"Descricao", "'Outro'"}}, "02", "9");
    // Veterinary H: every salesman's rows, counted for this one only.
    linha("PDA_Vet_Vendedores", {{"Codigo", "'V2'"}}, "02", "5");
    // Inserted after V2 and with a higher number, but expected before it, so neither the insertion
    // order nor NumRegisto can be what sorts this section.
    linha("PDA_Vet_Vendedores", {{"Codigo", "'V1'"}}, "03", "6");
    QStringList legendas;
    wd::forms::ProgressBar barra;
    // The export asks for the menu's bar as it goes along, which makes this callback a place to
    // read the caption shown at that moment.
    wd::gRavo().setMenuProgressBar([&] {
        legendas << wd::forms::global<wd::ui::frmProcessando>().Label1()->text();
        return &barra;
    });
    // Declared after the bar and the list, so it runs before they are destroyed and the menu is
    // not left with a pointer to a dead bar.
    const auto semBarra = qScopeGuard([] { wd::gRavo().setMenuProgressBar({}); });

    ASSERT_TRUE(exporta());
    // Three characters are enough to tell the rows apart: the section's letter and the first two
    // of its first field. The settings line gives "AAr", from A and "Arm".
    QStringList letras;
    for (const QString &l : linhas())
        letras << l.left(3);
    // No line for a section without rows; NumRegisto 0 written, not counted;
    // "beta" between "Alfa" and "Gama", as the server orders without regard to case.
    EXPECT_EQ(letras, (QStringList{"AAr", "BC1", "BC3", "BC2"}));
    // Only the rows numbered 3 and 2 count, although three client lines were written.
    EXPECT_TRUE(legendas.contains(QStringLiteral("Tabela de Clientes (2)")));
    // A section without rows still shows its caption with a zero.
    EXPECT_TRUE(legendas.contains(QStringLiteral("Tabela de Produtos (0)")));

    legendas.clear();
    ASSERT_TRUE(exporta(QStringLiteral("5025")));
    letras.clear();
    for (const QString &l : linhas("Tabelas_PDA_VET.txt"))
        letras << l.left(3);
    // The veterinary sellers are written for salesmen 02 and 03 although the export is for 01.
    EXPECT_EQ(letras, (QStringList{"AAr", "BC1", "BC3", "BC2", "HV1", "HV2"}));
    EXPECT_TRUE(legendas.contains(QStringLiteral("Tabela de Vendedores VET (0)")));
}

// Two values that cannot be written, each failing the whole export: one error box, no partial file
// and nothing in the outbox.
TEST_F(FicheirosPDA, ANullOrACharacterOutsideThePageWritesNoFile)
{
    exec(QStringLiteral("update PDA_Clientes set Fax=NULL"));
    esperaErroExportacao(wd::rterr::description(wd::rterr::InvalidUseOfNull));
    EXPECT_FALSE(exporta());
    EXPECT_FALSE(QFile::exists(caminho("Tabelas_PDA.txt")));
    // A single box: the failure is reported once and not again by the callers on the way out.
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_TRUE(prompts().records().last().title.contains(QStringLiteral("QueltComNet")));
    EXPECT_TRUE(caixaSaida().isEmpty());

    // Puts the first fault right, so that the next failure can only come from the character.
    exec(QStringLiteral("update PDA_Clientes set Fax='Fax'"));
    // The page has ó but neither Ł nor ź. The message is expected to name the first one met, with
    // its code point, column, table and row number, so the user can find the value.
    exec(QString::fromUtf8("update PDA_Produtos set Descricao='Łódź'"));
    esperaErroExportacao(QString::fromUtf8("A coluna Descricao da tabela PDA_Produtos (NumRegisto 1) tem o carácter «Ł» "
                                           "(U+0141), que a página Windows-1252 do ficheiro para o PDA não tem: o "
                                           "ficheiro não foi escrito."));
    EXPECT_FALSE(exporta());
    EXPECT_FALSE(QFile::exists(caminho("Tabelas_PDA.txt")));
    EXPECT_TRUE(caixaSaida().isEmpty());
}

// Each stop: False, nothing shown, no file, no job started.
TEST_F(FicheirosPDA, TheSilentStops)
{
    // A customer to export for and the SQL that puts the database in the state to be refused. An
    // empty preparation leaves it as the earlier cases did.
    struct Caso {
        const char *nome;
        const char *cliente;
        const char *preparacao;
        bool automatico;
    };
    // The preparations add up, as nothing is undone between cases. That does no harm: the later
    // cases use customers of their own and requests that are not automatic, so the 'N' set for
    // C001 does not decide them.
    const Caso casos[] = {
        {"a blank customer", "   ", "", false},
        {"a customer without an exchange code", "C002", "insert into Clientes (Codigo,ID_QueltComNet,Vendedor) "
                                                        "values ('C002','','01')", false},
        {"no PDA key for the customer", "C003", "insert into Clientes (Codigo,ID_QueltComNet,Vendedor) values "
                                                "('C003','PDA03','01')", false},
        {"\"N\" on an automatic request", "C001", "update QueltComNetTabelasEnviar set Automatico='N'", true},
        {"no salesman", "C004", "insert into Clientes (Codigo,ID_QueltComNet,Vendedor) values ('C004','PDA04',''); "
                                "insert into QueltComNetTabelasEnviar (Chave,Automatico) values ('PDAxC004','S')", false},
        {"no PDA settings", "C005", "insert into Clientes (Codigo,ID_QueltComNet,Vendedor) values "
                                    "('C005','PDA05','07'); insert into QueltComNetTabelasEnviar (Chave,Automatico) "
                                    "values ('PDAC005',NULL)", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (*c.preparacao)
            exec(QString::fromUtf8(c.preparacao));
        EXPECT_FALSE(exporta(QStringLiteral("5014"), QString::fromUtf8(c.cliente), c.automatico));
        EXPECT_TRUE(prompts().records().isEmpty());
        EXPECT_FALSE(QFile::exists(caminho("Tabelas_PDA.txt")));
        // The stop has to come before the job starts, since the job rewrites the tables on the
        // server.
        EXPECT_EQ(m_tarefas, 0);
        EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmProcessando")));
    }

    // The salesman's job busy: its marker held by another connection.
    exec(QStringLiteral("update QueltComNetTabelasEnviar set Automatico='S'"));
    // The marker must belong to a connection of its own, standing for another run of the job, and
    // live as long as that connection stays open.
    wd::ado::Connection outra;
    outra.Open(connectionText(QStringLiteral("tempdb")));
    outra.Execute(QStringLiteral("create table ") + kMarcador + QStringLiteral(" (x int)"), nullptr,
                  wd::ado::adExecuteNoRecords);
    // A held marker means that the salesman's job is already running, so this export gives up at
    // once and does not wait for it.
    EXPECT_FALSE(exporta());
    EXPECT_EQ(m_tarefas, 0);
    EXPECT_TRUE(prompts().records().isEmpty());
    // Closing the connection drops the temporary table. The same call then succeeds, which shows
    // that the marker alone was the obstacle.
    outra.Close();
    EXPECT_TRUE(exporta());
    EXPECT_EQ(m_tarefas, 1);
}

// Only a capital N on an automatic request stops the export. A request by hand ignores the switch,
// and a small n or NULL counts as permission.
TEST_F(FicheirosPDA, TheAutomaticSwitch)
{
    struct Caso {
        // A SQL literal, so that NULL can be given as well as quoted text.
        const char *automatico;
        bool pedidoAutomatico;
        bool exporta;
    };
    const Caso casos[] = {{"'N'", true, false}, {"'N'", false, true}, {"'n'", true, true}, {"NULL", true, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.automatico);
        exec(QStringLiteral("update QueltComNetTabelasEnviar set Automatico=") + QString::fromLatin1(c.automatico));
        // Removes the file of the previous round, which would otherwise make the check for
        // existence pass after a refusal.
        QFile::remove(caminho("Tabelas_PDA.txt"));
        EXPECT_EQ(exporta(QStringLiteral("5014"), QStringLiteral("C001"), c.pedidoAutomatico), c.exporta);
        EXPECT_EQ(QFile::exists(caminho("Tabelas_PDA.txt")), c.exporta);
    }
    EXPECT_TRUE(prompts().records().isEmpty());
}

TEST_F(FicheirosPDA, ARefusedTempdbOrMsdbLoginIsShownAndTheExportGoesOn)
{
    QString recusada;
    // Refuses the login to one database by name, whatever its case. The name is held by reference,
    // so assigning recusada between two exports moves the refusal without registering again.
    engine().setLoginValidator([&](const wd::db::ConnectionParams &p) {
        if (p.database.compare(recusada, Qt::CaseInsensitive) == 0)
            throw wd::db::server::errors::loginFailed(p.userId);
    });
    // The validator refers to a local variable, so it is taken off however the test ends,
    // including through a failed assertion.
    const auto semValidador = qScopeGuard([this] { engine().setLoginValidator({}); });

    recusada = QStringLiteral("TempDB");
    // The box must carry the refused user's name, which loginFailed was given.
    prompts().expectMessage(QStringLiteral("sa"), wd::forms::vbOK);
    EXPECT_TRUE(exporta());
    EXPECT_EQ(prompts().records().size(), 1);
    EXPECT_EQ(m_tarefas, 1);
    // Without tempdb the marker cannot be read, yet the job is still started and one wait of 5
    // seconds is made before the tables are read.
    EXPECT_EQ(m_esperas, (QList<int>{5}));

    // Without MSDB: no job and no wait, the tables as they stand.
    recusada = QStringLiteral("MSDB");
    // Removed so that the file found at the end can only come from the second export.
    QFile::remove(caminho("Tabelas_PDA.txt"));
    prompts().expectMessage(QStringLiteral("sa"), wd::forms::vbOK);
    EXPECT_TRUE(exporta());
    EXPECT_EQ(prompts().records().size(), 2);
    // Still 1 from the first export, as is the number of waits: the second one neither started the
    // job nor waited.
    EXPECT_EQ(m_tarefas, 1);
    EXPECT_EQ(m_esperas.size(), 1);
    EXPECT_TRUE(QFile::exists(caminho("Tabelas_PDA.txt")));
}

// Two failures at different stages, starting the job and writing the file. Both must show their
// text once, return false and leave the outbox empty.
TEST_F(FicheirosPDA, AFailureShowsTheReportersTextAndLeavesNoFile)
{
    // A job the server does not know.
    engine().registerAgentJob(serverName(), kNomeTarefa, {});
    // The server's own words about the unknown job must reach the user through the export's error
    // box.
    esperaErroExportacao(QStringLiteral("The specified @job_name ('") + kNomeTarefa + QStringLiteral("') does not exist."));
    EXPECT_FALSE(exporta());
    EXPECT_FALSE(QFile::exists(caminho("Tabelas_PDA.txt")));
    ASSERT_EQ(prompts().records().size(), 1);
    EXPECT_TRUE(prompts().records().last().title.contains(QStringLiteral("QueltComNet")));
    // The progress window must be unloaded on the failure path too, or it would stay on the screen
    // after the box is answered.
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmProcessando")));

    // A temporary folder that does not exist.
    engine().registerAgentJob(serverName(), kNomeTarefa, [] {});
    // A path inside the test's folder that is never created. TearDown() puts the real TEMP back.
    qputenv("TEMP", QFile::encodeName(tempFile(QStringLiteral("sem-pasta"))));
    esperaErroExportacao(QStringLiteral("a pasta não existe."));
    EXPECT_FALSE(exporta());
    EXPECT_EQ(prompts().records().size(), 2);
    EXPECT_FALSE(QFile::exists(tempFile(QStringLiteral("sem-pasta/Tabelas_PDA.txt"))));
    EXPECT_TRUE(caixaSaida().isEmpty());
}

// An unknown code gets as far as the job and then produces nothing. After it, two good exports in
// a row show that the file is replaced while the outbox grows.
TEST_F(FicheirosPDA, AnUnknownCodeWritesNothingAndASecondExportReplacesTheFile)
{
    // The blank at the end makes it unknown: the code is compared as given, without trimming.
    EXPECT_FALSE(exporta(QStringLiteral("5014 ")));
    // The job has already run by the time the code turns out to be unknown, so the start is
    // counted although no file follows.
    EXPECT_EQ(m_tarefas, 1);
    EXPECT_FALSE(QFile::exists(caminho("Tabelas_PDA.txt")));
    EXPECT_TRUE(caixaSaida().isEmpty());
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmProcessando")));

    ASSERT_TRUE(exporta());
    exec(QStringLiteral("update PDA_PagaComo set Descricao='Segunda'"));
    ASSERT_TRUE(exporta());
    // L is the section, C the golden code, then the new description. The blank after it is the
    // field's fill and shows that nothing of the old text is left there.
    EXPECT_TRUE(linhaDe(u'L').startsWith(QStringLiteral("LCSegunda ")));
    // Still twelve lines: an export that appended to the old file would give twenty-four.
    EXPECT_EQ(linhas().size(), 12);
    EXPECT_EQ(caixaSaida().size(), 2);
    // One job started per export.
    EXPECT_EQ(m_tarefas, 3);
}

// Samples the window's caption and bar value from three places during one export, then checks the
// steps in order and what was posted.
TEST_F(FicheirosPDA, ProgressByStepAndTheOutboxRow)
{
    QStringList vistos;
    // Gives caption and bar value as one text, for example "Tabela de Clientes (1) / 2". It asks
    // whether the window is loaded before reading it, so a sample taken after the end gives a
    // marker text.
    const auto texto = [] {
        if (!wd::forms::isLoaded(QStringLiteral("frmProcessando")))
            return QStringLiteral("(sem janela)");
        auto &w = wd::forms::global<wd::ui::frmProcessando>();
        return w.Label1()->text() + QStringLiteral(" / ") + QString::number(w.pgBar()->value());
    };
    wd::forms::ProgressBar barra;
    wd::gRavo().setMenuProgressBar([&] {
        vistos << texto();
        return &barra;
    });
    const auto semBarra = qScopeGuard([] { wd::gRavo().setMenuProgressBar({}); });
    // The second sampler follows the report, which can fire at moments when the menu's bar is not
    // asked for. It is taken off again because it refers to locals of this test.
    relatorio().setObservador([&] { vistos << texto(); });
    const auto semObservador = qScopeGuard([] { wd::exchange::gQueltComNet().relatorio().setObservador({}); });
    // The third sampler runs inside the job, to catch the caption shown while the data is being
    // prepared.
    m_tarefa = [&] { vistos << texto(); };

    ASSERT_TRUE(exporta());
    // The samplers overlap, so the same state is noted several times. Only the first sight of each
    // text is kept, which leaves the steps in the order they appeared.
    vistos.removeDuplicates();
    // The captions carry the count of rows, 1 for each table here. The value goes from 0 to 2 with
    // the clients, and the twelve sections end at 13 with the sending.
    const QStringList esperados = {
        QStringLiteral("Preparando Informação (Job) / 0"),
        QStringLiteral("Tabela de Clientes (1) / 2"),
        QStringLiteral("Tabela de Produtos (1) / 3"),
        QStringLiteral("Tabela de Existências (1) / 4"),
        QStringLiteral("Tabela de Movimentos de Clientes (1) / 5"),
        QStringLiteral("Tabela de Movimentos de Produtos (1) / 6"),
        QStringLiteral("Tabela de Preços/Descontos (Promoções) (1) / 7"),
        QStringLiteral("Tabela de Bónus (1) / 8"),
        QStringLiteral("Tabela de Bónus (Patamares) (1) / 9"),
        QStringLiteral("Tabela de Objectivos (1) / 10"),
        QStringLiteral("Tabela de Formas de Pagamento (1) / 11"),
        QStringLiteral("Tabela de Cliente / Produtos (1) / 12"),
        QStringLiteral("Enviando Ficheiros / 13"),
    };
    // In this order, then the window unloaded.
    EXPECT_EQ(vistos, esperados + QStringList{QStringLiteral("(sem janela)")}) << vistos.join(u'\n').toStdString();
    // The menu's bar, which the export borrowed, must be hidden again at the end.
    EXPECT_TRUE(barra.isHidden());

    // The outbox row: the partner's code, the file as attachment 1 under its name.
    const QList<QStringList> saida = caixaSaida(QStringLiteral("Receptor,Tipo,NomeFicheiro1"));
    ASSERT_EQ(saida.size(), 1);
    EXPECT_EQ(saida[0], (QStringList{"PDA01", "5014", "Tabelas_PDA.txt"}));
    const QList<QStringList> anexo = rows(QStringLiteral("select datalength(Anexo1) from FicheirosEnviar"), troca());
    // The stored attachment is as long as the file on disk, so it was posted whole and in the
    // file's own encoding.
    EXPECT_EQ(anexo[0][0], QString::number(ficheiro().size()));

    // The works and veterinary files end at 4 and 11 before "Fim de Envio".
    for (const auto &[transaccao, passos] : std::map<QString, int>{{"5016", 4}, {"5025", 11}}) {
        // Starts the list afresh, so a step found below belongs to this export and not to the one
        // before.
        vistos.clear();
        ASSERT_TRUE(exporta(transaccao));
        // The final value is the number of sections plus one: three sections give 4 and ten give
        // 11.
        EXPECT_TRUE(vistos.contains(QStringLiteral("Enviando Ficheiros / ") + QString::number(passos)))
            << vistos.join(u'\n').toStdString();
    }
    // The map is walked in the order of its keys, 5016 and then 5025, so the last outbox row is
    // the veterinary one.
    EXPECT_EQ(caixaSaida(QStringLiteral("Tipo,NomeFicheiro1")).last(),
              (QStringList{"5025", "Tabelas_PDA_VET.txt"}));
}

// The posting is the last stage: when it refuses, the result is false although the file has been
// written.
TEST_F(FicheirosPDA, ARefusedPostingReturnsFalse)
{
    // The partner's code is the company's own: the posting refuses it.
    exec(QStringLiteral("update Clientes set ID_QueltComNet='LOJA1' where Codigo='C001'"));
    EXPECT_FALSE(exporta());
    // Unlike the failures before it, a refusal here leaves the file in the folder, since it was
    // complete before the posting was tried.
    EXPECT_TRUE(QFile::exists(caminho("Tabelas_PDA.txt")));
    EXPECT_TRUE(caixaSaida().isEmpty());
    EXPECT_FALSE(wd::forms::isLoaded(QStringLiteral("frmProcessando")));
}

// The wait for the job, with jobs of the fixture and the sleeper injected.
TEST_F(FicheirosPDA, TheWaitEndsWhenTheJobHasRewrittenTheTables)
{
    // The job empties the salesman's rows under its marker; at the second
    // check it has written them again and dropped the marker.
    wd::ado::Connection tarefa;
    // The connection is declared outside the lambda so that it outlives the job's start: the
    // marker exists only while it is open. The marker is made before the rows are deleted, so at
    // no moment do the tables look empty with no job running.
    m_tarefa = [&] {
        tarefa.Open(connectionText(QStringLiteral("tempdb")));
        tarefa.Execute(QStringLiteral("create table ") + kMarcador + QStringLiteral(" (x int)"), nullptr,
                       wd::ado::adExecuteNoRecords);
        esvazia();
    };
    // At the first check the settings row is back but the marker still held.
    m_aoEsperar = [&](int vez) {
        if (vez == 1)
            linha("PDA_Config");
        // The first wait leaves the marker in place, so the settings row alone must not end the
        // waiting.
        if (vez != 2)
            return;
        // The settings row is already back from the first wait; writing it again would give two A
        // lines. PDA_PagaComo gets a new description, which proves that the file was read after
        // the job and not before.
        for (const char *t : kTabelas)
            if (qstrcmp(t, "PDA_Config") != 0)
                linha(t, qstrcmp(t, "PDA_PagaComo") == 0 ? QMap<QString, QString>{{"Descricao", "'Nova'"}}
                                                        : QMap<QString, QString>{});
        // Closing drops the marker, and only after the rows are back, as the export may read the
        // tables as soon as it is gone.
        tarefa.Close();
    };
    ASSERT_TRUE(exporta());
    // Two waits and no third: the check after the second finds both the settings row and no
    // marker.
    EXPECT_EQ(m_esperas, (QList<int>{5, 5}));
    EXPECT_TRUE(linhaDe(u'L').startsWith(QStringLiteral("LCNova ")));
    EXPECT_EQ(linhas().size(), 12);
}

// The wait needs two things, the marker gone and the settings row present. Each half of the test
// withholds one of them for good and must run into the same limit.
TEST_F(FicheirosPDA, AJobThatDoesNotEndReachesTheBound)
{
    const QString mensagem = QStringLiteral("A preparação dos dados para o PDA (Job) não terminou em 2 minutos.");
    // One that keeps its marker.
    wd::ado::Connection tarefa;
    m_tarefa = [&] {
        tarefa.Open(connectionText(QStringLiteral("tempdb")));
        tarefa.Execute(QStringLiteral("create table ") + kMarcador + QStringLiteral(" (x int)"), nullptr,
                       wd::ado::adExecuteNoRecords);
    };
    esperaErroExportacao(mensagem);
    EXPECT_FALSE(exporta());
    // 24 waits of 5 seconds make the 2 minutes named in the message.
    EXPECT_EQ(m_esperas.size(), 24);
    EXPECT_FALSE(QFile::exists(caminho("Tabelas_PDA.txt")));
    // Frees the marker, so that the second half is not stopped at the start by a job that seems to
    // be running.
    tarefa.Close();

    // One that deletes the settings row for good.
    m_esperas.clear();
    // No marker is made this time and the other tables keep their rows: the missing settings row
    // alone keeps the export waiting.
    m_tarefa = [] { exec(QStringLiteral("delete from PDA_Config")); };
    esperaErroExportacao(mensagem);
    EXPECT_FALSE(exporta());
    EXPECT_EQ(m_esperas.size(), 24);
    EXPECT_FALSE(QFile::exists(caminho("Tabelas_PDA.txt")));
    EXPECT_EQ(prompts().records().size(), 2);
    // After both timeouts nothing has been posted, so the partner does not receive tables the job
    // had not finished.
    EXPECT_TRUE(caixaSaida().isEmpty());
}

} // namespace

namespace {

// A salesman's code with an apostrophe reaches every query, count, marker and
// job name as a value, never as SQL.
TEST_F(FicheirosPDA, ASalesmanCodeWithAnApostropheIsAValue)
{
    // One character and an apostrophe, which would end a SQL text early if the code were pasted in
    // unquoted.
    const QString vendedor = QStringLiteral("0'");
    // The apostrophe stands single here: doubling belongs to SQL literals, and a job name built
    // from the doubled form would not find this job.
    const QString tarefa = QStringLiteral("Pravenor0001 - Export to PDA - (Vendedor 0')");
    int corridas = 0;
    engine().registerAgentJob(serverName(), tarefa, [&] { ++corridas; });
    // TearDown() removes only salesman 01's job, so this one needs its own removal; its body
    // counts in a local variable.
    const auto semTarefa = qScopeGuard([&] { engine().registerAgentJob(serverName(), tarefa, {}); });
    // In SQL the doubled quote stands for one, so the stored code is 0'.
    exec(QStringLiteral("update Clientes set Vendedor='0''' where Codigo='C001'"));
    // Only two tables get rows for this salesman, while 01's rows stay in all of them. A query
    // that lost its filter would therefore show extra lines.
    linha("PDA_Config", {}, vendedor);
    // Q in place of the golden C tells this salesman's line from the one of 01.
    linha("PDA_PagaComo", {{"Codigo", "'Q'"}}, vendedor);
    QStringList legendas;
    wd::forms::ProgressBar barra;
    wd::gRavo().setMenuProgressBar([&] {
        legendas << wd::forms::global<wd::ui::frmProcessando>().Label1()->text();
        return &barra;
    });
    const auto semBarra = qScopeGuard([] { wd::gRavo().setMenuProgressBar({}); });

    ASSERT_TRUE(exporta());
    EXPECT_EQ(corridas, 1);
    // Salesman 01's job was not started, so the name was built from the code with its apostrophe.
    EXPECT_EQ(m_tarefas, 0);
    QStringList letras;
    for (const QString &l : linhas())
        letras << l.left(2);
    // Exactly the two rows inserted above: the settings line opens with A and "Arm", the payment
    // line with L and Q.
    EXPECT_EQ(letras, (QStringList{"AA", "LQ"}));
    // The count behind the caption is a query of its own, so it is checked apart from the lines.
    EXPECT_TRUE(legendas.contains(QStringLiteral("Tabela de Formas de Pagamento (1)")));
    EXPECT_TRUE(prompts().records().isEmpty());
}

} // namespace
